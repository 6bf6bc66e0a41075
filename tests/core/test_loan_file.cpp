/*
 * Tests the loan file: writing a named loan with its note and inputs to a fixed JSON text, reading
 * that text back unchanged, and turning the inputs into a one-line schedule request or into
 * ScheduleInputs. Two builders supply the files; everyInput starts from example and adds the
 * remaining inputs, and each test calls them afresh instead of sharing one object. A read returns
 * the file together with notices about keys it left out, while a refused read throws LoanFileError
 * carrying the whole sentence a user sees. Conversion to ScheduleInputs throws ScheduleError,
 * which names the field, the list position and the reason.
 */
#include "core/LoanFile.h"
#include "core/Schedule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace pelmora;

namespace {

// A loan with a comma in its name, and with a newline and quotes in its note, so the writer has to
// escape both and the reader has to restore them.
LoanFile example() {
    LoanFile file;
    file.name = "Bank A, 30 years";
    file.note = "Quoted on the phone.\nRate fixed for 5 years \"guaranteed\"";
    // "pmt" is present as an empty text; the tests expect it to survive the round trip and to stay
    // inside "fields" of the schedule request. "lumps" holds a list of texts rather than a single
    // text.
    file.inputs = {{"loan", "250000"},
                   {"per", "360"},
                   {"rat", "6.5"},
                   {"pmt", ""},
                   {"frek", "12"},
                   {"loan_date", "2027-01-31"},
                   {"timing", "end"},
                   {"extra", "100@13-120"},
                   {"lumps", std::vector<std::string>{"24=5000", "36=2500.50"}}};
    return file;
}

// Every input a loan file holds, each away from its default.
LoanFile everyInput() {
    LoanFile file = example();
    // insert never overwrites a key that is already there, but none of these keys appears in
    // example(), so every one of them is added.
    file.inputs.insert({{"rate_changes", std::vector<std::string>{"61=7.25", "2035-03-01=5.875"}},
                        {"after_rate_change", "term"},
                        {"compounding", "2"},
                        {"interest_only", "12"},
                        {"extra_effect", "payment"},
                        {"repayment", "equal-principal"},
                        {"day_count", "30/360"},
                        {"first_payment", "2027-03-15"},
                        {"rounding", "half-even"},
                        {"fees", std::vector<std::string>{"1500", "250.50"}},
                        {"financed_fee", "999.99"},
                        {"periodic_fee", "4.50"}});
    return file;
}

TEST(LoanFile, WritesTheDocumentedFormAndReadsItBack) {
    // The first 63 bytes fix the header: format first, version second, name third, each indented
    // by two spaces.
    const std::string bytes = writeLoanFile(example());
    EXPECT_EQ(bytes.substr(0, 63),
              "{\n  \"format\": \"pelmora-loan\",\n  \"version\": 1,\n  \"name\": \"Bank A");
    // The inputs object is indented by four spaces, and loan and per come first, in the order the
    // builder lists them.
    EXPECT_NE(bytes.find("\"inputs\": {\n    \"loan\": \"250000\",\n    \"per\": \"360\","),
              std::string::npos)
        << bytes;
    const ReadLoanFile read = readLoanFile(bytes);
    EXPECT_TRUE(read.notices.empty());
    EXPECT_EQ(read.file.name, example().name);
    EXPECT_EQ(read.file.note, example().note);
    EXPECT_EQ(read.file.inputs, example().inputs);
    // Writing the file that was read gives back the same bytes, so the writer's output depends
    // only on the file's contents.
    EXPECT_EQ(writeLoanFile(read.file), bytes);
}

TEST(LoanFile, EveryInputIsKeptByteForByte) {
    const std::string bytes = writeLoanFile(everyInput());
    const ReadLoanFile read = readLoanFile(bytes);
    EXPECT_TRUE(read.notices.empty());
    EXPECT_EQ(read.file.inputs, everyInput().inputs);
    // The same byte-for-byte round trip holds when every input is present, including the lists of
    // rate changes and fees.
    EXPECT_EQ(writeLoanFile(read.file), bytes);
    // Written in the table's order, whatever the order of the map.
    EXPECT_NE(bytes.find(R"("lumps": [
      "24=5000",
      "36=2500.50"
    ],
    "rate_changes": [
      "61=7.25",
      "2035-03-01=5.875"
    ],
    "after_rate_change": "term",
    "compounding": "2",
    "interest_only": "12",
    "extra_effect": "payment",
    "repayment": "equal-principal",
    "day_count": "30/360",
    "first_payment": "2027-03-15",
    "rounding": "half-even",
    "fees": [
      "1500",
      "250.50"
    ],
    "financed_fee": "999.99",
    "periodic_fee": "4.50"
  }
}
)"),
              std::string::npos)
        << bytes;
}

