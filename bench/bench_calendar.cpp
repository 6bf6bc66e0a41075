// Interest by the calendar's speed: a 30-year monthly schedule on actual/actual must take
// at most 50 microseconds.
//
// Times are the thread's CPU time: the machine the benchmarks run on is shared, and a
// schedule neither sleeps nor waits. Each benchmark reports beside its time:
//   of_budget    its time per schedule over the budget (must stay at or below 1);
//   x_periodic   its time over the same loan's periodic schedule, measured in the same
//                run: what counting the days and forming each period's exact year
//                fraction add to a schedule.
#include "ScheduleTiming.h"
#include "core/Schedule.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

void runCalendar(benchmark::State& state, const ScheduleInputs& inputs, double budgetSeconds) {
    ScheduleInputs periodic = inputs;
    periodic.dayCount = DayCount::Periodic;
    periodic.firstPayment.reset();
    const double baseline = bench::secondsPerRun(3000, [&] {
        Schedule schedule = computeSchedule(periodic);
        benchmark::DoNotOptimize(schedule.rows.data());
    });
    const double perRun = bench::timeSchedules(state, inputs);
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
