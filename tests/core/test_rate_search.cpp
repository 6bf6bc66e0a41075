// The bracketed rate search against the literal scan it must reproduce: the same
// returned answer, the same error text and every LoanFigures field bit for bit.
//
// Built twice: the default program runs a corpus whose literal scans are cheap
// (matches at low indices, misses only where a candidate costs one multiplication);
// the program built with PELMORA_LONG_CORPUS runs a larger corpus with realistic
// matches, misses at many periods and the overflow bands (CTest label "long").

#include "core/CalcError.h"
#include "core/FastRateSearch.h"
#include "core/Growth.h"
#include "core/RateSearch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace pelmora {
namespace {

struct Outcome {
    bool matched = false;
    std::string error; // empty when the search ended normally
    LoanFigures figures;
};

template <typename Search> Outcome runSearch(Search search, LoanFigures figures) {
    Outcome outcome;
    try {
        outcome.matched = search(figures);
    } catch (const CalcError& e) {
        outcome.error = e.what();
    }
    outcome.figures = figures;
    return outcome;
}

// Every field, by its bits: a -0 or a different NaN is a difference too.
std::string figureDifferences(const LoanFigures& want, const LoanFigures& got) {
    std::ostringstream out;
    out.precision(17);
    const auto compare = [&](const char* name, double a, double b) {
        if (std::bit_cast<std::uint64_t>(a) != std::bit_cast<std::uint64_t>(b))
            out << " " << name << " literal " << a << " fast " << b << ";";
    };
    compare("Loan", want.Loan, got.Loan);
    compare("Payment", want.Payment, got.Payment);
    compare("Periods", want.Periods, got.Periods);
    compare("RatePercent", want.RatePercent, got.RatePercent);
    compare("Frequency", want.Frequency, got.Frequency);
    compare("PeriodRate", want.PeriodRate, got.PeriodRate);
    compare("WorkValue", want.WorkValue, got.WorkValue);
    compare("WorkFactor", want.WorkFactor, got.WorkFactor);
    compare("Growth", want.Growth, got.Growth);
    compare("StepFactor", want.StepFactor, got.StepFactor);
    compare("Result", want.Result, got.Result);
    compare("TotalPaid", want.TotalPaid, got.TotalPaid);
    compare("InterestPaid", want.InterestPaid, got.InterestPaid);
    compare("TrialRate", want.TrialRate, got.TrialRate);
    if (want.PowerIndex != got.PowerIndex)
        out << " PowerIndex literal " << want.PowerIndex << " fast " << got.PowerIndex << ";";
    if (want.SearchIndex != got.SearchIndex)
        out << " SearchIndex literal " << want.SearchIndex << " fast " << got.SearchIndex << ";";
    return out.str();
}

struct Case {
    std::string label;
    LoanFigures figures;
};

std::string describe(const Case& c) {
    std::ostringstream out;
    out.precision(17);
    out << c.label << " (Loan " << c.figures.Loan << ", Payment " << c.figures.Payment
        << ", Periods " << c.figures.Periods << ", Frequency " << c.figures.Frequency << ")";
    return out.str();
}

struct Tally {
    int cases = 0, matches = 0, misses = 0, errors = 0;
    int bracketed = 0, literal = 0, mismatched = 0;
    long long fastEvaluations = 0;
};

// Runs both searches on one case and records any difference as a test failure.
void compareOnCase(const Case& c, Tally& tally) {
    const Outcome literal = runSearch(literalRateSearch, c.figures);
    FastSearchTrace trace;
    const Outcome fast =
        runSearch([&](LoanFigures& f) { return fastRateSearch(f, trace); }, c.figures);

    ++tally.cases;
    tally.matches += literal.matched;
    tally.errors += !literal.error.empty();
    tally.misses += !literal.matched && literal.error.empty();
    tally.bracketed += trace.route == FastSearchTrace::Route::Bracketed;
    tally.literal += trace.route == FastSearchTrace::Route::Literal;
    tally.mismatched += trace.route == FastSearchTrace::Route::ProofMismatch;
    tally.fastEvaluations += trace.candidatesEvaluated;

    EXPECT_EQ(literal.matched, fast.matched) << describe(c);
    EXPECT_EQ(literal.error, fast.error) << describe(c);
    const std::string differences = figureDifferences(literal.figures, fast.figures);
    EXPECT_TRUE(differences.empty()) << describe(c) << ":" << differences;
    EXPECT_NE(trace.route, FastSearchTrace::Route::ProofMismatch) << describe(c);
}

// ---------------------------------------------------------------------------------
// The corpus.

constexpr double kFrequencies[] = {365, 360, 52, 26, 24, 12, 4, 2, 1};

// What one exact candidate gives, as the scan computes it.
std::optional<double> exactPayment(const LoanFigures& base, std::int32_t k) {
    if (k < 1 || k > kLastCandidate)
        return std::nullopt;
    LoanFigures f = base;
    try {
        evaluateCandidate(f, k);
    } catch (const CalcError&) {
        return std::nullopt;
    }
    return f.Result;
}

// The payment whose window puts `value` exactly on its lower edge (inside), and the
// next double up, which puts it just outside.
double lowerEdgePayment(double value) {
    double p = static_cast<double>(static_cast<long double>(value) + 0.0001L);
    while (!RateWindow(p).contains(value))
        p = std::nextafter(p, -INFINITY);
    while (RateWindow(std::nextafter(p, INFINITY)).contains(value))
        p = std::nextafter(p, INFINITY);
    return p;
}

// The payment whose window puts `value` exactly on its upper edge (inside); the next
// double down puts it just outside.
double upperEdgePayment(double value) {
    double p = static_cast<double>(static_cast<long double>(value) - 0.001L);
    while (!RateWindow(p).contains(value))
        p = std::nextafter(p, INFINITY);
    while (RateWindow(std::nextafter(p, -INFINITY)).contains(value))
        p = std::nextafter(p, -INFINITY);
    return p;
}

// Stale values in every field the search writes, the same for both searches, so a
// field the fast search forgets to bring to the literal's state shows.
LoanFigures staleFigures(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    LoanFigures f;
    f.RatePercent = any(rng);
    f.PeriodRate = any(rng);
    f.WorkValue = any(rng);
    f.WorkFactor = any(rng);
    f.Growth = any(rng);
    f.StepFactor = any(rng);
    f.Result = any(rng);
    f.TotalPaid = any(rng);
    f.InterestPaid = any(rng);
    f.TrialRate = any(rng);
    f.PowerIndex = static_cast<std::int32_t>(rng() % 1000);
    f.SearchIndex = static_cast<std::int32_t>(rng() % 1000);
    return f;
}

struct CorpusSize {
    int ordinary;            // generated edge cases of ordinary loans
    std::int32_t maxIndex;   // highest candidate an ordinary case aims at
    long long literalBudget; // candidates x (periods + 8) one literal scan may cost
    int missesAllowed;       // generated cases that may scan all ten million
    double missPeriodsLimit; // ... and at most this many periods
    int wide;                // generated cases over the whole range of every input
};

#ifdef PELMORA_LONG_CORPUS
constexpr CorpusSize kSize{600, 10'000'000, 400'000'000LL, 12, 120, 20000};
constexpr std::uint64_t kSeed = 0x5eed'1006;
#else
constexpr CorpusSize kSize{120, 10'000'000, 3'000'000LL, 1, 1, 400};
constexpr std::uint64_t kSeed = 0x5eed'0003;
#endif

class CorpusBuilder {
public:
    explicit CorpusBuilder(std::uint64_t seed) : rng_(seed) {}

