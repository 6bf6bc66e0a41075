#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QRect>
#include <QString>

class QPainter;

namespace pelmora {

// A font with the colour its text is drawn in.
class TFont : public QFont {
public:
    QColor Color{Qt::black};
    TFont& operator=(const QFont& font) {
        QFont::operator=(font);
        return *this;
    }
};

// The grid's drawing surface: a brush, a font and a pen that cell drawing prepares and
// event handlers may change, over whatever painter is active. Measuring works without
// a painter, so column sizing can run outside a paint.
class TCanvas {
public:
    QBrush Brush{Qt::white};
    TFont Font;
    QPen Pen{Qt::black};

    void begin(QPainter* painter) { painter_ = painter; }
    void end() { painter_ = nullptr; }
    QPainter* painter() const { return painter_; }

    void FillRect(const QRect& rect);
    // Draws `text` with its top-left at (x, y), clipped to `clip`, over the brush.
    void TextRect(const QRect& clip, int x, int y, const QString& text);
    void Line(QPoint from, QPoint to);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

private:
    QPainter* painter_ = nullptr;
};

} // namespace pelmora
