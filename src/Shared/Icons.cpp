/*
 * Builds each command's icon from a painting routine written in a 32-unit square, rendered into
 * pixmaps of several sizes. Commands with a freedesktop standard name go through themed, so the
 * desktop theme's icon wins and the drawing is the fallback. The others use drawn directly and
 * always show their own picture.
 */
#include "Shared/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace icons {
namespace {

using Drawing = std::function<void(QPainter&)>;

// Paints the same routine once per size, so each size is rendered sharply instead of being scaled
// from a single bitmap.
QIcon drawn(const Drawing& draw) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 32-unit drawing is mapped onto the pixmap: at 16 pixels the factor is 0.5, so the
        // point (16, 16) lands on (8, 8).
        painter.scale(size / 32.0, size / 32.0);
        draw(painter);
        // The painter is ended before the pixmap is added, so painting on it has finished.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Round caps and joins keep thin strokes soft when the drawing is shrunk to 16 pixels.
QPen outline(const QColor& colour, qreal width = 1.5) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A dark outline colour shared by several pictures.
const QColor kInk(50, 50, 60);

// A command with a standard name in the freedesktop icon theme shows the desktop's own
// icon for it, so it looks like the same command elsewhere on that desktop; the drawn
// picture stands in where the theme has none (or there is no theme at all).
QIcon themed(const char* standardName, const Drawing& draw) {
    return QIcon::fromTheme(QString::fromLatin1(standardName), drawn(draw));
}

} // namespace

QIcon printer() {
    return themed("document-print", [](QPainter& p) {
        p.setPen(outline(kInk));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10)); // paper going in
        p.setBrush(QColor(150, 155, 165));
        p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10)); // printed page
        p.setPen(outline(QColor(120, 120, 130), 1));
        p.drawLine(QPointF(12, 23), QPointF(20, 23));
        p.drawLine(QPointF(12, 26), QPointF(18, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 190, 60));
        p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
    });
}

// Has no theme name; it always shows this grid.
QIcon table() {
    return drawn([](QPainter& p) {
        p.setPen(outline(kInk));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 5, 26, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 160, 220));
        // The blue header row and column start 0.75 in from the frame at x = 3, which is half of
        // the frame's 1.5 pen, so they fill the cells without covering the outline. For example,
        // the width 24.5 ends at 28.25, which is 29 minus 0.75.
        p.drawRect(QRectF(3.75, 5.75, 24.5, 5.25));
        p.drawRect(QRectF(3.75, 5.75, 6.25, 20.5));
        p.setPen(outline(kInk, 1));
        for (qreal y : {11.0, 16.5, 22.0})
            p.drawLine(QPointF(3, y), QPointF(29, y));
        for (qreal x : {10.0, 16.5, 23.0})
            p.drawLine(QPointF(x, 5), QPointF(x, 27));
    });
}

QIcon calculator() {
    return themed("accessories-calculator", [](QPainter& p) {
        p.setPen(outline(kInk));
        p.setBrush(QColor(90, 95, 110));
        p.drawRoundedRect(QRectF(6, 2, 20, 28), 3, 3);
        p.setBrush(QColor(190, 225, 190));
        p.drawRect(QRectF(9, 5, 14, 6));
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col) {
                // Only the bottom-right key (row 3, column 2) is orange.
                p.setBrush(row == 3 && col == 2 ? QColor(240, 150, 40) : QColor(235, 235, 235));
                // Keys sit 5 units apart across and 4 down. The last column ends at 22.5, inside
                // the display's 9 to 23, and the last row ends at 28.5, inside the body that ends
                // at 30.
                p.drawRect(QRectF(9 + col * 5, 13.5 + row * 4, 3.5, 3));
            }
    });
}

QIcon questionMark() {
    return themed("help-contents", [](QPainter& p) {
        p.setPen(outline(QColor(30, 70, 160)));
        p.setBrush(QColor(60, 120, 220));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        QFont font(QStringLiteral("Liberation Sans"));
        // A pixel size is scaled by the painter along with everything else, so the mark keeps its
        // proportion to the disc at every icon size.
        font.setPixelSize(22);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
    });
}

QIcon sigma() {
    return drawn([](QPainter& p) {
        QPainterPath sign;
        // An open path drawn from the top-right serif, across the top, into the middle point and
        // out along the bottom to the lower serif.
        sign.moveTo(25, 9);
        sign.lineTo(25, 4);
        sign.lineTo(7, 4);
        sign.lineTo(17, 16);
        sign.lineTo(7, 28);
        sign.lineTo(25, 28);
        sign.lineTo(25, 23);
        // Square caps and miter joins keep the sign's corners sharp, unlike the rounded outline
        // pen.
        p.setPen(QPen(QColor(40, 60, 150), 3.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(sign);
    });
}

QIcon exit() {
    return themed("application-exit", [](QPainter& p) {
        p.setPen(outline(QColor(150, 20, 20)));
        p.setBrush(QColor(215, 40, 40));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
        p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
    });
}

QIcon book() {
    return drawn([](QPainter& p) {
        p.setPen(outline(QColor(90, 50, 20)));
        // The cover is filled first so the white pages drawn afterwards sit on top of it.
        p.setBrush(QColor(170, 100, 40)); // cover behind the pages
        QPainterPath cover;
        cover.moveTo(2, 9);
        cover.lineTo(16, 11);
        cover.lineTo(30, 9);
        cover.lineTo(30, 27);
        cover.lineTo(16, 29);
        cover.lineTo(2, 27);
        cover.closeSubpath();
        p.drawPath(cover);
        p.setPen(outline(kInk, 1));
        p.setBrush(Qt::white);
        QPainterPath left;
        left.moveTo(16, 9);
        left.cubicTo(11, 5, 7, 5, 4, 6);
        left.lineTo(4, 25);
        left.cubicTo(7, 24, 11, 24, 16, 27);
        left.closeSubpath();
        p.drawPath(left);
        QPainterPath right;
        right.moveTo(16, 9);
        right.cubicTo(21, 5, 25, 5, 28, 6);
        right.lineTo(28, 25);
        right.cubicTo(25, 24, 21, 24, 16, 27);
        right.closeSubpath();
        p.drawPath(right);
        p.setPen(outline(QColor(140, 140, 150), 1));
        // Each pair of lines slopes down toward the spine, one on each page.
        for (qreal y : {11.0, 15.0, 19.0}) {
            p.drawLine(QPointF(7, y), QPointF(13, y + 1));
            p.drawLine(QPointF(19, y + 1), QPointF(25, y));
        }
    });
}

QIcon information() {
    return themed("help-about", [](QPainter& p) {
        p.setPen(outline(QColor(30, 70, 160)));
        p.setBrush(QColor(60, 120, 220));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9), 2.5, 2.5);
        p.drawRoundedRect(QRectF(13.5, 13, 5, 12), 1.5, 1.5);
    });
}

QIcon redCross() {
    // Not themed, so the two images of the menu's list stay this red cross and green check.
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(210, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 7), QPointF(25, 25));
        p.drawLine(QPointF(25, 7), QPointF(7, 25));
    });
}

QIcon greenCheck() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(30, 160, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath mark;
        mark.moveTo(5, 17);
        mark.lineTo(12, 25);
        mark.lineTo(27, 7);
        p.drawPath(mark);
    });
}

} // namespace icons
