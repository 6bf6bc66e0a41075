#pragma once

#include "core/Apr.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace pelmora::cli {

// pelmora-calc --apr-flows FILE [--unit-period UNIT]: both annual percentage rates of a
// user's own cash flows (a CSV of date,amount).
struct AprOptions {
    std::optional<std::string> flowsFile;  // --apr-flows
    std::optional<std::string> unitPeriod; // --unit-period, as given
};

// The unit period's name ("month", "half-month", "week", "two-weeks", "day"); throws
// UsageError for another.
UnitPeriod unitPeriodOption(const std::string& name);

// The exit status: 0 both rates printed, 1 the file could not be read or the flows have
// no rate (the message on err). Figures are written with the given decimal separator.
int runAprFlowsCommand(const AprOptions& options, char decimalSeparator, std::ostream& out,
                       std::ostream& err);

// The response line of the JSON Lines op "apr" (without the newline): {"apr_eu": number
// with two decimals or null, "apr_us": number with three decimals or null, "error": null
// or the message}.
std::string aprResponse(const std::vector<CashFlow>& flows, const UnitPeriod& unit);

} // namespace pelmora::cli
