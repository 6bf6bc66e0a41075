/*
 * Paints a CompareReport on a paged device: a first page of headings, tables and paragraphs and,
 * when charts are given, a second page with the charts stacked one above another.
 * paintCompareReport scales the painter so that one unit is one point, then paintFigures lays out
 * each block through a Page, which keeps a running y offset that every block moves down past
 * itself. Page one never breaks to a new page, however much it holds. Charts are restyled for
 * white paper, put one at a time into a temporary scene and rendered into equal slices of the
 * page's height. Each page's footer reads "Page n of m", with m fixed at 1 or 2 before anything is
 * painted.
 */
#include "Compare/CompareReport.h"

#include <QAbstractAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The painter works in points whatever the device's resolution, and the fonts are sized
// in pixels of that scaled painter, so a size of 10 reads as 10 points on any device.
QFont reportFont(int points, bool bold = false) {
    // The style hint lets font matching fall back to some sans serif when this family is not
    // installed.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Pixels of the scaled painter are points: at 300 dpi the scale is 300/72 ≈ 4.17, so a size of
    // 10 covers about 41.7 device pixels, which is 10/72 of an inch.
    font.setPixelSize(points);
    font.setBold(bold);
    return font;
}

constexpr int kTextPoints = 10; // the smallest text on the page
constexpr double kGap = 8;      // between blocks, points
constexpr double kPadding = 4;  // inside a table cell, points
// Appended to a best figure with its leading space; trimmed() drops that space where the mark
// starts the legend line.
const QString kBestMark = QStringLiteral(" \u2605");

// A table of texts: a first column of captions, then one column per offer, each as wide
// as its share of the page. Rows grow to hold a text that wraps.
struct Table {
    QStringList heads; // the first is the captions' heading, often ""
    // Each row's first text is its caption and the rest are one per offer, drawn in order below
    // the heading row.
    std::vector<QStringList> rows;
    std::vector<std::vector<bool>> bold; // per row and column after the first; may be empty
    bool numeric = true;                 // figures right-aligned
};

// A cursor down one page: each block draws at y and then moves y past itself, so blocks must be
// called in reading order, and the width stays fixed for all of them.
class Page {
public:
    Page(QPainter& painter, double width) : painter_(painter), width_(width) {}

    // The top of the next block, in points from the painter's origin.
    double y = 0;

