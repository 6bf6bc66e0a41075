#include "AprSolver.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace pelmora {

namespace {

// The most distinct steps between consecutive terms that are discounted by a
// multiplication; a schedule has one or two, a daily one in years up to four.
constexpr int kStepClasses = 8;
// Terms are discounted in blocks: the first term of a block by exp, each later one by the
// power of its step's factor that it lies from the first. A power of k steps made by
// multiplications carries at most k - 1 roundings, so blocks of 64 terms keep every
// factor within 64 roundings, far under the 10^-12 asked for.
constexpr std::size_t kBlock = 64;

// Times of one schedule share their denominator, which spares the 128-bit products.
bool earlier(const FlowTime& a, const FlowTime& b) {
    if (a.den == b.den)
        return a.num < b.num;
    return static_cast<__int128>(a.num) * b.den < static_cast<__int128>(b.num) * a.den;
}

// Equal fractions, whatever their terms (no gcd: it would cost more than the rest).
bool same(const FlowTime& a, const FlowTime& b) {
    if (a.den == b.den)
        return a.num == b.num;
    return static_cast<__int128>(a.num) * b.den == static_cast<__int128>(b.num) * a.den;
}

int signOf(double x) {
    return (x > 0) - (x < 0);
}

// The terms ready for many evaluations: sorted by time, times as doubles, and for each
// term the class of its step from the term before (-1: discounted by exp on its own).
// The numbers live in a buffer that the thread keeps from one solve to the next: a daily
// loan's run to several hundred kilobytes, which the allocator would hand back to the
// system after every solve and fault in afresh for the next.
struct Scratch {
    std::vector<double> numbers;
    std::vector<signed char> classes;
};

struct Prepared {
    std::size_t n = 0;
    double* numbers = nullptr; // amounts, times and fractions, n of each
    signed char* classes = nullptr;
    std::array<double, kStepClasses> step{};
    int steps = 0;
    double earliest = 0, latest = 0;
    bool anyFraction = false;
    bool anyPositive = false, anyNegative = false, repaymentAfterLoanDate = false;
    // i = lower + e^y. -1 except when every term falls within the first unit period
    // (times all 0): then only the factors 1 + f·i count and the rate may go down to
    // -1/f of the largest f.
    double lower = -1;

