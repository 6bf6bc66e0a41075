#include "FastRateSearch.h"

#include "Cancellation.h"
#include "Growth.h"
#include "RateSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace pelmora {

// Why a handful of candidates decides the whole scan
// ==================================================
//
// The literal scan stops at the first candidate k (1 .. 10,000,000) that either
// raises an arithmetic fault or has its payment E(k) = Result inside the window
// [lower, upper] (RateWindow). Every candidate is evaluated afresh from Loan, Payment,
// Periods and Frequency, and a candidate that does not fault writes every field the
// search touches. So the whole outcome is fixed by the index of that first event, and
// the figures it leaves are those of evaluating that one candidate with the very code
// of the scan (evaluateCandidate) on the figures the search started from; the search
// keeps the figures of the candidates it evaluated and hands over the right ones.
// Everything below only has to find the index, and it decides every question "in the
// window or not" and "faults or not" either by the exact evaluation itself or by a
// bound proven here; the approximations only choose where to look.
//
// Notation. t = TrialRate, r = PeriodRate, g = Growth after its first store
// (fl(1 + r)), rho = g - 1, N = the number of factors of the power (Periods - 1
// multiplications, so N = ceil(Periods) capped at INT32_MAX, and N = 1 when
// Periods <= 1), G = the computed power. u = 2^-52 bounds the relative error of one
// rounding through extended precision to double (2^-53 + 2^-64 < u/2), and with it
// the error of each extended operation. r_k is the rate of candidate k.
//
// The proven shape: Loan in [1e-200, max] (negative and zero loans: see 6), Payment
// finite, Frequency in [1e-6, 1e5], Periods not NaN. Then t = k/100000 and
// r = t/Frequency/100 are compositions of monotone roundings, so r(k) is
// non-decreasing in k, lies in [r_1, 1e6] (r_1 at least 1e-12), never faults and
// never underflows; g > 1.
//
// 1. The ideal payment. B(k) = Loan * P(r(k)) with P(r) = r / D(r), D(r) = 1 -
//    (1 + r)^-N, is non-decreasing in k: P increases with r, because N r (1+r)^-N-1
//    <= 1 - (1+r)^-N is N (y - 1) <= y (y^N - 1) for y = 1 + r, and y (1 + y + ... +
//    y^(N-1)) >= N.
//
// 2. The computed payment is near it, by a bound that depends on the candidate's own
//    rate. Let v = 2^-53 (1 + 2^-9): one rounding through extended precision to double
//    moves a value by a factor within e^(+-v), and an extended operation by far less.
//    E = Loan r H(G) up to the roundings of WorkFactor, WorkValue and Result (three
//    stores and four extended operations, at most 4v in the logarithm), where
//    H(x) = x / (x - 1), and B = Loan r H(X0) with X0 = (1 + r)^N. With X1 = g^N:
//    - ln G - ln X1 = theta, |theta| <= (N - 1) v: each multiplication rounds once;
//    - |rho - r| <= v (1 + r): one rounding of 1 + r;
//    - d ln H / d ln x = -1 / (x - 1), and X - 1 >= N rate (Bernoulli), so
//      |ln H(X1) - ln H(X0)| <= N |rho - r| / (N min(rho, r)) <= v (1 + r) / rl, and
//      |ln H(G) - ln H(X1)| <= |theta| / (X1 - 1 - X1 |theta|)
//                          <= (N - 1) v / (N rl (1 - (N - 1) v) - (N - 1) v),
//      where rl = r - v (1 + r) <= min(rho, r).
//    Together |ln E(k) - ln B(k)| <= eps(r_k), with eps(r) the sum of the two bounds
//    and 4v. Both fractions have a denominator affine and increasing in r, so eps
//    falls as r grows and is convex. The shape asks eps(r_1) <= 1e-3. Near the answer
//    eps is tiny: monthly at 10 % about 3e-14, against about 3e-8 at the first
//    candidate (daily: 1e-12 and 8e-7).
//
// 3. Excluding candidates above. If upper > 0 and E(b) > upper (1 + 3 eps(r_b)),
//    every j >= b has E(j) >= e^-eps(r_j) B(j) >= e^-eps(r_b) B(b) >= e^-2eps(r_b) E(b)
//    > upper. E is positive (at least Loan / N / 2, a normal number), so upper <= 0
//    excludes everything.
//
// 4. Excluding candidates below. The lowest candidates are the noisiest, but their
//    ideal payments lie further below. With c = (N - 1) / 2 and
//    f(r) = (1 + c + c r) / ((1 + r)(1 + c r)):
//    - d ln P / dr = (1 - psi(r)) / r with psi(r) = N r / ((1 + r)((1 + r)^N - 1)) <=
//      1 / ((1 + r)(1 + c r)) by the binomial (1 + r)^N - 1 >= N r + N (N - 1) r^2 / 2,
//      so d ln P / dr >= f(r); f is decreasing (the numerator of f' is -(1 + c + c^2)
//      - 2c (1 + c) r - c^2 r^2), hence ln P(r_a) - ln P(r) >= (r_a - r) f(r_a) for
//      r <= r_a.
//    - For j <= a: ln E(j) <= eps(r_j) + ln B(j) <= h(r_j) + ln B(a) with h(r) =
//      eps(r) - (r_a - r) f(r_a), which is convex, so at most its larger end value on
//      [r_1, r_a]; and ln B(a) <= eps(r_a) + ln E(a).
//    So with X = eps(r_a) + max(eps(r_1) - (r_a - r_1) f(r_a), eps(r_a)) (which lies in
//    [2 eps(r_a), 2e-3]), E(a) (1 + 3X) < lower rules out every candidate up to a
//    (e^X <= 1 + 2X there; the third share covers the rounding of the few extended
//    operations that form the test, each below 2^-63, against X >= 8v).
//    The candidates after an excluded a are evaluated exactly in ascending order; the
//    first in the window is the answer, and the first that 3 excludes ends the search.
//
// 5. Faults. In the shape the only faults are overflows: of the power loop, of
//    WorkFactor = (G - 1) / r, of WorkValue = Loan G, of Result.
//    a) By bounds, without evaluating. Each step of the power loop multiplies by g and
//       rounds up by at most the factor 1 + u, and g grows with k, so for every j <= k
//       G(j) <= Gk = g_k^N (1 + u)^(N - 1), and no step overflows while Gk <= max (by
//       induction, every product before its rounding stays below Gk). Then
//       WorkValue <= |Loan| Gk (1 + u); WorkFactor <= (1 + u)^2 (G - 1) / r, where
//       (g^N (1 + u)^(N-1) - 1) / r = c (g^N - 1) / rho (rho / r) + (c - 1) / r with
//       c = (1 + u)^(N-1), (g^N - 1) / rho = 1 + g + ... + g^(N-1) grows with k and is
//       at most g^N / rho, and rho / r <= 1 + u (1 + r_1) / r_1; Result <= e^eps(r_1)
//       B(k) <= |Loan| (r_k + 1/N) (1 + 3 eps(r_1)), since X0 - 1 >= N r. When all four
//       stay at most max at candidate k, no candidate up to k faults. The bounds are
//       formed in extended precision rounded upwards (each product, quotient and sum
//       is nudged up by 2^-62, more than its rounding error), and the largest such k
//       is found by bisection.
//    b) By evaluation, past the bound: the power loop is monotone in g (each step
//       multiplies larger non-negative numbers and rounds monotonically), so its
//       overflow, and that of Loan G, happen for every candidate from some index on.
//       WorkFactor is V(rho) (rho / r) ((G - 1) / (X1 - 1)) with V(rho) = (X1 - 1) / rho
//       non-decreasing in k; by the bounds of 2 it stays within epsW = eps(r_1) + N u
//       of V in the logarithm. Hence if candidate K evaluates without a fault, with
//       WorkFactor <= max (1 - 3 epsW) and |Result| <= max (1 - 3 eps(r_1)), no
//       candidate j <= K faults. Such a K is found by a gallop from the bound of a) and
//       a bisection; past K the scan continues literally from K + 1 (in practice the
//       first of those candidates already faults).
//    The fault-free end is only needed as far as the search reaches: when the window
//    is settled below the bound of a), nothing near the overflow is evaluated.
//
// 6. Other loans. Rounding to nearest is symmetric and so is every fault check, so a
//    loan of -L gives exactly -E at every candidate and faults where L faults: the
//    search compares -Result with the mirrored window (-upper .. -lower). A zero loan
//    makes every payment that does not fault zero (WorkValue 0, Result 0 /
//    WorkFactor), and its faults are those of 5: the first candidate answers when the
//    window holds 0, none of the fault-free prefix otherwise.
//
// Everything else (a loan of magnitude below 1e-200; a Frequency of zero, negative, or
// so small or large that the rate per period explodes or vanishes; a payment that is
// not finite) goes through the literal scan. Should an exact evaluation ever contradict
// the argument (a fault at or below a proven fault-free end), the search drops its
// bracket and runs the literal scan too.
//
// The differential tests (test_rate_search) hold both searches against each other on
// a seeded corpus, field by field and bit by bit.

