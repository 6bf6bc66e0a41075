#include "Schedule/ScheduleReport.h"

#include "Schedule/PdfTextPages.h"
#include "Schedule/ScheduleCharts.h"
#include "Schedule/ScheduleReportPages.h"
#include "Schedule/ScheduleTable.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace schedule_report {
namespace {

void noteCodes(TableLayout& layout, const QString& text) {
    for (QChar ch : text) {
        const unsigned char code = PdfTextPages::code(ch.unicode());
        layout.encoded = layout.encoded && code != 0;
        layout.codes.set(code);
    }
}

// Column widths from the longest text of each column (by character count, then measured:
// a long schedule has tens of thousands of rows), spread to the page's width.
TableLayout layoutTable(const ScheduleTable& table, double width, double height,
                        double footerHeight) {
    TableLayout layout;
    const QFontMetricsF metrics(layout.font);
    const QFontMetricsF headerMetrics(layout.headerFont);
    const QStringList titles = table.columnTitles();
    const int rows = table.rowCount();
    // Row by row, as the models keep the texts of the row last asked for.
    std::vector<int> longest(titles.size(), 0);
    std::vector<QString> longestText(titles.size());
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < titles.size(); ++column) {
            const QString text = table.cellText(row, column);
            noteCodes(layout, text);
            if (text.size() > longest[column]) {
                longest[column] = static_cast<int>(text.size());
                longestText[column] = text;
            }
        }
    for (const QString& title : titles)
        noteCodes(layout, title);
    double needed = 0;
    for (int column = 0; column < titles.size(); ++column) {
        const double w = std::max(metrics.horizontalAdvance(longestText[column]),
                                  headerMetrics.horizontalAdvance(titles[column])) +
                         2 * kCellPadding;
        layout.widths.push_back(w);
        needed += w;
    }
    const double spread = needed > 0 ? width / needed : 1;
    for (double& w : layout.widths)
        w *= spread;
    layout.rowHeight = std::ceil(metrics.height() * 1.3);
    const double body = height - footerHeight - layout.rowHeight; // less the header row
    layout.rowsPerPage = std::max(1, static_cast<int>(body / layout.rowHeight));
    return layout;
}

