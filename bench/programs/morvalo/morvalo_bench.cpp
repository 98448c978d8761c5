// One warp of the whole picture per amplitude formula (two passes, 962,802 pixel
// steps), and one painting of the palette strip.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/parallel.h"
#include "platform/random.h"
#include "program_bench.h"
#include "work_floor.h"
#include "programs/morvalo/morvalo.h"

namespace {

// The composition of a fixed seed (not the clock's, so runs compare), and what a
// warp of it starts from: its work canvas and the generator's state.
struct Composition {
    rt::Picture work{800, 600, false};
    uint64_t rng = 0;
};

morvalo::Form1& window_with_composition(const Composition** start = nullptr) {
    morvalo::Form1& w = ridor_bench::kept_window<morvalo::Form1>();
    static const Composition composed = [&w] {
        rt::rng().reset();
        rt::randomize(7);
        w.tekst = 0;
        w.paint_palette_strip_26();
        w.generate_image();
        Composition c;
        c.work.copy_from(w.work_canvas);
        c.rng = rt::rng().state();
        return c;
    }();
    if (start) *start = &composed;
    return w;
}

// Arguments: formula, combiner, threads. Every iteration warps the same picture
// with the same parameters. Floor: each step's three sincos, the formula's own
// sines and square roots, and one plotted pixel, on one core. Formulas 7 to 12
// take their sines of whole numbers (channels, their sum, distances) from a table
// of a few hundred made once a group: no sine a step.
void BM_Warp(benchmark::State& state) {
    const Composition* start = nullptr;
    morvalo::Form1& w = window_with_composition(&start);
    const double keep_f = w.f, keep_d = w.d;
    const int f = static_cast<int>(state.range(0));
    w.f = f;
    w.d = static_cast<double>(state.range(1));
    rt::set_pool_threads(static_cast<int>(state.range(2)));
    const double steps = 2.0 * (w.sir + 1) * (w.vis + 1);
    const double sines = (f == 1 || f == 6) ? 3 : 0;
    const double roots = (f == 12 || f == 13) ? 3 : 0;
    ridor_bench::Work work;
    work.add(ridor_bench::Step::Sincos, 3 * steps)
        .add(ridor_bench::Step::Sin, sines * steps)
        .add(ridor_bench::Step::Sqrt, roots * steps)
        .add(ridor_bench::Step::Pixel, steps);
    ridor_bench::time_against_floor(state, work, [&] {
        w.work_canvas.copy_from(start->work);
        rt::rng().set_state(start->rng);
        w.deform_composition();
    });
    rt::set_pool_threads(0);
    w.f = keep_f;
    w.d = keep_d;
}
BENCHMARK(BM_Warp)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 13, 1), {1}, {1, 8}})
    ->Args({2, 2, 1})
    ->Args({2, 3, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PaletteStrip(benchmark::State& state) {
    morvalo::Form1& w = ridor_bench::kept_window<morvalo::Form1>();
    for (auto _ : state) w.Command10_Click();
}
BENCHMARK(BM_PaletteStrip)->Unit(benchmark::kMillisecond);

// "new img" on a fixed seed instead of the clock's.
void BM_NewImage(benchmark::State& state) {
    morvalo::Form1& w = window_with_composition();
    for (auto _ : state) {
        rt::rng().reset();
        rt::randomize(7);
        w.tekst = 0;
        w.generate_image();
    }
}
BENCHMARK(BM_NewImage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
