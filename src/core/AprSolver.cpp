#include "AprSolver.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pelmora {

namespace {

// The most distinct steps between consecutive terms that are discounted by a
// multiplication; a schedule has one or two, a daily one in years up to four.
constexpr int kStepClasses = 8;
// A running product drifts by about one rounding per term; recomputing the factor by exp
// every so many terms keeps that below 64 roundings, far under the 10^-12 asked for.
constexpr std::size_t kRefreshEvery = 64;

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
struct Prepared {
    std::vector<double> amount, time, fraction;
    std::vector<signed char> stepClass;
    std::array<double, kStepClasses> step{};
    int steps = 0;
    double earliest = 0, latest = 0;
    bool anyFraction = false;
    // i = lower + e^y. -1 except when every term falls within the first unit period
    // (times all 0): then only the factors 1 + f·i count and the rate may go down to
    // -1/f of the largest f.
    double lower = -1;
};

Prepared prepare(std::vector<DiscountTerm>& terms) {
    // An odd period of a whole unit is a whole unit more: (1 + 1·i)(1 + i)^t = (1 + i)^(t+1).
    // After this every fraction is below 1, so no factor 1 + f·i reaches 0 for i > -1.
    for (DiscountTerm& term : terms)
        if (term.fraction >= 1) {
            term.time.num += term.time.den;
            term.fraction = 0;
        }
    terms.erase(std::remove_if(terms.begin(), terms.end(),
                               [](const DiscountTerm& t) { return t.amount == 0; }),
                terms.end());
    const auto byTime = [](const DiscountTerm& a, const DiscountTerm& b) {
        return earlier(a.time, b.time);
    };
    if (!std::is_sorted(terms.begin(), terms.end(), byTime))
        std::stable_sort(terms.begin(), terms.end(), byTime);

    Prepared p;
    const std::size_t n = terms.size();
    p.amount.resize(n);
    p.time.resize(n);
    p.fraction.resize(n);
    p.stepClass.assign(n, -1);
    std::array<FlowTime, kStepClasses> classStep{};
    double largestFraction = 0;
    // One division per denominator rather than per term: a schedule's times share theirs.
    std::int64_t lastDen = 0;
    double perDen = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const DiscountTerm& term = terms[j];
        p.amount[j] = term.amount;
        if (term.time.den != lastDen) {
            lastDen = term.time.den;
            perDen = 1 / static_cast<double>(lastDen);
        }
        p.time[j] = lastDen == 1 ? static_cast<double>(term.time.num)
                                 : static_cast<double>(term.time.num) * perDen;
        p.fraction[j] = term.fraction;
        p.anyFraction = p.anyFraction || term.fraction != 0;
        largestFraction = std::max(largestFraction, term.fraction);
        if (j == 0)
            continue;
        const FlowTime& before = terms[j - 1].time;
        const FlowTime delta =
            before.den == term.time.den
                ? FlowTime{term.time.num - before.num, term.time.den}
                : FlowTime{term.time.num * before.den - before.num * term.time.den,
                           term.time.den * before.den};
        int found = -1;
        for (int c = 0; c < p.steps && found < 0; ++c)
            if (same(classStep[c], delta))
                found = c;
        if (found < 0 && p.steps < kStepClasses) {
            found = p.steps++;
            classStep[found] = delta;
            p.step[found] = static_cast<double>(delta.num) / static_cast<double>(delta.den);
        }
        p.stepClass[j] = static_cast<signed char>(found);
    }
    if (n > 0) {
        p.earliest = p.time.front();
        p.latest = p.time.back();
    }
    if (n > 0 && p.latest == 0 && largestFraction > 0)
        p.lower = -1 / largestFraction;
    return p;
}

struct Value {
    double f = 0;     // the sum, times a positive scale common to f and df
    double slope = 0; // its derivative in y, times the same scale
};

