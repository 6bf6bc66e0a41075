#include "core/BreakEven.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

// Expected figures from tests/core/break_even_reference.py, which computes both
// schedules exactly (through schedule_reference.py) and the break-even from its
// definition, sharing no code with the engine. Run by hand; its lines pasted here.
struct Case {
    const char* name;
    const char* oldBalance;
    int oldPaymentsLeft;
    const char* oldInterestLeft;
    const char* newInterest;
    const char* savingPerPayment;
    int breakEvenPayment; // 0: never
    const char* lifetimeSaving;
};

const Case kCases[] = {
    {"worked", "282394.53", 300, "316374.92", "237850.22", "261.76", 12, "74524.70"},
    {"never", "180895.15", 300, "105554.48", "126267.31", "101.61", 0, "-26712.83"},
    {"mid-period", "129456.84", 143, "54460.98", "33422.12", "-71.20", 16, "18538.86"},
    // The worked case with 1,000 upfront and 3,000 financed: the same fees in all, but the
    // financed 3,000 bears interest.
    {"financed", "282394.53", 300, "316374.92", "240377.87", "243.34", 12, "71997.05"},
    // The worked case, the new loan's first payment on 2025-03-01 and the odd days' interest
    // paid on its date (a row 0 before payment 1): its payments still meet the old one's.
    {"closing", "282394.53", 300, "316374.92", "238636.05", "261.76", 14, "73738.87"},
};

ScheduleInputs loan(Money amount, const char* rate, int payments, const char* date) {
    ScheduleInputs in;
    in.loan = amount;
    in.annualRate = parseDecimalRate(rate);
    in.payments = payments;
    in.loanDate = parseIsoDate(date);
    return in;
}

ScheduleInputs withFees(ScheduleInputs in, std::vector<Money> upfront, Money financed = 0) {
    in.fees = std::move(upfront);
    in.financedFee = financed;
    return in;
}

RefinanceInputs refinance(const std::string& name) {
    if (name == "worked")
        return {loan(30000000, "7", 360, "2020-01-15"),
                withFees(loan(0, "5.5", 300, "2025-01-15"), {350000, 50000}), std::nullopt};
    if (name == "financed")
        return {loan(30000000, "7", 360, "2020-01-15"),
                withFees(loan(0, "5.5", 300, "2025-01-15"), {100000}, 300000), std::nullopt};
    if (name == "closing") {
        ScheduleInputs next = withFees(loan(0, "5.5", 300, "2025-01-15"), {350000, 50000});
        next.firstPayment = parseIsoDate("2025-03-01");
        next.oddInterest = OddInterest::Closing;
        return {loan(30000000, "7", 360, "2020-01-15"), next, std::nullopt};
    }
    if (name == "never")
        return {loan(20000000, "4", 360, "2020-03-01"),
                withFees(loan(0, "3.9", 360, "2025-03-01"), {600000}), std::nullopt};
    return {loan(15000000, "6.25", 180, "2021-06-30"),
            withFees(loan(0, "4.75", 120, "2024-08-10"), {250000}), std::nullopt};
}

TEST(BreakEven, MatchesTheIndependentComputation) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const BreakEven result = computeBreakEven(refinance(c.name));
        EXPECT_EQ(formatMoney(result.oldBalance), c.oldBalance);
        EXPECT_EQ(result.oldPaymentsLeft, c.oldPaymentsLeft);
        EXPECT_EQ(formatMoney(result.oldInterestLeft), c.oldInterestLeft);
        EXPECT_EQ(formatMoney(result.newInterest), c.newInterest);
        EXPECT_EQ(formatMoney(result.savingPerPayment), c.savingPerPayment);
        EXPECT_EQ(result.breakEvenPayment.value_or(0), c.breakEvenPayment);
        EXPECT_EQ(formatMoney(result.lifetimeSaving), c.lifetimeSaving);
        const ScheduleInputs& offer = refinance(c.name).newLoan;
        Money fees = offer.financedFee;
        for (const Money fee : offer.fees)
            fees += fee;
        EXPECT_EQ(result.newFees, fees);
        EXPECT_EQ(result.newSchedule.rows.front().balance +
                      result.newSchedule.rows.front().principal,
                  result.oldBalance + refinance(c.name).newLoan.financedFee);
    }
}

