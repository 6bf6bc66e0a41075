/*
 * Builds the About window: a fixed-size raised panel holding the product name, a rule drawn as a
 * line of underscores, an italic version label laid over that rule, and a Close tool button with a
 * painted glyph. The constructor connects Close's click to SpeedButton1Click and installs the
 * window as an event filter on that button, so Enter clicks it. showAbout centres the window on
 * its parent only when it is hidden, then raises and activates it.
 */
#include "Unit2/Unit2.h"

#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

QFont tahoma(int pixels, bool bold = false, bool italic = false) {
    QFont font;
    // Qt tries the families in this order, so systems without Tahoma use the next one listed.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QLabel* label(QWidget* parent, const QString& text, const QFont& font, QPoint at) {
    auto* caption = new QLabel(text, parent);
    // Plain text keeps a caption such as the underscore rule from being read as rich text.
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(font);
    caption->move(at);
    // Sizes the label to its text; Label2 and Label3 then override this with fixed sizes.
    caption->adjustSize();
    return caption;
}

// The Close button's glyph: a door-like green arrow pointing out.
QIcon closeGlyph() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 140, 50), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(3, 8), QPointF(12, 8));
    p.drawLine(QPointF(8.5, 4.5), QPointF(12, 8));
    p.drawLine(QPointF(8.5, 11.5), QPointF(12, 8));
    p.setPen(QPen(QColor(80, 80, 90), 1.2));
    p.drawLine(QPointF(14.5, 2), QPointF(14.5, 14));
    return QIcon(pixmap);
}

} // namespace

TForm2::TForm2(QWidget* mainWindow) : QWidget(mainWindow) {
    // A dialog-type window without system menu, close, minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("About"));
    setFont(tahoma(11));
    setFixedSize(367, 216);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, 0, 367, 216);

    Label1 = label(panel, QStringLiteral("Pelmora"), tahoma(19, true), QPoint(176, 8));
    // Twenty-nine bold underscores draw the rule under the name, and the fixed width of 348 makes
    // it span the panel.
    Label2 = label(panel, QString(29, QLatin1Char('_')), tahoma(19, true), QPoint(9, 32));
    Label2->setFixedWidth(348);
    // A translucent background keeps the overlapping rule and version labels from hiding each
    // other.
    Label2->setAttribute(Qt::WA_TranslucentBackground);
    Label3 = label(panel, QStringLiteral("Version 1.0"), tahoma(12, false, true), QPoint(281, 32));
    Label3->setFixedSize(75, 14);
    Label3->setAttribute(Qt::WA_TranslucentBackground);
    // The version sits on the rule, so it is painted after it.
    Label3->raise();

    SpeedButton1 = new QToolButton(panel);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton1->setIcon(closeGlyph());
    SpeedButton1->setText(QStringLiteral("Close"));
    SpeedButton1->setGeometry(280, 177, 81, 29);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
    // Close is the window's only control and holds the focus; Enter presses it as
    // Space does.
    SpeedButton1->installEventFilter(this);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SpeedButton1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Return or keypad Enter counts; with Shift or Control held, the key goes on
        // to the button unchanged.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            SpeedButton1->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::showAbout() {
    // Only a hidden window is re-centred, so an open one the user has moved stays where it is.
    if (isHidden()) {
        if (QWidget* mainWindow = parentWidget()) {
            QRect frame = frameGeometry();
            frame.moveCenter(mainWindow->frameGeometry().center());
            move(frame.topLeft());
        }
        show();
    }
    raise();
    activateWindow();
}

void TForm2::SpeedButton1Click() {
    close();
}
