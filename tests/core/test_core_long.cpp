#include "CoreTestSupport.h"

#include "core/Growth.h"
#include "core/RateSearch.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pelmora;
using namespace pelmora::testing;

// Slow cases (label `long`): the literal scan at 360 periods and the longest power loop.

TEST(LongLiteralRateSearch, MatchesNearTenPercentAt360Periods) {
    struct Case {
        double payment;
        double accepted;
    };
    for (const Case c : {Case{877.57, 9.99998}, Case{877.58, 10.00012}}) {
        LoanFigures f;
        f.Loan = 100000;
        f.Payment = c.payment;
        f.Periods = 360;
        f.Frequency = 12;
        ASSERT_TRUE(literalRateSearch(f));
        EXPECT_EQ(f.RatePercent, c.accepted);
    }
}

// The neighbouring candidates 9.99999 % and 10 % pay about 8775.708 and 8775.716: the
// window around 8775.71 falls between them and all ten million are tried.
TEST(LongLiteralRateSearch, MissAt360Periods) {
    LoanFigures f;
    f.Loan = 1000000;
    f.Payment = 8775.71;
    f.Periods = 360;
    f.Frequency = 12;
    EXPECT_FALSE(literalRateSearch(f));
    EXPECT_EQ(f.TrialRate, 100);
    EXPECT_EQ(f.SearchIndex, kLastCandidate);
    EXPECT_EQ(f.PowerIndex, 360);
}

TEST(LongGrowthLoop, HugeCountStopsAtTheLargestIndex) {
    LoanFigures f;
    volatile double noRate = 1e-300; // hidden from the optimiser, so the loop really runs
    f.PeriodRate = noRate;           // Growth stays 1: only the counter can end the loop
    f.Periods = 1e10;
    growByRepeatedMultiplication(f);
    EXPECT_EQ(f.PowerIndex, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(f.Growth, 1);
}
