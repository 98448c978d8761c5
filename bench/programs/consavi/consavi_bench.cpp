// consavi headless: the 200 figures of each kind, and one two-pass warp at both
// picture sizes.
#include <benchmark/benchmark.h>

#include "program_bench.h"
#include "programs/consavi/consavi.h"

namespace {

void BM_Figures(benchmark::State& state) {
    consavi::Form1& w = ridor_bench::kept_window<consavi::Form1>();
    if (w.velikost != 1) w.Command3_Click();
    w.tip = 1;
    w.tipp = static_cast<double>(state.range(0));
    for (auto _ : state) w.draw_harmony();
}
BENCHMARK(BM_Figures)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Argument: the size preset, 1 (900 x 675) or 2 (1500 x 1100).
void BM_Warp(benchmark::State& state) {
    consavi::Form1& w = ridor_bench::kept_window<consavi::Form1>();
    if (w.velikost != state.range(0)) w.Command3_Click();
    for (auto _ : state) w.warp_image();
}
BENCHMARK(BM_Warp)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
