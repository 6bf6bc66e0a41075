// pelmora-calc --schedule with payments made (--payments, --interest-method,
// --after-payments): the published note, the same answer through the option, the JSON
// Lines key and a loan file, and bad input named by its line.
#include "CalcProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pelmora::cli::test {
namespace {

using Lines = std::vector<std::string>;
using nlohmann::json;

// Takes the base arguments by value, so kNote stays unchanged for every case that extends it.
Lines with(Lines args, const Lines& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A file that is removed at the end of the test.
class TempFile {
public:
    // mkstemp creates the file under a unique name; the descriptor is closed and the text written
    // through a temporary ofstream that flushes and closes at the end of the statement. A failed
    // mkstemp is recorded but does not stop construction.
    explicit TempFile(const std::string& text) {
        char name[] = "/tmp/pelmora-paid-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        path_ = name;
        std::ofstream(path_) << text;
    }
    // Removes the file when the object leaves scope, also when an ASSERT ends the test early.
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    // Holds the name as mkstemp filled it in, so it names the file that was created.
    std::string path_;
};

// 11,500 at 11 % actual/360 from 2026-01-01, due on day 240.
const Lines kNote = {"--schedule", "--loan",
                     "11500",      "--rate",
                     "11",         "--periods",
                     "1",          "--loan-date",
                     "2026-01-01", "--first-payment",
                     "2026-08-29", "--day-count",
                     "actual/360", "--decimal-separator",
                     "."};

TEST(PaymentsMadeCli, PublishedNoteInEveryFormat) {
    // The file may open with a date,amount header and end its lines with CRLF, and an amount may
    // be whole or carry two decimals.
    const TempFile paid("date,amount\r\n2026-04-11,4400\r\n2026-06-30,2700.00\r\n");
    const RunResult csv = runCalc(with(
        kNote, {"--payments", paid.path(), "--interest-method", "us-rule", "--format", "csv"}));
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // Each paid row earns actual/360 interest on the balance since the row before: 11,500 × 11 % ×
    // 100/360 = 351.39, so 4,400 pays 4,048.61 of principal; 7,451.39 × 11 % × 80/360 = 182.15;
    // the last row pays 4,933.54 plus 60 days' 90.45, which is 5,023.99.
    EXPECT_EQ(csv.out,
              "No.,Date,Days,Kind,Payment,Interest,Principal,Extra,Balance,"
              "Unpaid interest,Interest so far,Rate,Note\r\n"
              "1,2026-04-11,100,paid,4400.00,351.39,4048.61,0.00,7451.39,0.00,351.39,11,\r\n"
              "2,2026-06-30,80,paid,2700.00,182.15,2517.85,0.00,4933.54,0.00,533.54,11,\r\n"
              "3,2026-08-29,60,scheduled,5023.99,90.45,4933.54,0.00,0.00,0.00,623.99,11,"
              "\r\n");
    const RunResult table = runCalc(with(kNote, {"--payments", paid.path()}));
    ASSERT_EQ(table.exitCode, 0) << table.err;
    // Paid to date is 4,400 + 2,700, and interest to date is 351.39 + 182.15.
    for (const char* line : {"Paid to date            7100.00", "Interest to date        533.54",
                             "Balance after payments  4933.54", "Last payment            5023.99"})
        EXPECT_NE(table.out.find(line), std::string::npos) << line << "\n" << table.out;
    // A payoff between the payments starts from the balance after the first.
    const RunResult json = runCalc(
        with(kNote, {"--payments", paid.path(), "--payoff", "2026-05-01", "--format", "json"}));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto s = json::parse(json.out);
    // 2026-05-01 is 20 days after the 2026-04-11 payment, and 7,451.39 × 11 % × 20/360 = 45.54.
    EXPECT_EQ(s["totals"]["payoff"]["balance"], "7451.39");
    EXPECT_EQ(s["totals"]["payoff"]["accrued_interest"], "45.54");
    EXPECT_EQ(s["totals"]["paid_to_date"], "7100.00");
    EXPECT_EQ(s["totals"]["unpaid_interest"], "0.00");
    // The payoff quote leaves the rows as they are: the third row is still the scheduled last
    // payment.
    EXPECT_EQ(s["rows"][2]["kind"], "scheduled");
}

// The option, the JSON Lines key and the loan file's key give the same schedule; the
// CSV reads the decimal separator given.
TEST(PaymentsMadeCli, OptionJsonKeyAndLoanFileAgree) {
    // "888,49" is read with the comma separator that the run adds beside the payments file.
    const Lines loan = {"--schedule", "--loan",
                        "10000",      "--rate",
                        "12",         "--periods",
                        "12",         "--payment",
                        "888,49",     "--loan-date",
                        "2026-01-15", "--day-count",
                        "actual/365", "--interest-method",
                        "us-rule",    "--after-payments",
                        "payment",    "--format",
                        "json"};
    // No header here; on each line the first comma ends the date, and the rest, as in "888,49", is
    // the amount in the comma separator.
    const TempFile paid("2026-02-15,888,49\n2026-03-15,50\n2026-04-20,1500\n");
    const RunResult fromOption =
        runCalc(with(loan, {"--payments", paid.path(), "--decimal-separator", ","}));
    ASSERT_EQ(fromOption.exitCode, 0) << fromOption.err;
    const json expected = json::parse(fromOption.out);
    EXPECT_EQ(expected["rows"][2]["kind"], "missed");
    // 31 days at 12 %/365 on 10,000 is 101.92, leaving 9,213.43; the next 28 days earn 84.81, and
    // the 50 paid leaves 34.81 unpaid, which us-rule keeps apart from the balance.
    EXPECT_EQ(expected["rows"][1]["unpaid_interest"], "34.81");

    // The JSON key takes objects whose amount may be a string or a number, always with a dot as
    // the decimal separator.
    const RunResult fromKey = runCalc(
        {"--json"},
        R"({"op":"schedule","fields":{"loan":"10000","per":"12","rat":"12","pmt":"888.49"},)"
        R"("loan_date":"2026-01-15","day_count":"actual/365","interest_method":"us-rule",)"
        R"("after_payments":"payment","payments_made":[{"date":"2026-02-15","amount":"888.49"},)"
        R"({"date":"2026-03-15","amount":50},{"date":"2026-04-20","amount":1500}]})"
        "\n");
    ASSERT_EQ(fromKey.exitCode, 0) << fromKey.err;
    EXPECT_EQ(json::parse(fromKey.out)["schedule"], expected);

    // The loan file keeps each payment as one "date=amount" string.
    const TempFile file(
        R"({"format":"pelmora-loan","version":1,"name":"paid","inputs":{"loan":"10000",)"
        R"("per":"12","rat":"12","pmt":"888.49","frek":"12","loan_date":"2026-01-15",)"
        R"("day_count":"actual/365","payments_made":["2026-02-15=888.49","2026-03-15=50",)"
        R"("2026-04-20=1500"],"interest_method":"us-rule","after_payments":"payment"}})");
    const RunResult fromFile = runCalc(
        {"--schedule", "--file", file.path(), "--format", "json", "--decimal-separator", "."});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(json::parse(fromFile.out), expected);
    // An option beside the file replaces the file's input.
    const RunResult actuarial =
        runCalc({"--schedule", "--file", file.path(), "--interest-method", "actuarial", "--format",
                 "json", "--decimal-separator", "."});
    ASSERT_EQ(actuarial.exitCode, 0) << actuarial.err;
    // Actuarial adds the 34.81 unpaid interest to the balance: 9,213.43 + 34.81 = 9,248.24.
    EXPECT_EQ(json::parse(actuarial.out)["rows"][1]["balance"], "9248.24");
}

TEST(PaymentsMadeCli, WithoutPaymentsMadeNothingChanges) {
    const RunResult csv = runCalc(with(kNote, {"--format", "csv"}));
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // Without payments made the CSV has no Kind or Unpaid interest columns, and the JSON has no
    // keys for them.
    EXPECT_EQ(lines(csv.out)[0], "No.,Date,Days,Payment,Interest,Principal,Extra,Balance,"
                                 "Interest so far,Rate,Note\r");
    const json s = json::parse(runCalc(with(kNote, {"--format", "json"})).out);
    EXPECT_FALSE(s["totals"].contains("paid_to_date"));
    EXPECT_FALSE(s["rows"][0].contains("kind"));
    EXPECT_FALSE(s["inputs"].contains("payments_made"));
}

TEST(PaymentsMadeCli, BadInputIsNamed) {
    const TempFile badLine("date,amount\n2026-04-11,4400\n2026-06-31,2700\n");
    const TempFile noComma("2026-04-11 4400\n");
    // mkdtemp gives a new directory, so the FIFO's name inside it cannot already exist when mkfifo
    // creates it.
    char fifo[] = "/tmp/pelmora-paid-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(fifo), nullptr);
    const std::string fifoPath = std::string(fifo) + "/paid.csv";
    // The FIFO is a path that exists but is not a regular file.
    ASSERT_EQ(mkfifo(fifoPath.c_str(), 0600), 0);
    const struct {
        Lines args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"--payments", badLine.path()},
         1,
         "pelmora-calc: The payments file '" + badLine.path() +
             "', line 3 (\"2026-06-31,2700\"): '2026-06-31' is not a date that exists\n"},
        {{"--payments", noComma.path()},
         1,
         "pelmora-calc: The payments file '" + noComma.path() +
             "', line 1 (\"2026-04-11 4400\"): a line must be date,amount\n"},
        {{"--payments", fifoPath},
         1,
         "pelmora-calc: The payments file '" + fifoPath +
             "' cannot be read: it is a FIFO, not a regular file\n"},
        {{"--interest-method", "simple"},
         2,
         "pelmora-calc: --interest-method is actuarial or us-rule, not 'simple'\n"},
        {{"--after-payments", "later"},
         2,
         "pelmora-calc: --after-payments is term or payment, not 'later'\n"},
    };
    // Only the start of standard error is compared; c.args[1] names the case when it fails.
    for (const auto& c : cases) {
        const RunResult run = runCalc(with(kNote, c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[1];
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << run.err;
    }
    // The loop uses only EXPECT checks, so this cleanup is reached whatever the cases give.
    std::remove(fifoPath.c_str());
    rmdir(fifo);

    const RunResult op =
        runCalc({"--json"}, R"({"op":"schedule","fields":{"loan":"1000"},"loan_date":"2026-01-01",)"
                            R"("payments_made":[{"date":"2025-12-31","amount":10}]})"
                            "\n");
    const json answer = json::parse(op.out);
    // In JSON Lines a bad payment is named by its key and its index in the array.
    EXPECT_EQ(answer["error"], "The payment made on 2025-12-31 is before the loan date 2026-01-01");
    EXPECT_EQ(answer["field"], "payments_made[0]");
    // The loan file's "date=amount" form is refused here, where each entry must be an object.
    const RunResult shape = runCalc(
        {"--json"}, R"({"op":"schedule","fields":{"loan":"1000"},"payments_made":["2026-01-01=5"]})"
                    "\n");
    EXPECT_EQ(json::parse(shape.out)["error"],
              "bad request: payments_made[0] must be {\"date\": \"YYYY-MM-DD\", \"amount\": "
              "number}");
}

} // namespace
} // namespace pelmora::cli::test
