// consavi headless: the 200 figures of each kind, and one two-pass warp at both
// picture sizes at one thread and eight.
#include <benchmark/benchmark.h>

#include "platform/parallel.h"
#include "program_bench.h"
#include "work_floor.h"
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

// Arguments: the size preset, 1 (900 x 675) or 2 (1500 x 1100), and the threads
// the pool computes with. Floor: each step's three sines and three sincos and its
// plotted pixels (one in pass 1, two in pass 2), on one core.
void BM_Warp(benchmark::State& state) {
    consavi::Form1& w = ridor_bench::kept_window<consavi::Form1>();
    if (w.velikost != state.range(0)) w.Command3_Click();
    rt::set_pool_threads(static_cast<int>(state.range(1)));
    const double steps = (w.sir + 1) * (w.vis + 1);
    ridor_bench::Work work;
    work.add(ridor_bench::Step::Sin, 2 * 3 * steps)
        .add(ridor_bench::Step::Sincos, 2 * 3 * steps)
        .add(ridor_bench::Step::Pixel, 3 * steps);
    ridor_bench::time_against_floor(state, work, [&] { w.warp_image(); });
    rt::set_pool_threads(0);
}
BENCHMARK(BM_Warp)->ArgsProduct({{1, 2}, {1, 8}})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
