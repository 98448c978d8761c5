// The floor of a picture's counted work on this machine: how long its libm calls
// and pixel steps take on their own, measured in the same executable, so a
// benchmark's time can be read as a ratio on any machine.
//
//   ridor_bench::Work work;
//   work.add(ridor_bench::Step::Sin, 480000).add(ridor_bench::Step::Pixel, 480000);
//   ridor_bench::time_against_floor(state, work, [&] { w.Command2_Click(); });
//
// prints floor_ms beside the time, and cpu_ratio / wall_ratio: the process CPU
// time and the real time of one iteration over the floor.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace ridor_bench {

enum class Step { Sin, Cos, Sincos, Tan, Atan, Atan2, Pow, Exp, Log, Sqrt, Pixel };

// Nanoseconds one step takes here: the median of several timed runs over varied
// arguments, measured at first use and kept.
double step_ns(Step s);

// Nanoseconds one call of fn takes: fn(i) for i in [0, n), median of several runs.
// For a step of a program's own (an escape iteration, a line pixel).
template <class F>
double measure_ns(F&& fn, int n = 200000);

struct Work {
    Work& add(Step s, double count) { return add_ns(step_ns(s), count); }
    // A step measured by the benchmark itself (measure_ns).
    Work& add_ns(double ns_each, double count) {
        floor_ns += ns_each * count;
        return *this;
    }
    double floor_ns = 0;
};

double thread_cpu_ns();
double process_cpu_ns();
double wall_ns();

template <class F>
void time_against_floor(benchmark::State& state, const Work& work, F&& body) {
    const double cpu0 = process_cpu_ns(), wall0 = wall_ns();
    for (auto _ : state) body();
    const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    const double cpu = (process_cpu_ns() - cpu0) / n, wall = (wall_ns() - wall0) / n;
    state.counters["floor_ms"] = work.floor_ns / 1e6;
    if (work.floor_ns > 0) {
        state.counters["cpu_ratio"] = cpu / work.floor_ns;
        state.counters["wall_ratio"] = wall / work.floor_ns;
    }
}

template <class F>
double measure_ns(F&& fn, int n) {
    std::vector<double> runs;
    for (int r = 0; r < 7; ++r) {
        const double t0 = thread_cpu_ns();
        for (int i = 0; i < n; ++i) fn(i);
        runs.push_back((thread_cpu_ns() - t0) / n);
    }
    std::nth_element(runs.begin(), runs.begin() + 3, runs.end());
    return runs[3];
}

}  // namespace ridor_bench
