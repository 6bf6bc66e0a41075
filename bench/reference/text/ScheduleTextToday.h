// The schedule's CSV and JSON row writers and the flow file reader as they stood before
// they wrote into one buffer with std::to_chars (kept verbatim apart from the namespace
// and the JSON rows taken out of the command's function; the text functions that the
// core has too carry "Today" in their names): the baseline the text
// benchmark measures the current ones against in the same run.
#pragma once

#include "core/Apr.h"
#include "core/Schedule.h"

#include <string>
#include <string_view>
#include <vector>

namespace pelmora::text_today {

std::string scheduleCsv(const Schedule& schedule);
// The "rows" and "years" members of the schedule's JSON object, as one text.
std::string scheduleRowsJson(const Schedule& schedule);
std::vector<CashFlow> parseCashFlowsCsv(std::string_view text);

} // namespace pelmora::text_today