    std::vector<Case> ordinary(const CorpusSize& size) {
        std::vector<Case> cases;
        int misses = 0;
        while (static_cast<int>(cases.size()) < size.ordinary) {
            LoanFigures f = staleFigures(rng_);
            f.Frequency = kFrequencies[rng_() % std::size(kFrequencies)];
            f.Periods = pick({1, 2, 3, 6, 12, 24, 36, 60, 120, 240, 360, 480});
            f.Loan = std::round(std::pow(10.0, uniform(2, 7.5)) * 100) / 100;
            if (rng_() % 8 == 0)
                f.Loan = -f.Loan; // the payments fall as the rate rises

            const long long perCandidate = static_cast<long long>(f.Periods) + 8;
            const long long reach =
                std::min<long long>(size.maxIndex, size.literalBudget / perCandidate);
            // Low indices more often: most cheap cases live there.
            const auto k = static_cast<std::int32_t>(
                std::clamp<long long>(std::llround(std::pow(reach, uniform(0, 1))), 1, reach));
            const std::optional<double> here = exactPayment(f, k);
            const std::optional<double> next = exactPayment(f, k + 1);
            if (!here || !next)
                continue;

            static const char* kinds[] = {"inside lower edge",    "outside lower edge",
                                          "inside upper edge",    "outside upper edge",
                                          "between candidates",   "in cents",
                                          "below every candidate"};
            const int kind = static_cast<int>(rng_() % std::size(kinds));
            switch (kind) {
            case 0:
                f.Payment = lowerEdgePayment(*here);
                break;
            case 1:
                f.Payment = std::nextafter(lowerEdgePayment(*here), INFINITY);
                break;
            case 2:
                f.Payment = upperEdgePayment(*here);
                break;
            case 3:
                f.Payment = std::nextafter(upperEdgePayment(*here), -INFINITY);
                break;
            case 4:
                f.Payment = (*here + *next) / 2;
                break;
            case 5:
                f.Payment = std::round(*here * 100) / 100;
                break;
            default:
                f.Payment = *exactPayment(f, 1) - 0.01;
                break;
            }

            // The literal scan is affordable when a nearby candidate is known to end it;
            // otherwise it may walk all ten million candidates.
            if (!endsNear(f, k)) {
                if (misses >= size.missesAllowed || f.Periods > size.missPeriodsLimit)
                    continue;
                ++misses;
            }
            std::ostringstream label;
            label << kinds[kind] << " of candidate " << k;
            cases.push_back({label.str(), f});
        }
        return cases;
    }

