#include "Unit3/QuickPrintPage.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace pelmora {

namespace {

constexpr int kLabelX = 150;
constexpr int kValueX = 1550;

// Font sizes are points; the painter turns them into device pixels at the
// device's own resolution.
void setFace(QPainter& painter, bool bold, bool underline, int pointSize) {
    QFont font("Times New Roman");
    font.setPointSize(pointSize);
    font.setBold(bold);
    font.setUnderline(underline);
    painter.setFont(font);
}

// A text with the top-left corner of its cell at (x, y), drawn opaque: the cell
// (the text's advance wide, the font's ascent plus descent high) is painted white
// first, then the characters in black on it.
void drawCellText(QPainter& painter, int x, int y, const QString& text) {
    const QFontMetrics metrics = painter.fontMetrics();
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), Qt::white);
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

// 4500 underscores, each one pixel right of the last. Each draw whitens its own
// cell before inking, so the visible line is built from the overlapping glyphs
// exactly as they fall; drawing the line as one stroke instead would not give the
// same pixels for every font, so the underscores are drawn one by one.
void drawLongRule(QPainter& painter, int y) {
    const QString underscore(QLatin1Char('_'));
    for (int i = 1; i <= 4500; ++i)
        drawCellText(painter, 150 + i, y, underscore);
}

// 700 black pixels at x = 1551 to 2250. One 700 x 1 fill sets exactly those pixels.
void drawShortRule(QPainter& painter, int y) {
    painter.fillRect(QRect(kValueX + 1, y, 700, 1), Qt::black);
}

} // namespace

void drawQuickPrintPage(QPainter& painter, const SummaryTexts& values) {
    painter.save();
    painter.setPen(Qt::black);
    setFace(painter, false, false, 11);

    drawLongRule(painter, 200);
    setFace(painter, true, false, 16);
    drawCellText(painter, kLabelX, 400, "Pelmora");
    setFace(painter, false, false, 11);
    drawLongRule(painter, 600);
    setFace(painter, true, true, 11);
    drawCellText(painter, kLabelX, 800, "Result Summary");
    setFace(painter, false, false, 11);

    // The groups (amounts and rate, whole-term principal and interest, per-period
    // taxes and insurance, the grand total) stand 200 apart, their lines 100 apart.
    const struct {
        const char* text;
        int y;
    } labels[] = {
        {"Amount borrowed (Loan) :", 950},
        {"Payment Frequency :", 1050},
        {"Period :", 1150},
        {"Annual Interest Rate :", 1250},
        {"Payment (P & I) :", 1350},
        {"Payment (P,I,T & I) :", 1450},
        {"Total Principal Paid :", 1650},
        {"Total Interest Paid :", 1750},
        {"Total Principal & Interest (P & I) :", 1850},
        {"Total Taxes Paid :", 2050},
        {"Total Insurance Paid :", 2150},
        {"Total Taxes & Insurance :", 2250},
        {"Total Paid over Term (P,I,T & I) :", 2450},
    };
    for (const auto& label : labels)
        drawCellText(painter, kLabelX, label.y, QString::fromLatin1(label.text));

    // The two sums stand 20 below their labels with a short rule above them, so
    // the lines above read as adding up to them.
    drawCellText(painter, kValueX, 950, values[0]);
    drawCellText(painter, kValueX, 1050, values[1]);
    drawCellText(painter, kValueX, 1150, values[2]);
    drawCellText(painter, kValueX, 1250, values[3]);
    drawCellText(painter, kValueX, 1350, values[4]);
    drawCellText(painter, kValueX, 1450, values[5]);
    drawCellText(painter, kValueX, 1650, values[6]);
    drawCellText(painter, kValueX, 1750, values[7]);
    drawShortRule(painter, 1860);
    drawCellText(painter, kValueX, 1870, values[8]);
    drawCellText(painter, kValueX, 2050, values[9]);
    drawCellText(painter, kValueX, 2150, values[10]);
    drawShortRule(painter, 2260);
    drawCellText(painter, kValueX, 2270, values[11]);
    setFace(painter, true, false, 11);
    drawCellText(painter, kValueX, 2450, values[12]);
    drawLongRule(painter, 2700);

    painter.restore();
}

} // namespace pelmora
