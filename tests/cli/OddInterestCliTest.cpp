// pelmora-calc --schedule with the odd first period's rules (--odd-interest, --odd-days)
// and a payoff quote (--payoff): the published figures, the same answers through the
// JSON Lines ops "schedule" and "payoff" and through a loan file, and their bad input.
#include "CalcProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace pelmora::cli::test {
namespace {

using Lines = std::vector<std::string>;
using nlohmann::json;

// Takes the base arguments by value, so each call appends its extra options to a copy and shared
// lists such as kOddLoan stay as they are.
Lines with(Lines args, const Lines& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// 35,000 at 15.25 % from 2011-03-07, first payment 2011-04-01, 36 monthly payments.
const Lines kOddLoan = {"--schedule", "--loan",          "35000",      "--periods",
                        "36",         "--rate",          "15.25",      "--loan-date",
                        "2011-03-07", "--first-payment", "2011-04-01", "--decimal-separator",
                        "."};

// Adds "--format json" and parses the run's output; on a nonzero exit the failure is recorded and
// an empty json value is returned, so json::parse never sees the output of a failed run.
json scheduleJson(const Lines& args) {
    const RunResult run = runCalc(with(args, {"--format", "json"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? json::parse(run.out) : json();
}

// Sends one request line, with its closing newline, to a "--json" run and parses the answer;
// unlike scheduleJson it parses even after a failed exit.
json jsonLine(const std::string& request) {
    const RunResult run = runCalc({"--json"}, request + "\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::parse(run.out);
}

TEST(OddInterestCli, PublishedRegularPayments) {
    const struct {
        Lines extra;
        const char* payment;
    } cases[] = {
        {{}, "1214.62"}, // the level payment is the default with a first payment date
        {{"--odd-days", "365"}, "1214.85"},
        {{"--odd-interest", "last"}, "1217.58"}, // the payment of equal periods, as before
    };
    for (const auto& c : cases) {
        const json s = scheduleJson(with(kOddLoan, c.extra));
        EXPECT_EQ(s["totals"]["regular_payment"], c.payment) << c.payment;
        // Only the "last" case passes --odd-interest, so the echoed rule must be "last" there and
        // "level" in the other two cases, where level is the default once a first payment date is
        // given.
        EXPECT_EQ(s["inputs"]["odd_interest"],
                  c.extra.size() == 2 && c.extra[0] == "--odd-interest" ? "last" : "level");
    }
}

TEST(OddInterestCli, ClosingRowZeroInEveryForm) {
    const Lines closing = {
        "--schedule", "--loan",         "35000",       "--periods",           "36",
        "--rate",     "15.25",          "--loan-date", "2011-03-07",          "--first-payment",
        "2011-05-01", "--odd-interest", "closing",     "--decimal-separator", "."};
    const RunResult csv = runCalc(with(closing, {"--format", "csv"}));
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const Lines rows = lines(csv.out);
    ASSERT_GE(rows.size(), 3u);
    // Row 0 covers the 25 days from 2011-03-07 to 2011-04-01, and 444.79 a month (35,000 × 15.25 %
    // / 12) × 25/30 = 370.66; the expected text keeps the CSV's trailing carriage return.
    EXPECT_EQ(rows[1], "0,2011-03-07,25,370.66,370.66,0.00,0.00,35000.00,370.66,15.25,"
                       "Interest paid on the loan date\r");
    // Only the start of the row is compared: a full 30-day period at the payment of equal periods,
    // with a full month's interest of 444.79.
    EXPECT_EQ(rows[2].rfind("1,2011-05-01,30,1217.58,444.79,772.79,0.00,", 0), 0u) << rows[2];
    const json s = scheduleJson(closing);
    EXPECT_EQ(s["rows"][0]["number"], 0);
    EXPECT_EQ(s["totals"]["payments_made"], 36);
    // The interest paid on the loan date comes out of what is financed, 35,000 − 370.66 =
    // 34,629.34, and row 0 does not count among the 36 payments made.
    EXPECT_EQ(s["totals"]["amount_financed"], "34629.34");
    const RunResult table = runCalc(closing);
    EXPECT_NE(table.out.find("Interest paid on the loan date"), std::string::npos);
    // Too short a first period for interest paid on the loan date.
    const RunResult refused = runCalc(with(kOddLoan, {"--odd-interest", "closing"}));
    // Exit code 1 is for a rule that is accepted but cannot apply to these dates, unlike exit 2
    // for a value the option does not take.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("at least one regular period"), std::string::npos) << refused.err;
}

TEST(OddInterestCli, PayoffPublishedChecks) {
    const struct {
        Lines args;
        const char *amount, *accrued, *perDiem;
    } cases[] = {
        {{"--loan", "15000", "--rate", "8", "--day-count", "actual/360", "--payoff", "2026-01-26"},
         "15083.33",
         "83.33",
         "3.33"},
        {{"--loan", "100000", "--rate", "6", "--day-count", "actual/365", "--payoff", "2026-01-01"},
         "100000.00",
         "0.00",
         "16.44"},
    };
    // Case 1: 15,000 × 8 % / 360 = 3.33 a day over the 25 days to 2026-01-26 is 83.33, so
    // 15,083.33 is due. Case 2: 100,000 × 6 % / 365 = 16.44 a day, but the payoff falls on the
    // loan date, so nothing has accrued and the amount is the principal.
    for (const auto& c : cases) {
        const json s = scheduleJson(with({"--schedule", "--periods", "12", "--loan-date",
                                          "2026-01-01", "--decimal-separator", "."},
                                         c.args));
        const json& payoff = s["totals"]["payoff"];
        EXPECT_EQ(payoff["amount"], c.amount);
        EXPECT_EQ(payoff["accrued_interest"], c.accrued);
        EXPECT_EQ(payoff["per_diem"], c.perDiem);
        EXPECT_EQ(payoff["unpaid_interest"], "0.00");
    }
    const RunResult table = runCalc({"--schedule", "--loan", "15000", "--periods", "12", "--rate",
                                     "8", "--loan-date", "2026-01-01", "--day-count", "actual/360",
                                     "--payoff", "2026-01-26", "--decimal-separator", "."});
    // The text table prints the same quote as the first JSON case.
    EXPECT_NE(table.out.find("Payoff on 2026-01-26  15083.33"), std::string::npos) << table.out;
}

TEST(OddInterestCli, JsonOpsAnswerAsTheOptions) {
    const json fromOptions = scheduleJson(
        with(kOddLoan, {"--odd-interest", "first", "--odd-days", "360", "--payoff", "2011-08-15"}));
    // One set of keys feeds both ops, so any difference in the answers can come only from the op;
    // "loan", "per" and "rat" carry what --loan, --periods and --rate give.
    const std::string keys =
        R"("fields":{"loan":"35000","per":"36","rat":"15.25"},"loan_date":"2011-03-07",)"
        R"("first_payment":"2011-04-01","odd_interest":"first","odd_days":"360",)"
        R"("payoff":"2011-08-15")";
    const json schedule = jsonLine(R"({"op":"schedule",)" + keys + "}");
    // The schedule op wraps the whole --format json document under "schedule", while the payoff op
    // gives only the totals' payoff object under "payoff".
    EXPECT_EQ(schedule["schedule"], fromOptions);
    const json payoff = jsonLine(R"({"op":"payoff",)" + keys + "}");
    EXPECT_EQ(payoff["error"], nullptr);
    EXPECT_EQ(payoff["payoff"], fromOptions["totals"]["payoff"]);
    EXPECT_EQ(payoff["payoff"]["date"], "2011-08-15");

    // Without a payoff date the payoff op gives no quote and names the missing key in "field".
    const json noDate = jsonLine(R"({"op":"payoff","fields":{"loan":"1000"}})");
    EXPECT_EQ(noDate["payoff"], nullptr);
    EXPECT_EQ(noDate["field"], "payoff");
    const json early =
        jsonLine(R"({"op":"payoff","fields":{"loan":"1000"},"loan_date":"2026-01-01",)"
                 R"("payoff":"2025-12-31"})");
    // A payoff one day before the loan date is refused, with both dates in the message and the key
    // named in "field".
    EXPECT_EQ(early["error"], "The payoff date 2025-12-31 is before the loan date 2026-01-01");
    EXPECT_EQ(early["field"], "payoff");
}

TEST(OddInterestCli, LoanFileHoldsTheNewInputs) {
    // mkstemp fills in the XXXXXX and creates the file; its descriptor is closed at once because
    // the text is written through an ofstream.
    char path[] = "/tmp/pelmora-odd-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // Scoped so the stream is flushed and closed before pelmora-calc reads the file.
        std::ofstream file(path);
        // The file keeps the fields under short keys ("per", "rat", "frek") and the new inputs
        // under the names the JSON Lines ops use.
        file << R"({"format":"pelmora-loan","version":1,"name":"odd","inputs":{)"
                R"("loan":"35000","per":"36","rat":"15.25","frek":"12","loan_date":"2011-03-07",)"
                R"("first_payment":"2011-05-01","odd_interest":"closing","odd_days":"365",)"
                R"("payoff":"2011-09-20"}})";
    }
    const RunResult fromFile =
        runCalc({"--schedule", "--file", path, "--format", "json", "--decimal-separator", "."});
    // Removed before the ASSERT, so the file is gone even when the run failed.
    std::remove(path);
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    const json fromOptions = scheduleJson(
        {"--schedule", "--loan", "35000", "--periods", "36", "--rate", "15.25", "--loan-date",
         "2011-03-07", "--first-payment", "2011-05-01", "--odd-interest", "closing", "--odd-days",
         "365", "--payoff", "2011-09-20", "--decimal-separator", "."});
    EXPECT_EQ(json::parse(fromFile.out), fromOptions);
    // With odd_days 365 the 25 days of the closing row earn 35,000 × 15.25 % × 25/365 = 365.58,
    // not the 370.66 seen without it.
    EXPECT_EQ(fromOptions["rows"][0]["interest"], "365.58");
}

TEST(OddInterestCli, BadValuesAreNamed) {
    // Exit code 2 is for an option value outside the accepted set; the message lists the choices
    // and quotes the value given.
    const RunResult badRule = runCalc(with(kOddLoan, {"--odd-interest", "early"}));
    EXPECT_EQ(badRule.exitCode, 2);
    EXPECT_NE(badRule.err.find("--odd-interest is level, first, closing or last, not 'early'"),
              std::string::npos)
        << badRule.err;
    const RunResult badDays = runCalc(with(kOddLoan, {"--odd-days", "366"}));
    EXPECT_EQ(badDays.exitCode, 2);
    EXPECT_NE(badDays.err.find("--odd-days is period, 365 or 360, not '366'"), std::string::npos);
    // In JSON Lines a bad value comes back as a "bad request" error in the answer while the run
    // itself ends with exit code 0.
    const json op = jsonLine(R"({"op":"schedule","fields":{"loan":"1000"},"odd_days":"7"})");
    EXPECT_EQ(op["error"], "bad request: odd_days must be period, 365 or 360, not \"7\"");
    // 2011-02-30 has the right shape but does not exist; it is refused with exit code 1 and quoted
    // in the message.
    const RunResult badDate = runCalc(with(kOddLoan, {"--payoff", "2011-02-30"}));
    EXPECT_EQ(badDate.exitCode, 1);
    EXPECT_NE(badDate.err.find("2011-02-30"), std::string::npos) << badDate.err;
}

} // namespace
} // namespace pelmora::cli::test
