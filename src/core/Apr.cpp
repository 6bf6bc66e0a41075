#include "Apr.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pelmora {

using namespace std::chrono;

namespace {

// Dates as plain numbers: counting back by months is the inner loop of a rate over
// thousands of dated flows, and chrono's calendar types convert at every step.
struct Ymd {
    int y;
    int m; // 1..12
    int d; // 1..31
};

Ymd ymdOf(year_month_day date) {
    return {int(date.year()), static_cast<int>(unsigned(date.month())),
            static_cast<int>(unsigned(date.day()))};
}

bool isLeap(int y) {
    return (y & 3) == 0 && (y % 100 != 0 || y % 400 == 0);
}

int lastDayOf(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 (the proleptic Gregorian calendar, as sys_days counts them).
long long serial(const Ymd& date) {
    const int y = date.y - (date.m <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (date.m + (date.m > 2 ? -3 : 9)) + 2) / 5 + date.d - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<long long>(era) * 146097 + dayOfEra - 719468;
}

bool before(const Ymd& a, const Ymd& b) {
    return a.y != b.y ? a.y < b.y : a.m != b.m ? a.m < b.m : a.d < b.d;
}

// The most whole months counted back from `to` that stay on or after `from`, and the date
// the counting stops at.
struct MonthsBack {
    int months;
    Ymd stop;
};
MonthsBack monthsBack(const Ymd& from, const Ymd& to) {
    // Counted back to the loan date's own month, the day clamped to that month's end ...
    int months = (to.y - from.y) * 12 + (to.m - from.m);
    Ymd stop{from.y, from.m, std::min(to.d, lastDayOf(from.y, from.m))};
    if (before(stop, from)) { // ... or, if that day lies before the loan date's, a month less
        --months;
        const int y = from.m == 12 ? from.y + 1 : from.y;
        const int m = from.m == 12 ? 1 : from.m + 1;
        stop = {y, m, std::min(to.d, lastDayOf(y, m))};
    }
    return {months, stop};
}

// The days of the year that ends on `date` (from the same day a year before, clamped):
// 366 when it holds a 29 February. After February that can only be the date's own year's;
// in January and February, the year before's, or the date itself.
int daysOfYearEndingOn(const Ymd& date) {
    if (date.m > 2)
        return isLeap(date.y) ? 366 : 365;
    return 365 + isLeap(date.y - 1) + (date.m == 2 && date.d == 29);
}

long long daysBetween(year_month_day from, year_month_day to) {
    return (sys_days{to} - sys_days{from}).count();
}

year_month_day loanDateOf(const std::vector<CashFlow>& flows) {
    year_month_day earliest = flows.front().date;
    for (const CashFlow& flow : flows)
        earliest = std::min(earliest, flow.date);
    return earliest;
}

} // namespace

FlowTime euTimeBetween(year_month_day loanDate, year_month_day date, EuCountingUnit unit) {
    const Ymd from = ymdOf(loanDate);
    const Ymd to = ymdOf(date);
    std::int64_t whole = 0;   // whole units counted back
    std::int64_t perYear = 1; // units in a year
    Ymd stop = to;
    switch (unit) {
    case EuCountingUnit::Years: {
        whole = to.y - from.y;
        stop = {from.y, to.m, std::min(to.d, lastDayOf(from.y, to.m))};
        if (before(stop, from)) {
            --whole;
            stop = {from.y + 1, to.m, std::min(to.d, lastDayOf(from.y + 1, to.m))};
        }
        break;
    }
    case EuCountingUnit::Months: {
        const MonthsBack back = monthsBack(from, to);
        whole = back.months;
        perYear = 12;
        stop = back.stop;
        break;
    }
    case EuCountingUnit::Weeks:
        whole = daysBetween(loanDate, date) / 7;
        perYear = 52;
        stop = ymdOf(year_month_day{sys_days{date} - days{7 * whole}});
        break;
    }
    const std::int64_t remaining = serial(stop) - serial(from);
    const std::int64_t yearDays = daysOfYearEndingOn(stop);
    // whole / perYear + remaining / yearDays, exactly.
    return {whole * yearDays + remaining * perYear, perYear * yearDays};
}

std::optional<UnitPeriod> unitPeriodByName(std::string_view name) {
    if (name == "month")
        return kMonthUnit;
    if (name == "half-month")
        return UnitPeriod{UnitPeriod::Kind::HalfMonth, 1, 24};
    if (name == "week")
        return UnitPeriod{UnitPeriod::Kind::Days, 7, 52};
    if (name == "two-weeks")
        return UnitPeriod{UnitPeriod::Kind::Days, 14, 26};
    if (name == "day")
        return UnitPeriod{UnitPeriod::Kind::Days, 1, 365};
    return std::nullopt;
}

UnitPeriod unitPeriodOfFrequency(int paymentsPerYear) {
    switch (paymentsPerYear) {
    case 1:
    case 2:
    case 4:
    case 12:
        return {UnitPeriod::Kind::Months, 12 / paymentsPerYear, paymentsPerYear};
    case 24:
        return {UnitPeriod::Kind::HalfMonth, 1, 24};
    case 26:
        return {UnitPeriod::Kind::Days, 14, 26};
    case 52:
        return {UnitPeriod::Kind::Days, 7, 52};
    default: // 365 and 360 a year: a day, and as many of them in a year as the rate counts
        return {UnitPeriod::Kind::Days, 1, paymentsPerYear};
    }
}

UnitTime usTimeBetween(year_month_day loanDate, year_month_day date, const UnitPeriod& unit) {
    const Ymd from = ymdOf(loanDate);
    const Ymd to = ymdOf(date);
    if (unit.kind == UnitPeriod::Kind::Days) {
        const long long days = serial(to) - serial(from);
        return {days / unit.length, static_cast<double>(days % unit.length) / unit.length};
    }
    const MonthsBack back = monthsBack(from, to);
    const long long remaining = serial(back.stop) - serial(from);
    if (unit.kind == UnitPeriod::Kind::Months && unit.length == 1)
        return {back.months, static_cast<double>(remaining) / 30}; // (b)(4)(ii)
    // (b)(4)(iii): 30 days for each full month plus the remaining days.
    const long long days = 30LL * back.months + remaining;
    const long long unitDays = unit.kind == UnitPeriod::Kind::HalfMonth ? 15 : 30LL * unit.length;
    return {days / unitDays, static_cast<double>(days % unitDays) / static_cast<double>(unitDays)};
}

AprResult aprEuOfFlows(const std::vector<CashFlow>& flows) {
    if (flows.empty())
        return {std::nullopt, kOneSign};
    const year_month_day loanDate = loanDateOf(flows);
    std::vector<DiscountTerm> terms;
    terms.reserve(flows.size());
    for (const CashFlow& flow : flows)
        terms.push_back({static_cast<double>(flow.amount),
                         euTimeBetween(loanDate, flow.date, EuCountingUnit::Years), 0});
    RateSolution solution = solveDiscountRate(std::move(terms));
    return {solution.rate, std::move(solution.problem)};
}

AprResult aprUsOfFlows(const std::vector<CashFlow>& flows, const UnitPeriod& unit) {
    if (flows.empty())
        return {std::nullopt, kOneSign};
    const year_month_day loanDate = loanDateOf(flows);
    std::vector<DiscountTerm> terms;
    terms.reserve(flows.size());
    for (const CashFlow& flow : flows) {
        const UnitTime t = usTimeBetween(loanDate, flow.date, unit);
        terms.push_back({static_cast<double>(flow.amount), FlowTime{t.whole, 1}, t.fraction});
    }
    RateSolution solution = solveDiscountRate(std::move(terms), unit.perYear);
    if (!solution.rate)
        return {std::nullopt, std::move(solution.problem)};
    return {*solution.rate * unit.perYear, {}};
}

std::string percentText(double rate, int decimals) {
    // Eight more decimals than shown, correctly rounded by to_chars (no locale), then the
    // shown figure rounded half up from those digits.
    const double percent = std::abs(rate) * 100;
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, percent,
                                       std::chars_format::fixed, decimals + 8);
    std::string digits(buffer, written.ptr);
    const std::size_t point = digits.find('.');
    const bool up = digits[point + 1 + decimals] >= '5';
    digits.resize(decimals == 0 ? point : point + 1 + decimals);
    if (up) {
        std::size_t k = digits.size();
        for (;;) {
            if (k == 0) {
                digits.insert(digits.begin(), '1');
                break;
            }
            --k;
            if (digits[k] == '.')
                continue;
            if (digits[k] == '9') {
                digits[k] = '0';
                continue;
            }
            ++digits[k];
            break;
        }
    }
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return (rate < 0 && !zero ? "-" : "") + digits;
}

} // namespace pelmora
