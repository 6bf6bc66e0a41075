#include "core/DayCount.h"
#include "core/Schedule.h"
#include "core/ScheduleCsv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

using namespace pelmora;
using namespace std::chrono;

namespace {

year_month_day dateOf(const char* iso) {
    return parseIsoDate(iso);
}

// The rate as typed, in thousandths of a percent ("6.125" is 6125).
void setRate(ScheduleInputs& in, long long thousandths) {
    in.annualRate = DecimalRate{thousandths, 3};
}

// ---- Without the calendar inputs, every schedule stays as it was ------------------------
//
// A seeded corpus of ordinary schedules (every frequency, both timings, given payments,
// balloons, extras) whose CSV and totals were digested by the engine before interest by
// the calendar existed; the digests are in schedule_golden/default_corpus.txt. Setting
// PELMORA_WRITE_DEFAULT_CORPUS=1 rewrites that file from the engine under test: do that
// only from an engine known to be right.

// FNV-1a, 64 bits: a digest that any change of a byte changes.
std::uint64_t digest(const std::string& text, std::uint64_t hash = 14695981039346656037ull) {
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

ScheduleInputs corpusInputs(std::mt19937_64& random) {
    // Plain modulo draws: their values do not depend on the library's distributions.
    const auto draw = [&](long long lo, long long hi) {
        return lo + static_cast<long long>(random() % static_cast<unsigned long long>(hi - lo + 1));
    };
    const int frequencies[] = {365, 360, 52, 26, 24, 12, 4, 2, 1};
    ScheduleInputs in;
    static const Money scales[] = {100, 10000, 1000000, 100000000};
    in.loan = draw(1, 9999) * scales[draw(0, 3)] / 100;
    if (in.loan < 1)
        in.loan = 1;
    setRate(in, draw(0, 6) == 0 ? 0 : draw(1, 24000));
    in.paymentsPerYear = frequencies[draw(0, 8)];
    in.payments = static_cast<int>(draw(1, in.paymentsPerYear >= 360 ? 2000 : 400));
    in.timing = draw(0, 2) == 0 ? PaymentTiming::Begin : PaymentTiming::End;
    in.loanDate = year_month_day{year{static_cast<int>(draw(1995, 2055))},
                                 month{static_cast<unsigned>(draw(1, 12))},
                                 day{static_cast<unsigned>(draw(1, 28))}};
    if (draw(0, 3) == 0)
        in.loanDate = year_month_day{in.loanDate.year() / in.loanDate.month() / last};
    if (draw(0, 2) == 0) {
        try {
            const Money level = levelPayment(in);
            in.payment = std::max<Money>(1, level * draw(50, 300) / 100);
        } catch (const ScheduleError&) {
        }
    }
    if (draw(0, 2) == 0)
        in.extra = {draw(0, in.loan / 40 + 1), static_cast<int>(draw(1, in.payments)), 0};
    if (draw(0, 2) == 0)
        in.lumps.push_back({static_cast<int>(draw(1, in.payments)), draw(0, in.loan / 4)});
    return in;
}

std::string corpusLine(int index, const ScheduleInputs& in) {
    std::ostringstream line;
    line << index << ' ';
    try {
        const Schedule s = computeSchedule(in);
        const ScheduleTotals& t = s.totals;
        std::ostringstream totals;
        totals << t.regularPayment << ' ' << t.paymentsMade << ' ' << t.totalPaid << ' '
               << t.totalInterest << ' ' << t.balloon << ' ' << t.interestSaved << ' '
               << t.paymentsSaved;
        line << std::hex << digest(scheduleCsv(s) + scheduleCsv(s, ScheduleView::ByYear))
             << std::dec << ' ' << totals.str();
    } catch (const ScheduleError& error) {
        line << "refused " << std::hex << digest(error.what());
    }
    return line.str();
}

TEST(ScheduleCalendar, DefaultSchedulesUnchangedOnASeededCorpus) {
    const std::string path = std::string(SCHEDULE_GOLDEN_DIR) + "/default_corpus.txt";
    std::mt19937_64 random(21);
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i)
        lines.push_back(corpusLine(i, corpusInputs(random)));
    if (const char* write = std::getenv("PELMORA_WRITE_DEFAULT_CORPUS"); write && *write == '1') {
        std::ofstream out(path);
        for (const std::string& line : lines)
            out << line << '\n';
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string expected;
    int refused = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(std::getline(in, expected)) << "line " << i << " missing in " << path;
        EXPECT_EQ(lines[i], expected) << "corpus case " << i;
        refused += lines[i].find("refused") != std::string::npos;
    }
    // The corpus must mostly be schedules, not refusals.
    EXPECT_LT(refused, 100);
}

// ---- Figures worked out independently ---------------------------------------------------
//
// The expected rows come from tests/core/calendar_reference.py (Fraction and datetime
// only, run by hand, its printed rows pasted here): {number, date, days, payment,
// interest, principal, balance}, amounts in cents.

struct Row {
    int number;
    const char* date;
    int days;
    Money payment, interest, principal, balance;
};

ScheduleInputs calendarLoan(Money loan, const char* rate, int payments, const char* loanDate,
                            DayCount dayCount, const char* firstPayment = nullptr,
                            RoundingRule rounding = RoundingRule::HalfAway,
                            PaymentTiming timing = PaymentTiming::End) {
    ScheduleInputs in;
    in.loan = loan;
    in.annualRate = parseDecimalRate(rate);
    in.paymentsPerYear = 12;
    in.payments = payments;
    in.loanDate = dateOf(loanDate);
    in.dayCount = dayCount;
    if (firstPayment)
        in.firstPayment = dateOf(firstPayment);
    in.rounding = rounding;
    in.timing = timing;
    // The rows were worked by calendar_reference.py with the level payment of equal
    // periods, the last payment taking up the calendar: the odd-interest rule "last". The
    // default rule, a payment level over the periods as they fall, is checked in
    // test_odd_interest.cpp.
    in.oddInterest = OddInterest::Last;
    return in;
}

void expectRow(const ScheduleRow& got, const Row& want) {
    SCOPED_TRACE("payment " + std::to_string(want.number));
    EXPECT_EQ(got.number, want.number);
    EXPECT_EQ(formatIsoDate(got.date), want.date);
    EXPECT_EQ(got.days, want.days);
    EXPECT_EQ(got.payment, want.payment);
    EXPECT_EQ(got.interest, want.interest);
    EXPECT_EQ(got.principal, want.principal);
    EXPECT_EQ(got.balance, want.balance);
}

TEST(ScheduleCalendar, Actual365FiguresOnAnUnchangedBalance) {
    // 300,000 at 6 %: 1,528.77 for 31 days, 1,380.82 for 28; the twelve months of 2026,
    // each rounded, add up to 18,000.01.
    InterestTerms terms;
    terms.annualRate = parseDecimalRate("6");
    terms.dayCount = DayCount::Actual365;
    EXPECT_EQ(periodInterest(30000000, terms, dateOf("2026-01-01"), dateOf("2026-02-01")), 152877);
    EXPECT_EQ(periodInterest(30000000, terms, dateOf("2026-02-01"), dateOf("2026-03-01")), 138082);
    Money year = 0;
    year_month_day start = dateOf("2026-01-01");
    for (int month = 1; month <= 12; ++month) {
        const year_month_day end = stepDate(dateOf("2026-01-01"), 12, month);
        year += periodInterest(30000000, terms, start, end);
        start = end;
    }
    EXPECT_EQ(year, 1800001);
}

TEST(ScheduleCalendar, TwelveMonthsOnActual365RowByRow) {
    // 25,000.00 at 7.25 % from 2026-01-15, twelve monthly payments.
    const Row rows[] = {
        {1, "2026-02-15", 31, 216605, 15394, 201211, 2298789},
        {2, "2026-03-15", 28, 216605, 12785, 203820, 2094969},
        {3, "2026-04-15", 31, 216605, 12900, 203705, 1891264},
        {4, "2026-05-15", 30, 216605, 11270, 205335, 1685929},
        {5, "2026-06-15", 31, 216605, 10381, 206224, 1479705},
        {6, "2026-07-15", 30, 216605, 8817, 207788, 1271917},
        {7, "2026-08-15", 31, 216605, 7832, 208773, 1063144},
        {8, "2026-09-15", 31, 216605, 6546, 210059, 853085},
        {9, "2026-10-15", 30, 216605, 5083, 211522, 641563},
        {10, "2026-11-15", 31, 216605, 3950, 212655, 428908},
        {11, "2026-12-15", 30, 216605, 2556, 214049, 214859},
        {12, "2027-01-15", 31, 216182, 1323, 214859, 0},
    };
    const Schedule s =
        computeSchedule(calendarLoan(2500000, "7.25", 12, "2026-01-15", DayCount::Actual365));
    ASSERT_EQ(s.rows.size(), std::size(rows));
    for (std::size_t i = 0; i < s.rows.size(); ++i)
        expectRow(s.rows[i], rows[i]);
    EXPECT_EQ(s.totals.regularPayment, 216605);
    EXPECT_EQ(s.totals.totalInterest, 98837);
    EXPECT_EQ(s.totals.lastPayment, 216182);
    EXPECT_EQ(s.totals.balloon, 0); // the last payment takes up the calendar, no balloon
    EXPECT_TRUE(s.showsDays);
}

// The CSV keeps both inserted columns: the days after the date, the fee after the payment.
TEST(ScheduleCalendar, CsvWithDaysAndAPeriodicFee) {
    ScheduleInputs in = calendarLoan(2500000, "7.25", 12, "2026-01-15", DayCount::Actual365);
    in.periodicFee = 250;
    const std::string csv = scheduleCsv(computeSchedule(in));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n", csv.find("\r\n") + 2) + 2),
              "No.,Date,Days,Payment,Fee,Interest,Principal,Extra,Balance,Interest so far,Rate,"
              "Note\r\n1,2026-02-15,31,2166.05,2.50,153.94,2012.11,0.00,22987.89,153.94,7.25,\r\n");
}

