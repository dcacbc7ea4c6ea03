#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

// Prints, after the usual table, each benchmark's time as a ratio to its baseline
// measured in the same run. A benchmark named "<case>/<variant>" is compared with
// "<case>/<baseline>"; the baseline may differ from case to case.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::string baseline) : baseline_(std::move(baseline)) { }
    // The baseline of each case by its name, and `fallback` for the cases not named.
    explicit RatioReporter(std::map<std::string, std::string> baselines, std::string fallback = {})
        : baseline_(std::move(fallback)), baselines_(std::move(baselines))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark; otherwise its one run.
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = run.GetAdjustedRealTime();
                medians_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians_.contains(name)) {
                times_[name] = run.GetAdjustedRealTime();
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nRatios to the baseline of each case, measured in this run:\n");
        for (const auto& [name, time] : times_) {
            const auto slash = name.find('/');
            if (slash == std::string::npos)
                continue;
            const std::string baseline = baselineOf(name.substr(0, slash));
            const std::string variant = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
            if (variant == baseline)
                continue;
            std::string baselineName = name;
            baselineName.replace(slash + 1, variant.size(), baseline);
            const auto base = times_.find(baselineName);
            if (base != times_.end() && base->second > 0)
                std::printf("  %-48s %6.2fx  (to %s)\n", name.c_str(), time / base->second, baselineName.c_str());
        }
    }

private:
    std::string baselineOf(const std::string& caseName) const
    {
        const auto named = baselines_.find(caseName);
        return named == baselines_.end() ? baseline_ : named->second;
    }

    std::string baseline_;
    std::map<std::string, std::string> baselines_;
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};
