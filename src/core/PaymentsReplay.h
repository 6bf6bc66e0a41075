#pragma once

#include "Schedule.h"

#include <chrono>
#include <vector>

namespace pelmora {

// The schedule of a loan as it happened: the payments made replayed in date order, then
// the payments still scheduled. Interest accrues by the day count from the loan date or
// the previous row to each row's date, on the balance, at the rate in force; a payment
// pays the periodic fee due, then the interest (the unpaid interest first under the US
// Rule), then principal. See the .cpp for how the accrual is split and rounded.

// Appends the problems of the payments made and their rules to `problems`.
void checkPaymentsMade(const ScheduleInputs& inputs, std::vector<ScheduleProblem>& problems);

// The schedule of inputs with payments made that have passed checkSchedule; throws
// ScheduleError for a payment made beyond what was then owed, a kept payment that never
// repays the loan, or amounts that outgrow Money.
Schedule replayPaymentsMade(const ScheduleInputs& inputs);

// The interest that accrues on `balance` from `from` to `to` as the replay accrues it;
// `number` is the number of the row it leads to (for rate changes by number). `inputs`
// are what the payments repay (the financed fee in the loan).
Money accruedInterest(const ScheduleInputs& inputs, Money balance, std::chrono::year_month_day from,
                      std::chrono::year_month_day to, int number);

// The scheduled period the date falls in: from the previous scheduled date (the loan date
// for the first) to the first scheduled date on or after `date`.
struct ScheduledPeriod {
    std::chrono::year_month_day start, end;
};
ScheduledPeriod scheduledPeriodAround(const ScheduleInputs& inputs,
                                      std::chrono::year_month_day date);

} // namespace pelmora
