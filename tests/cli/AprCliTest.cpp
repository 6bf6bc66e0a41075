// Fees and the annual percentage rates through pelmora-calc: --apr-flows with its file,
// the JSON Lines op "apr", and the fee options and cost totals of --schedule and the op
// "schedule". The figures themselves are checked in the core's tests (test_apr); here,
// that every road reaches them and that bad input gets a clear message.
#include "CalcProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <unistd.h>

namespace pelmora::cli::test {
namespace {

using Lines = std::vector<std::string>;
using nlohmann::json;

// A file under the test's own temporary directory, removed at the end.
class TempFile {
public:
    explicit TempFile(const std::string& text) {
        char name[] = "/tmp/pelmora-apr-XXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) {
            const ssize_t written = write(fd, text.data(), text.size());
            (void)written;
            close(fd);
        }
    }
    ~TempFile() { unlink(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Directive 98/7/EC, Annex III: 1,000 lent on 1994-01-01, 1,200 repaid on 1995-07-01.
const char* kAnnexFlows = "date,amount\r\n1994-01-01,1000.00\r\n1995-07-01,-1200.00\r\n";

TEST(AprCli, FlowsFilePrintsBothRates) {
    const TempFile file(kAnnexFlows);
    const RunResult run = runCalc({"--apr-flows", file.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // US by months: 1.2^(1/18) - 1 a month, times 12.
    EXPECT_EQ(lines(run.out),
              (Lines{"Cash flows            2", "Loan date             1994-01-01",
                     "Received              1000.00", "Paid                  1200.00",
                     "APR (EU)              13.0 %", "APR (US)              12.217 %"}));
    // By days, in a comma locale; the flows file keeps its full stop.
    const RunResult days =
        runCalc({"--apr-flows", file.path(), "--unit-period", "day"}, "", {"LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(days.exitCode, 0) << days.err;
    const Lines out = lines(days.out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[4], "APR (EU)              13,0 %");
    EXPECT_EQ(out[5], "APR (US)              12,190 %"); // 546 days, 365 a year
}

TEST(AprCli, BadFilesAndFlowsWithoutARate) {
    struct Case {
        const char* label;
        std::string text; // the file; null-like "" with `missing` for no file at all
        bool missing;
        int exitCode;
        std::string message; // after "pelmora-calc: " and, for a file's content, "PATH, "
    };
    const std::vector<Case> cases = {
        {"no such file", "", true, 1, "cannot read the cash flows file"},
        {"empty", "", false, 1, "there are no cash flows (lines of date,amount) in it"},
        {"header only", "date,amount\n", false, 1,
         "there are no cash flows (lines of date,amount) in it"},
        {"one field", "1994-01-01,1000\n1995-07-01\n", false, 1,
         "line 2: a line must be date,amount, not '1995-07-01'"},
        {"three fields", "1994-01-01,1000,x\n", false, 1,
         "line 1: a line must be date,amount, with two fields only"},
        {"bad date", "1994-01-01,1000\n\n1995-02-30,-1200\n", false, 1,
         "line 3: '1995-02-30' is not a date that exists"},
        {"bad amount", "1994-01-01,1 000\n", false, 1, "line 1: '1 000' is not a valid amount"},
        {"payments only", "1994-01-01,-1000\n1995-01-01,-1000\n", false, 1,
         "There is no rate: every cash flow has the same sign"},
        {"repaid on the loan date", "1994-01-01,1000\n1994-01-01,-1000\n", false, 1,
         "There is no rate: no repayment falls after the loan date"},
        {"no root", "2025-01-01,1000\n2026-01-01,-2500\n2027-01-01,1600\n", false, 1,
         "There is no rate: the cash flows balance at no rate of interest"},
    };
    for (const Case& c : cases) {
        const TempFile file(c.text);
        const std::string path = c.missing ? file.path() + ".none" : file.path();
        const RunResult run = runCalc({"--apr-flows", path});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.label;
        EXPECT_EQ(run.out, "") << c.label << ": a refusal prints no figures";
        const Lines err = lines(run.err);
        ASSERT_EQ(err.size(), 1u) << c.label << ": " << run.err;
        EXPECT_NE(err[0].find(c.message), std::string::npos) << c.label << ": " << err[0];
        EXPECT_EQ(err[0].rfind("pelmora-calc: ", 0), 0u) << c.label;
    }
    const TempFile file(kAnnexFlows);
    for (const auto& [args, message] : std::vector<std::pair<Lines, std::string>>{
             {{"--apr-flows", file.path(), "--unit-period", "year"},
              "--unit-period is month, half-month, week, two-weeks or day, not 'year'"},
             {{"--unit-period", "day"}, "--unit-period goes with --apr-flows"},
             {{"--apr-flows", file.path(), "--schedule"},
              "--apr-flows reads its loan from the file; it takes --unit-period and "
              "--decimal-separator only"}}) {
        const RunResult run = runCalc(args);
        EXPECT_EQ(run.exitCode, 2) << message;
        EXPECT_EQ(lines(run.err)[0], "pelmora-calc: " + message);
    }
}

// Sums of amounts that outgrow the cents are refused with the cents' limit, never wrapped
// round to a negative amount shown with exit status 0.
TEST(AprCli, SumsBeyondTheCentsAreRefused) {
    const std::string limit = "pelmora-calc: The amounts of this schedule grow too large to hold "
                              "in cents (at most 92233720368547758.07)\n";
    const TempFile twoLarge("2000-01-01,90000000000000000.00\n2000-06-01,90000000000000000.00\n"
                            "2001-01-01,-1\n");
    const TempFile paidTwice("2000-01-01,1\n2000-06-01,-90000000000000000.00\n"
                             "2001-01-01,-90000000000000000.00\n");
    for (const TempFile* file : {&twoLarge, &paidTwice}) {
        const RunResult run = runCalc({"--apr-flows", file->path()});
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, limit);
    }
    // A fee beyond the loan leaves less than nothing received; the cost of credit is then
    // more than every payment, beyond the cents.
    const Lines loan = {"--schedule", "--loan", "100000",      "--periods", "12",
                        "--rate",     "5",      "--loan-date", "2026-01-01"};
    for (const Lines& fees : {Lines{"--fee", "92233720368547000"},
                              Lines{"--fee", "50000000000000000", "--fee", "50000000000000000"}}) {
        Lines args = loan;
        args.insert(args.end(), fees.begin(), fees.end());
        for (const char* format : {"table", "json"}) {
            Lines withFormat = args;
            withFormat.insert(withFormat.end(), {"--format", format});
            const RunResult run = runCalc(withFormat);
            EXPECT_EQ(run.exitCode, 1) << fees[1] << " " << format << ": " << run.out;
            EXPECT_EQ(run.out, "") << format;
            EXPECT_EQ(run.err, limit) << format;
        }
    }
}

TEST(AprCli, JsonLinesOpApr) {
    const RunResult run = runCalc(
        {"--json"},
        R"({"op":"apr","flows":[{"date":"1994-01-01","amount":1000},{"date":"1995-07-01","amount":-1200}]})"
        "\n"
        R"({"op":"apr","unit_period":"day","flows":[{"date":"1994-01-01","amount":950.0},{"date":"1995-07-01","amount":-1200}]})"
        "\n"
        R"({"op":"apr","flows":[{"date":"1994-01-01","amount":-1000}]})"
        "\n"
        R"({"op":"apr","flows":[{"date":"1994-01-01","amount":"1000"}]})"
        "\n"
        R"({"op":"apr","flows":[{"date":"1994-01-01","amount":1000}],"unit_period":"year"})"
        "\n"
        R"({"op":"apr","flows":[],"fields":{}})"
        "\n"
        R"({"op":"schedule","flows":[]})"
        "\n");
    EXPECT_EQ(run.exitCode, 0);
    const Lines out = lines(run.out);
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0], R"({"apr_eu":12.96,"apr_us":12.217,"error":null})");
    // 546 days: (1200 / 950)^(1/546) - 1 a day, times 365.
    EXPECT_EQ(out[1], R"({"apr_eu":16.90,"apr_us":15.620,"error":null})");
    EXPECT_EQ(out[2], R"({"apr_eu":null,"apr_us":null,"error":"There is no rate: every cash )"
                      R"(flow has the same sign"})");
    EXPECT_EQ(json::parse(out[3])["error"], "bad request: flows[0].amount must be a number, not "
                                            "string");
    EXPECT_EQ(json::parse(out[4])["error"],
              "bad request: unit_period must be \"month\", \"half-month\", \"week\", "
              "\"two-weeks\" or \"day\"");
    EXPECT_EQ(json::parse(out[5])["error"], "bad request: fields does not go with op \"apr\"");
    EXPECT_EQ(json::parse(out[6])["error"], "bad request: flows belongs to op \"apr\" only");
}

// 200,000.00 at 6 % over 360 months from 2026-01-31 with a 1 % upfront fee: the case of
// test_apr's reference table (EU 6.27 %, US 6.094 %).
const Lines kWithFee = {"--schedule",  "--loan",     "200000", "--periods", "360",   "--rate", "6",
                        "--loan-date", "2026-01-31", "--fee",  "1000",      "--fee", "1000"};

Lines with(Lines args, const Lines& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(AprCli, ScheduleFeesAndCostTotalsByEveryRoad) {
    const RunResult table = runCalc(kWithFee);
    ASSERT_EQ(table.exitCode, 0) << table.err;
    const Lines out = lines(table.out);
    for (const char* line : {"Upfront fee           1000.00", "Fees paid             2000.00",
                             "Amount received       198000.00", "Total amount payable  431677.04",
                             "Total cost of credit  233677.04", "APR (EU)              6.3 %",
                             "APR (US)              6.094 %", "Amount financed       198000.00",
                             "Finance charge        233677.04"})
        EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << line;

    const RunResult asJson = runCalc(with(kWithFee, {"--format", "json"}));
    ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
    const json schedule = json::parse(asJson.out);
    const json& totals = schedule["totals"];
    EXPECT_EQ(totals["fees_paid"], "2000.00");
    EXPECT_EQ(totals["amount_received"], "198000.00");
    EXPECT_EQ(totals["total_amount_payable"], "431677.04");
    EXPECT_EQ(totals["total_cost_of_credit"], "233677.04");
    EXPECT_EQ(totals["amount_financed"], "198000.00");
    EXPECT_EQ(totals["finance_charge"], "233677.04");
    // Numbers, rounded half up to two and three decimals.
    EXPECT_NE(asJson.out.find("\"apr_eu\":6.27,"), std::string::npos);
    EXPECT_NE(asJson.out.find("\"apr_us\":6.094,"), std::string::npos);
    EXPECT_EQ(schedule["inputs"]["fees"], (json{"1000.00", "1000.00"}));

    const RunResult op =
        runCalc({"--json"}, R"({"op":"schedule","fields":{"loan":"200000","per":"360","rat":"6"},)"
                            R"("loan_date":"2026-01-31","fees":["1000","1000"]})"
                            "\n");
    const json response = json::parse(op.out);
    EXPECT_TRUE(response["error"].is_null());
    EXPECT_EQ(response["schedule"], schedule);
}

// A first payment date 45 or 10 days after the loan date: the rates of test_apr's table of
// odd first periods (20,000.00 at 6.5 %, 24 monthly payments, a 200.00 upfront fee). That
// table's payments are the level payment of equal periods, the last taking up the rest:
// the odd-interest rule "last".
TEST(AprCli, ScheduleWithFirstPaymentDateTimesTheOddPeriod) {
    const struct {
        const char* loanDate;
        const char* eu;
        const char* us;
    } cases[] = {{"2026-01-01", "\"apr_eu\":7.71,", "\"apr_us\":7.445,"},
                 {"2026-02-05", "\"apr_eu\":7.82,", "\"apr_us\":7.548,"}};
    for (const auto& c : cases) {
        const RunResult run =
            runCalc({"--schedule", "--loan", "20000", "--rate", "6.5", "--periods", "24",
                     "--loan-date", c.loanDate, "--first-payment", "2026-02-15", "--odd-interest",
                     "last", "--fee", "200", "--format", "json"});
        ASSERT_EQ(run.exitCode, 0) << c.loanDate << ": " << run.err;
        EXPECT_NE(run.out.find(c.eu), std::string::npos) << c.loanDate << ": " << run.out;
        EXPECT_NE(run.out.find(c.us), std::string::npos) << c.loanDate << ": " << run.out;
    }
}

TEST(AprCli, PeriodicAndFinancedFeesInRowsAndCsv) {
    const Lines loan = {"--schedule", "--loan",         "1000", "--periods",
                        "3",          "--rate",         "6",    "--loan-date",
                        "2026-01-31", "--financed-fee", "30",   "--periodic-fee",
                        "5",          "--format",       "csv"};
    const RunResult csv = runCalc(loan);
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // The financed fee is owed from the start: 1,030 repaid by the level payment; the fee
    // column follows the payment, which stays interest plus principal.
    EXPECT_EQ(csv.out, "No.,Date,Payment,Fee,Interest,Principal,Extra,Balance,Interest so far,"
                       "Rate,Note\r\n"
                       "1,2026-02-28,346.77,5.00,5.15,341.62,0.00,688.38,5.15,6,\r\n"
                       "2,2026-03-31,346.77,5.00,3.44,343.33,0.00,345.05,8.59,6,\r\n"
                       "3,2026-04-30,346.78,5.00,1.73,345.05,0.00,0.00,10.32,6,\r\n");
    const RunResult refused =
        runCalc({"--json"}, R"({"op":"schedule","fields":{"loan":"1000"},"periodic_fee":"-1"})"
                            "\n"
                            R"({"op":"schedule","fields":{"loan":"1000"},"fees":["1","x"]})"
                            "\n"
                            R"({"op":"schedule","fields":{"loan":"1000"},"financed_fee":5})"
                            "\n");
    const Lines out = lines(refused.out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(json::parse(out[0])["field"], "periodic_fee");
    EXPECT_EQ(json::parse(out[0])["error"], "The periodic fee must not be negative");
    EXPECT_EQ(json::parse(out[1])["field"], "fees[1]");
    EXPECT_EQ(json::parse(out[1])["error"], "'x' is not a valid amount");
    EXPECT_EQ(json::parse(out[2])["error"],
              "bad request: financed_fee must be a string, not number");
}

} // namespace
} // namespace pelmora::cli::test
