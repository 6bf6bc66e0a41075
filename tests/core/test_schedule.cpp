/*
 * Tests the schedule engine in two ways: against exact figures from an independent reference
 * script, and against properties that must hold over seeded random inputs. The reference cases
 * compare every total and, for golden cases, the whole row CSV byte for byte with the files that
 * script wrote. The random corpus recomputes each row's interest in 128-bit integers and checks
 * the balance chain, the totals, the by-year sums and the schedule without extras. Further tests
 * pin down the payment dates of each frequency, interest rounding under each rule, the parsing and
 * printing of rates, money and dates, the errors for bad input with their field, and the CSV
 * layout.
 */
#include "core/Schedule.h"
#include "core/ScheduleCsv.h"

#include "core/Itung.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

using namespace pelmora;
using namespace std::chrono;

namespace {

// Thin wrapper over parseIsoDate, which throws CalcError on text that is not an existing
// YYYY-MM-DD date, so a mistyped literal in a table throws instead of giving a wrong date.
year_month_day dateOf(const char* iso) {
    return parseIsoDate(iso);
}

// ---- Reference schedules -------------------------------------------------------------
//
// The expected figures come from tests/core/schedule_reference.py, an exact computation
// in Python that shares no code with the engine: the rate as a Decimal, Fraction for
// every interest (the exact product of the balance and the decimal period rate, rounded
// to the cent) and for the level payment (the exact rational annuity payment, rounded),
// datetime/calendar for the dates. It was run by hand;
// its printed table is pasted below and the CSV files it wrote are under schedule_golden/.
// Rerun it (python3 tests/core/schedule_reference.py) after changing a case.

struct ReferenceCase {
    const char* name;
    ScheduleInputs inputs;
    // Compared with == against Schedule::periodRate, so it must be the exact double the engine
    // derives from the decimal rate; the literals carry enough digits to name that double.
    double periodRate;
    // In cents, like every Money here: 119910 is 1,199.10.
    Money regularPayment;
    // Rows actually produced. This is fewer than inputs.payments when the balance reaches zero
    // early, as in "overshoot", where 1,000.00 a payment clears 10,000.00 in 11 of 24.
    int paymentsMade;
    // totalPaid includes the extras, so in each case below totalPaid minus totalInterest is the
    // loan (extras: 36,086,020 − 16,086,020 = 20,000,000).
    Money totalPaid, totalInterest, totalExtra;
    const char* payoffDate;
    // balloon is the last payment when the schedule names it a balloon, else 0. The savings are
    // measured against the same loan without extras: 23,167,704 − 16,086,020 = 7,081,684 cents and
    // 360 − 280 = 80 payments for "extras".
    Money balloon, interestSaved;
    int paymentsSaved;
    bool golden; // its every row is in schedule_golden/<name>.csv
};

// gtest calls this overload to print a parameter in failure output, so a failing case is shown by
// its name.
void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.name;
}

// The rate is given as text so that "7.125" or "3.333" reach the engine as exact decimals through
// parseDecimalRate. An empty payment asks the engine for the level payment, and the defaults mean
// end timing with no extras or lumps.
ScheduleInputs loanOf(Money loan, const char* rate, int perYear, int payments, const char* date,
                      std::optional<Money> payment = std::nullopt,
                      PaymentTiming timing = PaymentTiming::End, RecurringExtra extra = {},
                      std::vector<LumpSum> lumps = {}) {
    ScheduleInputs in;
    in.loan = loan;
    in.annualRate = parseDecimalRate(rate);
    in.paymentsPerYear = perYear;
    in.payments = payments;
    in.payment = payment;
    in.loanDate = dateOf(date);
    in.timing = timing;
    in.extra = extra;
    in.lumps = std::move(lumps);
    return in;
}

// Short names for the two timings used throughout the tables.
constexpr auto End = PaymentTiming::End;
constexpr auto Begin = PaymentTiming::Begin;

// clang-format off
const ReferenceCase kReferenceCases[] = {
    {"zero rate", loanOf(100000, "0", 12, 3, "2026-01-15"),
     0.0, 33333, 3, 100000, 0, 0, "2026-04-15", 0, 0, 0, false},
    {"one payment", loanOf(100000, "12", 1, 1, "2026-03-01"),
     0.12, 112000, 1, 112000, 12000, 0, "2027-03-01", 0, 0, 0, false},
    {"30-year monthly", loanOf(20000000, "6", 12, 360, "2026-01-31"),
     0.005, 119910, 360, 43167704, 23167704, 0, "2056-01-31", 0, 0, 0, true},
    {"odd rate monthly", loanOf(31500000, "7.125", 12, 360, "2024-02-29"),
     0.0059375, 212221, 360, 76399967, 44899967, 0, "2054-02-28", 0, 0, 0, true},
    // The level payment typed in: the last payment is 1.04 larger, but no balloon.
    {"level payment given", loanOf(20000000, "6", 12, 360, "2026-01-31", 119910),
     0.005, 119910, 360, 43167704, 23167704, 0, "2056-01-31", 0, 0, 0, false},
    // 9.375 % a year is 2^-7 a month: balances of 64 cents mod 128 give exact half cents.
    {"exact halves", loanOf(1000000, "9.375", 12, 12, "2026-01-31"),
     0.0078125, 87625, 12, 1051506, 51506, 0, "2027-01-31", 0, 0, 0, true},
    {"overshoot", loanOf(1000000, "5", 12, 24, "2026-05-10", 100000),
     0.004166666666666667, 100000, 11, 1023593, 23593, 0, "2027-04-10", 0, 0, 0, true},
    {"balloon", loanOf(1000000, "5", 12, 24, "2026-05-10", 20000),
     0.004166666666666667, 20000, 24, 1081224, 81224, 0, "2028-05-10", 621224, 0, 0, true},
    {"interest only", loanOf(1000000, "12", 12, 6, "2026-01-01", 10000),
     0.01, 10000, 6, 1060000, 60000, 0, "2026-07-01", 1010000, 0, 0, false},
    {"beginning timing", loanOf(20000000, "6", 12, 360, "2026-01-31", std::nullopt, Begin),
     0.005, 119314, 360, 42952550, 22952550, 0, "2055-12-31", 0, 0, 0, true},
    {"extras", loanOf(20000000, "6", 12, 360, "2026-01-31", std::nullopt, End, {10000, 13, 120},
                      {{24, 500000}, {60, 1000000}, {24, 100}}),
     0.005, 119910, 280, 36086020, 16086020, 2580100, "2049-05-31", 0, 7081684, 80, true},
    {"lump repays", loanOf(500000, "3", 26, 52, "2026-01-02", std::nullopt, End, {},
                           {{10, 1000000}}),
     0.001153846153846154, 9912, 10, 505283, 5283, 406163, "2026-05-22", 0, 10156, 42, true},
    {"begin with extras", loanOf(1234567, "9.99", 4, 40, "2023-11-30", std::nullopt, Begin,
                                 {5000, 1, 0}),
     0.024975, 47962, 35, 1802000, 567433, 170000, "2032-05-30", 0, 116475, 5, true},
    {"daily 365 40 years", loanOf(10000000, "4.5", 365, 14600, "2026-01-01"),
     0.0001232876712328767, 1477, 14600, 21566676, 11566676, 0, "2065-12-22", 0, 0, 0, false},
    // At 10 % / 360 a day, 234.00 bears exactly 6.5 cents (payment 24): 0.07.
    {"daily 360", loanOf(100000, "10", 360, 30, "2026-02-20"),
     0.0002777777777777778, 3348, 30, 100432, 432, 0, "2026-03-22", 0, 0, 0, true},
    {"weekly", loanOf(250000, "8.25", 52, 104, "2026-03-31"),
     0.0015865384615384615, 2610, 104, 271381, 21381, 0, "2028-03-28", 0, 0, 0, true},
    {"bimonthly", loanOf(999999, "3.333", 24, 48, "2024-01-31"),
     0.00138875, 21550, 48, 1034395, 34396, 0, "2026-01-31", 0, 0, 0, true},
    {"biannually", loanOf(5000000, "4", 2, 20, "2024-08-31"),
     0.02, 305784, 20, 6115669, 1115669, 0, "2034-08-31", 0, 0, 0, true},
    {"quarterly", loanOf(5000000, "0.5", 4, 12, "2025-11-30"),
     0.00125, 420060, 12, 5040718, 40718, 0, "2028-11-30", 0, 0, 0, true},
};
// clang-format on