    double* amounts() { return numbers; }
    double* times() { return numbers + n; }
    double* fractions() { return numbers + 2 * n; }
    const double* amounts() const { return numbers; }
    const double* times() const { return numbers + n; }
    const double* fractions() const { return numbers + 2 * n; }
    // The class of term j's step from term j - 1.
    signed char* stepClass() { return classes; }
    const signed char* stepClass() const { return classes; }
    // For each block, the class all its steps share (from its first term to its last),
    // -1 when they differ or the block holds one term.
    signed char* blockClass() { return classes + n; }
    const signed char* blockClass() const { return classes + n; }
    std::size_t blocks() const { return (n + kBlock - 1) / kBlock; }
};

Prepared prepare(std::vector<DiscountTerm>& terms) {
    // An odd period of a whole unit is a whole unit more: (1 + 1·i)(1 + i)^t = (1 + i)^(t+1).
    // After this every fraction is below 1, so no factor 1 + f·i reaches 0 for i > -1.
    bool anyZero = false, sorted = true;
    for (std::size_t j = 0; j < terms.size(); ++j) {
        DiscountTerm& term = terms[j];
        if (term.fraction >= 1) {
            term.time.num += term.time.den;
            term.fraction = 0;
        }
        anyZero = anyZero || term.amount == 0;
        sorted = sorted && (j == 0 || !earlier(term.time, terms[j - 1].time));
    }
    if (anyZero)
        terms.erase(std::remove_if(terms.begin(), terms.end(),
                                   [](const DiscountTerm& t) { return t.amount == 0; }),
                    terms.end());
    if (!sorted)
        std::stable_sort(
            terms.begin(), terms.end(),
            [](const DiscountTerm& a, const DiscountTerm& b) { return earlier(a.time, b.time); });

    Prepared p;
    const std::size_t n = terms.size();
    p.n = n;
    thread_local Scratch scratch;
    if (scratch.numbers.size() < 3 * n)
        scratch.numbers.resize(3 * n);
    if (scratch.classes.size() < n + p.blocks())
        scratch.classes.resize(n + p.blocks());
    p.numbers = scratch.numbers.data();
    p.classes = scratch.classes.data();
    double* amount = p.amounts();
    double* time = p.times();
    double* fraction = p.fractions();
    signed char* stepClass = p.stepClass();
    // Flags and classes in locals: the classes are written through a char pointer, which
    // may alias anything, and would make every member of p a load and a store per term.
    std::array<FlowTime, kStepClasses> classStep{};
    std::array<double, kStepClasses> step{};
    int steps = 0;
    int lastClass = -1;
    double largestFraction = 0;
    bool anyFraction = false, anyPositive = false, anyNegative = false, repaymentLater = false;
    // One division per denominator rather than per term: a schedule's times share theirs.
    std::int64_t lastDen = 0;
    double perDen = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const DiscountTerm& term = terms[j];
        amount[j] = term.amount;
        if (term.time.den != lastDen) {
            lastDen = term.time.den;
            perDen = 1 / static_cast<double>(lastDen);
        }
        time[j] = lastDen == 1 ? static_cast<double>(term.time.num)
                               : static_cast<double>(term.time.num) * perDen;
        fraction[j] = term.fraction;
        anyFraction |= term.fraction != 0;
        largestFraction = std::max(largestFraction, term.fraction);
        anyPositive |= term.amount > 0;
        anyNegative |= term.amount < 0;
        repaymentLater |= term.amount < 0 && (time[j] > 0 || term.fraction > 0);
        if (j == 0) {
            stepClass[j] = -1;
            continue;
        }
        const FlowTime& before = terms[j - 1].time;
        const FlowTime delta =
            before.den == term.time.den
                ? FlowTime{term.time.num - before.num, term.time.den}
                : FlowTime{term.time.num * before.den - before.num * term.time.den,
                           term.time.den * before.den};
        // Most steps are the step before's.
        int found = lastClass >= 0 && same(classStep[lastClass], delta) ? lastClass : -1;
        for (int c = 0; c < steps && found < 0; ++c)
            if (same(classStep[c], delta))
                found = c;
        if (found < 0 && steps < kStepClasses) {
            found = steps++;
            classStep[found] = delta;
            step[found] = static_cast<double>(delta.num) / static_cast<double>(delta.den);
        }
        lastClass = found;
        stepClass[j] = static_cast<signed char>(found);
    }
    p.step = step;
    p.steps = steps;
    p.anyFraction = anyFraction;
    p.anyPositive = anyPositive;
    p.anyNegative = anyNegative;
    p.repaymentAfterLoanDate = repaymentLater;
    signed char* blockClass = p.blockClass();
    for (std::size_t b = 0; b < p.blocks(); ++b) {
        const std::size_t first = b * kBlock;
        const std::size_t end = std::min(n, first + kBlock);
        signed char shared = end - first >= 2 ? stepClass[first + 1] : -1;
        for (std::size_t j = first + 2; j < end && shared >= 0; ++j)
            if (stepClass[j] != shared)
                shared = -1;
        blockClass[b] = shared;
    }
    if (n > 0) {
        p.earliest = time[0];
        p.latest = time[n - 1];
    }
    if (n > 0 && p.latest == 0 && largestFraction > 0)
        p.lower = -1 / largestFraction;
    return p;
}

struct Value {
    double f = 0;     // the sum, times a positive scale common to f and df
    double slope = 0; // its derivative in y, times the same scale
    double curve = 0; // its second derivative in y, times the same scale
};

