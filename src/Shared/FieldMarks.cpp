#include "Shared/FieldMarks.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

constexpr char kMessage[] = "pelmoraMarkMessage";
constexpr char kSign[] = "pelmoraMarkSign";
constexpr char kPlain[] = "pelmoraPlainTexts"; // the description and tooltip unmarked

bool marked(const QObject* field) {
    return !field->property(kMessage).toString().isEmpty();
}

// A round red sign with a white "!", drawn so it reads on light and dark fields alike.
QIcon warningSign() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(13.5, 6, 5, 14), 2, 2);
    painter.drawEllipse(QRectF(13.5, 22, 5, 5));
    painter.end();
    return QIcon(picture);
}

} // namespace

QColor markedColour(const QColor& base) {
    // Half way to a red of the base's own lightness class: pale red on white, deep red
    // on a dark field, the text's contrast kept either way.
    const QColor red = base.lightness() > 128 ? QColor(255, 150, 150) : QColor(140, 20, 20);
    return QColor((base.red() + red.red()) / 2, (base.green() + red.green()) / 2,
                  (base.blue() + red.blue()) / 2);
}

bool isMarked(const QWidget* field) {
    return marked(field);
}

void markField(QWidget* field, const QString& message) {
    const bool was = marked(field);
    const bool now = !message.isEmpty();
    if (!field->property(kPlain).isValid())
        field->setProperty(kPlain, QStringList{field->accessibleDescription(), field->toolTip()});
    const QStringList plain = field->property(kPlain).toStringList();
    field->setProperty(kMessage, message);
    field->setAccessibleDescription(now ? message : plain.value(0));
    field->setToolTip(now ? message : plain.value(1));

    QPalette palette = field->parentWidget() ? field->parentWidget()->palette() : qApp->palette();
    if (now)
        palette.setColor(QPalette::Base, markedColour(palette.color(QPalette::Base)));
    field->setPalette(palette);
    if (auto* view = qobject_cast<QAbstractItemView*>(field))
        view->viewport()->setPalette(palette);

    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        auto* sign = field->property(kSign).value<QAction*>();
        if (now && !sign) {
            sign = edit->addAction(warningSign(), QLineEdit::TrailingPosition);
            field->setProperty(kSign, QVariant::fromValue(sign));
        } else if (!now && sign) {
            edit->removeAction(sign);
            delete sign;
            sign = nullptr;
            field->setProperty(kSign, QVariant());
        }
        if (sign)
            sign->setToolTip(message);
    }

    if (was != now || now) {
        // Qt 6.4's accessibility states have no invalid-entry flag (QAccessible::State
        // leaves it out), so a screen reader learns of the problem from the description,
        // which is announced as it changes.
        QAccessibleEvent event(field, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}
