#pragma once

#include "DayCount.h"
#include "DecimalRate.h"
#include "ScheduleInterest.h"

#include <chrono>

namespace pelmora {

// The exact rates that interest by the calendar charges a period, as PeriodRate
// fractions, so that every interest is still one exact product rounded once.

// annual / 100 x the year fraction of the period from `start` to `end` by the day count
// (not Periodic), exactly: units x f.numerator / (10^(decimals + 2) x f.denominator).
// 10^26 x 133,590 (actual/actual's largest denominator) and 10^18 x the numerator of a
// period of up to a few years both stay far inside 128 bits.
PeriodRate dayCountPeriodRate(DecimalRate annual, DayCount convention,
                              std::chrono::year_month_day start, std::chrono::year_month_day end);

// rate x share, for an odd first period under Periodic. Exact for the decimal period
// rates; a compounded rate's binary denominator (up to 2^127) can overflow when
// multiplied, and then both parts are halved until it fits, the numerator keeping a
// sticky last bit: that happens only for rates below 2^-118 a period, whose interest on
// any balance is below a thousandth of a cent.
PeriodRate sharedPeriodRate(const PeriodRate& rate, YearFraction share);

} // namespace pelmora
