// Reading the schedule window's texts into the engine's inputs: separators, the empty
// fields that mean a default, and which problems are told for which field.
#include "Schedule/ScheduleFields.h"

#include <gtest/gtest.h>

using pelmora::ScheduleField;
using namespace std::chrono;

namespace {

ScheduleFieldTexts sound() {
    ScheduleFieldTexts texts;
    texts.loan = "100000";
    texts.paymentsPerYear = 12;
    texts.payments = "12";
    texts.rate = "12";
    texts.loanDate = year{2026} / January / 31;
    return texts;
}

std::string problemsText(const ReadSchedule& read) {
    std::string text;
    for (const auto& problem : read.problems)
        text += std::to_string(static_cast<int>(problem.field)) + "/" +
                std::to_string(problem.index) + " " + problem.message + "\n";
    return text;
}

} // namespace

TEST(ScheduleFields, ReadsEveryFieldAsTheLocaleWritesIt) {
    ScheduleFieldTexts texts = sound();
    texts.loan = " 1,500.25 ";
    texts.rate = "6.5";
    texts.payment = "";
    texts.timing = pelmora::PaymentTiming::Begin;
    texts.extraAmount = "50";
    texts.extraFrom = "";
    texts.extraTo = "10";
    texts.lumps = {{"", ""}, {"3", "200.5"}, {" ", " "}, {"5", "1"}};
    ScheduleFieldTexts german = texts;
    german.loan = " 1.500,25 ";
    german.rate = "6,5";
    german.lumps[1].amount = "200,5";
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
             t.loan = "1e5";
             t.rate = "x";
             t.payments = "0";
         },
         "0/-1 '1e5' does not read as an amount: write it as 1,234,567.89 or 1234567.89\n"
         "1/-1 'x' does not read as a rate: write it as 6.25\n"},
        {"lump row told by its index",
         [](ScheduleFieldTexts& t) {
             t.lumps = {{"", ""}, {"2", "a"}};
         },
         "10/0 'a' does not read as an amount: write it as 1,234,567.89 or 1234567.89\n"},
        {"an English grouped loan reads whole", [](ScheduleFieldTexts& t) { t.loan = "250,000"; },
         ""},
        {"a comma that groups nothing is refused", [](ScheduleFieldTexts& t) { t.loan = "250,5"; },
         "0/-1 '250,5' does not read as an amount: write it as 1,234,567.89 or 1234567.89\n"},
        {"everything reads: the engine's checks",
         [](ScheduleFieldTexts& t) {
             t.loan = "0";
             t.payments = "0";
         },
         "0/-1 The loan must be more than 0.00\n3/-1 The number of payments must be at least 1\n"},
        {"a count beyond int is refused by range",
         [](ScheduleFieldTexts& t) { t.payments = "99999999999999999999"; },
         "3/-1 A schedule holds at most 100000 payments\n"},
        {"a lump beyond int is named as typed",
         [](ScheduleFieldTexts& t) {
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
    for (const Case& c : cases) {
        ScheduleFieldTexts texts = sound();
        c.change(texts);
        EXPECT_EQ(problemsText(readScheduleFields(texts, QLocale::c())), c.problems) << c.label;
    }
}