TEST(ScheduleCalendar, BeginningTimingChargesNothingOnTheLoanDate) {
    // 10,000.00 at 5 % from 2026-01-31 on actual/365, payments at the beginning.
    const Row rows[] = {
        {1, "2026-01-31", 0, 85252, 0, 85252, 914748},
        {2, "2026-02-28", 28, 85252, 3509, 81743, 833005},
        {3, "2026-03-31", 31, 85252, 3537, 81715, 751290},
        {4, "2026-04-30", 30, 85252, 3087, 82165, 669125},
        {5, "2026-05-31", 31, 85252, 2841, 82411, 586714},
        {6, "2026-06-30", 30, 85252, 2411, 82841, 503873},
        {7, "2026-07-31", 31, 85252, 2140, 83112, 420761},
        {8, "2026-08-31", 31, 85252, 1787, 83465, 337296},
        {9, "2026-09-30", 30, 85252, 1386, 83866, 253430},
        {10, "2026-10-31", 31, 85252, 1076, 84176, 169254},
        {11, "2026-11-30", 30, 85252, 696, 84556, 84698},
        {12, "2026-12-31", 31, 85058, 360, 84698, 0},
    };
    const Schedule s =
        computeSchedule(calendarLoan(1000000, "5", 12, "2026-01-31", DayCount::Actual365, nullptr,
                                     RoundingRule::HalfAway, PaymentTiming::Begin));
    ASSERT_EQ(s.rows.size(), std::size(rows));
    for (std::size_t i = 0; i < s.rows.size(); ++i)
        expectRow(s.rows[i], rows[i]);
}

