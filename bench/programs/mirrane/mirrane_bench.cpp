// One mirrane picture headless (801 x 601 look-ups), and a picture of each mode and variant.
#include <benchmark/benchmark.h>

#include "program_bench.h"
#include "programs/mirrane/mirrane.h"

// Times a whole mirrane picture through the shared new-picture helper, then one scan for each mode
// and variant pair on a window loaded once.
static void BM_mirrane_picture(benchmark::State& state) { ridor_bench::time_new_picture<mirrane::Mirrane>(state); }
BENCHMARK(BM_mirrane_picture)->Unit(benchmark::kMillisecond);

static void BM_mirrane_mode_variant(benchmark::State& state) {
    mirrane::Mirrane w;
    w.Form_Load();
    for (auto _ : state) {
        // The lookup is built afresh every pass, and q, g and m stay fixed, so the six runs (modes
        // 1 to 3 by variants 1 and 2) differ only in mode and variant.
        mirrane::Lookup v;
        v.mode = static_cast<int>(state.range(0));
        v.variant = static_cast<int>(state.range(1));
        v.q = 400;
        v.g = 9;
        v.m = 1.5;
        w.start_generation();
        w.scan(v);
        w.sign_image();
    }
}
BENCHMARK(BM_mirrane_mode_variant)->ArgsProduct({{1, 2, 3}, {1, 2}})->Unit(benchmark::kMillisecond);
