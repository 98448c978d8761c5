// One punctel picture headless: 120,000 dots.
#include <benchmark/benchmark.h>

#include "program_bench.h"
#include "programs/punctel/punctel.h"

// Times one whole punctel picture through the shared new-picture helper, reported in milliseconds.
static void BM_punctel_picture(benchmark::State& state) { ridor_bench::time_new_picture<punctel::Punctel>(state); }
BENCHMARK(BM_punctel_picture)->Unit(benchmark::kMillisecond);
