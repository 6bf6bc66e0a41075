// Reading the schedule window's texts into the engine's inputs: separators, the empty
// fields that mean a default, and which problems are told for which field.
#include "Schedule/ScheduleFields.h"

#include <gtest/gtest.h>

using pelmora::ScheduleField;
using namespace std::chrono;

namespace {

// Texts that read with no problem: a 100000 loan, 12 payments a year, 12 payments, 12 % and a loan
// date. Each test copies them and changes only what it checks, so any problem reported comes from
// that change alone.
ScheduleFieldTexts sound() {
    ScheduleFieldTexts texts;
    texts.loan = "100000";
    texts.paymentsPerYear = 12;
    texts.payments = "12";
    texts.rate = "12";
    texts.loanDate = year{2026} / January / 31;
    return texts;
}

// One line per problem: the field's enum value as an integer, a slash, the index (-1 for a single
// field, the entry's place among the entries read for a list), then the message. No problems gives
// the empty string, so comparing with "" checks that nothing was refused and prints every problem
// when it fails.
std::string problemsText(const ReadSchedule& read) {
    std::string text;
    for (const auto& problem : read.problems)
        text += std::to_string(static_cast<int>(problem.field)) + "/" +
                std::to_string(problem.index) + " " + problem.message + "\n";
    return text;
}

} // namespace

// The same values typed in the C locale and in German must give identical inputs. Amounts come out
// in cents: " 1,500.25 " (blanks trimmed) is 150025, "50" is 5000, and the rate "6.5" is
// DecimalRate{65, 1}.
TEST(ScheduleFields, ReadsEveryFieldAsTheLocaleWritesIt) {
    ScheduleFieldTexts texts = sound();
    texts.loan = " 1,500.25 ";
    texts.rate = "6.5";
    texts.payment = "";
    texts.timing = pelmora::PaymentTiming::Begin;
    texts.extraAmount = "50";
    texts.extraFrom = "";
    texts.extraTo = "10";
    // Rows 0 and 2 are empty or only blanks and are skipped. Rows 1 and 3 become lumps 0 and 1, so
    // lumpRows is {1, 3}, and lump 1's "1" is 100 cents.
    texts.lumps = {{"", ""}, {"3", "200.5"}, {" ", " "}, {"5", "1"}};
    // Only the texts that hold a decimal or a grouping separator differ; whole counts such as "3",
    // "5" and "10" read the same in both locales.
    ScheduleFieldTexts german = texts;
    german.loan = " 1.500,25 ";
    german.rate = "6,5";
    german.lumps[1].amount = "200,5";
    // The locale's name is printed with a failure, so the report shows which of the two readings
    // broke.
    for (const auto& [locale, typed] :
         {std::pair{QLocale::c(), texts},
          std::pair{QLocale(QLocale::German, QLocale::Germany), german}}) {
        const ReadSchedule read = readScheduleFields(typed, locale);
        EXPECT_EQ(problemsText(read), "") << locale.name().toStdString();
        const pelmora::ScheduleInputs& in = read.inputs;
        EXPECT_EQ(in.loan, 150025);
        EXPECT_EQ(in.annualRate, (pelmora::DecimalRate{65, 1}));
        EXPECT_EQ(in.payments, 12);
        EXPECT_FALSE(in.payment.has_value()); // the level payment
        EXPECT_EQ(in.timing, pelmora::PaymentTiming::Begin);
        EXPECT_EQ(in.loanDate, year{2026} / January / 31);
        EXPECT_EQ(in.extra.amount, 5000);
        // An empty start for the extra payment reads as payment 1, while its end stays at the
        // typed 10.
        EXPECT_EQ(in.extra.from, 1);
        EXPECT_EQ(in.extra.to, 10);
        ASSERT_EQ(in.lumps.size(), 2u);
        EXPECT_EQ(in.lumps[0].paymentNumber, 3);
        EXPECT_EQ(in.lumps[0].amount, 20050);
        EXPECT_EQ(in.lumps[1].amount, 100);
        EXPECT_EQ(read.lumpRows, (std::vector<int>{1, 3}));
    }
}

