// The schedule window's ways out: CSV, PDF, the printer and the clipboard. Each reads the
// schedule shown and the view chosen; each is enabled only while there is a schedule.
#include "Schedule/ScheduleWindow.h"

#include "Schedule/PaymentsSection.h"
#include "Schedule/ScheduleCharts.h"
#include "Schedule/ScheduleModels.h"
#include "Shared/Dialogs.h"
#include "Shared/FileDialogs.h"
#include "Shared/LocaleNumbers.h"
#include "Shared/PrintJob.h"
#include "Shared/Progress.h"
#include "Shared/SafeFile.h"
#include "core/BoundedRead.h"
#include "core/PaymentsMade.h"
#include "core/ScheduleCsv.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPrinter>
#include <QTabBar>
#include <QTableView>

#include <set>

namespace {

QString dateText(std::chrono::year_month_day date) {
    return QString::fromStdString(pelmora::formatIsoDate(date));
}

bool byYear(const QTabBar* view) {
    return view->currentIndex() == 1;
}

// A page range that starts after the report's last page is refused before anything is
// printed, rather than printing one blank page.
[[noreturn]] void refuseRange(int fromPage, int toPage, int pages) {
    const QString asked = fromPage == toPage
                              ? QStringLiteral("page %1 is").arg(fromPage)
                              : QStringLiteral("pages %1 to %2 are").arg(fromPage).arg(toPage);
    throw std::runtime_error(QStringLiteral("The report has %1 %2: %3 not in it")
                                 .arg(pages)
                                 .arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"))
                                 .arg(asked)
                                 .toStdString());
}

} // namespace

ReportFigures::Lines ScheduleWindow::inputLines() const {
    const pelmora::ScheduleInputs& in = inputs_;
    ReportFigures::Lines lines{
        {QStringLiteral("Loan"), formatLocaleMoney(in.loan)},
        {QStringLiteral("Frequency"), frequency->currentText()},
        {QStringLiteral("Number of payments"), formatLocaleCount(in.payments)},
        {QStringLiteral("Annual rate"), rate->text().trimmed() + QStringLiteral(" %")},
        {QStringLiteral("Payment"),
         formatLocaleMoney(schedule_->totals.regularPayment) +
             (in.payment ? QString() : QStringLiteral(" (the level payment)"))},
        {QStringLiteral("Loan date"), dateText(in.loanDate)},
        {QStringLiteral("Payments at"), timing->currentText().toLower()},
    };
    if (in.extra.amount > 0) {
        QString range = QStringLiteral(" with every payment from payment %1").arg(in.extra.from);
        range += in.extra.to > 0 ? QStringLiteral(" to %1").arg(in.extra.to)
                                 : QStringLiteral(" to the last");
        lines.append({QStringLiteral("Extra"), formatLocaleMoney(in.extra.amount) + range});
    }
    if (!in.lumps.empty()) {
        QStringList lumpTexts;
        for (const pelmora::LumpSum& lump : in.lumps)
            lumpTexts << QStringLiteral("%1 with payment %2")
                             .arg(formatLocaleMoney(lump.amount))
                             .arg(lump.paymentNumber);
        lines.append({QStringLiteral("One-off extras"), lumpTexts.join(QStringLiteral("; "))});
    }
    lines.append(furtherInputLines());
    return lines;
}

TotalLines ScheduleWindow::totalLines() const {
    return scheduleTotalLines(inputs_, *schedule_, cost_);
}

ReportFigures ScheduleWindow::reportFigures() const {
    return {byYear(view) ? QStringLiteral("Amortization Schedule by Year")
                         : QStringLiteral("Amortization Schedule"),
            inputLines(), reportLines(totalLines())};
}

// Makes the report through `make` (painted on a printer or written as a PDF) with its
// progress shown (the seam's box appears only when that takes a while) and Cancel heard
// between pages. Returns false when the user cancelled; throws when the device takes no
// painter or the range starts after the last page.
bool ScheduleWindow::writeReport(const ReportMaker& make, int fromPage, int toPage) {
    const std::unique_ptr<QChart> balance(makeBalanceChart(inputs_, *schedule_));
    const std::unique_ptr<QChart> years(makeYearChart(*schedule_));
    // Paper is white whatever the window's palette.
    QPalette paper(Qt::black, Qt::white, Qt::white, Qt::darkGray, Qt::gray, Qt::black, Qt::white);
    for (QChart* chart : {balance.get(), years.get()})
        styleChart(chart, paper, QFont(QStringLiteral("Liberation Sans"), 9));
    // On screen the tabs name the charts; on paper their titles do.
    balance->setTitle(QStringLiteral("Balance"));
    years->setTitle(QStringLiteral("Paid per year"));
    bool cancelled = false;
    std::unique_ptr<ProgressTask> task;
    const int pages = make({balance.get(), years.get()}, [&](int done, int total) {
        if (!task)
            task = std::make_unique<ProgressTask>(
                this, QStringLiteral("Writing the schedule's %1 pages…").arg(total), total);
        cancelled = !task->advance(done);
        return !cancelled;
    });
    if (pages > 0 && fromPage > pages)
        refuseRange(fromPage, toPage > 0 ? toPage : fromPage, pages);
    if (pages == 0)
        throw std::runtime_error("The report could not be started on the printer");
    return !cancelled;
}

