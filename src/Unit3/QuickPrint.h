#pragma once

#include "Unit3/SummaryTexts.h"

#include <functional>
#include <memory>
#include <stdexcept>

class QPainter;
class QPrinter;

namespace pelmora {

// A print job that could not be started or finished. The message names what is
// missing and is shown to the user as it stands.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Prints one page on `printer` (a printer queue or a PDF file, as set up by the
// caller) at kReportDpi device units per inch, whatever resolution the printer
// reports; drawPage paints it in those units. Throws PrintError when the job cannot
// start (nothing is printed then), and when drawing fails after the job began: the
// job is then abandoned, never sent or written half drawn, and its printer and
// painter are freed.
void printPage(std::unique_ptr<QPrinter> printer, const std::function<void(QPainter&)>& drawPage);

// printPage on the system's default printer, without a dialog. Throws PrintError
// also when there is no default printer.
void printOnDefaultPrinter(const std::function<void(QPainter&)>& drawPage);

// The result report of the summary's thirteen figures on the default printer.
void printQuickPage(const SummaryTexts& values);

} // namespace pelmora
