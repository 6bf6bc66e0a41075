// The text around the engine: a schedule's CSV file at most 150 ns a row, its JSON rows
// at most 3 times the CSV per row, and a flow file read at 200 MB/s or more.
//
// Every case runs twice in one run: "<case>/new" is the current writer or reader,
// "<case>/today" the one as it stood before it wrote into one buffer with std::to_chars
// (reference/text, kept verbatim). After the runs come the table of the two times and,
// per case, the figures the goals name: CSV nanoseconds a row, JSON over CSV a row, and
// megabytes a second of the flow file. CPU time: the machine is shared.
#include "RatioTable.h"
#include "reference/text/ScheduleTextToday.h"

#include "core/CashFlowCsv.h"
#include "core/Schedule.h"
#include "core/ScheduleCsv.h"
#include "core/ScheduleJson.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>

using namespace pelmora;
using namespace std::chrono;

namespace {

// ---- The cases ----------------------------------------------------------------------

Schedule scheduleOf(int perYear, int payments, bool calendar) {
    ScheduleInputs in;
    in.loan = 30000000;
    in.annualRate = DecimalRate{65, 1};
    in.paymentsPerYear = perYear;
    in.payments = payments;
    in.loanDate = year{2026} / January / day{31};
    if (calendar) { // the days and fee columns, and rates changing
        in.dayCount = DayCount::Actual365;
        in.periodicFee = 500;
        in.rateChanges = {{payments / 3, std::nullopt, DecimalRate{7125, 3}},
                          {2 * payments / 3, std::nullopt, DecimalRate{5, 0}}};
    }
    return computeSchedule(in);
}

const Schedule& monthly() {
    static const Schedule s = scheduleOf(12, 360, false);
    return s;
}
const Schedule& daily() {
    static const Schedule s = scheduleOf(365, 14600, false);
    return s;
}
const Schedule& monthlyCalendar() {
    static const Schedule s = scheduleOf(12, 360, true);
    return s;
}

// 100,000 dated flows as a statement exports them: a header, one drawdown, then
// payments of varied cents 1 to 9 days apart, CR LF line ends.
const std::string& flowFile() {
    static const std::string text = [] {
        std::mt19937_64 random(7);
        std::string csv = "date,amount\r\n2000-01-03,9500000.00\r\n";
        sys_days date{year{2000} / January / day{3}};
        for (int i = 1; i < 100000; ++i) {
            date += days{1 + static_cast<int>(random() % 9)};
            const Money cents = 5000 + static_cast<Money>(random() % 20000);
            csv += formatIsoDate(year_month_day{date}) + ",-" + formatMoney(cents) + "\r\n";
        }
        return csv;
    }();
    return text;
}

// ---- The runs -----------------------------------------------------------------------

void perRow(benchmark::State& state, const Schedule& s) {
    state.counters["rows"] = static_cast<double>(s.rows.size());
    state.counters["ns_per_row"] = benchmark::Counter(
        static_cast<double>(s.rows.size()) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void csvNew(benchmark::State& state, const Schedule& (*schedule)()) {
    const Schedule& s = schedule();
    for (auto _ : state)
        benchmark::DoNotOptimize(scheduleCsv(s).data());
    perRow(state, s);
}

void csvToday(benchmark::State& state, const Schedule& (*schedule)()) {
    const Schedule& s = schedule();
    for (auto _ : state)
        benchmark::DoNotOptimize(text_today::scheduleCsv(s).data());
    perRow(state, s);
}

// The JSON rows and years as the answer holds them ({"rows":[...],"years":[...]}).
void jsonNew(benchmark::State& state, const Schedule& (*schedule)()) {
    const Schedule& s = schedule();
    for (auto _ : state) {
        std::string text = "{\"rows\":";
        appendScheduleRowsJson(text, s);
        text += ",\"years\":";
        appendScheduleYearsJson(text, s);
        text += '}';
        benchmark::DoNotOptimize(text.data());
    }
    perRow(state, s);
}

void jsonToday(benchmark::State& state, const Schedule& (*schedule)()) {
    const Schedule& s = schedule();
    for (auto _ : state)
        benchmark::DoNotOptimize(text_today::scheduleRowsJson(s).data());
    perRow(state, s);
}

void flowsNew(benchmark::State& state) {
    const std::string& text = flowFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseCashFlowsCsv(text).data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void flowsToday(benchmark::State& state) {
    const std::string& text = flowFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(text_today::parseCashFlowsCsv(text).data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(csvNew, , monthly)->Name("csv 360 monthly/new")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(csvToday, , monthly)
    ->Name("csv 360 monthly/today")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(jsonNew, , monthly)->Name("json 360 monthly/new")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(jsonToday, , monthly)
    ->Name("json 360 monthly/today")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(csvNew, , daily)->Name("csv 14600 daily/new")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(csvToday, , daily)->Name("csv 14600 daily/today")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(jsonNew, , daily)->Name("json 14600 daily/new")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(jsonToday, , daily)
    ->Name("json 14600 daily/today")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(csvNew, , monthlyCalendar)
    ->Name("csv 360 days fee rates/new")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(csvToday, , monthlyCalendar)
    ->Name("csv 360 days fee rates/today")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(jsonNew, , monthlyCalendar)
    ->Name("json 360 days fee rates/new")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(jsonToday, , monthlyCalendar)
    ->Name("json 360 days fee rates/today")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(flowsNew)->Name("flows 100000/new")->Unit(benchmark::kMillisecond);
BENCHMARK(flowsToday)->Name("flows 100000/today")->Unit(benchmark::kMillisecond);

// ---- The figures of the goals -------------------------------------------------------

// The ratio table, then per schedule the CSV's time a row, the JSON's over the CSV's,
// and the flow file's megabytes a second, for both sides.
class GoalTable : public bench::RatioTable {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        RatioTable::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.benchmark_name();
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Figures& figures = figures_[name];
            figures.seconds = seconds;
            if (const auto rows = run.counters.find("rows"); rows != run.counters.end())
                figures.rows = rows->second.value;
            if (const auto rate = run.counters.find("bytes_per_second"); rate != run.counters.end())
                figures.bytesPerSecond = rate->second.value;
        }
    }

    void Finalize() override {
        RatioTable::Finalize();
        std::printf("\n%-24s %12s %12s %12s %12s\n", "schedule", "csv ns/row", "(today)",
                    "json/csv", "(today)");
        for (const char* schedule : {"360 monthly", "14600 daily", "360 days fee rates"}) {
            const auto csvNew = at(std::string("csv ") + schedule + "/new");
            const auto csvToday = at(std::string("csv ") + schedule + "/today");
            const auto jsonNew = at(std::string("json ") + schedule + "/new");
            const auto jsonToday = at(std::string("json ") + schedule + "/today");
            if (csvNew.rows <= 0 || csvToday.rows <= 0)
                continue;
            std::printf("%-24s %12.0f %12.0f %12.2f %12.2f\n", schedule,
                        csvNew.seconds / csvNew.rows * 1e9, csvToday.seconds / csvToday.rows * 1e9,
                        jsonNew.seconds / csvNew.seconds, jsonToday.seconds / csvToday.seconds);
        }
        const auto flowsNew = at("flows 100000/new"), flowsToday = at("flows 100000/today");
        if (flowsNew.bytesPerSecond > 0)
            std::printf("\n%-24s %12.0f MB/s %7.0f MB/s (today)\n", "flow file 100000",
                        flowsNew.bytesPerSecond / 1e6, flowsToday.bytesPerSecond / 1e6);
    }

private:
    struct Figures {
        double seconds = 0;
        double rows = 0;
        double bytesPerSecond = 0;
    };
    Figures at(const std::string& name) const {
        const auto found = figures_.find(name);
        return found == figures_.end() ? Figures{} : found->second;
    }
    std::map<std::string, Figures> figures_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
