#include "Growth.h"

#include <algorithm>

namespace pelmora {

// Why the fast loop gives the literal loop's value at every step
// ===============================================================
//
// The value of a step is growthStep: the exact product of two doubles rounded to the
// 64-bit extended mantissa, then to double. A plain double multiplication rounds the
// same product once, straight to double. The two agree except where the extended
// rounding lands exactly on the midpoint between two doubles that the product itself
// is not on (the product lies within 2^-64, relative, of that midpoint; then the
// second rounding goes to the even neighbour, which may be the far one), and where
// the result is subnormal. That is about one step in 4,000 for products spread at
// random, so neither rounding can simply stand in for the other.
//
// The loop forms both. The double product is only a prediction: the next step starts
// from it. The extended product, rounded as the calculation rounds it, is compared
// with it; when they are equal the prediction is the value, bit for bit (the sign of
// a zero product is that of the operands in both), and when they differ the loop
// leaves and continues from the extended value. So every step yields growthStep's
// value by construction, whatever the operands, and no case analysis of the double
// rounding is needed for correctness.
//
// The gain is in the dependency chain. In the literal loop every step waits for the
// previous one's extended product, its store to a double in memory and the reload,
// about 14 cycles. Here the next multiplication waits only for the previous double
// multiplication (3 to 4 cycles); the extended product, its store and reload and the
// compare run beside the chain and only feed a branch that is almost never taken.
// Nothing of the extended product flows back into the chain on the common path,
// which is why a difference leaves the inner loop instead of merging the two values
// (a merge would put the extended product back on the chain).

namespace {

// Steps from `growth` while the two products agree, at most `count` of them; returns
// how many were made and leaves `growth` at the value after them.
std::int64_t stepWhileProductsAgree(double& growth, double step, long double extendedStep,
                                    std::int64_t count) {
    double value = growth;
    std::int64_t done = 0;
    for (; done < count; ++done) {
        const double predicted = value * step;
        const double exact = static_cast<double>(value * extendedStep);
        if (exact != predicted) [[unlikely]]
            break;
        value = predicted;
    }
    growth = value;
    return done;
}

// A block that overflowed, replayed step by step from its start to the faulting step:
// the faulting assignment to Growth stores nothing.
[[noreturn]] void raiseOverflowInBlock(LoanFigures& f, double growth, std::int32_t index) {
    const long double step = f.StepFactor;
    for (;;) {
        ++index;
        const double next = growthStep(growth, step);
        if (std::isinf(next)) {
            f.PowerIndex = index;
            f.Growth = growth;
            raiseOverflow();
        }
        growth = next;
    }
}

} // namespace

double multiplyRepeatedly(double growth, double step, std::int64_t count) {
    const long double extendedStep = step;
    while (count > 0) {
        count -= stepWhileProductsAgree(growth, step, extendedStep, count);
        if (count > 0) {
            growth = growthStep(growth, extendedStep);
            --count;
        }
    }
    return growth;
}

void growByRepeatedMultiplication(LoanFigures& f) {
    f.PowerIndex = 1;
    f.Growth = xm::store(xm::add(1.0L, f.PeriodRate));
    f.StepFactor = f.Growth;
    if (!(f.Periods > 1))
        return;

    // The product of two finite doubles is always finite and never NaN in extended
    // precision, so the only fault the loop can meet is the overflow of the store; an
    // infinity, once reached, stays, so a block is checked once at its end.
    const std::int64_t last = lastPowerIndex(f.Periods);
    double growth = f.Growth;
    std::int64_t index = 1;
    while (index < last) {
        // Blocks end where the literal loop polls: at the multiples of kStopPollSteps.
        const std::int64_t blockEnd = std::min(last, (index / kStopPollSteps + 1) * kStopPollSteps);
        const double next = multiplyRepeatedly(growth, f.StepFactor, blockEnd - index);
        if (std::isinf(next)) [[unlikely]]
            raiseOverflowInBlock(f, growth, static_cast<std::int32_t>(index));
        growth = next;
        index = blockEnd;
        if (index % kStopPollSteps == 0) [[unlikely]]
            pollStop(); // a stopped calculation leaves the figures as they stood
    }
    f.PowerIndex = static_cast<std::int32_t>(index);
    f.Growth = growth;
}

void growByRepeatedMultiplicationLiteral(LoanFigures& f) {
    f.PowerIndex = 1;
    f.Growth = xm::store(xm::add(1.0L, f.PeriodRate));
    f.StepFactor = f.Growth;
    if (!(f.Periods > 1))
        return;

    const long double step = f.StepFactor;
    double growth = f.Growth;
    std::int32_t index = 1;
    do {
        ++index;
        const double next = growthStep(growth, step);
        if (std::isinf(next)) [[unlikely]] {
            f.PowerIndex = index; // the faulting assignment to Growth stores nothing
            f.Growth = growth;
            raiseOverflow();
        }
        growth = next;
        if ((index & (kStopPollSteps - 1)) == 0) [[unlikely]]
            pollStop();
    } while (index < f.Periods && index != std::numeric_limits<std::int32_t>::max());
    f.PowerIndex = index;
    f.Growth = growth;
}

} // namespace pelmora
