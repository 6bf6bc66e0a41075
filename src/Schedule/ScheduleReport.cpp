#include "Schedule/ScheduleReport.h"

#include "Schedule/PdfTextPages.h"
#include "Schedule/ScheduleCharts.h"
#include "Schedule/ScheduleTable.h"

#include <QBuffer>
#include <QChart>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <string_view>

namespace {

// The painter works in points (1/72 inch) whatever the device's resolution, and the
// fonts are sized in pixels of that scaled painter, so a size of 9 reads as 9 points on
// a PDF writer's 1200 dpi and on a printer's 600 alike.
QFont reportFont(int points, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(points);
    font.setBold(bold);
    return font;
}

constexpr double kGap = 6;         // between blocks, points
constexpr double kCellPadding = 5; // inside a table cell, points

struct TableLayout {
    QFont font = reportFont(8);
    QFont headerFont = reportFont(8, true);
    std::vector<double> widths; // per column, points, adding up to the page width
    double rowHeight = 0;
    int rowsPerPage = 1;
    // The PDF fonts' codes of the titles' and cells' characters, and whether every
    // character has one: the PDF writer sets such a table in a standard font.
    bool encoded = true;
    std::bitset<256> codes;
};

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

// The report laid out once for its page: what both writers need.
struct ReportPages {
    double width = 0;  // of the printable area, points
    double height = 0; // of the printable area, points
    QFont footerFont = reportFont(8);
    double footerHeight = 0;
    TableLayout layout;
    int rows = 0;
    int pages = 0;
};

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

// Paints pages first to last of the report on the device; returns the report's page
// count, 0 when the device would not take a painter.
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

// One of the report's fonts as the PDF writer places text in it without a painter: the
// advance of each character the PDF fonts have a code for (the glyph's own, as the
// painted table uses), and the baseline of a line centred in a box, as drawText puts it.
struct PlacedFont {
    explicit PlacedFont(const QFont& font) : font(font) {
        const QRawFont raw = QRawFont::fromFont(font);
        for (int code = 32; code < 256; ++code) {
            const char16_t ch = PdfTextPages::character(static_cast<unsigned char>(code));
            const QList<quint32> glyphs =
                ch != 0 ? raw.glyphIndexesForString(QString(QChar(ch))) : QList<quint32>();
            if (glyphs.size() == 1 && glyphs[0] != 0) {
                placed.set(code);
                advances[code] =
                    raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics).value(0).x();
            } else if (ch != 0 && QChar::isSpace(ch)) {
                // A blank the font lacks (Liberation Sans has no narrow no-break space):
                // the painter takes it from a fallback font, whose advance it keeps.
                const std::vector<double> at = shaped(QString(u'0') + QChar(ch) + u'0').positions;
                if (at.size() == 3 && at[2] > at[1]) {
                    placed.set(code);
                    advances[code] = at[2] - at[1];
                }
            }
        }
        const QFontMetricsF metrics(font);
        ascent = metrics.ascent();
        descent = metrics.descent();
        size = font.pixelSize();
    }

    // Where drawText puts each character of a line of `text` (it kerns, where the table's
    // glyph runs do not) and the line's width; no positions when the shaper did not give
    // one glyph a character.
    struct Line {
        std::vector<double> positions;
        double width = 0;
    };
    Line shaped(const QString& text) const {
        QTextLayout layout(text, font);
        // A PDF writer's painter lays text out by the fonts' design metrics, where the
        // screen's would round each advance to its pixels.
        QTextOption option;
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        Line shaped;
        shaped.width = line.horizontalAdvance();
        for (const QGlyphRun& run : line.glyphRuns())
            for (QPointF position : run.positions())
                shaped.positions.push_back(position.x());
        std::sort(shaped.positions.begin(), shaped.positions.end());
        if (shaped.positions.size() != static_cast<std::size_t>(text.size())) {
            shaped.positions.clear();
            shaped.width = width(text);
        }
        return shaped;
    }

    double width(QStringView text) const {
        double sum = 0;
        for (QChar ch : text)
            sum += advances[PdfTextPages::code(ch.unicode())];
        return sum;
    }
    double baseline(double top, double height) const {
        return top + (height - ascent - descent) / 2 + ascent;
    }
    // The font's widths as a PDF font states them: thousandths of its size.
    PdfTextPages::Font pdfFont(const QByteArray& name) const {
        PdfTextPages::Font font{name, {}};
        for (int code = 0; code < 256; ++code)
            font.widths[code] = advances[code] * 1000 / size;
        return font;
    }

    QFont font;
    std::array<double, 256> advances{}; // points, per code
    std::bitset<256> placed;            // codes the font has a glyph for
    double ascent = 0;
    double descent = 0;
    double size = 0;
};

// A table page as text and one rule, where paintPages draws the same with a painter.
class TextTablePage {
public:
    TextTablePage(const ReportPages& report, const ScheduleTable& table)
        : report_(report), table_(table), titles_(table.columnTitles()),
          regular_(report.layout.font), bold_(report.layout.headerFont) {
        for (const QString& title : titles_)
            titleLines_.push_back(bold_.shaped(title));
    }