// factor^0 .. factor^(kBlock - 1), each by one multiplication of two lower powers: the
// products are independent of one another, unlike a running product.
void fillPowers(double factor, double* powers) {
    powers[0] = 1;
    powers[1] = factor;
    for (std::size_t k = 2; k < kBlock; ++k)
        powers[k] = powers[k / 2] * powers[k - k / 2];
}

// Σ amount_k · powers_k, Σ amount_k · powers_k · time_k and Σ amount_k · powers_k · time_k²
// over one block, in four independent sums each so that the additions overlap.
struct BlockSums {
    double sum = 0, timed = 0, squared = 0;
};
BlockSums blockSums(const double* amount, const double* time, const double* powers,
                    std::size_t count) {
    double s[4] = {0, 0, 0, 0}, t[4] = {0, 0, 0, 0}, q[4] = {0, 0, 0, 0};
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4)
        for (std::size_t lane = 0; lane < 4; ++lane) {
            const double w = amount[k + lane] * powers[k + lane];
            const double wt = w * time[k + lane];
            s[lane] += w;
            t[lane] += wt;
            q[lane] += wt * time[k + lane];
        }
    for (; k < count; ++k) {
        const double w = amount[k] * powers[k];
        const double wt = w * time[k];
        s[0] += w;
        t[0] += wt;
        q[0] += wt * time[k];
    }
    return {(s[0] + s[1]) + (s[2] + s[3]), (t[0] + t[1]) + (t[2] + t[3]),
            (q[0] + q[1]) + (q[2] + q[3])};
}

// The sum and its first two derivatives at y = ln(i - lower), all scaled by e^-M with M
// the largest exponent -t·y of the terms, so that nothing overflows for any y.
//
// A running product of step factors is exact only while it stays a normal double. For
// y < 0 the factors grow along the terms (from the earliest, the smallest, to the latest,
// 1): one that starts below DBL_MIN has lost its digits, and multiplied up by a large step
// factor (which may itself overflow) it would turn a negligible term into a wrong one, or
// into inf · 0. Such a term is discounted by exp on its own, until one is normal again.
// For y >= 0 they shrink along the terms: once below DBL_MIN they are negligible beside the
// first, which is 1.
Value evaluate(const Prepared& p, double y) {
    const double scaleExponent = y >= 0 ? -y * p.earliest : -y * p.latest;
    const double growth = std::exp(y); // i - lower
    std::array<double, kStepClasses> stepFactor{};
    // A block of one step is discounted by the powers of its factor while the largest of
    // them stays far from overflow (it meets the block's first factor, at most 1, after
    // the sum over the block); beyond that, term after term.
    std::array<bool, kStepClasses> byPowers{};
    std::array<bool, kStepClasses> powersReady{};
    double powers[kStepClasses][kBlock];
    for (int c = 0; c < p.steps; ++c) {
        stepFactor[c] = std::exp(-p.step[c] * y);
        byPowers[c] = -p.step[c] * y * static_cast<double>(kBlock - 1) < 340;
    }

    const double* amount = p.amounts();
    const double* time = p.times();
    const double* fraction = p.fractions();
    const signed char* stepClass = p.stepClass();
    const signed char* blockClass = p.blockClass();
    Value v;
    for (std::size_t b = 0; b < p.blocks(); ++b) {
        const std::size_t first = b * kBlock;
        const std::size_t end = std::min(p.n, first + kBlock);
        const double start = std::exp(-time[first] * y - scaleExponent);
        const bool shrinking = y >= 0;
        const int shared = blockClass[b];
        if (shared >= 0 && byPowers[shared] && !p.anyFraction && (shrinking || start >= DBL_MIN)) {
            if (!powersReady[shared]) {
                fillPowers(stepFactor[shared], powers[shared]);
                powersReady[shared] = true;
            }
            const BlockSums sums =
                blockSums(amount + first, time + first, powers[shared], end - first);
            v.f += start * sums.sum;
            v.slope -= start * sums.timed;
            v.curve += start * sums.squared;
            continue;
        }
        double factor = start;
        for (std::size_t j = first; j < end; ++j) {
            const int c = stepClass[j];
            if (j != first)
                factor = c >= 0 && (shrinking || factor >= DBL_MIN)
                             ? factor * stepFactor[c]
                             : std::exp(-time[j] * y - scaleExponent);
            // The term's logarithmic derivative g and its own derivative: the term's
            // second derivative is term · (g² + g').
            double term = amount[j] * factor;
            double slope = -time[j];
            double slopeChange = 0;
            if (p.anyFraction && fraction[j] != 0) {
                const double f = fraction[j];
                const double divisor = 1 + f * p.lower + f * growth; // 1 + f·i
                const double u = f * growth / divisor;               // d ln(1 + f·i) / dy
                term /= divisor;
                slope -= u;
                slopeChange = -(u - u * u);
            }
            v.f += term;
            v.slope += term * slope;
            v.curve += term * (slope * slope + slopeChange);
        }
    }
    return v;
}

