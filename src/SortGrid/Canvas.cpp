#include "Canvas.h"

#include <QFontMetrics>
#include <QPainter>

namespace pelmora {

void TCanvas::FillRect(const QRect& rect) {
    if (painter_)
        painter_->fillRect(rect, Brush);
}

void TCanvas::TextRect(const QRect& clip, int x, int y, const QString& text) {
    if (!painter_)
        return;
    painter_->save();
    painter_->fillRect(clip, Brush);
    painter_->setClipRect(clip, Qt::IntersectClip);
    painter_->setFont(Font);
    painter_->setPen(Font.Color);
    // (x, y) is the top of the text box, as the cell offsets are measured.
    painter_->drawText(QPoint(x, y + QFontMetrics(Font).ascent()), text);
    painter_->restore();
}

void TCanvas::Line(QPoint from, QPoint to) {
    if (!painter_ || from == to)
        return;
    // The end point itself is not drawn, so lines along a rectangle's exclusive right
    // or bottom edge stay inside it.
    QPoint last = to;
    if (from.x() == to.x())
        last.ry() += to.y() > from.y() ? -1 : 1;
    else if (from.y() == to.y())
        last.rx() += to.x() > from.x() ? -1 : 1;
    painter_->save();
    painter_->setPen(Pen);
    painter_->drawLine(from, last);
    painter_->restore();
}

int TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(Font).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString& /*text*/) const {
    return QFontMetrics(Font).height();
}

} // namespace pelmora
