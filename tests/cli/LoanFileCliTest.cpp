// pelmora-calc with loan files: --schedule --file, --compare, --break-even and the JSON
// Lines op "compare".
#include "CalcProcess.h"

#include "core/Apr.h"
#include "core/CreditCost.h"
#include "core/LoanFile.h"
#include "core/ScheduleCsv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace pelmora::cli::test {
namespace {

using Lines = std::vector<std::string>;
using nlohmann::json;

// Builds the path by plain concatenation, since gtest's TempDir() already ends in a separator. The
// temporary ofstream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the path is returned. A name used again overwrites the earlier file; several
// tests rely on that ("reader.pelmora", "old", "refused").
std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The name serves twice: as the file's stem and as its "name" field, which --compare reports as
// the offer's name. The inputs text is spliced in as written, so it must be a JSON object text,
// and a key given twice reaches the reader as written (the "twice" case below).
std::string loanFile(const std::string& name, const std::string& inputs) {
    return writeFile(name + ".pelmora", R"({"format": "pelmora-loan", "version": 1, "name": ")" +
                                            name + R"(", "note": "", "inputs": )" + inputs + "}");
}

// The break-even cases of tests/core/break_even_reference.py.
const std::string kOld = R"({"loan": "300000", "per": "360", "rat": "7", "frek": "12",
                             "loan_date": "2020-01-15"})";
// kNew gives no "loan" of its own; the break-even runs below succeed with it anyway.
const std::string kNew = R"({"per": "300", "rat": "5.5", "frek": "12", "loan_date": "2025-01-15",
                             "fees": ["3500", "500"]})";

// The file must read exactly as the options of the same values do. "pmt" empty and "timing" end
// are in the file but not among the options, so they must change nothing.
TEST(LoanFileCli, ScheduleFromAFileIsTheScheduleOfItsInputs) {
    const std::string file =
        loanFile("thirty", R"({"loan": "200000", "per": "360", "rat": "6", "pmt": "", "frek": "12",
                      "loan_date": "2026-01-31", "timing": "end", "extra": "100@13-120",
                      "lumps": ["24=5000"]})");
    // Only the schedule options are listed; frequency 12 is not typed, so the file's "frek" of 12
    // must match the default the options get.
    const Lines same = {"--schedule", "--loan", "200000",      "--periods",  "360",
                        "--rate",     "6",      "--loan-date", "2026-01-31", "--extra",
                        "100@13-120", "--lump", "24=5000",     "--format",   "csv"};
    const RunResult byOptions = runCalc(same);
    const RunResult byFile = runCalc({"--schedule", "--file", file, "--format", "csv"});
    EXPECT_EQ(byFile.exitCode, 0) << byFile.err;
    EXPECT_EQ(byFile.err, "");
    // Compared with == inside EXPECT_TRUE, so a failure reports only that the outputs differ, not
    // both whole CSV texts.
    EXPECT_TRUE(byFile.out == byOptions.out);

    // Options beside the file win: a text replaces the file's, a repeated one its list;
    // amounts typed with the chosen separator.
    const RunResult overridden = runCalc({"--schedule", "--file", file, "--rate", "5,5", "--lump",
                                          "12=100", "--lump", "36=200", "--frequency", "quarterly",
                                          "--format", "csv", "--decimal-separator", ","});
    // The reference spells each override in the default form: "5,5" under the comma separator is
    // 5.5, and "quarterly" is 4. The two --lump options replace the file's ["24=5000"] rather than
    // adding to it.
    const RunResult expected =
        runCalc({"--schedule", "--loan", "200000", "--periods", "360", "--rate", "5.5",
                 "--loan-date", "2026-01-31", "--extra", "100@13-120", "--lump", "12=100", "--lump",
                 "36=200", "--frequency", "4", "--format", "csv"});
    // The reference's exit code is not checked; a failing reference would still make the outputs
    // differ.
    EXPECT_EQ(overridden.exitCode, 0) << overridden.err;
    EXPECT_TRUE(overridden.out == expected.out);
}

