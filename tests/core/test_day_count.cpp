#include "core/DayCount.h"
#include "core/Schedule.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pelmora;
using namespace std::chrono;

namespace {

year_month_day dateOf(const char* iso) {
    return parseIsoDate(iso);
}

// ---- Year fractions ------------------------------------------------------------------
//
// Each row: the period, its actual and 30/360 days, and its year fraction under 30/360,
// actual/365, actual/360 and actual/actual in lowest terms. Worked out by
// tests/core/day_count_reference.py (datetime and Fraction; actual/actual by walking
// the days one at a time, each day a 1/365 or 1/366 of its own year) and checked by hand
// for the 30/360 days: 31 Jan to 28 Feb is 30 + (28 - 30) = 28, 28 Feb to 31 Mar is
// 30 + (31 - 28) = 33 (D1 is not 30 or 31, so D2 stays 31).

struct FractionCase {
    const char* name;
    const char* from;
    const char* to;
    std::int64_t actual, thirty;
    YearFraction f30360, fActual365, fActual360, fActualActual;
};

// clang-format off
const FractionCase kFractionCases[] = {
{"31 Jan to 28 Feb, common year", "2026-01-31", "2026-02-28", 28, 28, {7, 90}, {28, 365}, {7, 90}, {28, 365}},
{"28 Feb to 31 Mar, common year", "2026-02-28", "2026-03-31", 31, 33, {11, 120}, {31, 365}, {31, 360}, {31, 365}},
{"31 Jan to 31 Mar", "2026-01-31", "2026-03-31", 59, 60, {1, 6}, {59, 365}, {59, 360}, {59, 365}},
{"31 Jan to 29 Feb, leap year", "2024-01-31", "2024-02-29", 29, 29, {29, 360}, {29, 365}, {29, 360}, {29, 366}},
{"29 Feb to 31 Mar, leap year", "2024-02-29", "2024-03-31", 31, 32, {4, 45}, {31, 365}, {31, 360}, {31, 366}},
{"30 Mar to 30 Apr", "2026-03-30", "2026-04-30", 31, 30, {1, 12}, {31, 365}, {31, 360}, {31, 365}},
{"31 Mar to 30 Apr", "2026-03-31", "2026-04-30", 30, 30, {1, 12}, {6, 73}, {1, 12}, {6, 73}},
{"30 Apr to 31 May", "2026-04-30", "2026-05-31", 31, 30, {1, 12}, {31, 365}, {31, 360}, {31, 365}},
{"15 May to 31 May", "2026-05-15", "2026-05-31", 16, 16, {2, 45}, {16, 365}, {2, 45}, {16, 365}},
{"across 1 Jan into a leap year", "2023-12-15", "2024-01-15", 31, 30, {1, 12}, {31, 365}, {31, 360}, {5666, 66795}},
{"across 1 Jan out of a leap year", "2024-12-15", "2025-01-15", 31, 30, {1, 12}, {31, 365}, {31, 360}, {11329, 133590}},
{"two years around a leap year", "2023-07-01", "2025-07-01", 731, 720, {2, 1}, {731, 365}, {731, 360}, {2, 1}},
{"a whole leap year", "2024-01-01", "2025-01-01", 366, 360, {1, 1}, {366, 365}, {61, 60}, {1, 1}},
{"no days", "2026-06-01", "2026-06-01", 0, 0, {0, 1}, {0, 1}, {0, 1}, {0, 1}},
};
// clang-format on

std::string text(const YearFraction& f) {
    return std::to_string(f.numerator) + "/" + std::to_string(f.denominator);
}

TEST(DayCount, FractionsAndDaysOfEachConvention) {
    for (const FractionCase& c : kFractionCases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.from + " to " + c.to);
        const year_month_day from = dateOf(c.from), to = dateOf(c.to);
        EXPECT_EQ(actualDays(from, to), c.actual);
        EXPECT_EQ(days30360(from, to), c.thirty);
        EXPECT_EQ(periodDays(DayCount::Thirty360, from, to), c.thirty);
        for (const DayCount other :
             {DayCount::Periodic, DayCount::Actual365, DayCount::Actual360, DayCount::ActualActual})
            EXPECT_EQ(periodDays(other, from, to), c.actual) << dayCountName(other);
        EXPECT_EQ(text(yearFraction(DayCount::Thirty360, from, to)), text(c.f30360));
        EXPECT_EQ(text(yearFraction(DayCount::Actual365, from, to)), text(c.fActual365));
        EXPECT_EQ(text(yearFraction(DayCount::Actual360, from, to)), text(c.fActual360));
        EXPECT_EQ(text(yearFraction(DayCount::ActualActual, from, to)), text(c.fActualActual));
    }
}

