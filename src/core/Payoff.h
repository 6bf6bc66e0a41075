#pragma once

#include "Schedule.h"

#include <chrono>

namespace pelmora {

// What clears a loan on a given date: the balance after the payments due before that
// date, as scheduled, and the interest accrued since the last of them.
struct PayoffQuote {
    std::chrono::year_month_day date;
    Money balance = 0;         // owed after the payments due before the date
    Money accruedInterest = 0; // from the last payment (or the loan date) to the date
    Money unpaidInterest = 0;  // interest due earlier and not paid; none while all is paid
    Money amount = 0;          // balance + accrued + unpaid: what clears the loan
    Money perDiem = 0;         // one day's interest on the balance
};

// The payoff of `schedule` (computeSchedule's result for `inputs`) on `date`. Interest
// accrues by the day count: balance x annual rate x the year fraction from the last
// payment; under Periodic, the rate of the scheduled period the date falls in times the
// days elapsed over that period's days. The per diem is one day of it: the annual rate /
// 360 (30/360, actual/360), / 365 (actual/365), / the days of the date's year
// (actual/actual), or the period rate / the period's days. Each figure is rounded once by
// the inputs' rule. A date after the last payment owes nothing. Throws ScheduleError
// (ScheduleField::Payoff) for a date before the loan date.
// The problem of the inputs' payoff date, none when there is none or it is fine: a date
// that does not exist or falls before the loan date. checkSchedule reports it.
std::optional<std::string> payoffDateProblem(const ScheduleInputs& inputs);

PayoffQuote payoffQuote(const ScheduleInputs& inputs, const Schedule& schedule,
                        std::chrono::year_month_day date);

} // namespace pelmora
