#include "Unit3/QuickPrint.h"

#include "Shared/PrintJob.h"
#include "Shared/SafeFile.h"
#include "Unit3/QuickPrintPage.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>
#include <string>
#include <vector>

namespace pelmora {

namespace {

std::string quoted(const QString& name) {
    return "\"" + name.toStdString() + "\"";
}

// The wording of the errors: a queue is a printer that runs a print job, a PDF is
// a file that is written.
struct JobWords {
    std::string cannotStart;
    std::string notDrawn;
};

JobWords wordsFor(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const std::string file = quoted(printer.outputFileName());
        return {"The PDF file " + file + " could not be written",
                "The page could not be drawn; the PDF file " + file + " was not written"};
    }
    const std::string name = quoted(printer.printerName());
    return {"The printer " + name + " could not start the print job",
            "The page could not be drawn; nothing was sent to the printer " + name};
}

QString jobTitle(const QPrinter& printer) {
    return printer.docName().isEmpty() ? QStringLiteral("Pelmora result") : printer.docName();
}

// The page as a finished one-page PDF in memory, on the printer's page layout and at
// kReportDpi, the way Qt's own printing renders it before handing it to CUPS.
QByteArray paintedPage(const QPrinter& printer, const std::function<void(QPainter&)>& drawPage,
                       const JobWords& words) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(jobTitle(printer));
    writer.setCreator(QStringLiteral("Pelmora"));
    writer.setPageLayout(printer.pageLayout());
    writer.setResolution(kReportDpi);
    QPainter painter;
    if (!painter.begin(&writer))
        throw PrintError(words.cannotStart);
    try {
        drawPage(painter);
    } catch (...) {
        painter.end();
        throw PrintError(words.notDrawn);
    }
    if (!painter.end())
        throw PrintError(words.notDrawn);
    return bytes;
}

} // namespace

void printPage(std::unique_ptr<QPrinter> printer, const std::function<void(QPainter&)>& drawPage) {
    const JobWords words = wordsFor(*printer);
    if (!printer->isValid())
        throw PrintError(words.cannotStart);
    const QByteArray page = paintedPage(*printer, drawPage, words);

    if (printer->outputFormat() == QPrinter::PdfFormat) {
        SafeFile file(printer->outputFileName());
        file.write(page);
        file.commit();
        return;
    }
    submitCupsJob(printer->printerName().toStdString(), jobTitle(*printer).toStdString(),
                  printerJobOptions(*printer), page);
}

void printOnDefaultPrinter(const std::function<void(QPainter&)>& drawPage) {
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        throw PrintError("There is no default printer to print the result on");
    // HighResolution keeps the painter in device units; printPage sets how many
    // make an inch.
    auto printer = std::make_unique<QPrinter>(target, QPrinter::HighResolution);
    if (!printer->isValid())
        throw PrintError("The default printer " + quoted(target.printerName()) +
                         " is not available");
    printPage(std::move(printer), drawPage);
}

void printQuickPage(const SummaryTexts& values) {
    printOnDefaultPrinter([&values](QPainter& painter) { drawQuickPrintPage(painter, values); });
}

} // namespace pelmora
