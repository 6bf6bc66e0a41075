// The report as a PDF: page 1 painted by Qt, the table's pages written as text.
#include "Schedule/PdfTextPages.h"
#include "Schedule/ScheduleReport.h"
#include "Schedule/ScheduleReportPages.h"
#include "Schedule/ScheduleTable.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <string_view>

using namespace schedule_report;

namespace {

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
        // A character outside the standard fonts' encoding (a locale's own digits, say):
        // the whole report is painted.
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
