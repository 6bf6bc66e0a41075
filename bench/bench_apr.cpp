// Both annual percentage rates (EU and US) of a credit: at most 20 microseconds for 360
// monthly flows, 2 milliseconds for 14,600 daily ones and 2 milliseconds for 10,000
// irregular dated flows.
//
// Every case runs twice in the same run: "<case>/solver" is the bracketed solver of
// AprSolver.h, "<case>/newton" the baseline, a plain Newton iteration on the same equation
// (the way spreadsheet RATE functions go) from the same terms, one std::pow per term and
// step, stopped when the step falls under 10^-12. After the runs a table gives each
// case's two times and their ratio. CPU time: the machine is shared.
#include "core/Apr.h"
#include "core/CreditCost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>

using namespace pelmora;
using namespace std::chrono;

namespace {

// ---- The cases ----------------------------------------------------------------------

struct Credit {
    ScheduleInputs inputs;
    Schedule schedule;
};

Credit creditOf(int perYear, int payments) {
    Credit c;
    c.inputs.loan = 30000000;
    c.inputs.annualRate = DecimalRate{65, 1};
    c.inputs.paymentsPerYear = perYear;
    c.inputs.payments = payments;
    c.inputs.loanDate = year{2026} / January / day{31};
    c.inputs.fees = {300000};
    c.inputs.periodicFee = 500;
    c.schedule = computeSchedule(c.inputs);
    return c;
}

const Credit& monthly() {
    static const Credit c = creditOf(12, 360);
    return c;
}

const Credit& daily() {
    static const Credit c = creditOf(365, 14600);
    return c;
}

// 10,000 payments of random amounts, 1 to 9 days apart (about 137 years: dated flows may
// span more than a schedule does), after one drawdown of 95 % of what they repay.
const std::vector<CashFlow>& irregular() {
    static const std::vector<CashFlow> flows = [] {
        std::mt19937_64 random(7);
        std::uniform_int_distribution<int> gap(1, 9);
        std::uniform_int_distribution<Money> amount(1000, 200000);
        std::vector<CashFlow> f;
        sys_days when{year{1990} / March / day{17}};
        f.push_back({year_month_day{when}, 0});
        Money repaid = 0;
        for (int k = 0; k < 10000; ++k) {
            when += days{gap(random)};
            f.push_back({year_month_day{when}, -amount(random)});
            repaid -= f.back().amount;
        }
        f.front().amount = repaid / 100 * 95;
        return f;
    }();
    return flows;
}

// ---- The baseline: plain Newton -------------------------------------------------------

double plainNewton(const std::vector<DiscountTerm>& terms, double guess) {
    double i = guess;
    for (int step = 0; step < 100; ++step) {
        double f = 0, slope = 0;
        for (const DiscountTerm& term : terms) {
            const double t = static_cast<double>(term.time.num) / term.time.den;
            const double d = std::pow(1 + i, -t) / (1 + term.fraction * i);
            f += term.amount * d;
            slope += term.amount * d * (-t / (1 + i) - term.fraction / (1 + term.fraction * i));
        }
        const double change = f / slope;
        i -= change;
        if (std::abs(change) < 1e-12)
            break;
    }
    return i;
}

std::vector<DiscountTerm> datedEuTerms(const std::vector<CashFlow>& flows) {
    std::vector<DiscountTerm> terms;
    terms.reserve(flows.size());
    for (const CashFlow& flow : flows)
        terms.push_back({static_cast<double>(flow.amount),
                         euTimeBetween(flows.front().date, flow.date, EuCountingUnit::Years), 0});
    return terms;
}

std::vector<DiscountTerm> datedUsTerms(const std::vector<CashFlow>& flows) {
    std::vector<DiscountTerm> terms;
    terms.reserve(flows.size());
    for (const CashFlow& flow : flows) {
        const UnitTime t = usTimeBetween(flows.front().date, flow.date, kMonthUnit);
        terms.push_back({static_cast<double>(flow.amount), {t.whole, 1}, t.fraction});
    }
    return terms;
}

// ---- The benchmarks -------------------------------------------------------------------

// Both rates of a schedule's contract from its rows: the flows and the two solves.
void scheduleSolver(benchmark::State& state, const Credit& (*credit)()) {
    const Credit& c = credit();
    const int perYear = unitPeriodOfFrequency(c.inputs.paymentsPerYear).perYear;
    for (auto _ : state) {
        const RateSolution eu = solveDiscountRate(euContractTerms(c.inputs, c.schedule));
        const RateSolution us = solveDiscountRate(usContractTerms(c.inputs, c.schedule), perYear);
        benchmark::DoNotOptimize(eu.rate);
        benchmark::DoNotOptimize(us.rate);
    }
}

void scheduleNewton(benchmark::State& state, const Credit& (*credit)()) {
    const Credit& c = credit();
    for (auto _ : state) {
        const double eu = plainNewton(euContractTerms(c.inputs, c.schedule), 0.1);
        const double us = plainNewton(usContractTerms(c.inputs, c.schedule), 0.01);
        benchmark::DoNotOptimize(eu);
        benchmark::DoNotOptimize(us);
    }
}

// Both rates of dated flows, the times counted by the calendar each time.
void irregularSolver(benchmark::State& state) {
    const std::vector<CashFlow>& flows = irregular();
    for (auto _ : state) {
        const AprResult eu = aprEuOfFlows(flows);
        const AprResult us = aprUsOfFlows(flows, kMonthUnit);
        benchmark::DoNotOptimize(eu.rate);
        benchmark::DoNotOptimize(us.rate);
    }
}

void irregularNewton(benchmark::State& state) {
    const std::vector<CashFlow>& flows = irregular();
    for (auto _ : state) {
        const double eu = plainNewton(datedEuTerms(flows), 0.1);
        const double us = plainNewton(datedUsTerms(flows), 0.01);
        benchmark::DoNotOptimize(eu);
        benchmark::DoNotOptimize(us);
    }
}

BENCHMARK_CAPTURE(scheduleSolver, 360 monthly / solver, monthly)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scheduleNewton, 360 monthly / newton, monthly)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scheduleSolver, 14600 daily / solver, daily)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scheduleNewton, 14600 daily / newton, daily)->Unit(benchmark::kMicrosecond);
BENCHMARK(irregularSolver)->Name("10000 irregular/solver")->Unit(benchmark::kMicrosecond);
BENCHMARK(irregularNewton)->Name("10000 irregular/newton")->Unit(benchmark::kMicrosecond);