namespace {

constexpr long double kRoundingUnit = 0x1p-52L;
constexpr long double kUpward = 1 + 0x1p-62L; // more than one extended rounding
constexpr double kSmallestLoan = 1e-200;
constexpr double kLowestFrequency = 1e-6;
constexpr double kHighestFrequency = 1e5;
constexpr long double kWidestNoise = 1e-3L;
constexpr long double kDoubleMax = std::numeric_limits<double>::max();

// Thrown inside the bracketed search when an exact evaluation contradicts it.
struct BracketContradicted {};

// The number of factors of the computed power (see growByRepeatedMultiplication).
long double powerFactors(double periods) {
    return periods > 1 ? lastPowerIndex(periods) : 1;
}

// The rate per period of candidate k, as the scan computes it.
double candidateRate(const LoanFigures& figures, std::int32_t k) {
    LoanFigures f;
    f.Frequency = figures.Frequency;
    setPeriodRate(f, xm::store(xm::div(static_cast<long double>(k), 100000.0L)));
    return f.PeriodRate;
}

// Upward-rounded extended arithmetic on non-negative operands, for the bounds of 5a.
long double mulUp(long double a, long double b) {
    return a * b * kUpward;
}
long double divUp(long double a, long double b) {
    return a / b * kUpward;
}
long double addUp(long double a, long double b) {
    return (a + b) * kUpward;
}
long double powUp(long double base, std::int64_t exponent) {
    long double result = 1;
    while (exponent > 0) {
        if (exponent & 1)
            result = mulUp(result, base);
        exponent >>= 1;
        if (exponent > 0)
            base = mulUp(base, base);
    }
    return result;
}

// The noise bound of part 2 for the inputs at hand.
class NoiseBound {
public:
    NoiseBound(long double factors, long double firstRate)
        : n_(factors), first_(at(firstRate)) {}