    // One line in bold, as tall as the font's line height, followed by half a gap.
    void heading(const QString& text, int points) {
        painter_.setFont(reportFont(points, true));
        const double height = QFontMetricsF(painter_.font()).height();
        painter_.drawText(QRectF(0, y, width_, height), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += height + kGap / 2;
    }

    void paragraph(const QString& text) {
        painter_.setFont(reportFont(kTextPoints));
        const QRectF room(0, y, width_, 1000);
        // Measured with the same rectangle and wrapping as the drawing, so y moves by the height
        // the wrapped lines really take.
        const QRectF used = painter_.boundingRect(room, Qt::TextWordWrap, text);
        painter_.drawText(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        y += used.height() + kGap / 2;
    }

    // Column widths come first, then the heading row, a rule under it and the body rows.
    void table(const Table& table) {
        const QFont plain = reportFont(kTextPoints);
        const QFont strong = reportFont(kTextPoints, true);
        const QFontMetricsF metrics(strong);
        // The captions' column as wide as its longest caption; the others share the rest.
        double captions = metrics.horizontalAdvance(table.heads.value(0));
        for (const QStringList& row : table.rows)
            captions = std::max(captions, metrics.horizontalAdvance(row.value(0)));
        captions += 2 * kPadding;
        const int others = static_cast<int>(table.heads.size()) - 1;
        // A 510-point page with an 88-point caption column and three offers gives each column (510
        // − 88) / 3 ≈ 140.7 points; with no offer columns, each is 0.
        const double each = others > 0 ? (width_ - captions) / others : 0;
        const auto cellRect = [&](int column, double top, double height) {
            // The padding sits inside both edges of a cell; column n starts at captions + (n − 1)
            // × each.
            return column == 0 ? QRectF(kPadding, top, captions - 2 * kPadding, height)
                               : QRectF(captions + (column - 1) * each + kPadding, top,
                                        each - 2 * kPadding, height);
        };
        // A row is as tall as its tallest wrapped cell in the row's font, never less than one
        // line, plus one padding.
        const auto rowHeight = [&](const QStringList& texts, const QFont& font) {
            double tallest = QFontMetricsF(font).height();
            for (int column = 0; column < texts.size(); ++column)
                tallest = std::max(tallest, QFontMetricsF(font)
                                                .boundingRect(cellRect(column, 0, 1000),
                                                              Qt::TextWordWrap, texts[column])
                                                .height());
            return tallest + kPadding;
        };
        const auto drawRow = [&](const QStringList& texts, const std::vector<bool>* bold,
                                 bool head) {
            const double height = rowHeight(texts, head ? strong : plain);
            for (int column = 0; column < texts.size(); ++column) {
                // Headings and captions are always bold; a body cell is bold when its flag,
                // shifted by one because the flags skip the captions' column, is set, and a flag
                // list shorter than the row leaves the remaining cells plain.
                const bool strongCell =
                    head || column == 0 ||
                    (bold && static_cast<std::size_t>(column - 1) < bold->size() &&
                     (*bold)[static_cast<std::size_t>(column - 1)]);
                painter_.setFont(strongCell ? strong : plain);
                const Qt::Alignment across =
                    column > 0 && (table.numeric || head) ? Qt::AlignRight : Qt::AlignLeft;
                // Half the padding goes above the text; the rest of the padding counted in the
                // row's height falls below it.
                painter_.drawText(cellRect(column, y + kPadding / 2, height),
                                  across | Qt::AlignTop | Qt::TextWordWrap, texts[column]);
            }
            y += height;
        };
        drawRow(table.heads, nullptr, true);
        painter_.drawLine(QPointF(0, y), QPointF(width_, y));
        y += kPadding / 2;
        for (std::size_t r = 0; r < table.rows.size(); ++r)
            drawRow(table.rows[r], r < table.bold.size() ? &table.bold[r] : nullptr, false);
        y += kGap;
    }

private:
    QPainter& painter_;
    double width_;
};

// Paper is white: the charts on it are drawn light whatever the window's palette.
void styleForPaper(QChart* chart) {
    // The theme is set first, since applying it resets colours and fonts; every setting after it
    // overrides the theme's.
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setTitleBrush(Qt::black);
    chart->setTitleFont(reportFont(12, true));
    chart->legend()->setLabelColor(Qt::black);
    chart->legend()->setFont(reportFont(kTextPoints));
    for (QAbstractAxis* axis : chart->axes()) {
        // A title turned on its side reads badly on paper (and back from a PDF): what
        // the amounts are goes into the chart's title instead.
        if (axis->orientation() == Qt::Vertical) {
            // The axis title is joined to the chart's title unless the two are the same text: a
            // title "T" and an axis title "A" give "T: A".
            if (axis->titleText() != chart->title())
                chart->setTitle(chart->title() + QStringLiteral(": ") + axis->titleText());
            axis->setTitleVisible(false);
        }
        axis->setLabelsColor(Qt::black);
        axis->setLabelsFont(reportFont(kTextPoints));
        axis->setTitleBrush(Qt::black);
        axis->setTitleFont(reportFont(kTextPoints));
        axis->setLinePenColor(Qt::black);
    }
}

// A chart draws itself as a graphics item, laid out here at the target's own size in
// points: its fonts, sized in points, keep their size on paper.
void drawChart(QPainter& painter, QChart* chart, const QRectF& target) {
    // The chart is changed in place and belongs to the caller; removing it before the scene is
    // destroyed keeps the scene from deleting it.
    QGraphicsScene scene;
    scene.addItem(chart);
    // The chart is laid out at the target's size, starting at the scene's origin, so rendering it
    // into the target is one to one.
    const QRectF place(QPointF(0, 0), target.size());
    chart->setGeometry(place);
    scene.setSceneRect(place);
    scene.render(&painter, target, place, Qt::KeepAspectRatio);
    scene.removeItem(chart);
}

// Fills page one: an offers table whose captions come from the first offer's inputs, the figures
// with their best marks, the differences and the break-even.
void paintFigures(Page& page, const CompareReport& report) {
    page.heading(report.title, 16);
    page.heading(QStringLiteral("Offers"), 12);
    Table inputs;
    inputs.numeric = false;
    inputs.heads << QString();
    for (const CompareReport::Offer& offer : report.offers)
        inputs.heads << offer.name;
    // Input lines are counted on the first offer only: a shorter offer gets empty cells from
    // value(), and an offer's lines past that count are left out.
    const qsizetype lines = report.offers.empty() ? 0 : report.offers.front().inputs.size();
    for (qsizetype i = 0; i < lines; ++i) {
        QStringList row{report.offers.front().inputs[i].first};
        for (const CompareReport::Offer& offer : report.offers)
            row << offer.inputs.value(i).second;
        inputs.rows.push_back(row);
    }
    page.table(inputs);

    page.heading(QStringLiteral("Figures"), 12);
    Table figures;
    figures.heads = inputs.heads;
    // figures[r] and best[r] must exist for each row title; best[r] gives both the star and the
    // bold.
    for (int r = 0; r < report.rowTitles.size(); ++r) {
        QStringList row{report.rowTitles[r]};
        for (int i = 0; i < report.figures[r].size(); ++i)
            row << report.figures[r][i] + (report.best[r][i] ? kBestMark : QString());
        figures.rows.push_back(row);
        figures.bold.push_back(report.best[r]);
    }
    page.table(figures);
    page.paragraph(kBestMark.trimmed() + QStringLiteral(" the lowest (best) of the row"));

    // A differences table needs at least two offers; its headings read "B vs. A", and
    // differences[r] must exist for each row title.
    if (report.offers.size() > 1) {
        page.heading(QStringLiteral("Differences from ") + report.offers.front().name, 12);
        Table differences;
        differences.heads << QString();
        for (std::size_t i = 1; i < report.offers.size(); ++i)
            differences.heads << report.offers[i].name + QStringLiteral(" vs. ") +
                                     report.offers.front().name;
        for (int r = 0; r < report.rowTitles.size(); ++r)
            differences.rows.push_back(QStringList{report.rowTitles[r]} + report.differences[r]);
        page.table(differences);
    }

    // With an empty breakEven the whole section, heading and note included, is left out.
    if (!report.breakEven.isEmpty()) {
        page.heading(report.refinancing, 12);
        page.paragraph(report.breakEven);
        if (!report.breakEvenNote.isEmpty())
            page.paragraph(report.breakEvenNote);
    }
}

} // namespace

QPageSize reportPaper(const QLocale& locale) {
    // Locales measuring in US units get Letter; every other locale gets A4.
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                             : QPageSize::A4);
}

