#include "Unit1/HintConFont.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

THintConFont::THintConFont(const QString& baseStyle) : QProxyStyle(baseStyle) {}

int THintConFont::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    if (hint == SH_ToolTip_WakeUpDelay)
        return kHintPause;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QFont THintConFont::hintFont() {
    QFont font(QStringLiteral("Arial Narrow"));
    font.setPointSize(10);
    font.setBold(true);
    return font;
}

void THintConFont::install() {
    // The style goes first: replacing the style re-polishes the application's palettes,
    // which would otherwise undo the hint colour.
    if (!qobject_cast<THintConFont*>(QApplication::style())) {
        QString base = QApplication::style()->name();
        if (base.isEmpty())
            base = QStringLiteral("Fusion");
        QApplication::setStyle(new THintConFont(base));
    }
    QToolTip::setFont(hintFont());
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipText, QColor(0, 0, 255));
    // The blue needs a light ground: a dark colour scheme's hint background would swallow
    // it, so the hint keeps the classic pale yellow under every scheme.
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    QToolTip::setPalette(palette);
}
