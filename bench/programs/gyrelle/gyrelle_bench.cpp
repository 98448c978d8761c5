// One gyrelle picture headless, and its layers per stroke kind.
#include <benchmark/benchmark.h>

#include "program_bench.h"
#include "programs/gyrelle/gyrelle.h"

// Times a whole gyrelle picture through the shared new-picture helper, then, on one window loaded
// once, the layers of each stroke kind from 1 to 7 on their own.
static void BM_gyrelle_picture(benchmark::State& state) { ridor_bench::time_new_picture<gyrelle::Gyrelle>(state); }
BENCHMARK(BM_gyrelle_picture)->Unit(benchmark::kMillisecond);

static void BM_gyrelle_layers_of_kind(benchmark::State& state) {
    gyrelle::Gyrelle w;
    w.Form_Load();
    const int kind = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Each pass restarts the generation, draws only this kind's layers on the canvas, then
        // signs, as one picture would.
        w.start_generation();
        w.draw_layers(w.canvas, kind);
        w.sign_image();
    }
}
BENCHMARK(BM_gyrelle_layers_of_kind)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);
