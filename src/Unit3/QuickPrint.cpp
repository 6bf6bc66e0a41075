#include "Unit3/QuickPrint.h"

#include "Unit3/QuickPrintPage.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace pelmora {

void printQuickPage(const SummaryTexts& values) {
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        throw PrintError("There is no default printer to print the result on");

    // HighResolution keeps the painter in the printer's own pixels, the units the
    // page is laid out in.
    QPrinter printer(target, QPrinter::HighResolution);
    const QString name = target.printerName();
    if (!printer.isValid())
        throw PrintError(QString("The printer \"%1\" is not available").arg(name).toStdString());

    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintError(
            QString("The printer \"%1\" could not start the print job").arg(name).toStdString());

    try {
        drawQuickPrintPage(painter, values);
    } catch (...) {
        painter.end();
        printer.abort();
        throw;
    }
    if (printer.printerState() == QPrinter::Error) {
        printer.abort();
        painter.end();
        throw PrintError(
            QString("The print job on \"%1\" failed and was cancelled").arg(name).toStdString());
    }
    if (!painter.end())
        throw PrintError(
            QString("The print job on \"%1\" could not be completed").arg(name).toStdString());
}

} // namespace pelmora