// File keys map to option names by turning "_" into "-", except "per" (--periods), "rat" (--rate),
// "lumps" (--lump), "rate_changes" (--rate-change) and "fees" (--fee). Every list entry becomes
// one repeated option.
TEST(LoanFileCli, EveryInputOfAFileIsTheOptionOfTheSameName) {
    const std::string file = loanFile("every", R"({"loan": "200000", "per": "300", "rat": "4",
        "pmt": "", "frek": "12", "loan_date": "2026-01-15", "timing": "end", "extra": "50@13-24",
        "lumps": ["30=1000"], "rate_changes": ["61=6.5", "2032-06-01=5.25"],
        "after_rate_change": "term", "compounding": "2", "interest_only": "6",
        "extra_effect": "payment", "repayment": "level", "day_count": "actual/365",
        "first_payment": "2026-03-01", "rounding": "half-even", "fees": ["1500", "250.50"],
        "financed_fee": "999.99", "periodic_fee": "5"})");
    // The file's "pmt" (empty), "frek" (12) and "timing" (end) have no option here; the equality
    // below requires them to be the same as leaving the options out.
    const Lines typed = {"--schedule",
                         "--loan",
                         "200000",
                         "--periods",
                         "300",
                         "--rate",
                         "4",
                         "--loan-date",
                         "2026-01-15",
                         "--extra",
                         "50@13-24",
                         "--lump",
                         "30=1000",
                         "--rate-change",
                         "61=6.5",
                         "--rate-change",
                         "2032-06-01=5.25",
                         "--after-rate-change",
                         "term",
                         "--compounding",
                         "2",
                         "--interest-only",
                         "6",
                         "--extra-effect",
                         "payment",
                         "--repayment",
                         "level",
                         "--day-count",
                         "actual/365",
                         "--first-payment",
                         "2026-03-01",
                         "--rounding",
                         "half-even",
                         "--fee",
                         "1500",
                         "--fee",
                         "250.50",
                         "--financed-fee",
                         "999.99",
                         "--periodic-fee",
                         "5",
                         "--format",
                         "json"};
    const RunResult byOptions = runCalc(typed);
    const RunResult byFile = runCalc({"--schedule", "--file", file, "--format", "json"});
    // ASSERT on the reference, so a refused option list stops the test before the comparison
    // against it.
    ASSERT_EQ(byOptions.exitCode, 0) << byOptions.err;
    EXPECT_EQ(byFile.exitCode, 0) << byFile.err;
    EXPECT_TRUE(byFile.out == byOptions.out);
    // The day count's notice that the compounding does not apply, as for the options.
    EXPECT_EQ(byFile.err, byOptions.err);
    // Both runs must print the same notice and must print one, so the equality above cannot pass
    // with both empty.
    EXPECT_NE(byFile.err, "");
    // Checked on its own as well as within the whole output, so a failure names the fee total
    // directly.
    const json totals = json::parse(byFile.out)["totals"];
    EXPECT_EQ(totals["fees_paid"], json::parse(byOptions.out)["totals"]["fees_paid"]);

    // Options beside the file replace its inputs of the same name.
    const RunResult overridden =
        runCalc({"--schedule", "--file", file, "--day-count", "periodic", "--compounding", "12",
                 "--fee", "10", "--rate-change", "100=3", "--format", "json"});
    // Starts from the typed list and edits it to what the overridden file run should equal.
    Lines replaced = typed;
    // Sets the value after the first occurrence of the option, then erases every later pair of it.
    // Example: "--fee" appears as 1500 and 250.50; set("--fee", "10") leaves one "--fee 10", just
    // as one --fee beside the file replaces the file's two-item list. Each option passed must
    // already be in the list.
    const auto set = [&](const std::string& option, const std::string& value) {
        // The search for later pairs starts at at + 2, past the pair just set, so that pair is
        // never erased.
        const auto at = std::find(replaced.begin(), replaced.end(), option);
        *(at + 1) = value;
        // A repeated option given again replaces the whole list: drop the later ones.
        for (auto next = std::find(at + 2, replaced.end(), option); next != replaced.end();
             next = std::find(at + 2, replaced.end(), option))
            replaced.erase(next, next + 2);
    };
    set("--day-count", "periodic");
    set("--compounding", "12");
    set("--fee", "10");
    set("--rate-change", "100=3");
    // The edited reference must itself be accepted before it is used as the expected output.
    const RunResult expected = runCalc(replaced);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    EXPECT_EQ(overridden.exitCode, 0) << overridden.err;
    EXPECT_TRUE(overridden.out == expected.out);

    // A separator that a name holds changes only the numbers.
    const RunResult slash = runCalc({"--schedule", "--file", file, "--day-count", "30/360",
                                     "--compounding", "12", "--fee", "10", "--rate-change",
                                     "100=3/5", "--decimal-separator", "/", "--format", "json"});
    set("--day-count", "30/360");
    set("--rate-change", "100=3.5");
    EXPECT_EQ(slash.exitCode, 0) << slash.err;
    // The reference runs with the default separator, so its rate change is spelt "100=3.5".
    EXPECT_TRUE(slash.out == runCalc(replaced).out);
}

