// The schedule window on a 40-year daily loan (14,600 payments scheduled), headless: how long it
// takes to open with its table, totals and charts painted, to follow one keystroke, and to scroll
// the table a page; beside them, the engine alone on the same loan as the yardstick.
#include "Schedule/ScheduleWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

const ScheduleStart kDaily40Years{QStringLiteral("300000"), QStringLiteral("365"),
                                  QStringLiteral("14600"), QStringLiteral("6"), QString()};

pelmora::ScheduleInputs daily40Years() {
    pelmora::ScheduleInputs inputs;
    inputs.loan = 30000000;
    inputs.paymentsPerYear = 365;
    inputs.payments = 14600;
    inputs.annualRate = pelmora::wholePercent(6);
    inputs.loanDate = std::chrono::year{2026} / std::chrono::January / 15;
    return inputs;
}

void BM_EngineDaily40Years(benchmark::State& state) {
    const pelmora::ScheduleInputs inputs = daily40Years();
    for (auto _ : state)
        benchmark::DoNotOptimize(pelmora::computeSchedule(inputs));
}
BENCHMARK(BM_EngineDaily40Years)->Unit(benchmark::kMillisecond);

// From nothing to a window on the screen with everything painted once: made, filled as
// the View menu fills it, shown, laid out and drawn (grab paints the whole window).
void BM_WindowOpensDaily40Years(benchmark::State& state) {
    for (auto _ : state) {
        auto window = std::make_unique<ScheduleWindow>();
        window->prefill(kDaily40Years);
        window->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        // The level payment is rounded to the cent, so the last few days may not be needed.
        if (window->table->model()->rowCount() < 14590) {
            state.SkipWithError("the schedule did not open");
            break;
        }
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowOpensDaily40Years)->Unit(benchmark::kMillisecond);

// One keystroke in the rate field: the schedule, both tables, the totals and the charts
// follow, and the window is painted again.
void BM_KeystrokeDaily40Years(benchmark::State& state) {
    ScheduleWindow window;
    window.prefill(kDaily40Years);
    window.show();
    QCoreApplication::processEvents();
    bool odd = false;
    for (auto _ : state) {
        window.rate->setText(odd ? QStringLiteral("6") : QStringLiteral("6.5"));
        odd = !odd;
        window.recompute();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_KeystrokeDaily40Years)->Unit(benchmark::kMillisecond);

// A page down in the table, painted: a frame of scrolling.
void BM_ScrollPageDaily40Years(benchmark::State& state) {
    ScheduleWindow window;
    window.prefill(kDaily40Years);
    window.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = window.table->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        benchmark::DoNotOptimize(window.table->viewport()->grab());
    }
}
BENCHMARK(BM_ScrollPageDaily40Years)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
