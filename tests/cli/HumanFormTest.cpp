// The command-line form of pelmora-calc: the summary rows, notices, exit statuses.
#include "CalcProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pelmora::cli::test {
namespace {

using Lines = std::vector<std::string>;

TEST(HumanForm, StartValuesPrintTheThirteenSummaryRows) {
    const RunResult run = runCalc({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(lines(run.out), (Lines{
                                  "Amount Borrowed (Loan) : 100000",
                                  "Payment Frequency : Monthly 12",
                                  "Period : 1",
                                  "Annual Interest Rate : 10",
                                  "Payment (P&I) : 100833.33",
                                  "Payment (P,I,T&I) : 100833.33",
                                  "Total Principal Paid : 100000",
                                  "Total Interest Paid : 833.33",
                                  "Total Principal & Interest(P&I)  : 100833.33",
                                  "Total Taxes Paid : 0",
                                  "Total Insurance Paid : 0",
                                  "Total Taxes & Insurance : 0.00",
                                  "Total Paid over Term (P,I,T & I)  : 100833.33",
                              }));
}

// Each case lists only the rows it checks, and each is looked up anywhere among the printed lines,
// so row order is left to the start-values test. A notice, when one is expected, must be the whole
// of stderr.
TEST(HumanForm, OptionsFeedTheFieldsOfTheirMode) {
    struct Case {
        const char* label;
        Lines args;
        Lines expectedRows; // each must be one of the printed rows
        const char* expectedErr;
    };
    // Worked numbers: 1000 a year of taxes over 12 payments is 83.33 a payment, and the same holds
    // for insurance. 1200 of taxes alone gives 100.00, while insurance shows 83.33 even though the
    // start run printed 0. 877.57 × 360 = 315925.20. In period mode 120000 × 0.10/12 = 1000,
    // exactly the payment, so Period is 0. 8775.71 × 360 = 3159255.60 even though no rate is
    // found. 12.99 periods print as 12, cut rather than rounded.
    const std::vector<Case> cases = {
        {"taxes and insurance added",
         {"--periods", "360", "--taxes", "1000", "--insurance", "1000"},
         {"Payment (P&I) : 877.57", "Payment (P,I,T&I) : 1044.24", "Total Taxes Paid : 83.33",
          "Total Insurance Paid : 83.33", "Total Taxes & Insurance : 166.66",
          "Total Paid over Term (P,I,T & I)  : 1044.24"},
         ""},
        {"taxes alone keep the start insurance",
         {"--taxes", "1200"},
         {"Total Taxes Paid : 100.00", "Total Insurance Paid : 83.33"},
         ""},
        {"loan mode",
         {"--mode", "loan", "--payment", "877.57", "--periods", "360", "--loan", "5"},
         {"Amount Borrowed (Loan) : 99999.82", "Total Principal Paid : 99999.82",
          "Total Interest Paid : 215925.38", "Total Principal & Interest(P&I)  : 315925.20"},
         ""},
        {"period mode ignores --periods",
         {"--mode=period", "--payment=877.57", "--periods=5"},
         {"Period : 360", "Total Principal & Interest(P&I)  : 315925.20"},
         ""},
        {"period mode, payment only covers the interest",
         {"--mode", "2", "--payment", "1000", "--loan", "120000"},
         {"Period : 0", "Total Interest Paid :", "Payment (P,I,T&I) :"},
         ""},
        {"rates mode ignores --rate",
         {"--mode", "rates", "--payment", "877.57", "--periods", "360", "--rate", "3"},
         {"Annual Interest Rate : 10.0000"},
         ""},
        {"rates mode without a match: notice, rate empty",
         {"--mode", "rates", "--payment", "8775.71", "--periods", "360", "--loan", "1000000"},
         {"Annual Interest Rate :", "Total Principal & Interest(P&I)  : 3159255.60"},
         "pelmora-calc: Interest Rate value is out of range (0%-100%)\n"},
        {"frequency by name",
         {"--frequency", "quarterly"},
         {"Payment Frequency : Quarterly 4"},
         ""},
        {"frequency by count", {"--frequency", "365"}, {"Payment Frequency : Daily 365"}, ""},
        {"a fraction of periods is cut", {"--periods", "12.99"}, {"Period : 12"}, ""},
        {"required text empty: notice, exit 0",
         {"--loan", ""},
         {"Amount Borrowed (Loan) :", "Payment (P&I) :"},
         "pelmora-calc: Invalid Input, Please type input correctly\n"},
        {"comma separator",
         {"--decimal-separator", ",", "--periods", "360", "--rate", "10,0"},
         {"Payment (P&I) : 877,57", "Total Taxes & Insurance : 0,00"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RunResult run = runCalc(c.args);
        // Notices such as the empty-text one and the rate-out-of-range one still end with status 0
        // and a full summary, unlike the calculation errors below.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, c.expectedErr);
        const Lines printed = lines(run.out);
        EXPECT_EQ(printed.size(), 13u) << run.out;
        for (const std::string& row : c.expectedRows)
            EXPECT_NE(std::find(printed.begin(), printed.end(), row), printed.end())
                << "missing \"" << row << "\" in\n"
                << run.out;
    }
}

// Calculation errors end the run with status 1 and print no summary at all. '10,5' is refused here
// because without --decimal-separator the separator is the full stop, and a lone '-' is not read
// as a number.
TEST(HumanForm, CalculationErrorsExitWithOne) {
    const std::vector<std::pair<Lines, std::string>> cases = {
        {{"--rate", "0"}, "pelmora-calc: Invalid floating point operation\n"},
        {{"--loan", "abc"}, "pelmora-calc: 'abc' is not a valid floating point value\n"},
        {{"--periods", "x"}, "pelmora-calc: 'x' is not a valid floating point value\n"},
        {{"--rate", "10,5"}, "pelmora-calc: '10,5' is not a valid floating point value\n"},
        {{"--taxes", "-"}, "pelmora-calc: '-' is not a valid floating point value\n"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.back());
        const RunResult run = runCalc(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.out, "");
    }
}

// Usage errors end with status 2 and print the usage on stderr instead of a summary. The cases
// cover an unknown option, a bare word, unknown mode and frequency names, an option missing its
// value, and --json mixed with a field option. They also cover a separator of two characters or a
// digit, values given to --help and --version, and -v, which is not taken as --version.
TEST(HumanForm, BadOptionsExitWithTwoAndShowUsage) {
    const std::vector<Lines> cases = {
        {"--bogus"},
        {"loan"},
        {"--mode", "sideways"},
        {"--frequency", "fortnightly"},
        {"--loan"},
        {"--json", "--loan", "5"},
        {"--decimal-separator", "ab"},
        {"--decimal-separator", "5"},
        {"--help=yes"},
        {"--version=2"},
        {"-v"},
    };
    for (const Lines& args : cases) {
        SCOPED_TRACE(args.front());
        const RunResult run = runCalc(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // rfind from position 0 can only match at the start, so this checks that stderr begins
        // with the program prefix.
        EXPECT_EQ(run.err.rfind("pelmora-calc: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Usage: pelmora-calc"), std::string::npos) << run.err;
    }
}

TEST(HumanForm, HelpDocumentsBothForms) {
    const RunResult run = runCalc({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    for (const char* topic : {"Usage: pelmora-calc", "--frequency", "--json", "include_taxes",
                              "bad request", "Exit status", "--version", "-h",
                              "with --json the full stop", "--time-limit"})
        EXPECT_NE(run.out.find(topic), std::string::npos) << topic;

    // -h is --help, also among other options, which it stops from running.
    const RunResult shortForm = runCalc({"--rate", "0", "-h"});
    // --rate 0 alone exits with 1, so status 0 and the full help text show that -h wins wherever
    // it stands and nothing is calculated.
    EXPECT_EQ(shortForm.exitCode, 0);
    EXPECT_EQ(shortForm.out, run.out);
    EXPECT_EQ(shortForm.err, "");
}

TEST(HumanForm, VersionNamesProgramVersionAndLicence) {
    const RunResult run = runCalc({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const Lines printed = lines(run.out);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), "pelmora-calc (Pelmora) " PELMORA_VERSION);
    EXPECT_NE(run.out.find("GPL version 3 or later"), std::string::npos) << run.out;
}

} // namespace
} // namespace pelmora::cli::test

namespace pelmora::cli::test {
namespace {

// A rate search over 2^31 periods: minutes of power loops unless it is stopped.
const Lines kEndlessSearch = {"--mode", "rates", "--payment", "1", "--periods", "2147483647"};

// A limit of 0.25 s is far shorter than the search, so the run must stop with status 1, print
// nothing on stdout and name the limit as it was given.
TEST(HumanForm, TimeLimitStopsALongCalculation) {
    Lines args = kEndlessSearch;
    args.insert(args.end(), {"--time-limit", "0.25"});
    const RunResult run = runCalc(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "pelmora-calc: calculation stopped after 0.25 s\n");

    // A calculation that ends in time prints exactly what it prints without a limit.
    const Lines quick = {"--periods", "360", "--taxes", "1200"};
    // This run never reaches a 30 s limit, so status, stdout and stderr must match the same
    // options without a limit, byte for byte.
    Lines limited = quick;
    limited.insert(limited.end(), {"--time-limit=30"});
    const RunResult plain = runCalc(quick);
    const RunResult within = runCalc(limited);
    EXPECT_EQ(within.exitCode, plain.exitCode);
    EXPECT_EQ(within.out, plain.out);
    EXPECT_EQ(within.err, plain.err);
}

TEST(HumanForm, TimeLimitTakesOnlyAPositiveNumberOfSeconds) {
    // Zero, negatives, text, a comma decimal, nan, inf and an empty value are all refused with
    // status 2. So is 86401, just over a day in seconds. The message must name the option.
    for (const char* limit : {"0", "-1", "abc", "1,5", "nan", "inf", "", "86401"}) {
        SCOPED_TRACE(limit);
        const RunResult run = runCalc({"--time-limit", limit});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("--time-limit"), std::string::npos) << run.err;
    }
    // A valid limit is accepted next to --json, and the single empty request lets the run finish
    // with status 0.
    EXPECT_EQ(runCalc({"--json", "--time-limit", "5"}, "{}\n").exitCode, 0);
}

} // namespace
} // namespace pelmora::cli::test
