#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// Interest by the calendar. A lender's statement charges each period's interest as
// balance x annual rate x the period's year fraction, the fraction given by a day-count
// convention over the dates from the previous payment (the loan date for the first) to
// the payment. `Periodic` is the schedule's own rule, every period one period rate,
// and needs no dates.
enum class DayCount {
    Periodic,
    Thirty360,   // "30/360": the 1986 securities industry rule, no end-of-February rule
    Actual365,   // "actual/365": actual days / 365, also in leap years
    Actual360,   // "actual/360": actual days / 360
    ActualActual // "actual/actual": split at each 1 January, each part / its year's days
};

// The names on the command line and in JSON: "periodic", "30/360", "actual/365",
// "actual/360", "actual/actual".
const char* dayCountName(DayCount convention);
std::optional<DayCount> parseDayCount(std::string_view text);

// An exact fraction of a year, in lowest terms; denominator > 0.
struct YearFraction {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
    friend bool operator==(const YearFraction&, const YearFraction&) = default;
};

// The calendar days from `from` to `to` (negative when `to` comes first).
std::int64_t actualDays(std::chrono::year_month_day from, std::chrono::year_month_day to);

// 30/360 days by the 1986 rule: 360 (Y2 - Y1) + 30 (M2 - M1) + (D2 - D1), where a D1 of
// 31 becomes 30, and a D2 of 31 becomes 30 when D1 is 30 or 31 (before that change).
// No end-of-February adjustment: 28 February to 31 March is 33 days.
std::int64_t days30360(std::chrono::year_month_day from, std::chrono::year_month_day to);

// The days a schedule row shows for its period: the 30/360 days for 30/360, the actual
// days for every other convention (periodic included).
std::int64_t periodDays(DayCount convention, std::chrono::year_month_day from,
                        std::chrono::year_month_day to);

// The year fraction of the period from `from` to `to` (from <= to) under a convention
// other than Periodic, exactly. Periodic has no year fraction: it is refused with
// std::invalid_argument, as is a period that runs backwards.
YearFraction yearFraction(DayCount convention, std::chrono::year_month_day from,
                          std::chrono::year_month_day to);

// ---- An odd first period -----------------------------------------------------------

// The start of the regular period that ends on `end`, one period earlier by the
// schedule's date rules: the same day 12, 6, 3 or 1 months earlier (clamped to a shorter
// month's end) for 1, 2, 4 and 12 a year; 15 days earlier for 24 a year; 14, 7 and 1 days
// earlier for 26, 52 and 365 or 360 a year.
std::chrono::year_month_day regularPeriodStart(std::chrono::year_month_day end,
                                               int paymentsPerYear);

// With `Periodic`, the share of one period rate that an odd first period from the loan
// date to the first payment date costs: its actual days / the days of the regular
// period ending on the first payment date (more than 1 for a long first period).
YearFraction oddPeriodShare(std::chrono::year_month_day loanDate,
                            std::chrono::year_month_day firstPayment, int paymentsPerYear);

// The latest first payment date a loan may have: one regular period after the loan date,
// then twelve calendar months more (the day clamped to a shorter month's end).
std::chrono::year_month_day latestFirstPayment(std::chrono::year_month_day loanDate,
                                               int paymentsPerYear);

// The user-facing problem with a first payment date, none when it is acceptable: on or
// before the loan date, or after latestFirstPayment.
std::optional<std::string> firstPaymentProblem(std::chrono::year_month_day loanDate,
                                               std::chrono::year_month_day firstPayment,
                                               int paymentsPerYear);

} // namespace pelmora