// Options beside a file are read exactly as they are without it, whatever the separator:
// "=" and "@" are also part of their own syntax ("2030-01-01=7", "100@13-120").
TEST(LoanFileCli, OptionsBesideAFileAreReadAsWithoutIt) {
    // The same loan as the loan list below, so the two runs of each case differ only in where the
    // loan comes from.
    const std::string file = loanFile("beside", R"({"loan": "200000", "per": "360", "rat": "6",
        "frek": "12", "loan_date": "2026-01-31"})");
    const Lines loan = {"--loan", "200000", "--periods",   "360",
                        "--rate", "6",      "--loan-date", "2026-01-31"};
    // The separator, the options given beside the file, and the exit code both runs must end with.
    struct Case {
        const char* separator;
        Lines options;
        int exitCode;
    };
    // In each case the separator is also a character the option's own syntax uses, so with and
    // without the file must split the text the same way. The last two must be refused both ways.
    const Case cases[] = {
        {"=", {"--rate-change", "2030-01-01=7", "--lump", "24=5000=5", "--fee", "1500=5"}, 0},
        {"@", {"--extra", "100@13-120", "--rate", "6@25", "--lump", "30=10@5"}, 0},
        {",", {"--extra", "100,5@13-120", "--rate-change", "61=6,5", "--periods", "240,9"}, 0},
        {",",
         {"--first-payment", "2026-03-15", "--odd-interest", "closing", "--odd-days", "365",
          "--payoff", "2027-01-10"},
         0},
        {"=", {"--rate-change", "2030-01-01=x"}, 1},
        {"@", {"--extra", "100@13-400"}, 1},
    };
    // For each case, one run has the file plus the options and the other has the loan options plus
    // the same options, then the same separator and format.
    for (const Case& c : cases) {
        Lines beside = {"--schedule", "--file", file};
        beside.insert(beside.end(), c.options.begin(), c.options.end());
        Lines typed = {"--schedule"};
        typed.insert(typed.end(), loan.begin(), loan.end());
        typed.insert(typed.end(), c.options.begin(), c.options.end());
        for (Lines* args : {&beside, &typed})
            args->insert(args->end(), {"--decimal-separator", c.separator, "--format", "json"});
        const RunResult withFile = runCalc(beside);
        const RunResult without = runCalc(typed);
        // Labels a case by its separator and its first option's value, e.g. "= 2030-01-01=7".
        const std::string label = c.separator + (" " + c.options[1]);
        EXPECT_EQ(without.exitCode, c.exitCode) << label << ": " << without.err;
        EXPECT_EQ(withFile.exitCode, c.exitCode) << label << ": " << withFile.err;
        EXPECT_TRUE(withFile.out == without.out) << label;
        // stderr is required empty only on success; a refusal's text is compared in the checks
        // below.
        if (c.exitCode == 0) {
            EXPECT_EQ(withFile.err, "") << label;
        }
    }
    // A refusal of an option's own text is the option's, as without the file; one of the
    // schedule as a whole names the file.
    const RunResult badRate = runCalc({"--schedule", "--file", file, "--rate-change",
                                       "2030-01-01=x", "--decimal-separator", "="});
    // The reference has no loan options at all, yet must give the same message, so the refusal
    // comes from reading the option's text and says nothing of the file.
    EXPECT_EQ(
        badRate.err,
        runCalc({"--schedule", "--rate-change", "2030-01-01=x", "--decimal-separator", "="}).err);
    // Such a refusal must not mention the file's path.
    EXPECT_EQ(badRate.err.find(file), std::string::npos) << badRate.err;
    // "100@13-400" reads as a text, but payment 400 lies past the file's 360 payments, so the
    // refusal comes from the schedule as a whole and names the file.
    const RunResult late = runCalc(
        {"--schedule", "--file", file, "--extra", "100@13-400", "--decimal-separator", "@"});
    EXPECT_EQ(late.err,
              "pelmora-calc: " + file +
                  ": The extra payments end at payment 400, after the last payment 360\n");

    // A file's compounding of "0" is the payment frequency, as it always read.
    const std::string zero = loanFile("zero", R"({"loan": "200000", "per": "360", "rat": "6",
        "frek": "12", "loan_date": "2026-01-31", "compounding": "0"})");
    // Compared with the file that has no compounding key, so "0" must give the schedule of the
    // default.
    const RunResult fromZero = runCalc({"--schedule", "--file", zero, "--format", "csv"});
    EXPECT_EQ(fromZero.exitCode, 0) << fromZero.err;
    EXPECT_TRUE(fromZero.out == runCalc({"--schedule", "--file", file, "--format", "csv"}).out);
}

