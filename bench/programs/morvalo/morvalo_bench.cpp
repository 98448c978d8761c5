// One warp of the whole picture per amplitude formula (two passes, 962,802 pixel
// steps), and one painting of the palette strip.
#include <benchmark/benchmark.h>

#include "platform/parallel.h"
#include "platform/random.h"
#include "program_bench.h"
#include "work_floor.h"
#include "programs/morvalo/morvalo.h"

namespace {

morvalo::Form1& window_with_composition() {
    morvalo::Form1& w = ridor_bench::kept_window<morvalo::Form1>();
    static const bool composed = [&w] {
        rt::rng().reset();
        rt::randomize(7);
        w.Command6_Click();
        return true;
    }();
    (void)composed;
    return w;
}

// Arguments: formula, combiner, threads. Floor: each step's three sincos, the
// formula's own sines and square roots, and one plotted pixel, on one core.
void BM_Warp(benchmark::State& state) {
    morvalo::Form1& w = window_with_composition();
    const double keep_f = w.f, keep_d = w.d;
    const int f = static_cast<int>(state.range(0));
    w.f = f;
    w.d = static_cast<double>(state.range(1));
    rt::set_pool_threads(static_cast<int>(state.range(2)));
    const double steps = 2.0 * (w.sir + 1) * (w.vis + 1);
    const double sines = (f == 1 || f == 6 || f == 7 || f == 12) ? 3 : (f >= 8 && f <= 11) ? 1 : 0;
    const double roots = (f == 12 || f == 13) ? 3 : 0;
    ridor_bench::Work work;
    work.add(ridor_bench::Step::Sincos, 3 * steps)
        .add(ridor_bench::Step::Sin, sines * steps)
        .add(ridor_bench::Step::Sqrt, roots * steps)
        .add(ridor_bench::Step::Pixel, steps);
    ridor_bench::time_against_floor(state, work, [&] { w.deform_composition(); });
    rt::set_pool_threads(0);
    w.f = keep_f;
    w.d = keep_d;
}
BENCHMARK(BM_Warp)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 13, 1), {1}, {1, 8}})
    ->Args({2, 2, 1})
    ->Args({2, 3, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PaletteStrip(benchmark::State& state) {
    morvalo::Form1& w = ridor_bench::kept_window<morvalo::Form1>();
    for (auto _ : state) w.Command10_Click();
}
BENCHMARK(BM_PaletteStrip)->Unit(benchmark::kMillisecond);

void BM_NewImage(benchmark::State& state) {
    morvalo::Form1& w = window_with_composition();
    for (auto _ : state) w.Command6_Click();
}
BENCHMARK(BM_NewImage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