double rateAt(const Prepared& p, double y) {
    return p.lower == -1 ? std::expm1(y) : p.lower + std::exp(y);
}

// How far y may be off for the rate, times annualFactor, to be within 10^-12
// (relative for rates above 1).
double yTolerance(const Prepared& p, double y, double annualFactor) {
    const double rate = rateAt(p, y);
    const double dRateDy = std::exp(y);
    return 1e-12 * std::max(1.0, std::abs(rate * annualFactor)) / (annualFactor * dRateDy);
}

// The signs of the sum at y → +∞ (i → ∞) and y → -∞ (i → lower); 0 where they cancel.
int signAtPlusInfinity(const Prepared& p) {
    const double* amount = p.amounts();
    const double* time = p.times();
    const double* fraction = p.fractions();
    double sum = 0;
    for (std::size_t j = 0; j < p.n && time[j] == p.earliest; ++j)
        if (fraction[j] == 0)
            sum += amount[j];
    return signOf(sum);
}

int signAtMinusInfinity(const Prepared& p) {
    const double* amount = p.amounts();
    const double* time = p.times();
    const double* fraction = p.fractions();
    double sum = 0;
    if (p.lower == -1) {
        for (std::size_t j = p.n; j-- > 0 && time[j] == p.latest;)
            sum += amount[j] / (1 - fraction[j]);
    } else {
        const double largest = -1 / p.lower;
        for (std::size_t j = 0; j < p.n; ++j)
            if (fraction[j] == largest)
                sum += amount[j];
    }
    return signOf(sum);
}

constexpr double kHighestY = 709; // e^709 is near the largest double: beyond it, no rate
constexpr double kLowestY = -745; // e^-745 underflows: the rate is -1 to the last bit

struct Bracket {
    double low, high; // y of a change of sign, low < high
    bool found = false;
    Value atLow, atHigh;
    bool failed = false; // a sum came out as no number: nothing can be told of the rate
};

// Halley's step from a point (Newton's where the curvature would more than double it), or
// none when it does not head `towards` the other sign. For a credit the sum is concave in
// y, so from below Newton's step stops short of the root; Halley's, which counts the
// curvature, stops short of it by the cube of the distance rather than its square.
std::optional<double> halleyStep(const Value& v, int towards) {
    const double newton = -v.f / v.slope;
    if (!std::isfinite(newton) || signOf(newton) != towards)
        return std::nullopt;
    const double bend = 1 - v.f * v.curve / (2 * v.slope * v.slope);
    return std::isfinite(bend) && bend >= 0.5 ? newton / bend : newton;
}

// Halley steps taken while looking for a change of sign; three or four reach the root of an
// ordinary credit to the last digit, and past them the search goes on in doubling steps.
constexpr int kHalleySteps = 8;