// Odd first periods: 20,000.00 at 6.5 %, 24 monthly payments, the first on 2026-02-15,
// from a loan date 45 days (2026-01-01) or 10 days (2026-02-05) before it. Rows 1, 2 and
// 24, the level payment and the total interest.
struct OddCase {
    const char* name;
    const char* loanDate;
    DayCount dayCount;
    Row first, second, last;
    Money totalInterest;
};

// clang-format off
const OddCase kOddCases[] = {
    {"45 days periodic", "2026-01-01", DayCount::Periodic,
     {1, "2026-02-15", 45, 89093, 15726, 73367, 1926633}, {2, "2026-03-15", 28, 89093, 10436, 78657, 1847976},
     {24, "2028-01-15", 31, 94621, 510, 94111, 0}, 143760},
    {"10 days periodic", "2026-02-05", DayCount::Periodic,
     {1, "2026-02-15", 10, 89093, 3495, 85598, 1914402}, {2, "2026-03-15", 28, 89093, 10370, 78723, 1835679},
     {24, "2028-01-15", 31, 80770, 435, 80335, 0}, 129909},
    {"45 days actual/360", "2026-01-01", DayCount::Actual360,
     {1, "2026-02-15", 45, 89093, 16250, 72843, 1927157}, {2, "2026-03-15", 28, 89093, 9743, 79350, 1847807},
     {24, "2028-01-15", 31, 96575, 538, 96037, 0}, 145714},
    {"10 days actual/360", "2026-02-05", DayCount::Actual360,
     {1, "2026-02-15", 10, 89093, 3611, 85482, 1914518}, {2, "2026-03-15", 28, 89093, 9679, 79414, 1835104},
     {24, "2028-01-15", 31, 82241, 458, 81783, 0}, 131380},
    {"45 days 30/360", "2026-01-01", DayCount::Thirty360,
     {1, "2026-02-15", 44, 89093, 15889, 73204, 1926796}, {2, "2026-03-15", 30, 89093, 10437, 78656, 1848140},
     {24, "2028-01-15", 30, 94805, 511, 94294, 0}, 143944},
    {"10 days 30/360", "2026-02-05", DayCount::Thirty360,
     {1, "2026-02-15", 10, 89093, 3611, 85482, 1914518}, {2, "2026-03-15", 30, 89093, 10370, 78723, 1835795},
     {24, "2028-01-15", 30, 80902, 436, 80466, 0}, 130041},
    {"45 days actual/actual", "2026-01-01", DayCount::ActualActual,
     {1, "2026-02-15", 45, 89093, 16027, 73066, 1926934}, {2, "2026-03-15", 28, 89093, 9608, 79485, 1847449},
     {24, "2028-01-15", 31, 94404, 518, 93886, 0}, 143543},
    {"10 days actual/actual", "2026-02-05", DayCount::ActualActual,
     {1, "2026-02-15", 10, 89093, 3562, 85531, 1914469}, {2, "2026-03-15", 28, 89093, 9546, 79547, 1834922},
     {24, "2028-01-15", 31, 80290, 440, 79850, 0}, 129429},
};
// clang-format on