std::string goldenName(const char* name) {
    // Spaces and hyphens become underscores, so "30-year monthly" reads 30_year_monthly.csv in the
    // directory SCHEDULE_GOLDEN_DIR names.
    std::string file = name;
    for (char& c : file)
        if (c == ' ' || c == '-')
            c = '_';
    return std::string(SCHEDULE_GOLDEN_DIR) + "/" + file + ".csv";
}

std::string readFile(const std::string& path) {
    // Binary mode keeps the CSV's \r\n line ends byte for byte. A file that cannot be opened
    // yields an empty text, which the golden check's ASSERT_FALSE reports with the path.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where two CSV texts differ, for a readable failure.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string el, al;
    // getline splits at \n, so each line keeps its \r on both sides and the comparison still sees
    // it.
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, el));
        const bool moreA = static_cast<bool>(std::getline(a, al));
        // Reached when the texts differ only in what getline hides, such as a missing final
        // newline; the caller asks only after a mismatch.
        if (!moreE && !moreA)
            return "no difference";
        // When one text ends first, its stale line variable may equal the other line, so the
        // unequal flags decide and "<end>" is printed for the ended side.
        if (el != al || moreE != moreA)
            return "line " + std::to_string(line) + ": expected '" + (moreE ? el : "<end>") +
                   "', got '" + (moreA ? al : "<end>") + "'";
    }
}

// Empty fixture: each ReferenceCase becomes one test through the instantiation below.
class ScheduleReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ScheduleReference, MatchesTheIndependentComputation) {
    const ReferenceCase& c = GetParam();
    const Schedule s = computeSchedule(c.inputs);
    // An exact double comparison: the rate must be the same double, not merely a close one.
    EXPECT_EQ(s.periodRate, c.periodRate);
    const ScheduleTotals& t = s.totals;
    EXPECT_EQ(t.regularPayment, c.regularPayment);
    // paymentsScheduled echoes the input count even when fewer rows are made.
    EXPECT_EQ(t.paymentsScheduled, c.inputs.payments);
    EXPECT_EQ(t.paymentsMade, c.paymentsMade);
    EXPECT_EQ(t.totalPaid, c.totalPaid);
    EXPECT_EQ(t.totalInterest, c.totalInterest);
    EXPECT_EQ(t.totalExtra, c.totalExtra);
    EXPECT_EQ(formatIsoDate(t.payoffDate), c.payoffDate);
    EXPECT_EQ(t.balloon, c.balloon);
    // The last row carries the balloon flag exactly when the case expects a non-zero balloon.
    EXPECT_EQ(s.rows.back().isBalloon, c.balloon != 0);
    EXPECT_EQ(t.interestSaved, c.interestSaved);
    EXPECT_EQ(t.paymentsSaved, c.paymentsSaved);
    // hasExtras is set by a positive recurring extra or by a non-empty lump list.
    EXPECT_EQ(t.hasExtras, c.inputs.extra.amount > 0 || !c.inputs.lumps.empty());
    // With a typed payment the regular payment is that input, so levelPayment is checked only
    // where the engine had to find the payment.
    if (!c.inputs.payment) {
        EXPECT_EQ(levelPayment(c.inputs), c.regularPayment);
    }
    // Golden cases compare the whole rows CSV; firstDifference names the first differing line
    // instead of printing two long texts.
    if (c.golden) {
        const std::string expected = readFile(goldenName(c.name));
        ASSERT_FALSE(expected.empty()) << goldenName(c.name);
        const std::string actual = scheduleCsv(s);
        EXPECT_TRUE(actual == expected) << firstDifference(expected, actual);
    }
}

