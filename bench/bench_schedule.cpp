// The amortization schedule's speed: a 30-year monthly schedule must take at most
// 200 microseconds and a 40-year daily one (14,600 rows) at most 5 milliseconds; with the
// loan terms, a 30-year monthly schedule with three rate changes and a recast after every
// payment at most 50 microseconds, and 40 years daily with rate changes at most 5 ms.
//
// Each benchmark reports two ratios beside its time, both by CPU time:
//   of_budget     its time per schedule over the budget (must stay at or below 1);
//   x_reference   its time over the bare reference loop measured in the same run: the
//                 same interest and balance arithmetic in whole cents with nothing else
//                 (no dates, no rows kept, no checks), the least a schedule can cost.
#include "ScheduleTiming.h"
#include "core/Schedule.h"
#include "core/ScheduleCsv.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

using namespace pelmora;
using namespace std::chrono;

namespace {

ScheduleInputs thirtyYearMonthly() {
    ScheduleInputs in;
    in.loan = 30000000;
    in.annualRate = DecimalRate{65, 1};
    in.paymentsPerYear = 12;
    in.payments = 360;
    in.loanDate = year{2026} / January / day{31};
    return in;
}

ScheduleInputs fortyYearDaily() {
    ScheduleInputs in;
    in.loan = 30000000;
    in.annualRate = DecimalRate{65, 1};
    in.paymentsPerYear = 365;
    in.payments = 14600;
    in.loanDate = year{2026} / January / day{31};
    return in;
}

ScheduleInputs withExtras(ScheduleInputs in) {
    in.extra = {10000, 1, 0};
    in.lumps = {{in.payments / 4, 1000000}, {in.payments / 2, 500000}};
    return in;
}

// The reference: the exact interest and the balance, payment after payment, with nothing
// kept.
Money referenceLoop(Money loan, const PeriodRate& rate, Money payment, int payments) {
    Money balance = loan, interestSum = 0;
    for (int n = 1; n <= payments && balance > 0; ++n) {
        const Money interest = interestOn(balance, rate, RoundingRule::HalfAway);
        const Money due = balance + interest;
        balance = n == payments || payment >= due ? 0 : balance - (payment - interest);
        interestSum += interest;
    }
    return interestSum;
}

void runSchedule(benchmark::State& state, const ScheduleInputs& inputs, double budgetSeconds) {
    const Money payment = levelPayment(inputs);
    const PeriodRate rate = schedulePeriodRate(inputs);
    const int referenceRuns = inputs.payments > 1000 ? 200 : 5000;
    const double reference = bench::secondsPerRun(referenceRuns, [&] {
        benchmark::DoNotOptimize(referenceLoop(inputs.loan, rate, payment, inputs.payments));
    });

    const double perRun = bench::timeSchedules(state, inputs);
    state.counters["of_budget"] = perRun / budgetSeconds;
    state.counters["x_reference"] = perRun / reference;
}

void BM_Schedule30YearMonthly(benchmark::State& state) {
    runSchedule(state, thirtyYearMonthly(), 200e-6);
}
BENCHMARK(BM_Schedule30YearMonthly)->Unit(benchmark::kMicrosecond);

void BM_Schedule30YearMonthlyWithExtras(benchmark::State& state) {
    runSchedule(state, withExtras(thirtyYearMonthly()), 200e-6);
}
BENCHMARK(BM_Schedule30YearMonthlyWithExtras)->Unit(benchmark::kMicrosecond);

void BM_Schedule40YearDaily(benchmark::State& state) {
    runSchedule(state, fortyYearDaily(), 5e-3);
}
BENCHMARK(BM_Schedule40YearDaily)->Unit(benchmark::kMicrosecond);

void BM_Schedule40YearDailyWithExtras(benchmark::State& state) {
    runSchedule(state, withExtras(fortyYearDaily()), 5e-3);
}
BENCHMARK(BM_Schedule40YearDailyWithExtras)->Unit(benchmark::kMicrosecond);

// Three rate changes (under the payment rule, each recomputing the payment) and an extra
// with every payment that lowers the payment: 360 recasts, each a level payment in
// extended precision and its check against the interest.
ScheduleInputs withTerms(ScheduleInputs in, int changesEvery) {
    in.rateChanges = {{changesEvery + 1, std::nullopt, DecimalRate{725, 2}},
                      {2 * changesEvery + 1, std::nullopt, DecimalRate{5125, 3}},
                      {3 * changesEvery + 1, std::nullopt, DecimalRate{6, 0}}};
    return in;
}

void BM_Schedule30YearMonthlyRateChangesRecastEveryPayment(benchmark::State& state) {
    ScheduleInputs in = withTerms(thirtyYearMonthly(), 60);
    in.extra = {10000, 1, 0};
    in.extraEffect = ExtraEffect::Payment;
    runSchedule(state, in, 50e-6);
}
BENCHMARK(BM_Schedule30YearMonthlyRateChangesRecastEveryPayment)->Unit(benchmark::kMicrosecond);

void BM_Schedule40YearDailyRateChanges(benchmark::State& state) {
    runSchedule(state, withTerms(fortyYearDaily(), 3650), 5e-3);
}
BENCHMARK(BM_Schedule40YearDailyRateChanges)->Unit(benchmark::kMicrosecond);

// Writing the 14,600 rows as CSV, what an export or pelmora-calc --format csv adds.
void BM_ScheduleCsv40YearDaily(benchmark::State& state) {
    const Schedule schedule = computeSchedule(fortyYearDaily());
    for (auto _ : state)
        benchmark::DoNotOptimize(scheduleCsv(schedule));
}
BENCHMARK(BM_ScheduleCsv40YearDaily)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
