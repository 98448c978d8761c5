// One tilmora picture headless (50 fans of 6283 lines), and 50 fans of each curve family.
#include <benchmark/benchmark.h>

#include "program_bench.h"
#include "programs/tilmora/tilmora.h"

static void BM_tilmora_picture(benchmark::State& state) { ridor_bench::time_new_picture<tilmora::Tilmora>(state); }
BENCHMARK(BM_tilmora_picture)->Unit(benchmark::kMillisecond);

// Each iteration starts a generation, draws kFans fans of the chosen curve and signs the image; a
// fan's position and nn follow its index, so fan 3 sits at i = 89, j = 77 with nn = 6, and nn
// cycles through 3 to 12.
static void BM_tilmora_fifty_fans_of_mode(benchmark::State& state) {
    tilmora::Tilmora w;
    w.Form_Load();
    const tilmora::Curve curves[] = {{1, 1, 85, 0, 0}, {2, 1, 65, 10, 12}, {3, 1, 85, 30, 0}};
    // DenseRange(1, 3) keeps range(0) - 1 within the three curves.
    const tilmora::Curve& c = curves[state.range(0) - 1];
    for (auto _ : state) {
        w.start_generation();
        for (int fan = 0; fan < tilmora::Tilmora::kFans; ++fan) {
            w.i = 50 + 13 * fan;
            w.j = 50 + 9 * fan;
            w.nn = 3 + fan % 10;
            w.barva = 0x4080c0;
            w.fan_lines(c);
        }
        w.sign_image();
    }
}
BENCHMARK(BM_tilmora_fifty_fans_of_mode)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