// The report as a PDF at `path`, written whole or not at all: a failure or a cancel
// leaves an old file of that name byte for byte.
void ScheduleWindow::writeReportPdf(const QString& path, const QPageSize& paper, int fromPage,
                                    int toPage) {
    SafeFile file(path);
    const bool written = writeReport(
        [&](const std::vector<QChart*>& charts, const ReportProgress& onPage) {
            return writeScheduleReportPdf(file, scheduleReportLayout(paper),
                                          QStringLiteral("Pelmora"), reportFigures(), charts,
                                          shownTable(), fromPage, toPage, onPage);
        },
        fromPage, toPage);
    if (!written) {
        file.cancel();
        return;
    }
    file.commit();
}

void ScheduleWindow::importPayments() {
    report([this] {
        const QString path =
            fileDialogs().openFileName(this, QStringLiteral("Import Payments"),
                                       QStringLiteral("CSV files (*.csv);;All files (*)"));
        if (path.isEmpty())
            return;
        std::string text;
        try {
            text = pelmora::readBoundedFile(path.toStdString(), pelmora::kMaxPaymentsFileBytes);
        } catch (const pelmora::FileReadError& error) {
            dialogs().error(QStringLiteral("%1 cannot be read: %2")
                                .arg(path, QString::fromStdString(error.reason)));
            return;
        }
        if (const QString problem = paid->importCsv(text); !problem.isEmpty()) {
            dialogs().error(QStringLiteral("%1: %2").arg(path, problem));
            return;
        }
        showInputPage(paid);
    });
}

void ScheduleWindow::exportCsv() {
    report([this] {
        if (!schedule_)
            return;
        const bool years = byYear(view);
        const QString path = fileDialogs().saveFileName(
            this, QStringLiteral("Export as CSV"),
            years ? QStringLiteral("schedule-by-year.csv") : QStringLiteral("schedule.csv"),
            QStringLiteral("CSV files (*.csv)"));
        if (path.isEmpty())
            return;
        const std::string csv =
            pelmora::scheduleCsv(*schedule_, years ? pelmora::ScheduleView::ByYear
                                                   : pelmora::ScheduleView::EveryPayment);
        writeFileSafely(path, QByteArray::fromStdString(csv));
    });
}

void ScheduleWindow::exportPdf() {
    report([this] {
        if (!schedule_)
            return;
        const QString path = fileDialogs().saveFileName(this, QStringLiteral("Export as PDF"),
                                                        QStringLiteral("schedule.pdf"),
                                                        QStringLiteral("PDF files (*.pdf)"));
        if (path.isEmpty())
            return;
        writeReportPdf(path, QPageSize(QPageSize::A4));
    });
}

// Print to file is written as an export is, on the paper chosen in the dialog. A printer
// gets the same document: it is written whole in memory first and only then sent as one
// job, so a cancelled or failed report sends nothing, not the pages made before it.
void ScheduleWindow::print() {
    report([this] {
        if (!schedule_)
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(reportFigures().title);
        printer.setPageLayout(scheduleReportLayout(QPageSize(QPageSize::A4)));
        if (!fileDialogs().choosePrinter(this, printer))
            return;
        const bool range = printer.printRange() == QPrinter::PageRange;
        const int fromPage = range ? printer.fromPage() : 1;
        const int toPage = range ? printer.toPage() : 0;
        const QPageSize paper = printer.pageLayout().pageSize();
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            writeReportPdf(printer.outputFileName(), paper, fromPage, toPage);
            return;
        }
        QByteArray document;
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        const bool written = writeReport(
            [&](const std::vector<QChart*>& charts, const ReportProgress& onPage) {
                return writeScheduleReportPdf(buffer, scheduleReportLayout(paper),
                                              QStringLiteral("Pelmora"), reportFigures(), charts,
                                              shownTable(), fromPage, toPage, onPage);
            },
            fromPage, toPage);
        if (!written)
            return;
        pelmora::submitCupsJob(printer.printerName().toStdString(), printer.docName().toStdString(),
                               pelmora::printerJobOptions(printer), document);
    });
}

void ScheduleWindow::copy() {
    if (!schedule_)
        return;
    std::set<int> rows;
    for (const QItemSelectionRange& range : table->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row);
    // The rows, then after a blank line the totals they belong to, caption and value.
    QApplication::clipboard()->setText(
        tabSeparatedText(shownTable(), std::vector<int>(rows.begin(), rows.end())) +
        QLatin1Char('\n') + tabSeparatedText(totalLines()));
}
