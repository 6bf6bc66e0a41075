// The Rates search, bracketed against literal, on the cases the window meets:
//   a) a match at 9.99998 % (loan 100000, 360 monthly payments, payment 877.57);
//   b) a miss (loan 1000000, 360 monthly, payment 8775.71: no candidate lies in the
//      window), which costs the literal scan all ten million candidates;
//   c) a Calculate in Rates mode with the multiple result panel open around (a): two
//      itung runs and a hitung over 25 cells, 27 searches.
// The literal runs are measured once each; they take seconds to minutes.

#include "core/Axes.h"
#include "core/FastRateSearch.h"
#include "core/Hitung.h"
#include "core/Itung.h"
#include "core/NumberText.h"
#include "core/RateSearch.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace pelmora {
namespace {

LoanFigures searchInputs(double loan, double payment) {
    LoanFigures f;
    f.Loan = loan;
    f.Payment = payment;
    f.Periods = 360;
    f.Frequency = 12;
    return f;
}

template <bool (*Search)(LoanFigures&)>
void searchOnce(benchmark::State& state, double loan, double payment) {
    for (auto _ : state) {
        LoanFigures f = searchInputs(loan, payment);
        benchmark::DoNotOptimize(Search(f));
        benchmark::DoNotOptimize(f);
    }
}

void BM_MatchFast(benchmark::State& state) {
    searchOnce<fastRateSearch>(state, 100000, 877.57);
}
void BM_MatchLiteral(benchmark::State& state) {
    searchOnce<literalRateSearch>(state, 100000, 877.57);
}
void BM_MissFast(benchmark::State& state) {
    searchOnce<fastRateSearch>(state, 1000000, 8775.71);
}
void BM_MissLiteral(benchmark::State& state) {
    searchOnce<literalRateSearch>(state, 1000000, 8775.71);
}

class SilentNotices : public NoticeSink {
public:
    void notice(const std::string&) override {}
};

constexpr char kSeparator = '.';

LoanFields rateFields() {
    LoanFields fields;
    fields.loan = "100000";
    fields.pmt = "877.57";
    fields.per = "360";
    fields.rat = "";
    fields.frek = "12";
    return fields;
}

// Calculate with the panel open, as the window (and pelmora-calc's "panel") runs it:
// itung, the mode switch, itung again, the first increment of both lists, the row and
// column headings, hitung.
void panelRefresh(LoanFields& fields, LoanFigures& figures, TextMatrix& matrix) {
    SilentNotices notices;
    PlainProgress progress;
    const ComputeMode mode = ComputeMode::Rates;
    itung(fields, figures, mode, false, notices, kSeparator);
    fields.rat.clear();
    fields.tap.clear();
    fields.ip.clear();
    fields.tot.clear();
    itung(fields, figures, mode, false, notices, kSeparator);
    const auto rows = headingTexts(fields.loan, varyItems(mode, kSeparator).front(), kSeparator);
    const auto columns = headingTexts(fields.pmt, varxItems(mode, kSeparator).front(), kSeparator);
    matrix = TextMatrix{};
    for (int i = 0; i < 5; ++i) {
        matrix.setCell(0, i + 1, rows[i]);
        matrix.setCell(i + 1, 0, columns[i]);
    }
    hitung(matrix, fields, figures, mode, false, progress, kSeparator);
}

void BM_PanelFast(benchmark::State& state) {
    for (auto _ : state) {
        LoanFields fields = rateFields();
        LoanFigures figures;
        TextMatrix matrix;
        panelRefresh(fields, figures, matrix);
        benchmark::DoNotOptimize(matrix);
    }
}

// The same 27 searches through the literal scan: the two of itung, then one per cell.
void BM_PanelLiteral(benchmark::State& state) {
    LoanFields fields = rateFields();
    LoanFigures figures;
    TextMatrix matrix;
    panelRefresh(fields, figures, matrix); // only to read the headings it fills
    std::vector<LoanFigures> searches(2, searchInputs(100000, 877.57));
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r)
            searches.push_back(searchInputs(TextToNumber(matrix.cell(0, r), kSeparator),
                                            TextToNumber(matrix.cell(c, 0), kSeparator)));
    for (auto _ : state) {
        for (LoanFigures f : searches) {
            benchmark::DoNotOptimize(literalRateSearch(f));
            benchmark::DoNotOptimize(f);
        }
    }
}

BENCHMARK(BM_MatchFast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MissFast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MissLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PanelFast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace pelmora

BENCHMARK_MAIN();