// From y = 0 towards the side where the sum takes the other sign. Halley's steps approach
// the root from the side of 0; once one is shorter than half the tolerance, the point
// evaluated lies a quarter of the tolerance past its estimate, so that the sign changes
// within the tolerance and the bracket is already narrow enough. Where a Halley step does
// not serve, the search steps on in doubling steps.
Bracket bracketFromZero(const Prepared& p, int towards, Value atZero, double annualFactor) {
    double y = 0;
    double step = 1e-3;
    if (atZero.slope != 0 && std::isfinite(atZero.slope)) {
        // Twice the Newton step: for a credit the sum is concave in y, so the Newton step
        // stops short of the root and twice it usually passes it.
        const double newton = std::abs(atZero.f / atZero.slope);
        if (std::isfinite(newton))
            step = std::clamp(2 * newton, 1e-9, 1.0);
    }
    const int startSign = signOf(atZero.f);
    Value atY = atZero;
    int halleySteps = 0;
    for (;;) {
        const std::optional<double> halley =
            halleySteps < kHalleySteps ? halleyStep(atY, towards) : std::nullopt;
        double next = 0;
        if (halley && std::abs(*halley) <= step) {
            ++halleySteps;
            next = y + *halley;
            const double tolerance = yTolerance(p, y, annualFactor);
            if (std::abs(*halley) <= tolerance / 2)
                next += towards * tolerance / 4;
        } else {
            next = y + towards * step;
            step *= 2;
        }
        // The ends of the range are tried themselves before the search gives up there.
        if (y >= kHighestY)
            return {y, next, false, {}, {}};
        if (y <= kLowestY)
            return {kLowestY, y, false, {}, {}};
        next = std::clamp(next, kLowestY, kHighestY);
        const Value atNext = evaluate(p, next);
        if (!std::isfinite(atNext.f))
            return {y, next, false, {}, {}, true};
        if (signOf(atNext.f) != startSign)
            return towards > 0 ? Bracket{y, next, true, atY, atNext}
                               : Bracket{next, y, true, atNext, atY};
        y = next;
        atY = atNext;
    }
}

// Several drawdowns can leave the sum with one sign at both ends; a change of sign in
// between is looked for on a grid of rates that widens geometrically away from 0.
Bracket bracketByScan(const Prepared& p) {
    std::vector<double> ys{0};
    for (double y = 1e-4; y < kHighestY; y *= 2) {
        ys.push_back(y);
        ys.push_back(-y);
    }
    // Nearest to 0 first: of several roots the most plausible rate.
    std::sort(ys.begin(), ys.end(), [](double a, double b) {
        return std::abs(a) < std::abs(b) || (std::abs(a) == std::abs(b) && a < b);
    });
    const int atZero = signOf(evaluate(p, 0).f);
    double lastPositive = 0, lastNegative = 0;
    for (std::size_t k = 1; k < ys.size(); ++k) {
        const double y = ys[k];
        const double f = evaluate(p, y).f;
        if (!std::isfinite(f))
            return {0, 0, false, {}, {}, true};
        const int s = signOf(f);
        const double previous = y > 0 ? lastPositive : lastNegative;
        if (s != atZero && s != 0) {
            const double low = std::min(previous, y), high = std::max(previous, y);
            return {low, high, true, evaluate(p, low), evaluate(p, high)};
        }
        (y > 0 ? lastPositive : lastNegative) = y;
    }
    return {0, 0, false, {}, {}};
}

