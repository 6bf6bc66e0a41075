// The annual percentage rate by the EU and the US methods: the worked examples published
// with the rules, cases worked out by tests/core/apr_reference.py (exact dates, Decimal
// bisection at 50 digits; run by hand, its rows pasted below) and a seeded property.
#include "core/Apr.h"
#include "core/CreditCost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

using namespace pelmora;
using namespace std::chrono;

namespace {

year_month_day dateOf(const char* iso) {
    return parseIsoDate(iso);
}

std::vector<CashFlow> flowsOf(std::initializer_list<std::pair<const char*, Money>> list) {
    std::vector<CashFlow> flows;
    for (const auto& [date, amount] : list)
        flows.push_back({dateOf(date), amount});
    return flows;
}

// ---- The published worked examples ----------------------------------------------------

// Directive 98/7/EC, Annex III: the examples of the equation that Directive 2008/48/EC
// kept. Times counted in years and days (546 days are 1 year and 181/365).
TEST(AprEu, AnnexWorkedExamples) {
    struct Case {
        const char* name;
        std::vector<CashFlow> flows;
        double rate; // as published, to the digits given there
        double within;
        const char* twoDecimals;
        const char* shown;
    };
    const Case cases[] = {
        {"1,000 lent, 1,200 repaid 546 days later",
         flowsOf({{"1994-01-01", 100000}, {"1995-07-01", -120000}}), 0.1296, 5e-5, "12.96", "13.0"},
        {"the same with 50 retained at the start",
         flowsOf({{"1994-01-01", 95000}, {"1995-07-01", -120000}}), 0.169, 5e-4, "16.90", "16.9"},
        {"1,000 lent, 600 repaid after one and after two years",
         flowsOf({{"1994-01-01", 100000}, {"1995-01-01", -60000}, {"1996-01-01", -60000}}),
         0.1306623, 1e-7, "13.07", "13.1"}, // published cut at 7 decimals: 0.13066238...
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AprResult result = aprEuOfFlows(c.flows);
        ASSERT_TRUE(result.rate) << result.problem;
        EXPECT_NEAR(*result.rate, c.rate, c.within);
        EXPECT_EQ(aprEuJsonText(*result.rate), c.twoDecimals);
        EXPECT_EQ(aprEuText(*result.rate), c.shown);
    }
}

// 12 CFR 1026, Appendix J: the examples of regular transactions, payments a whole month
// apart from the loan date.
TEST(AprUs, AppendixJWorkedExamples) {
    struct Case {
        Money amountFinanced;
        int payments;
        Money payment;
        const char* shown;
    };
    const Case cases[] = {{3500000, 360, 26950, "8.515"}, {15750000, 650, 96000, "7.161"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // On the 15th: every payment is a whole number of calendar months after the loan.
        const year_month_day start = dateOf("2001-01-15");
        std::vector<CashFlow> flows{{start, c.amountFinanced}};
        for (int k = 1; k <= c.payments; ++k)
            flows.push_back({stepDate(start, 12, k), -c.payment});
        const AprResult result = aprUsOfFlows(flows, kMonthUnit);
        ASSERT_TRUE(result.rate) << result.problem;
        EXPECT_EQ(aprUsText(*result.rate), c.shown);
    }
}

// ---- Times --------------------------------------------------------------------------

TEST(AprTimes, EuCountsWholeUnitsBackThenDaysOfThatYear) {
    struct Case {
        const char* from;
        const char* to;
        EuCountingUnit unit;
        std::int64_t num, den;
    };
    const Case cases[] = {
        {"1994-01-01", "1995-07-01", EuCountingUnit::Years, 546, 365},
        // Back from 2028-02-29 one year is 2027-02-28; the year ending there has 365 days.
        {"2027-01-01", "2028-02-29", EuCountingUnit::Years, 365 + 58, 365},
        // The year ending on 2028-03-01 holds 29 February: 366 days.
        {"2027-12-01", "2028-03-01", EuCountingUnit::Years, 91, 366},
        // Back from 31 March: 29 February (clamped), then 31 January; 30 days remain to
        // the loan date, over the 365 days of the year ending on 31 January 2024.
        {"2024-01-01", "2024-03-31", EuCountingUnit::Months, 2 * 365 + 12 * 30, 12 * 365},
        {"2026-01-15", "2026-03-15", EuCountingUnit::Months, 2, 12},
        // 45 days: 6 weeks and 3 days; the year ending 2026-02-12 has 365 days.
        {"2026-01-01", "2026-02-15", EuCountingUnit::Weeks, 6 * 365 + 52 * 3, 52 * 365},
    };
    for (const Case& c : cases) {
        const FlowTime t = euTimeBetween(dateOf(c.from), dateOf(c.to), c.unit);
        EXPECT_EQ(static_cast<__int128>(t.num) * c.den, static_cast<__int128>(c.num) * t.den)
            << c.from << " to " << c.to << ": " << t.num << "/" << t.den;
    }
}

TEST(AprTimes, UsWholeUnitPeriodsAndFraction) {
    struct Case {
        const char* from;
        const char* to;
        const char* unit;
        std::int64_t whole;
        double fraction;
    };
    const Case cases[] = {
        {"2026-01-01", "2026-02-15", "month", 1, 14.0 / 30},     // back to 01-15, 14 days left
        {"2026-01-31", "2026-03-01", "month", 1, 1.0 / 30},      // back to 02-01, 1 day left
        {"2026-01-01", "2026-01-31", "month", 0, 1.0},           // 30 days: a whole month's 30
        {"2026-01-01", "2026-03-20", "half-month", 5, 4.0 / 15}, // 2 x 30 + 19 = 79 days
        {"2026-01-01", "2026-02-15", "week", 6, 3.0 / 7},
        {"2026-01-01", "2026-02-15", "two-weeks", 3, 3.0 / 14},
        {"2026-01-01", "2026-02-15", "day", 45, 0},
    };
    for (const Case& c : cases) {
        const UnitTime t = usTimeBetween(dateOf(c.from), dateOf(c.to), *unitPeriodByName(c.unit));
        EXPECT_EQ(t.whole, c.whole) << c.from << " to " << c.to << " by " << c.unit;
        EXPECT_DOUBLE_EQ(t.fraction, c.fraction) << c.from << " to " << c.to << " by " << c.unit;
    }
    const UnitPeriod quarter = unitPeriodOfFrequency(4);
    const UnitTime q = usTimeBetween(dateOf("2026-01-01"), dateOf("2026-05-11"), quarter);
    EXPECT_EQ(q.whole, 1); // 4 x 30 + 10 days over 90
    EXPECT_DOUBLE_EQ(q.fraction, 40.0 / 90);
}

// ---- Schedules with fees, against apr_reference.py ------------------------------------

struct ScheduleCase {
    const char* name;
    double euPercent, usPercent;
    const char* euShown;
    const char* euJson;
    const char* usShown;
    Money received, payable;
};

ScheduleInputs inputsOf(const char* name) {
    ScheduleInputs in;
    const auto set = [&](Money loan, const char* rate, int perYear, int n, const char* date) {
        in.loan = loan;
        in.annualRate = parseDecimalRate(rate);
        in.paymentsPerYear = perYear;
        in.payments = n;
        in.loanDate = dateOf(date);
    };
    const std::string n = name;
    if (n.find("30 years") != std::string::npos || n.find("beginning") != std::string::npos)
        set(20000000, "6", 12, 360, "2026-01-31");
    if (n == "1 % upfront fee, 30 years monthly")
        in.fees = {200000};
    if (n == "two upfront fees, beginning timing") {
        in.fees = {150000, 50000};
        in.timing = PaymentTiming::Begin;
    }
    if (n == "financed fee") {
        set(1000000, "7", 12, 60, "2025-06-30");
        in.financedFee = 30000;
    }
    if (n == "periodic fee") {
        set(1000000, "5", 12, 36, "2025-06-30");
        in.periodicFee = 500;
    }
    if (n == "all three fees, quarterly") {
        set(5000000, "4", 4, 40, "2025-11-30");
        in.fees = {25000};
        in.financedFee = 10000;
        in.periodicFee = 1500;
    }
    if (n == "weekly with a fee") {
        set(250000, "8.25", 52, 104, "2026-03-31");
        in.fees = {2500};
    }
    if (n == "half-monthly with a periodic fee") {
        set(999999, "3.333", 24, 48, "2024-01-31");
        in.periodicFee = 100;
    }
    if (n == "daily 365 over a leap year") {
        set(100000, "10", 365, 730, "2027-03-01");
        in.fees = {1000};
    }
    if (n == "daily 360") {
        set(100000, "10", 360, 30, "2026-02-20");
        in.fees = {500};
    }
    if (n == "zero rate with a fee") {
        set(120000, "0", 12, 12, "2026-01-15");
        in.fees = {5000};
    }
    return in;
}

// clang-format off
const ScheduleCase kScheduleCases[] = {
    // No fees: the EU figure is (1 + 0.005)^12 - 1 = 6.1678 %, the US one the nominal rate
    // (a hair under it: the last payment is a few cents smaller than the others).
    {"no fees, 30 years monthly", 6.1677810634, 5.9999998835, "6.2", "6.17", "6.000", 20000000, 43167704},
    {"1 % upfront fee, 30 years monthly", 6.2671133733, 6.0939890268, "6.3", "6.27", "6.094", 19800000, 43167704},
    {"two upfront fees, beginning timing", 6.2678911077, 6.0947246085, "6.3", "6.27", "6.095", 19800000, 42952550},
    {"financed fee", 8.5667983600, 8.2477598315, "8.6", "8.57", "8.248", 1000000, 1223713},
    {"periodic fee", 6.2820512666, 6.1081164319, "6.3", "6.28", "6.108", 1000000, 1096954},
    {"all three fees, quarterly", 4.4266428395, 4.3550025257, "4.4", "4.43", "4.355", 4975000, 6163298},
    {"weekly with a fee", 9.7102090968, 9.2754868132, "9.7", "9.71", "9.275", 247500, 271381},
    {"half-monthly with a periodic fee", 3.8624536420, 3.7927213326, "3.9", "3.86", "3.793", 999999, 1039195},
    {"daily 365 over a leap year", 11.6841933690, 11.0372967840, "11.7", "11.68", "11.037", 99000, 110357},
    {"daily 360", 24.5931769698, 21.6936891578, "24.6", "24.59", "21.694", 99500, 100432},
    {"zero rate with a fee", 8.2257247820, 7.9309840680, "8.2", "8.23", "7.931", 115000, 120000},
};
// clang-format on

TEST(CreditCost, SchedulesWithFeesMatchTheReference) {
    for (const ScheduleCase& c : kScheduleCases) {
        SCOPED_TRACE(c.name);
        const ScheduleInputs in = inputsOf(c.name);
        const CreditCost cost = creditCost(in, computeSchedule(in));
        ASSERT_TRUE(cost.aprEu.rate) << cost.aprEu.problem;
        ASSERT_TRUE(cost.aprUs.rate) << cost.aprUs.problem;
        // The reference prints ten decimals of a percent; the solver is good to 10^-10.
        EXPECT_NEAR(*cost.aprEu.rate * 100, c.euPercent, 2e-10);
        EXPECT_NEAR(*cost.aprUs.rate * 100, c.usPercent, 2e-10);
        EXPECT_EQ(aprEuText(*cost.aprEu.rate), c.euShown);
        EXPECT_EQ(aprEuJsonText(*cost.aprEu.rate), c.euJson);
        EXPECT_EQ(aprUsText(*cost.aprUs.rate), c.usShown);
        EXPECT_EQ(cost.amountReceived, c.received);
        EXPECT_EQ(cost.amountFinanced, c.received);
        EXPECT_EQ(cost.totalAmountPayable, c.payable);
        EXPECT_EQ(cost.totalCostOfCredit, c.payable - c.received);
        EXPECT_EQ(cost.financeCharge, c.payable - c.received);
    }
}

// A first payment date makes the first period odd: the EU method then times every payment
// by its date (months, or weeks for a weekly loan, counted back to the loan date), the US
// method adds the fraction of a unit period of the odd days to every payment.
TEST(CreditCost, FirstPaymentDatesMatchTheReference) {
    struct Case {
        ScheduleCase expected;
        Money loan;
        const char* rate;
        int perYear, payments;
        const char* loanDate;
        const char* firstPayment;
        Money fee, periodicFee;
    };
    // clang-format off
    const Case cases[] = {
        {{"45-day first period, monthly", 7.7086741740, 7.4448039693, "7.7", "7.71", "7.445", 1980000, 2143760},
         2000000, "6.5", 12, 24, "2026-01-01", "2026-02-15", 20000, 0},
        {{"10-day first period, monthly", 7.8180006501, 7.5476331873, "7.8", "7.82", "7.548", 1980000, 2129909},
         2000000, "6.5", 12, 24, "2026-02-05", "2026-02-15", 20000, 0},
        {{"17-day first period, weekly", 13.8602398146, 12.9959964114, "13.9", "13.86", "12.996", 247500, 282444},
         250000, "8.25", 52, 104, "2026-03-02", "2026-03-19", 2500, 100},
        // 4 months and 10 days: 130 days of 30-day months, one quarter and 40/90 by the US
        // method; 4/12 of a year and 10/365 by the EU method.
        {{"130-day first period, quarterly", 4.2621383929, 4.1945484841, "4.3", "4.26", "4.195", 4975000, 5569358},
         5000000, "4", 4, 20, "2026-01-01", "2026-05-11", 25000, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.name);
        ScheduleInputs in;
        in.loan = c.loan;
        in.annualRate = parseDecimalRate(c.rate);
        in.paymentsPerYear = c.perYear;
        in.payments = c.payments;
        in.loanDate = dateOf(c.loanDate);
        in.firstPayment = dateOf(c.firstPayment);
        in.fees = {c.fee};
        in.periodicFee = c.periodicFee;
        // The reference's payments are the level payment of equal periods, the last taking
        // up the rest: the odd-interest rule "last".
        in.oddInterest = OddInterest::Last;
        const CreditCost cost = creditCost(in, computeSchedule(in));
        ASSERT_TRUE(cost.aprEu.rate) << cost.aprEu.problem;
        ASSERT_TRUE(cost.aprUs.rate) << cost.aprUs.problem;
        EXPECT_NEAR(*cost.aprEu.rate * 100, c.expected.euPercent, 2e-10);
        EXPECT_NEAR(*cost.aprUs.rate * 100, c.expected.usPercent, 2e-10);
        EXPECT_EQ(aprEuText(*cost.aprEu.rate), c.expected.euShown);
        EXPECT_EQ(aprEuJsonText(*cost.aprEu.rate), c.expected.euJson);
        EXPECT_EQ(aprUsText(*cost.aprUs.rate), c.expected.usShown);
        EXPECT_EQ(cost.amountReceived, c.expected.received);
        EXPECT_EQ(cost.totalAmountPayable, c.expected.payable);
    }
}

// ---- Dated flows, against apr_reference.py -------------------------------------------

TEST(AprFlows, IrregularFlowsMatchTheReference) {
    struct Case {
        const char* name;
        std::vector<CashFlow> flows;
        double euPercent;
        std::vector<std::pair<const char*, double>> usPercent; // by unit period
    };
    const Case cases[] = {
        {"irregular amounts and dates",
         flowsOf({{"2025-03-17", 500000},
                  {"2025-04-30", -40000},
                  {"2025-06-02", -85000},
                  {"2025-07-31", -60000},
                  {"2025-10-15", -150000},
                  {"2026-01-09", -123456},
                  {"2026-02-28", -75000}}),
         12.1103883928,
         {{"month", 11.5172979392},
          {"day", 11.4331713317},
          {"week", 11.4124889948},
          {"half-month", 11.4909243180},
          {"two-weeks", 11.4247978630}}},
        {"odd first period of 45 days",
         flowsOf({{"2026-01-01", 1000000},
                  {"2026-02-15", -86000},
                  {"2026-03-15", -86000},
                  {"2026-04-15", -86000},
                  {"2026-05-15", -86000},
                  {"2026-06-15", -86000},
                  {"2026-07-15", -86000},
                  {"2026-08-15", -86000},
                  {"2026-09-15", -86000},
                  {"2026-10-15", -86000},
                  {"2026-11-15", -86000},
                  {"2026-12-15", -86000},
                  {"2027-01-15", -86000}}),
         5.6250276751,
         {{"month", 5.4586844621}}},
        {"a second drawdown",
         flowsOf({{"2024-02-29", 300000},
                  {"2024-05-31", 200000},
                  {"2024-08-31", -110000},
                  {"2025-02-28", -110000},
                  {"2025-08-31", -110000},
                  {"2026-02-28", -110000},
                  {"2026-08-31", -110000}}),
         7.1329582531,
         {{"month", 6.9211513509}}},
        {"repaid less than lent: a negative rate",
         flowsOf({{"2025-01-10", 100000}, {"2025-07-10", -40000}, {"2026-01-10", -40000}}),
         -25.5213769476,
         {{"month", -29.0357697973}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AprResult eu = aprEuOfFlows(c.flows);
        ASSERT_TRUE(eu.rate) << eu.problem;
        EXPECT_NEAR(*eu.rate * 100, c.euPercent, 2e-10);
        for (const auto& [unit, percent] : c.usPercent) {
            const AprResult us = aprUsOfFlows(c.flows, *unitPeriodByName(unit));
            ASSERT_TRUE(us.rate) << unit << ": " << us.problem;
            EXPECT_NEAR(*us.rate * 100, percent, 2e-10) << unit;
        }
    }
}

TEST(AprFlows, NoRateOnlyWhereNoneExists) {
    struct Case {
        const char* name;
        std::vector<CashFlow> flows;
        const char* problem;
    };
    const Case cases[] = {
        {"payments only", flowsOf({{"2025-01-01", -1000}, {"2025-02-01", -1000}}), kOneSign},
        {"money received twice", flowsOf({{"2025-01-01", 1000}, {"2025-06-01", 500}}), kOneSign},
        {"one flow", flowsOf({{"2025-01-01", 1000}}), kOneSign},
        {"repaid on the loan date only", flowsOf({{"2025-01-01", 1000}, {"2025-01-01", -1000}}),
         kNoRepayment},
        // 1000 - 2500 v + 1600 v^2 has no real root (2500^2 < 4 x 1000 x 1600).
        {"two changes of sign, no root",
         flowsOf({{"2025-01-01", 100000}, {"2026-01-01", -250000}, {"2027-01-01", 160000}}),
         kNoBalance},
    };
    for (const Case& c : cases) {
        const AprResult eu = aprEuOfFlows(c.flows);
        EXPECT_FALSE(eu.rate) << c.name << ": " << *eu.rate;
        EXPECT_EQ(eu.problem, c.problem) << c.name;
        const AprResult us = aprUsOfFlows(c.flows, kMonthUnit);
        EXPECT_FALSE(us.rate) << c.name << ": " << *us.rate;
        EXPECT_EQ(us.problem, c.problem) << c.name;
    }
    // Two changes of sign with roots: one is found and it balances the flows.
    const std::vector<DiscountTerm> twoRoots{
        {100000, {0, 1}, 0}, {-230000, {1, 1}, 0}, {132000, {2, 1}, 0}}; // v = 1/1.2 and 1/1.1
    const RateSolution found = solveDiscountRate(twoRoots);
    ASSERT_TRUE(found.rate) << found.problem;
    EXPECT_TRUE(std::abs(*found.rate - 0.1) < 1e-12 || std::abs(*found.rate - 0.2) < 1e-12)
        << *found.rate;
}

// Rates far from ordinary ones are still found, not lost to overflow or a wrong root.
TEST(AprSolver, ExtremeRates) {
    // 1,000 lent, 2,000 repaid a day later: (1 + X)^(1/366) = 2, the year ending on
    // 2025-01-02 holding 29 February 2024.
    const AprResult huge = aprEuOfFlows(flowsOf({{"2025-01-01", 100000}, {"2025-01-02", -200000}}));
    ASSERT_TRUE(huge.rate);
    EXPECT_NEAR(*huge.rate / (std::pow(2.0, 366) - 1), 1, 1e-12);
    // A cent back on 1,000 a year later: -99.999 %.
    const AprResult loss = aprEuOfFlows(flowsOf({{"2025-01-01", 100000}, {"2026-01-01", -1}}));
    ASSERT_TRUE(loss.rate);
    EXPECT_NEAR(*loss.rate, -0.99999, 1e-12);
    EXPECT_EQ(aprEuText(*loss.rate), "-100.0");
    // Repaid within the first unit period, less than half: the US rate lies below -100 %
    // a month (1 + i/2 = 0.4), and is still found.
    const AprResult early =
        aprUsOfFlows(flowsOf({{"2025-01-01", 100000}, {"2025-01-16", -40000}}), kMonthUnit);
    ASSERT_TRUE(early.rate) << early.problem;
    EXPECT_NEAR(*early.rate, -1.2 * 12, 1e-11);
}

// The root of Σ a_j (1 + i)^-t_j = 0 by plain bisection on y = ln(1 + i) in long double,
// written for this test: the sign of the sum is that of P - N, the received and the paid
// amounts discounted and both scaled by the largest e^(-t·y), so no term overflows. For a
// drawdown at t = 0 followed by repayments the sum rises with y, and 120 halvings of
// [-800, 800] leave the bracket as narrow as long double allows.
long double bisectedRate(const std::vector<std::pair<long double, long double>>& flows) {
    const auto sign = [&](long double y) {
        long double largest = -INFINITY;
        for (const auto& [amount, time] : flows)
            largest = std::max(largest, -time * y);
        long double received = 0, paid = 0;
        for (const auto& [amount, time] : flows)
            (amount > 0 ? received : paid) += std::fabs(amount) * std::exp(-time * y - largest);
        return received > paid ? 1 : received < paid ? -1 : 0;
    };
    long double low = -800, high = 800;
    for (int k = 0; k < 120; ++k) {
        const long double middle = (low + high) / 2;
        (sign(middle) < 0 ? low : high) = middle;
    }
    return std::expm1((low + high) / 2);
}

// 10,000,000.00 lent on 2000-01-01 and repaid at horizons of 1 to 8,000 years, in one
// payment or in yearly ones, between 10^-9 and 10^9 times the loan: far from ordinary
// rates, where the discount factors of the first and the last flow differ by more than a
// double's range. Every rate is the bisection's to the solver's accuracy (10^-12 of the
// annual rate, relative above 1), or there is a reason; here every case has a rate. The
// times of a flow on 1 January k years on are k years (EU) and 12 k months (US); those of
// 9999-12-31 are 7,999 years and 365/366 (counted back to 2000-12-31, the days of the year
// ending there holding 29 February 2000) and 95,999 months plus 30/30, a whole month.
TEST(AprSolver, GridOfHorizonsAndRatiosMatchesABisection) {
    const Money lent = 1'000'000'000;
    struct Horizon {
        const char* end;
        long double euYears, usMonths;
    };
    const Horizon horizons[] = {
        {"2001-01-01", 1, 12},
        {"2010-01-01", 10, 120},
        {"2100-01-01", 100, 1200},
        {"2500-01-01", 500, 6000},
        {"3000-01-01", 1000, 12000},
        {"6000-01-01", 4000, 48000},
        {"9999-12-31", 7999 + 365.0L / 366, 96000},
    };
    const int exponents[] = {-9, -6, -3, 0, 3, 6, 9};
    for (const Horizon& h : horizons) {
        for (const int exponent : exponents) {
            const Money repaid = std::llround(lent * std::pow(10.0L, exponent));
            // One payment at the end; then the same total in yearly payments, up to 8,000 of
            // them, on 1 January of each year (the first shape only for the last horizon).
            const int years = static_cast<int>(h.euYears);
            for (const bool yearly : {false, true}) {
                if (yearly && (repaid / years == 0 || std::string(h.end) == "9999-12-31"))
                    continue;
                std::vector<CashFlow> flows{{dateOf("2000-01-01"), lent}};
                std::vector<std::pair<long double, long double>> eu{{lent, 0}}, us{{lent, 0}};
                if (yearly) {
                    for (int k = 1; k <= years; ++k) {
                        flows.push_back({year{2000 + k} / January / 1, -(repaid / years)});
                        eu.push_back({-(repaid / years), k});
                        us.push_back({-(repaid / years), 12 * k});
                    }
                } else {
                    flows.push_back({dateOf(h.end), -repaid});
                    eu.push_back({-repaid, h.euYears});
                    us.push_back({-repaid, h.usMonths});
                }
                const std::string label = std::string(h.end) + " repaid x 10^" +
                                          std::to_string(exponent) +
                                          (yearly ? " yearly" : " at once");
                const long double euWanted = bisectedRate(eu);
                const long double usWanted = 12 * bisectedRate(us);
                const AprResult euGot = aprEuOfFlows(flows);
                const AprResult usGot = aprUsOfFlows(flows, kMonthUnit);
                ASSERT_TRUE(euGot.rate) << label << ": " << euGot.problem;
                ASSERT_TRUE(usGot.rate) << label << ": " << usGot.problem;
                EXPECT_NEAR(*euGot.rate, euWanted, 2e-12 * std::max(1.0L, std::fabs(euWanted)))
                    << label << " EU";
                EXPECT_NEAR(*usGot.rate, usWanted, 2e-12 * std::max(1.0L, std::fabs(usWanted)))
                    << label << " US";
            }
        }
    }
    // The figures shown for the cases of the first kind that went wrong.
    const auto shown = [](const char* end) {
        const std::vector<CashFlow> flows = flowsOf({{"2000-01-01", 10000000}, {end, -100}});
        return aprEuText(*aprEuOfFlows(flows).rate) + " / " +
               aprUsText(*aprUsOfFlows(flows, kMonthUnit).rate);
    };
    EXPECT_EQ(shown("2100-01-01"), "-10.9 / -11.458");
    EXPECT_EQ(shown("3000-01-01"), "-1.1 / -1.151");
}

TEST(AprText, RoundsHalfUpAtTheNextDecimal) {
    struct Case {
        double rate;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.1296203771, 1, "13.0"}, {0.12949999, 1, "12.9"},   {0.1295, 1, "13.0"},
        {0.99995, 2, "100.00"},    {0.085153272, 3, "8.515"}, {0.085155, 3, "8.516"},
        {-0.2552137, 2, "-25.52"}, {-0.00004, 1, "0.0"},      {0.0, 3, "0.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(percentText(c.rate, c.decimals), c.text) << c.rate;
}

// ---- The seeded property ------------------------------------------------------------

// Whatever the credit, discounting its flows at the answer gives zero within a cent.
TEST(AprProperty, DiscountingAtTheAnswerBalances) {
    std::mt19937_64 random(20261217);
    const int frequencies[] = {1, 2, 4, 12, 24, 26, 52, 360, 365};
    const auto uniform = [&](long long low, long long high) {
        return std::uniform_int_distribution<long long>(low, high)(random);
    };
    for (int k = 0; k < 300; ++k) {
        ScheduleInputs in;
        in.paymentsPerYear = frequencies[uniform(0, 8)];
        in.loan = uniform(10000, 100000000);
        in.annualRate = DecimalRate{uniform(0, 3000), 2};
        in.payments = static_cast<int>(
            uniform(1, in.paymentsPerYear >= 360 ? 3000 : in.paymentsPerYear * 30));
        in.loanDate = year_month_day{sys_days{dateOf("2020-01-01")} + days{uniform(0, 3000)}};
        in.timing = uniform(0, 3) == 0 ? PaymentTiming::Begin : PaymentTiming::End;
        if (uniform(0, 1))
            in.fees = {uniform(0, in.loan / 20)};
        if (uniform(0, 1))
            in.financedFee = uniform(0, in.loan / 20);
        if (uniform(0, 1))
            in.periodicFee = uniform(0, 2000);
        const Schedule schedule = computeSchedule(in);
        const CreditCost cost = creditCost(in, schedule);
        const std::string label = "case " + std::to_string(k) + ": " + std::to_string(in.loan) +
                                  " cents, " + std::to_string(in.payments) + " payments of " +
                                  std::to_string(in.paymentsPerYear) + " a year";
        if (!cost.aprEu.rate) {
            // Only a single payment on the loan date (beginning timing) leaves no rate.
            EXPECT_EQ(in.payments, 1) << label << ": " << cost.aprEu.problem;
            continue;
        }
        ASSERT_TRUE(cost.aprUs.rate) << label;
        const double eu = discountedSum(euContractTerms(in, schedule), *cost.aprEu.rate);
        const double perYear = unitPeriodOfFrequency(in.paymentsPerYear).perYear;
        const double us = discountedSum(usContractTerms(in, schedule), *cost.aprUs.rate / perYear);
        EXPECT_LT(std::abs(eu), 1) << label << ", EU " << *cost.aprEu.rate;
        EXPECT_LT(std::abs(us), 1) << label << ", US " << *cost.aprUs.rate;
    }
}

// The same for dated flows at random dates and amounts, one drawdown first.
TEST(AprProperty, IrregularFlowsBalance) {
    std::mt19937_64 random(4242);
    const char* units[] = {"month", "half-month", "week", "two-weeks", "day"};
    for (int k = 0; k < 200; ++k) {
        std::uniform_int_distribution<int> count(1, 60), gap(1, 80), amount(100, 500000);
        const year_month_day start{sys_days{dateOf("2019-06-30")} + days{gap(random) * 17}};
        std::vector<CashFlow> flows{{start, 0}};
        Money repaid = 0;
        sys_days when{start};
        for (int n = count(random); n > 0; --n) {
            when += days{gap(random)};
            flows.push_back({year_month_day{when}, -amount(random)});
            repaid -= flows.back().amount;
        }
        // Received between 60 % and 110 % of what is repaid: rates of both signs.
        flows.front().amount = repaid * std::uniform_int_distribution<int>(60, 110)(random) / 100;
        const AprResult eu = aprEuOfFlows(flows);
        ASSERT_TRUE(eu.rate) << "case " << k << ": " << eu.problem;
        std::vector<DiscountTerm> euTerms, usTerms;
        const UnitPeriod unit = *unitPeriodByName(units[k % 5]);
        for (const CashFlow& flow : flows) {
            euTerms.push_back({static_cast<double>(flow.amount),
                               euTimeBetween(start, flow.date, EuCountingUnit::Years), 0});
            const UnitTime t = usTimeBetween(start, flow.date, unit);
            usTerms.push_back({static_cast<double>(flow.amount), {t.whole, 1}, t.fraction});
        }
        const AprResult us = aprUsOfFlows(flows, unit);
        ASSERT_TRUE(us.rate) << "case " << k << ": " << us.problem;
        EXPECT_LT(std::abs(discountedSum(euTerms, *eu.rate)), 1) << "case " << k;
        EXPECT_LT(std::abs(discountedSum(usTerms, *us.rate / unit.perYear)), 1)
            << "case " << k << " by " << units[k % 5];
    }
}

} // namespace
