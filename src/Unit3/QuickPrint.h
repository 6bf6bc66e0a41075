#pragma once

#include "Shared/PrintJob.h"
#include "Unit3/SummaryTexts.h"

#include <functional>
#include <memory>
#include <stdexcept>

class QPainter;
class QPrinter;

namespace pelmora {

// Prints one page on `printer` (a printer queue or a PDF file, as set up by the
// caller) at kReportDpi device units per inch, whatever resolution the printer
// reports; drawPage paints it in those units. The page is painted whole, on the
// printer's page layout, before any job is begun, so a drawing that fails leaves
// nothing to abandon: no job is created and no file is touched. A queue gets the
// finished page through libcups' job calls (Shared/PrintJob.h), with the options chosen for
// the printer; a PDF file is written whole or not at all. Throws PrintError when the
// job cannot start, when the drawing fails, and when the queue refuses or fails the
// job (the message names the printer and CUPS' reason); FileWriteError when the PDF
// file cannot be written.
void printPage(std::unique_ptr<QPrinter> printer, const std::function<void(QPainter&)>& drawPage);

// printPage on the system's default printer, without a dialog. Throws PrintError
// also when there is no default printer.
void printOnDefaultPrinter(const std::function<void(QPainter&)>& drawPage);

// The result report of the summary's thirteen figures on the default printer.
void printQuickPage(const SummaryTexts& values);

} // namespace pelmora