// Texts that do not read are told field by field; the engine's own checks wait until every
// text reads, so no message rests on a value the user never gave.
TEST(ScheduleFields, ProblemsByField) {
    // Each case holds a captureless lambda, which converts to the plain function pointer. It edits
    // a fresh copy of sound() and gives the exact problemsText expected, field numbers included.
    struct Case {
        const char* label;
        void (*change)(ScheduleFieldTexts&);
        const char* problems;
    };
    const Case cases[] = {
        {"sound", [](ScheduleFieldTexts&) {}, ""},
        {"empty loan", [](ScheduleFieldTexts& t) { t.loan = ""; },
         "0/-1 '' does not read as an amount: write it as 1,234,567.89 or 1234567.89\n"},
        {"count with a sign", [](ScheduleFieldTexts& t) { t.payments = "+12"; },
         "3/-1 '+12' does not read as a whole number: write it as 360 or 1,200\n"},
        {"rate and loan refused, payments zero unchecked",
         [](ScheduleFieldTexts& t) {
             // The loan and the rate do not read, so the engine's checks never run. The zero
             // count, which reads as a whole number, is therefore not told, unlike the case below
             // where every text reads.
             t.loan = "1e5";
             t.rate = "x";
             t.payments = "0";
         },
         "0/-1 '1e5' does not read as an amount: write it as 1,234,567.89 or 1234567.89\n"
         "1/-1 'x' does not read as a rate: write it as 6.25\n"},
        {"lump row told by its index",
         [](ScheduleFieldTexts& t) {
             // Row 0 is empty and skipped, so the bad amount in row 1 is lump entry 0 and is told
             // as "10/0".
             t.lumps = {{"", ""}, {"2", "a"}};
         },
         "10/0 'a' does not read as an amount: write it as 1,234,567.89 or 1234567.89\n"},
        {"an English grouped loan reads whole", [](ScheduleFieldTexts& t) { t.loan = "250,000"; },
         ""},
        {"a comma that groups nothing is refused", [](ScheduleFieldTexts& t) { t.loan = "250,5"; },
         "0/-1 '250,5' does not read as an amount: write it as 1,234,567.89 or 1234567.89\n"},
        {"everything reads: the engine's checks",
         [](ScheduleFieldTexts& t) {
             // Both texts read, so the engine's own checks tell the zero loan and the zero count
             // together.
             t.loan = "0";
             t.payments = "0";
         },
         "0/-1 The loan must be more than 0.00\n3/-1 The number of payments must be at least 1\n"},
        {"a count beyond int is refused by range",
         [](ScheduleFieldTexts& t) { t.payments = "99999999999999999999"; },
         "3/-1 A schedule holds at most 100000 payments\n"},
        {"a lump beyond int is named as typed",
         [](ScheduleFieldTexts& t) {
             // The payment number does not fit an int, yet the message quotes it as typed rather
             // than as a wrapped value.
             t.lumps = {{"99999999999", "5"}};
         },
         "10/0 The one-off extra at payment 99999999999 is after the last payment 12\n"},
        {"a grouped amount with cents reads whole",
         [](ScheduleFieldTexts& t) { t.loan = "1,000.50"; }, ""},
        {"a rate in the exponent form is not how people write one",
         [](ScheduleFieldTexts& t) { t.rate = "1.2e1"; },
         "1/-1 '1.2e1' does not read as a rate: write it as 6.25\n"},
        {"a rate quoted as typed", [](ScheduleFieldTexts& t) { t.rate = "6,5%"; },
         "1/-1 '6,5%' does not read as a rate: write it as 6.25\n"},
    };
    // All cases read in the C locale, so "250,000" groups and "250,5" does not.
    for (const Case& c : cases) {
        ScheduleFieldTexts texts = sound();
        c.change(texts);
        EXPECT_EQ(problemsText(readScheduleFields(texts, QLocale::c())), c.problems) << c.label;
    }
}

