#pragma once

#include "Unit3/SummaryTexts.h"

#include <stdexcept>

namespace pelmora {

// A print job that could not be started or finished. The message names what is
// missing and is shown to the user as it stands.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Prints the result page on the system's default printer at the printer's own
// resolution, without a dialog. Throws PrintError when there is no default
// printer, when the printer cannot start the job (nothing is printed then), or
// when the job fails after it began (the job is abandoned, not half-printed).
void printQuickPage(const SummaryTexts& values);

} // namespace pelmora
