#pragma once

// Timing of schedules for the benchmarks that compare one schedule with a baseline made in
// the same run. CPU time of this thread: the machine is shared, and a schedule neither
// sleeps nor waits, so the time it runs is what it costs.

#include "core/Schedule.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace pelmora::bench {

inline double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU seconds one run of `work` takes, over `runs` runs.
inline double secondsPerRun(int runs, auto&& work) {
    const double start = cpuSeconds();
    for (int i = 0; i < runs; ++i)
        work();
    return (cpuSeconds() - start) / runs;
}

// Computes the schedule of `inputs` for every iteration of `state`; returns the CPU
// seconds of one.
inline double timeSchedules(benchmark::State& state, const ScheduleInputs& inputs) {
    const double start = cpuSeconds();
    for (auto _ : state) {
        Schedule schedule = computeSchedule(inputs);
        benchmark::DoNotOptimize(schedule.rows.data());
    }
    return (cpuSeconds() - start) / static_cast<double>(state.iterations());
}

} // namespace pelmora::bench
