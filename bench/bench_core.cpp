// One Calculate in Payment mode (loan 100000 at 10 %, monthly, taxes included) over
// 12, 360, 3,600 and 36,000 periods, now and with the former core (bench/reference)
// in the same run; and the 25 cells of the Payment table at 360 periods.

#include "RatioTable.h"
#include "core/Hitung.h"
#include "core/Itung.h"
#include "reference/Reference.h"

#include <benchmark/benchmark.h>

#include <string>

namespace pelmora::bench {
namespace {

// Swallows every notice, so each timed run spends nothing on reporting; the sink at 436 does the
// same for the former core's type.
struct IgnoredNotices : NoticeSink {
    void notice(const std::string&) override {}
};
struct IgnoredNoticesBefore : pelmora_reference::NoticeSink {
    void notice(const std::string&) override {}
};

// Registers a pair named "payment/<periods>_periods/new" and ".../today"; the table splits at the
// last slash, so both land in one row keyed "payment/<periods>_periods". `periods` points to a
// string literal, so capturing it by value stays valid after this returns.
void registerCalculation(const char* periods) {
    const std::string name = std::string("payment/") + periods + "_periods";
    benchmark::RegisterBenchmark((name + "/new").c_str(), [=](benchmark::State& state) {
        IgnoredNotices notices;
        for (auto _ : state) {
            // Fields and figures are built anew in each iteration, so every run starts from the
            // same inputs rather than from the last run's results.
            LoanFields fields;
            fields.per = periods;
            LoanFigures figures;
            itung(fields, figures, ComputeMode::Payment, true, notices, '.');
            benchmark::DoNotOptimize(fields.tot);
        }
    });
    benchmark::RegisterBenchmark((name + "/today").c_str(), [=](benchmark::State& state) {
        namespace before = pelmora_reference;
        IgnoredNoticesBefore notices;
        for (auto _ : state) {
            before::LoanFields fields;
            fields.per = periods;
            before::LoanFigures figures;
            before::itung(fields, figures, before::ComputeMode::Payment, true, notices, '.');
            benchmark::DoNotOptimize(fields.tot);
        }
    });
}

// Runs the same steps for either core: the type parameters and the two arguments choose the new or
// the former types and functions.
template <typename Matrix, typename Fields, typename Figures, typename Progress, typename Hitung,
          typename Mode>
void paymentTable(Hitung hitungOf, Mode payment) {
    static const char* rates[] = {"9.75", "9.875", "10", "10.125", "10.25"};
    static const char* loans[] = {"99800", "99900", "100000", "100100", "100200"};
    Fields fields;
    Progress progress;
    Matrix matrix;
    // Rates go down column 0 and loans across row 0, at indices 1 to 5, leaving cell (0,0) empty
    // and 25 cells to compute.
    for (int i = 1; i <= 5; ++i) {
        matrix.setCell(i, 0, rates[i - 1]);
        matrix.setCell(0, i, loans[i - 1]);
    }
    Figures figures;
    figures.Frequency = 12;
    figures.Periods = 360;
    hitungOf(matrix, fields, figures, payment, false, progress, '.');
    benchmark::DoNotOptimize(matrix);
}

void registerTable() {
    benchmark::RegisterBenchmark("payment_table/360_periods/new", [](benchmark::State& state) {
        for (auto _ : state)
            paymentTable<TextMatrix, LoanFields, LoanFigures, PlainProgress>(hitung,
                                                                              ComputeMode::Payment);
    });
    benchmark::RegisterBenchmark("payment_table/360_periods/today", [](benchmark::State& state) {
        namespace before = pelmora_reference;
        for (auto _ : state)
            paymentTable<before::TextMatrix, before::LoanFields, before::LoanFigures,
                         before::PlainProgress>(before::hitung, before::ComputeMode::Payment);
    });
}

} // namespace
} // namespace pelmora::bench

int main(int argc, char** argv) {
    using namespace pelmora::bench;
    // Registration order fixes the table's order, because the reporter keeps keys in the order it
    // first sees them: 12, 360, 3600, 36000 periods, then the payment table.
    for (const char* periods : {"12", "360", "3600", "36000"})
        registerCalculation(periods);
    registerTable();
    return runWithRatioTable(argc, argv);
}
