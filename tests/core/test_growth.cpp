// The power loop against its literal form: the loop takes the double product as a
// prediction and checks it against the extended product rounded to double, so these
// tests feed it the products where the two roundings part (the extended rounding
// landing on a midpoint between doubles), subnormal and overflowing growth, and a
// large random corpus of whole loops.
//
// Built twice: the default program runs about 10^7 steps; the one built with
// PELMORA_LONG_CORPUS (CTest label "long") runs more than 10^9.

#include "core/CalcError.h"
#include "core/Growth.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace pelmora {
namespace {

#ifdef PELMORA_LONG_CORPUS
constexpr std::int64_t kScale = 100;
#else
constexpr std::int64_t kScale = 1;
#endif

using u128 = unsigned __int128;

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

double literalSteps(double growth, double step, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i)
        growth = growthStep(growth, step);
    return growth;
}

// A pair of doubles in [1.5, 2) whose exact product lies `offset` units of 2^-104
// from the midpoint between two neighbouring doubles (|offset| <= 2^41 puts the
// extended rounding on that midpoint). Rejection sampling: the significand of the
// growth is solved modulo 2^53 from the step's inverse.
struct HalfwayPair {
    double growth;
    double step;
};

std::uint64_t inverseModPow2(std::uint64_t odd) {
    std::uint64_t x = odd; // correct to 3 bits; each Newton step doubles them
    for (int i = 0; i < 6; ++i)
        x *= 2 - odd * x;
    return x;
}

HalfwayPair halfwayPair(std::mt19937_64& rng, std::int64_t offset) {
    constexpr std::uint64_t kMask53 = (std::uint64_t{1} << 53) - 1;
    constexpr std::uint64_t kLow = std::uint64_t{3} << 51; // 1.5 x 2^52
    for (;;) {
        const std::uint64_t s = (kLow + rng() % (kMask53 + 1 - kLow)) | 1;
        const std::uint64_t lowBits = (std::uint64_t{1} << 52) + static_cast<std::uint64_t>(offset);
        const std::uint64_t g = (lowBits * inverseModPow2(s)) & kMask53;
        if (g < kLow)
            continue;
        // g x s >= 2^105, so its low 53 bits are what rounding to double drops.
        const u128 product = static_cast<u128>(g) * s;
        if ((static_cast<std::uint64_t>(product) & kMask53) != lowBits)
            continue;
        return {std::ldexp(static_cast<double>(g), -52), std::ldexp(static_cast<double>(s), -52)};
    }
}

TEST(GrowthSteps, ReproduceTheDoubleRoundingAtMidpoints) {
    std::mt19937_64 rng(0x6a1f);
    int parted = 0;
    const int pairs = 20000 * static_cast<int>(kScale);
    for (int i = 0; i < pairs; ++i) {
        // Offsets within the extended rounding's reach of the midpoint, on its edges
        // (a tie of the extended rounding) and just outside. (A product exactly on the
        // midpoint needs short significands: the random chains below have those.)
        const std::int64_t reach = std::int64_t{1} << 41;
        const std::int64_t offsets[] = {1,     -1,         reach, -reach, reach + 1, -reach - 1,
                                        reach - 1, (static_cast<std::int64_t>(rng() % (2 * reach)) - reach) | 1};
        const std::int64_t offset = offsets[i % std::size(offsets)];
        HalfwayPair p = halfwayPair(rng, offset);
        // Spread the exponents and signs, staying clear of the double range's ends.
        const int scale = static_cast<int>(rng() % 1200) - 600;
        p.growth = std::ldexp(p.growth, scale) * (rng() % 2 ? -1 : 1);
        p.step = std::ldexp(p.step, static_cast<int>(rng() % 40) - 20);

        const double expected = growthStep(p.growth, p.step);
        parted += !sameBits(expected, p.growth * p.step);
        const double got = multiplyRepeatedly(p.growth, p.step, 1);
        ASSERT_TRUE(sameBits(got, expected))
            << std::hexfloat << p.growth << " x " << p.step << ": " << got << " vs " << expected;
        // The parting step first in a chain, then ordinary steps after it.
        const std::int64_t chain = 1 + static_cast<std::int64_t>(rng() % 64);
        const double step = std::ldexp(1.0 + std::ldexp(static_cast<double>(rng() >> 11), -60), 0);
        const double chained = multiplyRepeatedly(expected, step, chain);
        ASSERT_TRUE(sameBits(chained, literalSteps(expected, step, chain)));
    }
    // The construction must really reach the steps where one rounding differs from two.
    EXPECT_GT(parted, pairs / 8);
}