TEST(LoanFile, TheInputsAreOneScheduleRequest) {
    // The request opens with op, then gives each non-field input that has a value, with lumps as a
    // JSON list. The five fields loan, per, rat, pmt and frek are nested last under "fields", and
    // pmt appears there even though its text is empty.
    EXPECT_EQ(scheduleRequestLine(example().inputs),
              R"({"op":"schedule","loan_date":"2027-01-31","timing":"end","extra":"100@13-120",)"
              R"("lumps":["24=5000","36=2500.50"],"fields":{"loan":"250000","per":"360",)"
              R"("rat":"6.5","pmt":"","frek":"12"}})");
    // The op's own forms: counts as numbers, rate changes as objects whose rate keeps its
    // digits; an empty text leaves the input at its default.
    LoanInputs inputs = everyInput().inputs;
    // Emptying interest_only and extra drops both keys from the request altogether, whereas an
    // empty pmt is still written in "fields". Compounding is written as the number 2, not as a
    // text.
    inputs["interest_only"] = "";
    inputs["extra"] = "";
    EXPECT_EQ(scheduleRequestLine(inputs),
              R"({"op":"schedule","loan_date":"2027-01-31","timing":"end",)"
              R"("lumps":["24=5000","36=2500.50"],)"
              R"("rate_changes":[{"from":61,"rate":"7.25"},{"from":"2035-03-01","rate":"5.875"}],)"
              R"("after_rate_change":"term","compounding":2,"extra_effect":"payment",)"
              R"("repayment":"equal-principal","day_count":"30/360","first_payment":"2027-03-15",)"
              R"("rounding":"half-even","fees":["1500","250.50"],"financed_fee":"999.99",)"
              R"("periodic_fee":"4.50","fields":{"loan":"250000","per":"360",)"
              R"("rat":"6.5","pmt":"","frek":"12"}})");
}

TEST(LoanFile, ScheduleInputsOfEveryKey) {
    // Amounts are read into cents: "1500" becomes 150000, "250.50" becomes 25050, "999.99" becomes
    // 99999 and "4.50" becomes 450.
    const ScheduleInputs in = loanScheduleInputs(everyInput().inputs, {});
    ASSERT_EQ(in.rateChanges.size(), 2u);
    EXPECT_EQ(in.rateChanges[0].fromPayment, 61);
    // formatDecimalRate prints back exactly the digits that were read, so "7.25" survives without
    // binary rounding.
    EXPECT_EQ(formatDecimalRate(in.rateChanges[0].rate), "7.25");
    EXPECT_EQ(in.rateChanges[1].fromDate, parseIsoDate("2035-03-01"));
    EXPECT_EQ(formatDecimalRate(in.rateChanges[1].rate), "5.875");
    EXPECT_EQ(in.afterRateChange, AfterRateChange::Term);
    EXPECT_EQ(in.compoundingPerYear, 2);
    EXPECT_EQ(in.interestOnly, 12);
    EXPECT_EQ(in.extraEffect, ExtraEffect::Payment);
    EXPECT_EQ(in.repayment, Repayment::EqualPrincipal);
    EXPECT_EQ(in.dayCount, DayCount::Thirty360);
    EXPECT_EQ(in.firstPayment, parseIsoDate("2027-03-15"));
    EXPECT_EQ(in.rounding, RoundingRule::HalfEven);
    EXPECT_EQ(in.fees, (std::vector<Money>{150000, 25050}));
    EXPECT_EQ(in.financedFee, 99999);
    EXPECT_EQ(in.periodicFee, 450);
}

