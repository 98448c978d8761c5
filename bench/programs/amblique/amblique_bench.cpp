// amblique headless: one centred pattern of the start size (1000 x 1000) per
// generation order, with the lightest formula and combiner and with the heaviest.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/random.h"
#include "counted_work.h"
#include "program_bench.h"
#include "programs/amblique/amblique.h"

namespace {

// Arguments: the order 1..4, and the formula (1: with combiner 1; 10: with combiner 11).
void BM_Pattern(benchmark::State& state) {
    amblique::Form1& w = ridor_bench::kept_window<amblique::Form1>();
    rt::rng().reset();
    rt::randomize(7);
    w.sir = w.vis = 1000;
    w.draw_pattern_parameters();
    w.nac = static_cast<double>(state.range(0));
    w.tip = static_cast<double>(state.range(1));
    w.barv = w.tip == 10 ? 11 : 1;
    w.xx = -100;
    w.yy = -200;
    w.cx = 400;
    w.cy = 300;
    ridor_bench::time_against_counted_floor(state, [&] {
        w.ponovi = 1;
        w.draw_mirror_pattern();
    });
    state.SetLabel("order " + std::to_string(state.range(0)) + ", formula " + std::to_string(state.range(1)));
}
BENCHMARK(BM_Pattern)->ArgsProduct({{1, 2, 3, 4}, {1, 10}})->Unit(benchmark::kMillisecond);

}  // namespace
