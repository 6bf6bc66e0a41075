#include "FastRateSearch.h"

#include "Growth.h"
#include "RateSearch.h"

#include <algorithm>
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
// the figures it leaves are reproduced by evaluating that one candidate again with the
// very code of the scan (evaluateCandidate). Everything below only has to find the
// index, and it decides every question "in the window or not" and "faults or not" by
// the exact evaluation itself; the approximations only choose where to look.
//
// Notation. t = TrialRate, r = PeriodRate, g = Growth after its first store
// (fl(1 + r)), rho = g - 1, N = the number of factors of the power (Periods - 1
// multiplications, so N = ceil(Periods) capped at INT32_MAX, and N = 1 when
// Periods <= 1), G = the computed power. u = 2^-52 bounds the relative error of one
// rounding through extended precision to double (2^-53 + 2^-64 < u/2), and with it
// the error of each extended operation.
//
// The proven shape: Loan in [1e-200, max] (negative and zero loans: see 5), Payment
// finite, Frequency in [1e-6, 1e5], Periods not NaN. Then t = k/100000 and r = t/Frequency/100 are
// compositions of monotone roundings, so r(k) is non-decreasing in k, lies in [r1, 1e6] (r1 = the
// rate of candidate 1, at least 1e-12), never faults and never underflows; g > 1.
//
// 1. The ideal payment. B(k) = Loan * P(r(k)) with P(r) = r / (1 - (1 + r)^-N) is
//    non-decreasing in k: P increases with r, because N r (1+r)^-N-1 <= 1 - (1+r)^-N
//    is N (y - 1) <= y (y^N - 1) for y = 1 + r, and y (1 + y + ... + y^(N-1)) >= N.
//
// 2. The computed payment is near it. E = Loan r H(G) up to the roundings of
//    WorkFactor, WorkValue and Result (at most 4u in the logarithm), where
//    H(x) = x / (x - 1), and B = Loan r H(X0) with X0 = (1 + r)^N. With X1 = g^N:
//    - ln G - ln X1 = theta, |theta| <= (N - 1) u: each multiplication rounds once;
//    - |rho - r| <= u (1 + r): one rounding of 1 + r;
//    - d ln H / d ln x = -1 / (x - 1), and X - 1 >= N rate (Bernoulli), so
//      |ln H(X1) - ln H(X0)| <= N |rho - r| / (N min(rho, r)) <= u (1 + r) / rl, and
//      |ln H(G) - ln H(X1)| <= |theta| / (X1 - 1 - X1 |theta|) <= u / (rl (1 - N u) - u),
//      where rl = r - u (1 + r) <= min(rho, r).
//    Together |ln E(k) - ln B(k)| <= eps(r) = u / (rl (1 - N u) - u) + u (1 + r) / rl
//    + 4u, which falls as r grows, so eps = eps(r1) holds for every candidate. The
//    shape also asks eps <= 1e-3. (Monthly: eps is about 5e-8; daily: about 2e-6.)
//
// 3. Excluding candidates. Let lower > 0. If E(a) < lower (1 - 3 eps), then for every
//    j <= a: E(j) <= e^eps B(j) <= e^eps B(a) <= e^2eps E(a) < lower. If upper > 0 and
//    E(b) > upper (1 + 3 eps), then every j >= b has E(j) > upper in the same way.
//    E is positive (at least Loan / N / 2, a normal number), so lower <= 0 excludes
//    nothing and upper <= 0 excludes everything. The candidates after a are evaluated
//    exactly in ascending order; the first in the window is the answer, and the first
//    above upper (1 + 3 eps) shows that none follows.
//
// 4. Faults. In the shape the only faults are overflows: of the power loop, of
//    WorkFactor = (G - 1) / r, of WorkValue = Loan G, of Result. The power loop is
//    monotone in g (each step multiplies larger non-negative numbers and rounds
//    monotonically), so its overflow, and that of Loan G, happen for every candidate
//    from some index on. WorkFactor is V(rho) (rho / r) ((G - 1) / (X1 - 1)) with
//    V(rho) = (X1 - 1) / rho = 1 + g + ... + g^(N-1) non-decreasing in k; by the bounds
//    of 2 it stays within epsW = eps + N u of V in the logarithm. Hence if candidate K
//    evaluates without a fault, with WorkFactor <= max (1 - 3 epsW) and Result <=
//    max (1 - 3 eps), no candidate j <= K faults. Such a K is found by bisection; up to
//    K only the window can end the scan. Past K the scan continues literally from K + 1
//    (in practice the first of those candidates already faults).
//
// 5. Other loans. Rounding to nearest is symmetric and so is every fault check, so a
//    loan of -L gives exactly -E at every candidate and faults where L faults: the
//    search runs on L with the window mirrored (-upper .. -lower). A zero loan makes
//    every payment that does not fault zero (WorkValue 0, Result 0 / WorkFactor), and
//    its faults are those of 4: the first candidate answers when the window holds 0,
//    none of the fault-free prefix otherwise.
//
// Everything else (a loan of magnitude below 1e-200; a Frequency of zero, negative, or
// so small or large that the rate per period explodes or vanishes; a payment that is
// not finite) goes through the literal scan. Should an exact evaluation ever contradict the
// argument (a fault at or below K), the search drops its bracket and runs the literal scan too.
//
// The differential tests (test_rate_search) hold both searches against each other on
// a seeded corpus, field by field and bit by bit.

