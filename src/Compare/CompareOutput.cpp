// The comparison window's pictures and ways out: the two charts, CSV, the report (PDF
// and printer) and the clipboard. Each reads the comparison shown.
#include "Compare/CompareWindow.h"

#include "Compare/CompareReport.h"
#include "Compare/CompareTexts.h"
#include "Compare/OfferColumn.h"
#include "Shared/Dialogs.h"
#include "Shared/FileDialogs.h"
#include "Shared/PrintJob.h"
#include "Shared/SafeFile.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTableWidget>
#include <QValueAxis>

#include <memory>

namespace {

// A chart is a picture: the only place an amount becomes a floating-point number.
double plotted(pelmora::Money cents) {
    // Cents become whole units for the axis, so 123456 cents plots as 1234.56.
    return static_cast<double>(cents) / 100.0;
}

// Noon UTC of the date in a date axis's milliseconds, so no time zone moves the day.
double plotted(std::chrono::year_month_day date) {
    // Days since the epoch plus half a day, in milliseconds: the second day of 1970 is (1 + 0.5) ×
    // 86,400,000 = 129,600,000 ms, which is noon of that day.
    return (static_cast<double>(std::chrono::sys_days{date}.time_since_epoch().count()) + 0.5) *
           86'400'000.0;
}

constexpr std::size_t kMostPoints = 1200; // per line; a smooth curve needs no more

// Builds one line per compared offer, plotting the balance when `cost` is false and the interest
// and fees so far when it is true. Offer `i` in `offers` names line `i` of `comparison.offers`.
// The chart is returned without an owner, so the caller must hand it to a view or delete it.
QChart* courseChart(const QString& title, const std::vector<pelmora::Offer>& offers,
                    const pelmora::Comparison& comparison, bool cost) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("yyyy"));
    time->setTitleText(QStringLiteral("Date"));
    auto* amount = new QValueAxis;
    amount->setLabelFormat(QStringLiteral("%.0f"));
    amount->setTitleText(cost ? QStringLiteral("Interest and fees so far")
                              : QStringLiteral("Balance"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(amount, Qt::AlignLeft);
    double top = 0;
    for (std::size_t i = 0; i < comparison.offers.size(); ++i) {
        const auto& course = comparison.offers[i].course;
        auto* line = new QLineSeries;
        line->setName(QString::fromStdString(offers[i].name));
        // Thins long courses to about kMostPoints points. With 3,600 points the step is 3, so
        // every third point is kept. With 2,000 or 1,199 points the quotient is 1 or 0, and the
        // max makes it 1, so every point is kept.
        const std::size_t step = std::max<std::size_t>(1, course.size() / kMostPoints);
        QList<QPointF> points;
        for (std::size_t k = 0; k < course.size(); k += step) {
            const pelmora::Money value = cost ? course[k].costSoFar : course[k].balance;
            points.append({plotted(course[k].date), plotted(value)});
        }
        // The last point is always added so each line ends on its final date even when the step
        // skips it. When the sampling already reached it, it appears twice at the same place.
        const pelmora::OfferPoint& last = course.back();
        points.append({plotted(last.date), plotted(cost ? last.costSoFar : last.balance)});
        // The highest value across every line sets the shared axis, so all offers are drawn on one
        // scale.
        for (const QPointF& point : points)
            top = std::max(top, point.y());
        line->replace(points);
        chart->addSeries(line);
        line->attachAxis(time);
        line->attachAxis(amount);
    }
    // Adds 5% headroom, so a top of 20,000 gives 21,000 before rounding to nice numbers. When
    // every value is zero, the range 0 to 1 keeps the axis from having no span.
    amount->setRange(0, top > 0 ? top * 1.05 : 1);
    amount->applyNiceNumbers();
    return chart;
}

// The chart in the window's colours: a dark palette gets a dark chart, its texts in the
// palette's text colour on its base.
void styleChart(QChart* chart, const QPalette& palette) {
    // A window colour with lightness below 128 on Qt's 0 to 255 scale counts as dark.
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setBackgroundBrush(palette.color(QPalette::Base));
    chart->setBackgroundRoundness(0);
    chart->setTitleBrush(palette.color(QPalette::Text));
    chart->legend()->setLabelColor(palette.color(QPalette::Text));
    // The theme set above recolours the axes, so the palette's colours are applied to them
    // afterwards.
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsColor(palette.color(QPalette::Text));
        axis->setTitleBrush(palette.color(QPalette::Text));
        axis->setGridLineColor(palette.color(QPalette::Mid));
        axis->setLinePenColor(palette.color(QPalette::Text));
    }
}

void replaceChart(QChartView* view, QChart* chart) {
    styleChart(chart, view->palette());
    QChart* old = view->chart(); // a view gives up its old chart without deleting it
    view->setChart(chart);
    // The old chart is deleted only after the view holds the new one, so the view never shows a
    // deleted chart.
    delete old;
}

} // namespace

// With no comparison, empty charts replace the old ones so no stale lines remain.
void CompareWindow::showCharts() {
    if (!comparison_) {
        replaceChart(balanceChart, new QChart);
        replaceChart(costChart, new QChart);
        return;
    }
    replaceChart(balanceChart,
                 courseChart(QStringLiteral("Balance"), offers_, *comparison_, false));
    replaceChart(costChart,
                 courseChart(QStringLiteral("Cumulative cost"), offers_, *comparison_, true));
}

// Recolours the charts in place, for example after a palette change, without rebuilding their
// series. A view that has no chart still gets its background.
void CompareWindow::styleCharts() {
    for (QChartView* view : {balanceChart, costChart}) {
        view->setBackgroundBrush(view->palette().color(QPalette::Base));
        if (view->chart())
            styleChart(view->chart(), view->palette());
    }
}