// The table's cells as glyph runs, one run a row. The cells hold numbers, dates and short
// notes, which need no shaping: each character's glyph and advance are looked up once,
// and a row goes to the device in one piece. Laying out every cell as text (itemizing,
// shaping, breaking lines) and handing the device one small text at a time took most of
// a long report's time. A cell with a character this cannot place as it stands (one the
// font lacks, a combining mark, right-to-left text) is drawn as text instead.
class RowGlyphs {
public:
    RowGlyphs(const QFont& font, const TableLayout& layout)
        : raw_(QRawFont::fromFont(font)), layout_(layout) {
        const QFontMetricsF metrics(font);
        // Where drawText puts the baseline of one line centred in the row.
        baseline_ =
            (layout.rowHeight - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    }

    void drawRow(QPainter& painter, double y, const ScheduleTable& table,
                 const QStringList& texts) {
        double x = 0;
        for (int column = 0; column < texts.size(); ++column) {
            const double width = layout_.widths[column];
            const QString& text = texts[column];
            const qsizetype start = indexes_.size();
            double advance = 0;
            bool placed = raw_.isValid();
            for (qsizetype i = 0; placed && i < text.size(); ++i) {
                const Glyph g = glyph(text[i]);
                placed = g.index != 0;
                indexes_.append(g.index);
                positions_.append(QPointF(advance, 0));
                advance += g.advance;
            }
            if (placed) {
                const double left =
                    table.isNumeric(column) ? x + width - kCellPadding - advance : x + kCellPadding;
                for (qsizetype i = start; i < positions_.size(); ++i)
                    positions_[i] += QPointF(left, y + baseline_);
            } else {
                indexes_.resize(start);
                positions_.resize(start);
                const QRectF cell(x + kCellPadding, y, width - 2 * kCellPadding, layout_.rowHeight);
                painter.drawText(cell,
                                 (table.isNumeric(column) ? Qt::AlignRight : Qt::AlignLeft) |
                                     Qt::AlignVCenter,
                                 text);
            }
            x += width;
        }
        if (indexes_.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(indexes_);
        run.setPositions(positions_);
        painter.drawGlyphRun(QPointF(0, 0), run);
        indexes_.clear();
        positions_.clear();
    }

private:
    struct Glyph {
        quint32 index = 0; // 0: none that can be placed as it stands
        double advance = 0;
    };

    Glyph glyph(QChar ch) {
        const auto found = cache_.constFind(ch.unicode());
        if (found != cache_.constEnd())
            return *found;
        Glyph g;
        const QChar::Direction direction = ch.direction();
        const bool simple = !ch.isSurrogate() && !ch.isMark() && direction != QChar::DirR &&
                            direction != QChar::DirAL && ch.isPrint();
        if (simple) {
            const QList<quint32> indexes = raw_.glyphIndexesForString(QString(ch));
            if (indexes.size() == 1 && indexes[0] != 0) {
                g.index = indexes[0];
                g.advance =
                    raw_.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics).value(0).x();
            }
        }
        cache_.insert(ch.unicode(), g);
        return g;
    }

    QRawFont raw_;
    const TableLayout& layout_;
    double baseline_ = 0;
    QHash<char16_t, Glyph> cache_;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
};

void drawRow(QPainter& painter, const TableLayout& layout, double y, const ScheduleTable& table,
             const QStringList& texts) {
    double x = 0;
    for (int column = 0; column < texts.size(); ++column) {
        const QRectF cell(x + kCellPadding, y, layout.widths[column] - 2 * kCellPadding,
                          layout.rowHeight);
        const Qt::Alignment horizontal = table.isNumeric(column) ? Qt::AlignRight : Qt::AlignLeft;
        painter.drawText(cell, horizontal | Qt::AlignVCenter, texts[column]);
        x += layout.widths[column];
    }
}

// Caption and value lines under a bold heading; returns the y below them.
double drawLines(QPainter& painter, double y, double width, const QString& heading,
                 const ReportFigures::Lines& lines) {
    painter.setFont(reportFont(11, true));
    const double headingHeight = QFontMetricsF(painter.font()).height();
    painter.drawText(QRectF(0, y, width, headingHeight), Qt::AlignLeft | Qt::AlignVCenter, heading);
    y += headingHeight + 2;
    const QFont font = reportFont(9);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    double captionWidth = 0;
    for (const auto& line : lines)
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(line.first));
    const double lineHeight = std::ceil(metrics.height() * 1.2);
    for (const auto& [caption, value] : lines) {
        painter.drawText(QRectF(0, y, captionWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         caption);
        painter.drawText(QRectF(captionWidth + 12, y, width - captionWidth - 12, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, value);
        y += lineHeight;
    }
    return y + kGap;
}

void drawChart(QPainter& painter, QChart* chart, const QRectF& target) {
    // A chart draws itself as a graphics item: lay it out at a screen-like size and let
    // the scene scale it into the target, so its fonts keep their proportions.
    QGraphicsScene scene;
    scene.addItem(chart);
    const QSizeF size(720, 720 * target.height() / target.width());
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    // The axes' labels chosen for this size, once laid out with them.
    for (int round = 0; round < 3 && fitAxisLabels(chart); ++round)
        chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, QRectF(QPointF(0, 0), size), Qt::KeepAspectRatio);
    scene.removeItem(chart);
}

// Page 1: title, inputs, totals, charts.
void paintFirstPage(QPainter& painter, const ReportPages& report, const ReportFigures& figures,
                    const std::vector<QChart*>& charts) {
    painter.setFont(reportFont(16, true));
    const double titleHeight = QFontMetricsF(painter.font()).height();
    painter.drawText(QRectF(0, 0, report.width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     figures.title);
    double y = titleHeight + 2 * kGap;
    y = drawLines(painter, y, report.width, QStringLiteral("Inputs"), figures.inputs);
    y = drawLines(painter, y, report.width, QStringLiteral("Totals"), figures.totals);
    if (!charts.empty()) {
        const double room = report.height - report.footerHeight - y;
        const double each = room / static_cast<double>(charts.size());
        for (QChart* chart : charts) {
            if (each > 40)
                drawChart(painter, chart, QRectF(0, y, report.width, each - kGap));
            y += each;
        }
    }
}

} // namespace

ReportPages layoutReport(const QPageLayout& pageLayout, const ScheduleTable& table) {
    ReportPages report;
    // The page's printable area in points, known before the painter begins, so that a
    // range outside the report starts no job at all.
    const QRectF area = pageLayout.paintRect(QPageLayout::Point);
    report.width = area.width();
    report.height = area.height();
    report.footerHeight = QFontMetricsF(report.footerFont).height() + kGap;
    report.layout = layoutTable(table, report.width, report.height, report.footerHeight);
    report.rows = table.rowCount();
    const int tablePages =
        (report.rows + report.layout.rowsPerPage - 1) / report.layout.rowsPerPage;
    report.pages = 1 + tablePages;
    return report;
}

QRectF footerRect(const ReportPages& report) {
    return QRectF(0, report.height - report.footerHeight + kGap, report.width,
                  report.footerHeight - kGap);
}

QString footerText(int page, int pages) {
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

int paintPages(QPagedPaintDevice& device, const ReportPages& report, const ReportFigures& figures,
               const std::vector<QChart*>& charts, const ScheduleTable& table, int first, int last,
               const ReportProgress& onPage) {
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const double scale = device.logicalDpiX() / 72.0;
    painter.scale(scale, device.logicalDpiY() / 72.0);

    // The table, its header at the top of every page.
    const TableLayout& layout = report.layout;
    const QStringList titles = table.columnTitles();
    RowGlyphs body(layout.font, layout);
    auto tablePage = [&](int page) {
        painter.setFont(layout.headerFont);
        drawRow(painter, layout, 0, table, titles);
        painter.drawLine(QPointF(0, layout.rowHeight), QPointF(report.width, layout.rowHeight));
        painter.setFont(layout.font);
        const int firstRow = page * layout.rowsPerPage;
        const int lastRow = std::min(report.rows, firstRow + layout.rowsPerPage);
        double rowY = layout.rowHeight;
        QStringList texts;
        for (int row = firstRow; row < lastRow; ++row, rowY += layout.rowHeight) {
            texts.clear();
            for (int column = 0; column < titles.size(); ++column)
                texts << table.cellText(row, column);
            body.drawRow(painter, rowY, table, texts);
        }
    };

    // Only the pages asked for; the first of them on the page the painter began.
    for (int page = first; page <= last; ++page) {
        if (onPage && !onPage(page - first, last - first + 1))
            break;
        if (page > first)
            device.newPage();
        if (page == 1)
            paintFirstPage(painter, report, figures, charts);
        else
            tablePage(page - 2);
        painter.setFont(report.footerFont);
        painter.drawText(footerRect(report), Qt::AlignHCenter | Qt::AlignVCenter,
                         footerText(page, report.pages));
    }
    painter.end();
    return report.pages;
}

} // namespace schedule_report

using namespace schedule_report;

QPageLayout scheduleReportLayout(const QPageSize& paper) {
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

int paintScheduleReport(QPagedPaintDevice& device, const ReportFigures& figures,
                        const std::vector<QChart*>& charts, const ScheduleTable& table,
                        int fromPage, int toPage, const ReportProgress& onPage) {
    const ReportPages report = layoutReport(device.pageLayout(), table);
    const int first = std::max(fromPage, 1);
    const int last = toPage > 0 ? std::min(toPage, report.pages) : report.pages;
    if (first > last)
        return report.pages;
    return paintPages(device, report, figures, charts, table, first, last, onPage);
}