// The comparison window reads a loan's inputs with the core's own reader; pelmora-calc
// through its op "schedule". Both must give the same schedule and the same cost.
TEST(LoanFileCli, TheCoresReaderReadsAsTheOpDoes) {
    // Each case pairs a label with the inputs, each a text or a list of texts under a loan-file
    // key.
    const std::vector<std::pair<const char*, LoanInputs>> cases = {
        {"rate changes, term, compounding, interest only, fees",
         {{"loan", "180000"},
          {"per", "240"},
          {"rat", "3.5"},
          {"loan_date", "2026-05-31"},
          {"rate_changes", std::vector<std::string>{"2029-06-30=4.75", "121=5.125"}},
          {"after_rate_change", "term"},
          {"compounding", "2"},
          {"interest_only", "12"},
          {"fees", std::vector<std::string>{"900", "99.90"}}}},
        {"recast, equal principal, financed and periodic fee",
         {{"loan", "24000"},
          {"per", "48"},
          {"rat", "7.9"},
          {"frek", "12"},
          {"loan_date", "2026-02-28"},
          {"lumps", std::vector<std::string>{"12=3000"}},
          {"extra_effect", "payment"},
          {"repayment", "equal-principal"},
          {"financed_fee", "480"},
          {"periodic_fee", "2.50"}}},
        {"calendar",
         {{"loan", "300000"},
          {"per", "12"},
          {"rat", "6"},
          {"loan_date", "2027-01-31"},
          {"day_count", "actual/actual"},
          {"first_payment", "2027-03-17"},
          {"rounding", "down"},
          {"timing", "end"}}},
        {"weekly, rounding up, 30/360",
         {{"loan", "5000"},
          {"per", "104"},
          {"rat", "9.99"},
          {"frek", "52"},
          {"loan_date", "2027-07-01"},
          {"day_count", "30/360"},
          {"rounding", "up"}}},
        {"empty texts are the defaults",
         {{"loan", "10000"},
          {"per", "12"},
          {"rat", "5"},
          {"pmt", ""},
          {"loan_date", "2027-01-01"},
          {"extra", ""},
          {"after_rate_change", ""},
          {"compounding", ""},
          {"interest_only", ""},
          {"extra_effect", ""},
          {"repayment", ""},
          {"day_count", ""},
          {"first_payment", ""},
          {"rounding", ""},
          {"financed_fee", ""},
          {"periodic_fee", ""}}},
    };
    // Each case is written through writeLoanFile with its label as the name and an empty note; all
    // cases reuse one path, each overwriting the last.
    for (const auto& [label, inputs] : cases) {
        const std::string file =
            writeFile("reader.pelmora", writeLoanFile(LoanFile{label, "", inputs}));
        // The same file is read twice: the CSV checks the schedule, the JSON the totals.
        const RunResult csv = runCalc({"--schedule", "--file", file, "--format", "csv"});
        const RunResult byJson = runCalc({"--schedule", "--file", file, "--format", "json"});
        // Only the CSV run is asserted; the JSON output is parsed without a check of its exit
        // code.
        ASSERT_EQ(csv.exitCode, 0) << label << ": " << csv.err;
        // The core side: the same inputs read by loanScheduleInputs, then scheduled and costed
        // in-process.
        const ScheduleInputs in = loanScheduleInputs(inputs, {});
        const Schedule schedule = computeSchedule(in);
        // The CLI's CSV must be byte for byte what scheduleCsv makes of the core's schedule.
        EXPECT_TRUE(scheduleCsv(schedule) == csv.out) << label;
        const json totals = json::parse(byJson.out)["totals"];
        const CreditCost cost = creditCost(in, schedule);
        EXPECT_EQ(totals["fees_paid"], formatMoney(schedule.totals.feesPaid)) << label;
        EXPECT_EQ(totals["amount_received"], formatMoney(cost.amountReceived)) << label;
        EXPECT_EQ(totals["total_cost_of_credit"], formatMoney(cost.totalCostOfCredit)) << label;
        // Both sides are parsed before comparing, so the APRs are compared as JSON values, not as
        // texts.
        EXPECT_EQ(totals["apr_eu"], json::parse(aprEuJsonText(*cost.aprEu.rate))) << label;
        EXPECT_EQ(totals["apr_us"], json::parse(aprUsText(*cost.aprUs.rate))) << label;
    }
}

