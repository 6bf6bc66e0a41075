#pragma once

#include "Schedule.h"

#include <string>

namespace pelmora {

// The schedule's rows and years as the JSON arrays pelmora-calc answers with, appended
// to `out`: amounts as exact texts ("1199.10"), dates as "YYYY-MM-DD" texts, the rate as
// a number ("rate":6.5), and "days" after the date when Schedule::showsDays.
//   rows:  [{"number","date"[,"days"],"payment","interest","principal","extra","balance",
//            "interest_so_far","balloon","rate","negative_amortization","fee"}, ...]
//   years: [{"year","payments","paid","interest","principal","extra","balance"}, ...]
void appendScheduleRowsJson(std::string& out, const Schedule& schedule);
void appendScheduleYearsJson(std::string& out, const Schedule& schedule);

} // namespace pelmora
