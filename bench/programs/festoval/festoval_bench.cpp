// One whole festoval picture headless: sine palette, 481,401 positions of two
// strokes each, and the band.
#include <benchmark/benchmark.h>

#include "program_bench.h"
#include "programs/festoval/festoval.h"

namespace {

void BM_festoval_picture(benchmark::State& state) {
    festoval::Form1& w = ridor_bench::kept_window<festoval::Form1>();
    for (auto _ : state) w.Command5_Click();
}
BENCHMARK(BM_festoval_picture)->Unit(benchmark::kMillisecond);

}  // namespace
