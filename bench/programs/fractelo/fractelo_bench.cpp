// fractelo headless: the full view, and a view inside the set where every pixel
// runs all 200 steps.
#include <benchmark/benchmark.h>

#include "program_bench.h"
#include "programs/fractelo/fractelo.h"

namespace {

void BM_FullView(benchmark::State& state) {
    fractelo::Form1& w = ridor_bench::kept_window<fractelo::Form1>();
    for (auto _ : state) w.Command2_Click();
}
BENCHMARK(BM_FullView)->Unit(benchmark::kMillisecond);

void BM_AllInsideView(benchmark::State& state) {
    fractelo::Form1& w = ridor_bench::kept_window<fractelo::Form1>();
    w.reset_view();
    w.Picture1_MouseDown(1, 0, 400, 300);
    w.Picture1_MouseDown(1, 0, 400, 300);  // 100 times around c = 0
    for (auto _ : state) w.render_mandelbrot();
    w.reset_view();
}
BENCHMARK(BM_AllInsideView)->Unit(benchmark::kMillisecond);

}  // namespace