// gtest names may hold only letters, digits and underscores, so every other character becomes '_':
// "odd rate monthly" runs as
// Cases/ScheduleReference.MatchesTheIndependentComputation/odd_rate_monthly.
INSTANTIATE_TEST_SUITE_P(Cases, ScheduleReference, ::testing::ValuesIn(kReferenceCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(Schedule, ExtrasAgainstTheScheduleWithoutThem) {
    // The comparison schedule is the same loan with no extra: its balances are the
    // chart's second line, and its figures the reference's "30-year monthly".
    const ReferenceCase& extras = kReferenceCases[10];
    // The case is taken by position, so this stops the test if the table is reordered, rather than
    // checking the wrong loan.
    ASSERT_STREQ(extras.name, "extras");
    const Schedule s = computeSchedule(extras.inputs);
    // One balance for each row of the schedule without extras, which runs all 360 payments.
    ASSERT_EQ(s.balancesWithoutExtras.size(), 360u);
    EXPECT_EQ(s.totals.interestWithoutExtras, 23167704);
    EXPECT_EQ(s.totals.paymentsWithoutExtras, 360);
    // 20,000,000 cents at 0.5 % a month bears 100,000 interest. The payment 119,910 repays 19,910
    // of it, leaving 19,980,090.
    EXPECT_EQ(s.balancesWithoutExtras[0], 19980090);
    EXPECT_EQ(s.balancesWithoutExtras[358], 119417);
    EXPECT_EQ(s.balancesWithoutExtras.back(), 0);
    // Extras start at payment 13 and stop after 120; two lumps at 24 add up.
    EXPECT_EQ(s.rows[11].extra, 0);
    // Rows are indexed from 0, so rows[12] is payment 13, the first with the recurring extra.
    EXPECT_EQ(s.rows[12].extra, 10000);
    // Payment 24 gets the recurring 100.00 plus both lumps listed at 24, 5,000.00 and 1.00.
    EXPECT_EQ(s.rows[23].extra, 10000 + 500000 + 100);
    EXPECT_EQ(s.rows[119].extra, 10000);
    // rows[119] is payment 120, the last that the extra covers; payment 121 has none.
    EXPECT_EQ(s.rows[120].extra, 0);
    // A schedule with no extras leaves the comparison vector empty.
    EXPECT_TRUE(computeSchedule(kReferenceCases[2].inputs).balancesWithoutExtras.empty());
}

TEST(Schedule, ByYearViewAddsUpTheCalendarYears) {
    // 2026-01-31 monthly: the first year holds the 11 payments from February.
    const Schedule s = computeSchedule(kReferenceCases[2].inputs);
    // The 360th payment falls on 2056-01-31, so the years run from 2026 to 2056, 31 in all, and
    // the last holds that single payment.
    ASSERT_EQ(s.years.size(), 31u);
    EXPECT_EQ(s.years.front().year, 2026);
    EXPECT_EQ(s.years.front().paymentCount, 11);
    EXPECT_EQ(s.years[1].paymentCount, 12);
    EXPECT_EQ(s.years.back().year, 2056);
    EXPECT_EQ(s.years.back().paymentCount, 1);
    EXPECT_EQ(s.years.back().balance, 0);
    // rows[10] is the 11th payment, the last of 2026. The first year's closing balance is its
    // balance, and because no year precedes it, the year's interest is that row's interest to
    // date.
    EXPECT_EQ(s.years.front().balance, s.rows[10].balance);
    EXPECT_EQ(s.years.front().interest, s.rows[10].interestSoFar);
}

// ---- Dates -----------------------------------------------------------------------------

struct DateCase {
    const char* loanDate;
    int perYear;
    std::array<const char*, 6> firstSix; // payments 1 to 6 with end timing
};

// From the reference script: a 31st loan date across February in a leap and a common year.
// clang-format off
const DateCase kDateCases[] = {
    {"2024-01-31", 365, {"2024-02-01", "2024-02-02", "2024-02-03", "2024-02-04", "2024-02-05", "2024-02-06"}},
    {"2024-01-31", 360, {"2024-02-01", "2024-02-02", "2024-02-03", "2024-02-04", "2024-02-05", "2024-02-06"}},
    {"2024-01-31", 52, {"2024-02-07", "2024-02-14", "2024-02-21", "2024-02-28", "2024-03-06", "2024-03-13"}},
    {"2024-01-31", 26, {"2024-02-14", "2024-02-28", "2024-03-13", "2024-03-27", "2024-04-10", "2024-04-24"}},
    {"2024-01-31", 24, {"2024-02-15", "2024-02-29", "2024-03-15", "2024-03-31", "2024-04-15", "2024-04-30"}},
    {"2024-01-31", 12, {"2024-02-29", "2024-03-31", "2024-04-30", "2024-05-31", "2024-06-30", "2024-07-31"}},
    {"2024-01-31", 4, {"2024-04-30", "2024-07-31", "2024-10-31", "2025-01-31", "2025-04-30", "2025-07-31"}},
    {"2024-01-31", 2, {"2024-07-31", "2025-01-31", "2025-07-31", "2026-01-31", "2026-07-31", "2027-01-31"}},
    {"2024-01-31", 1, {"2025-01-31", "2026-01-31", "2027-01-31", "2028-01-31", "2029-01-31", "2030-01-31"}},
    {"2025-01-31", 365, {"2025-02-01", "2025-02-02", "2025-02-03", "2025-02-04", "2025-02-05", "2025-02-06"}},
    {"2025-01-31", 360, {"2025-02-01", "2025-02-02", "2025-02-03", "2025-02-04", "2025-02-05", "2025-02-06"}},
    {"2025-01-31", 52, {"2025-02-07", "2025-02-14", "2025-02-21", "2025-02-28", "2025-03-07", "2025-03-14"}},
    {"2025-01-31", 26, {"2025-02-14", "2025-02-28", "2025-03-14", "2025-03-28", "2025-04-11", "2025-04-25"}},
    {"2025-01-31", 24, {"2025-02-15", "2025-02-28", "2025-03-15", "2025-03-31", "2025-04-15", "2025-04-30"}},
    {"2025-01-31", 12, {"2025-02-28", "2025-03-31", "2025-04-30", "2025-05-31", "2025-06-30", "2025-07-31"}},
    {"2025-01-31", 4, {"2025-04-30", "2025-07-31", "2025-10-31", "2026-01-31", "2026-04-30", "2026-07-31"}},
    {"2025-01-31", 2, {"2025-07-31", "2026-01-31", "2026-07-31", "2027-01-31", "2027-07-31", "2028-01-31"}},
    {"2025-01-31", 1, {"2026-01-31", "2027-01-31", "2028-01-31", "2029-01-31", "2030-01-31", "2031-01-31"}},
};
// clang-format on

TEST(ScheduleDates, EachFrequencyStepsFromTheLoanDate) {
    // The table shows month-end clamping. A 31st loan date gives 2024-02-29 in a leap year and
    // 2025-02-28 otherwise, then returns to the 31st in March. So each date steps from the loan
    // date, not from the previous payment; semi-monthly alternates the 15th and the month's end.
    for (const DateCase& c : kDateCases) {
        for (int n = 1; n <= 6; ++n) {
            const auto loanDate = dateOf(c.loanDate);
            EXPECT_EQ(formatIsoDate(paymentDate(loanDate, c.perYear, End, n)), c.firstSix[n - 1])
                << c.loanDate << " at " << c.perYear << " a year, payment " << n;
            // Beginning timing is one period earlier: the first payment on the loan date.
            EXPECT_EQ(formatIsoDate(paymentDate(loanDate, c.perYear, Begin, n + 1)),
                      c.firstSix[n - 1]);
        }
        EXPECT_EQ(formatIsoDate(paymentDate(dateOf(c.loanDate), c.perYear, Begin, 1)), c.loanDate);
    }
}

// ---- Properties over a seeded random corpus ----------------------------------------------

// The interest on a balance computed independently of the engine: the decimal rate's
// digits as a whole number, the product with the balance in 128 bits, and the rounding
// decided on the remainder (twice the remainder against the divisor), halves away.
Money decimalInterest(Money balance, DecimalRate annual, int perYear) {
    unsigned __int128 divisor = 100 * static_cast<unsigned>(perYear);
    for (int i = 0; i < annual.decimals; ++i)
        divisor *= 10;
    const unsigned __int128 product =
        static_cast<unsigned __int128>(balance) * static_cast<unsigned __int128>(annual.units);
    const unsigned __int128 remainder = product % divisor;
    // With both sides non-negative, half away from zero reduces to "twice the remainder is at
    // least the divisor".
    return static_cast<Money>(product / divisor) + (2 * remainder >= divisor ? 1 : 0);
}

// Counts of what the corpus reached, checked at the end, so a generator that stops producing some
// kind of schedule fails the test.
struct CorpusStats {
    int schedules = 0, refused = 0, balloons = 0, earlyEnds = 0, withExtras = 0, begins = 0;
};

// Each draw uses the generator in a fixed order, so a seed reproduces the same corpus only while
// that order is kept. Payments run up to 3,000 for the two daily frequencies and up to 480
// otherwise. Begin timing comes one time in three, and a month's last day one time in four.
ScheduleInputs randomInputs(std::mt19937_64& random) {
    const int frequencies[] = {365, 360, 52, 26, 24, 12, 4, 2, 1};
    auto uniform = [&](long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(random);
    };
    ScheduleInputs in;
    // Loans from a cent to ten million dollars, spread evenly over the orders of magnitude.
    in.loan = std::max<Money>(1, static_cast<Money>(std::pow(
                                     10.0, std::uniform_real_distribution<double>(0, 9)(random))));
    // Three decimals: units from 1 to 30,000 are 0.001 % to 30.000 %, and one draw in ten is a
    // zero rate.
    in.annualRate = DecimalRate{uniform(0, 9) == 0 ? 0 : uniform(1, 30000), 3};
    in.paymentsPerYear = frequencies[uniform(0, 8)];
    in.payments = static_cast<int>(uniform(1, in.paymentsPerYear >= 360 ? 3000 : 480));
    in.timing = uniform(0, 2) == 0 ? Begin : End;
    in.loanDate = year_month_day{year{static_cast<int>(uniform(1990, 2060))},
                                 month{static_cast<unsigned>(uniform(1, 12))},
                                 day{static_cast<unsigned>(uniform(1, 28))}};
    if (uniform(0, 3) == 0)
        in.loanDate = year_month_day{in.loanDate.year() / in.loanDate.month() / last};
    // Taken before any payment is set, so the variations below are relative to the engine's level
    // payment.
    const Money level = levelPayment(in);
    switch (uniform(0, 3)) {
    case 0:
        break; // the level payment
    case 1:    // a little below or above it
        // Within a tenth either way, but never below a cent.
        in.payment = std::max<Money>(1, level + uniform(-level / 10, level / 10));
        break;
    case 2: // well below: mostly balloons, often refused
        in.payment = std::max<Money>(1, level / uniform(2, 20));
        break;
    case 3: // well above: early payoff
        in.payment = level * uniform(2, 10);
        break;
    }
    // Half the draws get a recurring extra of up to a fiftieth of the loan plus a cent, from a
    // random payment. Its end is 0 half the time, otherwise a payment from its start to the last.
    if (uniform(0, 1) == 0) {
        const int from = static_cast<int>(uniform(1, in.payments));
        in.extra = {uniform(0, in.loan / 50 + 1), from,
                    uniform(0, 1) ? 0 : static_cast<int>(uniform(from, in.payments))};
    }
    // Half the draws get one to three lumps, each at any payment and up to a third of the loan;
    // two may share a payment.
    for (long long i = uniform(0, 1) ? uniform(1, 3) : 0; i > 0; --i)
        in.lumps.push_back({static_cast<int>(uniform(1, in.payments)), uniform(0, in.loan / 3)});
    return in;
}

TEST(ScheduleProperties, HoldOverASeededRandomCorpus) {
    // A fixed seed, so a failure reproduces, and the label names its case index.
    std::mt19937_64 random(20261217);
    CorpusStats stats;
    for (int i = 0; i < 3000; ++i) {
        const ScheduleInputs in = randomInputs(random);
        const std::string label = "case " + std::to_string(i) + ": loan " + formatMoney(in.loan) +
                                  " rate " + formatDecimalRate(in.annualRate) + " " +
                                  std::to_string(in.paymentsPerYear) + "/yr n " +
                                  std::to_string(in.payments);
        // Inputs the engine refuses are counted and skipped; checkSchedule returns the problems
        // rather than throwing.
        if (!checkSchedule(in).empty()) {
            ++stats.refused;
            continue;
        }
        const Schedule s = computeSchedule(in);
        ++stats.schedules;
        stats.begins += in.timing == Begin;
        const Money level = levelPayment(in);
        const Money payment = in.payment.value_or(level);

        // before carries each row's balance into the next, and the sums are rebuilt here, not read
        // from the engine.
        Money before = in.loan, principalSum = 0, interestSum = 0;
        ASSERT_FALSE(s.rows.empty()) << label;
        ASSERT_LE(s.rows.size(), static_cast<std::size_t>(in.payments)) << label;
        for (std::size_t k = 0; k < s.rows.size(); ++k) {
            const ScheduleRow& row = s.rows[k];
            ASSERT_EQ(row.number, static_cast<int>(k) + 1) << label;
            const bool first = k == 0;
            // Under begin timing the first payment is on the loan date and bears nothing. Every
            // other row bears interest on the previous balance at the decimal period rate, rounded
            // half away from zero.
            const Money expectedInterest =
                (first && in.timing == Begin)
                    ? 0
                    : decimalInterest(before, in.annualRate, in.paymentsPerYear);
            ASSERT_EQ(row.interest, expectedInterest) << label << " payment " << row.number;
            // The payment splits into interest and principal only; the extra is paid on top and
            // lowers the balance separately.
            ASSERT_EQ(row.payment, row.interest + row.principal) << label;
            ASSERT_GE(row.principal, 0) << label;
            ASSERT_GE(row.extra, 0) << label;
            ASSERT_EQ(row.balance, before - row.principal - row.extra) << label;
            ASSERT_GE(row.balance, 0) << label;
            const bool last = k + 1 == s.rows.size();
            // Every row but the last keeps a positive balance, pays exactly the regular payment
            // and falls strictly before the next row.
            if (!last) {
                ASSERT_GT(row.balance, 0) << label;
                ASSERT_EQ(row.payment, payment) << label;
                ASSERT_FALSE(row.isBalloon) << label;
                ASSERT_LT(sys_days{row.date}, sys_days{s.rows[k + 1].date}) << label;
            }
            // Extras count as principal, so principal plus extras over all rows must equal the
            // loan.
            principalSum += row.principal + row.extra;
            interestSum += row.interest;
            ASSERT_EQ(row.interestSoFar, interestSum) << label;
            before = row.balance;
        }
        const ScheduleRow& lastRow = s.rows.back();
        EXPECT_EQ(lastRow.balance, 0) << label;
        EXPECT_EQ(principalSum, in.loan) << label;
        EXPECT_EQ(s.totals.totalInterest, interestSum) << label;
        // Extras are principal, so what is paid in total is the loan plus the interest.
        EXPECT_EQ(s.totals.totalPaid, in.loan + interestSum) << label;
        EXPECT_EQ(s.totals.paymentsMade, static_cast<int>(s.rows.size())) << label;
        EXPECT_EQ(s.totals.payoffDate, lastRow.date) << label;
        // A balloon is named exactly when a payment below the level payment runs to the
        // end and leaves more than itself for the last row.
        const bool balloon = in.payment && payment < level && lastRow.number == in.payments &&
                             lastRow.payment > payment;
        EXPECT_EQ(lastRow.isBalloon, balloon) << label;
        EXPECT_EQ(s.totals.balloon, balloon ? lastRow.payment : 0) << label;
        stats.balloons += balloon;
        stats.earlyEnds += s.totals.paymentsMade < in.payments;

        // The years must partition the schedule: their payments and the amounts paid add up to the
        // totals.
        Money yearPaid = 0;
        int yearPayments = 0;
        for (const ScheduleYear& y : s.years) {
            yearPaid += y.paid;
            yearPayments += y.paymentCount;
        }
        EXPECT_EQ(yearPaid, s.totals.totalPaid) << label;
        EXPECT_EQ(yearPayments, s.totals.paymentsMade) << label;
        EXPECT_EQ(s.years.back().balance, 0) << label;

        if (s.totals.hasExtras) {
            ++stats.withExtras;
            // Extras never raise the total interest nor lengthen the loan.
            EXPECT_GE(s.totals.interestSaved, 0) << label;
            EXPECT_GE(s.totals.paymentsSaved, 0) << label;
            // Extras are stripped and the loan recomputed: the engine's own "without extras"
            // figures must equal a separate run of the plain loan, row by row.
            ScheduleInputs plain = in;
            plain.extra = {};
            plain.lumps.clear();
            const Schedule without = computeSchedule(plain);
            EXPECT_EQ(s.totals.interestWithoutExtras, without.totals.totalInterest) << label;
            EXPECT_EQ(s.totals.paymentsWithoutExtras, without.totals.paymentsMade) << label;
            // Indexed over the plain schedule's rows, so balancesWithoutExtras must have at least
            // that many entries.
            for (std::size_t k = 0; k < without.rows.size(); ++k)
                ASSERT_EQ(s.balancesWithoutExtras[k], without.rows[k].balance) << label;
        }
    }
    // The corpus reaches every kind of schedule it is meant to cover.
    EXPECT_GT(stats.schedules, 2000);
    EXPECT_GT(stats.refused, 50);
    EXPECT_GT(stats.balloons, 100);
    EXPECT_GT(stats.earlyEnds, 300);
    EXPECT_GT(stats.withExtras, 1000);
    EXPECT_GT(stats.begins, 500);
}

// The window starts its schedule from the payment the main window shows after Calculate;
// pelmora-calc --schedule without --payment uses the level payment. Both must be the same
// cent, or the two would give different schedules for the same loan. The main calculation
// builds the growth by repeated multiplication in doubles, the schedule by expm1/log1p in
// extended precision: they can only part where the payment lies within a hair of half a
// cent, which this corpus of ordinary loans never meets.
TEST(ScheduleProperties, LevelPaymentIsTheMainWindowsPayment) {
    // itung reports through a NoticeSink; only the payment matters here, so notices are dropped.
    struct IgnoredNotices : NoticeSink {
        void notice(const std::string&) override {}
    } notices;
    std::mt19937_64 random(4711);
    const int frequencies[] = {365, 360, 52, 26, 24, 12, 4, 2, 1};
    int raised = 0;
    for (int i = 0; i < 2000; ++i) {
        const int perYear = frequencies[random() % 9];
        // A whole number of dollars, so its text and its cents (loan × 100) name the same amount
        // exactly.
        const Money loan = 100 + static_cast<Money>(random() % 100000000); // whole dollars
        // Thousandths of a percent: 0.001 % to 25.000 %.
        const int rateThousandths = 1 + static_cast<int>(random() % 25000);
        // Up to 14,600 payments for the daily frequencies, up to 480 otherwise.
        const int payments = 1 + static_cast<int>(random() % (perYear >= 360 ? 14600 : 480));

        LoanFields fields;
        fields.loan = std::to_string(loan);
        fields.per = std::to_string(payments);
        // Always three decimals: 6671 gives "6" and "1671".substr(1), that is "6.671"; 5 gives
        // "0.005".
        fields.rat = std::to_string(rateThousandths / 1000) + "." +
                     std::to_string(1000 + rateThousandths % 1000).substr(1);
        fields.frek = std::to_string(perYear);
        // Emptied so that, in ComputeMode::Payment, the assertion below reads the payment text
        // itung leaves in this field.
        fields.pmt.clear();
        LoanFigures figures;
        itung(fields, figures, ComputeMode::Payment, false, notices, '.');

        ScheduleInputs in;
        in.loan = loan * 100;
        // The same text, parsed as an exact decimal, so both calculations start from one rate.
        in.annualRate = parseDecimalRate(fields.rat);
        in.paymentsPerYear = perYear;
        in.payments = payments;
        // Where the rounded payment does not reduce the balance, the schedule raises it by
        // a cent or more and names the payment it replaced: that one is the main window's.
        const Schedule s = computeSchedule(in);
        // formatMoney prints cents with a point and two decimals, the form pmt is compared in.
        ASSERT_EQ(formatMoney(s.totals.levelPaymentRaisedFrom.value_or(levelPayment(in))),
                  fields.pmt)
            << fields.loan << " at " << fields.rat << " % over " << payments << " at " << perYear;
        raised += s.totals.levelPaymentRaisedFrom.has_value();
    }
    EXPECT_GE(raised, 1); // the corpus meets a raised payment (6.671 % a year over 359 years)
}

// ---- Interest rounding --------------------------------------------------------------------

TEST(ScheduleInterest, RoundsTheExactProductByTheRule) {
    using R = RoundingRule;
    struct Row {
        const char* label;
        Money balance;
        PeriodRate rate;
        std::array<Money, 4> interest; // half-away, half-even, down, up
    };
    // decimal() gives the exact decimal period rate, while binaryPeriodRate takes a double
    // literal, so the rows set a rate that is exactly the decimal against one that is only its
    // nearest double.
    const auto decimal = [](const char* annual, int perYear) {
        return simplePeriodRate(parseDecimalRate(annual), perYear);
    };
    // The row "2^62 - 0.5" works out as follows. kMaxMoney is 2^63 − 1 cents, and half of it is
    // 2^62 − 0.5. Half-away and half-even (2^62 is even) both give 2^62, down gives 2^62 − 1 and
    // up gives 2^62. The negative rows show that down goes toward zero and up away from it.
    const Row rows[] = {
        // 2^-7 a period as a binary rate: 64 cents bear exactly half a cent.
        {"0.5", 64, binaryPeriodRate(0.0078125), {1, 0, 0, 1}},
        {"0.49", 63, binaryPeriodRate(0.0078125), {0, 0, 0, 1}},
        {"1.5", 192, binaryPeriodRate(0.0078125), {2, 2, 1, 2}},
        {"2.5", 320, binaryPeriodRate(0.0078125), {3, 2, 2, 3}},
        {"-0.5", -64, binaryPeriodRate(0.0078125), {-1, 0, 0, -1}},
        {"-2.5", -320, binaryPeriodRate(0.0078125), {-3, -2, -2, -3}},
        // The double 0.005 lies a hair above 0.005: as a binary rate, 100 cents round up
        // under every rule but down; the decimal 6 % / 12 is exactly half a cent.
        {"binary 0.005", 100, binaryPeriodRate(0.005), {1, 1, 0, 1}},
        {"decimal 6 %/12", 100, decimal("6", 12), {1, 0, 0, 1}},
        // The faults of binary period rates at exact halves: 1,000.50 at 3 % for a year is
        // 30.015, and 194,998.80 at 5 % a month is 812.495.
        {"1,000.50 at 3 %", 100050, decimal("3", 1), {3002, 3002, 3001, 3002}},
        {"194,998.80 at 5 %/12", 19499880, decimal("5", 12), {81250, 81250, 81249, 81250}},
        {"zero rate", 1, decimal("0", 12), {0, 0, 0, 0}},
        {"zero balance", 0, decimal("30", 1), {0, 0, 0, 0}},
        {"a tiny binary rate", kMaxMoney, binaryPeriodRate(1e-30), {0, 0, 0, 1}},
        {"2^62 - 0.5",
         kMaxMoney,
         binaryPeriodRate(0.5),
         {4611686018427387904, 4611686018427387904, 4611686018427387903, 4611686018427387904}},
        // The largest balance times a rate of 18 digits: a 120-bit product.
        // 92233720368547758.07 x 0.123456789012345678 % = 113868789553634.90617 (Python).
        {"18-digit rate on the largest balance",
         kMaxMoney,
         decimal("0.123456789012345678", 1),
         {11386878955363491, 11386878955363491, 11386878955363490, 11386878955363491}},
    };
    // The rule order matches each row's interest array.
    const R rules[] = {R::HalfAway, R::HalfEven, R::Down, R::Up};
    for (const Row& row : rows)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(interestOn(row.balance, row.rate, rules[k]), row.interest[k])
                << row.label << " by " << roundingRuleName(rules[k]);
    // Twice the largest balance cannot be held as Money, so interestOn throws ScheduleError.
    EXPECT_THROW(interestOn(kMaxMoney, binaryPeriodRate(2.0), R::HalfAway), ScheduleError);
}

TEST(ScheduleInterest, ExactHalvesOfTheDecimalRateInTheSchedule) {
    // 1,000.50 at 3 % for one annual payment: interest 30.015 -> 30.02, payment 1,030.515
    // -> 1,030.52 (an exact half of the level payment itself).
    const Schedule oneYear = computeSchedule(loanOf(100050, "3", 1, 1, "2026-01-01"));
    EXPECT_EQ(oneYear.rows[0].interest, 3002);
    EXPECT_EQ(oneYear.totals.regularPayment, 103052);
    // 200,000 at 5 % monthly over 30 years: payment 21 finds 194,998.80, 812.495 -> 812.50.
    const Schedule monthly = computeSchedule(loanOf(20000000, "5", 12, 360, "2026-01-01"));
    EXPECT_EQ(monthly.rows[19].balance, 19499880);
    EXPECT_EQ(monthly.rows[20].interest, 81250);
}

TEST(ScheduleInterest, RoundingOfTheFractionItself) {
    using R = RoundingRule;
    struct Row {
        __int128 numerator;
        unsigned __int128 denominator;
        std::array<long long, 4> rounded; // half-away, half-even, down, up
    };
    // Down truncates toward zero and Up rounds away from it: −7/2 gives −3 down and −4 up, and
    // −1/3 gives 0 and −1.
    const Row rows[] = {
        {7, 2, {4, 4, 3, 4}},      {5, 2, {3, 2, 2, 3}}, {-5, 2, {-3, -2, -2, -3}},
        {-7, 2, {-4, -4, -3, -4}}, {1, 3, {0, 0, 0, 1}}, {2, 3, {1, 1, 0, 1}},
        {-1, 3, {0, 0, 0, -1}},    {6, 3, {2, 2, 2, 2}}, {0, 7, {0, 0, 0, 0}},
    };
    const R rules[] = {R::HalfAway, R::HalfEven, R::Down, R::Up};
    for (const Row& row : rows)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(
                static_cast<long long>(roundFraction(row.numerator, row.denominator, rules[k])),
                row.rounded[k])
                << static_cast<long long>(row.numerator) << "/"
                << static_cast<long long>(row.denominator) << " by " << roundingRuleName(rules[k]);
    // A product beyond 128 bits: (2^64 - 1) x 2^127 / 2^127 is exact.
    const auto wide = roundProduct(~std::uint64_t{0}, static_cast<unsigned __int128>(1) << 127,
                                   static_cast<unsigned __int128>(1) << 127, R::HalfAway);
    ASSERT_TRUE(wide.has_value());
    EXPECT_TRUE(*wide == ~std::uint64_t{0});
    // Here the quotient is near 2^191, too large to return, so roundProduct gives an empty
    // optional.
    EXPECT_FALSE(roundProduct(~std::uint64_t{0}, ~static_cast<unsigned __int128>(0), 2, R::Down));
}

TEST(ScheduleInterest, DecimalRateTexts) {
    // Rates are held as units and a count of decimals. Trailing zeros after the point are dropped
    // ("6,50" is {65, 1}), an exponent moves the point ("0.065e2" and "65E-1" both give {65, 1},
    // "1e2" gives {100, 0}), and "-0" becomes {0, 0}. So equal rates compare equal and format back
    // to one text.
    const std::tuple<const char*, char, DecimalRate, const char*> read[] = {
        {"6.5", '.', {65, 1}, "6.5"},
        {" 6,50 ", ',', {65, 1}, "6.5"},
        {"6.5e0", '.', {65, 1}, "6.5"},
        {"65E-1", '.', {65, 1}, "6.5"},
        {"0.065e2", '.', {65, 1}, "6.5"},
        {"1e2", '.', {100, 0}, "100"},
        {"7", '.', {7, 0}, "7"},
        {"+0.125", '.', {125, 3}, "0.125"},
        {"-0.25", '.', {-25, 2}, "-0.25"},
        {"-0", '.', {0, 0}, "0"},
        {".5", '.', {5, 1}, "0.5"},
        {"5.", '.', {5, 0}, "5"},
        {"0.000000000000000000000001", '.', {1, 24}, "0.000000000000000000000001"},
        {"123456789012345678", '.', {123456789012345678, 0}, "123456789012345678"},
    };
    // Each text must parse to the given pair and print back as the canonical text.
    for (const auto& [text, separator, rate, back] : read) {
        EXPECT_EQ(parseDecimalRate(text, separator), rate) << text;
        EXPECT_EQ(formatDecimalRate(parseDecimalRate(text, separator)), back) << text;
    }
    // The default separator is '.', so "6,5" is refused. Limits are 18 significant digits and 24
    // decimals, and a rate with few digits can still be too large, as "1e300" shows.
    const std::pair<const char*, const char*> refused[] = {
        {"", "'' is not a valid floating point value"},
        {"6.5%", "'6.5%' is not a valid floating point value"},
        {"1e", "'1e' is not a valid floating point value"},
        {"e5", "'e5' is not a valid floating point value"},
        {"6,5", "'6,5' is not a valid floating point value"},
        {"1234567890123456789",
         "The rate '1234567890123456789' has more than 18 significant digits"},
        {"1234567890123456780000", "The rate '1234567890123456780000' is too large"},
        {"1e300", "The rate '1e300' is too large"},
        {"1e-25", "The rate '1e-25' has more than 24 decimals"},
    };
    for (const auto& [text, message] : refused) {
        // ADD_FAILURE rather than FAIL, so the loop goes on to the remaining texts.
        try {
            parseDecimalRate(text);
            ADD_FAILURE() << text << ": no error";
        } catch (const CalcError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

// ---- Bad input -----------------------------------------------------------------------------

TEST(ScheduleInput, BadInputsAreRefusedWithTheirField) {
    // A spoiler applied to a valid base loan, and the field and exact message the resulting error
    // must carry.
    struct Row {
        const char* label;
        std::function<void(ScheduleInputs&)> spoil;
        ScheduleField field;
        const char* message;
    };
    // The base is 200,000.00 at 6 % monthly for 360 payments; its first period's interest is
    // 1,000.00, which is why 999.99 is refused.
    const Row rows[] = {
        {"zero loan", [](auto& in) { in.loan = 0; }, ScheduleField::Loan,
         "The loan must be more than 0.00"},
        {"negative loan", [](auto& in) { in.loan = -100; }, ScheduleField::Loan,
         "The loan must be more than 0.00"},
        {"negative rate",
         [](auto& in) {
             in.annualRate = {-5, 1};
         },
         ScheduleField::Rate, "The rate must not be negative"},
        {"unknown frequency", [](auto& in) { in.paymentsPerYear = 13; },
         ScheduleField::PaymentsPerYear,
         "There is no frequency of 13 payments a year (365, 360, 52, 26, 24, 12, 4, 2 or 1)"},
        {"no payments", [](auto& in) { in.payments = 0; }, ScheduleField::Payments,
         "The number of payments must be at least 1"},
        {"too many payments", [](auto& in) { in.payments = 100001; }, ScheduleField::Payments,
         "A schedule holds at most 100000 payments"},
        {"zero payment", [](auto& in) { in.payment = 0; }, ScheduleField::Payment,
         "The payment must be more than 0.00"},
        {"date that does not exist",
         [](auto& in) { in.loanDate = year{2026} / February / day{30}; }, ScheduleField::LoanDate,
         "The loan date does not exist"},
        // Dates that are sound in themselves: the payments run past the calendar's end.
        {"last payment after 9999", [](auto& in) { in.loanDate = year{9990} / 1 / 1; },
         ScheduleField::Payments, "The last payment would fall after 9999-12-31"},
        {"last payment after 9999 from a first payment date",
         [](auto& in) {
             in.firstPayment = year{2026} / 3 / 15;
             in.payments = 100000;
         },
         ScheduleField::Payments, "The last payment would fall after 9999-12-31"},
        {"extra from beyond the end",
         [](auto& in) {
             in.extra = {1000, 361, 0};
         },
         ScheduleField::ExtraFrom,
         "The extra payments start at payment 361, after the last payment 360"},
        {"extra to beyond the end",
         [](auto& in) {
             in.extra = {1000, 1, 400};
         },
         ScheduleField::ExtraTo,
         "The extra payments end at payment 400, after the last payment 360"},
        {"extra ends before it starts",
         [](auto& in) {
             in.extra = {1000, 50, 40};
         },
         ScheduleField::ExtraTo,
         "The extra payments end at payment 40, before they start at payment 50"},
        {"negative extra",
         [](auto& in) {
             in.extra = {-1, 1, 0};
         },
         ScheduleField::ExtraAmount, "The extra payment must not be negative"},
        {"lump beyond the end",
         [](auto& in) {
             in.lumps = {{12, 100}, {361, 100}};
         },
         ScheduleField::Lump, "The one-off extra at payment 361 is after the last payment 360"},
        {"lump at payment 0",
         [](auto& in) {
             in.lumps = {{0, 100}};
         },
         ScheduleField::Lump, "A one-off extra must be at payment 1 or later"},
        {"payment below the interest", [](auto& in) { in.payment = 99999; }, ScheduleField::Payment,
         "The payment 999.99 does not cover the first period's interest 1000.00: the loan would "
         "never be paid off"},
        {"huge rate",
         [](auto& in) {
             in.annualRate = {INT64_MAX, 0};
         },
         ScheduleField::Schedule,
         "The payment that repays this loan is too large to hold in cents"},
        {"huge rate with a payment",
         [](auto& in) {
             in.annualRate = {INT64_MAX, 0};
             in.payment = 100;
         },
         ScheduleField::Rate, "The rate is too large: the interest would not fit in cents"},
        {"totals beyond the cents", [](auto& in) { in.loan = kMaxMoney / 2; },
         ScheduleField::Schedule,
         "The amounts of this schedule grow too large to hold in cents (at most "
         "92233720368547758.07)"},
    };
    for (const Row& row : rows) {
        // Each row starts from a fresh valid loan, so only that row's spoiling is wrong in it.
        ScheduleInputs in = loanOf(20000000, "6", 12, 360, "2026-01-31");
        row.spoil(in);
        try {
            computeSchedule(in);
            ADD_FAILURE() << row.label << ": no error";
        } catch (const ScheduleError& error) {
            EXPECT_EQ(error.field(), row.field) << row.label;
            EXPECT_EQ(std::string(error.what()), row.message) << row.label;
            // For lump errors index() names the offending lump's position in the list; both lump
            // rows put it last.
            if (row.field == ScheduleField::Lump) {
                EXPECT_EQ(error.index(), static_cast<int>(in.lumps.size()) - 1) << row.label;
            }
        }
    }
}

TEST(ScheduleInput, EveryBadFieldIsListedAtOnce) {
    // Four fields are bad at once: a zero loan, a −1 % rate, extras from payment 400 of 360 and a
    // lump of −5 cents. checkSchedule reports them all, in this order, without stopping at the
    // first.
    ScheduleInputs in =
        loanOf(0, "-1", 12, 360, "2026-01-31", std::nullopt, End, {5, 400, 0}, {{3, -5}});
    std::vector<ScheduleField> fields;
    for (const ScheduleProblem& problem : checkSchedule(in))
        fields.push_back(problem.field);
    EXPECT_EQ(fields, (std::vector<ScheduleField>{ScheduleField::Loan, ScheduleField::Rate,
                                                  ScheduleField::ExtraFrom, ScheduleField::Lump}));
    // The smallest valid input, 1.00 at 0 % in one annual payment, has no problems.
    EXPECT_TRUE(checkSchedule(loanOf(100, "0", 1, 1, "2026-01-31")).empty());
}

TEST(ScheduleInput, BeginTimingChecksTheInterestAfterTheFirstPayment) {
    // 10,000.00 at 1 % a month: 99.00 paid on the loan date leaves 9,901.00, whose
    // interest is 99.01; 99.01 leaves 9,900.99, whose interest 99.0099 rounds to 99.01.
    ScheduleInputs in = loanOf(1000000, "12", 12, 12, "2026-01-31", 9900, Begin);
    // Only the payment is wrong, so exactly one problem is reported.
    ASSERT_EQ(checkSchedule(in).size(), 1u);
    EXPECT_EQ(checkSchedule(in).front().message,
              "The payment 99.00 does not cover the first period's interest 99.01"
              ": the loan would never be paid off");
    in.payment = 9901;
    EXPECT_TRUE(checkSchedule(in).empty());
    // A single payment on the loan date bears no interest at all.
    in.payments = 1;
    in.payment = 1;
    const Schedule s = computeSchedule(in);
    ASSERT_EQ(s.rows.size(), 1u);
    // A single payment must repay the whole 10,000.00, more than the typed 0.01, so the row is
    // flagged a balloon.
    EXPECT_EQ(s.rows[0].payment, 1000000);
    EXPECT_EQ(s.rows[0].interest, 0);
    EXPECT_TRUE(s.rows[0].isBalloon);
}

// ---- Texts ---------------------------------------------------------------------------------

TEST(ScheduleText, MoneyTexts) {
    // Money is a signed count of cents printed with exactly two decimals, out to the type's limits
    // at both ends.
    const std::pair<Money, const char*> formats[] = {
        {0, "0.00"},
        {5, "0.05"},
        {-5, "-0.05"},
        {100, "1.00"},
        {123456, "1234.56"},
        {-123456789, "-1234567.89"},
        {kMaxMoney, "92233720368547758.07"},
        {std::numeric_limits<Money>::min(), "-92233720368547758.08"},
    };
    for (const auto& [cents, text] : formats)
        EXPECT_EQ(formatMoney(cents), text);

    // A sign, surrounding spaces and a missing leading or trailing digit are accepted, and the
    // separator is given per call.
    const std::tuple<const char*, char, Money> parsed[] = {
        {"1234.56", '.', 123456},
        {" 12 ", '.', 1200},
        {"-0.05", '.', -5},
        {"+7.1", '.', 710},
        {".5", '.', 50},
        {"5.", '.', 500},
        {"0.005", '.', 1}, // the third decimal rounds, halves away from zero
        {"-0.005", '.', -1},
        {"0.00499999", '.', 0},
        {"1,5", ',', 150},
        {"92233720368547758.07", '.', kMaxMoney},
        {"-92233720368547758.08", '.', std::numeric_limits<Money>::min()},
    };
    for (const auto& [text, separator, cents] : parsed)
        EXPECT_EQ(parseMoney(text, separator), cents) << text;

    // Unlike rates, amounts take no exponent, no inner spaces and no grouping. Anything past the
    // largest count of cents is refused with the limit in the message.
    const std::pair<const char*, const char*> refused[] = {
        {"", "'' is not a valid amount"},
        {"abc", "'abc' is not a valid amount"},
        {"1.2.3", "'1.2.3' is not a valid amount"},
        {"1e5", "'1e5' is not a valid amount"},
        {".", "'.' is not a valid amount"},
        {"1 000", "'1 000' is not a valid amount"},
        {"92233720368547758.08",
         "'92233720368547758.08' is too large an amount (at most 92233720368547758.07)"},
        {"99999999999999999999999999",
         "'99999999999999999999999999' is too large an amount (at most 92233720368547758.07)"},
    };
    for (const auto& [text, message] : refused) {
        try {
            parseMoney(text);
            ADD_FAILURE() << text << ": no error";
        } catch (const CalcError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
    // With ',' as the separator, the point is no longer accepted.
    EXPECT_THROW(parseMoney("1.5", ','), CalcError);
}

TEST(ScheduleText, IsoDates) {
    EXPECT_EQ(parseIsoDate("2024-02-29"), year{2024} / February / day{29});
    EXPECT_EQ(parseIsoDate(" 0001-01-01 "), year{1} / January / day{1});
    EXPECT_EQ(formatIsoDate(year{987} / March / day{5}), "0987-03-05");
    // Year 0 and impossible days fail as dates that do not exist. The text must be exactly four,
    // two and two digits joined by hyphens, though surrounding spaces are trimmed.
    const std::pair<const char*, const char*> refused[] = {
        {"2026-02-30", "'2026-02-30' is not a date that exists"},
        {"2025-02-29", "'2025-02-29' is not a date that exists"},
        {"0000-01-01", "'0000-01-01' is not a date that exists"},
        {"2026-13-01", "'2026-13-01' is not a date that exists"},
        {"2026-1-01", "'2026-1-01' is not a date of the form YYYY-MM-DD"},
        {"26-01-01", "'26-01-01' is not a date of the form YYYY-MM-DD"},
        {"2026/01/01", "'2026/01/01' is not a date of the form YYYY-MM-DD"},
        {"2026-0a-01", "'2026-0a-01' is not a date of the form YYYY-MM-DD"},
    };
    for (const auto& [text, message] : refused) {
        try {
            parseIsoDate(text);
            ADD_FAILURE() << text << ": no error";
        } catch (const CalcError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(ScheduleText, CsvQuotingAndLayout) {
    // A field is quoted when it holds a comma, a quote, \n or \r, with inner quotes doubled; other
    // fields, the empty one included, pass unchanged.
    EXPECT_EQ(csvField("plain"), "plain");
    EXPECT_EQ(csvField("a,b"), "\"a,b\"");
    EXPECT_EQ(csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(csvField("cr\r"), "\"cr\r\"");
    EXPECT_EQ(csvField(""), "");

    // kReferenceCases[7] is "balloon": 10,000.00 at 5 % with 200.00 a month from 2026-05-10.
    const Schedule balloon = computeSchedule(kReferenceCases[7].inputs);
    // 2026 holds June to December, 7 payments. 2028 holds four regular payments and the 6,212.24
    // balloon: 800.00 + 6,212.24 = 7,012.24. The three paid amounts sum to 10,812.24, the case's
    // totalPaid, and CSV lines end in \r\n.
    const std::string byYear = scheduleCsv(balloon, ScheduleView::ByYear);
    // The years summed in Python from the reference script's balloon.csv.
    EXPECT_EQ(byYear, "Year,Payments,Paid,Interest,Principal,Extra,Balance\r\n"
                      "2026,7,1400.00,277.72,1122.28,0.00,8877.72\r\n"
                      "2027,12,2400.00,398.43,2001.57,0.00,6876.15\r\n"
                      "2028,5,7012.24,136.09,6876.15,0.00,0.00\r\n");
    const std::string rows = scheduleCsv(balloon);
    // The rows view ends with payment 24 on the payoff date. Its 6,212.24 is 25.78 interest plus
    // 6,186.46 principal, which brings the balance to 0.00, and the row is marked Balloon.
    EXPECT_TRUE(
        rows.ends_with("\r\n24,2028-05-10,6212.24,25.78,6186.46,0.00,0.00,812.24,5,Balloon\r\n"));
}

} // namespace
