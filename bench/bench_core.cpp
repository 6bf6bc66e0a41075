#include "core/Hitung.h"
#include "core/Itung.h"
#include "core/RateSearch.h"

#include <benchmark/benchmark.h>

using namespace pelmora;

namespace {

struct IgnoredNotices : NoticeSink {
    void notice(const std::string&) override {}
};

// One Calculate in Payment mode: 100000 over 360 monthly payments at 10 %.
void BM_ItungPayment360(benchmark::State& state) {
    IgnoredNotices notices;
    for (auto _ : state) {
        LoanFields fields;
        fields.per = "360";
        LoanFigures figures;
        itung(fields, figures, ComputeMode::Payment, true, notices, '.');
        benchmark::DoNotOptimize(fields.tot);
    }
}
BENCHMARK(BM_ItungPayment360);

// The 25 cells of the Payment table around the same loan.
void BM_HitungPayment360(benchmark::State& state) {
    LoanFields fields;
    PlainProgress progress;
    const char* rates[] = {"9.75", "9.875", "10", "10.125", "10.25"};
    const char* loans[] = {"99800", "99900", "100000", "100100", "100200"};
    for (auto _ : state) {
        TextMatrix matrix;
        for (int i = 1; i <= 5; ++i) {
            matrix.setCell(i, 0, rates[i - 1]);
            matrix.setCell(0, i, loans[i - 1]);
        }
        LoanFigures figures;
        figures.Frequency = 12;
        figures.Periods = 360;
        hitung(matrix, fields, figures, ComputeMode::Payment, false, progress, '.');
        benchmark::DoNotOptimize(matrix);
    }
}
BENCHMARK(BM_HitungPayment360);

// The literal scan up to its match at 9.99998 %: about a million candidates of 359
// multiplications each.
void BM_LiteralRateSearchMatch(benchmark::State& state) {
    for (auto _ : state) {
        LoanFigures figures;
        figures.Loan = 100000;
        figures.Payment = 877.57;
        figures.Periods = 360;
        figures.Frequency = 12;
        benchmark::DoNotOptimize(literalRateSearch(figures));
    }
}
BENCHMARK(BM_LiteralRateSearchMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