TEST(ScheduleCalendar, OddFirstPeriods) {
    for (const OddCase& c : kOddCases) {
        SCOPED_TRACE(c.name);
        const Schedule s =
            computeSchedule(calendarLoan(2000000, "6.5", 24, c.loanDate, c.dayCount, "2026-02-15"));
        ASSERT_EQ(s.rows.size(), 24u);
        expectRow(s.rows[0], c.first);
        expectRow(s.rows[1], c.second);
        expectRow(s.rows[23], c.last);
        EXPECT_EQ(s.totals.regularPayment, 89093); // the level payment, as without the calendar
        EXPECT_EQ(s.totals.totalInterest, c.totalInterest);
        EXPECT_EQ(s.totals.lastPayment, c.last.payment);
        EXPECT_EQ(formatIsoDate(s.totals.payoffDate), "2028-01-15");
    }
}

TEST(ScheduleCalendar, EachRoundingRuleOnExactHalves) {
    // 1,001.00 and 1,003.00 at 6 % monthly: the first interest is exactly 500.5 and 501.5
    // cents; the level payments (504.255... and 505.256...) are rounded by the same rule.
    struct Case {
        Money loan;
        RoundingRule rule;
        Money level;
        Row first, second;
    };
    const Case cases[] = {
        {100100,
         RoundingRule::HalfAway,
         50426,
         {1, "2026-02-15", 31, 50426, 501, 49925, 50175},
         {2, "2026-03-15", 28, 50426, 251, 50175, 0}},
        {100100,
         RoundingRule::HalfEven,
         50426,
         {1, "2026-02-15", 31, 50426, 500, 49926, 50174},
         {2, "2026-03-15", 28, 50425, 251, 50174, 0}},
        {100100,
         RoundingRule::Down,
         50425,
         {1, "2026-02-15", 31, 50425, 500, 49925, 50175},
         {2, "2026-03-15", 28, 50425, 250, 50175, 0}},
        {100100,
         RoundingRule::Up,
         50426,
         {1, "2026-02-15", 31, 50426, 501, 49925, 50175},
         {2, "2026-03-15", 28, 50426, 251, 50175, 0}},
        {100300,
         RoundingRule::HalfAway,
         50526,
         {1, "2026-02-15", 31, 50526, 502, 50024, 50276},
         {2, "2026-03-15", 28, 50527, 251, 50276, 0}},
        {100300,
         RoundingRule::HalfEven,
         50526,
         {1, "2026-02-15", 31, 50526, 502, 50024, 50276},
         {2, "2026-03-15", 28, 50527, 251, 50276, 0}},
        {100300,
         RoundingRule::Down,
         50526,
         {1, "2026-02-15", 31, 50526, 501, 50025, 50275},
         {2, "2026-03-15", 28, 50526, 251, 50275, 0}},
        {100300,
         RoundingRule::Up,
         50527,
         {1, "2026-02-15", 31, 50527, 502, 50025, 50275},
         {2, "2026-03-15", 28, 50527, 252, 50275, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loan) + " " + roundingRuleName(c.rule));
        const ScheduleInputs in =
            calendarLoan(c.loan, "6", 2, "2026-01-15", DayCount::Periodic, nullptr, c.rule);
        EXPECT_EQ(levelPayment(in), c.level);
        const Schedule s = computeSchedule(in);
        ASSERT_EQ(s.rows.size(), 2u);
        expectRow(s.rows[0], c.first);
        expectRow(s.rows[1], c.second);
        EXPECT_FALSE(s.showsDays); // a rounding rule alone adds no days column
    }
}