TEST(DayCount, PeriodicAndBackwardPeriodsHaveNoFraction) {
    EXPECT_THROW(yearFraction(DayCount::Periodic, dateOf("2026-01-01"), dateOf("2026-02-01")),
                 std::invalid_argument);
    EXPECT_THROW(yearFraction(DayCount::Actual365, dateOf("2026-02-01"), dateOf("2026-01-01")),
                 std::invalid_argument);
}

TEST(DayCount, NamesReadBackAndUnknownNamesAreRefused) {
    for (const DayCount c : {DayCount::Periodic, DayCount::Thirty360, DayCount::Actual365,
                             DayCount::Actual360, DayCount::ActualActual})
        EXPECT_EQ(parseDayCount(dayCountName(c)), c) << dayCountName(c);
    for (const char* bad : {"", "30/365", "Actual/365", "actual", "act/act", "30E/360"})
        EXPECT_FALSE(parseDayCount(bad).has_value()) << bad;
}

// ---- An odd first period ---------------------------------------------------------------

// Rows: loan date, first payment date, payments a year, the start of the regular period
// ending on the first payment date, and the odd period's share of one period rate.
struct OddCase {
    const char* name;
    const char* loanDate;
    const char* firstPayment;
    int perYear;
    const char* regularStart;
    YearFraction share;
};

// clang-format off
const OddCase kOddCases[] = {
    // 1 Jan to 15 Feb is 45 days; 15 Jan to 15 Feb, the regular month, 31.
    {"45 days, monthly", "2026-01-01", "2026-02-15", 12, "2026-01-15", {45, 31}},
    // 5 Feb to 15 Feb, 10 days, over the same 31-day month.
    {"10 days, monthly", "2026-02-05", "2026-02-15", 12, "2026-01-15", {10, 31}},
    // The regular month ending 31 March starts 28 February (31 clamped): 31 days.
    {"clamped start", "2026-03-10", "2026-03-31", 12, "2026-02-28", {21, 31}},
    // Ending 15 March in a leap year: 15 February, 29 days; 20 Feb to 15 Mar is 24.
    {"leap February", "2024-02-20", "2024-03-15", 12, "2024-02-15", {24, 29}},
    // Half months are 15 days; a quarter back from 30 May is 28 February: 140 / 91 days.
    {"half month", "2026-03-01", "2026-03-20", 24, "2026-03-05", {19, 15}},
    {"quarterly", "2026-01-10", "2026-05-30", 4, "2026-02-28", {20, 13}},
    {"fortnightly", "2026-01-01", "2026-01-20", 26, "2026-01-06", {19, 14}},
    {"weekly", "2026-01-01", "2026-01-05", 52, "2025-12-29", {4, 7}},
    {"daily", "2026-01-01", "2026-01-04", 365, "2026-01-03", {3, 1}},
    {"yearly", "2025-06-01", "2026-12-01", 1, "2025-12-01", {548, 365}},
};
// clang-format on

TEST(DayCount, OddFirstPeriodShareOfARegularPeriod) {
    for (const OddCase& c : kOddCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatIsoDate(regularPeriodStart(dateOf(c.firstPayment), c.perYear)),
                  c.regularStart);
        EXPECT_EQ(text(oddPeriodShare(dateOf(c.loanDate), dateOf(c.firstPayment), c.perYear)),
                  text(c.share));
    }
}

TEST(DayCount, FirstPaymentDateLimits) {
    struct Row {
        const char* loanDate;
        const char* firstPayment;
        int perYear;
        const char* problem; // nullptr: accepted
    };
    // The latest first payment is one period after the loan date plus twelve months:
    // 2026-01-31 monthly gives 2026-02-28, then 2027-02-28; weekly from 2026-01-01 gives
    // 2026-01-08, then 2027-01-08.
    const Row rows[] = {
        {"2026-01-31", "2026-02-01", 12, nullptr},
        {"2026-01-31", "2027-02-28", 12, nullptr},
        {"2026-01-31", "2027-03-01", 12,
         "The first payment date 2027-03-01 is more than one period and twelve months after "
         "the loan date 2026-01-31 (2027-02-28 at the latest)"},
        {"2026-01-31", "2026-01-31", 12,
         "The first payment date 2026-01-31 must be after the loan date 2026-01-31"},
        {"2026-01-31", "2025-12-31", 12,
         "The first payment date 2025-12-31 must be after the loan date 2026-01-31"},
        {"2026-01-01", "2027-01-08", 52, nullptr},
        {"2026-01-01", "2027-01-09", 52,
         "The first payment date 2027-01-09 is more than one period and twelve months after "
         "the loan date 2026-01-01 (2027-01-08 at the latest)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.loanDate) + " -> " + r.firstPayment);
        const auto problem =
            firstPaymentProblem(dateOf(r.loanDate), dateOf(r.firstPayment), r.perYear);
        if (r.problem == nullptr)
            EXPECT_FALSE(problem.has_value()) << *problem;
        else
            EXPECT_EQ(problem.value_or("(accepted)"), r.problem);
    }
}

} // namespace