namespace {

// The inputs beyond the plain loan, in one line to compare.
std::string termsText(const pelmora::ScheduleInputs& in) {
    // Rate changes print as their start, an ISO date or a payment number, then "=" and the rate.
    // With none given, the line begins with "changes" alone.
    std::string text = "changes";
    for (const pelmora::RateChange& change : in.rateChanges)
        text += " " +
                (change.fromDate ? pelmora::formatIsoDate(*change.fromDate)
                                 : std::to_string(change.fromPayment)) +
                "=" + pelmora::formatDecimalRate(change.rate);
    // Each choice prints through its name function, and counts print as integers, so an untouched
    // input shows its default, such as compounding=0 or io=0.
    text += std::string(" after=") + afterRateChangeName(in.afterRateChange) +
            " compounding=" + std::to_string(in.compoundingPerYear) +
            " io=" + std::to_string(in.interestOnly) +
            " extras=" + extraEffectName(in.extraEffect) + " repay=" + repaymentName(in.repayment) +
            " days=" + dayCountName(in.dayCount) +
            " first=" + (in.firstPayment ? pelmora::formatIsoDate(*in.firstPayment) : "none") +
            " round=" + roundingRuleName(in.rounding) + " fees";
    // Fees print in cents in their reading order, with skipped empty entries absent.
    for (pelmora::Money fee : in.fees)
        text += " " + std::to_string(fee);
    return text + " financed=" + std::to_string(in.financedFee) +
           " periodic=" + std::to_string(in.periodicFee);
}

} // namespace

// The further inputs read as the locale writes numbers; empty texts and untouched choices
// are the plain loan's.
TEST(ScheduleFields, ReadsTheFurtherInputs) {
    struct Case {
        const char* label;
        QLocale locale;
        void (*change)(ScheduleFieldTexts&);
        const char* terms;
    };
    const QLocale german(QLocale::German, QLocale::Germany);
    // Worked numbers: "1,500.00" is 150000 cents and "25.5" is 2550. In German, "1.000" is a
    // thousand, so 100000 cents, and "4,99" is 499.
    const Case cases[] = {
        {"nothing given is the plain loan", QLocale::c(), [](ScheduleFieldTexts&) {},
         "changes after=payment compounding=0 io=0 extras=term repay=level days=periodic "
         "first=none round=half-away fees financed=0 periodic=0"},
        {"every input, English", QLocale::c(),
         [](ScheduleFieldTexts& t) {
             // The empty first row is skipped, and " 6 " is trimmed to payment 6. A start written
             // as a date keeps the date.
             t.rateChanges = {{"", ""}, {" 6 ", "6.5"}, {"2026-09-30", "7.125"}};
             t.afterRateChange = pelmora::AfterRateChange::Term;
             t.compoundingPerYear = 2;
             t.interestOnly = "3";
             t.extraEffect = pelmora::ExtraEffect::Payment;
             t.repayment = pelmora::Repayment::EqualPrincipal;
             t.dayCount = pelmora::DayCount::Thirty360;
             // Blanks around the date are trimmed before it is read as YYYY-MM-DD.
             t.firstPayment = " 2026-03-15 ";
             t.rounding = pelmora::RoundingRule::Down;
             // The blank middle fee is skipped, leaving two fees.
             t.fees = {"1,500.00", " ", "25.5"};
             t.financedFee = "100";
             t.periodicFee = "4.99";
         },
         "changes 6=6.5 2026-09-30=7.125 after=term compounding=2 io=3 extras=payment "
         "repay=equal-principal days=30/360 first=2026-03-15 round=down fees 150000 2550 "
         "financed=10000 periodic=499"},
        {"German separators", german,
         [](ScheduleFieldTexts& t) {
             t.rateChanges = {{"6", "6,5"}, {"2026-09-30", "7"}};
             t.fees = {"1.500,00", "25,5"};
             t.financedFee = "1.000";
             t.periodicFee = "4,99";
         },
         "changes 6=6.5 2026-09-30=7 after=payment compounding=0 io=0 extras=term "
         "repay=level days=periodic first=none round=half-away fees 150000 2550 "
         "financed=100000 periodic=499"},
    };
    // Every case must read without problems, so a difference in the terms line points only at how
    // an input was read.
    for (const Case& c : cases) {
        ScheduleFieldTexts texts = sound();
        c.change(texts);
        const ReadSchedule read = readScheduleFields(texts, c.locale);
        EXPECT_EQ(problemsText(read), "") << c.label;
        EXPECT_EQ(termsText(read.inputs), c.terms) << c.label;
    }
}