TEST(ScheduleCalendar, ThirtyYearsOnActualActual) {
    // 300,000.00 at 6 % from 2026-01-31: 1,380.82 for February's 28 days.
    const Schedule s =
        computeSchedule(calendarLoan(30000000, "6", 360, "2026-01-31", DayCount::ActualActual));
    ASSERT_EQ(s.rows.size(), 360u);
    expectRow(s.rows[0], {1, "2026-02-28", 28, 179865, 138082, 41783, 29958217});
    expectRow(s.rows[1], {2, "2026-03-31", 31, 179865, 152664, 27201, 29931016});
    expectRow(s.rows[359], {360, "2056-01-31", 31, 141510, 716, 140794, 0});
    EXPECT_EQ(s.totals.totalInterest, 34713045);
}

TEST(ScheduleCalendar, ADayCountSetsCompoundingAside) {
    // 5 % compounded twice a year, paid monthly, on actual/365: every interest is the
    // annual rate by the days, as without compounding, and a notice says so.
    ScheduleInputs plain = calendarLoan(10000000, "5", 24, "2026-01-31", DayCount::Actual365);
    ScheduleInputs compounded = plain;
    compounded.compoundingPerYear = 2;
    const Schedule a = computeSchedule(plain), b = computeSchedule(compounded);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t i = 0; i < a.rows.size(); ++i)
        EXPECT_EQ(a.rows[i].interest, b.rows[i].interest) << "payment " << i + 1;
    EXPECT_EQ(a.totals.regularPayment, b.totals.regularPayment);
    EXPECT_EQ(calendarNotice(compounded).value_or("(none)"),
              "The day count actual/365 charges the annual rate by the days, so the compounding "
              "2 times a year does not apply");
    EXPECT_FALSE(calendarNotice(plain).has_value());
    compounded.dayCount = DayCount::Periodic;
    EXPECT_FALSE(calendarNotice(compounded).has_value());
}

