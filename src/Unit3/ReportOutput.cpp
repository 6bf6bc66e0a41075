#include "Unit3/ReportOutput.h"

#include "Shared/SafeFile.h"
#include "Unit3/QuickPrint.h"
#include "Unit3/QuickPrintPage.h"

#include <QFileDialog>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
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

// The report as a one-page PDF on `layout`, written whole or not at all: the printer
// engine's own PDF output would cut the old file the moment painting began, and say
// nothing when the disk filled up. A drawing that fails leaves the old file too.
void writePdf(const SummaryTexts& values, const QString& path, const QPageLayout& layout) {
    SafeFile file(path);
    QPdfWriter writer(&file);
    writer.setTitle(QStringLiteral("Pelmora result"));
    writer.setCreator(QStringLiteral("Pelmora"));
    writer.setPageLayout(layout);
    writer.setResolution(kReportDpi);
    QPainter painter;
    if (!painter.begin(&writer))
        throw PrintError(
            fileWriteMessage(path, QStringLiteral("the PDF could not be started")).toStdString());
    drawQuickPrintPage(painter, values);
    painter.end();
    file.commit();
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
    // Names the job in the queue and the dialog's proposed PDF file, as the export does.
    printer->setDocName(QStringLiteral("Pelmora result"));
    // With no printer at all Qt starts on a PDF file; offer it the report's PDF page.
    if (printer->outputFormat() == QPrinter::PdfFormat)
        printer->setPageLayout(reportPdfLayout());
    if (!reportDialogs().choosePrinter(*printer, parent))
        return;
    // Print to file has no printable area of its own: give it the report's PDF
    // margins, on the paper chosen in the dialog, so that it matches an export. The
    // file is written as an export is, whole or not at all.
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        QPageLayout layout = printer->pageLayout();
        layout.setUnits(QPageLayout::Point);
        layout.setMargins(reportPdfLayout().margins());
        writePdf(values, printer->outputFileName(), layout);
        return;
    }
    printReport(std::move(printer), values);
}

void exportReportAsPdf(const SummaryTexts& values, QWidget* parent) {
    const QString path = reportDialogs().choosePdfFile(parent);
    if (path.isEmpty())
        return;
    writeReportPdf(values, path);
}

void writeReportPdf(const SummaryTexts& values, const QString& path) {
    writePdf(values, path, reportPdfLayout());
}

} // namespace pelmora
