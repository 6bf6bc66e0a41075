#pragma once

#include "Unit3/SummaryTexts.h"

#include <functional>
#include <stdexcept>

class QPainter;

namespace pelmora {

// A print job that could not be started or finished. The message names what is
// missing and is shown to the user as it stands.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Prints one page on the system's default printer, at the printer's own
// resolution and without a dialog; drawPage paints it in device units. Throws
// PrintError when there is no default printer or the printer cannot start the job
// (nothing is printed then), and when drawing fails after the job began: the job
// is then abandoned, never sent half drawn.
void printOnDefaultPrinter(const std::function<void(QPainter&)>& drawPage);

// The result report of the summary's thirteen figures on the default printer.
void printQuickPage(const SummaryTexts& values);

} // namespace pelmora
