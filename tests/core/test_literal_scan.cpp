#include "CoreTestSupport.h"

#include "core/Growth.h"
#include "core/RateSearch.h"

#include <gtest/gtest.h>

using namespace pelmora;
using namespace pelmora::testing;

namespace {

LoanFigures loanOf(double loan, double payment, double periods, double frequency = 12) {
    LoanFigures f;
    f.Loan = loan;
    f.Payment = payment;
    f.Periods = periods;
    f.Frequency = frequency;
    return f;
}

// The payment at candidate `index`, evaluated on a copy.
double paymentAt(const LoanFigures& f, std::int32_t index) {
    LoanFigures copy = f;
    evaluateCandidate(copy, index);
    return copy.Result;
}

} // namespace

// Twelve periods keep the million candidates up to 10 % cheap.
TEST(LiteralRateSearch, AcceptsTheFirstCandidateInTheLopsidedWindow) {
    struct Case {
        double loan, payment, periods;
    };
    for (const Case c : {Case{1000, 87.92, 12}, Case{1000, 87.9159, 12}, Case{5000, 5000.05, 1}}) {
        LoanFigures f = loanOf(c.loan, c.payment, c.periods);
        f.RatePercent = -1;
        ASSERT_TRUE(literalRateSearch(f)) << c.payment;
        const auto accepted = static_cast<std::int32_t>(std::lround(f.TrialRate * 100000));
        EXPECT_EQ(f.RatePercent, f.TrialRate);
        EXPECT_EQ(f.SearchIndex, kLastCandidate);
        EXPECT_LE(c.payment - 0.0001L, f.Result) << c.payment;
        EXPECT_LE(f.Result, c.payment + 0.001L) << c.payment;
        EXPECT_LT(paymentAt(f, accepted - 1), c.payment - 0.0001L) << c.payment;
        EXPECT_EQ(paymentAt(f, accepted), f.Result);
    }
}

TEST(LiteralRateSearch, MissEndsAtTheLastCandidate) {
    // One period: candidates 100000 and 100001 give 10008333.333 and 10008333.417.
    LoanFigures f = loanOf(10000000, 10008333.40, 1);
    f.RatePercent = 7;
    EXPECT_FALSE(literalRateSearch(f));
    EXPECT_EQ(f.RatePercent, 7);
    EXPECT_EQ(f.TrialRate, 100);
    EXPECT_EQ(f.SearchIndex, kLastCandidate);
    EXPECT_EQ(f.PeriodRate, static_cast<double>(100.0L / 12 / 100));
    EXPECT_EQ(f.Result, paymentAt(f, kLastCandidate));
}

TEST(LiteralRateSearch, FaultEndsAtItsCandidate) {
    LoanFigures f = loanOf(1000, 100, 12, 0);
    EXPECT_EQ(errorOf([&] { literalRateSearch(f); }), kDivisionByZeroMessage);
    EXPECT_EQ(f.SearchIndex, 1);
    EXPECT_EQ(f.TrialRate, 0.00001);
    EXPECT_EQ(f.PowerIndex, 1);

    // Loan x Growth outgrows the double range once the rate per period passes about
    // 5.18e-5 (DBL_MAX / Loan - 1), that is past candidate 6217.28; no earlier candidate
    // pays anywhere near 5000.
    LoanFigures big = loanOf(1.7976e308, 5000, 1);
    EXPECT_EQ(errorOf([&] { literalRateSearch(big); }), kOverflowMessage);
    EXPECT_EQ(big.SearchIndex, 6218);
    EXPECT_EQ(big.TrialRate, 0.06218);
    // The fault stops the candidate at WorkValue: it and Result stay from the one before.
    LoanFigures before = loanOf(1.7976e308, 5000, 1);
    evaluateCandidate(before, 6217);
    EXPECT_EQ(big.WorkValue, before.WorkValue);
    EXPECT_EQ(big.Result, before.Result);
    EXPECT_NE(big.WorkFactor, before.WorkFactor);
}
