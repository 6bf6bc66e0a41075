#pragma once

#include "Schedule.h"

namespace pelmora {

// Sums and differences of amounts, every one checked. Money holds whole cents up to
// 92,233,720,368,547,758.07; an amount beyond that (two fees, a loan and its fees, the
// payments of a long schedule) cannot be shown and must not wrap round to a negative one.
// These throw ScheduleError for the schedule as a whole, with the one message of that
// limit, so that a window shows it where it shows a schedule that outgrows the cents.

// The limit's message: "The amounts of this schedule grow too large to hold in cents
// (at most 92233720368547758.07)".
std::string moneyLimitMessage();
[[noreturn, gnu::cold, gnu::noinline]] void throwMoneyOutgrown();

// Inline, with the throw out of line: a sum in a loop over the rows of a schedule stays an
// addition and a branch.
inline Money addMoney(Money a, Money b) {
    Money sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) [[unlikely]]
        throwMoneyOutgrown();
    return sum;
}

inline Money subtractMoney(Money a, Money b) {
    Money difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) [[unlikely]]
        throwMoneyOutgrown();
    return difference;
}

} // namespace pelmora