// ---- Bad input ---------------------------------------------------------------------------

TEST(ScheduleCalendar, BadCalendarInputsAreRefusedWithTheirField) {
    struct Case {
        const char* label;
        std::function<void(ScheduleInputs&)> change;
        ScheduleField field;
        const char* message;
    };
    const Case cases[] = {
        {"first payment on the loan date",
         [](ScheduleInputs& in) { in.firstPayment = dateOf("2026-01-15"); },
         ScheduleField::FirstPayment,
         "The first payment date 2026-01-15 must be after the loan date 2026-01-15"},
        {"first payment too late",
         [](ScheduleInputs& in) { in.firstPayment = dateOf("2027-02-16"); },
         ScheduleField::FirstPayment,
         "The first payment date 2027-02-16 is more than one period and twelve months after the "
         "loan date 2026-01-15 (2027-02-15 at the latest)"},
        {"first payment with beginning timing",
         [](ScheduleInputs& in) {
             in.firstPayment = dateOf("2026-02-01");
             in.timing = PaymentTiming::Begin;
         },
         ScheduleField::FirstPayment,
         "A first payment date does not go with payments at the beginning of the period: the "
         "first payment then falls on the loan date"},
        {"unknown day count", [](ScheduleInputs& in) { in.dayCount = static_cast<DayCount>(9); },
         ScheduleField::DayCount,
         "The day count must be periodic, 30/360, actual/365, actual/360 or actual/actual"},
        // 10,000.00 at 12 % on actual/365: 101.92 for a 31-day month (payment 1, from
        // 2026-01-15), 92.05 for February; a payment of 100.00 covers February only.
        {"payment below the longest period's interest",
         [](ScheduleInputs& in) {
             in.dayCount = DayCount::Actual365;
             in.payment = 10000;
         },
         ScheduleField::Payment,
         "The payment 100.00 does not cover the interest 101.92 of the longest period, payment "
         "1's from 2026-01-15 to 2026-02-15: the loan would never be paid off"},
        // A 45-day odd first period under periodic: 100.00 x 45/31 = 145.16.
        {"payment below an odd first period's interest",
         [](ScheduleInputs& in) {
             in.loanDate = dateOf("2026-01-01");
             in.firstPayment = dateOf("2026-02-15");
             in.payment = 14515;
         },
         ScheduleField::Payment,
         "The payment 145.15 does not cover the interest 145.16 of the longest period, payment "
         "1's from 2026-01-01 to 2026-02-15: the loan would never be paid off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScheduleInputs in = calendarLoan(1000000, "12", 24, "2026-01-15", DayCount::Periodic);
        c.change(in);
        try {
            computeSchedule(in);
            ADD_FAILURE() << "accepted";
        } catch (const ScheduleError& error) {
            EXPECT_EQ(error.field(), c.field);
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // The payment that just covers the longest period is taken.
    ScheduleInputs in = calendarLoan(1000000, "12", 24, "2026-01-15", DayCount::Actual365);
    in.payment = 10192;
    EXPECT_NO_THROW(computeSchedule(in));
}

// ---- Properties over a seeded corpus of calendar schedules ----------------------------

TEST(ScheduleCalendar, PropertiesOverASeededCorpus) {
    // Random loans on actual/365 and actual/360 with odd first periods and extras: the
    // principal parts add up to the loan, the balance ends at 0.00, the payments step
    // from the first payment date, each row's days are the calendar days, and each
    // interest is balance x units x days / (10^(decimals + 2) x basis) rounded half away,
    // computed here in 128-bit integers.
    std::mt19937_64 random(2112);
    const auto draw = [&](long long lo, long long hi) {
        return lo + static_cast<long long>(random() % static_cast<unsigned long long>(hi - lo + 1));
    };
    const int frequencies[] = {365, 360, 52, 26, 24, 12, 4, 2, 1};
    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        ScheduleInputs in;
        in.loan = draw(100, 500000000);
        in.annualRate = DecimalRate{draw(0, 20000), 3};
        in.paymentsPerYear = frequencies[draw(0, 8)];
        // Up to 40 years: over centuries at a high rate a level payment can fall short of
        // a long period's interest year after year, and the balance outgrows the cents.
        in.payments = static_cast<int>(draw(1, std::min(40 * in.paymentsPerYear, 1500)));
        in.loanDate = year_month_day{year{static_cast<int>(draw(2000, 2040))},
                                     month{static_cast<unsigned>(draw(1, 12))},
                                     day{static_cast<unsigned>(draw(1, 31))}};
        if (!in.loanDate.ok())
            in.loanDate = year_month_day{in.loanDate.year() / in.loanDate.month() / last};
        in.dayCount = draw(0, 1) ? DayCount::Actual365 : DayCount::Actual360;
        if (draw(0, 1))
            in.firstPayment = year_month_day{
                sys_days{in.loanDate} +
                days{draw(1, actualDays(in.loanDate,
                                        latestFirstPayment(in.loanDate, in.paymentsPerYear)))}};
        if (draw(0, 2) == 0)
            in.extra = {draw(0, in.loan / 30 + 1), static_cast<int>(draw(1, in.payments)), 0};
        Schedule s;
        try {
            s = computeSchedule(in);
        } catch (const ScheduleError& error) {
            ADD_FAILURE() << "case " << i << " refused: " << error.what() << " (" << in.loan
                          << " at " << formatDecimalRate(in.annualRate) << " %, "
                          << in.paymentsPerYear << " a year, " << in.payments << " payments from "
                          << formatIsoDate(in.loanDate) << ", first "
                          << (in.firstPayment ? formatIsoDate(*in.firstPayment) : "none") << ", "
                          << dayCountName(in.dayCount) << ")";
            continue;
        }
        const int basis = in.dayCount == DayCount::Actual365 ? 365 : 360;
        Money principal = 0;
        Money balance = in.loan;
        year_month_day start = in.loanDate;
        for (const ScheduleRow& row : s.rows) {
            SCOPED_TRACE("case " + std::to_string(i) + " payment " + std::to_string(row.number));
            const year_month_day expectedDate =
                in.firstPayment ? stepDate(*in.firstPayment, in.paymentsPerYear, row.number - 1)
                                : stepDate(in.loanDate, in.paymentsPerYear, row.number);
            ASSERT_EQ(formatIsoDate(row.date), formatIsoDate(expectedDate));
            const std::int64_t dayCount = (sys_days{row.date} - sys_days{start}).count();
            ASSERT_EQ(row.days, dayCount);
            const unsigned __int128 numerator =
                static_cast<unsigned __int128>(balance) *
                static_cast<unsigned __int128>(in.annualRate.units) *
                static_cast<unsigned __int128>(dayCount);
            const unsigned __int128 denominator = static_cast<unsigned __int128>(100000) * basis;
            const auto expected = static_cast<Money>((2 * numerator + denominator) /
                                                     (2 * denominator)); // halves away
            ASSERT_EQ(row.interest, expected);
            principal += row.principal + row.extra;
            balance = row.balance;
            start = row.date;
        }
        EXPECT_EQ(principal, in.loan) << "case " << i;
        EXPECT_EQ(s.rows.back().balance, 0) << "case " << i;
        ++checked;
    }
    EXPECT_GT(checked, 390);
}

} // namespace