    // eps(r); infinite where the bound does not hold (only far below r_1, never used).
    long double at(long double r) const {
        constexpr long double v = 0x1p-53L * (1 + 0x1p-9L);
        const long double rateLow = r - v * (1 + r);
        const long double theta = (n_ - 1) * v;
        const long double powerSlack = n_ * rateLow * (1 - theta) - theta;
        if (!(rateLow > 0 && powerSlack > 0))
            return INFINITY;
        return theta / powerSlack + v * (1 + r) / rateLow + 4 * v;
    }

    long double first() const { return first_; } // eps(r_1), for every candidate
    long double workFactor() const { return first_ + n_ * kRoundingUnit; } // epsW

private:
    long double n_;
    long double first_;
};

std::optional<NoiseBound> provenShape(const LoanFigures& figures) {
    const double loan = std::fabs(figures.Loan);
    if (!(loan == 0 || (loan >= kSmallestLoan && std::isfinite(loan))))
        return std::nullopt;
    if (!std::isfinite(figures.Payment) || std::isnan(figures.Periods))
        return std::nullopt;
    if (!(figures.Frequency >= kLowestFrequency && figures.Frequency <= kHighestFrequency))
        return std::nullopt;
    const NoiseBound noise(powerFactors(figures.Periods), candidateRate(figures, 1));
    if (!(noise.first() <= kWidestNoise))
        return std::nullopt;
    return noise;
}

// The figures of one exact evaluation, kept so that the search never evaluates a
// candidate twice and can hand the chosen one's figures over.
struct Evaluation {
    std::int32_t index = 0;
    bool faulted = false;
    LoanFigures figures;
};

class BracketedSearch {
public:
    BracketedSearch(const LoanFigures& figures, NoiseBound noise, FastSearchTrace& trace)
        : base_(figures), noise_(noise), trace_(trace), window_(figures.Payment),
          factors_(powerFactors(figures.Periods)), mirrored_(figures.Loan < 0),
          firstRate_(candidateRate(figures, 1)) {
        if (mirrored_) {
            const long double lower = window_.lower;
            window_.lower = -window_.upper;
            window_.upper = -lower;
        }
    }