TEST(BreakEven, IsNotFeesOverSavingPerPayment) {
    // The worked case's rule of three would say 400000 / 26176 = 15.3, so 16 payments;
    // the interest itself breaks even at 12, because the saving is largest at first.
    const BreakEven result = computeBreakEven(refinance("worked"));
    ASSERT_TRUE(result.breakEvenPayment);
    EXPECT_LT(*result.breakEvenPayment,
              (result.newFees + result.savingPerPayment - 1) / result.savingPerPayment);
}

TEST(BreakEven, APeriodicFeeOfBothLoansCancelsOut) {
    // The worked case has 300 payments left on both sides: the same fee with each leaves
    // the break-even and the lifetime saving as they were, and the fees are counted.
    RefinanceInputs in = refinance("worked");
    in.oldLoan.periodicFee = 1000;
    in.newLoan.periodicFee = 1000;
    const BreakEven both = computeBreakEven(in);
    EXPECT_EQ(both.oldFeesLeft, 300 * 1000);
    EXPECT_EQ(both.newFees, 400000 + 300 * 1000);
    EXPECT_EQ(both.breakEvenPayment, std::optional<int>(12));
    EXPECT_EQ(formatMoney(both.lifetimeSaving), "74524.70");
    // Only the new loan's: 3,000 more over its life, and no earlier to break even.
    in.oldLoan.periodicFee = 0;
    const BreakEven onlyNew = computeBreakEven(in);
    EXPECT_EQ(formatMoney(onlyNew.lifetimeSaving), "71524.70");
    EXPECT_GE(onlyNew.breakEvenPayment.value_or(0), 12);
}

TEST(BreakEven, TypedBalanceReplacesTheScheduledOne) {
    RefinanceInputs in = refinance("worked");
    in.typedBalance = 28239453; // the scheduled balance, typed: the same answer
    const BreakEven same = computeBreakEven(in);
    EXPECT_EQ(same.breakEvenPayment, computeBreakEven(refinance("worked")).breakEvenPayment);
    EXPECT_EQ(same.oldInterestLeft, 31637492);
    in.typedBalance = 20000000;
    const BreakEven lower = computeBreakEven(in);
    EXPECT_EQ(lower.oldBalance, 20000000);
    EXPECT_EQ(lower.newSchedule.rows.front().principal + lower.newSchedule.rows.front().balance,
              20000000);
}

TEST(BreakEven, TypedBalanceKeepsTheOldLoansLaterRateChanges) {
    // The old loan's rate rises from its payment 121 and again from a date; typed as the
    // balance its schedule gives, the old loan's interest left is its schedule's own.
    RefinanceInputs in = refinance("worked");
    in.oldLoan.rateChanges = {{121, std::nullopt, parseDecimalRate("8")},
                              {0, parseIsoDate("2035-02-01"), parseDecimalRate("8.5")}};
    const BreakEven scheduled = computeBreakEven(in);
    in.typedBalance = scheduled.oldBalance;
    const BreakEven typed = computeBreakEven(in);
    EXPECT_EQ(typed.oldPaymentsLeft, scheduled.oldPaymentsLeft);
    EXPECT_EQ(formatMoney(typed.oldInterestLeft), formatMoney(scheduled.oldInterestLeft));
    EXPECT_EQ(typed.breakEvenPayment, scheduled.breakEvenPayment);
    EXPECT_GT(scheduled.oldInterestLeft, 31637492); // the rises cost more than the worked case
}

TEST(BreakEven, Refusals) {
    RefinanceInputs frequency = refinance("worked");
    frequency.newLoan.paymentsPerYear = 26;
    EXPECT_THROW(computeBreakEven(frequency), CalcError);
    RefinanceInputs early = refinance("worked");
    early.newLoan.loanDate = parseIsoDate("2019-12-31");
    EXPECT_THROW(computeBreakEven(early), CalcError);
    RefinanceInputs paidOff = refinance("worked");
    paidOff.newLoan.loanDate = parseIsoDate("2050-01-15");
    try {
        computeBreakEven(paidOff);
        FAIL() << "a paid-off loan was refinanced";
    } catch (const CalcError& error) {
        EXPECT_STREQ(error.what(), "The old loan is paid off by 2050-01-15: there is nothing to "
                                   "refinance");
    }
}

} // namespace
