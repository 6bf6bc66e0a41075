/*
 * Counts the days of a period and its exact year fraction under each day-count convention, maps
 * each convention to and from its name, and checks an odd first period. yearFraction picks
 * days30360 or actualDays by convention and reduces the result to lowest terms; actual/actual
 * instead walks the period one calendar year at a time. oddPeriodShare and firstPaymentProblem
 * build on regularPeriodStart and latestFirstPayment, which step dates by the schedule's rules
 * (monthsPerPeriod, stepDate). No state is kept between calls.
 */
#include "DayCount.h"

#include "Schedule.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace pelmora {

using namespace std::chrono;

namespace {

// Dividing by the greatest common divisor gives lowest terms, e.g. 90/360 becomes 1/4; a zero-day
// period has a divisor equal to the denominator, so it comes out as 0/1.
YearFraction reduced(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t divisor = std::gcd(numerator, denominator);
    return divisor > 1 ? YearFraction{numerator / divisor, denominator / divisor}
                       : YearFraction{numerator, denominator};
}

bool isLeap(int y) {
    return year{y}.is_leap();
}

} // namespace

const char* dayCountName(DayCount convention) {
    switch (convention) {
    case DayCount::Periodic:
        return "periodic";
    case DayCount::Thirty360:
        return "30/360";
    case DayCount::Actual365:
        return "actual/365";
    case DayCount::Actual360:
        return "actual/360";
    case DayCount::ActualActual:
        return "actual/actual";
    }
    // Reached only for a value outside the five enumerators.
    return "periodic";
}

std::optional<DayCount> parseDayCount(std::string_view text) {
    // The match is exact and case-sensitive, so "Actual/365" or "30/360 " gives no convention.
    for (const DayCount convention : {DayCount::Periodic, DayCount::Thirty360, DayCount::Actual365,
                                      DayCount::Actual360, DayCount::ActualActual})
        if (text == dayCountName(convention))
            return convention;
    return std::nullopt;
}

std::int64_t actualDays(year_month_day from, year_month_day to) {
    return (sys_days{to} - sys_days{from}).count();
}

std::int64_t days30360(year_month_day from, year_month_day to) {
    // The D2 rule looks at D1 as written: a D1 of 30 or 31 (31 having become 30).
    int d1 = static_cast<int>(unsigned(from.day()));
    int d2 = static_cast<int>(unsigned(to.day()));
    // Example: 31 January to 31 March gives D1 30, then D2 30, so 2 x 30 + 0 = 60 days; 28
    // February to 31 March keeps D2 at 31, giving 30 + 3 = 33.
    if (d1 == 31)
        d1 = 30;
    if (d2 == 31 && d1 == 30)
        d2 = 30;
    // Example: 15 January 2024 to 15 February 2025 is 360 + 30 + 0 = 390 days.
    return 360LL * (int(to.year()) - int(from.year())) +
           30LL *
               (static_cast<int>(unsigned(to.month())) - static_cast<int>(unsigned(from.month()))) +
           (d2 - d1);
}

std::int64_t periodDays(DayCount convention, year_month_day from, year_month_day to) {
    return convention == DayCount::Thirty360 ? days30360(from, to) : actualDays(from, to);
}

YearFraction yearFraction(DayCount convention, year_month_day from, year_month_day to) {
    // The check comes first, so the actual/actual loop never sees a negative span.
    if (sys_days{to} < sys_days{from})
        throw std::invalid_argument("a period must not end before it starts");
    switch (convention) {
    case DayCount::Thirty360:
        return reduced(days30360(from, to), 360);
    case DayCount::Actual365:
        return reduced(actualDays(from, to), 365);
    case DayCount::Actual360:
        return reduced(actualDays(from, to), 360);
    case DayCount::ActualActual: {
        // days in common years / 365 + days in leap years / 366, over the common
        // denominator 365 x 366: the period split at each 1 January between the dates.
        std::int64_t commonDays = 0;
        std::int64_t leapDays = 0;
        sys_days partStart{from};
        const sys_days end{to};
        // Example: 2023-12-01 to 2024-03-01 puts 31 days in 2023 (common) and 60 in 2024 (leap),
        // giving (31 x 366 + 60 x 365) / 133590 before reduction. Equal dates make no pass, giving
        // 0/1.
        for (int y = int(from.year()); partStart < end; ++y) {
            const sys_days nextYear{year{y + 1} / January / 1};
            const sys_days partEnd = std::min(nextYear, end);
            (isLeap(y) ? leapDays : commonDays) += (partEnd - partStart).count();
            partStart = partEnd;
        }
        return reduced(commonDays * 366 + leapDays * 365, 365 * 366);
    }
    case DayCount::Periodic:
        break;
    }
    // Periodic leaves the switch through its break and ends here.
    throw std::invalid_argument("the periodic convention has no year fraction");
}

year_month_day regularPeriodStart(year_month_day end, int paymentsPerYear) {
    if (const int months = monthsPerPeriod(paymentsPerYear))
        return stepDate(end, 12, -months); // whole months back, the day clamped
    switch (paymentsPerYear) {
    case 24:
        return year_month_day{sys_days{end} - days{15}};
    case 26:
        return year_month_day{sys_days{end} - days{14}};
    case 52:
        return year_month_day{sys_days{end} - days{7}};
    default: // 365 and 360 a year
        // Any frequency that is neither month-based nor 24, 26 or 52 a year is also stepped back
        // one day here.
        return year_month_day{sys_days{end} - days{1}};
    }
}

YearFraction oddPeriodShare(year_month_day loanDate, year_month_day firstPayment,
                            int paymentsPerYear) {
    // Example: loan 2024-01-10, first payment 2024-03-01, 12 a year: the regular period 2024-02-01
    // to 2024-03-01 has 29 days, the odd one 51, so the share is 51/29.
    const std::int64_t regular =
        actualDays(regularPeriodStart(firstPayment, paymentsPerYear), firstPayment);
    return reduced(actualDays(loanDate, firstPayment), regular);
}

year_month_day latestFirstPayment(year_month_day loanDate, int paymentsPerYear) {
    return stepDate(stepDate(loanDate, paymentsPerYear, 1), 12, 12);
}

std::optional<std::string> firstPaymentProblem(year_month_day loanDate, year_month_day firstPayment,
                                               int paymentsPerYear) {
    // The same day as the loan date is refused too, not only an earlier one.
    if (sys_days{firstPayment} <= sys_days{loanDate})
        return "The first payment date " + formatIsoDate(firstPayment) +
               " must be after the loan date " + formatIsoDate(loanDate);
    const year_month_day latest = latestFirstPayment(loanDate, paymentsPerYear);
    if (sys_days{firstPayment} > sys_days{latest})
        return "The first payment date " + formatIsoDate(firstPayment) +
               " is more than one period and twelve months after the loan date " +
               formatIsoDate(loanDate) + " (" + formatIsoDate(latest) + " at the latest)";
    return std::nullopt;
}

} // namespace pelmora
