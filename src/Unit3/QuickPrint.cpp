#include "Unit3/QuickPrint.h"

#include "Unit3/QuickPrintPage.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace pelmora {

namespace {

std::string quoted(const QString& printerName) {
    return "\"" + printerName.toStdString() + "\"";
}

} // namespace

void printOnDefaultPrinter(const std::function<void(QPainter&)>& drawPage) {
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        throw PrintError("There is no default printer to print the result on");

    // HighResolution keeps the painter in the printer's own pixels, the units the
    // page is laid out in.
    auto printer = std::make_unique<QPrinter>(target, QPrinter::HighResolution);
    const std::string name = quoted(target.printerName());
    if (!printer->isValid())
        throw PrintError("The default printer " + name + " is not available");

    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get()))
        throw PrintError("The printer " + name + " could not start the print job");

    bool drawn = false;
    try {
        drawPage(*painter);
        drawn = printer->printerState() != QPrinter::Error;
    } catch (...) {
        // Reported below as the job's failure, once the job is out of the way.
    }
    if (drawn) {
        if (!painter->end())
            throw PrintError("The print job on " + name + " could not be completed");
        return;
    }

    // Ending the painter would send the half-drawn page. Abandon the job where the
    // printer can; Qt's CUPS printing cannot abandon a job once begun (its abort()
    // refuses, and ending the painter submits the spooled page), so there the
    // painter and printer are let go unended: the job is never submitted, at the
    // price of a spool file and two small objects on a path that should not occur.
    if (printer->abort()) {
        painter->end();
    } else {
        (void)painter.release();
        (void)printer.release();
    }
    throw PrintError("The print job on " + name + " failed and was abandoned");
}

void printQuickPage(const SummaryTexts& values) {
    printOnDefaultPrinter([&values](QPainter& painter) { drawQuickPrintPage(painter, values); });
}

} // namespace pelmora