    // The index of the first candidate in the window among those that cannot fault
    // (0 when there is none), and the end of that fault-free prefix.
    struct Finding {
        std::int32_t match;
        std::int32_t faultFreeEnd;
    };

    Finding find() {
        std::int32_t end = boundedFaultFreeEnd();
        if (end == 0)
            end = certifiedFaultFreeEnd(0);
        if (end == 0)
            return {0, 0};
        for (;;) {
            const WindowScan scan = scanWindow(end);
            if (scan.match != 0 || end == kLastCandidate)
                return {scan.match, end};
            // The search reached past what the bounds settle: locate the fault-free end
            // by evaluation. Up to it the window may still hold a match.
            const std::int32_t certified = certifiedFaultFreeEnd(end);
            if (scan.settled || certified == end)
                return {scan.match, certified};
            end = certified;
        }
    }

    // The figures an evaluated candidate left, when the search kept them.
    const LoanFigures* keptFigures(std::int32_t k) const {
        const Evaluation* e = findKept(k);
        return e && !e->faulted ? &e->figures : nullptr;
    }

private:
    struct WindowScan {
        std::int32_t match;
        bool settled; // no candidate at all lies in the window (part 3 or 6)
    };

    WindowScan scanWindow(std::int32_t end) {
        if (base_.Loan == 0)
            return {window_.contains(0.0) ? 1 : 0, true};
        if (!(window_.upper > 0))
            return {0, true};

        std::int32_t below = 0;
        if (window_.lower > 0)
            below = lastProvenBelow(approximateFirstReaching(window_.lower, end) - 1, end);
        for (std::int32_t k = below + 1; k <= end; ++k) {
            pollStopAtCandidate(k);
            const double payment = paymentAt(k);
            if (window_.contains(payment))
                return {k, false};
            if (payment > window_.upper * (1 + 3 * noise_.at(rateOf(k))))
                return {0, true};
        }
        return {0, false};
    }

    const Evaluation* findKept(std::int32_t k) const {
        for (const Evaluation& e : kept_)
            if (e.index == k)
                return &e;
        return nullptr;
    }

    const Evaluation& evaluation(std::int32_t k) {
        if (const Evaluation* e = findKept(k))
            return *e;
        ++trace_.candidatesEvaluated;
        Evaluation& e = kept_[next_++ % kept_.size()];
        e.index = k;
        e.figures = base_;
        try {
            evaluateCandidate(e.figures, k);
            e.faulted = false;
        } catch (const CalcError&) {
            e.faulted = true;
        }
        return e;
    }

    // The exact payment of a candidate inside the fault-free prefix, mirrored for a
    // negative loan.
    double paymentAt(std::int32_t k) {
        const Evaluation& e = evaluation(k);
        if (e.faulted)
            throw BracketContradicted{};
        return mirrored_ ? -e.figures.Result : e.figures.Result;
    }

    double rateOf(std::int32_t k) const { return candidateRate(base_, k); }

