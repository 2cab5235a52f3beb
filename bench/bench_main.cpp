// Runs the benchmarks on the offscreen platform and prints, after the usual table, each one's time
// as a ratio of its floor measured in the same run.
#include "Floors.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Collects times while the benchmarks run and divides them only in Finalize, because a floor may
// run after the benchmarks measured against it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Nanoseconds in one unit, so that times registered in different units can be divided: 250 µs
    // becomes 250 × 1e3 = 250000.
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the benchmark.
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            // Repetitions share one run_name, so each overwrites the one before; the median
            // aggregate is reported after them and is what stays.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                Times[run.run_name.str()] = run.GetAdjustedRealTime() * Scale(run.time_unit);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n| benchmark | time | floor | floor time | ratio | target |\n|---|---:|---|---:|---:|---:|\n");
        for (const auto &[name, time] : Times) {
            const TFloor floor = FloorOf(name);
            // A filter on the command line can leave the floor out of the run. The check also
            // keeps the Times[...] lookups below from inserting a zero entry while the map is
            // being walked.
            if (floor.Floor.empty() || !Times.count(floor.Floor))
                continue;
            // For example, 250 µs over a floor of 200 µs gives 1.25, which a target of 1.5 reports
            // as "within 1.5".
            const double ratio = time / Times[floor.Floor];
            char target[32] = "";
            if (floor.Target > 0)
                std::snprintf(target, sizeof target, "%s %.1f", ratio <= floor.Target ? "within" : "misses", floor.Target);
            std::printf("| %s | %s | %s | %s | %.2f | %s |\n", name.c_str(), Human(time).c_str(), floor.Floor.c_str(),
                        Human(Times[floor.Floor]).c_str(), ratio, target);
        }
    }

private:
    static std::string Human(double nanoseconds)
    {
        char text[32];
        // The largest unit that gives at least 1 is used: 1500 ns prints as "1.5 µs".
        if (nanoseconds >= 1e6)
            std::snprintf(text, sizeof text, "%.2f ms", nanoseconds / 1e6);
        else if (nanoseconds >= 1e3)
            std::snprintf(text, sizeof text, "%.1f µs", nanoseconds / 1e3);
        else
            std::snprintf(text, sizeof text, "%.1f ns", nanoseconds);
        return text;
    }

    std::map<std::string, double> Times; // nanoseconds
};

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, whose constructor loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // a real display may be chosen for the start-up figures
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
