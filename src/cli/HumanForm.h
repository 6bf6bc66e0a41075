#pragma once

#include "Options.h"

#include <iosfwd>

namespace pelmora::cli {

// One calculation from the command line, printed as the summary window's rows.
// Returns the exit status: 0 done (notices do not fail it), 1 a calculation error.
int runHumanForm(const CalculationOptions& options, char decimalSeparator, std::ostream& out,
                 std::ostream& err);

} // namespace pelmora::cli