    // Inputs from the whole range: frequencies from 1e-7 to 1e6 and a few zero or
    // negative ones, loans from 1e-300 to 1e308 of either sign, periods up to 3000 and
    // some at or below one. Kept to those whose literal scan ends by an early match or
    // fault, so that many of them fit in a short run.
    std::vector<Case> wide(int count) {
        std::vector<Case> cases;
        while (static_cast<int>(cases.size()) < count) {
            LoanFigures f = staleFigures(rng_);
            f.Frequency = (uniform(0, 1) < 0.1 ? -1 : 1) * std::pow(10.0, uniform(-7, 6));
            if (uniform(0, 1) < 0.03)
                f.Frequency = 0;
            f.Periods =
                uniform(0, 1) < 0.1 ? uniform(-2, 2) : std::floor(std::pow(10, uniform(0, 3.5)));
            f.Loan = (uniform(0, 1) < 0.1 ? -1 : 1) * std::pow(10.0, uniform(-300, 308.2));
            if (uniform(0, 1) < 0.3)
                f.Loan = std::pow(10.0, uniform(2, 10));
            if (uniform(0, 1) < 0.02)
                f.Loan = 0;
            const auto k = static_cast<std::int32_t>(1 + std::pow(3000, uniform(0, 1)));
            if (k * (std::max(f.Periods, 1.0) + 8) > 3e6)
                continue;
            const std::optional<double> here = exactPayment(f, k);
            if (!here)
                f.Payment = std::pow(10.0, uniform(-3, 17));
            else if (const int edge = static_cast<int>(rng_() % 5); edge < 2)
                f.Payment = lowerEdgePayment(*here) + (edge == 1 ? 1e-9 : 0);
            else if (edge < 4)
                f.Payment = upperEdgePayment(*here) - (edge == 3 ? 1e-9 : 0);
            else
                f.Payment = *here;
            if (!endsBy(f, k + 3))
                continue;
            cases.push_back({"wide range, candidate " + std::to_string(k), f});
        }
        return cases;
    }

private:
    // Some candidate up to `last` faults or lies in the window.
    bool endsBy(const LoanFigures& f, std::int32_t last) const {
        const RateWindow window(f.Payment);
        for (std::int32_t j = 1; j <= last; ++j) {
            const std::optional<double> payment = exactPayment(f, j);
            if (!payment || window.contains(*payment))
                return true;
        }
        return false;
    }