// Newton kept inside [low, high], bisection otherwise, until the bracket is narrower than
// the tolerance. Each new point replaces the end of the bracket with the same sign. None
// when the bracket cannot be narrowed that far (a sum that is no number, or no progress):
// then no rate is known to the accuracy promised, and none is given.
std::optional<double> narrow(const Prepared& p, const Bracket& bracket, double annualFactor) {
    // Orient: sum(negativeEnd) < 0 < sum(positiveEnd).
    const bool lowNegative = bracket.atLow.f < 0;
    double negativeEnd = lowNegative ? bracket.low : bracket.high;
    double positiveEnd = lowNegative ? bracket.high : bracket.low;
    // Start at the end whose Newton step is the shorter (for a credit, the low end: the
    // sum is concave there, and Newton from below approaches the root without passing it).
    const auto newtonStep = [](const Value& v) { return std::abs(v.f / v.slope); };
    const bool fromLow = !(newtonStep(bracket.atHigh) < newtonStep(bracket.atLow));
    double x = fromLow ? bracket.low : bracket.high;
    Value v = fromLow ? bracket.atLow : bracket.atHigh;
    double previousStep = std::abs(bracket.high - bracket.low);
    for (int iteration = 0; iteration < 400; ++iteration) {
        if (!std::isfinite(v.f))
            return std::nullopt;
        if (v.f == 0)
            return x;
        if (v.f < 0)
            negativeEnd = x;
        else
            positiveEnd = x;
        const double low = std::min(negativeEnd, positiveEnd);
        const double high = std::max(negativeEnd, positiveEnd);
        const double tolerance = yTolerance(p, x, annualFactor);
        if (high - low <= tolerance)
            return 0.5 * (low + high);
        double next = x - v.f / v.slope;
        const bool inside = std::isfinite(next) && next > low && next < high;
        if (!inside || std::abs(2 * v.f) > std::abs(previousStep * v.slope)) {
            next = 0.5 * (low + high); // bisection: the step left the bracket or stalled
        } else if (std::abs(next - x) < tolerance / 4) {
            // Newton has all but arrived: step a little past its estimate, so that the
            // next sign closes the bracket around the root instead of only approaching it.
            next += std::copysign(tolerance / 4, next - x);
            next = std::clamp(next, std::nextafter(low, high), std::nextafter(high, low));
        }
        if (next <= low || next >= high)
            return 0.5 * (low + high); // low and high are neighbouring doubles
        previousStep = std::abs(next - x);
        x = next;
        v = evaluate(p, x);
    }
    return std::nullopt;
}

} // namespace

RateSolution solveDiscountRate(std::vector<DiscountTerm> terms, double annualFactor) {
    const Prepared p = prepare(terms);
    if (!p.anyPositive || !p.anyNegative)
        return {std::nullopt, kOneSign};
    if (!p.repaymentAfterLoanDate)
        return {std::nullopt, kNoRepayment};

    const Value atZero = evaluate(p, 0);
    if (!std::isfinite(atZero.f))
        return {std::nullopt, kNotComputable};
    if (atZero.f == 0)
        return {rateAt(p, 0), {}};
    const int plus = signAtPlusInfinity(p);
    const int minus = signAtMinusInfinity(p);
    Bracket bracket;
    if (plus != 0 && minus != 0 && plus != minus) {
        // The sum changes sign between the two ends; from 0 go towards the end whose sign
        // differs from the sum's at 0.
        bracket = bracketFromZero(p, signOf(atZero.f) == plus ? -1 : 1, atZero, annualFactor);
        if (bracket.failed)
            return {std::nullopt, kNotComputable};
        if (!bracket.found) {
            if (bracket.high > kHighestY)
                return {std::nullopt, kRateTooLarge};
            return {rateAt(p, kLowestY), {}}; // the rate is -100 % to the last bit
        }
    } else {
        bracket = bracketByScan(p);
        if (bracket.failed)
            return {std::nullopt, kNotComputable};
        if (!bracket.found)
            return {std::nullopt, kNoBalance};
    }
    const std::optional<double> y = narrow(p, bracket, annualFactor);
    if (!y)
        return {std::nullopt, kNotComputable};
    const double rate = rateAt(p, *y);
    if (!std::isfinite(rate * annualFactor))
        return {std::nullopt, kRateTooLarge};
    return {rate, {}};
}

double discountedSum(const std::vector<DiscountTerm>& terms, double rate) {
    // Plain long double sums, no scaling: for checks at rates of ordinary size.
    long double sum = 0;
    for (const DiscountTerm& term : terms) {
        const long double t =
            static_cast<long double>(term.time.num) / static_cast<long double>(term.time.den);
        sum += term.amount /
               ((1 + static_cast<long double>(term.fraction) * rate) * std::pow(1.0L + rate, t));
    }
    return static_cast<double>(sum);
}

} // namespace pelmora
