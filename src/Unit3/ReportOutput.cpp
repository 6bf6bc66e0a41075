#include "Unit3/ReportOutput.h"

#include "Unit3/QuickPrint.h"
#include "Unit3/QuickPrintPage.h"

#include <QFileDialog>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace pelmora {

namespace {

class StandardDialogs : public ReportDialogs {
public:
    bool choosePrinter(QPrinter& printer, QWidget* parent) override {
        return makePrintDialog(printer, parent)->exec() == QDialog::Accepted;
    }
    QString choosePdfFile(QWidget* parent) override {
        const std::unique_ptr<QFileDialog> dialog = makePdfFileDialog(parent);
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return {};
        return dialog->selectedFiles().constFirst();
    }
};

StandardDialogs standardDialogs;
ReportDialogs* current = &standardDialogs;

void printReport(std::unique_ptr<QPrinter> printer, const SummaryTexts& values) {
    printPage(std::move(printer),
              [&values](QPainter& painter) { drawQuickPrintPage(painter, values); });
}

} // namespace

ReportDialogs& reportDialogs() {
    return *current;
}

void setReportDialogs(ReportDialogs* replacement) {
    current = replacement ? replacement : &standardDialogs;
}

std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter& printer, QWidget* parent) {
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    dialog->setWindowTitle(QStringLiteral("Print"));
    // The report is one page: there is no range, selection or current page to pick.
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog->setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    return dialog;
}

std::unique_ptr<QFileDialog> makePdfFileDialog(QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(
        parent, QStringLiteral("Export as PDF"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("PDF files (*.pdf)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->selectFile(QStringLiteral("Pelmora result.pdf"));
    return dialog;
}

QPageLayout reportPdfLayout() {
    const QPageSize paper(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                              ? QPageSize::Letter
                              : QPageSize::A4);
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(18, 36, 18, 36), QPageLayout::Point);
}

void printReportWithDialog(const SummaryTexts& values, QWidget* parent) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // With no printer at all Qt starts on a PDF file; offer it the report's PDF page.
    if (printer->outputFormat() == QPrinter::PdfFormat)
        printer->setPageLayout(reportPdfLayout());
    if (!reportDialogs().choosePrinter(*printer, parent))
        return;
    // Print to file has no printable area of its own: give it the report's PDF
    // margins, on the paper chosen in the dialog, so that it matches an export.
    if (printer->outputFormat() == QPrinter::PdfFormat)
        printer->setPageMargins(reportPdfLayout().margins(), QPageLayout::Point);
    printReport(std::move(printer), values);
}

void exportReportAsPdf(const SummaryTexts& values, QWidget* parent) {
    const QString path = reportDialogs().choosePdfFile(parent);
    if (path.isEmpty())
        return;
    writeReportPdf(values, path);
}

void writeReportPdf(const SummaryTexts& values, const QString& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageLayout(reportPdfLayout());
    printReport(std::move(printer), values);
}

} // namespace pelmora