// The console output, then one line per case: both times, their ratio and the budget.
class SideBySide : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            std::string name = run.benchmark_name();
            name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
            // "function/case/side" (BENCHMARK_CAPTURE) or "case/side".
            const std::size_t slash = name.rfind('/');
            const std::size_t first = name.find('/');
            const std::string caseName =
                first == slash ? name.substr(0, slash) : name.substr(first + 1, slash - first - 1);
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            (name.substr(slash + 1) == "solver" ? times_[caseName].first
                                                : times_[caseName].second) = seconds;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const std::map<std::string, double> budget{
            {"360monthly", 20e-6}, {"14600daily", 2e-3}, {"10000irregular", 2e-3}};
        std::printf("\n%-18s %12s %12s %12s %12s\n", "both APRs", "solver", "plain Newton",
                    "Newton/solver", "solver/budget");
        for (const auto& [name, pair] : times_)
            std::printf("%-18s %10.1f us %10.1f us %12.2f %12.2f\n", name.c_str(), pair.first * 1e6,
                        pair.second * 1e6, pair.second / pair.first, pair.first / budget.at(name));
    }

private:
    std::map<std::string, std::pair<double, double>> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The two solvers must agree before their times mean anything.
    const Credit& c = monthly();
    const double solver = *solveDiscountRate(euContractTerms(c.inputs, c.schedule)).rate;
    const double newton = plainNewton(euContractTerms(c.inputs, c.schedule), 0.1);
    std::printf("360 monthly, EU: solver %.12f, plain Newton %.12f\n", solver, newton);
    const std::vector<CashFlow>& flows = irregular();
    std::printf("10000 irregular, EU: solver %.12f, plain Newton %.12f\n",
                *aprEuOfFlows(flows).rate, plainNewton(datedEuTerms(flows), 0.1));
    SideBySide table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
