// dunvaro headless: one whole landscape ("new": layers, store, 63,000 strokes)
// for a few fixed clock and counter readings, and the perspective rows alone
// under the highest horizon, mostly cones.
#include <benchmark/benchmark.h>

#include "platform/clock.h"
#include "platform/random.h"
#include "program_bench.h"
#include "programs/dunvaro/dunvaro.h"

namespace {

void BM_Landscape(benchmark::State& state) {
    dunvaro::Form1& w = ridor_bench::kept_window<dunvaro::Form1>();
    const auto counter = static_cast<uint64_t>(state.range(0));
    rt::set_clock([] { return rt::DateTime{2026, 2, 1, 9, 5, 3, 0.5}; });
    rt::set_ticks([counter] { return counter; });
    for (auto _ : state) {
        rt::rng().reset();
        w.Command1_Click();
    }
    rt::set_clock(nullptr);
    rt::set_ticks(nullptr);
    state.SetLabel("horizon " + std::to_string(static_cast<int>(w.nivo)) + ", mix " +
                   std::to_string(static_cast<int>(w.q7)));
}
BENCHMARK(BM_Landscape)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_RowsUnderTheHighestHorizon(benchmark::State& state) {
    dunvaro::Form1& w = ridor_bench::kept_window<dunvaro::Form1>();
    for (auto _ : state) {
        rt::rng().reset();
        rt::randomize(7);
        w.nivo = 180;
        w.rt = 4;
        w.q6 = 2;
        w.q7 = 3;  // cones four rows in five
        w.draw_perspective_rows();
    }
}
BENCHMARK(BM_RowsUnderTheHighestHorizon)->Unit(benchmark::kMillisecond);

}  // namespace
