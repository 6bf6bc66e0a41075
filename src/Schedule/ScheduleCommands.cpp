// The schedule window's ways out: CSV, PDF, the printer and the clipboard. Each reads the
// schedule shown and the view chosen; each is enabled only while there is a schedule.
#include "Schedule/ScheduleWindow.h"

#include "Schedule/ScheduleCharts.h"
#include "Schedule/ScheduleModels.h"
#include "Shared/Dialogs.h"
#include "Shared/FileDialogs.h"
#include "Shared/LocaleNumbers.h"
#include "core/ScheduleCsv.h"

#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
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

// Writes a whole file or nothing: an export that fails half-way leaves an earlier file
// of that name as it was.
void saveFile(const QString& path, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit())
        throw std::runtime_error("The file " + path.toStdString() + " could not be written (" +
                                 file.errorString().toStdString() + ")");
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
    return lines;
}

ReportFigures::Lines ScheduleWindow::totalLines() const {
    const pelmora::ScheduleTotals& totals = schedule_->totals;
    QString made = formatLocaleCount(totals.paymentsMade);
    if (totals.paymentsMade < totals.paymentsScheduled)
        made += QStringLiteral(" of %1").arg(formatLocaleCount(totals.paymentsScheduled));
    ReportFigures::Lines lines{
        {QStringLiteral("Payments made"), made},
        {QStringLiteral("Total paid"), formatLocaleMoney(totals.totalPaid)},
        {QStringLiteral("Total interest"), formatLocaleMoney(totals.totalInterest)},
        {QStringLiteral("Payoff date"), dateText(totals.payoffDate)},
    };
    if (totals.balloon > 0)
        lines.append({QStringLiteral("Balloon payment"), formatLocaleMoney(totals.balloon)});
    if (totals.hasExtras) {
        lines.append({QStringLiteral("Total extra"), formatLocaleMoney(totals.totalExtra)});
        lines.append({QStringLiteral("Interest saved"), formatLocaleMoney(totals.interestSaved)});
        lines.append({QStringLiteral("Payments saved"), formatLocaleCount(totals.paymentsSaved)});
    }
    return lines;
}

ReportFigures ScheduleWindow::reportFigures() const {
    return {byYear(view) ? QStringLiteral("Amortization Schedule by Year")
                         : QStringLiteral("Amortization Schedule"),
            inputLines(), totalLines()};
}

bool ScheduleWindow::writeReport(QPagedPaintDevice& device, int fromPage, int toPage) {
    const std::unique_ptr<QChart> balance(makeBalanceChart(inputs_, *schedule_));
    const std::unique_ptr<QChart> years(makeYearChart(*schedule_));
    // Paper is white whatever the window's palette.
    QPalette paper(Qt::black, Qt::white, Qt::white, Qt::darkGray, Qt::gray, Qt::black, Qt::white);
    for (QChart* chart : {balance.get(), years.get()})
        styleChart(chart, paper, QFont(QStringLiteral("Liberation Sans"), 9));
    // On screen the tabs name the charts; on paper their titles do.
    balance->setTitle(QStringLiteral("Balance"));
    years->setTitle(QStringLiteral("Paid per year"));
    return paintScheduleReport(device, reportFigures(), {balance.get(), years.get()}, shownTable(),
                               fromPage, toPage) > 0;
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
        saveFile(path, [&](QIODevice& file) {
            return file.write(csv.data(), static_cast<qint64>(csv.size())) ==
                   static_cast<qint64>(csv.size());
        });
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
        saveFile(path, [&](QIODevice& file) {
            QPdfWriter writer(&file);
            writer.setTitle(reportFigures().title);
            writer.setCreator(QStringLiteral("Pelmora"));
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            return writeReport(writer);
        });
    });
}

void ScheduleWindow::print() {
    report([this] {
        if (!schedule_)
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(reportFigures().title);
        if (!fileDialogs().choosePrinter(this, printer))
            return;
        const bool range = printer.printRange() == QPrinter::PageRange;
        if (!writeReport(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : 0) ||
            printer.printerState() == QPrinter::Error)
            throw std::runtime_error("The printer could not print the schedule");
    });
}

void ScheduleWindow::copy() {
    if (!schedule_)
        return;
    std::set<int> rows;
    for (const QItemSelectionRange& range : table->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row);
    QApplication::clipboard()->setText(
        tabSeparatedText(shownTable(), std::vector<int>(rows.begin(), rows.end())));
}