// The sum and its slope at y = ln(i - lower), both scaled by e^-M with M the largest
// exponent -t·y of the terms, so that nothing overflows for any y.
Value evaluate(const Prepared& p, double y) {
    const double scaleExponent = y >= 0 ? -y * p.earliest : -y * p.latest;
    const double growth = std::exp(y); // i - lower
    std::array<double, kStepClasses> stepFactor{};
    for (int c = 0; c < p.steps; ++c)
        stepFactor[c] = std::exp(-p.step[c] * y);

    Value v;
    double factor = 0;
    const std::size_t n = p.amount.size();
    for (std::size_t j = 0; j < n; ++j) {
        const int c = p.stepClass[j];
        if (c < 0 || j % kRefreshEvery == 0)
            factor = std::exp(-p.time[j] * y - scaleExponent);
        else
            factor *= stepFactor[c];
        double term = p.amount[j] * factor;
        double slope = -p.time[j];
        if (p.anyFraction && p.fraction[j] != 0) {
            const double f = p.fraction[j];
            const double divisor = 1 + f * p.lower + f * growth; // 1 + f·i
            term /= divisor;
            slope -= f * growth / divisor;
        }
        v.f += term;
        v.slope += term * slope;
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
    double sum = 0;
    for (std::size_t j = 0; j < p.amount.size() && p.time[j] == p.earliest; ++j)
        if (p.fraction[j] == 0)
            sum += p.amount[j];
    return signOf(sum);
}

int signAtMinusInfinity(const Prepared& p) {
    double sum = 0;
    if (p.lower == -1) {
        for (std::size_t j = p.amount.size(); j-- > 0 && p.time[j] == p.latest;)
            sum += p.amount[j] / (1 - p.fraction[j]);
    } else {
        const double largest = -1 / p.lower;
        for (std::size_t j = 0; j < p.amount.size(); ++j)
            if (p.fraction[j] == largest)
                sum += p.amount[j];
    }
    return signOf(sum);
}

constexpr double kHighestY = 709; // e^709 is near the largest double: beyond it, no rate
constexpr double kLowestY = -745; // e^-745 underflows: the rate is -1 to the last bit

struct Bracket {
    double low, high; // y of a change of sign, low < high
    bool found = false;
    Value atLow, atHigh;
};

// From y = 0 towards the side where the sum takes the other sign, in doubling steps.
Bracket bracketFromZero(const Prepared& p, int towards, Value atZero) {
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
    for (;;) {
        const double next = y + towards * step;
        if (next > kHighestY)
            return {y, next, false, {}, {}};
        if (next < kLowestY)
            return {kLowestY, y, false, {}, {}};
        const Value atNext = evaluate(p, next);
        if (signOf(atNext.f) != startSign)
            return towards > 0 ? Bracket{y, next, true, atY, atNext}
                               : Bracket{next, y, true, atNext, atY};
        y = next;
        atY = atNext;
        step *= 2;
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
        const int s = signOf(evaluate(p, y).f);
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
// the tolerance. Each new point replaces the end of the bracket with the same sign.
double narrow(const Prepared& p, const Bracket& bracket, double annualFactor) {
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
            break;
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
            break; // low and high are neighbouring doubles
        previousStep = std::abs(next - x);
        x = next;
        v = evaluate(p, x);
    }
    return 0.5 * (std::min(negativeEnd, positiveEnd) + std::max(negativeEnd, positiveEnd));
}

} // namespace

RateSolution solveDiscountRate(std::vector<DiscountTerm> terms, double annualFactor) {
    const Prepared p = prepare(terms);

    bool anyPositive = false, anyNegative = false, repaymentAfterLoanDate = false;
    for (std::size_t j = 0; j < p.amount.size(); ++j) {
        anyPositive = anyPositive || p.amount[j] > 0;
        anyNegative = anyNegative || p.amount[j] < 0;
        repaymentAfterLoanDate =
            repaymentAfterLoanDate || (p.amount[j] < 0 && (p.time[j] > 0 || p.fraction[j] > 0));
    }
    if (!anyPositive || !anyNegative)
        return {std::nullopt, kOneSign};
    if (!repaymentAfterLoanDate)
        return {std::nullopt, kNoRepayment};

    const Value atZero = evaluate(p, 0);
    if (atZero.f == 0)
        return {rateAt(p, 0), {}};
    const int plus = signAtPlusInfinity(p);
    const int minus = signAtMinusInfinity(p);
    Bracket bracket;
    if (plus != 0 && minus != 0 && plus != minus) {
        // The sum changes sign between the two ends; from 0 go towards the end whose sign
        // differs from the sum's at 0.
        bracket = bracketFromZero(p, signOf(atZero.f) == plus ? -1 : 1, atZero);
        if (!bracket.found) {
            if (bracket.high > kHighestY)
                return {std::nullopt, kRateTooLarge};
            return {rateAt(p, kLowestY), {}}; // the rate is -100 % to the last bit
        }
    } else {
        bracket = bracketByScan(p);
        if (!bracket.found)
            return {std::nullopt, kNoBalance};
    }
    const double y = narrow(p, bracket, annualFactor);
    const double rate = rateAt(p, y);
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
