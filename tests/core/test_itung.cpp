/*
 * Runs itung on LoanFields texts in each ComputeMode and checks every text it writes, the notices
 * it raises, the error text it throws and the LoanFigures it leaves. Table rows are ItungCase
 * values: runCase applies a row's inputs to start texts, expects every field unchanged except
 * those the row lists, and compares all fields, so a stray write shows. Each row runs twice, with
 * '.' and with ',' as separator after the two are swapped in its texts. The later tests follow the
 * figures across calls, errors, misses and non-whole periods.
 */
#include "CoreTestSupport.h"

#include "core/Itung.h"
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pelmora;
using namespace pelmora::testing;

namespace {

using Texts = std::map<std::string, std::string>;

// One table row: the mode, whether taxes are added, the texts to set, the texts expected after the
// run, the notices in order and the expected error text.
struct ItungCase {
    const char* label;
    ComputeMode mode;
    bool includeTaxes;
    Texts inputs;   // changes to the start texts before the run
    Texts expected; // the texts the run changes; every other text must stay
    // Empty when the run must raise no notice.
    std::vector<std::string> notices = {};
    std::string error = {};
};

// A failing or listed case is named by its label, not by a dump of its bytes.
void PrintTo(const ItungCase& c, std::ostream* os) {
    *os << c.label;
}

// Start texts chosen so that a text the run must not touch is easy to see.
LoanFields startFields() {
    // Every output text starts with "old", so an untouched one is plain, and toComma leaves these
    // texts alone.
    LoanFields f;
    f.tap = "old tap";
    f.ip = "old ip";
    f.tot = "old tot";
    f.Edit3 = "old Edit3";
    f.Edit4 = "old Edit4";
    return f;
}

void runCase(const ItungCase& c, char separator) {
    LoanFields fields = startFields();
    // fieldByName yields the named field itself, so each input overwrites it in place.
    for (const auto& [name, text] : c.inputs)
        fieldByName(fields, name) = text;
    // The prediction starts from every field's text after the inputs, so fields the run must leave
    // alone are compared too.
    Texts expected = textsOf(fields);
    for (const auto& [name, text] : c.expected)
        expected[name] = text;

    LoanFigures figures;
    RecordedNotices notices;
    const std::string error =
        errorOf([&] { itung(fields, figures, c.mode, c.includeTaxes, notices, separator); });

    EXPECT_EQ(error, c.error) << c.label;
    EXPECT_EQ(notices.texts, c.notices) << c.label;
    const Texts actual = textsOf(fields);
    // Looping over the prediction covers every field; at() throws if a name has no field.
    for (const auto& [name, text] : expected)
        EXPECT_EQ(actual.at(name), text) << c.label << ": field " << name;
}

const std::string kInvalid = kInvalidOperationMessage;
const std::string kDivZero = kDivisionByZeroMessage;
const std::string kOverflow = kOverflowMessage;
constexpr auto Payment = ComputeMode::Payment;
constexpr auto Loan = ComputeMode::Loan;
constexpr auto Period = ComputeMode::Period;
constexpr auto Rates = ComputeMode::Rates;

// Rows whose Rates search ends early or runs on one period, so they cost little.
const ItungCase kCases[] = {
    {"start values",
     Payment,
     false,
     {},
     {{"pmt", "100833.33"},
      {"tap", "100833.33"},
      {"ip", "833.33"},
      {"tot", "100833.33"},
      {"Edit3", "0"},
      {"Edit4", "0"}}},
    {"360 payments",
     Payment,
     false,
     {{"per", "360"}},
     {{"pmt", "877.57"},
      {"tap", "315925.20"},
      {"ip", "215925.20"},
      {"tot", "877.57"},
      {"Edit3", "0"},
      {"Edit4", "0"}}},
    {"taxes add unrounded shares",
     Payment,
     true,
     {{"per", "360"}},
     {{"pmt", "877.57"},
      {"tap", "315925.20"},
      {"ip", "215925.20"},
      {"tot", "1044.24"},
      {"Edit3", "83.33"},
      {"Edit4", "83.33"}}},
    {"tax share rounds half away",
     Payment,
     true,
     {{"frek", "4"}, {"Edit1", "1000.5"}, {"Edit2", "0"}},
     {{"pmt", "102500.00"},
      {"tap", "102500.00"},
      {"ip", "2500.00"},
      {"tot", "102750.13"},
      {"Edit3", "250.13"},
      {"Edit4", "0.00"}}},
    {"per 0 makes no multiplication",
     Payment,
     false,
     {{"per", "0"}},
     {{"pmt", "100833.33"},
      {"tap", "0.00"},
      {"ip", "-100000.00"},
      {"tot", "100833.33"},
      {"Edit3", "0"},
      {"Edit4", "0"}}},
    {"loan mode",
     Loan,
     false,
     {{"loan", ""}, {"pmt", "877.57"}, {"per", "360"}},
     {{"loan", "99999.82"},
      {"tap", "315925.20"},
      {"ip", "215925.38"},
      {"tot", "877.57"},
      {"Edit3", "0"},
      {"Edit4", "0"}}},
    {"period mode cuts per to whole",
     Period,
     false,
     {{"per", ""}, {"pmt", "877.57"}},
     {{"per", "360"},
      {"tap", "315925.20"},
      {"ip", "215925.20"},
      {"tot", "877.57"},
      {"Edit3", "0"},
      {"Edit4", "0"}}},
    {"period mode zero stop", Period, true, {{"pmt", "1000"}, {"loan", "120000"}}, {{"per", "0"}}},
    {"rates match at a low rate",
     Rates,
     false,
     {{"rat", ""}, {"loan", "1000"}, {"per", "12"}, {"pmt", "83.34"}},
     {{"rat", "0.0146"},
      {"tap", "1000.08"},
      {"ip", "0.08"},
      {"tot", "83.34"},
      {"Edit3", "0"},
      {"Edit4", "0"}}},
    // Ten million candidates of one period each: 10008333.333 and 10008333.417 lie
    // on either side of the window around 10008333.40.
    {"rates miss, rat empty",
     Rates,
     false,
     {{"rat", ""}, {"loan", "10000000"}, {"per", "1"}, {"pmt", "10008333.40"}},
     {{"tap", "10008333.40"},
      {"ip", "8333.40"},
      {"tot", "10008333.40"},
      {"Edit3", "0"},
      {"Edit4", "0"}},
     {kRateOutOfRangeNotice}},
    {"rates miss keeps earlier rate",
     Rates,
     false,
     {{"rat", "10.0000"}, {"loan", "10000000"}, {"per", "1"}, {"pmt", "10008333.40"}},
     {{"tap", "10008333.40"},
      {"ip", "8333.40"},
      {"tot", "10008333.40"},
      {"Edit3", "0"},
      {"Edit4", "0"}}},
    {"empty loan", Payment, false, {{"loan", ""}}, {}, {kInvalidInputNotice}},
    {"all required empty: one notice",
     Rates,
     false,
     {{"pmt", ""}, {"loan", ""}, {"per", ""}, {"frek", ""}},
     {},
     {kInvalidInputNotice}},
    {"refused input",
     Payment,
     false,
     {{"rat", "1,5"}},
     {},
     {},
     "'1,5' is not a valid floating point value"},
    {"refused taxes text",
     Payment,
     true,
     {{"Edit2", ""}},
     {{"pmt", "100833.33"},
      {"tap", "100833.33"},
      {"ip", "833.33"},
      {"tot", "100833.33"},
      {"Edit3", "0"},
      {"Edit4", "0"}},
     {},
     "'' is not a valid floating point value"},
    {"rate 0", Payment, false, {{"rat", "0"}}, {}, {}, kInvalid},
    {"rate 0 in loan mode", Loan, false, {{"rat", "0"}, {"pmt", "100"}}, {}, {}, kInvalid},
    {"period: payment below interest", Period, false, {{"pmt", "833.33"}}, {}, {}, kInvalid},
    {"period: rate 0", Period, false, {{"pmt", "900"}, {"rat", "0"}}, {}, {}, kInvalid},
    {"period: payment 0", Period, false, {{"pmt", "0"}}, {}, {}, kDivZero},
    {"period: payment and loan 0", Period, false, {{"pmt", "0"}, {"loan", "0"}}, {}, {}, kInvalid},
    {"frequency 0", Payment, false, {{"frek", "0"}}, {}, {}, kDivZero},
    {"frequency and rate 0", Payment, false, {{"frek", "0"}, {"rat", "0"}}, {}, {}, kInvalid},
    {"growth overflows",
     Payment,
     false,
     {{"frek", "1"}, {"rat", "100"}, {"per", "1024"}},
     {},
     {},
     kOverflow},
    {"growth just fits",
     Payment,
     false,
     {{"frek", "1"}, {"rat", "100"}, {"per", "1023"}, {"loan", "1"}},
     {{"pmt", "1.00"},
      {"tap", "1023.00"},
      {"ip", "1022.00"},
      {"tot", "1.00"},
      {"Edit3", "0"},
      {"Edit4", "0"}}},
    {"loan beyond double", Payment, false, {{"loan", "1e400"}}, {}, {}, kOverflow},
};

// Each kCases row becomes one test per TEST_P. E.g. "taxes add unrounded shares": the default tax
// texts give shares of 83.333.. each, shown as 83.33, but tot adds them unrounded, 877.57 +
// 166.667 = 1044.237, so it reads 1044.24. "growth just fits": a step factor of 2 per year, 2^1023
// fits a double and 2^1024 overflows.
class ItungCases : public ::testing::TestWithParam<ItungCase> {};

// Test names may hold only letters, digits and '_', so any other character becomes '_', e.g. "rate
// 0" gives "rate_0".
INSTANTIATE_TEST_SUITE_P(Table, ItungCases, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST_P(ItungCases, WritesExactlyTheExpectedTexts) {
    runCase(GetParam(), '.');
}

// The same rows in a comma locale: every number text uses the comma.
TEST_P(ItungCases, CommaSeparator) {
    // A copy, so the shared row stays as the '.' test reads it.
    ItungCase c = GetParam();
    auto toComma = [](Texts texts) {
        // Texts holding a quote or "old" are skipped, since they are no number texts; the swap
        // goes both ways, so "1,5" becomes "1.5".
        for (auto& [name, text] : texts)
            if (text.find("'") == std::string::npos && text.find("old") == std::string::npos)
                for (char& ch : text)
                    ch = ch == '.' ? ',' : ch == ',' ? '.' : ch;
        return texts;
    };
    c.inputs = toComma(c.inputs);
    c.expected = toComma(c.expected);
    // The swapped input "1.5" is refused under the comma separator, so the expected message names
    // it.
    if (c.error.find("1,5") != std::string::npos)
        c.error = "'1.5' is not a valid floating point value";
    runCase(c, ',');
}

} // namespace

// Near 10 % at 360 periods the scan takes about a million candidates per search.
TEST(ItungRates, FindsTheFirstCandidateInTheWindow) {
    struct Case {
        const char* pmt;
        const char* rat;
        double accepted;
    };
    // Both searches run to index 10,000,000 while TrialRate stays at the accepted candidate;
    // 9.99998 and 10.00012 show as "10.0000" and "10.0001".
    for (const Case c : {Case{"877.57", "10.0000", 9.99998}, Case{"877.58", "10.0001", 10.00012}}) {
        LoanFields fields;
        fields.pmt = c.pmt;
        fields.per = "360";
        fields.rat = "";
        LoanFigures figures;
        RecordedNotices notices;
        itung(fields, figures, ComputeMode::Rates, false, notices, '.');
        EXPECT_EQ(fields.rat, c.rat) << c.pmt;
        EXPECT_EQ(figures.RatePercent, c.accepted) << c.pmt;
        EXPECT_EQ(figures.TrialRate, c.accepted) << c.pmt;
        EXPECT_EQ(figures.SearchIndex, 10'000'000) << c.pmt;
        EXPECT_TRUE(notices.texts.empty());
    }
}

TEST(ItungRates, MissLeavesTheLastCandidate) {
    LoanFields fields;
    fields.loan = "10000000";
    fields.pmt = "10008333.40";
    fields.rat = "";
    LoanFigures figures;
    figures.RatePercent = 7;
    RecordedNotices notices;
    itung(fields, figures, ComputeMode::Rates, false, notices, '.');
    EXPECT_EQ(figures.RatePercent, 7); // no match: the rate read before stays
    // Without a match the trial rate ends on the last candidate, 100.
    EXPECT_EQ(figures.TrialRate, 100);
    EXPECT_EQ(figures.SearchIndex, 10'000'000);
    EXPECT_EQ(figures.Payment, 10008333.40);
}

TEST(ItungFigures, PaymentModeLeavesTheFormulaState) {
    LoanFields fields;
    fields.per = "360";
    LoanFigures figures;
    RecordedNotices notices;
    itung(fields, figures, ComputeMode::Payment, true, notices, '.');
    EXPECT_EQ(figures.Loan, 100000);
    EXPECT_EQ(figures.Periods, 360);
    EXPECT_EQ(figures.PowerIndex, 360);
    // The expected rate is 10 / 12 / 100 worked in long double and rounded to double once, so the
    // comparison is exact.
    EXPECT_EQ(figures.PeriodRate, static_cast<double>(10.0L / 12 / 100));
    EXPECT_EQ(figures.StepFactor, static_cast<double>(1 + figures.PeriodRate));
    EXPECT_NEAR(figures.Growth, std::pow(1 + figures.PeriodRate, 360), 1e-9);
    EXPECT_EQ(figures.Result, 877.57); // with taxes, the payment read back from pmt
    // 360 payments of 877.57, multiplied in long double before the rounding to double.
    EXPECT_EQ(figures.TotalPaid, static_cast<double>(877.57L * 360));
    EXPECT_EQ(figures.TrialRate, 0);
}

TEST(ItungFigures, StateCarriesOverBetweenCalls) {
    LoanFigures figures;
    RecordedNotices notices;
    LoanFields fields;
    fields.per = "360";
    itung(fields, figures, ComputeMode::Payment, false, notices, '.');

    // Loan mode writes the loan text but leaves Loan as the text held at the start.
    fields.loan = "5000";
    itung(fields, figures, ComputeMode::Loan, false, notices, '.');
    // The written text is the loan from rate 10, 360 months and payment 877.57 left by the first
    // call.
    EXPECT_EQ(fields.loan, "99999.82");
    EXPECT_EQ(figures.Loan, 5000);

    // Empty texts leave their figures as they were.
    const LoanFigures before = figures;
    // With loan and rat empty the run raises one invalid-input notice and changes no figure.
    fields.loan = "";
    fields.rat = "";
    itung(fields, figures, ComputeMode::Period, false, notices, '.');
    EXPECT_EQ(notices.texts, std::vector<std::string>{kInvalidInputNotice});
    EXPECT_EQ(figures, before);

    // Period mode's zero stop leaves Growth and StepFactor at 1 and the totals alone.
    fields.loan = "120000";
    fields.rat = "10";
    fields.pmt = "1000";
    itung(fields, figures, ComputeMode::Period, false, notices, '.');
    EXPECT_EQ(fields.per, "0");
    EXPECT_EQ(figures.Growth, 1);
    EXPECT_EQ(figures.StepFactor, 1);
    EXPECT_EQ(figures.TotalPaid, before.TotalPaid);
    // 120000 at 10 % a year costs 1000 a month, exactly the payment, so per becomes "0" and
    // PowerIndex reads 1.
    EXPECT_EQ(figures.PowerIndex, 1);
}

TEST(ItungFigures, ErrorKeepsFiguresWrittenBeforeIt) {
    LoanFigures figures;
    // The preset 42 shows that the run overwrote Growth before failing.
    figures.Growth = 42;
    RecordedNotices notices;
    LoanFields fields;
    fields.frek = "1";
    fields.rat = "100";
    fields.per = "1030";
    EXPECT_EQ(errorOf([&] { itung(fields, figures, ComputeMode::Payment, false, notices, '.'); }),
              kOverflowMessage);
    // The multiplication that overflows is the 1023rd: PowerIndex counted it, Growth
    // kept the last finite power.
    EXPECT_EQ(figures.PowerIndex, 1024);
    EXPECT_EQ(figures.Growth, std::ldexp(1.0, 1023));
    // WorkFactor stays 0, as the failure comes before anything sets it.
    EXPECT_EQ(figures.WorkFactor, 0);

    // A refused text ends the reading: the figures read before it are kept.
    LoanFigures read;
    fields = LoanFields{};
    // per "x" fails after the loan text was read: Loan holds 100000 while Periods keeps its 0.
    fields.per = "x";
    EXPECT_NE(errorOf([&] { itung(fields, read, ComputeMode::Payment, false, notices, '.'); }), "");
    EXPECT_EQ(read.Loan, 100000);
    EXPECT_EQ(read.Periods, 0);
}

TEST(ItungFigures, NonWholePeriodsEndAtTheirCeiling) {
    RecordedNotices notices;
    auto growthFor = [&](const char* per) {
        LoanFields fields;
        fields.per = per;
        LoanFigures figures;
        itung(fields, figures, ComputeMode::Payment, false, notices, '.');
        return std::pair{figures.Growth, figures.PowerIndex};
    };
    // A non-whole count runs to its ceiling: 2.5 gives the growth of 3 and 1.5 ends with
    // PowerIndex 2.
    EXPECT_EQ(growthFor("2.5"), growthFor("3"));
    EXPECT_EQ(growthFor("359.01"), growthFor("360"));
    EXPECT_EQ(growthFor("1.5").second, 2);
}
