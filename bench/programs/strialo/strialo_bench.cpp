// One strialo picture headless: ten passes of 567 strokes.
#include <benchmark/benchmark.h>

#include "program_bench.h"
#include "programs/strialo/strialo.h"

static void BM_strialo_picture(benchmark::State& state) { ridor_bench::time_new_picture<strialo::Strialo>(state); }
BENCHMARK(BM_strialo_picture)->Unit(benchmark::kMillisecond);