// A refused rate change or fee is told with its index among the entries read, and the
// entries map back to the rows they came from, empty rows skipped.
TEST(ScheduleFields, RefusedFurtherInputsByField) {
    // Field numbers as the messages show them: 12 rate changes, 15 interest-only, 18 fees, 19
    // financed fee, 20 periodic fee, 22 first payment date.
    struct Case {
        const char* label;
        void (*change)(ScheduleFieldTexts&);
        const char* problems;
    };
    const Case cases[] = {
        {"a start that is neither a number nor a date",
         [](ScheduleFieldTexts& t) {
             // The empty row is skipped, so "soon" is entry 0.
             t.rateChanges = {{"", ""}, {"soon", "5"}};
         },
         "12/0 'soon' is neither a payment number nor a date: write it as 61 or 2032-01-31\n"},
        {"a date not written YYYY-MM-DD",
         [](ScheduleFieldTexts& t) {
             // A one-digit month is refused even though the date exists. It is told at entry 1,
             // after the valid change at entry 0.
             t.rateChanges = {{"6", "5"}, {"2026-9-30", "5"}};
         },
         "12/1 '2026-9-30' is not a date of the form YYYY-MM-DD\n"},
        {"a date that does not exist",
         [](ScheduleFieldTexts& t) {
             t.rateChanges = {{"2026-02-30", "5"}};
         },
         "12/0 '2026-02-30' is not a date that exists\n"},
        {"a rate with a German comma in English",
         [](ScheduleFieldTexts& t) {
             t.rateChanges = {{"6", "6,5"}};
         },
         "12/0 '6,5' does not read as a rate: write it as 6.25\n"},
        {"a second fee that does not read",
         [](ScheduleFieldTexts& t) {
             // The empty first fee is skipped, so "ten" is entry 1, not 2.
             t.fees = {"", "10", "ten"};
         },
         "18/1 'ten' does not read as an amount: write it as 1,234,567.89 or 1234567.89\n"},
        {"a negative fee quoted as typed",
         [](ScheduleFieldTexts& t) {
             // The amount reads but is refused for its sign. The message quotes it trimmed, as
             // typed, with its grouping.
             t.fees = {"10", "", " -1,000.5 "};
         },
         "18/1 The fee '-1,000.5' must not be negative\n"},
        {"financed and periodic fees",
         [](ScheduleFieldTexts& t) {
             // Each single field gets its own line with index -1, in field order.
             t.financedFee = "1e2";
             t.periodicFee = "x";
         },
         "19/-1 '1e2' does not read as an amount: write it as 1,234,567.89 or 1234567.89\n"
         "20/-1 'x' does not read as an amount: write it as 1,234,567.89 or 1234567.89\n"},
        {"a first payment date written the German way",
         [](ScheduleFieldTexts& t) { t.firstPayment = "15.03.2026"; },
         "22/-1 '15.03.2026' is not a date of the form YYYY-MM-DD\n"},
        {"interest-only with a sign", [](ScheduleFieldTexts& t) { t.interestOnly = "-1"; },
         "15/-1 '-1' does not read as a whole number: write it as 360 or 1,200\n"},
    };
    for (const Case& c : cases) {
        ScheduleFieldTexts texts = sound();
        c.change(texts);
        EXPECT_EQ(problemsText(readScheduleFields(texts, QLocale::c())), c.problems) << c.label;
    }

    // Once every text reads, the engine's refusals keep the index of the entry, which the
    // rows map back to the list.
    ScheduleFieldTexts texts = sound();
    // Rate changes keep rows 1 and 3, since row 0 is empty and row 2 only blanks. The single fee
    // "-5" sits at row 1.
    texts.rateChanges = {{"", ""}, {"6", "5"}, {" ", ""}, {"1", "4"}};
    texts.fees = {"", "-5"};
    const ReadSchedule read = readScheduleFields(texts, QLocale::c());
    EXPECT_EQ(read.rateChangeRows, (std::vector<int>{1, 3}));
    EXPECT_EQ(read.feeRows, (std::vector<int>{1}));
    // Fee problems map through feeRows and all others through rateChangeRows. at() checks the
    // index, so a problem on another field, with index -1, would throw rather than map silently.
    std::vector<std::pair<int, int>> refused; // field, row
    for (const pelmora::ScheduleProblem& problem : read.problems)
        refused.emplace_back(static_cast<int>(problem.field),
                             problem.field == ScheduleField::Fee
                                 ? read.feeRows.at(problem.index)
                                 : read.rateChangeRows.at(problem.index));
    // The engine refuses the rate change at entry 1, which maps to row 3, and the fee at entry 0,
    // which maps to row 1.
    EXPECT_EQ(refused, (std::vector<std::pair<int, int>>{{12, 3}, {18, 1}})) << problemsText(read);
}
