// pelmora-calc --schedule with interest by the calendar: --day-count, --first-payment and
// --rounding, the JSON Lines keys day_count, first_payment and rounding, the days column
// and last_payment, and their bad input.
#include "CalcProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace pelmora::cli::test {
namespace {

using Lines = std::vector<std::string>;
using nlohmann::json;

// Takes args by value and returns it with more appended, so a test can extend a shared base such
// as kActual365 without changing it.
Lines with(Lines args, const Lines& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// 25,000.00 at 7.25 % over 12 monthly payments from 2026-01-15 on actual/365: every row
// computed by tests/core/odd_interest_reference.py.
const Lines kActual365 = {"--schedule", "--loan",      "25000",      "--periods",
                          "12",         "--rate",      "7.25",       "--loan-date",
                          "2026-01-15", "--day-count", "actual/365", "--decimal-separator",
                          "."};

TEST(CalendarCli, CsvRowsGainTheirDays) {
    // The header and twelve rows; each line still ends in '\r' because the CSV rows end in CRLF
    // and lines splits only on '\n'.
    const RunResult run = runCalc(with(kActual365, {"--format", "csv"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Lines out = lines(run.out);
    ASSERT_EQ(out.size(), 13u);
    EXPECT_EQ(out[0], "No.,Date,Days,Payment,Interest,Principal,Extra,Balance,Interest so "
                      "far,Rate,Note\r");
    // The payment level over the periods as they fall (odd_interest_reference.py): the
    // last payment differs from it by cents.
    EXPECT_EQ(out[1], "1,2026-02-15,31,2165.71,153.94,2011.77,0.00,22988.23,153.94,7.25,\r");
    // Row 1's 31 days give 25,000.00 x 7.25 % x 31 / 365 = 153.94 and principal 2,165.71 - 153.94
    // = 2,011.77; row 2's 28 days on the 22,988.23 left give 127.85, so interest so far is 153.94
    // + 127.85 = 281.79.
    EXPECT_EQ(out[2], "2,2026-03-15,28,2165.71,127.85,2037.86,0.00,20950.37,281.79,7.25,\r");
    // The twelfth payment, 2,165.69, is its 13.25 of interest plus the 2,152.44 still owed, which
    // brings the balance to 0.00.
    EXPECT_EQ(out[12], "12,2027-01-15,31,2165.69,13.25,2152.44,0.00,0.00,988.50,7.25,\r");
}

TEST(CalendarCli, JsonFormatAndJsonLinesOpGiveTheSameCalendarSchedule) {
    const Lines args = {"--schedule", "--loan",
                        "20000",      "--periods",
                        "24",         "--rate",
                        "6.5",        "--loan-date",
                        "2026-01-01", "--first-payment",
                        "2026-02-15", "--day-count",
                        "actual/360", "--rounding",
                        "half-even",  "--format",
                        "json",       "--decimal-separator",
                        "."};
    // The same loan as a --format json document and as a JSON Lines "schedule" op, whose fields
    // loan, per and rat stand for --loan, --periods and --rate; the op's answer must hold that
    // very document under "schedule".
    const RunResult run = runCalc(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json fromOption = json::parse(run.out);
    const RunResult op = runCalc(
        {"--json"},
        R"({"op":"schedule","fields":{"loan":"20000","per":"24","rat":"6.5"},"loan_date":"2026-01-01",)"
        R"("first_payment":"2026-02-15","day_count":"actual/360","rounding":"half-even"})"
        "\n");
    ASSERT_EQ(op.exitCode, 0);
    const json response = json::parse(op.out);
    EXPECT_TRUE(response["error"].is_null()) << response["error"];
    EXPECT_EQ(response["schedule"], fromOption);

    EXPECT_EQ(fromOption["inputs"]["day_count"], "actual/360");
    EXPECT_EQ(fromOption["inputs"]["first_payment"], "2026-02-15");
    EXPECT_EQ(fromOption["inputs"]["rounding"], "half-even");
    const json& rows = fromOption["rows"];
    ASSERT_EQ(rows.size(), 24u);
    // The 45-day first period by actual/360: 20,000.00 x 6.5 % x 45 / 360 = 162.50.
    EXPECT_EQ(rows[0]["date"], "2026-02-15");
    EXPECT_EQ(rows[0]["days"], 45);
    EXPECT_EQ(rows[0]["interest"], "162.50");
    // From 2026-02-15 to 2026-03-15 is 28 days.
    EXPECT_EQ(rows[1]["days"], 28);
    // last_payment is the payment of row 24, the last of the 24 rows.
    EXPECT_EQ(fromOption["totals"]["last_payment"], rows[23]["payment"]);
}

TEST(CalendarCli, ExplicitDefaultsLeaveTheScheduleAsItWas) {
    const Lines plain = {"--schedule", "--loan",      "200000",     "--periods", "360", "--rate",
                         "6",          "--loan-date", "2026-01-31", "--format",  "json"};
    // Naming periodic and half-away gives the output byte for byte as with neither, so they are
    // the defaults; a periodic schedule has no days key at all.
    const RunResult before = runCalc(plain);
    const RunResult explicitDefaults =
        runCalc(with(plain, {"--day-count", "periodic", "--rounding", "half-away"}));
    ASSERT_EQ(before.exitCode, 0);
    EXPECT_EQ(explicitDefaults.out, before.out);
    EXPECT_EQ(before.out.find("\"days\""), std::string::npos);
    // The last payment is in the totals all the same.
    const json plainJson = json::parse(before.out);
    EXPECT_EQ(plainJson["totals"]["last_payment"], plainJson["rows"].back()["payment"]);
}

// A change given by date applies from the first payment on or after it, by the payments'
// real dates: with a first payment date, payment 61 falls on 2032-03-01 (counted from the
// loan date it would be 2032-02-15).
TEST(CalendarCli, RateChangesByDateFollowTheFirstPaymentDate) {
    const Lines loan = {"--schedule", "--loan",   "300000",      "--periods",  "360",
                        "--rate",     "4",        "--loan-date", "2027-01-15", "--first-payment",
                        "2027-03-01", "--format", "json"};
    // Payment 1 falls on 2027-03-01, so payment 61 comes 60 months later on 2032-03-01: rows[59],
    // payment 60, keeps 4 and rows[60] takes 5.5.
    const RunResult byDate = runCalc(with(loan, {"--rate-change", "2032-03-01=5.5"}));
    ASSERT_EQ(byDate.exitCode, 0) << byDate.err;
    const json rows = json::parse(byDate.out)["rows"];
    EXPECT_EQ(rows[59]["rate"], 4);
    EXPECT_EQ(rows[60]["date"], "2032-03-01");
    EXPECT_EQ(rows[60]["rate"], 5.5);

    // Payment number 61 and the date 2032-03-01 name the same payment, so the pair is refused with
    // exit 1.
    const RunResult twice =
        runCalc(with(loan, {"--rate-change", "61=7.25", "--rate-change", "2032-03-01=5.5"}));
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_EQ(twice.err, "pelmora-calc: Two rate changes apply from payment 61\n");
    // 2027-02-20 comes before the first payment, and a change may start no earlier than payment 2.
    const RunResult first = runCalc(with(loan, {"--rate-change", "2027-02-20=5.5"}));
    EXPECT_EQ(first.exitCode, 1);
    EXPECT_EQ(first.err, "pelmora-calc: The rate change from 2027-02-20 falls on the first payment "
                         "(2027-03-01) or before it: a rate change applies from payment 2 or "
                         "later\n");
}

TEST(CalendarCli, BadCalendarInputIsRefusedWithItsMessage) {
    struct Case {
        const char* label;
        Lines args;
        int exitCode;
        const char* message;
    };
    // Exit 2 marks a value the option does not accept, exit 1 a value that parses but does not fit
    // the loan; only the first line of standard error is compared.
    const std::vector<Case> cases = {
        {"unknown convention",
         {"--day-count", "30/365"},
         2,
         "--day-count is periodic, 30/360, actual/365, actual/360 or actual/actual, not "
         "'30/365'"},
        {"unknown rule",
         {"--rounding", "bankers"},
         2,
         "--rounding is half-away, half-even, down or up, not 'bankers'"},
        {"first payment that does not exist",
         {"--first-payment", "2026-02-30"},
         1,
         "'2026-02-30' is not a date that exists"},
        {"first payment before the loan date",
         {"--first-payment", "2026-01-30"},
         1,
         "The first payment date 2026-01-30 must be after the loan date 2026-01-31"},
        {"first payment too late",
         {"--first-payment", "2027-03-01"},
         1,
         "The first payment date 2027-03-01 is more than one period and twelve months after "
         "the loan date 2026-01-31 (2027-02-28 at the latest)"},
        {"first payment with beginning timing",
         {"--first-payment", "2026-02-15", "--timing", "begin"},
         1,
         "A first payment date does not go with payments at the beginning of the period: the "
         "first payment then falls on the loan date"},
        {"payment below the longest period's interest",
         {"--day-count", "actual/365", "--payment", "1000"},
         1,
         "The payment 1000.00 does not cover the interest 1019.18 of the longest period, "
         "payment 2's from 2026-02-28 to 2026-03-31: the loan would never be paid off"},
    };
    // Each case is appended to 200,000.00 over 360 monthly payments at 6 % from 2026-01-31. Under
    // actual/365 the 31 days from 2026-02-28 to 2026-03-31 cost 200,000.00 x 6 % x 31 / 365 =
    // 1,019.18, more than the 1,000.00 payment; one month and twelve after 2026-01-31 is
    // 2027-02-28, since February has no 31st.
    const Lines base = {"--schedule", "--loan", "200000",      "--periods",  "360",
                        "--rate",     "6",      "--loan-date", "2026-01-31", "--decimal-separator",
                        "."};
    for (const Case& c : cases) {
        const RunResult run = runCalc(with(base, c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.label;
        EXPECT_EQ(run.out, "") << c.label;
        const Lines err = lines(run.err);
        ASSERT_FALSE(err.empty()) << c.label;
        EXPECT_EQ(err[0], std::string("pelmora-calc: ") + c.message) << c.label;
    }
    // Without --schedule a calendar option is a usage error, exit 2, and the message names every
    // option that needs --schedule.
    const RunResult alone = runCalc({"--day-count", "actual/365"});
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_EQ(
        lines(alone.err)[0],
        "pelmora-calc: --day-count, --first-payment, --rounding, --odd-interest, --odd-days and "
        "--payoff go with --schedule");
}

TEST(CalendarCli, JsonLinesOpRefusalsNameTheCalendarField) {
    // Four requests in one session: exit 0 and one answer line each show that refusals do not end
    // it.
    const RunResult run = runCalc(
        {"--json"},
        R"({"op":"schedule","fields":{"per":"12"},"loan_date":"2026-01-31","first_payment":"2026-01-31"})"
        "\n"
        R"({"op":"schedule","day_count":"actual"})"
        "\n"
        R"({"op":"schedule","rounding":1})"
        "\n"
        R"({"op":"calculate","day_count":"30/360"})"
        "\n");
    EXPECT_EQ(run.exitCode, 0);
    // The first is a refusal of the loan itself, answered with "schedule":null and the field
    // named; the other three are bad requests without a field: an unknown convention, a number for
    // rounding and day_count on op calculate.
    EXPECT_EQ(
        lines(run.out),
        (Lines{
            R"({"schedule":null,"error":"The first payment date 2026-01-31 must be after the loan date 2026-01-31","field":"first_payment"})",
            R"({"error":"bad request: day_count must be periodic, 30/360, actual/365, actual/360 or actual/actual, not \"actual\""})",
            R"({"error":"bad request: rounding must be a string, not number"})",
            R"({"error":"bad request: day_count belongs to op \"schedule\" only"})",
        }));
}

TEST(CalendarCli, HelpDescribesTheCalendarOptions) {
    // The help text must name each calendar option with its values, and the JSON Lines keys and
    // columns that go with them.
    const RunResult run = runCalc({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* text : {"--day-count periodic|30/360|actual/365|actual/360|actual/actual",
                             "--first-payment YYYY-MM-DD", "--rounding half-away|half-even|down|up",
                             "day_count", "first_payment", "last_payment", "days column"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

} // namespace
} // namespace pelmora::cli::test