// Texts a window may hold that do not read: the core's reader words them as pelmora-calc
// does the option of the same name.
TEST(LoanFileCli, TheCoresReaderRefusesInTheWordsOfTheOptions) {
    // The option to type, the bad text, the file key it belongs to, and whether that key holds a
    // list.
    struct Case {
        const char* option;
        const char* text;
        const char* key;
        bool list;
    };
    // Each text fails to read: a rate that is not a number, 30 February, month 13, a letter O
    // where a digit belongs, a word, and two decimal points.
    const Case cases[] = {
        {"--rate-change", "13=five", "rate_changes", true},
        {"--rate-change", "2027-02-30=5", "rate_changes", true},
        {"--first-payment", "2027-13-01", "first_payment", false},
        {"--fee", "1O", "fees", true},
        {"--financed-fee", "abc", "financed_fee", false},
        {"--periodic-fee", "1.2.3", "periodic_fee", false},
    };
    for (const Case& c : cases) {
        // A plain loan that schedules without the case's option, so the refusal can only come from
        // that option.
        const RunResult typed =
            runCalc({"--schedule", "--loan", "1000", "--periods", "24", "--rate", "5",
                     "--loan-date", "2027-01-31", c.option, c.text});
        EXPECT_EQ(typed.exitCode, 1) << c.option;
        LoanInputs inputs = {
            {"loan", "1000"}, {"per", "24"}, {"rat", "5"}, {"loan_date", "2027-01-31"}};
        // A list key gets the bad text as its one item.
        inputs[c.key] = c.list ? LoanInputValue(std::vector<std::string>{c.text})
                               : LoanInputValue(std::string(c.text));
        // The reader must throw ScheduleError; any other exception escapes, and gtest fails the
        // test on it.
        try {
            loanScheduleInputs(inputs, {});
            ADD_FAILURE() << c.key << " read";
        } catch (const ScheduleError& error) {
            // The CLI's stderr must be exactly its "pelmora-calc: " prefix, the reader's message
            // and a newline.
            EXPECT_EQ(typed.err, "pelmora-calc: " + std::string(error.what()) + "\n") << c.key;
        }
    }
}

// Values a file may hold that make no schedule: the schedule's own messages, as for the
// options of the same name.
TEST(LoanFileCli, ScheduleRefusalsOfAFileAreThoseOfItsOptions) {
    // Each pair holds a file's extra keys and the options of the same values; all read, but none
    // yields a schedule of 24 payments from 2027-01-31.
    const std::vector<std::pair<std::string, Lines>> cases = {
        {R"("rate_changes": ["1=5"])", {"--rate-change", "1=5"}},
        {R"("rate_changes": ["13=5", "2027-02-15=6"])",
         {"--rate-change", "13=5", "--rate-change", "2027-02-15=6"}},
        {R"("interest_only": "24")", {"--interest-only", "24"}},
        {R"("first_payment": "2027-01-31")", {"--first-payment", "2027-01-31"}},
        {R"("first_payment": "2027-03-01", "timing": "begin")",
         {"--first-payment", "2027-03-01", "--timing", "begin"}},
        {R"("repayment": "equal-principal", "pmt": "100")",
         {"--repayment", "equal-principal", "--payment", "100"}},
    };
    // Every case writes over the same "refused" file.
    for (const auto& [keys, options] : cases) {
        const std::string file =
            loanFile("refused", R"({"loan": "10000", "per": "24", "rat": "5", )"
                                R"("loan_date": "2027-01-31", )" +
                                    keys + "}");
        Lines typed = {"--schedule", "--loan", "10000",       "--periods", "24",
                       "--rate",     "5",      "--loan-date", "2027-01-31"};
        typed.insert(typed.end(), options.begin(), options.end());
        const RunResult byOptions = runCalc(typed);
        const RunResult byFile = runCalc({"--schedule", "--file", file});
        EXPECT_EQ(byOptions.exitCode, 1) << keys;
        EXPECT_EQ(byFile.exitCode, 1) << keys;
        // Asserted first because substr(14) drops exactly the 14 characters of "pelmora-calc: ".
        ASSERT_EQ(byOptions.err.rfind("pelmora-calc: ", 0), 0u) << byOptions.err;
        // The file's message is the options' one with the file path and ": " put after the prefix.
        EXPECT_EQ(byFile.err, "pelmora-calc: " + file + ": " + byOptions.err.substr(14)) << keys;
    }
}

// Every refusal of a file starts with the program name and the file path, then says why the file
// was refused.
TEST(LoanFileCli, RefusalsNameTheFile) {
    struct Case {
        const char* label;
        std::string file;
        std::string message;
    };
    // No "name" key; the version alone must cause the refusal.
    const std::string newer =
        writeFile("newer.pelmora", R"({"format": "pelmora-loan", "version": 3, "inputs": {}})");
    // Semicolon-separated text, not JSON, so the reader's JSON parse fails on its first character.
    const std::string grid = writeFile("grid.pelmora", "No.;Date\n1;2026-01-01\n");
    const std::string rate = loanFile("rate", R"({"rat": "-1"})");
    // "per" of 0 is below the range of 1 to 100000 the expected message states.
    const std::string payment = loanFile("payment", R"({"loan": "1000", "per": "0"})");
    // The raw splice in loanFile keeps both "loan" keys in the text.
    const std::string twice = loanFile("twice", R"({"loan": "1000", "per": "12", "loan": "2000"})");
    // The "missing" path is never written, so the file cannot be opened.
    const Case cases[] = {
        {"newer", newer,
         "This loan file is of version 3, written by a newer Pelmora; this one reads version 1"},
        {"not a loan file", grid,
         "This is not a Pelmora loan file (not JSON: parse error at line 1, column 1: syntax "
         "error while parsing value - invalid literal; last read: 'N')"},
        {"out of range", rate,
         "The loan file's input \"rat\" is out of range: The rate must be 0 or more, not -1"},
        {"no schedule", payment,
         "The loan file's input \"per\" is out of range: The number of payments must be from 1 "
         "to 100000, not 0"},
        {"a key twice", twice, "This is not a Pelmora loan file (the key \"loan\" is given twice)"},
        {"missing", testing::TempDir() + "missing.pelmora",
         "The file " + testing::TempDir() + "missing.pelmora cannot be read"},
    };
    // Each refusal exits 1 and writes nothing to stdout.
    for (const Case& c : cases) {
        const RunResult run = runCalc({"--schedule", "--file", c.file});
        EXPECT_EQ(run.exitCode, 1) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        // rfind at position 0 is a prefix test, so the message may be followed by more text.
        EXPECT_EQ(run.err.rfind("pelmora-calc: " + c.file + ": " + c.message, 0), 0u)
            << c.label << ": " << run.err;
    }
}