namespace {

constexpr long double kRoundingUnit = 0x1p-52L;
constexpr double kSmallestLoan = 1e-200;
constexpr double kLowestFrequency = 1e-6;
constexpr double kHighestFrequency = 1e5;
constexpr long double kWidestNoise = 1e-3L;
constexpr long double kDoubleMax = std::numeric_limits<double>::max();

// Thrown inside the bracketed search when an exact evaluation contradicts it.
struct BracketContradicted {};

// The number of factors of the computed power (see growByRepeatedMultiplication).
long double powerFactors(double periods) {
    constexpr double kMaxIndex = std::numeric_limits<std::int32_t>::max();
    if (!(periods > 1))
        return 1;
    return periods >= kMaxIndex ? kMaxIndex : std::ceil(periods);
}

struct NoiseBounds {
    long double payment;    // eps: log distance of Result from the ideal payment
    long double workFactor; // epsW: log distance of WorkFactor from its ideal
};

std::optional<NoiseBounds> provenNoise(const LoanFigures& figures) {
    const double loan = std::fabs(figures.Loan);
    if (!(loan == 0 || (loan >= kSmallestLoan && std::isfinite(loan))))
        return std::nullopt;
    if (!std::isfinite(figures.Payment) || std::isnan(figures.Periods))
        return std::nullopt;
    if (!(figures.Frequency >= kLowestFrequency && figures.Frequency <= kHighestFrequency))
        return std::nullopt;

    // The rate of candidate 1, the smallest of all, computed as the scan computes it.
    LoanFigures first = figures;
    first.TrialRate = xm::store(xm::div(1.0L, 100000.0L));
    setPeriodRate(first, first.TrialRate);

    const long double u = kRoundingUnit;
    const long double r = first.PeriodRate;
    const long double n = powerFactors(figures.Periods);
    const long double rateLow = r - u * (1 + r);
    const long double powerSlack = rateLow * (1 - n * u) - u;
    if (!(rateLow > 0 && powerSlack > 0))
        return std::nullopt;
    const long double eps = u / powerSlack + u * (1 + r) / rateLow + 4 * u;
    if (!(eps <= kWidestNoise))
        return std::nullopt;
    return NoiseBounds{eps, eps + n * u};
}

class BracketedSearch {
public:
    BracketedSearch(const LoanFigures& figures, NoiseBounds noise, FastSearchTrace& trace)
        : base_(withLoan(figures, std::fabs(figures.Loan))), noise_(noise), trace_(trace),
          window_(figures.Payment), factors_(powerFactors(figures.Periods)) {
        if (figures.Loan < 0) {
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
        const std::int32_t end = faultFreePrefixEnd();
        if (end == 0)
            return {0, end};
        if (base_.Loan == 0)
            return {window_.contains(0.0) ? 1 : 0, end};
        if (!(window_.upper > 0))
            return {0, end};

        const long double highCut = window_.upper * (1 + 3 * noise_.payment);
        std::int32_t below = 0;
        if (window_.lower > 0) {
            const long double lowCut = window_.lower * (1 - 3 * noise_.payment);
            below = lastProvenBelow(approximateFirstReaching(window_.lower, end) - 1, end, lowCut);
        }
        for (std::int32_t k = below + 1; k <= end; ++k) {
            pollStopAtCandidate(k);
            const double payment = paymentAt(k);
            if (window_.contains(payment))
                return {k, end};
            if (payment > highCut)
                break;
        }
        return {0, end};
    }

private:
    std::optional<LoanFigures> tryCandidate(std::int32_t k) const {
        ++trace_.candidatesEvaluated;
        LoanFigures f = base_;
        try {
            evaluateCandidate(f, k);
        } catch (const CalcError&) {
            return std::nullopt;
        }
        return f;
    }

    // The exact payment of a candidate inside the fault-free prefix.
    double paymentAt(std::int32_t k) const {
        const std::optional<LoanFigures> f = tryCandidate(k);
        if (!f)
            throw BracketContradicted{};
        return f->Result;
    }

    // The largest K found by bisection such that candidate K certifies that none of
    // 1 .. K faults (part 4 of the argument); 0 when candidate 1 does not.
    std::int32_t faultFreePrefixEnd() const {
        const long double workFactorCap = kDoubleMax * (1 - 3 * noise_.workFactor);
        const long double paymentCap = kDoubleMax * (1 - 3 * noise_.payment);
        const auto certifies = [&](std::int32_t k) {
            const std::optional<LoanFigures> f = tryCandidate(k);
            return f && f->WorkFactor <= workFactorCap && f->Result <= paymentCap;
        };
        if (certifies(kLastCandidate))
            return kLastCandidate;
        std::int32_t good = 0;
        std::int32_t bad = kLastCandidate;
        while (bad - good > 1) {
            const std::int32_t mid = good + (bad - good) / 2;
            (certifies(mid) ? good : bad) = mid;
        }
        return good;
    }

    // The annuity payment in double through the library's log1p and expm1: only a
    // place to start looking, never part of a decision.
    double approximatePayment(std::int32_t k) const {
        const double rate = k * 1e-7 / base_.Frequency;
        return base_.Loan * rate / -std::expm1(-static_cast<double>(factors_) * std::log1p(rate));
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

    // A candidate a in [0, last] with E(a) < lowCut, which rules out every candidate up
    // to a (part 3), as close below the window as a gallop from `start` and a bisection
    // get it: E(a + 1) >= lowCut unless a = last. Candidate 0 stands for the empty prefix.
    std::int32_t lastProvenBelow(std::int32_t start, std::int32_t last, long double lowCut) const {
        const auto below = [&](std::int32_t k) { return k == 0 || paymentAt(k) < lowCut; };
        std::int32_t yes;
        std::int32_t no;
        start = std::clamp<std::int32_t>(start, 0, last);
        if (below(start)) {
            yes = start;
            for (std::int32_t step = 1;; step *= 2) {
                if (yes == last)
                    return last;
                const std::int32_t next = yes + std::min(step, last - yes);
                if (!below(next)) {
                    no = next;
                    break;
                }
                yes = next;
            }
        } else {
            no = start;
            for (std::int32_t step = 1;; step *= 2) {
                const std::int32_t next = no - std::min(step, no);
                if (below(next)) {
                    yes = next;
                    break;
                }
                no = next;
            }
        }
        while (no - yes > 1) {
            const std::int32_t mid = yes + (no - yes) / 2;
            (below(mid) ? yes : no) = mid;
        }
        return yes;
    }

    static LoanFigures withLoan(LoanFigures figures, double loan) {
        figures.Loan = loan;
        return figures;
    }

    const LoanFigures base_; // with the loan's magnitude; the window is mirrored instead
    const NoiseBounds noise_;
    FastSearchTrace& trace_;
    RateWindow window_;
    const long double factors_;
};

// The scan's own acceptance of a candidate.
bool accept(LoanFigures& figures) {
    figures.RatePercent = figures.TrialRate;
    figures.SearchIndex = kLastCandidate;
    return true;
}

// The literal scan picked up after candidate `done`, which did not fault and did not
// match: the figures are first brought to what that candidate left.
bool literalScanAfter(LoanFigures& figures, std::int32_t done, FastSearchTrace& trace) {
    evaluateCandidate(figures, done);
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
    const std::optional<NoiseBounds> noise = provenNoise(figures);
    if (!noise)
        return literalRateSearch(figures);

    BracketedSearch::Finding finding;
    try {
        finding = BracketedSearch(figures, *noise, trace).find();
    } catch (const BracketContradicted&) {
        trace.route = FastSearchTrace::Route::ProofMismatch;
        return literalRateSearch(figures);
    }
    trace.route = FastSearchTrace::Route::Bracketed;

    // Up to here only copies were evaluated; now the figures take the state of the
    // last candidate the literal scan would try.
    figures.TrialRate = 0;
    figures.SearchIndex = 0;
    ++trace.candidatesEvaluated;
    if (finding.match != 0) {
        evaluateCandidate(figures, finding.match);
        return accept(figures);
    }
    if (finding.faultFreeEnd == kLastCandidate) {
        evaluateCandidate(figures, kLastCandidate);
        return false;
    }
    if (finding.faultFreeEnd == 0)
        return literalRateSearch(figures);
    return literalScanAfter(figures, finding.faultFreeEnd, trace);
}

bool fastRateSearch(LoanFigures& figures) {
    FastSearchTrace trace;
    return fastRateSearch(figures, trace);
}

} // namespace pelmora