    // Whether every title, cell and page number can be set in the fonts' encoding, each
    // character with a glyph of its own.
    bool fits() const {
        std::bitset<256> used = report_.layout.codes;
        for (char ch : std::string_view("Page 0123456789 of"))
            used.set(static_cast<unsigned char>(ch));
        return report_.layout.encoded && (used & ~regular_.placed).none() &&
               (used & ~bold_.placed).none();
    }
    std::vector<PdfTextPages::Font> fonts() const {
        return {regular_.pdfFont("Helvetica"), bold_.pdfFont("Helvetica-Bold")};
    }

    void write(PdfTextPages& pdf, int page) {
        const TableLayout& layout = report_.layout;
        pdf.beginPage();
        pdf.setFont(1, bold_.size);
        const double titleBaseline = bold_.baseline(0, layout.rowHeight);
        double x = 0;
        for (int column = 0; column < titles_.size(); ++column) {
            const double width = layout.widths[column];
            const PlacedFont::Line& title = titleLines_[column];
            pdf.text(table_.isNumeric(column) ? x + width - kCellPadding - title.width
                                              : x + kCellPadding,
                     titleBaseline, titles_[column], title.positions);
            x += width;
        }
        pdf.line(QPointF(0, layout.rowHeight), QPointF(report_.width, layout.rowHeight), 1);
        pdf.setFont(0, regular_.size);
        const int firstRow = (page - 2) * layout.rowsPerPage;
        const int lastRow = std::min(report_.rows, firstRow + layout.rowsPerPage);
        double rowY = layout.rowHeight;
        for (int row = firstRow; row < lastRow; ++row, rowY += layout.rowHeight) {
            texts_.clear();
            for (int column = 0; column < titles_.size(); ++column)
                texts_ << table_.cellText(row, column);
            writeRow(pdf, rowY);
        }
        const QRectF footer = footerRect(report_);
        const QString text = footerText(page, report_.pages);
        const PlacedFont::Line line = regular_.shaped(text);
        pdf.text(footer.left() + (footer.width() - line.width) / 2,
                 regular_.baseline(footer.top(), footer.height()), text, line.positions);
    }

private:
    // A row of cells, each character after the one before by its glyph's advance, as the
    // painted table's glyph runs place them.
    void writeRow(PdfTextPages& pdf, double y) {
        const double baseline = regular_.baseline(y, report_.layout.rowHeight);
        double x = 0;
        for (int column = 0; column < texts_.size(); ++column) {
            const double width = report_.layout.widths[column];
            const QString& text = texts_[column];
            if (!text.isEmpty())
                pdf.text(table_.isNumeric(column) ? x + width - kCellPadding - regular_.width(text)
                                                  : x + kCellPadding,
                         baseline, text);
            x += width;
        }
    }

    const ReportPages& report_;
    const ScheduleTable& table_;
    const QStringList titles_;
    const PlacedFont regular_;
    const PlacedFont bold_;
    std::vector<PlacedFont::Line> titleLines_;
    QStringList texts_;
};

} // namespace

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

int writeScheduleReportPdf(QIODevice& out, const QPageLayout& pageLayout, const QString& creator,
                           const ReportFigures& figures, const std::vector<QChart*>& charts,
                           const ScheduleTable& table, int fromPage, int toPage,
                           const ReportProgress& onPage) {
    const ReportPages report = layoutReport(pageLayout, table);
    const int first = std::max(fromPage, 1);
    const int last = toPage > 0 ? std::min(toPage, report.pages) : report.pages;
    if (first > last)
        return report.pages;
    auto setUp = [&](QPdfWriter& writer) {
        writer.setTitle(figures.title);
        writer.setCreator(creator);
        writer.setPageLayout(pageLayout);
    };

    TextTablePage tablePage(report, table);
    if (!tablePage.fits()) {
        // A character outside the standard fonts' encoding (a locale's narrow no-break
        // space, say): the whole report is painted.
        QPdfWriter writer(&out);
        setUp(writer);
        return paintPages(writer, report, figures, charts, table, first, last, onPage);
    }

    // Qt paints page 1, charts and all, into memory; when the range leaves page 1 out, an
    // empty page that no page tree lists, so that the document still carries its title.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    QPointF origin;
    bool stopped = false;
    {
        QPdfWriter writer(&document);
        setUp(writer);
        const int resolution = writer.resolution();
        // Where QPdfWriter puts the painter's origin: the printable area in its pixels.
        origin =
            QPointF(writer.pageLayout().paintRectPixels(resolution).topLeft()) * 72.0 / resolution;
        if (first == 1) {
            const int painted =
                paintPages(writer, report, figures, charts, table, 1, 1, [&](int done, int) {
                    stopped = onPage && !onPage(done, last - first + 1);
                    return !stopped;
                });
            if (painted == 0)
                return 0;
        } else {
            QPainter empty(&writer);
        }
    }
    if (stopped)
        return report.pages;
    if (last < 2) {
        out.write(document.data());
        return report.pages;
    }

    PdfTextPages pdf(out, document.data(), QRectF(pageLayout.fullRectPoints()), origin,
                     tablePage.fonts());
    for (int page = std::max(first, 2); page <= last; ++page) {
        if (onPage && !onPage(page - first, last - first + 1))
            return report.pages;
        tablePage.write(pdf, page);
        // A failed write stops here; the device keeps the reason for its commit.
        if (!pdf.endPage())
            return report.pages;
    }
    pdf.finish(first == 1 ? 1 : 0);
    return report.pages;
}