// A key the reader does not know is not a refusal: the schedule runs and the key is dropped.
TEST(LoanFileCli, UnknownKeysAreNoticedAndLeftOut) {
    const std::string file = loanFile("later", R"({"loan": "1000", "per": "2", "rat": "12",
        "loan_date": "2026-01-31", "balloon_rule": "x"})");
    const RunResult run = runCalc({"--schedule", "--file", file, "--format", "csv"});
    EXPECT_EQ(run.exitCode, 0);
    // stderr is exactly this one line, so the notice is the only one printed.
    EXPECT_EQ(run.err, "pelmora-calc: " + file +
                           ": The input \"balloon_rule\" is not known to this version of Pelmora "
                           "and was left out\n");
}

// The three offers differ in term, rate, fees and extras, so each column of the comparison is
// different.
TEST(LoanFileCli, CompareGivesEachOffersScheduleTotals) {
    const std::string a = loanFile("Bank A", R"({"loan": "250000", "per": "360", "rat": "6.5",
                                                 "loan_date": "2027-01-31"})");
    const std::string b = loanFile("Bank B", R"({"loan": "250000", "per": "300", "rat": "6.25",
                                                 "loan_date": "2027-01-31", "fees": ["1500"]})");
    const std::string c = loanFile("Bank C", R"({"loan": "250000", "per": "360", "rat": "6.125",
                                                 "loan_date": "2027-01-31", "extra": "100@13-120"})");
    const RunResult run = runCalc({"--compare", a, b, c, "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json compared = json::parse(run.out);
    // One entry per file, in the order the files were given.
    ASSERT_EQ(compared["offers"].size(), 3u);
    const Lines names = {"Bank A", "Bank B", "Bank C"};
    const Lines files = {a, b, c};
    // Each offer's entry must carry its file's "name" field, the path as given, and exactly the
    // totals its own --schedule run gives.
    for (std::size_t i = 0; i < 3; ++i) {
        const json own =
            json::parse(runCalc({"--schedule", "--file", files[i], "--format", "json"}).out);
        EXPECT_EQ(compared["offers"][i]["name"], names[i]);
        EXPECT_EQ(compared["offers"][i]["file"], files[i]);
        EXPECT_EQ(compared["offers"][i]["totals"], own["totals"]) << names[i];
    }

    // The CSV has a column per offer and then, for each offer after the first, its difference from
    // the first.
    const RunResult csv = runCalc({"--compare", a, b, c, "--format", "csv"});
    // The expected rows keep a trailing "\r": the CSV rows end in CRLF and splitting into lines
    // leaves the CR.
    EXPECT_EQ(lines(csv.out).at(0),
              "Figure,Bank A,Bank B,Bank C,Bank B - Bank A,Bank C - Bank A\r");
    // Bank B's fee shows as +1500.00 against Bank A, and Bank C's lack of one as +0.00.
    EXPECT_EQ(lines(csv.out).at(6), "Fees,0.00,1500.00,0.00,+1500.00,+0.00\r");
    // The cost rows are the schedule's own totals, each offer's from its own --schedule.
    const std::vector<std::pair<std::size_t, const char*>> costRows = {
        {6, "fees_paid"}, {7, "total_cost_of_credit"}, {8, "apr_eu"}, {9, "apr_us"}};
    // Each offer's totals from its own --schedule run, to be checked against the CSV cells.
    std::vector<json> own;
    for (const std::string& file : files)
        own.push_back(
            json::parse(runCalc({"--schedule", "--file", file, "--format", "json"}).out)["totals"]);
    // Splitting on "," works because the cells use "." for decimals and no grouping. The sixth
    // cell keeps the "\r" but is never compared.
    for (const auto& [line, key] : costRows) {
        std::vector<std::string> cells;
        std::stringstream row(lines(csv.out).at(line));
        for (std::string cell; std::getline(row, cell, ',');)
            cells.push_back(cell);
        ASSERT_EQ(cells.size(), 6u) << key;
        for (std::size_t i = 0; i < 3; ++i) {
            // Money totals are strings and compared as text; the APRs are numbers, so the cell is
            // parsed as a JSON number.
            if (own[i][key].is_string())
                EXPECT_EQ(cells[1 + i], own[i][key].get<std::string>()) << key << " " << i;
            else
                EXPECT_EQ(json::parse(cells[1 + i]), own[i][key]) << key << " " << i;
        }
    }
    // Without fees the EU figure is (1 + r/12)^12 - 1: 6.70 for Bank A, 6.30 for Bank C
    // (its extras are not part of the contract).
    EXPECT_EQ(lines(csv.out).at(8), "APR (EU),6.70,6.50,6.30,-0.20,-0.40\r");

    // 1,580.17 and 1,649.17 are the level payments schedule_reference.py gives.
    const RunResult table = runCalc({"--compare", a, b, "--decimal-separator", ","});
    // The difference 69,00 is 1649,17 minus 1580,17, printed with the comma separator that was
    // asked for.
    EXPECT_EQ(lines(table.out).at(1),
              "Regular payment          1580,17 *     1649,17             +69,00");
}

// Break-even compares the old loan and the new one, given in that order.
TEST(LoanFileCli, BreakEvenByInterestSoFar) {
    const std::string oldLoan = loanFile("old", kOld);
    const std::string newLoan = loanFile("new", kNew);
    // Figures of tests/core/break_even_reference.py, case "worked".
    const RunResult run = runCalc({"--break-even", oldLoan, newLoan, "--format", "json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The JSON gives money as strings and the break-even as a payment number.
    EXPECT_EQ(run.out, "{\"saving_per_payment\":\"261.76\",\"break_even_payment\":12,"
                       "\"lifetime_saving\":\"74524.70\"}\n");
    // Case "financed": 1,000 upfront and 3,000 financed, which bears interest.
    const std::string financed = loanFile("financed", R"({"per": "300", "rat": "5.5",
        "frek": "12", "loan_date": "2025-01-15", "fees": ["1000"], "financed_fee": "3000"})");
    // The new loan with 1,000 paid upfront and 3,000 financed gives a smaller saving per payment
    // than the worked case.
    EXPECT_EQ(runCalc({"--break-even", oldLoan, financed, "--format", "json"}).out,
              "{\"saving_per_payment\":\"243.34\",\"break_even_payment\":12,"
              "\"lifetime_saving\":\"71997.05\"}\n");
    // Case "never": a lower rate over a longer term never makes up its fees.
    const std::string oldNever = loanFile("old-never", R"({"loan": "200000", "per": "360",
        "rat": "4", "loan_date": "2020-03-01"})");
    const std::string newNever = loanFile("new-never", R"({"per": "360", "rat": "3.9",
        "loan_date": "2025-03-01", "fees": ["6000"]})");
    // With no break-even the JSON has null, and the lifetime saving is negative.
    const RunResult never = runCalc({"--break-even", oldNever, newNever, "--format", "json"});
    EXPECT_EQ(never.out, "{\"saving_per_payment\":\"101.61\",\"break_even_payment\":null,"
                         "\"lifetime_saving\":\"-26712.83\"}\n");
    // The table and CSV forms write "never" where the JSON has null.
    const RunResult table = runCalc({"--break-even", oldNever, newNever});
    EXPECT_NE(table.out.find("\nBreak-even payment  never\n"), std::string::npos) << table.out;
    const RunResult csv = runCalc({"--break-even", oldNever, newNever, "--format", "csv"});
    EXPECT_EQ(csv.out, "saving_per_payment,break_even_payment,lifetime_saving\r\n"
                       "101.61,never,-26712.83\r\n");
}