QPageLayout compareReportLayout(const QPageSize& paper) {
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

int paintCompareReport(QPagedPaintDevice& device, const CompareReport& report,
                       const std::vector<QChart*>& charts) {
    QPainter painter;
    // When the device refuses a painter, nothing is drawn and 0 pages are reported.
    if (!painter.begin(&device))
        return 0;
    // One unit becomes one point: at 1200 dpi the scale is 1200/72 ≈ 16.67.
    painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    // Only the width and height of the area inside the margins are used, since all drawing starts
    // at the painter's origin.
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Point);
    const QFont footerFont = reportFont(kTextPoints);
    // The footer's band at the bottom holds one line with a gap above it.
    const double footerHeight = QFontMetricsF(footerFont).height() + kGap;
    // The page count is decided before painting, so page 1 can already read "of 2".
    const int pages = charts.empty() ? 1 : 2;
    const auto footer = [&](int number) {
        painter.setFont(footerFont);
        painter.drawText(
            QRectF(0, area.height() - footerHeight + kGap, area.width(), footerHeight - kGap),
            Qt::AlignHCenter | Qt::AlignVCenter,
            QStringLiteral("Page %1 of %2").arg(number).arg(pages));
    };

    Page page(painter, area.width());
    paintFigures(page, report);
    footer(1);
    if (!charts.empty()) {
        device.newPage();
        // The charts share the height above the footer equally: 750 points for two charts gives
        // 375 each, drawn 367 tall so that a gap is left below each.
        const double each = (area.height() - footerHeight) / static_cast<double>(charts.size());
        double y = 0;
        for (QChart* chart : charts) {
            styleForPaper(chart);
            drawChart(painter, chart, QRectF(0, y, area.width(), each - kGap));
            y += each;
        }
        footer(2);
    }
    painter.end();
    return pages;
}
