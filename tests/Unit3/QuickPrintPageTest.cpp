#include "Unit3/QuickPrintPage.h"
#include "PdfWords.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kDpi = 600;
constexpr double kPointsPerUnit = 72.0 / kDpi; // one device unit in PDF points

const pelmora::SummaryTexts kValues = {
    "100000", "Monthly 12", "1",    "10", "100833.33", "100841.67", "100000",
    "833.33", "100833.33",  "8.33", "0",  "8.33",      "100841.67"};

struct Placed {
    QString text;
    int x;
    int y;
};

// Every text of the page with the top-left corner of its cell, in device units.
std::vector<Placed> expectedTexts() {
    std::vector<Placed> placed = {
        {"Pelmora", 150, 400},
        {"Result Summary", 150, 800},
        {"Amount borrowed (Loan) :", 150, 950},
        {"Payment Frequency :", 150, 1050},
        {"Period :", 150, 1150},
        {"Annual Interest Rate :", 150, 1250},
        {"Payment (P & I) :", 150, 1350},
        {"Payment (P,I,T & I) :", 150, 1450},
        {"Total Principal Paid :", 150, 1650},
        {"Total Interest Paid :", 150, 1750},
        {"Total Principal & Interest (P & I) :", 150, 1850},
        {"Total Taxes Paid :", 150, 2050},
        {"Total Insurance Paid :", 150, 2150},
        {"Total Taxes & Insurance :", 150, 2250},
        {"Total Paid over Term (P,I,T & I) :", 150, 2450},
    };
    const int valueRows[13] = {950,  1050, 1150, 1250, 1350, 1450, 1650,
                               1750, 1870, 2050, 2150, 2270, 2450};
    for (int i = 0; i < 13; ++i)
        placed.push_back({kValues[static_cast<size_t>(i)], 1550, valueRows[i]});
    return placed;
}

QImage renderAt600Dpi(const std::function<void(QPainter&)>& before = {}) {
    QImage image(4800, 2800, QImage::Format_Grayscale8);
    image.setDotsPerMeterX(qRound(kDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kDpi / 0.0254));
    image.fill(128); // mid grey, so the page's own white is told apart from the canvas
    QPainter painter(&image);
    if (before)
        before(painter);
    pelmora::drawQuickPrintPage(painter, kValues);
    return image;
}

bool isBlack(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 64;
}

// Does column x hold ink anywhere in the text cell band [top, top + height)?
bool inkInColumn(const QImage& image, int x, int top, int height) {
    for (int y = top; y < top + height; ++y)
        if (isBlack(image, x, y))
            return true;
    return false;
}

} // namespace

// pdftotext reports each word's left edge at its glyph origin and its top at the
// baseline minus the font's ascent, which is exactly the top-left corner of the
// text cell the page is laid out by; so both must match to one device unit.
TEST(QuickPrintPage, EveryTextStandsAtItsPlaceInA600DpiPdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("page.pdf");
    {
        QPdfWriter writer(path);
        writer.setResolution(kDpi);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        pelmora::drawQuickPrintPage(painter, kValues);
    }
    QString error;
    const std::vector<PdfWord> words = readPdfWords(path, &error);
    ASSERT_FALSE(words.empty()) << error.toStdString();

    for (const Placed& text : expectedTexts()) {
        const double x = text.x * kPointsPerUnit;
        const double y = text.y * kPointsPerUnit;
        const PdfWord* found = findPhrase(words, text.text, x, y, kPointsPerUnit);
        EXPECT_NE(found, nullptr) << "\"" << text.text.toStdString()
                                  << "\" not found with its cell at (" << text.x << ", " << text.y
                                  << ")";
    }
    for (int y : {200, 600, 2700}) {
        const auto [left, right] = ruleExtent(words, y * kPointsPerUnit, kPointsPerUnit);
        EXPECT_NEAR(left, 151 * kPointsPerUnit, kPointsPerUnit) << "long rule at " << y;
        EXPECT_GE(right, 4650 * kPointsPerUnit) << "long rule at " << y;
    }
}

// The rules as ink: the long ones unbroken from x = 151 on, the short ones exactly
// the 700 pixels x = 1551 to 2250 in their row.
TEST(QuickPrintPage, RulesAreUnbrokenAndShortRulesAreExactlyTheirPixels) {
    const QImage page = renderAt600Dpi();
    for (int y : {200, 600, 2700}) {
        const int cellHeight = 100; // a little under the 11-point cell at 600 dpi
        // The underscore's glyph overhangs its cell by a fraction of a pixel, no more.
        EXPECT_FALSE(inkInColumn(page, 149, y, cellHeight)) << "ink left of the rule at " << y;
        int gaps = 0;
        for (int x = 151; x <= 4650; ++x)
            gaps += inkInColumn(page, x, y, cellHeight) ? 0 : 1;
        EXPECT_EQ(gaps, 0) << "columns without ink in the long rule at " << y;
    }
    for (int y : {1860, 2260}) {
        int black = 0;
        for (int x = 1551; x <= 2250; ++x)
            black += isBlack(page, x, y) ? 1 : 0;
        EXPECT_EQ(black, 700) << "short rule at " << y;
        EXPECT_FALSE(isBlack(page, 1550, y)) << "short rule at " << y << " starts early";
        EXPECT_FALSE(isBlack(page, 2251, y)) << "short rule at " << y << " runs on";
        EXPECT_FALSE(isBlack(page, 2000, y - 1)) << "short rule at " << y << " is thicker";
        EXPECT_FALSE(isBlack(page, 2000, y + 1)) << "short rule at " << y << " is thicker";
    }
}

// Texts are opaque: the whole cell is painted white before the characters, so the
// corner of every cell is white while the canvas just left of it keeps its grey.
TEST(QuickPrintPage, TextCellsArePaintedWhite) {
    const QImage page = renderAt600Dpi();
    for (const Placed& text : expectedTexts()) {
        EXPECT_EQ(qGray(page.pixel(text.x, text.y)), 255) << text.text.toStdString();
        EXPECT_EQ(qGray(page.pixel(text.x - 1, text.y)), 128) << text.text.toStdString();
    }
}

// The page never depends on what the painter held before, so the toolbar and the
// menu, the first print and the tenth, all give the same page.
TEST(QuickPrintPage, StartsFromTheSameFontWhateverThePainterHeld) {
    const QImage plain = renderAt600Dpi();
    const QImage afterOtherFont = renderAt600Dpi([](QPainter& painter) {
        QFont font("DejaVu Sans", 30);
        font.setBold(true);
        font.setItalic(true);
        painter.setFont(font);
        painter.setPen(Qt::red);
    });
    EXPECT_TRUE(plain == afterOtherFont);
}
