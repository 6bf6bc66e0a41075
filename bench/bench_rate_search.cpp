// The Rates search and the Rates panel at every frequency and term, now and with the
// former core (bench/reference) in the same run:
//   - match: loan 100000, the payment at 10 % rounded to cents;
//   - miss: loan 100000000, a payment halfway between the candidates 10 % and
//     10.00001 %, whose payments lie further apart than the window is wide;
//   - panel: a Calculate in Rates mode with the multiple result panel open around the
//     match: two itung runs and a hitung over 25 cells, 27 searches;
//   - at 9,000 monthly periods the highest candidates overflow: the match needs the
//     overflow bounded, and a payment above every candidate ("overflow") ends with the
//     literal scan's error at the first faulting candidate.
// Then the literal scan itself at 360 months (seconds per run), measured once each.

#include "RatioTable.h"
#include "core/Axes.h"
#include "core/CalcError.h"
#include "core/FastRateSearch.h"
#include "core/Growth.h"
#include "core/Hitung.h"
#include "core/Itung.h"
#include "core/NumberText.h"
#include "core/RateSearch.h"
#include "reference/Reference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmora::bench {
namespace {

struct Term {
    const char* label;
    double periods;
    double frequency;
    bool overflows; // the highest candidates overflow
};

constexpr Term kTerms[] = {
    {"monthly_30y", 360, 12, false},  {"monthly_40y", 480, 12, false},
    {"weekly_40y", 2080, 52, false},  {"daily_30y", 10950, 365, false},
    {"daily_40y", 14600, 365, false}, {"monthly_9000", 9000, 12, true},
};

constexpr std::int32_t kTenPercent = 1'000'000;
constexpr char kSeparator = '.';

template <typename Figures> Figures searchInputs(const Term& t, double loan, double payment) {
    Figures f;
    f.Loan = loan;
    f.Payment = payment;
    f.Periods = t.periods;
    f.Frequency = t.frequency;
    return f;
}

double paymentAtCandidate(const Term& t, double loan, std::int32_t k) {
    LoanFigures f = searchInputs<LoanFigures>(t, loan, 0);
    evaluateCandidate(f, k);
    return f.Result;
}

double matchPayment(const Term& t) {
    return std::round(paymentAtCandidate(t, 100000, kTenPercent) * 100) / 100;
}

constexpr double kMissLoan = 1e8;
double missPayment(const Term& t) {
    return (paymentAtCandidate(t, kMissLoan, kTenPercent) +
            paymentAtCandidate(t, kMissLoan, kTenPercent + 1)) /
           2;
}

// One search; an arithmetic fault is one of its outcomes. The program's search is
// fastRateSearch; the trace counts its exact candidate evaluations.
bool searchNow(LoanFigures f, FastSearchTrace& trace) {
    try {
        return fastRateSearch(f, trace);
    } catch (const CalcError&) {
        return false;
    }
}
bool searchBefore(pelmora_reference::LoanFigures f) {
    try {
        return pelmora_reference::searchRate(f);
    } catch (const pelmora_reference::CalcError&) {
        return false;
    }
}

void registerSearch(const Term& t, const char* kind, double loan, double payment) {
    const std::string name = std::string("search/") + kind + "/" + t.label;
    benchmark::RegisterBenchmark((name + "/new").c_str(), [=](benchmark::State& state) {
        FastSearchTrace trace;
        for (auto _ : state)
            benchmark::DoNotOptimize(searchNow(searchInputs<LoanFigures>(t, loan, payment), trace));
        state.counters["exact_candidates"] = static_cast<double>(trace.candidatesEvaluated);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/today").c_str(), [=](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(
                searchBefore(searchInputs<pelmora_reference::LoanFigures>(t, loan, payment)));
    })->Unit(benchmark::kMicrosecond);
}

// The panel's texts around the match: the fields and the five headings of each axis.
struct PanelTexts {
    std::string loan, pmt, per, frek;
    std::array<std::string, 5> rows, columns;
};

