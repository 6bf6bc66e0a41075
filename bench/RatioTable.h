#pragma once

// A console reporter that also prints, after the runs, one line per case with its
// time now and its time with the former core measured in the same run, and their
// ratio. Cases are benchmarks named "<case>/new" and "<case>/today". CPU time per
// iteration: the build machine is shared, and the calculations neither sleep nor wait.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pelmora::bench {

class RatioTable : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.benchmark_name();
            const std::size_t slash = name.rfind('/');
            if (slash == std::string::npos)
                continue;
            const std::string key = name.substr(0, slash);
            const std::string side = name.substr(slash + 1);
            if (side != "new" && side != "today")
                continue;
            const double seconds = run.GetAdjustedCPUTime() /
                                   benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (order_.empty() || order_.back() != key) {
                if (cases_.find(key) == cases_.end())
                    order_.push_back(key);
            }
            (side == "new" ? cases_[key].first : cases_[key].second) = seconds;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-34s %14s %14s %10s\n", "case (CPU time per run)", "new", "today",
                    "today/new");
        for (const std::string& key : order_) {
            const auto& [now, before] = cases_[key];
            std::printf("%-34s %14s %14s %9.1fx\n", key.c_str(), format(now).c_str(),
                        format(before).c_str(), now > 0 ? before / now : 0.0);
        }
    }

private:
    static std::string format(double seconds) {
        char text[32];
        if (seconds <= 0)
            std::snprintf(text, sizeof text, "-");
        else if (seconds < 1e-6)
            std::snprintf(text, sizeof text, "%.0f ns", seconds * 1e9);
        else if (seconds < 1e-3)
            std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
        else
            std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
        return text;
    }

    std::vector<std::string> order_;
    std::map<std::string, std::pair<double, double>> cases_;
};

inline int runWithRatioTable(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}

} // namespace pelmora::bench