// A fee beyond the cents' reach with the interest: refused, never a break-even at payment 1
// or a cost wrapped round to a negative amount.
TEST(LoanFileCli, SumsBeyondTheCentsAreRefused) {
    const std::string oldLoan = loanFile("old", kOld);
    // The fee is below the limit in the message, so the refusal can come only once the schedule's
    // sums grow past it.
    const std::string huge = loanFile("huge", R"({"per": "300", "rat": "5.5", "frek": "12",
        "loan_date": "2025-01-15", "fees": ["92233720368547000"]})");
    const std::string limit = "The amounts of this schedule grow too large to hold in cents (at "
                              "most 92233720368547758.07)";
    // Refused with exit 1 and no output at all, not a result with a wrong figure.
    const RunResult breakEven = runCalc({"--break-even", oldLoan, huge, "--format", "json"});
    EXPECT_EQ(breakEven.exitCode, 1) << breakEven.out;
    EXPECT_EQ(breakEven.out, "");
    EXPECT_NE(breakEven.err.find(limit), std::string::npos) << breakEven.err;
    // --compare schedules the same files and must be refused with the same message.
    const RunResult compare = runCalc({"--compare", oldLoan, huge, "--format", "json"});
    EXPECT_EQ(compare.exitCode, 1) << compare.out;
    EXPECT_EQ(compare.out, "");
    EXPECT_NE(compare.err.find(limit), std::string::npos) << compare.err;
}

