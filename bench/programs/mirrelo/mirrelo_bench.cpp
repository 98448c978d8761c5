// One mirrelo picture headless (801 x 601 pixels of three trigonometric channels).
#include <benchmark/benchmark.h>

#include "program_bench.h"
#include "programs/mirrelo/mirrelo.h"

static void BM_mirrelo_picture(benchmark::State& state) { ridor_bench::time_new_picture<mirrelo::Mirrelo>(state); }
BENCHMARK(BM_mirrelo_picture)->Unit(benchmark::kMillisecond);
