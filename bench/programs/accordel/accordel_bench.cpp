// One accordel picture headless, with its 20,000 yields dispatching events and with
// the same drawing yielding to nothing: the difference is what staying responsive costs.
#include <benchmark/benchmark.h>

#include "platform/random.h"
#include "program_bench.h"
#include "programs/accordel/accordel.h"

static void BM_accordel_picture(benchmark::State& state) { ridor_bench::time_new_picture<accordel::Accordel>(state); }
BENCHMARK(BM_accordel_picture)->Unit(benchmark::kMillisecond);

static void BM_accordel_picture_without_dispatching(benchmark::State& state) {
    accordel::Accordel w;
    w.Form_Load();
    for (auto _ : state) {
        w.delaj = 1;
        rt::randomize_timer();
        w.draw_arms(w.canvas, [] {});
        w.delaj = 0;
        w.sign_image();
    }
}
BENCHMARK(BM_accordel_picture_without_dispatching)->Unit(benchmark::kMillisecond);
