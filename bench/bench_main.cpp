// Runs the benchmarks on the offscreen platform and prints, after the usual table, each one's time
// as a ratio of its floor measured in the same run.
#include "Floors.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-40s %12s %s\n", "benchmark", "ratio", "floor");
        for (const auto &[name, time] : Times) {
            const std::string floor = FloorOf(name);
            if (floor.empty() || !Times.count(floor))
                continue;
            std::printf("%-40s %12.3f %s\n", name.c_str(), time / Times[floor], floor.c_str());
        }
    }

private:
    std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