    bool endsNear(const LoanFigures& f, std::int32_t k) const {
        const RateWindow window(f.Payment);
        for (std::int32_t j = k - 3; j <= k + 3; ++j) {
            const std::optional<double> payment = exactPayment(f, j);
            if (j >= 1 && j <= kLastCandidate && (!payment || window.contains(*payment)))
                return true;
        }
        return false;
    }

    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(rng_);
    }
    double pick(std::initializer_list<double> values) {
        return values.begin()[rng_() % values.size()];
    }

    std::mt19937_64 rng_;
};

Case make(std::string label, double loan, double payment, double periods, double frequency) {
    std::mt19937_64 rng(std::hash<std::string>{}(label));
    LoanFigures f = staleFigures(rng);
    f.Loan = loan;
    f.Payment = payment;
    f.Periods = periods;
    f.Frequency = frequency;
    return {std::move(label), f};
}

// A payment exactly at candidate k of these inputs (the scan's own value).
double paymentAt(double loan, double periods, double frequency, std::int32_t k) {
    LoanFigures f;
    f.Loan = loan;
    f.Periods = periods;
    f.Frequency = frequency;
    return exactPayment(f, k).value();
}

// Inputs chosen by hand: the boundaries of the proven shape and the faults. Each one's
// literal scan is cheap (an early match or fault, or one multiplication per candidate).
std::vector<Case> boundaryCases() {
    constexpr double kMax = std::numeric_limits<double>::max();
    return {
        // Zero and negative values.
        make("zero loan, zero payment", 0, 0, 12, 12),
        make("zero loan, zero on the upper edge", 0, std::nextafter(-0.001, 0.0), 1, 12),
        make("negative loan", -100000, paymentAt(-100000, 12, 12, 777), 12, 12),
        make("negative payment, negative loan", -5000, -5000.5, 1, 12),
        make("zero frequency", 100000, 877.57, 360, 0),
        make("negative frequency", 100000, paymentAt(100000, 12, -12, 321), 12, -12),
        make("zero periods", 100000, paymentAt(100000, 0, 12, 4321), 0, 12),
        make("negative periods", 100000, paymentAt(100000, -5, 12, 99), -5, 12),
        make("one period", 100000, 100833.33, 1, 12),
        make("two periods", 100000, paymentAt(100000, 2, 12, 2500), 2, 12),
        make("fractional periods", 100000, paymentAt(100000, 2.5, 12, 2500), 2.5, 12),
        // The edges of the proven shape and beyond.
        make("tiny loan, inside", 1e-190, paymentAt(1e-190, 12, 12, 5), 12, 12),
        make("tiny loan, outside", 1e-250, 0, 12, 12),
        make("subnormal loan", 5e-320, 0, 3, 12),
        make("lowest frequency", 1e5, paymentAt(1e5, 12, 1e-6, 40), 12, 1e-6),
        make("frequency below the shape", 1e5, paymentAt(1e5, 12, 1e-7, 40), 12, 1e-7),
        make("highest frequency", 1e5, paymentAt(1e5, 12, 1e5, 300), 12, 1e5),
        make("frequency above the shape", 1e5, paymentAt(1e5, 12, 1e6, 300), 12, 1e6),
        // Faults: the power loop, Loan x Growth, Result and WorkFactor overflowing, with
        // a match just before the first faulting candidate and a payment beyond it.
        make("power overflows, payment beyond", 1e5, 1e30, 1000, 1e-3),
        make("power overflows, match first", 1e5, paymentAt(1e5, 1000, 1e-3, 9990), 1000, 1e-3),
        make("loan x growth overflows", 1e307, 1e306, 2, 1e-5),
        make("loan x growth, match first", 1e307, paymentAt(1e307, 2, 1e-5, 320), 2, 1e-5),
        make("loan near the double range", 1.79e308, kMax, 1, 12),
        make("result overflows", kMax / 1.5, kMax, 1, 1e-5),
        make("work factor overflows", 1, 1e300, 1750, 1e-5),
        make("work factor overflows, match first", 1, paymentAt(1, 1750, 1e-5, 40), 1750, 1e-5),
        make("payment at the double range", 1e300, kMax, 3, 1e-5),
    };
}

