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

// Takes `args` by value and appends `more` to that copy, so a shared base such as kThirtyYears is
// never changed and the added options always come after the base ones.
Lines with(Lines args, const Lines& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Reads the whole file in binary mode so line endings count in the byte-for-byte comparisons. A
// file that cannot be opened yields an empty string, which is why each caller asserts the text is
// not empty.
std::string golden(const char* name) {
    std::ifstream in(std::string(SCHEDULE_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The CSV of the thirty-year loan must equal its golden file exactly, and a second loan typed with
// comma decimals must still give a CSV identical to its own golden file.
TEST(ScheduleCli, CsvIsTheReferenceScheduleByteForByte) {
    const RunResult run = runCalc(with(kThirtyYears, {"--format", "csv"}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const std::string expected = golden("30_year_monthly.csv");
    // Without this check, a missing golden file would only show up as a mismatch against an empty
    // string, or pass if the output were empty too.
    ASSERT_FALSE(expected.empty());
    // Uses EXPECT_TRUE on == rather than EXPECT_EQ, so a failure prints only the first 300
    // characters of the output instead of two whole 360-row files.
    EXPECT_TRUE(run.out == expected) << run.out.substr(0, 300);

    // The comma locale changes what is typed, not what the file holds.
    const RunResult comma = runCalc({"--schedule", "--loan", "10000,00", "--periods", "24",
                                     "--rate", "5", "--payment", "200", "--loan-date", "2026-05-10",
                                     "--format", "csv", "--decimal-separator", ","});
    // Streams `comma.err` on failure, so a refusal of "10000,00" under the comma separator shows
    // its message.
    EXPECT_EQ(comma.exitCode, 0) << comma.err;
    // This is the balloon loan that TableNamesBalloonAndSavings types with a dot; the CSV matches
    // the same file whichever separator was used on input.
    EXPECT_EQ(comma.out, golden("balloon.csv"));
}

TEST(ScheduleCli, TableShowsInputsTotalsAndAlignedRows) {
    // The table follows the chosen separator, so every amount below is written with a comma.
    const RunResult run = runCalc(with(kThirtyYears, {"--decimal-separator", ","}));
    EXPECT_EQ(run.exitCode, 0);
    const Lines out = lines(run.out);
    // The table has 22 lines of inputs, totals, credit cost and headings, then 360 rows: 382 lines
    // in all, safely above 370.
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
    // Worked first row: 200000,00 × 6 % / 12 = 1000,00 interest, so principal is 1199,10 − 1000,00
    // = 199,10 and the balance is 199800,90.
    EXPECT_EQ(out[22], "  1  2026-02-28  1199,10   1000,00     199,10   0,00  199800,90  "
                       "        1000,00     6");
    // The last payment, 1200,14, is larger than the regular 1199,10 because it clears the
    // remaining balance. Its interest is 1194,17 × 0,5 % ≈ 5,97. Total paid is 359 × 1199,10 +
    // 1200,14 = 431677,04, which matches the header.
    EXPECT_EQ(out.back(), "360  2056-01-31  1200,14      5,97    1194,17   0,00       0,00  "
                          "      231677,04     6");
}

// A given payment of 200 against 10000 at 5 % leaves most of the loan for the last payment. That
// payment is flagged as a balloon both in the totals and in the row's Note column.
TEST(ScheduleCli, TableNamesBalloonAndSavings) {
    const RunResult balloon = runCalc({"--schedule", "--loan", "10000", "--periods", "24", "--rate",
                                       "5", "--payment", "200", "--loan-date", "2026-05-10"});
    EXPECT_EQ(balloon.exitCode, 0);
    const Lines out = lines(balloon.out);
    EXPECT_NE(std::find(out.begin(), out.end(), "Balloon payment     6212.24"), out.end());
    // 6212.24 is the balance 6186.46 plus its interest, 6186.46 × 5 % / 12 ≈ 25.78. Interest so
    // far, 812.24, equals 23 × 200 + 6212.24 − 10000.
    EXPECT_EQ(out.back(), " 24  2028-05-10  6212.24     25.78    6186.46   0.00     0.00  "
                          "         812.24     5  Balloon");

    // Two lumps at payment 24 are listed separately, not merged. Total extra is 100 × 108
    // (payments 13 to 120) + 5000 + 10000 + 1 = 25801.
    const RunResult extras =
        runCalc(with(kThirtyYears, {"--extra", "100@13-120", "--lump", "24=5000", "--lump",
                                    "60=10000", "--lump", "24=1"}));
    EXPECT_EQ(extras.exitCode, 0) << extras.err;
    // The expected savings follow from the thirty-year totals: 231677.04 − 160860.20 = 70816.84
    // interest saved, and 360 − 280 = 80 payments saved.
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

// The same loan, requested by --format json and by the JSON Lines op, must give identical JSON.
// The remaining checks pin the shape of that document.
TEST(ScheduleCli, JsonFormatAndJsonLinesOpGiveTheSameSchedule) {
    // "100@13" has no end, and the echoed inputs below show that the end defaults to the last
    // payment, 360.
    const RunResult run =
        runCalc(with(kThirtyYears, {"--format", "json", "--extra", "100@13", "--timing", "begin"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json fromOption = json::parse(run.out);

    // The second argument to runCalc is standard input: one request line, ended by a newline. The
    // op takes the loan, period count and rate under the field names loan, per and rat.
    const RunResult lines =
        runCalc({"--json"}, R"({"op":"schedule","fields":{"loan":"200000","per":"360","rat":"6"},)"
                            R"("loan_date":"2026-01-31","extra":"100@13","timing":"begin"})"
                            "\n");
    ASSERT_EQ(lines.exitCode, 0);
    const json response = json::parse(lines.out);
    // A successful response still carries the "error" key, set to null.
    EXPECT_TRUE(response["error"].is_null());
    // The op's "schedule" member is compared with the whole document printed by --format json, so
    // both paths must emit every key and value alike.
    EXPECT_EQ(response["schedule"], fromOption);

    const json& totals = fromOption["totals"];
    EXPECT_EQ(totals["regular_payment"], "1193.14"); // the reference's beginning timing
    EXPECT_EQ(totals["has_extras"], true);
    EXPECT_EQ(fromOption["inputs"]["extra"],
              (json{{"amount", "100.00"}, {"from", 13}, {"to", 360}}));
    const json& rows = fromOption["rows"];
    // Asserted before rows.back() and rows[12] are used, so a short row list stops the test
    // instead of reading past the end.
    ASSERT_EQ(rows.size(), totals["payments_made"].get<std::size_t>());
    // With beginning timing the first payment falls on the loan date itself, so no interest has
    // accrued. All of 1193.14 is principal: 200000 − 1193.14 = 198806.86.
    EXPECT_EQ(rows[0], (json{{"number", 1},
                             {"date", "2026-01-31"},
                             {"payment", "1193.14"},
                             {"interest", "0.00"},
                             {"principal", "1193.14"},
                             {"extra", "0.00"},
                             {"balance", "198806.86"},
                             {"interest_so_far", "0.00"},
                             {"balloon", false},
                             {"rate", 6},
                             {"negative_amortization", false},
                             {"fee", "0.00"}}));
    // rows[12] is payment 13, the first one that carries the recurring extra.
    EXPECT_EQ(rows[12]["extra"], "100.00");
    EXPECT_EQ(rows.back()["balance"], "0.00");
    // The payoff date is the date of the last row, which has a zero balance.
    EXPECT_EQ(totals["payoff_date"], rows.back()["date"]);
    EXPECT_EQ(fromOption["years"][0]["year"], 2026);
}

// Each case is appended to the thirty-year loan, so the expected messages quote that loan's
// figures. For example, 999.99 is set against its first interest of 1000.00, and 361 against its
// last payment, 360.
TEST(ScheduleCli, BadInputIsRefusedWithItsMessage) {
    struct Case {
        const char* label;
        Lines args;
        int exitCode;
        const char* message; // the first line of standard error, after "pelmora-calc: "
    };
    // The cases show two exit codes: 2 where an option's text does not fit its form (timing,
    // format, AMOUNT[@FROM[-TO]], N=AMOUNT), and 1 where the text parses but the loan refuses the
    // value.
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
         "--extra '5@0' needs a payment number of 1 or more after @ (AMOUNT[@FROM[-TO]])"},
        {"extra without its amount",
         {"--extra", "@5"},
         2,
         "--extra '@5' needs an amount (AMOUNT[@FROM[-TO]])"},
        {"lump with an empty amount",
         {"--lump", "3="},
         2,
         "--lump '3=' needs an amount after = (N=AMOUNT)"},
        {"lump beyond an int, as typed",
         {"--lump", "99999999999=5"},
         1,
         "The one-off extra at payment 99999999999 is after the last payment 360"},
        {"periods beyond the limit",
         {"--periods", "1e10"},
         1,
         "A schedule holds at most 100000 payments"},
        {"level payment of 0.00",
         {"--loan", "0.01", "--periods", "3"},
         1,
         "The payment must be more than 0.00: the level payment of this loan rounds to 0.00"},
        {"given payment of 0.00", {"--payment", "0"}, 1, "The payment must be more than 0.00"},
        {"rate change at payment 1",
         {"--rate-change", "1=5"},
         1,
         "The rate change at payment 1 is too early: a rate change applies from payment 2 or "
         "later"},
        {"rate change at payment 0, as at payment 1",
         {"--rate-change", "0=5"},
         1,
         "The rate change at payment 0 is too early: a rate change applies from payment 2 or "
         "later"},
        {"rate change beyond the end",
         {"--rate-change", "361=5"},
         1,
         "The rate change at payment 361 is after the last payment 360"},
        {"two rate changes at one payment",
         {"--rate-change", "61=5", "--rate-change", "2031-02-15=5.5"},
         1,
         "Two rate changes apply from payment 61"},
        {"negative rate change",
         {"--rate-change", "61=-1"},
         1,
         "The rate change at payment 61 has a negative rate"},
        {"rate change date that does not exist",
         {"--rate-change", "2031-02-30=5"},
         1,
         "'2031-02-30' is not a date that exists"},
        {"rate change without a rate",
         {"--rate-change", "61="},
         2,
         "--rate-change '61=' needs a rate after = (N=PERCENT or YYYY-MM-DD=PERCENT)"},
        {"rate change without =",
         {"--rate-change", "61"},
         2,
         "--rate-change '61' must be N=PERCENT or YYYY-MM-DD=PERCENT"},
        {"interest-only for the whole loan",
         {"--interest-only", "360"},
         1,
         "The interest-only payments (360) must be fewer than the payments (360)"},
        {"interest-only with beginning timing",
         {"--interest-only", "12", "--timing", "begin"},
         1,
         "Interest-only payments do not go with payments at the beginning of each period"},
        {"compounding 13",
         {"--compounding", "13"},
         1,
         "There is no compounding of 13 times a year (1, 2, 4, 12, 24, 26, 52, 360 or 365)"},
        // 0 is no count of compoundings: refused as any count not listed.
        {"compounding 0",
         {"--compounding", "0"},
         1,
         "There is no compounding of 0 times a year (1, 2, 4, 12, 24, 26, 52, 360 or 365)"},
        {"compounding not a number",
         {"--compounding", "monthly"},
         2,
         "--compounding is a number of times a year (1, 2, 4, 12, 24, 26, 52, 360 or 365), not "
         "'monthly'"},
        {"bad rule",
         {"--after-rate-change", "rate"},
         2,
         "--after-rate-change is payment or term, not 'rate'"},
        {"bad extra effect",
         {"--extra-effect", "both"},
         2,
         "--extra-effect is term or payment, not 'both'"},
        {"bad repayment",
         {"--repayment", "linear"},
         2,
         "--repayment is level or equal-principal, not 'linear'"},
        {"equal principal with a payment",
         {"--repayment", "equal-principal", "--payment", "2000"},
         1,
         "Equal-principal repayment does not go with a given payment (each payment is the "
         "principal part plus its interest)"},
        // 200,000 at 6 % then 12 % from payment 2 with the payment kept: 1,199.10 never
        // covers 1,998.01 (199,800.90 x 1 %).
        {"payment kept that never repays",
         {"--rate-change", "2=12", "--after-rate-change", "term"},
         1,
         "With the payment kept after a rate change, the loan is never repaid: the payment "
         "1199.10 does not cover the interest 1998.01 at the rate of 12 %"},
        {"lump without its amount",
         {"--lump", "5"},
         2,
         "--lump '5' must be N=AMOUNT with a payment number N of 1 or more"},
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
    // The case's option comes after the base loan's, and the expected messages, such as "--loan 0"
    // being refused, show that the appended value is the one checked.
    for (const Case& c : cases) {
        const RunResult run = runCalc(with(kThirtyYears, c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.label;
        // A refused run must print nothing on standard output, in no format.
        EXPECT_EQ(run.out, "") << c.label;
        const Lines err = lines(run.err);
        // ASSERT stops the whole test rather than index err[0] of an empty vector on the next
        // line.
        ASSERT_FALSE(err.empty()) << c.label;
        // Only the first line of standard error is compared; anything printed after it is not
        // checked.
        EXPECT_EQ(err[0], std::string("pelmora-calc: ") + c.message) << c.label;
    }
    // --json alone, since the loan options would meet its own refusal first.
    const RunResult json = runCalc({"--schedule", "--json"});
    // This refusal is a usage error, status 2, given before any loan option is read.
    EXPECT_EQ(json.exitCode, 2);
    EXPECT_EQ(lines(json.err)[0], "pelmora-calc: --schedule and --json do not go together (the "
                                  "JSON Lines op \"schedule\" gives schedules)");
    // --loan-date alone, without --schedule, is refused as a usage error.
    const RunResult withoutSchedule = runCalc({"--loan-date", "2026-01-01"});
    EXPECT_EQ(withoutSchedule.exitCode, 2);
    EXPECT_EQ(lines(withoutSchedule.err)[0], "pelmora-calc: --loan-date goes with --schedule");
}

// The loan terms by both roads: the options give the reference script's schedules
// (tests/core/loan_terms_reference.py), and the op's keys give the same JSON.
TEST(ScheduleCli, LoanTermsByOptionAndByJsonKey) {
    // 300000 at 4 % over 360 payments, changing to 6.5 % from payment 61. The CSV must match the
    // golden file exactly.
    const Lines arm = {"--schedule", "--loan",        "300000", "--periods",
                       "360",        "--rate",        "4",      "--loan-date",
                       "2026-01-01", "--rate-change", "61=6.5"};
    const RunResult csv = runCalc(with(arm, {"--format", "csv"}));
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    const std::string expected = golden("terms_arm_5_1_payment.csv");
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(csv.out == expected);

    // The rate is typed as "5e0", so exponent notation is accepted for a rate. Compounding twice a
    // year with the default monthly payments must still match the golden file.
    const RunResult canadian =
        runCalc({"--schedule", "--loan", "500000", "--periods", "300", "--rate", "5e0",
                 "--compounding", "2", "--loan-date", "2026-03-01", "--format", "csv"});
    EXPECT_EQ(canadian.exitCode, 0) << canadian.err;
    EXPECT_TRUE(canadian.out == golden("terms_canadian_25_years.csv"));

    // Combines every loan term in one run: a rate change by payment number and one by date, the
    // payment kept after a change (term), six interest-only payments, a lump and an extra that
    // lowers the payment.
    const Lines terms = {"--schedule",
                         "--loan",
                         "120000",
                         "--periods",
                         "120",
                         "--rate",
                         "5",
                         "--loan-date",
                         "2026-01-01",
                         "--rate-change",
                         "13=15",
                         "--rate-change",
                         "2027-02-02=4",
                         "--after-rate-change",
                         "term",
                         "--interest-only",
                         "6",
                         "--lump",
                         "3=1000",
                         "--extra-effect",
                         "payment",
                         "--format",
                         "json"};
    const RunResult byOption = runCalc(terms);
    ASSERT_EQ(byOption.exitCode, 0) << byOption.err;
    // The same terms as JSON keys: rate_changes takes "from" as either a payment number or a date
    // text, and lumps is an array of "N=AMOUNT" texts.
    const RunResult byKey = runCalc(
        {"--json"},
        R"({"op":"schedule","fields":{"loan":"120000","per":"120","rat":"5"},"loan_date":"2026-01-01",)"
        R"("rate_changes":[{"from":13,"rate":15},{"from":"2027-02-02","rate":4}],)"
        R"("after_rate_change":"term","interest_only":6,"lumps":["3=1000"],"extra_effect":"payment"})"
        "\n");
    const json fromOption = json::parse(byOption.out);
    const json response = json::parse(byKey.out);
    // Streams the raw response on failure so the refusal message is visible.
    EXPECT_TRUE(response["error"].is_null()) << byKey.out;
    EXPECT_EQ(response["schedule"], fromOption);
    const json& inputs = fromOption["inputs"];
    // The echoed inputs keep the dated rate change as its date text, not as the payment number it
    // resolves to.
    EXPECT_EQ(inputs["rate_changes"],
              json::parse(R"([{"from":13,"rate":15},{"from":"2027-02-02","rate":4}])"));
    EXPECT_EQ(inputs["after_rate_change"], "term");
    // Compounding was not given and is echoed as 12, the same as the monthly payments per year.
    // Repayment likewise defaults to level.
    EXPECT_EQ(inputs["compounding"], 12);
    EXPECT_EQ(inputs["interest_only"], 6);
    EXPECT_EQ(inputs["extra_effect"], "payment");
    EXPECT_EQ(inputs["repayment"], "level");
    const json& rows = fromOption["rows"];
    // rows[11] is payment 12, still at 5 %, and rows[12] is payment 13, the first at 15 %. Because
    // the kept payment no longer covers 15 % interest, the balance grows, and totals name payment
    // 13 as the first negative amortization.
    EXPECT_EQ(rows[11]["rate"], 5);
    EXPECT_EQ(rows[12]["rate"], 15);
    EXPECT_EQ(rows[12]["negative_amortization"], true);
    EXPECT_EQ(rows[13]["rate"], 4); // 2027-02-01 is the first payment on or after 2027-02-02
    const json& totals = fromOption["totals"];
    EXPECT_EQ(totals["first_negative_amortization"], 13);
    // last_regular_payment is present as text here, and level_payment_raised_from is null because
    // no level payment had to be raised.
    EXPECT_TRUE(totals["last_regular_payment"].is_string());
    EXPECT_TRUE(totals["level_payment_raised_from"].is_null());
}

// 100,000 at 60 % over 360 months paid at the beginning: the rounded level payment
// 4,761.90 only pays the interest of the second period; the schedule raises it.
TEST(ScheduleCli, ALevelPaymentThatWouldNotRepayIsRaised) {
    // 60 % a year is 5 % a month. After the first payment on the loan date, the balance is
    // 95238.10, and the rounded level payment 4761.90 only matches the interest of the second
    // period. The schedule raises it by a cent, and the loan is then repaid in 280 payments.
    const Lines loan = {"--schedule", "--loan",   "100000", "--rate",      "60",        "--periods",
                        "360",        "--timing", "begin",  "--loan-date", "2026-01-01"};
    const RunResult table = runCalc(loan);
    EXPECT_EQ(table.exitCode, 0) << table.err;
    const Lines out = lines(table.out);
    // The raise is reported on a continuation line, indented twenty spaces to the value column
    // under "Regular payment".
    for (const char* line : {"Regular payment     4761.91",
                             "                    raised from 4761.90, which would not reduce "
                             "the balance",
                             "Payments made       280"})
        EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << line;
    const RunResult asJson = runCalc(with(loan, {"--format", "json"}));
    const json totals = json::parse(asJson.out)["totals"];
    // The JSON keeps the level payment from before the raise as text, next to the raised regular
    // payment.
    EXPECT_EQ(totals["level_payment_raised_from"], "4761.90");
    EXPECT_EQ(totals["regular_payment"], "4761.91");
    EXPECT_EQ(totals["payments_made"], 280);
    // Without a raise the key is there and null.
    EXPECT_TRUE(json::parse(runCalc(with(kThirtyYears, {"--format", "json"}))
                                .out)["totals"]["level_payment_raised_from"]
                    .is_null());
}

// Sends fifteen requests, one per line. Each gets exactly one response line, in order, and the run
// still ends with status 0.
TEST(ScheduleCli, JsonLinesOpRefusalsNameTheField) {
    const RunResult run = runCalc(
        {"--json"},
        R"({"op":"schedule","fields":{"loan":"0","per":"12"},"loan_date":"2026-01-31"})"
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
        "\n"
        R"({"op":"schedule","fields":{"per":"12"},"rate_changes":[{"from":5,"rate":1},{"from":20,"rate":2}]})"
        "\n"
        R"({"op":"schedule","fields":{"per":"12"},"compounding":7})"
        "\n"
        R"({"op":"schedule","fields":{"per":"12"},"compounding":0})"
        "\n"
        R"({"op":"schedule","fields":{"per":"100000"},"loan_date":"2026-01-31","first_payment":"2026-03-15"})"
        "\n"
        R"({"op":"schedule","fields":{"per":"12"},"interest_only":12})"
        "\n"
        R"({"op":"schedule","fields":{"per":"12","pmt":"100"},"repayment":"equal-principal"})"
        "\n"
        R"({"op":"schedule","rate_changes":[{"from":0,"rate":1}]})"
        "\n"
        R"({"op":"schedule","extra":"@5"})"
        "\n");
    EXPECT_EQ(run.exitCode, 0);
    // Two kinds of response appear. Refused values carry "schedule":null and a "field" that names
    // the key, with a zero-based index into arrays ("13=5" is lumps[1]). Malformed requests get
    // only "error" text that begins with "bad request:". The R"x(...)x" delimiters are needed
    // because those texts contain `)"`, which would end a plain raw string.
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
            R"({"schedule":null,"error":"The rate change at payment 20 is after the last payment 12","field":"rate_changes[1]"})",
            R"x({"schedule":null,"error":"There is no compounding of 7 times a year (1, 2, 4, 12, 24, 26, 52, 360 or 365)","field":"compounding"})x",
            R"x({"schedule":null,"error":"There is no compounding of 0 times a year (1, 2, 4, 12, 24, 26, 52, 360 or 365)","field":"compounding"})x",
            R"({"schedule":null,"error":"The last payment would fall after 9999-12-31","field":"per"})",
            R"x({"schedule":null,"error":"The interest-only payments (12) must be fewer than the payments (12)","field":"interest_only"})x",
            R"x({"schedule":null,"error":"Equal-principal repayment does not go with a given payment (each payment is the principal part plus its interest)","field":"repayment"})x",
            R"({"error":"bad request: rate_changes[0].from must be a payment number of 1 or more or a date \"YYYY-MM-DD\""})",
            R"x({"error":"bad request: extra '@5' needs an amount (AMOUNT[@FROM[-TO]])"})x",
        }));
}

// Each text only has to appear somewhere in the help output; neither order nor context is checked.
TEST(ScheduleCli, HelpDescribesTheScheduleOptions) {
    const RunResult run = runCalc({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* text : {"--schedule",
                             "--loan-date YYYY-MM-DD",
                             "--timing begin|end",
                             "--extra AMOUNT[@FROM[-TO]]",
                             "--lump N=AMOUNT",
                             "--format table|csv|json",
                             "op \"schedule\"",
                             "--rate-change N=PERCENT",
                             "--rate-change YYYY-MM-DD=PERCENT",
                             "--after-rate-change payment|term",
                             "--compounding M",
                             "--interest-only K",
                             "--extra-effect term|payment",
                             "--repayment level|equal-principal",
                             "rate_changes",
                             "after_rate_change",
                             "compounding",
                             "interest_only",
                             "extra_effect",
                             "repayment",
                             "level_payment_raised_from",
                             "first_negative_amortization",
                             "last_regular_payment",
                             "Canadian"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

} // namespace
} // namespace pelmora::cli::test
