// tressil headless: one 260 x 220 design and one 600 x 480 "resize" per formula
// type, and the large render with two factors that are computed at every step.
#include <benchmark/benchmark.h>

#include "platform/random.h"
#include "program_bench.h"
#include "programs/tressil/tressil.h"

namespace {

// A design of the given type from a fixed seed; its parameters stay for "resize".
tressil::Form1& window_with_design(int tip, int nacin) {
    tressil::Form1& w = ridor_bench::kept_window<tressil::Form1>();
    w.tip = tip;
    w.nacin = nacin;
    w.pis = 0;
    rt::rng().reset();
    rt::randomize(tip * 10 + nacin);
    w.new_fractal_image();
    return w;
}

void BM_Design(benchmark::State& state) {
    tressil::Form1& w = window_with_design(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) w.render_fractal();
    state.SetLabel("type " + std::to_string(state.range(0)) + (state.range(1) == 1 ? " algorithmic" : " palette"));
}
BENCHMARK(BM_Design)->ArgsProduct({{1, 2, 10, 12}, {1, 2}})->Unit(benchmark::kMillisecond);

void BM_Resize(benchmark::State& state) {
    tressil::Form1& w = window_with_design(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) w.Command7_Click();
    state.SetLabel("type " + std::to_string(state.range(0)) + (state.range(1) == 1 ? " algorithmic" : " palette"));
}
BENCHMARK(BM_Resize)->ArgsProduct({{1, 2, 10, 12}, {1, 2}})->Unit(benchmark::kMillisecond);

// Factors of the distances and of z need a sine per step: the slowest pairs.
void BM_ResizeWithStepFactors(benchmark::State& state) {
    tressil::Form1& w = window_with_design(2, 1);
    w.fak01 = static_cast<double>(state.range(0));
    w.fak02 = static_cast<double>(state.range(1));
    for (auto _ : state) w.Command7_Click();
}
BENCHMARK(BM_ResizeWithStepFactors)->Args({20, 22})->Args({6, 7})->Unit(benchmark::kMillisecond);

}  // namespace