// Misses: the literal scan walks all ten million candidates.
std::vector<Case> fullScanCases() {
    std::vector<Case> cases{
        make("one period, between two candidates", 10000000, 10008333.40, 1, 12),
    };
#ifdef PELMORA_LONG_CORPUS
    cases.push_back(make("infinite payment", 1e5, INFINITY, 1, 12));
    cases.push_back(make("zero loan, payment off zero", 0, 0.0005, 2, 12));
    cases.push_back(make("negative payment", 1e5, -100, 1, 12));
    cases.push_back(make("negative loan, positive payment", -1e5, 100, 2, 12));
    cases.push_back(make("daily, below every candidate", 1e5, 100, 60, 365));
    cases.push_back(make("between candidates at 360 periods", 1000000, 8775.71, 360, 12));
#endif
    return cases;
}

#ifndef PELMORA_LONG_CORPUS

TEST(FastRateSearch, KnownAnswers) {
    // The first candidate in the window, found without the walk.
    struct Row {
        double loan, payment, periods, frequency;
        bool matched;
        double trialRate;
    } rows[] = {
        {100000, 877.57, 360, 12, true, 9.99998},
        {100000, 877.58, 360, 12, true, 10.00012},
        {1000000, 8775.71, 360, 12, false, 100}, // between 9.99999 % and 10 %
        {100000, 100833.33, 1, 12, true, 9.99996},
        // The panel's row headings reach zero and negative loans (100 - 2 x 100): their
        // payments are never positive, so these are misses, found without the walk too.
        {0, 877.57, 360, 12, false, 100},
        {-100, 877.57, 360, 12, false, 100},
        // Mirrored, the lopsided window reaches further down: one candidate earlier.
        {-100000, -877.57, 360, 12, true, 9.99997},
    };
    for (const Row& row : rows) {
        LoanFigures f;
        f.Loan = row.loan;
        f.Payment = row.payment;
        f.Periods = row.periods;
        f.Frequency = row.frequency;
        FastSearchTrace trace;
        EXPECT_EQ(fastRateSearch(f, trace), row.matched) << row.payment;
        EXPECT_EQ(f.TrialRate, row.trialRate) << row.payment;
        EXPECT_EQ(f.SearchIndex, kLastCandidate) << row.payment;
        EXPECT_EQ(trace.route, FastSearchTrace::Route::Bracketed) << row.payment;
        EXPECT_LT(trace.candidatesEvaluated, 60) << row.payment;
    }
}

// Near the answer the noise bound is tight enough that the candidates next to the
// window edge decide it: two exact evaluations for a match (the last one below and the
// match), three for a miss (below, above, and candidate 10,000,000 whose figures a miss
// leaves), at every frequency and term the window offers, and without evaluating near
// the overflow of 9,000 monthly periods. (The long corpus compares such terms with the
// literal scan.)
TEST(FastRateSearch, DecidesWithTheCandidatesNextToTheWindow) {
    struct Row {
        const char* label;
        double periods, frequency;
    } rows[] = {{"monthly 30 years", 360, 12},   {"monthly 40 years", 480, 12},
                {"weekly 40 years", 2080, 52},   {"daily 30 years", 10950, 365},
                {"daily 40 years", 14600, 365},  {"daily by 360, 40 years", 14400, 360},
                {"9,000 months", 9000, 12},      {"quarterly 40 years", 160, 4}};
    for (const Row& row : rows) {
        for (const double percent : {0.5, 10.0, 37.5}) {
            const auto k = static_cast<std::int32_t>(percent * 100000);
            const double match = paymentAt(100000, row.periods, row.frequency, k);
            const double miss = (paymentAt(1e8, row.periods, row.frequency, k) +
                                 paymentAt(1e8, row.periods, row.frequency, k + 1)) / 2;
            // (At 9,000 months the highest candidates overflow: a miss ends in that error.)
            const bool missPossible = row.periods < 9000;
            for (const auto& [payment, loan, matched, most] :
                 {std::tuple{match, 1e5, true, 2}, std::tuple{miss, 1e8, false, 3}}) {
                if (!matched && !missPossible)
                    continue;
                LoanFigures f;
                f.Loan = loan;
                f.Payment = payment;
                f.Periods = row.periods;
                f.Frequency = row.frequency;
                FastSearchTrace trace;
                EXPECT_EQ(fastRateSearch(f, trace), matched) << row.label << " at " << percent << " %";
                EXPECT_EQ(trace.route, FastSearchTrace::Route::Bracketed) << row.label;
                EXPECT_LE(trace.candidatesEvaluated, most)
                    << row.label << " at " << percent << " %, loan " << loan;
            }
        }
    }
}

