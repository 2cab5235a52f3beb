#pragma once
// A workload timed between two runs of its floor: each iteration runs the workload, then the floor,
// and the ratio of the workload to the mean of the floor runs on either side of it is kept. On a
// shared machine the load shifts both alike, so the median of these ratios holds where ratios of
// separate runs wander. Register with UseManualTime(): the benchmark's time is the workload's alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

inline double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    return values[middle];
}

// `batch` runs of each per timing, for workloads too short for one clock reading each; the floor
// time is reported per run, the benchmark's time per batch (the table divides it).
template <class Floor, class Work>
void Paired(benchmark::State &state, Floor &&floor, Work &&work, int batch = 1)
{
    using Clock = std::chrono::steady_clock;
    auto seconds = [batch](auto &&run) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            run();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    std::vector<double> ratios, floors;
    double before = seconds(floor);
    for (auto _ : state) {
        const double workload = seconds(work);
        const double after = seconds(floor);
        state.SetIterationTime(workload); // the whole batch: the run's length follows the time it takes
        ratios.push_back(workload / ((before + after) / 2));
        floors.push_back(after / batch);
        before = after;
    }
    state.counters["ratio"] = MedianOf(ratios);
    state.counters["floor_ns"] = MedianOf(floors) * 1e9;
    state.counters["batch"] = batch; // the reported time is for this many runs of the workload
}