    // Part 5a: candidate k's bounds stay within the double range.
    bool boundsHoldAt(std::int32_t k) const {
        const long double u = kRoundingUnit;
        const long double rate = rateOf(k);
        const long double g = xm::store(xm::add(1.0L, rate));
        const long double rho = g - 1; // exact: g is a double of at most 2^53
        const auto powers = static_cast<std::int64_t>(factors_);
        const long double gPower = powUp(g, powers);
        const long double roundings = powUp(1 + u, powers - 1);
        const long double growthBound = mulUp(gPower, roundings);
        const long double loan = std::fabs(base_.Loan);
        const long double workValueBound = mulUp(mulUp(loan, growthBound), 1 + u);
        const long double rateRatio = addUp(1, divUp(mulUp(u, addUp(1, firstRate_)), firstRate_));
        const long double workFactorBound =
            mulUp(addUp(mulUp(mulUp(roundings, divUp(gPower, rho)), rateRatio),
                        divUp(roundings - 1, firstRate_)),
                  (1 + u) * (1 + u));
        const long double resultBound =
            mulUp(mulUp(loan, addUp(rate, divUp(1, factors_))), 1 + 3 * noise_.first());
        return growthBound <= kDoubleMax && workValueBound <= kDoubleMax &&
               workFactorBound <= kDoubleMax && resultBound <= kDoubleMax;
    }

    std::int32_t boundedFaultFreeEnd() const {
        if (boundsHoldAt(kLastCandidate))
            return kLastCandidate;
        std::int32_t good = 0;
        std::int32_t bad = kLastCandidate;
        while (bad - good > 1) {
            const std::int32_t mid = good + (bad - good) / 2;
            (boundsHoldAt(mid) ? good : bad) = mid;
        }
        return good;
    }

    // Part 5b: candidate k certifies that none of 1 .. k faults.
    bool certifies(std::int32_t k) {
        const Evaluation& e = evaluation(k);
        return !e.faulted && e.figures.WorkFactor <= kDoubleMax * (1 - 3 * noise_.workFactor()) &&
               std::fabs(e.figures.Result) <= kDoubleMax * (1 - 3 * noise_.first());
    }

    // The largest K found by a gallop from `known` (known fault-free) and a bisection
    // that certifies it.
    std::int32_t certifiedFaultFreeEnd(std::int32_t known) {
        std::int32_t good = known;
        std::int32_t bad = kLastCandidate + 1;
        for (std::int32_t step = 1; good < kLastCandidate; step *= 2) {
            const std::int32_t probe = good + std::min(step, kLastCandidate - good);
            if (!certifies(probe)) {
                bad = probe;
                break;
            }
            good = probe;
        }
        while (bad - good > 1) {
            const std::int32_t mid = good + (bad - good) / 2;
            (certifies(mid) ? good : bad) = mid;
        }
        return good;
    }

    // The annuity payment in extended precision at the scan's own rate, through the
    // library's log1p and expm1: only a place to start looking, never part of a
    // decision.
    long double approximatePayment(std::int32_t k) const {
        const long double rate = rateOf(k);
        return std::fabs(base_.Loan) * rate / -std::expm1(-factors_ * std::log1p(rate));
    }

    std::int32_t approximateFirstReaching(long double target, std::int32_t last) const {
        std::int32_t low = 0;
        std::int32_t high = last + 1;
        while (high - low > 1) {
            const std::int32_t mid = low + (high - low) / 2;
            (approximatePayment(mid) < target ? low : high) = mid;
        }
        return high;
    }

    // Part 4: candidate a's exact payment rules out every candidate up to a.
    bool excludesUpTo(std::int32_t a) {
        if (a == 0)
            return true;
        const long double payment = paymentAt(a);
        const long double rate = rateOf(a);
        const long double c = (factors_ - 1) / 2;
        const long double slope = (1 + c + c * rate) / ((1 + rate) * (1 + c * rate));
        const long double epsHere = noise_.at(rate);
        const long double x =
            epsHere + std::max(noise_.first() - (rate - firstRate_) * slope, epsHere);
        return payment * (1 + 3 * x) < window_.lower;
    }