TEST(FastRateSearch, MatchesTheLiteralScanOnTheBoundaries) {
    Tally tally;
    for (const Case& c : boundaryCases())
        compareOnCase(c, tally);
    for (const Case& c : fullScanCases())
        compareOnCase(c, tally);
    // Both routes and all three endings must be exercised, or the comparison proves little.
    EXPECT_GT(tally.bracketed, 10);
    EXPECT_GT(tally.literal, 5);
    EXPECT_GT(tally.errors, 3);
    EXPECT_GE(tally.misses, 1);
}

TEST(FastRateSearch, MatchesTheLiteralScanOnARealisticMatch) {
    // A mortgage at 0.5 %: 50,000 candidates of 360 periods for the literal scan.
    Tally tally;
    compareOnCase(make("realistic", 250000, paymentAt(250000, 360, 12, 50000) + 0.0005, 360, 12),
                  tally);
    EXPECT_EQ(tally.matches, 1);
}

#endif

TEST(FastRateSearch, MatchesTheLiteralScanOnASeededCorpus) {
    Tally tally;
    CorpusBuilder corpus(kSeed);
    for (const Case& c : corpus.ordinary(kSize))
        compareOnCase(c, tally);
    for (const Case& c : corpus.wide(kSize.wide))
        compareOnCase(c, tally);
#ifdef PELMORA_LONG_CORPUS
    for (const Case& c : boundaryCases())
        compareOnCase(c, tally);
    for (const Case& c : fullScanCases())
        compareOnCase(c, tally);
    compareOnCase(make("near 10 %", 100000, 877.57, 360, 12), tally);
    compareOnCase(make("near 10 %, a cent more", 100000, 877.58, 360, 12), tally);
    compareOnCase(make("near 10 %, ten times the loan", 1000000, 8775.72, 360, 12), tally);
    // Long terms, where the noise of the lowest candidates is largest against the step
    // from one candidate to the next, and an overflow that only the highest reach.
    compareOnCase(make("daily 30 years near 1 %", 100000,
                       std::round(paymentAt(100000, 10950, 365, 100000) * 100) / 100, 10950, 365),
                  tally);
    compareOnCase(make("weekly 40 years near 5 %", 100000,
                       std::round(paymentAt(100000, 2080, 52, 500000) * 100) / 100, 2080, 52),
                  tally);
    compareOnCase(make("9,000 months near 2 %", 100000,
                       std::round(paymentAt(100000, 9000, 12, 200000) * 100) / 100, 9000, 12),
                  tally);
    compareOnCase(make("daily 40 years, between candidates", 1e8,
                       (paymentAt(1e8, 14600, 365, 3000) + paymentAt(1e8, 14600, 365, 3001)) / 2,
                       14600, 365),
                  tally);
    compareOnCase(make("2,000 annual periods, payment above every candidate", 100000, 1e9, 2000, 1),
                  tally);
#endif
    std::cout << "corpus: " << tally.cases << " cases, " << tally.matches << " matches, "
              << tally.misses << " misses, " << tally.errors
              << " errors; fast route: " << tally.bracketed << " bracketed, " << tally.literal
              << " literal, " << tally.mismatched << " contradicted; " << tally.fastEvaluations
              << " exact candidate evaluations by the fast search\n";
    EXPECT_GT(tally.matches, tally.cases / 2);
    EXPECT_GT(tally.misses, 0);
}

} // namespace
} // namespace pelmora
