#pragma once

#include "Apr.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace pelmora {

// The largest cash flows file read: some million flows, far more than any loan has.
inline constexpr std::size_t kMaxCashFlowFileBytes = 64 * 1024 * 1024;

// A user's own cash flows as a CSV text: one `date,amount` line per flow, the date as
// YYYY-MM-DD and the amount with a full stop ("-269.50"; received positive, paid
// negative). An optional first header line, blank lines, a UTF-8 byte order mark, CR LF
// line ends and fields in double quotes are taken. Throws CalcError naming the line and
// what is wrong with it; a text without any flow is refused too.
std::vector<CashFlow> parseCashFlowsCsv(std::string_view text);

} // namespace pelmora