PanelTexts panelTexts(const Term& t) {
    PanelTexts p;
    p.loan = "100000";
    p.pmt = FormatNumber(matchPayment(t), FixedPattern::TwoDecimals, kSeparator);
    p.per = FormatGeneral(t.periods, kSeparator);
    p.frek = FormatGeneral(t.frequency, kSeparator);
    const ComputeMode mode = ComputeMode::Rates;
    p.rows = headingTexts(p.loan, varyItems(mode, kSeparator).front(), kSeparator);
    p.columns = headingTexts(p.pmt, varxItems(mode, kSeparator).front(), kSeparator);
    return p;
}

// Calculate with the panel open, as the window runs it: itung, the mode switch
// (which empties the outputs), itung again, the headings, hitung. The same steps for
// either core: the types and functions of the new core or of the former one.
template <typename Fields, typename Figures, typename Matrix, typename Progress, typename Sink,
          typename Mode, typename Itung, typename Hitung>
void panelRefresh(const PanelTexts& p, Itung itungOf, Hitung hitungOf, Mode rates) {
    Fields fields;
    fields.loan = p.loan;
    fields.pmt = p.pmt;
    fields.per = p.per;
    fields.rat = "";
    fields.frek = p.frek;
    Figures figures;
    Sink notices;
    Progress progress;
    itungOf(fields, figures, rates, false, notices, kSeparator);
    fields.rat.clear();
    fields.tap.clear();
    fields.ip.clear();
    fields.tot.clear();
    itungOf(fields, figures, rates, false, notices, kSeparator);
    Matrix matrix;
    for (int i = 0; i < 5; ++i) {
        matrix.setCell(0, i + 1, p.rows[i]);
        matrix.setCell(i + 1, 0, p.columns[i]);
    }
    hitungOf(matrix, fields, figures, rates, false, progress, kSeparator);
    benchmark::DoNotOptimize(matrix);
}

struct SilentNotices : NoticeSink {
    void notice(const std::string&) override {}
};
struct SilentNoticesBefore : pelmora_reference::NoticeSink {
    void notice(const std::string&) override {}
};

void registerPanel(const Term& t) {
    const PanelTexts texts = panelTexts(t);
    const std::string name = std::string("panel/") + t.label;
    benchmark::RegisterBenchmark((name + "/new").c_str(), [=](benchmark::State& state) {
        for (auto _ : state)
            panelRefresh<LoanFields, LoanFigures, TextMatrix, PlainProgress, SilentNotices>(
                texts, itung, hitung, ComputeMode::Rates);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/today").c_str(), [=](benchmark::State& state) {
        namespace before = pelmora_reference;
        for (auto _ : state)
            panelRefresh<before::LoanFields, before::LoanFigures, before::TextMatrix,
                         before::PlainProgress, SilentNoticesBefore>(
                texts, before::itung, before::hitung, before::ComputeMode::Rates);
    })->Unit(benchmark::kMicrosecond);
}

// The literal scan at 360 monthly periods, for scale: about a million candidates to
// the match at 9.99998 %, all ten million for the miss.
void registerLiteral() {
    const Term& t = kTerms[0];
    benchmark::RegisterBenchmark("literal/match/monthly_30y", [=](benchmark::State& state) {
        for (auto _ : state) {
            LoanFigures f = searchInputs<LoanFigures>(t, 100000, 877.57);
            benchmark::DoNotOptimize(literalRateSearch(f));
        }
    })->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("literal/miss/monthly_30y", [=](benchmark::State& state) {
        for (auto _ : state) {
            LoanFigures f = searchInputs<LoanFigures>(t, 1000000, 8775.71);
            benchmark::DoNotOptimize(literalRateSearch(f));
        }
    })->Unit(benchmark::kMillisecond)->Iterations(1);
}

} // namespace
} // namespace pelmora::bench

int main(int argc, char** argv) {
    using namespace pelmora::bench;
    for (const Term& t : kTerms) {
        registerSearch(t, "match", 100000, matchPayment(t));
        if (t.overflows)
            registerSearch(t, "overflow", 100000, 1e9);
        else
            registerSearch(t, "miss", kMissLoan, missPayment(t));
    }
    for (const Term& t : kTerms)
        registerPanel(t);
    registerLiteral();
    return runWithRatioTable(argc, argv);
}
