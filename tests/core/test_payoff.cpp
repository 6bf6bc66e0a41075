/*
 * Builds payoff quotes from a schedule and checks them against worked figures. Each quote needs
 * the inputs and the schedule computed from those same inputs. The tests also check that a payment
 * due on the quote date is still owed, and that a date before the loan is refused with its field.
 */
#include "core/Payoff.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

// Every loan here pays 12 times a year whatever the case; only the loan, rate, count, date and day
// count vary.
ScheduleInputs loanOf(Money loan, DecimalRate rate, int payments, const char* loanDate,
                      DayCount dayCount) {
    ScheduleInputs in;
    in.loan = loan;
    in.annualRate = rate;
    in.paymentsPerYear = 12;
    in.payments = payments;
    in.loanDate = parseIsoDate(loanDate);
    in.dayCount = dayCount;
    return in;
}

struct PayoffCase {
    const char* name;
    ScheduleInputs inputs;
    const char* date;
    Money balance, accrued, amount, perDiem;
};

// The first two are published checks; the others were worked by hand in exact fractions
// (odd_interest_reference.py gives the balances after the payments before the date).
TEST(Payoff, QuotesAgainstWorkedFigures) {
    // First case: 1,500,000 cents at 8 % over 25 of 360 days is 8,333.33, so 8,333 accrued and
    // 1,508,333 owed, and a day's 333.33 gives the per diem 333. On the loan date nothing has
    // accrued, but the per diem is still quoted.
    const PayoffCase cases[] = {
        {"15,000 at 8 % actual/360, 25 days in",
         loanOf(1500000, {8, 0}, 12, "2026-01-01", DayCount::Actual360), "2026-01-26", 1500000,
         8333, 1508333, 333},
        {"100,000 at 6 % actual/365 on the loan date",
         loanOf(10000000, {6, 0}, 12, "2026-01-15", DayCount::Actual365), "2026-01-15", 10000000, 0,
         10000000, 1644},
        {"100,000 at 6 % actual/365, 14 days after payment 1",
         loanOf(10000000, {6, 0}, 12, "2026-01-15", DayCount::Actual365), "2026-03-01", 9190407,
         21151, 9190407 + 21151, 1511},
        {"20,000 at 6.5 % periodic, 9 of 30 days after payment 3",
         loanOf(2000000, {65, 1}, 24, "2026-01-01", DayCount::Periodic), "2026-04-10", 1763946,
         2866, 1763946 + 2866, 318},
        {"after the last payment nothing is owed",
         loanOf(2000000, {65, 1}, 24, "2026-01-01", DayCount::Periodic), "2028-01-02", 0, 0, 0, 0},
    };
    for (const PayoffCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PayoffQuote quote =
            payoffQuote(c.inputs, computeSchedule(c.inputs), parseIsoDate(c.date));
        EXPECT_EQ(formatIsoDate(quote.date), c.date);
        EXPECT_EQ(quote.balance, c.balance);
        EXPECT_EQ(quote.accruedInterest, c.accrued);
        // None of these dates falls on a missed payment, so no unpaid interest is owed.
        EXPECT_EQ(quote.unpaidInterest, 0);
        EXPECT_EQ(quote.amount, c.amount);
        EXPECT_EQ(quote.perDiem, c.perDiem);
    }
}

TEST(Payoff, OnAPaymentDateThatPaymentIsStillOwed) {
    // Due on the date, not before it: the payoff is what the scheduled payment would clear
    // with the balance, its whole period's interest accrued.
    const ScheduleInputs in = loanOf(1500000, {8, 0}, 12, "2026-01-01", DayCount::Actual360);
    const Schedule s = computeSchedule(in);
    // rows[2] is payment 3, so the balance it would reduce is the one left after rows[1].
    const PayoffQuote quote = payoffQuote(in, s, s.rows[2].date);
    EXPECT_EQ(quote.balance, s.rows[1].balance);
    EXPECT_EQ(quote.accruedInterest, s.rows[2].interest);
}

TEST(Payoff, RefusesADateBeforeTheLoan) {
    const ScheduleInputs in = loanOf(1500000, {8, 0}, 12, "2026-01-01", DayCount::Actual360);
    // FAIL runs only if payoffQuote returns instead of throwing.
    try {
        payoffQuote(in, computeSchedule(in), parseIsoDate("2025-12-31"));
        FAIL() << "no error";
    } catch (const ScheduleError& error) {
        EXPECT_EQ(error.field(), ScheduleField::Payoff);
        EXPECT_STREQ(error.what(), "The payoff date 2025-12-31 is before the loan date 2026-01-01");
    }
}

} // namespace
