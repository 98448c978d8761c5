// One warp of the whole picture per amplitude formula (two passes, 962,802 pixel
// steps), and one painting of the palette strip.
#include <benchmark/benchmark.h>

#include "platform/random.h"
#include "program_bench.h"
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

void BM_Warp(benchmark::State& state) {
    morvalo::Form1& w = window_with_composition();
    const double keep_f = w.f, keep_d = w.d;
    w.f = static_cast<double>(state.range(0));
    w.d = static_cast<double>(state.range(1));
    for (auto _ : state) w.deform_composition();
    w.f = keep_f;
    w.d = keep_d;
}
BENCHMARK(BM_Warp)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 13, 1), {1}})
    ->Args({2, 2})
    ->Args({2, 3})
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
