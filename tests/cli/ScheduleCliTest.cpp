// pelmora-calc --schedule and the JSON Lines op "schedule": the three formats, the
// same figures by both roads, and bad input.
#include "CalcProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace pelmora::cli::test {
namespace {

using Lines = std::vector<std::string>;
using nlohmann::json;

// 200,000.00 at 6 % over 360 monthly payments from 2026-01-31: the schedule whose every
// row the core's reference script computed (tests/core/schedule_golden/30_year_monthly.csv).
const Lines kThirtyYears = {"--schedule", "--loan", "200000",      "--periods", "360",
                            "--rate",     "6",      "--loan-date", "2026-01-31"};

Lines with(Lines args, const Lines& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string golden(const char* name) {
    std::ifstream in(std::string(SCHEDULE_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScheduleCli, CsvIsTheReferenceScheduleByteForByte) {
    const RunResult run = runCalc(with(kThirtyYears, {"--format", "csv"}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const std::string expected = golden("30_year_monthly.csv");
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(run.out == expected) << run.out.substr(0, 300);

    // The comma locale changes what is typed, not what the file holds.
    const RunResult comma = runCalc({"--schedule", "--loan", "10000,00", "--periods", "24",
                                     "--rate", "5", "--payment", "200", "--loan-date", "2026-05-10",
                                     "--format", "csv", "--decimal-separator", ","});
    EXPECT_EQ(comma.exitCode, 0) << comma.err;
    EXPECT_EQ(comma.out, golden("balloon.csv"));
}

TEST(ScheduleCli, TableShowsInputsTotalsAndAlignedRows) {
    const RunResult run = runCalc(with(kThirtyYears, {"--decimal-separator", ","}));
    EXPECT_EQ(run.exitCode, 0);
    const Lines out = lines(run.out);
    ASSERT_GT(out.size(), 370u);
    // The cost of the credit follows in a block of its own; without fees the EU rate is
    // 1.005^12 - 1 and the US one the nominal rate (apr_reference.py).
    EXPECT_EQ(
        Lines(out.begin(), out.begin() + 22),
        (Lines{"Loan                200000,00", "Annual rate         6 %", "Payments per year   12",
               "Number of payments  360", "Loan date           2026-01-31",
               "Timing              end of period", "Regular payment     1199,10",
               "Payments made       360", "Total paid          431677,04",
               "Total interest      231677,04", "Payoff date         2056-01-31", "",
               "Fees paid             0,00", "Amount received       200000,00",
               "Total amount payable  431677,04", "Total cost of credit  231677,04",
               "APR (EU)              6,2 %", "APR (US)              6,000 %",
               "Amount financed       200000,00", "Finance charge        231677,04", "",
               "No.        Date  Payment  Interest  Principal  Extra    Balance  "
               "Interest so far  Rate  Note"}));
    EXPECT_EQ(out[22], "  1  2026-02-28  1199,10   1000,00     199,10   0,00  199800,90  "
                       "        1000,00     6");
    EXPECT_EQ(out.back(), "360  2056-01-31  1200,14      5,97    1194,17   0,00       0,00  "
                          "      231677,04     6");
}

TEST(ScheduleCli, TableNamesBalloonAndSavings) {
    const RunResult balloon = runCalc({"--schedule", "--loan", "10000", "--periods", "24", "--rate",
                                       "5", "--payment", "200", "--loan-date", "2026-05-10"});
    EXPECT_EQ(balloon.exitCode, 0);
    const Lines out = lines(balloon.out);
    EXPECT_NE(std::find(out.begin(), out.end(), "Balloon payment     6212.24"), out.end());
    EXPECT_EQ(out.back(), " 24  2028-05-10  6212.24     25.78    6186.46   0.00     0.00  "
                          "         812.24     5  Balloon");

    const RunResult extras =
        runCalc(with(kThirtyYears, {"--extra", "100@13-120", "--lump", "24=5000", "--lump",
                                    "60=10000", "--lump", "24=1"}));
    EXPECT_EQ(extras.exitCode, 0) << extras.err;
    const Lines e = lines(extras.out);
    // The savings against the same loan without extras, from the reference script.
    for (const char* line :
         {"Extra payment       100.00 with payments 13 to 120",
          "One-off extra       5000.00 with payment 24", "One-off extra       1.00 with payment 24",
          "Payments made       280", "Total interest      160860.20",
          "Payoff date         2049-05-31", "Total extra         25801.00",
          "Interest saved      70816.84", "Payments saved      80"})
        EXPECT_NE(std::find(e.begin(), e.end(), line), e.end()) << line;
}

TEST(ScheduleCli, JsonFormatAndJsonLinesOpGiveTheSameSchedule) {
    const RunResult run =
        runCalc(with(kThirtyYears, {"--format", "json", "--extra", "100@13", "--timing", "begin"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json fromOption = json::parse(run.out);

    const RunResult lines =
        runCalc({"--json"}, R"({"op":"schedule","fields":{"loan":"200000","per":"360","rat":"6"},)"
                            R"("loan_date":"2026-01-31","extra":"100@13","timing":"begin"})"
                            "\n");
    ASSERT_EQ(lines.exitCode, 0);
    const json response = json::parse(lines.out);
    EXPECT_TRUE(response["error"].is_null());
    EXPECT_EQ(response["schedule"], fromOption);

    const json& totals = fromOption["totals"];
    EXPECT_EQ(totals["regular_payment"], "1193.14"); // the reference's beginning timing
    EXPECT_EQ(totals["has_extras"], true);
    EXPECT_EQ(fromOption["inputs"]["extra"],
              (json{{"amount", "100.00"}, {"from", 13}, {"to", 360}}));
    const json& rows = fromOption["rows"];
    ASSERT_EQ(rows.size(), totals["payments_made"].get<std::size_t>());
    EXPECT_EQ(rows[0], (json{{"number", 1},
                             {"date", "2026-01-31"},
                             {"payment", "1193.14"},
                             {"interest", "0.00"},
                             {"principal", "1193.14"},
                             {"extra", "0.00"},
                             {"balance", "198806.86"},
                             {"interest_so_far", "0.00"},
                             {"balloon", false},
                             {"fee", "0.00"}}));
    EXPECT_EQ(rows[12]["extra"], "100.00");
    EXPECT_EQ(rows.back()["balance"], "0.00");
    EXPECT_EQ(totals["payoff_date"], rows.back()["date"]);
    EXPECT_EQ(fromOption["years"][0]["year"], 2026);
}

TEST(ScheduleCli, BadInputIsRefusedWithItsMessage) {
    struct Case {
        const char* label;
        Lines args;
        int exitCode;
        const char* message; // the first line of standard error, after "pelmora-calc: "
    };
    const std::vector<Case> cases = {
        {"zero loan", {"--loan", "0"}, 1, "The loan must be more than 0.00"},
        {"negative loan", {"--loan", "-5"}, 1, "The loan must be more than 0.00"},
        {"negative rate", {"--rate", "-1"}, 1, "The rate must not be negative"},
        {"date that does not exist",
         {"--loan-date", "2026-02-30"},
         1,
         "'2026-02-30' is not a date that exists"},
        {"extra beyond the end",
         {"--extra", "10@400"},
         1,
         "The extra payments start at payment 400, after the last payment 360"},
        {"lump beyond the end",
         {"--lump", "361=10"},
         1,
         "The one-off extra at payment 361 is after the last payment 360"},
        {"payment below the interest",
         {"--payment", "999.99"},
         1,
         "The payment 999.99 does not cover the first period's interest 1000.00: the loan "
         "would never be paid off"},
        {"amount too large for cents",
         {"--loan", "100000000000000000"},
         1,
         "'100000000000000000' is too large an amount (at most 92233720368547758.07)"},
        {"amount not a number", {"--extra", "ten"}, 1, "'ten' is not a valid amount"},
        {"bad timing", {"--timing", "middle"}, 2, "--timing is begin or end, not 'middle'"},
        {"bad format", {"--format", "xml"}, 2, "--format is table, csv or json, not 'xml'"},
        {"extra from 0",
         {"--extra", "5@0"},
         2,
         "the extra '5@0' needs a payment number of 1 or more after @ "
         "(AMOUNT@FROM-TO)"},
        {"lump without its amount",
         {"--lump", "5"},
         2,
         "the one-off extra '5' must be N=AMOUNT with a payment number N of 1 "
         "or more"},
        {"two recurring extras",
         {"--extra", "5", "--extra", "6"},
         2,
         "--extra may be given once (use --lump for one-off extras)"},
        {"with a mode",
         {"--mode", "loan"},
         2,
         "--schedule reads --loan, --periods, --rate, --payment and --frequency; "
         "--mode, --taxes and --insurance do not go with it"},
    };
    for (const Case& c : cases) {
        const RunResult run = runCalc(with(kThirtyYears, c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        const Lines err = lines(run.err);
        ASSERT_FALSE(err.empty()) << c.label;
        EXPECT_EQ(err[0], std::string("pelmora-calc: ") + c.message) << c.label;
    }
    // --json alone, since the loan options would meet its own refusal first.
    const RunResult json = runCalc({"--schedule", "--json"});
    EXPECT_EQ(json.exitCode, 2);
    EXPECT_EQ(lines(json.err)[0], "pelmora-calc: --schedule and --json do not go together (the "
                                  "JSON Lines op \"schedule\" gives schedules)");
    const RunResult withoutSchedule = runCalc({"--loan-date", "2026-01-01"});
    EXPECT_EQ(withoutSchedule.exitCode, 2);
    EXPECT_EQ(lines(withoutSchedule.err)[0], "pelmora-calc: --loan-date goes with --schedule");
}

TEST(ScheduleCli, JsonLinesOpRefusalsNameTheField) {
    const RunResult run = runCalc(
        {"--json"}, R"({"op":"schedule","fields":{"loan":"0","per":"12"},"loan_date":"2026-01-31"})"
                    "\n"
                    R"({"op":"schedule","fields":{"per":"12"},"lumps":["3=1","13=5"]})"
                    "\n"
                    R"({"op":"schedule","fields":{"pmt":"x"}})"
                    "\n"
                    R"({"op":"schedule","loan_date":"2026-13-01"})"
                    "\n"
                    R"({"op":"schedule","lumps":"3=1"})"
                    "\n"
                    R"({"op":"calculate","extra":"5"})"
                    "\n"
                    R"({"op":"schedule","fields":{"Edit1":"5"}})"
                    "\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(
        lines(run.out),
        (Lines{
            R"({"schedule":null,"error":"The loan must be more than 0.00","field":"loan"})",
            R"({"schedule":null,"error":"The one-off extra at payment 13 is after the last payment 12","field":"lumps[1]"})",
            R"({"schedule":null,"error":"'x' is not a valid amount","field":"pmt"})",
            R"({"schedule":null,"error":"'2026-13-01' is not a date that exists","field":"loan_date"})",
            R"({"error":"bad request: lumps must be an array of \"N=AMOUNT\" texts, not string"})",
            R"({"error":"bad request: extra belongs to op \"schedule\" only"})",
            R"x({"error":"bad request: field \"Edit1\" does not go with op \"schedule\" (loan, per, rat, pmt and frek do)"})x",
        }));
}

TEST(ScheduleCli, HelpDescribesTheScheduleOptions) {
    const RunResult run = runCalc({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* text : {"--schedule", "--loan-date YYYY-MM-DD", "--timing begin|end",
                             "--extra AMOUNT[@FROM[-TO]]", "--lump N=AMOUNT",
                             "--format table|csv|json", "op \"schedule\""})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

} // namespace
} // namespace pelmora::cli::test