// Five requests in one session; each gets its own line, so a refused one does not end the ones
// after it.
TEST(LoanFileCli, CompareOpTakesInputObjects) {
    const RunResult run = runCalc(
        {"--json"},
        R"({"op":"compare","offers":[{"name":"A","loan":"1000","per":"12","rat":"6","loan_date":"2026-01-31"},{"loan":"1000","per":"6","rat":"6","loan_date":"2026-01-31","fees":["10"]}]})"
        "\n"
        R"({"op":"compare","offers":[{"loan":"1000"},{"per":"-3"}]})"
        "\n"
        R"({"op":"compare","offers":[{"loan":"1000"}]})"
        "\n"
        R"({"op":"compare","offers":[{},{},{},{},{}]})"
        "\n"
        R"({"op":"compare"})"
        "\n");
    // One answer per request line, so none was dropped.
    const Lines out = lines(run.out);
    ASSERT_EQ(out.size(), 5u) << run.out;
    // 86.07 and 17.57 (the interest of the six payments): schedule_reference.py.
    const json first = json::parse(out[0]);
    EXPECT_EQ(first["error"], nullptr);
    EXPECT_EQ(first["offers"][0]["name"], "A");
    // The offer with no "name" is named by its 1-based position.
    EXPECT_EQ(first["offers"][1]["name"], "Offer 2");
    EXPECT_EQ(first["offers"][0]["totals"]["regular_payment"], "86.07");
    EXPECT_EQ(first["offers"][1]["totals"]["total_interest"], "17.57");
    // The fees reach the schedule: the borrower receives 990.00 and pays 17.57 interest
    // and 10.00 fees; both APRs of each offer are there.
    EXPECT_EQ(first["offers"][1]["totals"]["fees_paid"], "10.00");
    EXPECT_EQ(first["offers"][1]["totals"]["amount_received"], "990.00");
    EXPECT_EQ(first["offers"][1]["totals"]["total_cost_of_credit"], "27.57");
    for (const json& offer : first["offers"]) {
        EXPECT_TRUE(offer["totals"]["apr_eu"].is_number()) << offer;
        EXPECT_TRUE(offer["totals"]["apr_us"].is_number()) << offer;
    }
    // A reader's refusal of an offer comes without the "bad request:" prefix that the count
    // refusals carry.
    EXPECT_EQ(json::parse(out[1])["error"],
              "The loan file's input \"per\" is out of range: '-3' is not a whole number");
    // Fewer than 2 or more than 4 offers are refused, with the count given and the verb matched to
    // it.
    EXPECT_EQ(json::parse(out[2])["error"],
              "bad request: offers takes 2 to 4 offers; 1 was given");
    EXPECT_EQ(json::parse(out[3])["error"],
              "bad request: offers takes 2 to 4 offers; 5 were given");
    // With no "offers" at all, the message names the op and says none was given.
    EXPECT_EQ(json::parse(out[4])["error"],
              "bad request: op \"compare\" needs offers: 2 to 4 offers; none was given");
}

// Misused options exit 2, unlike the refusals of a file's contents, which exit 1.
TEST(LoanFileCli, UsageErrors) {
    const std::string file = loanFile("usage", kOld);
    const std::vector<std::pair<Lines, std::string>> cases = {
        {{"--compare", file}, "--compare takes 2 to 4 loan files; 1 was given"},
        {{"--compare", file, file, file, file, file},
         "--compare takes 2 to 4 loan files; 5 were given"},
        {{"--break-even", file}, "--break-even takes two loan files: the old loan, then the new"},
        {{"--file", file}, "--file goes with --schedule"},
        {{"--compare", file, file, "--rate", "5"},
         "--compare takes its loans from the files; of the other options only --format and "
         "--decimal-separator go with it"},
    };
    for (const auto& [args, message] : cases) {
        const RunResult run = runCalc(args);
        EXPECT_EQ(run.exitCode, 2);
        // Only the first line of stderr is checked, so more text may follow the message.
        EXPECT_EQ(lines(run.err).at(0), "pelmora-calc: " + message);
    }
}

} // namespace
} // namespace pelmora::cli::test
