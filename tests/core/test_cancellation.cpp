// The stop request of a calculation: a stopped or expired calculation ends with
// CalculationStopped from its long loops, and a calculation that is never stopped
// gives exactly what it gives without a stop request in force.
#include "CoreTestSupport.h"

#include "core/Cancellation.h"
#include "core/FastRateSearch.h"
#include "core/Growth.h"
#include "core/Itung.h"
#include "core/RateSearch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <thread>

using namespace pelmora;
using namespace pelmora::testing;

namespace {

constexpr double kLongestPower = std::numeric_limits<std::int32_t>::max();

LoanFigures searchInputs(double periods) {
    LoanFigures f;
    f.Loan = 100000;
    f.Payment = 1;
    f.Periods = periods;
    f.Frequency = 12;
    return f;
}

bool stops(const std::function<void()>& calculation) {
    try {
        calculation();
    } catch (const CalculationStopped&) {
        return true;
    }
    return false;
}

TEST(Cancellation, StoppedSourceEndsEveryLongLoop) {
    // Each of these runs for seconds to minutes unless the stop is seen: the power loop
    // of 2^31 steps, the literal scan over short powers, and the bracketed search whose
    // own catch of calculation errors must let the stop through.
    struct Case {
        const char* label;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"power loop",
         [] {
             LoanFigures f = searchInputs(kLongestPower);
             growAtRate(f, 10);
         }},
        {"literal scan", [] {
             LoanFigures f = searchInputs(60000);
             literalRateSearch(f);
         }},
        {"bracketed search", [] {
             LoanFigures f = searchInputs(kLongestPower);
             FastSearchTrace trace;
             fastRateSearch(f, trace);
         }},
        {"itung Payment", [] {
             LoanFields fields;
             fields.per = "2147483647";
             LoanFigures figures;
             RecordedNotices notices;
             itung(fields, figures, ComputeMode::Payment, false, notices, '.');
         }},
    };
    for (const Case& c : cases) {
        StopSource source;
        source.requestStop();
        const StopScope scope(source);
        EXPECT_TRUE(stops(c.run)) << c.label;
    }
}

TEST(Cancellation, ExpiredDeadlineStops) {
    StopSource expired(std::chrono::seconds(0));
    EXPECT_TRUE(expired.stopRequested());
    const StopScope scope(expired);
    EXPECT_TRUE(stops([] {
        LoanFigures f = searchInputs(kLongestPower);
        growAtRate(f, 10);
    }));
}

TEST(Cancellation, StopFromAnotherThreadReachesARunningCalculation) {
    StopSource source;
    std::promise<void> started;
    auto calculation = std::async(std::launch::async, [&] {
        const StopScope scope(source);
        started.set_value();
        return stops([] {
            LoanFigures f = searchInputs(kLongestPower);
            literalRateSearch(f); // minutes of work without the stop
        });
    });
    started.get_future().wait();
    source.requestStop();
    EXPECT_TRUE(calculation.get());
}

TEST(Cancellation, ScopesNestAndEnd) {
    StopSource stopped;
    stopped.requestStop();
    StopSource running;
    {
        const StopScope outer(stopped);
        {
            const StopScope inner(running);
            EXPECT_NO_THROW(pollStop());
        }
        EXPECT_THROW(pollStop(), CalculationStopped);
    }
    EXPECT_NO_THROW(pollStop());
    // The scope belongs to its thread only.
    const StopScope scope(stopped);
    std::thread other([] { EXPECT_NO_THROW(pollStop()); });
    other.join();
}

TEST(Cancellation, UnstoppedCalculationGivesTheSameResults) {
    // Long enough powers that the loop polls many times on the way.
    const auto run = [](bool withScope) {
        LoanFields fields;
        fields.per = "300000";
        fields.pmt = "2000";
        LoanFigures figures;
        RecordedNotices notices;
        StopSource source(std::chrono::hours(1));
        std::optional<StopScope> scope;
        if (withScope)
            scope.emplace(source);
        const std::string payment = errorOf(
            [&] { itung(fields, figures, ComputeMode::Payment, true, notices, '.'); });
        LoanFigures searched = searchInputs(200000);
        searched.Payment = 300;
        bool found = false;
        const std::string search = errorOf([&] { found = searchRate(searched); });
        EXPECT_TRUE(found);
        return std::make_tuple(textsOf(fields), figures, notices.texts, payment, searched, search);
    };
    EXPECT_EQ(run(true), run(false));
}

} // namespace