// Tab-separated text of the table as shown. Its first row starts with an empty cell above the row
// headings, and every line, the last included, ends in a newline.
QString CompareWindow::tableText() const {
    QStringList lines;
    QStringList header{QString()};
    for (int c = 0; c < table->columnCount(); ++c) // a heading's two lines as one
        header << table->horizontalHeaderItem(c)->text().replace(QLatin1Char('\n'),
                                                                 QLatin1Char(' '));
    lines << header.join(QLatin1Char('\t'));
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells{table->verticalHeaderItem(r)->text()};
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Nothing is copied while no comparison is shown.
void CompareWindow::copy() {
    if (comparison_)
        QApplication::clipboard()->setText(tableText());
}

void CompareWindow::exportCsv() {
    report([this] {
        if (!comparison_)
            return;
        const QString path = fileDialogs().saveFileName(this, QStringLiteral("Export as CSV"),
                                                        QStringLiteral("comparison.csv"),
                                                        QStringLiteral("CSV files (*.csv)"));
        // A cancelled dialog returns an empty path, and then nothing is written.
        if (!path.isEmpty())
            writeFileSafely(
                path, QByteArray::fromStdString(pelmora::comparisonCsv(*comparison_, offers_)));
    });
}

// The report's content: what the window shows, its controls left out.
CompareReport CompareWindow::reportContent() const {
    // The report requires a comparison, and shown column `i` matches `comparison_->offers[i]`.
    // Each row gets one figure per offer and one difference for each offer after the first, so
    // three offers give three figures and two differences.
    CompareReport report;
    report.title = QStringLiteral("Compare Offers");
    for (const OfferColumn* column : shown_)
        report.offers.push_back({column->name(), column->shownInputs()});
    const std::size_t count = shown_.size();
    for (std::size_t r = 0; r < pelmora::kComparisonRows.size(); ++r) {
        const pelmora::ComparisonRow row = pelmora::kComparisonRows[r];
        report.rowTitles << QString::fromLatin1(pelmora::comparisonRowTitle(row));
        QStringList figures, differences;
        for (std::size_t i = 0; i < count; ++i)
            figures << figureText(comparison_->offers[i], row);
        for (std::size_t i = 1; i < count; ++i)
            differences << differenceText(*comparison_, i, row);
        report.figures.push_back(figures);
        // The best entry is taken by row index, so it stays paired with the same row in
        // `kComparisonRows`.
        report.best.push_back(comparison_->best[r]);
        report.differences.push_back(differences);
    }
    // The refinancing section appears only when there is a break-even result, and it names the
    // first shown offer as the one refinanced.
    if (breakEven_) {
        report.refinancing = QStringLiteral("Refinancing %1 with %2")
                                 .arg(shown_.front()->name(), refinanceWith->currentText());
        report.breakEven = breakEvenSummary(*breakEven_);
        report.breakEvenNote = breakEvenText->toolTip();
    }
    return report;
}

// The report as a PDF document on `out`: the same painting the printer gets.
void CompareWindow::writeReport(QIODevice& out, const QPageSize& paper) {
    QPdfWriter writer(&out);
    writer.setTitle(QStringLiteral("Compare Offers"));
    writer.setCreator(QStringLiteral("Pelmora"));
    writer.setPageLayout(compareReportLayout(paper));
    // At 1200 dots per inch, the report's painting is laid out on a fine grid.
    writer.setResolution(1200);
    // The charts are made anew for paper; the window's keep their own colours and size.
    const std::unique_ptr<QChart> balance(
        courseChart(QStringLiteral("Balance"), offers_, *comparison_, false));
    const std::unique_ptr<QChart> cost(
        courseChart(QStringLiteral("Cumulative cost"), offers_, *comparison_, true));
    // A painting result of zero is turned into an exception, so no silently empty report is
    // committed.
    if (paintCompareReport(writer, reportContent(), {balance.get(), cost.get()}) == 0)
        throw std::runtime_error("The report could not be drawn");
}

void CompareWindow::exportPdf() {
    report([this] {
        if (!comparison_)
            return;
        const QString path = fileDialogs().saveFileName(this, QStringLiteral("Export as PDF"),
                                                        QStringLiteral("comparison.pdf"),
                                                        QStringLiteral("PDF files (*.pdf)"));
        if (path.isEmpty())
            return;
        // The file is committed only after writeReport returns. If the report throws, commit is
        // never reached.
        SafeFile file(path);
        writeReport(file, reportPaper());
        file.commit();
    });
}

// A printer gets the report as a finished PDF document sent as one job, as the schedule
// window's does; print to file writes it as the export does, on the paper chosen.
void CompareWindow::print() {
    report([this] {
        if (!comparison_)
            return;
        // High resolution matches the fine grid the PDF writer uses.
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(QStringLiteral("Compare Offers"));
        // The dialog opens on the report's paper, and the user may change it there.
        printer.setPageLayout(compareReportLayout(reportPaper()));
        if (!fileDialogs().choosePrinter(this, printer))
            return;
        // The page size is read back after the dialog, so the report is drawn on the paper the
        // user chose.
        const QPageSize paper = printer.pageLayout().pageSize();
        // Print to file writes the PDF straight to the chosen file name, the same way the export
        // does.
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            SafeFile file(printer.outputFileName());
            writeReport(file, paper);
            file.commit();
            return;
        }
        // For a real printer, the whole PDF is built in memory first and then sent as a single
        // CUPS job, along with the printer's chosen options.
        QByteArray document;
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        writeReport(buffer, paper);
        buffer.close();
        pelmora::submitCupsJob(printer.printerName().toStdString(), printer.docName().toStdString(),
                               pelmora::printerJobOptions(printer), document);
    });
}