    // A candidate a in [0, last] that rules out every candidate up to it, as close
    // below the window as a gallop from `start` and a bisection get it: a + 1 is not
    // ruled out that way unless a = last. Candidate 0 stands for the empty prefix.
    std::int32_t lastProvenBelow(std::int32_t start, std::int32_t last) {
        std::int32_t yes;
        std::int32_t no;
        start = std::clamp<std::int32_t>(start, 0, last);
        if (excludesUpTo(start)) {
            yes = start;
            for (std::int32_t step = 1;; step *= 2) {
                if (yes == last)
                    return last;
                const std::int32_t next = yes + std::min(step, last - yes);
                if (!excludesUpTo(next)) {
                    no = next;
                    break;
                }
                yes = next;
            }
        } else {
            no = start;
            for (std::int32_t step = 1;; step *= 2) {
                const std::int32_t next = no - std::min(step, no);
                if (excludesUpTo(next)) {
                    yes = next;
                    break;
                }
                no = next;
            }
        }
        while (no - yes > 1) {
            const std::int32_t mid = yes + (no - yes) / 2;
            (excludesUpTo(mid) ? yes : no) = mid;
        }
        return yes;
    }

    const LoanFigures base_; // the figures as the search found them
    const NoiseBound noise_;
    FastSearchTrace& trace_;
    RateWindow window_; // mirrored for a negative loan
    const long double factors_;
    const bool mirrored_;
    const double firstRate_;
    std::array<Evaluation, 16> kept_{};
    std::size_t next_ = 0;
};

// The scan's own acceptance of a candidate.
bool accept(LoanFigures& figures) {
    figures.RatePercent = figures.TrialRate;
    figures.SearchIndex = kLastCandidate;
    return true;
}

// Brings the figures to what candidate k leaves, from the kept evaluation if there is one.
void takeCandidate(LoanFigures& figures, std::int32_t k, const BracketedSearch& search,
                   FastSearchTrace& trace) {
    if (const LoanFigures* kept = search.keptFigures(k)) {
        figures = *kept;
        return;
    }
    ++trace.candidatesEvaluated;
    evaluateCandidate(figures, k);
}

// The literal scan picked up after candidate `done`, which did not fault and did not
// match: the figures are first brought to what that candidate left.
bool literalScanAfter(LoanFigures& figures, std::int32_t done, const BracketedSearch& search,
                      FastSearchTrace& trace) {
    takeCandidate(figures, done, search, trace);
    const RateWindow window(figures.Payment);
    for (std::int32_t k = done + 1; k <= kLastCandidate; ++k) {
        ++trace.candidatesEvaluated;
        pollStopAtCandidate(k);
        evaluateCandidate(figures, k);
        if (window.contains(figures.Result))
            return accept(figures);
    }
    return false;
}

} // namespace

bool fastRateSearch(LoanFigures& figures, FastSearchTrace& trace) {
    trace = FastSearchTrace{};
    const std::optional<NoiseBound> noise = provenShape(figures);
    if (!noise)
        return literalRateSearch(figures);

    BracketedSearch search(figures, *noise, trace);
    BracketedSearch::Finding finding;
    try {
        finding = search.find();
    } catch (const BracketContradicted&) {
        trace.route = FastSearchTrace::Route::ProofMismatch;
        return literalRateSearch(figures);
    }
    trace.route = FastSearchTrace::Route::Bracketed;

    // Up to here only copies were evaluated; now the figures take the state of the
    // last candidate the literal scan would try.
    if (finding.match != 0) {
        takeCandidate(figures, finding.match, search, trace);
        return accept(figures);
    }
    if (finding.faultFreeEnd == kLastCandidate) {
        takeCandidate(figures, kLastCandidate, search, trace);
        return false;
    }
    if (finding.faultFreeEnd == 0)
        return literalRateSearch(figures);
    return literalScanAfter(figures, finding.faultFreeEnd, search, trace);
}

bool fastRateSearch(LoanFigures& figures) {
    FastSearchTrace trace;
    return fastRateSearch(figures, trace);
}

} // namespace pelmora