TEST(GrowthSteps, MatchTheLiteralStepsOnRandomChains) {
    std::mt19937_64 rng(0x9e37);
    std::int64_t steps = 0;
    const std::int64_t target = 10'000'000 * kScale;
    while (steps < target) {
        // Steps near 1 (the loan rates), anywhere in [1/4, 4) and negative; growth from
        // the subnormal range to near overflow.
        double step;
        switch (rng() % 5) {
        case 0:
            step = 1 + std::ldexp(static_cast<double>(rng() >> 11), -53 - static_cast<int>(rng() % 40));
            break;
        case 1:
            step = std::ldexp(1 + std::ldexp(static_cast<double>(rng() >> 12), -52),
                              static_cast<int>(rng() % 4) - 2);
            break;
        case 2:
            step = 1 - std::ldexp(static_cast<double>(rng() >> 11), -53 - static_cast<int>(rng() % 20));
            break;
        case 3:
            step = -(1 + std::ldexp(static_cast<double>(rng() >> 11), -60));
            break;
        default: {
            // Short significands: many products fall exactly on a midpoint.
            const double shortSteps[] = {1.5, 1.25, 0.75, 3, 1.125, 0.625};
            step = shortSteps[rng() % std::size(shortSteps)];
            break;
        }
        }
        const double growth = std::ldexp(1 + std::ldexp(static_cast<double>(rng() >> 12), -52),
                                         static_cast<int>(rng() % 2100) - 1070);
        const std::int64_t count = 1 + static_cast<std::int64_t>(rng() % 2000);
        const double expected = literalSteps(growth, step, count);
        const double got = multiplyRepeatedly(growth, step, count);
        ASSERT_TRUE(sameBits(got, expected))
            << std::hexfloat << growth << " x " << step << " ^ " << count << ": " << got << " vs "
            << expected;
        steps += count;
    }
}

// Whole loops, the fault included: every field, by its bits, and the error.
struct LoopOutcome {
    LoanFigures figures;
    std::string error;
};

template <typename Loop> LoopOutcome runLoop(Loop loop, LoanFigures f) {
    LoopOutcome out;
    try {
        loop(f);
    } catch (const CalcError& e) {
        out.error = e.what();
    }
    out.figures = f;
    return out;
}

std::string describeDifference(const LoopOutcome& want, const LoopOutcome& got) {
    std::ostringstream out;
    out << std::hexfloat;
    if (!sameBits(want.figures.Growth, got.figures.Growth))
        out << " Growth " << want.figures.Growth << " vs " << got.figures.Growth;
    if (!sameBits(want.figures.StepFactor, got.figures.StepFactor))
        out << " StepFactor";
    if (want.figures.PowerIndex != got.figures.PowerIndex)
        out << " PowerIndex " << want.figures.PowerIndex << " vs " << got.figures.PowerIndex;
    if (want.error != got.error)
        out << " error '" << want.error << "' vs '" << got.error << "'";
    return out.str();
}

TEST(GrowthLoop, MatchesTheLiteralLoop) {
    std::mt19937_64 rng(0x51de);
    std::int64_t steps = 0;
    int overflows = 0;
    const std::int64_t target = 4'000'000 * kScale;
    const double fixedPeriods[] = {0, 1, 1.5, 2, 2.5, 3, 12, 360, 65535, 65536, 65537, 131073};
    for (int i = 0; steps < target; ++i) {
        LoanFigures f;
        // Rates per period from tiny to 100 % a year paid annually, a few negative.
        f.PeriodRate = std::ldexp(static_cast<double>(rng() >> 11), -53) *
                       std::pow(10.0, -static_cast<int>(rng() % 12)) * (rng() % 10 == 0 ? -1 : 1);
        f.Periods = i % 7 == 0 ? fixedPeriods[rng() % std::size(fixedPeriods)]
                               : std::floor(std::pow(10.0, std::ldexp(static_cast<double>(rng() >> 11), -53) * 4.2));
        const LoopOutcome want = runLoop(growByRepeatedMultiplicationLiteral, f);
        const LoopOutcome got = runLoop(growByRepeatedMultiplication, f);
        ASSERT_EQ(describeDifference(want, got), "")
            << std::hexfloat << "PeriodRate " << f.PeriodRate << ", Periods " << f.Periods;
        overflows += !want.error.empty();
        steps += std::max(want.figures.PowerIndex - 1, 0);
    }
    EXPECT_GT(overflows, 0);
}

TEST(GrowthLoop, OverflowStopsAtTheLiteralStepAcrossBlocks) {
    // Growth doubles (PeriodRate 1) or grows slowly enough to overflow past the first
    // block of 65,536 steps.
    struct Case {
        double rate;
        double periods;
    } cases[] = {{1, 1023}, {1, 1024}, {1, 5000}, {0.0109, 70000}, {0.00542, 200000}};
    for (const Case c : cases) {
        LoanFigures f;
        f.PeriodRate = c.rate;
        f.Periods = c.periods;
        const LoopOutcome want = runLoop(growByRepeatedMultiplicationLiteral, f);
        const LoopOutcome got = runLoop(growByRepeatedMultiplication, f);
        EXPECT_EQ(describeDifference(want, got), "") << c.rate << " ^ " << c.periods;
    }
}

} // namespace
} // namespace pelmora