// A file without a loan, rate, number of payments or frequency reads them as the start
// texts, as pelmora-calc's --schedule --file and --compare read it; the comparison window
// refused such a file where pelmora-calc computed it.
TEST(LoanFile, ScheduleInputsLeftOutAreTheStartTexts) {
    // With no inputs at all, each of the four fields takes its start value instead of being
    // refused.
    const ScheduleInputs in = loanScheduleInputs({}, {});
    EXPECT_EQ(in.loan, 10000000);
    EXPECT_EQ(formatDecimalRate(in.annualRate), "10");
    EXPECT_EQ(in.payments, 1);
    EXPECT_EQ(in.paymentsPerYear, 12);
    LoanInputs emptyLoan;
    // A loan key that is present but empty counts as typed and is refused; only a key that is
    // absent falls back to its start value.
    emptyLoan["loan"] = std::string();
    EXPECT_THROW(loanScheduleInputs(emptyLoan, {}), ScheduleError) << "an empty loan is typed";
}

// Texts a window may hold that no file would pass: each refused naming its input, in the
// words of the conversion pelmora-calc uses for the same option.
TEST(LoanFile, ScheduleInputsRefuseTextsThatDoNotRead) {
    // index is -1 for an input that holds one text; for a list it is the position of the entry
    // that fails to read.
    struct Case {
        const char* key;
        LoanInputValue value;
        ScheduleField field;
        int index;
        const char* message;
    };
    // In the first rate_changes case and the fees case, the entry at position 0 reads, so the
    // reported index is 1. "1O" has a letter O in place of a zero.
    const Case cases[] = {
        {"rate_changes", std::vector<std::string>{"13=5", "2027-02-30=5"},
         ScheduleField::RateChange, 1, "'2027-02-30' is not a date that exists"},
        {"rate_changes", std::vector<std::string>{"13=five"}, ScheduleField::RateChange, 0,
         "'five' is not a valid floating point value"},
        {"rate_changes", std::vector<std::string>{"13"}, ScheduleField::RateChange, 0,
         "'13' is not N=PERCENT or YYYY-MM-DD=PERCENT"},
        {"after_rate_change", "both", ScheduleField::AfterRateChange, -1,
         "'both' is not payment or term"},
        {"compounding", "twice", ScheduleField::Compounding, -1, "'twice' is not a whole number"},
        {"interest_only", "-1", ScheduleField::InterestOnly, -1, "'-1' is not a whole number"},
        {"day_count", "actual/364", ScheduleField::DayCount, -1,
         "'actual/364' is not periodic, 30/360, actual/365, actual/360 or actual/actual"},
        {"first_payment", "2027-13-01", ScheduleField::FirstPayment, -1,
         "'2027-13-01' is not a date that exists"},
        {"fees", std::vector<std::string>{"10", "1O"}, ScheduleField::Fee, 1,
         "'1O' is not a valid amount"},
        {"financed_fee", "abc", ScheduleField::FinancedFee, -1, "'abc' is not a valid amount"},
    };
    // Each case starts from a fresh example(), so the value replaced in one case cannot carry over
    // into the next.
    for (const Case& c : cases) {
        LoanInputs inputs = example().inputs;
        inputs[c.key] = c.value;
        try {
            loanScheduleInputs(inputs, {});
            // Reached only when loanScheduleInputs returns without throwing; the case is then
            // recorded as a failure and the loop goes on.
            ADD_FAILURE() << c.key << ": read";
        } catch (const ScheduleError& error) {
            EXPECT_EQ(error.field(), c.field) << c.key;
            EXPECT_EQ(error.index(), c.index) << c.key;
            EXPECT_STREQ(error.what(), c.message) << c.key;
        }
    }
}

TEST(LoanFile, UnknownKeysAreLeftOutWithANotice) {
    // The unknown top-level entry and the unknown input are both dropped while the known "loan" is
    // kept. The notices list the top-level entry first, then the input.
    const ReadLoanFile read = readLoanFile(
        R"({"format":"pelmora-loan","version":1,"colour":"blue","inputs":{"loan":"1000","balloon_date":"x"}})");
    EXPECT_EQ(read.file.inputs, (LoanInputs{{"loan", "1000"}}));
    EXPECT_EQ(read.notices,
              (std::vector<std::string>{
                  "The entry \"colour\" is not known to this version of Pelmora and was left out",
                  "The input \"balloon_date\" is not known to this version of Pelmora and was "
                  "left out"}));
}

// label names the case in failure output, bytes is the whole text handed to readLoanFile, and
// message is the complete what() text expected.
struct Refusal {
    const char* label;
    std::string bytes;
    const char* message;
};

// Builds a minimal accepted header around a single input whose value is raw JSON. That lets
// valueJson be a string, a list or a number, or even slip in a second key, as the case "an input
// twice" does.
std::string withInput(const std::string& key, const std::string& valueJson) {
    return R"({"format":"pelmora-loan","version":1,"inputs":{")" + key + "\":" + valueJson + "}}";
}

