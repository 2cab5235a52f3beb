// Runs the benchmarks on the offscreen platform (or the one QT_QPA_PLATFORM names) and prints, after
// the usual table, each one's median time, its floor's, and the median of the ratios to the floor
// timed in pairs with it.
#include "Floors.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <map>
#include <string>

namespace {

// A run that failed or was skipped: Google Benchmark 1.8 renamed error_occurred to skipped.
template <class TRun>
bool Failed(const TRun &run)
{
    if constexpr (requires { run.skipped; })
        return run.skipped != decltype(run.skipped){};
    else
        return run.error_occurred;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the benchmark.
        for (const Run &run : runs) {
            if (Failed(run))
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            const std::string name = run.run_name.function_name;
            const auto ratio = run.counters.find("ratio"), floor = run.counters.find("floor_ns");
            if (ratio == run.counters.end() || floor == run.counters.end())
                continue;
            const auto batch = run.counters.find("batch");
            const double runs = batch == run.counters.end() || batch->second.value < 1 ? 1 : batch->second.value;
            Rows[name] = {run.GetAdjustedRealTime() * Scale(run.time_unit) / runs, floor->second.value,
                          ratio->second.value};
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n| benchmark | time | floor | floor time | ratio | target |\n|---|---:|---|---:|---:|---:|\n");
        for (const auto &[name, row] : Rows) {
            const TFloor floor = FloorOf(name);
            if (floor.Floor.empty())
                continue;
            char target[32] = "";
            if (floor.Target > 0)
                std::snprintf(target, sizeof target, "%s %.1f", row.Ratio <= floor.Target ? "within" : "misses",
                              floor.Target);
            std::printf("| %s | %s | %s | %s | %.2f | %s |\n", name.c_str(), Human(row.Time).c_str(),
                        floor.Floor.c_str(), Human(row.Floor).c_str(), row.Ratio, target);
        }
    }

private:
    static std::string Human(double nanoseconds)
    {
        char text[32];
        if (nanoseconds >= 1e6)
            std::snprintf(text, sizeof text, "%.2f ms", nanoseconds / 1e6);
        else if (nanoseconds >= 1e3)
            std::snprintf(text, sizeof text, "%.1f µs", nanoseconds / 1e3);
        else
            std::snprintf(text, sizeof text, "%.1f ns", nanoseconds);
        return text;
    }

    struct TRow {
        double Time, Floor; // nanoseconds, medians
        double Ratio;       // the median of the paired ratios
    };
    std::map<std::string, TRow> Rows;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // a real display may be chosen for the start-up figures
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
