// The schedule's loan terms: rate changes, compounding, interest-only payments, recasts
// after extras and equal-principal repayment, and the level payment that must repay.
#include "core/Schedule.h"
#include "core/ScheduleCsv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>

using namespace pelmora;
using namespace std::chrono;

namespace {

// ---- Cases worked out independently ---------------------------------------------------
//
// The expected figures come from tests/core/loan_terms_reference.py, an exact computation
// in Python written from the rules of each term (Decimal rates, Fraction interests and
// annuity payments, the compounded rate through Decimal at 60 digits and float()). It was
// run by hand and its printed table pasted below; the cases marked golden have every row
// in schedule_golden/terms_<name>.csv. Rerun it after changing a case.

struct Terms {
    Money loan;
    const char* rate;
    int perYear;
    int payments;
    const char* date;
    // Each key is either a payment number such as "61" or an ISO date such as "2031-01-15";
    // inputsOf tells them apart by the dash.
    std::vector<std::pair<std::string, const char*>> changes = {}; // "61" or "2031-01-15"
    AfterRateChange after = AfterRateChange::Payment;
    // 0 leaves compoundingPerYear unset, which the engine treats as no compounding apart from the
    // payment frequency.
    int compounding = 0;
    // The number of leading interest-only payments; 0 means none.
    int interestOnly = 0;
    ExtraEffect effect = ExtraEffect::Term;
    Repayment repayment = Repayment::Level;
    PaymentTiming timing = PaymentTiming::End;
    RecurringExtra extra = {};
    std::vector<LumpSum> lumps = {};
};

// Copies a Terms case into ScheduleInputs field by field, parsing the rate and date strings.
// Fields that Terms does not carry, such as the payment, first payment date and day count, keep
// ScheduleInputs' defaults.
ScheduleInputs inputsOf(const Terms& t) {
    ScheduleInputs in;
    in.loan = t.loan;
    in.annualRate = parseDecimalRate(t.rate);
    in.paymentsPerYear = t.perYear;
    in.payments = t.payments;
    in.loanDate = parseIsoDate(t.date);
    for (const auto& [from, rate] : t.changes) {
        RateChange change;
        // A key with a dash becomes a change by date, anything else a change by payment number. So
        // "61" sets fromPayment = 61 and "2031-01-15" sets fromDate.
        if (from.find('-') != std::string::npos)
            change.fromDate = parseIsoDate(from);
        else
            change.fromPayment = std::stoi(from);
        change.rate = parseDecimalRate(rate);
        // Changes are pushed in the order the case lists them. RatesInForceAndTheirMarks relies on
        // the engine to put them in payment order.
        in.rateChanges.push_back(change);
    }
    in.afterRateChange = t.after;
    in.compoundingPerYear = t.compounding;
    in.interestOnly = t.interestOnly;
    in.extraEffect = t.effect;
    in.repayment = t.repayment;
    in.timing = t.timing;
    in.extra = t.extra;
    in.lumps = t.lumps;
    return in;
}

// The figures for one row of the expected table; number is 1-based, as the schedule numbers its
// rows.
struct RowCheck {
    int number;
    Money payment, interest, principal, balance;
};

// The totals a case must produce plus a few spot-checked rows. The sentinels -1 and 0 stand for an
// absent optional total, so they can be compared through value_or.
struct Expected {
    const char* name;
    Money regularPayment;
    int paymentsMade;
    Money totalPaid, totalInterest;
    const char* payoffDate;
    Money interestSaved;
    // Compared with levelPaymentRaisedFrom.value_or(-1). For example, 476190 in "raised level
    // payment" is the rounded level payment that had to be raised by a cent.
    Money raisedFrom;         // -1: none
    int firstNegative;        // 0: none
    // Compared with lastRegularPayment.value_or(-1); in the recast cases it is the payment in
    // force at the end.
    Money lastRegularPayment; // -1: none
    std::vector<RowCheck> rows;
};

// Short names keep the one-line rows of kTermsCases readable.
constexpr auto Term = AfterRateChange::Term;
// Recast is ExtraEffect::Payment: after an extra, the payment is recomputed and the term stays the
// same.
constexpr auto Recast = ExtraEffect::Payment;
constexpr auto EqualPrincipal = Repayment::EqualPrincipal;
constexpr auto Begin = PaymentTiming::Begin;

// A case, its expected figures, and whether its whole CSV is also compared with a golden file.
struct TermsCase {
    Terms terms;
    Expected expected;
    bool golden = false;
};

// clang-format off
const TermsCase kTermsCases[] = {
    // A 5/1 adjustable-rate mortgage: 4 % for 60 payments, then 6.5 %, the payment recomputed.
    {{30000000, "4", 12, 360, "2026-01-01", {{"61", "6.5"}}},
     {"arm 5/1 payment", 143225, 360, 63557281, 33557281, "2056-01-01", 0, -1, 0, -1, {{60, 143225, 90623, 52602, 27134229}, {61, 183212, 146977, 36235, 27097994}, {360, 183393, 988, 182405, 0}}},
     true},
    // The same rise to 5 % (given by date) with the payment kept: the loan ends later.
    {{30000000, "4", 12, 360, "2026-01-01", {{"2031-01-15", "5"}}, Term},
     {"arm 5/1 term to 5 %", 143225, 435, 62249788, 32249788, "2062-04-01", 0, -1, 0, -1, {{61, 143225, 113059, 30166, 27104063}}}},
    // 5 % compounded twice a year, paid monthly, over 25 years.
    {{50000000, "5", 12, 300, "2026-03-01", {}, AfterRateChange::Payment, 2},
     {"canadian 25 years", 290802, 300, 87240900, 37240900, "2051-03-01", 0, -1, 0, -1, {{1, 290802, 206196, 84606, 49915394}, {300, 291102, 1196, 289906, 0}}},
     true},
    {{30000000, "6", 12, 360, "2026-01-31", {}, AfterRateChange::Payment, 0, 24},
     {"interest only 24", 184537, 360, 65604606, 35604606, "2056-01-31", 0, -1, 0, -1, {{1, 150000, 150000, 0, 30000000}, {24, 150000, 150000, 0, 30000000}, {25, 184537, 150000, 34537, 29965463}, {360, 184711, 919, 183792, 0}}}},
    {{30000000, "6", 12, 360, "2026-01-31", {}, AfterRateChange::Payment, 0, 24, ExtraEffect::Term, Repayment::Level, PaymentTiming::End, {}, {{12, 5000000}}},
     {"interest only with extra", 153781, 360, 59970403, 29970403, "2056-01-31", 5634203, -1, 0, -1, {{24, 125000, 125000, 0, 25000000}, {25, 153781, 125000, 28781, 24971219}}}},
    {{20000000, "6", 12, 360, "2026-01-31", {}, AfterRateChange::Payment, 0, 0, Recast, Repayment::Level, PaymentTiming::End, {}, {{12, 1000000}}},
     {"recast after a lump", 119910, 360, 42055286, 22055286, "2056-01-31", 1112418, -1, 0, 113840, {{12, 119910, 98877, 21033, 18754399}, {13, 113840, 93772, 20068, 18734331}, {360, 113886, 567, 113319, 0}}}},
    {{1000000, "7.5", 12, 12, "2026-01-15", {}, AfterRateChange::Payment, 0, 0, ExtraEffect::Term, EqualPrincipal},
     {"equal principal 12", 89583, 12, 1040626, 40626, "2027-01-15", 0, -1, 0, -1, {{1, 89583, 6250, 83333, 916667}, {12, 83858, 521, 83337, 0}}},
     true},
    {{1200000, "6", 12, 12, "2026-01-15", {{"7", "9"}}, AfterRateChange::Payment, 0, 0, ExtraEffect::Term, EqualPrincipal},
     {"equal principal with a change", 106000, 12, 1244250, 44250, "2027-01-15", 0, -1, 0, -1, {{6, 103500, 3500, 100000, 600000}, {7, 104500, 4500, 100000, 500000}, {12, 100750, 750, 100000, 0}}}},
    {{1200000, "6", 12, 12, "2026-01-15", {}, AfterRateChange::Payment, 0, 0, Recast, EqualPrincipal, PaymentTiming::End, {}, {{3, 200000}}},
     {"equal principal recast", 106000, 12, 1234000, 34000, "2027-01-15", 5000, -1, 0, 77777, {{3, 105000, 5000, 100000, 700000}, {4, 81277, 3500, 77777, 622223}, {12, 78173, 389, 77784, 0}}}},
    // A rise to 15 % from payment 13 and back to 4 % from 37, the payment kept: below the
    // interest in between.
    {{10000000, "5", 12, 120, "2026-01-01", {{"13", "15"}, {"37", "4"}}, Term},
     {"negative amortization", 106066, 143, 15064907, 5064907, "2037-12-01", 0, -1, 13, -1, {{12, 106066, 38653, 67413, 9209250}, {13, 106066, 115116, -9050, 9218300}, {36, 106066, 118109, -12043, 9460725}, {37, 106066, 31536, 74530, 9386195}}}},
    {{30000000, "6.5", 12, 360, "2026-01-01", {{"61", "7.25"}, {"121", "5.125"}, {"181", "6"}}, AfterRateChange::Payment, 0, 0, Recast, Repayment::Level, PaymentTiming::End, {10000, 1, 0}},
     {"three changes with recasts", 189620, 360, 64519789, 34519789, "2056-01-01", 1941212, -1, 0, 106246, {{60, 185774, 149230, 36544, 27503595}, {61, 198798, 166168, 32630, 27460965}, {181, 168872, 100059, 68813, 19933078}, {360, 106246, 529, 105717, 0}}}},
    {{5000000, "3.9", 52, 260, "2026-02-28", {{"2027-03-01", "4.4"}, {"2028-03-01", "3.15"}}, AfterRateChange::Payment, 12, 0, ExtraEffect::Term, Repayment::Level, Begin},
     {"weekly with changes by date", 21156, 260, 5482899, 482899, "2031-02-15", 0, -1, 0, -1, {{1, 21156, 0, 21156, 4978844}, {2, 21156, 3729, 17427, 4961417}, {53, 21156, 3051, 18105, 4055137}, {260, 21017, 13, 21004, 0}}}},
    // 100,000 at 60 % over 360 months, paid at the beginning: the rounded level payment
    // 4,761.90 equals the interest of the second period; 4,761.91 repays (early).
    {{10000000, "60", 12, 360, "2026-01-01", {}, AfterRateChange::Payment, 0, 0, ExtraEffect::Term, Repayment::Level, Begin},
     {"raised level payment", 476191, 280, 133196835, 123196835, "2049-04-01", 0, 476190, 0, -1, {{1, 476191, 0, 476191, 9523809}, {2, 476191, 476190, 1, 9523808}, {3, 476191, 476190, 1, 9523807}, {280, 339546, 16169, 323377, 0}}}},
    // 100,000 at 5 % over 100,000 daily payments: 13.70 is the daily interest itself.
    {{10000000, "5", 365, 100000, "2026-01-01"},
     {"raised daily payment", 1371, 52298, 71699891, 61699891, "2169-03-10", 0, 1370, 0, -1, {{1, 1371, 1370, 1, 9999999}, {2, 1371, 1370, 1, 9999998}, {52298, 704, 0, 704, 0}}}},
};
// clang-format on

std::string readFile(const std::string& path) {
    // Read in binary mode so the CSV's "\r\n" line ends reach the comparison unchanged. A missing
    // file gives an empty string, which MatchTheIndependentComputation refuses on its own.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string goldenPath(const char* name) {
    std::string file = "terms_";
    // Every character that is not a letter or digit becomes an underscore. For example, "arm 5/1
    // payment" becomes terms_arm_5_1_payment.csv under SCHEDULE_GOLDEN_DIR.
    for (const char* c = name; *c; ++c)
        file += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return std::string(SCHEDULE_GOLDEN_DIR) + "/" + file + ".csv";
}

// Runs every case in kTermsCases through computeSchedule and compares each total, the spot-checked
// rows and, for golden cases, the full CSV.
TEST(ScheduleTerms, MatchTheIndependentComputation) {
    for (const TermsCase& c : kTermsCases) {
        const Expected& e = c.expected;
        SCOPED_TRACE(e.name);
        const Schedule s = computeSchedule(inputsOf(c.terms));
        const ScheduleTotals& t = s.totals;
        EXPECT_EQ(t.regularPayment, e.regularPayment);
        EXPECT_EQ(t.paymentsMade, e.paymentsMade);
        EXPECT_EQ(t.totalPaid, e.totalPaid);
        EXPECT_EQ(t.totalInterest, e.totalInterest);
        EXPECT_EQ(formatIsoDate(t.payoffDate), e.payoffDate);
        // interestSaved only counts when the schedule has extras; otherwise 0 is expected whatever
        // the field holds.
        EXPECT_EQ(t.hasExtras ? t.interestSaved : 0, e.interestSaved);
        EXPECT_EQ(t.levelPaymentRaisedFrom.value_or(-1), e.raisedFrom);
        EXPECT_EQ(t.firstNegativeAmortization, e.firstNegative);
        EXPECT_EQ(t.lastRegularPayment.value_or(-1), e.lastRegularPayment);
        for (const RowCheck& check : e.rows) {
            // Guards the index below, so a schedule shorter than a checked row number fails here
            // and does not read past the rows.
            ASSERT_LE(check.number, static_cast<int>(s.rows.size()));
            // Row numbers are 1-based, so payment 61 sits at index 60.
            const ScheduleRow& row = s.rows[static_cast<std::size_t>(check.number) - 1];
            EXPECT_EQ(row.payment, check.payment) << "payment " << check.number;
            EXPECT_EQ(row.interest, check.interest) << "payment " << check.number;
            EXPECT_EQ(row.principal, check.principal) << "payment " << check.number;
            EXPECT_EQ(row.balance, check.balance) << "payment " << check.number;
            // The negative-amortization flag must match the sign of the expected principal. In
            // "negative amortization", payment 13 has principal -9050 and must be flagged.
            EXPECT_EQ(row.isNegativeAmortization, check.principal < 0)
                << "payment " << check.number;
        }
        if (c.golden) {
            const std::string expected = readFile(goldenPath(e.name));
            // An empty file means the golden CSV is missing or unreadable, so comparing against it
            // would prove nothing.
            ASSERT_FALSE(expected.empty()) << goldenPath(e.name);
            // Compared through EXPECT_TRUE so a mismatch prints only the path, not two full CSV
            // texts.
            EXPECT_TRUE(scheduleCsv(s) == expected) << goldenPath(e.name);
        }
    }
}

// The semiannually compounded case: the period rate comes from converting the compounded annual
// rate, not from dividing the annual rate by 12.
TEST(ScheduleTerms, CanadianPeriodRate) {
    // (1 + 0.05/2)^(1/6) - 1 = 0.41239 % a month, the double nearest to it (Python).
    ScheduleInputs in = inputsOf({50000000, "5", 12, 300, "2026-03-01"});
    in.compoundingPerYear = 2;
    // An exact comparison of doubles: the engine must reach the nearest double itself, not merely
    // a close value.
    EXPECT_EQ(computeSchedule(in).periodRate, 0.004123915465144272);
    // Compounding at the payment frequency is the plain schedule, exactly.
    in.compoundingPerYear = 12;
    EXPECT_EQ(scheduleCsv(computeSchedule(in)),
              scheduleCsv(computeSchedule(inputsOf({50000000, "5", 12, 300, "2026-03-01"}))));
}

TEST(ScheduleTerms, RatesInForceAndTheirMarks) {
    // The changes are listed out of order (37 before 13) to show that the engine orders them by
    // payment.
    const Schedule s = computeSchedule(
        inputsOf({10000000, "5", 12, 120, "2026-01-01", {{"37", "4"}, {"13", "15"}}, Term}));
    // rateChangePayments comes back ascending whatever order the input used.
    EXPECT_EQ(s.rateChangePayments, (std::vector<int>{13, 37}));
    EXPECT_TRUE(s.rateVaries);
    // Index 11 is payment 12, the last at the opening 5 %; index 12 is payment 13, the first at 15
    // %.
    EXPECT_EQ(formatDecimalRate(s.rows[11].rate), "5");
    EXPECT_EQ(formatDecimalRate(s.rows[12].rate), "15");
    EXPECT_EQ(formatDecimalRate(s.rows[36].rate), "4");
    // At 15 %, payment 13's interest 1,151.16 exceeds the kept payment 1,060.66, so its note
    // column marks negative amortization.
    EXPECT_EQ(scheduleRowTexts(s.rows[12])[kScheduleNoteColumn], "Negative amortization");
    EXPECT_EQ(scheduleRowTexts(s.rows[12])[kScheduleRateColumn], "15");
    // A change to the rate already in force is still a change: the payment is recomputed
    // over the payments left, which its rounding alone moves by a cent or so.
    const Schedule same =
        computeSchedule(inputsOf({30000000, "4", 12, 360, "2026-01-01", {{"61", "4.00"}}}));
    // A change to 4.00 from 4 is parsed as the same rate, so the rate is not shown as varying. The
    // change still appears in rateChangePayments and still triggers a recomputed payment.
    EXPECT_FALSE(same.rateVaries);
    EXPECT_EQ(same.rateChangePayments, (std::vector<int>{61}));
}

// A first payment date moves every payment, and a change given by date follows the payments'
// real dates: the first payment on or after the date, never one counted from the loan date.
TEST(ScheduleTerms, ChangesByDateFollowTheFirstPaymentDate) {
    // Builds the same loan with one change by date. The first payment is set to 2027-03-01, so
    // payment n falls on the 1st, n - 1 months later: payment 60 on 2032-02-01 and payment 61 on
    // 2032-03-01.
    const auto withChange = [](const char* from) {
        ScheduleInputs in = inputsOf({30000000, "4", 12, 360, "2027-01-15", {{from, "5.5"}}});
        in.firstPayment = parseIsoDate("2027-03-01");
        return in;
    };
    // From the loan date, payment 61 would fall on 2032-02-15 and 62 on 2032-03-15.
    for (const char* from : {"2032-03-01", "2032-02-20", "2032-02-02"}) {
        // All three dates lie after payment 60 (2032-02-01) and on or before payment 61
        // (2032-03-01), so each must map to payment 61.
        const Schedule s = computeSchedule(withChange(from));
        EXPECT_EQ(s.rateChangePayments, (std::vector<int>{61})) << from;
        EXPECT_EQ(formatIsoDate(s.rows[60].date), "2032-03-01") << from;
        EXPECT_EQ(formatDecimalRate(s.rows[59].rate), "4") << from;
        EXPECT_EQ(formatDecimalRate(s.rows[60].rate), "5.5") << from;
    }
    // One day after payment 61's date moves the change to payment 62.
    EXPECT_EQ(computeSchedule(withChange("2032-03-02")).rateChangePayments, (std::vector<int>{62}));
}

// ---- Refusals --------------------------------------------------------------------------

TEST(ScheduleTerms, BadTermsAreRefusedWithTheirField) {
    // A refusal case. index is the position of the offending entry in rateChanges, or -1 for
    // errors that belong to a whole field.
    struct Row {
        const char* label;
        std::function<void(ScheduleInputs&)> spoil;
        ScheduleField field;
        int index;
        const char* message;
    };
    // Builds a rate change that starts at a payment number.
    const auto change = [](int from, const char* rate) {
        RateChange c;
        c.fromPayment = from;
        c.rate = parseDecimalRate(rate);
        return c;
    };
    // Builds a rate change that starts at the first payment on or after a date.
    const auto changeOn = [](const char* date, const char* rate) {
        RateChange c;
        c.fromDate = parseIsoDate(date);
        c.rate = parseDecimalRate(rate);
        return c;
    };
    // Each case spoils the base loan of 200,000.00 at 6 %, 360 monthly payments from 2026-01-31.
    // Its last payment falls on 2056-01-31, the date the messages quote.
    const Row rows[] = {
        {"change at payment 1", [&](auto& in) { in.rateChanges = {change(1, "5")}; },
         ScheduleField::RateChange, 0,
         "The rate change at payment 1 is too early: a rate change applies from payment 2 or "
         "later"},
        {"change beyond the end",
         [&](auto& in) {
             // The first change is valid, so the error must point at entry 1, the one beyond
             // payment 360.
             in.rateChanges = {change(60, "5"), change(361, "5")};
         },
         ScheduleField::RateChange, 1,
         "The rate change at payment 361 is after the last payment 360"},
        {"change by date after the end",
         [&](auto& in) { in.rateChanges = {changeOn("2056-02-01", "5")}; },
         ScheduleField::RateChange, 0,
         "The rate change from 2056-02-01 is after the last payment 360 (2056-01-31)"},
        {"change by date on the first payment",
         [&](auto& in) { in.rateChanges = {changeOn("2026-02-28", "5")}; },
         ScheduleField::RateChange, 0,
         "The rate change from 2026-02-28 falls on the first payment (2026-02-28) or before it: a "
         "rate change applies from payment 2 or later"},
        {"two changes at one payment",
         [&](auto& in) {
             // Counted from 2026-01-31, payment 60 falls on 2031-01-31, so a change from
             // 2031-02-01 lands on payment 61. The clash is reported against the later entry,
             // index 1.
             in.rateChanges = {change(61, "5"), changeOn("2031-02-01", "6")};
         },
         ScheduleField::RateChange, 1, "Two rate changes apply from payment 61"},
        {"negative rate", [&](auto& in) { in.rateChanges = {change(61, "-1")}; },
         ScheduleField::RateChange, 0, "The rate change at payment 61 has a negative rate"},
        {"interest-only as long as the loan", [](auto& in) { in.interestOnly = 360; },
         ScheduleField::InterestOnly, -1,
         "The interest-only payments (360) must be fewer than the payments (360)"},
        {"interest-only at the beginning",
         [](auto& in) {
             in.interestOnly = 12;
             in.timing = PaymentTiming::Begin;
         },
         ScheduleField::InterestOnly, -1,
         "Interest-only payments do not go with payments at the beginning of each period"},
        {"interest-only with a payment",
         [](auto& in) {
             in.interestOnly = 12;
             in.payment = 200000;
         },
         ScheduleField::InterestOnly, -1,
         "Interest-only payments do not go with a given payment (the payment after them is the "
         "level payment)"},
        {"compounding 13", [](auto& in) { in.compoundingPerYear = 13; }, ScheduleField::Compounding,
         -1, "There is no compounding of 13 times a year (1, 2, 4, 12, 24, 26, 52, 360 or 365)"},
        {"equal principal with a payment",
         [](auto& in) {
             in.repayment = Repayment::EqualPrincipal;
             in.payment = 200000;
         },
         ScheduleField::Repayment, -1,
         "Equal-principal repayment does not go with a given payment (each payment is the "
         "principal part plus its interest)"},
        {"level payment of 0.00",
         [](auto& in) {
             // A loan of 1 cent over 3 payments has a level payment below half a cent, which
             // rounds to 0.00.
             in.loan = 1;
             in.payments = 3;
         },
         ScheduleField::Payment, -1,
         "The payment must be more than 0.00: the level payment of this loan rounds to 0.00"},
        {"equal principal below a cent",
         [](auto& in) {
             // 2 cents over 3 payments: equal principal would be less than one cent a payment.
             in.loan = 2;
             in.payments = 3;
             in.repayment = Repayment::EqualPrincipal;
         },
         ScheduleField::Payment, -1,
         "The payment must be more than 0.00: the loan 0.02 is less than a cent for each of 3 "
         "payments"},
        // 4 % then 6.5 % with the payment kept: 1,432.25 never covers the new interest
        // (1,469.77 at payment 61, as in the case "arm 5/1 payment").
        {"never repaid",
         [&](auto& in) {
             // The kept payment 1,432.25 falls short of the 6.5 % interest, so the balance would
             // grow for good. The error is tied to afterRateChange, not to the rate change itself.
             in.loan = 30000000;
             in.annualRate = parseDecimalRate("4");
             in.rateChanges = {change(61, "6.5")};
             in.afterRateChange = AfterRateChange::Term;
         },
         ScheduleField::AfterRateChange, -1,
         "With the payment kept after a rate change, the loan is never repaid: the payment "
         "1432.25 does not cover the interest 1469.77 at the rate of 6.5 %"},
        // With a first payment date the messages name the payments' real dates, and a change
        // by number and one by date that meet at one payment are refused (payment 61 falls
        // on 2031-03-15; counted from the loan date it would be 2031-01-31).
        {"change by date on the first payment of a first payment date",
         [&](auto& in) {
             // The first payment moves to 2026-03-15, so a change from 2026-03-10 falls on or
             // before it and is too early.
             in.firstPayment = parseIsoDate("2026-03-15");
             in.rateChanges = {changeOn("2026-03-10", "5")};
         },
         ScheduleField::RateChange, 0,
         "The rate change from 2026-03-10 falls on the first payment (2026-03-15) or before it: a "
         "rate change applies from payment 2 or later"},
        {"change by date after the last payment of a first payment date",
         [&](auto& in) {
             // With the first payment on 2026-03-15, payment 360 falls on 2056-02-15, so
             // 2056-02-20 lies after it.
             in.firstPayment = parseIsoDate("2026-03-15");
             in.rateChanges = {changeOn("2056-02-20", "5")};
         },
         ScheduleField::RateChange, 0,
         "The rate change from 2056-02-20 is after the last payment 360 (2056-02-15)"},
        {"two changes at one payment of a first payment date",
         [&](auto& in) {
             in.firstPayment = parseIsoDate("2026-03-15");
             // With the first payment date, payment 61 falls on 2031-03-15, so the change by
             // number and the change by date meet there.
             in.rateChanges = {change(61, "7.25"), changeOn("2031-03-15", "5.5")};
         },
         ScheduleField::RateChange, 1, "Two rate changes apply from payment 61"},
    };
    // Each case starts from a fresh base loan, so one spoiled field cannot leak into the next
    // case.
    for (const Row& row : rows) {
        ScheduleInputs in = inputsOf({20000000, "6", 12, 360, "2026-01-31"});
        row.spoil(in);
        try {
            computeSchedule(in);
            // Reaching this line means the bad input was accepted, which is itself the failure.
            ADD_FAILURE() << row.label << ": no error";
        } catch (const ScheduleError& error) {
            EXPECT_EQ(error.field(), row.field) << row.label;
            EXPECT_EQ(error.index(), row.index) << row.label;
            EXPECT_EQ(std::string(error.what()), row.message) << row.label;
        }
    }
}

// ---- Properties over a seeded random corpus ------------------------------------------------

// The interest on a balance at a row's rate, computed apart from the engine: for a rate
// compounded at the payment frequency, the decimal rate's digits times the balance in 128
// bits over 10^decimals x 100 x p, rounded on twice the remainder; for another
// compounding, the product with the double period rate in quad precision (exact for
// balances below 2^40), split into its whole and fractional parts.
Money expectedInterest(Money balance, DecimalRate annual, const ScheduleInputs& in) {
    if (in.compoundingPerYear != 0 && in.compoundingPerYear != in.paymentsPerYear &&
        !annual.isZero()) {
        const double rate =
            compoundedPeriodRate(annual, in.compoundingPerYear, in.paymentsPerYear).toDouble();
        const __float128 product = static_cast<__float128>(balance) * rate;
        const auto whole = static_cast<Money>(product);
        // Rounds half up: a fractional part of 0.5 or more adds one cent.
        return whole + (product - static_cast<__float128>(whole) >= static_cast<__float128>(0.5));
    }
    // The divisor is 100 x payments per year x 10^decimals. For example, at 6.125 % (units 6125, 3
    // decimals) paid monthly it is 1,200,000.
    unsigned __int128 divisor = 100 * static_cast<unsigned>(in.paymentsPerYear);
    for (int i = 0; i < annual.decimals; ++i)
        divisor *= 10;
    const unsigned __int128 product =
        static_cast<unsigned __int128>(balance) * static_cast<unsigned __int128>(annual.units);
    // Rounds half up on twice the remainder. Continuing the example, a balance of 1,000,000 cents
    // gives product 6,125,000,000, quotient 5104 and remainder 200,000. Twice the remainder is
    // below the divisor, so the interest is 5104 cents (51.04).
    return static_cast<Money>(product / divisor) + (2 * (product % divisor) >= divisor ? 1 : 0);
}

// Draws a random loan with every term the engine knows: rate changes by number or date,
// compounding, interest-only payments, extras, lumps and both repayments. Some draws break the
// refusal rules, and the property test skips those through checkSchedule.
ScheduleInputs randomTerms(std::mt19937_64& random) {
    const int frequencies[] = {365, 360, 52, 26, 24, 12, 4, 2, 1};
    // Unlike the plain modulo draws used elsewhere, uniform_int_distribution is
    // implementation-defined. So the cases drawn from a seed can differ between standard
    // libraries, and the test checks only properties and minimum counts.
    const auto uniform = [&](long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(random);
    };
    // One rate in ten is zero; the rest run from 0.001 % to 20.000 %.
    const auto rate = [&] { return DecimalRate{uniform(0, 9) == 0 ? 0 : uniform(1, 20000), 3}; };
    ScheduleInputs in;
    in.loan = uniform(100, 100000000);
    in.annualRate = rate();
    in.paymentsPerYear = frequencies[uniform(0, 8)];
    // At least 2 payments, so a change at payment 2 and at least one interest-only payment fewer
    // than the total are always possible.
    in.payments = static_cast<int>(uniform(2, in.paymentsPerYear >= 360 ? 3000 : 480));
    in.loanDate = year_month_day{year{static_cast<int>(uniform(1990, 2060))},
                                 month{static_cast<unsigned>(uniform(1, 12))},
                                 day{static_cast<unsigned>(uniform(1, 28))}};
    in.timing = uniform(0, 3) == 0 ? PaymentTiming::Begin : PaymentTiming::End;
    for (long long i = uniform(0, 3); i > 0; --i) {
        RateChange change;
        // Change positions run from payment 2 to the last, the range the refusals allow. Two
        // changes may still land on one payment, which checkSchedule then refuses.
        const int at = static_cast<int>(uniform(2, in.payments));
        if (uniform(0, 2) == 0)
            change.fromDate = paymentDate(in.loanDate, in.paymentsPerYear, in.timing, at);
        else
            change.fromPayment = at;
        change.rate = rate();
        in.rateChanges.push_back(change);
    }
    in.afterRateChange = uniform(0, 2) == 0 ? AfterRateChange::Term : AfterRateChange::Payment;
    if (uniform(0, 2) == 0)
        in.compoundingPerYear = static_cast<int>(kCompoundingFrequencies[uniform(0, 8)]);
    // Interest-only is drawn only with end timing, since beginning timing is refused with it. It
    // always leaves at least one amortizing payment.
    if (uniform(0, 3) == 0 && in.timing == PaymentTiming::End)
        in.interestOnly = static_cast<int>(uniform(1, in.payments - 1));
    in.extraEffect = uniform(0, 1) ? ExtraEffect::Payment : ExtraEffect::Term;
    in.repayment = uniform(0, 3) == 0 ? Repayment::EqualPrincipal : Repayment::Level;
    if (uniform(0, 1) == 0)
        in.extra = {uniform(0, in.loan / 100 + 1), static_cast<int>(uniform(1, in.payments)), 0};
    for (long long i = uniform(0, 2); i > 0; --i)
        in.lumps.push_back({static_cast<int>(uniform(1, in.payments)), uniform(0, in.loan / 4)});
    return in;
}

// For every accepted random loan, checks each row's interest against expectedInterest, the payment
// and balance identities, full repayment, and the interest saved by extras. The minimum counts
// then prove the corpus reached every path.
TEST(ScheduleTermsProperties, HoldOverASeededRandomCorpus) {
    std::mt19937_64 random(20261218);
    int schedules = 0, refused = 0, neverRepaid = 0, negative = 0, recast = 0, varying = 0;
    for (int i = 0; i < 3000; ++i) {
        const ScheduleInputs in = randomTerms(random);
        const std::string label = "case " + std::to_string(i);
        // A non-empty list from checkSchedule means the inputs are refused, and computeSchedule is
        // not tried.
        if (!checkSchedule(in).empty()) {
            ++refused;
            continue;
        }
        Schedule s;
        try {
            s = computeSchedule(in);
        } catch (const ScheduleError& error) {
            // Only a kept payment that stops repaying may fail once the checks pass.
            ASSERT_EQ(error.field(), ScheduleField::AfterRateChange)
                << label << ": " << error.what();
            // A never-repaid refusal is only expected when the payment is kept after a rate
            // change.
            ASSERT_EQ(in.afterRateChange, AfterRateChange::Term) << label;
            ++neverRepaid;
            continue;
        }
        ++schedules;
        varying += s.rateVaries;
        negative += s.totals.firstNegativeAmortization != 0;
        // Counts schedules whose payment was recomputed after extras, the ExtraEffect::Payment
        // path.
        recast += s.totals.lastRegularPayment.has_value() && s.totals.hasExtras;
        Money before = in.loan, repaid = 0;
        for (std::size_t k = 0; k < s.rows.size(); ++k) {
            const ScheduleRow& row = s.rows[k];
            const bool last = k + 1 == s.rows.size();
            // With beginning timing, the first payment falls on the loan date and carries no
            // interest. Every other row's interest is worked from the previous balance at the
            // row's own rate.
            ASSERT_EQ(row.interest, k == 0 && in.timing == PaymentTiming::Begin
                                        ? 0
                                        : expectedInterest(before, row.rate, in))
                << label << " payment " << row.number;
            // The payment is interest plus principal only; extras are kept in their own column.
            ASSERT_EQ(row.payment, row.interest + row.principal) << label;
            // Both the scheduled principal and the extra reduce the balance.
            ASSERT_EQ(row.balance, before - row.principal - row.extra) << label;
            if (!last) {
                // Only the last row may reach zero; a zero or negative balance earlier means the
                // loan ended too soon.
                ASSERT_GT(row.balance, 0) << label << " payment " << row.number;
                // Only a kept payment after a rate change may leave the balance standing or
                // growing, and then the row says so; interest-only rows stand by design.
                if (row.number > in.interestOnly &&
                    in.afterRateChange == AfterRateChange::Payment && !in.payment) {
                    ASSERT_GT(row.principal, 0) << label << " payment " << row.number;
                }
            }
            ASSERT_EQ(row.isNegativeAmortization, row.principal < 0) << label;
            repaid += row.principal + row.extra;
            before = row.balance;
        }
        // The last row must leave nothing owed.
        EXPECT_EQ(s.rows.back().balance, 0) << label;
        // The principal parts and extras together must add up to the loan exactly, with no cent
        // lost to rounding.
        EXPECT_EQ(repaid, in.loan) << label;
        // The interest saved is against the same loan and terms without the extras.
        if (s.totals.hasExtras) {
            // The same inputs without the extras must produce exactly the interest that the
            // schedule reports as interestWithoutExtras.
            ScheduleInputs plain = in;
            plain.extra = {};
            plain.lumps.clear();
            EXPECT_EQ(s.totals.interestWithoutExtras, computeSchedule(plain).totals.totalInterest)
                << label;
        }
    }
    // These minimums make sure the seed still exercises each branch: refusals, never-repaid loans,
    // negative amortization, recasts and varying rates.
    EXPECT_GT(schedules, 1500);
    EXPECT_GT(refused, 20);
    EXPECT_GT(neverRepaid, 5);
    EXPECT_GT(negative, 5);
    EXPECT_GT(recast, 200);
    EXPECT_GT(varying, 500);
    std::printf("%d schedules, %d refused, %d never repaid, %d with negative amortization\n",
                schedules, refused, neverRepaid, negative);
}

// With none of the new terms given, or each given at its neutral value, a schedule is the
// plain one byte for byte.
TEST(ScheduleTermsProperties, NeutralTermsLeaveTheScheduleAsItWas) {
    std::mt19937_64 random(777);
    for (int i = 0; i < 500; ++i) {
        ScheduleInputs in = randomTerms(random);
        in.rateChanges.clear();
        in.interestOnly = 0;
        in.repayment = Repayment::Level;
        in.extraEffect = ExtraEffect::Term;
        in.compoundingPerYear = 0;
        if (!checkSchedule(in).empty())
            continue;
        // After the clearing above, the engine must see no loan terms at all, or the comparison
        // below would not test the plain path.
        ASSERT_FALSE(hasLoanTerms(in));
        const std::string plain = scheduleCsv(computeSchedule(in));
        ScheduleInputs neutral = in;
        // Compounding at the payment frequency gives the plain period rate, as CanadianPeriodRate
        // shows.
        neutral.compoundingPerYear = in.paymentsPerYear;
        // With no rate changes, keeping the payment after a change never applies, so Term must
        // change nothing.
        neutral.afterRateChange = AfterRateChange::Term; // no change to keep the payment for
        EXPECT_EQ(scheduleCsv(computeSchedule(neutral)), plain) << "case " << i;
    }
}

} // namespace