TEST(LoanFile, RefusesWithItsReason) {
    // Faults in the JSON or the header say "This is not a Pelmora loan file" with the reason in
    // brackets. A bad input value says "The loan file's input ... is out of range:" followed by
    // the conversion's own words. Unlike the window's texts tested above, these values are refused
    // by the read itself.
    const Refusal refusals[] = {
        {"not JSON", "loan=250000\n",
         "This is not a Pelmora loan file (not JSON: parse error at line 1, column 1: syntax error "
         "while parsing value - invalid "
         "literal; last read: 'l')"},
        {"not an object", "[1,2]", "This is not a Pelmora loan file (it is not a JSON object)"},
        {"another format", R"({"format":"pelmora-grid","version":1})",
         "This is not a Pelmora loan file (it has no \"format\": \"pelmora-loan\")"},
        {"no version", R"({"format":"pelmora-loan"})",
         "This is not a Pelmora loan file (it has no version number)"},
        {"newer version", R"({"format":"pelmora-loan","version":2,"inputs":{}})",
         "This loan file is of version 2, written by a newer Pelmora; this one reads version 1"},
        {"frequency", withInput("frek", "\"13\""),
         "The loan file's input \"frek\" is out of range: '13' is not a number of payments a year "
         "(365, 360, 52, 26, 24, 12, 4, 2 or 1)"},
        {"payments", withInput("per", "\"100001\""),
         "The loan file's input \"per\" is out of range: The number of payments must be from 1 to "
         "100000, not 100001"},
        {"negative loan", withInput("loan", "\"-5\""),
         "The loan file's input \"loan\" is out of range: The loan must not be negative"},
        {"negative rate", withInput("rat", "\"-0.5\""),
         "The loan file's input \"rat\" is out of range: The rate must be 0 or more, not -0.5"},
        {"comma", withInput("rat", "\"6,5\""),
         "The loan file's input \"rat\" is out of range: '6,5' is not a number (digits with a "
         "full stop: 6.5)"},
        {"date", withInput("loan_date", "\"2027-02-30\""),
         "The loan file's input \"loan_date\" is out of range: '2027-02-30' is not a date "
         "that exists"},
        {"timing", withInput("timing", "\"middle\""),
         "The loan file's input \"timing\" is out of range: 'middle' is not end or begin"},
        {"lump", withInput("lumps", "[\"24:5000\"]"),
         "The loan file's input \"lumps\" is out of range: '24:5000' is not N=AMOUNT"},
        {"rate change form", withInput("rate_changes", "[\"61:7\"]"),
         "The loan file's input \"rate_changes\" is out of range: '61:7' is not N=PERCENT or "
         "YYYY-MM-DD=PERCENT"},
        {"rate change payment", withInput("rate_changes", "[\"0=7\"]"),
         "The loan file's input \"rate_changes\" is out of range: The payment number must be "
         "from 1 to 100000, not 0"},
        {"rate change date", withInput("rate_changes", "[\"2027-02-29=7\"]"),
         "The loan file's input \"rate_changes\" is out of range: '2027-02-29' is not a date "
         "that exists"},
        {"rate change rate", withInput("rate_changes", "[\"61=-7\"]"),
         "The loan file's input \"rate_changes\" is out of range: The rate must be 0 or more, "
         "not -7"},
        {"rate change without rate", withInput("rate_changes", "[\"61=\"]"),
         "The loan file's input \"rate_changes\" is out of range: '61=' has no rate after ="},
        {"after a rate change", withInput("after_rate_change", "\"rate\""),
         "The loan file's input \"after_rate_change\" is out of range: 'rate' is not payment "
         "or term"},
        {"compounding", withInput("compounding", "\"3\""),
         "The loan file's input \"compounding\" is out of range: There is no compounding of 3 "
         "times a year (1, 2, 4, 12, 24, 26, 52, 360 or 365)"},
        {"compounding beyond the list", withInput("compounding", "\"400\""),
         "The loan file's input \"compounding\" is out of range: There is no compounding of 400 "
         "times a year (1, 2, 4, 12, 24, 26, 52, 360 or 365)"},
        {"compounding words", withInput("compounding", "\"monthly\""),
         "The loan file's input \"compounding\" is out of range: 'monthly' is not a whole "
         "number"},
        {"interest only", withInput("interest_only", "\"100001\""),
         "The loan file's input \"interest_only\" is out of range: The interest-only payments "
         "must be from 1 to 100000, not 100001"},
        {"extra effect", withInput("extra_effect", "\"both\""),
         "The loan file's input \"extra_effect\" is out of range: 'both' is not term or "
         "payment"},
        {"repayment", withInput("repayment", "\"equal\""),
         "The loan file's input \"repayment\" is out of range: 'equal' is not level or "
         "equal-principal"},
        {"day count", withInput("day_count", "\"30/365\""),
         "The loan file's input \"day_count\" is out of range: '30/365' is not periodic, "
         "30/360, actual/365, actual/360 or actual/actual"},
        {"first payment", withInput("first_payment", "\"2027-04-31\""),
         "The loan file's input \"first_payment\" is out of range: '2027-04-31' is not a date "
         "that exists"},
        {"rounding", withInput("rounding", "\"banker\""),
         "The loan file's input \"rounding\" is out of range: 'banker' is not half-away, "
         "half-even, down or up"},
        {"fee", withInput("fees", "[\"-1\"]"),
         "The loan file's input \"fees\" is out of range: A fee must not be negative"},
        {"financed fee", withInput("financed_fee", "\"-1\""),
         "The loan file's input \"financed_fee\" is out of range: The financed fee must not be "
         "negative"},
        {"periodic fee", withInput("periodic_fee", "\"4,50\""),
         "The loan file's input \"periodic_fee\" is out of range: '4,50' is not an amount "
         "(digits with a full stop: 1234.56)"},
        {"number for text", withInput("loan", "250000"),
         "The loan file's input \"loan\" is out of range: it must be a text, not number"},
        {"text for list", withInput("lumps", "\"24=5000\""),
         "The loan file's input \"lumps\" is out of range: it must be a list of texts, not "
         "string"},
        // The parser would keep one of the two: the file says two things of one input.
        {"an input twice", withInput("rat", "\"6.5\", \"rat\": \"7\""),
         "This is not a Pelmora loan file (the key \"rat\" is given twice)"},
        {"an entry twice",
         R"({"format":"pelmora-loan","version":1,"version":2,"inputs":{}})",
         "This is not a Pelmora loan file (the key \"version\" is given twice)"},
        {"nested 65 deep", withInput("lumps", std::string(64, '[') + std::string(64, ']')),
         "This is not a Pelmora loan file (nested deeper than 64 levels)"},
        {"over 1 MiB", std::string(kMaxLoanFileBytes + 1, ' '),
         "The loan file is 1048577 bytes long; a loan file is at most 1 MiB (1048576 bytes)"},
    };
    // Each refusal has to throw LoanFileError; an exception of any other type escapes the loop and
    // fails the test.
    for (const Refusal& refusal : refusals) {
        try {
            readLoanFile(refusal.bytes);
            ADD_FAILURE() << refusal.label << ": read";
        } catch (const LoanFileError& error) {
            EXPECT_EQ(std::string(error.what()), refusal.message) << refusal.label;
        }
    }
}

TEST(LoanFile, ABigFileIsRefusedBeforeItIsRead) {
    // testing::TempDir() ends in a separator, so the file name is simply appended to it.
    const std::string path = testing::TempDir() + "big.pelmora";
    {
        std::ofstream out(path, std::ios::binary);
        // Seeking past the end and writing a single byte makes the file 64 × 1048576 + 1 =
        // 67108865 bytes long without writing the bytes before it one by one.
        out.seekp(static_cast<std::streamoff>(64 * kMaxLoanFileBytes));
        out.put('}');
    }
    // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees a
    // LoanFileError. If readLoanFileAt returns without throwing, EXPECT_THROW reports the failure
    // instead.
    EXPECT_THROW(
        {
            try {
                readLoanFileAt(path);
            } catch (const LoanFileError& error) {
                // The reported size is the full length of the file on disk, so the refusal depends
                // on the size alone and not on reading the contents.
                EXPECT_STREQ(error.what(), "The loan file is 67108865 bytes long; a loan file is "
                                           "at most 1 MiB (1048576 bytes)");
                throw;
            }
        },
        LoanFileError);
    // EXPECT_ macros do not end the test, so the temporary file is removed even when one of the
    // checks above has failed.
    std::remove(path.c_str());
}

} // namespace
