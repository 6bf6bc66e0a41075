// Interest by the calendar's speed: a 30-year monthly schedule on actual/actual must take
// at most 50 microseconds.
//
// Each benchmark reports beside its time:
// Times are the thread's CPU time: the machine the benchmarks run on is shared, and a
// schedule neither sleeps nor waits.
//   of_budget    its time per schedule over the budget (must stay at or below 1);
//   x_periodic   its time over the same loan's periodic schedule, measured in the same
//                run: what counting the days and forming each period's exact year
//                fraction add to a schedule.
#include "core/Schedule.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

using namespace pelmora;
using namespace std::chrono;

namespace {

ScheduleInputs thirtyYearMonthly(DayCount dayCount) {
    ScheduleInputs in;
    in.loan = 30000000;
    in.annualRate = DecimalRate{65, 1};
    in.paymentsPerYear = 12;
    in.payments = 360;
    in.loanDate = year{2026} / January / day{31};
    in.dayCount = dayCount;
    return in;
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double secondsPerSchedule(const ScheduleInputs& inputs, int runs) {
    const double start = cpuSeconds();
    for (int i = 0; i < runs; ++i) {
        Schedule schedule = computeSchedule(inputs);
        benchmark::DoNotOptimize(schedule.rows.data());
    }
    return (cpuSeconds() - start) / runs;
}

void runCalendar(benchmark::State& state, const ScheduleInputs& inputs, double budgetSeconds) {
    ScheduleInputs periodic = inputs;
    periodic.dayCount = DayCount::Periodic;
    periodic.firstPayment.reset();
    const double baseline = secondsPerSchedule(periodic, 3000);

    const double start = cpuSeconds();
    for (auto _ : state) {
        Schedule schedule = computeSchedule(inputs);
        benchmark::DoNotOptimize(schedule.rows.data());
    }
    const double perRun = (cpuSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["of_budget"] = perRun / budgetSeconds;
    state.counters["x_periodic"] = perRun / baseline;
}

void BM_Calendar30YearMonthlyActualActual(benchmark::State& state) {
    runCalendar(state, thirtyYearMonthly(DayCount::ActualActual), 50e-6);
}
BENCHMARK(BM_Calendar30YearMonthlyActualActual)->Unit(benchmark::kMicrosecond);

void BM_Calendar30YearMonthly30360(benchmark::State& state) {
    runCalendar(state, thirtyYearMonthly(DayCount::Thirty360), 50e-6);
}
BENCHMARK(BM_Calendar30YearMonthly30360)->Unit(benchmark::kMicrosecond);

void BM_Calendar30YearMonthlyOddFirstPeriod(benchmark::State& state) {
    ScheduleInputs in = thirtyYearMonthly(DayCount::Periodic);
    in.firstPayment = year{2026} / March / day{15};
    in.payment = 300000; // a given payment: the longest period is checked as well
    runCalendar(state, in, 50e-6);
}
BENCHMARK(BM_Calendar30YearMonthlyOddFirstPeriod)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
