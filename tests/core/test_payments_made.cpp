/*
 * Tests how computeSchedule replays payments actually made: they become Paid rows, and the plan
 * continues from the state they leave. replayText flattens a schedule into CSV lines, and golden
 * loads the expected text for each case of replayCases from PAYMENTS_GOLDEN_DIR. Other tests check
 * figures from a published note and that paying exactly the plan reproduces it. They also check
 * the payoff quote taken from the replayed state and the errors for inputs that cannot be
 * replayed. The last tests cover reading payments from CSV and their one-line loan-file form.
 */
#include "core/CalcError.h"
#include "core/PaymentsMade.h"
#include "core/Payoff.h"
#include "core/Schedule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace pelmora;

namespace {

// The date is ISO yyyy-mm-dd, and the amount is in cents.
PaymentMade made(const char* date, Money amount) {
    return PaymentMade{parseIsoDate(date), amount};
}

// Only the fields every case shares are set. The first payment date, interest method, fee and rule
// after payments keep ScheduleInputs' defaults unless a case changes them.
ScheduleInputs loanOf(Money loan, DecimalRate rate, int payments, const char* loanDate,
                      DayCount dayCount, std::optional<Money> payment) {
    ScheduleInputs in;
    in.loan = loan;
    in.annualRate = rate;
    in.paymentsPerYear = 12;
    in.payments = payments;
    in.loanDate = parseIsoDate(loanDate);
    in.dayCount = dayCount;
    in.payment = payment;
    return in;
}

// The rows and totals as payments_reference.py writes them.
std::string replayText(const Schedule& s) {
    // The comparison is whole-text equality, so the field order, the commas and each line's "\n"
    // must match the golden files byte for byte, including the final totals line.
    std::string text;
    for (const ScheduleRow& row : s.rows)
        text += std::string(rowKindName(row.kind)) + "," + formatIsoDate(row.date) + "," +
                formatMoney(row.payment) + "," + formatMoney(row.interest) + "," +
                formatMoney(row.principal) + "," + formatMoney(row.fee) + "," +
                formatMoney(row.balance) + "," + formatMoney(row.unpaidInterest) + "\n";
    const ScheduleTotals& t = s.totals;
    text += "totals," + formatMoney(t.paidToDate) + "," + formatMoney(t.interestToDate) + "," +
            formatMoney(t.unpaidInterest) + "," + formatMoney(t.balanceAfterPayments) + "," +
            formatMoney(t.totalInterest) + "\n";
    return text;
}

std::string golden(const std::string& name) {
    // A missing or unreadable file yields an empty string, not an exception, which the ASSERT in
    // the replay test catches.
    std::ifstream file(std::string(PAYMENTS_GOLDEN_DIR) + "/" + name + ".csv");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ReplayCase {
    const char* name;
    ScheduleInputs inputs;
};

std::vector<ReplayCase> replayCases() {
    std::vector<ReplayCase> cases;
    // 11,500 at 11 % actual/360, paid 4,400 on day 100 and 2,700 on day 180, due day 240.
    ScheduleInputs published =
        loanOf(1150000, {11, 0}, 1, "2026-01-01", DayCount::Actual360, std::nullopt);
    // 2026-08-29 is day 240 counted from 2026-01-01. The payments below are listed out of date
    // order, and the replay places the 2026-04-11 payment first.
    published.firstPayment = parseIsoDate("2026-08-29");
    published.paymentsMade = {made("2026-06-30", 270000), made("2026-04-11", 440000)};
    published.interestMethod = InterestMethod::UsRule;
    // push_back copies the inputs, so a case changed after this line does not alter the case
    // already stored.
    cases.push_back({"published_us_rule", published});

    ScheduleInputs shortPaid =
        loanOf(1000000, {12, 0}, 12, "2026-01-15", DayCount::Actual365, 88849);
    // After a full first payment, only 50.00 is paid on the next due date. Then 1,500.00 is paid
    // on a date that is not a due date.
    shortPaid.paymentsMade = {made("2026-02-15", 88849), made("2026-03-15", 5000),
                              made("2026-04-20", 150000)};
    cases.push_back({"short_actuarial", shortPaid});
    // The same payments are replayed again under the US Rule, so the two golden files differ only
    // by interest method.
    shortPaid.interestMethod = InterestMethod::UsRule;
    cases.push_back({"short_us_rule", shortPaid});

    ScheduleInputs missed = loanOf(500000, {9, 0}, 6, "2026-01-31", DayCount::Periodic, 85526);
    // Each period charges a 5.00 fee. The first paid amount, 86026, is the payment 85526 plus that
    // fee. Nothing is paid again until 1,800.00 on 2026-05-10.
    missed.periodicFee = 500;
    missed.paymentsMade = {made("2026-02-28", 86026), made("2026-05-10", 180000)};
    cases.push_back({"missed_periodic_actuarial", missed});
    missed.interestMethod = InterestMethod::UsRule;
    cases.push_back({"missed_periodic_us_rule", missed});

    ScheduleInputs after = loanOf(2000000, {6, 0}, 24, "2026-03-01", DayCount::Actual365, 88641);
    // The rate becomes 7.5 % from 2026-05-20, which falls between the second and third payments
    // made.
    after.rateChanges = {RateChange{0, parseIsoDate("2026-05-20"), {75, 1}}};
    after.paymentsMade = {made("2026-04-01", 88641), made("2026-05-01", 300000),
                          made("2026-06-03", 88641)};
    cases.push_back({"after_term", after});
    // The Term case keeps the remaining term after the payments. The second case is the Payment
    // rule, replayed on the same inputs.
    after.afterPayments = AfterPayments::Payment;
    cases.push_back({"after_payment", after});
    return cases;
}

TEST(PaymentsMade, ReplaysAsTheReferenceComputesThem) {
    for (const ReplayCase& c : replayCases()) {
        SCOPED_TRACE(c.name);
        const std::string expected = golden(c.name);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(replayText(computeSchedule(c.inputs)), expected);
    }
}

TEST(PaymentsMade, ThePublishedNoteFigures) {
    const Schedule s = computeSchedule(replayCases().front().inputs);
    // The single payment due on day 240 becomes three rows: the two payments made and the final
    // scheduled one.
    ASSERT_EQ(s.rows.size(), 3u);
    // 11,500 x 11 % x 100 / 360 = 351.39. The next 4,400.00 payment leaves 7,451.39, and 80 days
    // on that give 182.15. The 2,700.00 payment then leaves 4,933.54, and 60 days on that give
    // 90.45. Paying 4,933.54 + 90.45 clears the loan with 5,023.99.
    EXPECT_EQ(s.rows[0].interest, 35139);
    EXPECT_EQ(s.rows[1].interest, 18215);
    EXPECT_EQ(s.rows[2].interest, 9045);
    EXPECT_EQ(s.rows[2].payment, 502399);
    EXPECT_EQ(s.rows[2].kind, RowKind::Scheduled);
}

// Paying exactly as planned, on the scheduled dates, is the plan itself under either
// method and either rule after the payments.
TEST(PaymentsMade, PaidAsPlannedIsThePlan) {
    for (DayCount dayCount : {DayCount::Periodic, DayCount::Actual365, DayCount::Thirty360}) {
        ScheduleInputs plan = loanOf(2500000, {725, 2}, 18, "2026-01-31", dayCount, std::nullopt);
        plan.periodicFee = 250;
        const Schedule planned = computeSchedule(plan);
        ScheduleInputs paid = plan;
        for (int i = 0; i < 7; ++i)
            paid.paymentsMade.push_back(
                {planned.rows[i].date, planned.rows[i].payment + planned.rows[i].fee});
        for (InterestMethod method : {InterestMethod::Actuarial, InterestMethod::UsRule})
            for (AfterPayments after : {AfterPayments::Term, AfterPayments::Payment}) {
                SCOPED_TRACE(std::string(dayCountName(dayCount)) + " " +
                             interestMethodName(method) + " " + afterPaymentsName(after));
                paid.interestMethod = method;
                paid.afterPayments = after;
                const Schedule replayed = computeSchedule(paid);
                ASSERT_EQ(replayed.rows.size(), planned.rows.size());
                for (std::size_t i = 0; i < planned.rows.size(); ++i) {
                    const ScheduleRow &r = replayed.rows[i], &p = planned.rows[i];
                    SCOPED_TRACE("row " + std::to_string(i + 1));
                    // The first seven rows must become Paid rows. The rest stay Scheduled.
                    EXPECT_EQ(r.kind, i < 7 ? RowKind::Paid : RowKind::Scheduled);
                    EXPECT_EQ(formatIsoDate(r.date), formatIsoDate(p.date));
                    EXPECT_EQ(r.fee, p.fee);
                    // A recomputed payment may differ from the plan's by a cent.
                    if (after == AfterPayments::Term || i < 7) {
                        EXPECT_EQ(r.interest, p.interest);
                        EXPECT_EQ(r.payment, p.payment);
                        EXPECT_EQ(r.balance, p.balance);
                    }
                }
                EXPECT_EQ(replayed.rows.back().balance, 0);
                // The balance after the payments made must equal the planned balance after the
                // seventh row.
                EXPECT_EQ(replayed.totals.balanceAfterPayments, planned.rows[6].balance);
            }
    }
}

// The payoff after a short payment under the US Rule: the balance and the unpaid interest
// after it, and 10 days' interest on the balance alone (9,213.43 x 12 % x 10 / 365).
TEST(PaymentsMade, PayoffStartsFromThePaymentsMade) {
    // Index 2 is "short_us_rule", whose last payment made is on 2026-03-15, ten days before the
    // quote date.
    const ScheduleInputs in = replayCases()[2].inputs;
    const PayoffQuote quote = payoffQuote(in, computeSchedule(in), parseIsoDate("2026-03-25"));
    EXPECT_EQ(quote.balance, 921343);
    EXPECT_EQ(quote.unpaidInterest, 3481);
    // 9,213.43 x 0.12 x 10 / 365 = 30.29. The unpaid interest is kept apart and earns no interest.
    EXPECT_EQ(quote.accruedInterest, 3029);
    EXPECT_EQ(quote.amount, 921343 + 3481 + 3029);
}

TEST(PaymentsMade, RefusesWhatCannotBeReplayed) {
    struct Case {
        const char* name;
        void (*change)(ScheduleInputs&);
        ScheduleField field;
        const char* message;
    };
    // Each case edits the shared loan built below and names the field and the exact message the
    // ScheduleError must carry.
    const Case cases[] = {
        {"before the loan date",
         [](ScheduleInputs& in) { in.paymentsMade = {made("2026-01-14", 100)}; },
         ScheduleField::PaymentsMade,
         "The payment made on 2026-01-14 is before the loan date 2026-01-15"},
        {"nothing paid", [](ScheduleInputs& in) { in.paymentsMade = {made("2026-02-01", 0)}; },
         ScheduleField::PaymentsMade, "The payment made on 2026-02-01 must be more than 0.00"},
        {"more than owed",
         [](ScheduleInputs& in) { in.paymentsMade = {made("2026-02-15", 1010193)}; },
         ScheduleField::PaymentsMade,
         "The payment made on 2026-02-15, 10101.93, is more than the 10101.92 then owed"},
        {"with extras",
         [](ScheduleInputs& in) {
             in.paymentsMade = {made("2026-02-15", 100)};
             in.lumps = {LumpSum{2, 100}};
         },
         ScheduleField::PaymentsMade,
         "Payments made do not go with extra payments: enter what was paid as payments made"},
        {"a kept payment below the interest",
         [](ScheduleInputs& in) {
             in.payment = 10200; // a balloon loan that a payment of 1.00 puts out of reach
             in.paymentsMade = {made("2026-02-15", 100)};
         },
         ScheduleField::AfterPayments,
         "With the payment kept after the payments made, the loan is never repaid: the "
         "payment 102.00 does not cover the interest 102.80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScheduleInputs in = loanOf(1000000, {12, 0}, 12, "2026-01-15", DayCount::Actual365, 88849);
        c.change(in);
        // ADD_FAILURE is reached only when nothing is thrown. An exception other than
        // ScheduleError is not caught and fails the test.
        try {
            computeSchedule(in);
            ADD_FAILURE() << "no error";
        } catch (const ScheduleError& error) {
            EXPECT_EQ(error.field(), c.field);
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(PaymentsMade, ReadsACsvAndNamesABadLine) {
    const auto dot = [](std::string_view text) { return parseMoney(text, '.'); };
    const auto comma = [](std::string_view text) { return parseMoney(text, ','); };
    // The input has a UTF-8 byte order mark, a header line, CRLF endings, a blank line and quoted
    // fields. Only the two payment lines yield entries.
    const auto payments =
        parsePaymentsMadeCsv("\xEF\xBB\xBF"
                             "date,amount\r\n2026-02-15,888.49\r\n\r\n\"2026-03-15\",\"50\"\n",
                             dot);
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0], made("2026-02-15", 88849));
    EXPECT_EQ(payments[1], made("2026-03-15", 5000));
    // With a comma as the decimal separator, the first comma splits the date from "1234,56", which
    // reads as 1,234.56. A semicolon also splits, so "7,5" reads as 7.50.
    EXPECT_EQ(parsePaymentsMadeCsv("2026-02-15,1234,56\n2026-03-15;7,5", comma),
              (std::vector<PaymentMade>{made("2026-02-15", 123456), made("2026-03-15", 750)}));

    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"date,amount\n2026-02-15,1.00\n2026-02-30,5\n",
         "line 3 (\"2026-02-30,5\"): '2026-02-30' is not a date that exists"},
        {"2026-02-15 100\n", "line 1 (\"2026-02-15 100\"): a line must be date,amount"},
        {"2026-02-15,1234,56\n", "line 1 (\"2026-02-15,1234,56\"): "},
        {"date,amount\n", "there are no payments (lines of date,amount) in it"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        try {
            parsePaymentsMadeCsv(b.text, dot);
            ADD_FAILURE() << "read";
        } catch (const CalcError& error) {
            // rfind with position 0 is a starts-with test, so each expected message only needs to
            // be a prefix of the error.
            EXPECT_EQ(std::string(error.what()).rfind(b.message, 0), 0u) << error.what();
        }
    }
}

TEST(PaymentsMade, LoanFileTextsRoundTrip) {
    const PaymentMade payment = made("2026-03-01", 125005);
    // The loan-file form joins the ISO date and the amount with '=', with the amount written using
    // a full stop.
    EXPECT_EQ(formatPaymentMade(payment), "2026-03-01=1250.05");
    EXPECT_EQ(parsePaymentMade("2026-03-01=1250.05"), payment);
    // Any other joining sign, such as ':', is refused with a CalcError.
    EXPECT_THROW(parsePaymentMade("2026-03-01:1250.05"), CalcError);
}

} // namespace
