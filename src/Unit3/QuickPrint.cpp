#include "Unit3/QuickPrint.h"

#include "Shared/SafeFile.h"
#include "Unit3/CupsJob.h"
#include "Unit3/QuickPrintPage.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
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

// What the printer was set up with, as Qt's CUPS printing passes it to the scheduler:
// the paper, copies and collation, the sides, the orientation, and the options chosen
// in the print dialog's printer properties.
std::vector<CupsOption> jobOptions(QPrinter& printer) {
    std::vector<CupsOption> options;
    options.emplace_back("media", printer.pageLayout().pageSize().key().toStdString());
    if (printer.copyCount() > 1) {
        options.emplace_back("copies", std::to_string(printer.copyCount()));
        if (printer.collateCopies())
            options.emplace_back("Collate", "True");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", printer.pageLayout().orientation() == QPageLayout::Portrait
                                          ? "two-sided-long-edge"
                                          : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (printer.pageLayout().orientation() == QPageLayout::Landscape)
        options.emplace_back("landscape", "");
    // The print dialog's CUPS options live in the engine as name, value, name, ...
    // under the first custom key.
    const QStringList chosen =
        printer.printEngine()->property(QPrintEngine::PPK_CustomBase).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplace_back(chosen[i].toStdString(), chosen[i + 1].toStdString());
    return options;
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
                  jobOptions(*printer), page);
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
