// One whole festoval picture headless: sine palette, 481,401 positions of two
// strokes each, and the band. The generator is seeded afresh for every picture,
// so each benchmark times one picture again and again. Time is real time (the
// pool's threads work beside the timed one).
#include <benchmark/benchmark.h>

#include "../orbit_work.h"
#include "platform/parallel.h"
#include "platform/random.h"
#include "program_bench.h"
#include "programs/festoval/festoval.h"

namespace {

void seed_picture(double seed) {
    rt::rng().reset();
    rt::randomize(seed);
}

// The picture's work, counted in a run of its own: the engine's calls by its
// formulas, the strokes' two sincos, and the pixels of both strokes inside the canvas.
orbit_bench::Counts counted_work(festoval::Form1& w, double seed) {
    using festoval::Form1;
    struct counting {
        Form1& w;
        orbit_bench::Counts& n;
        using terms = Form1::stroke_terms;
        static void work_out(const orbit_pattern::orbit_state& s, terms& t) { t = Form1::stroke_terms_of(s); }
        void draw(long, const terms* t) {
            const terms k = t ? *t : Form1::stroke_terms_of(w);
            n.add_engine_position(static_cast<int>(w.tip1), static_cast<int>(w.tip3));
            n.sincos += 2;
            const int width = w.canvas.width(), height = w.canvas.height();
            n.pixels += orbit_bench::line_pixels(w.i + k.sr, w.j + k.cr, w.i - k.sg, w.j - k.cg, width, height);
            n.pixels += orbit_bench::line_pixels(w.i - k.sr, w.j - k.cr, w.i + k.sg, w.j + k.cg, width, height);
        }
    };
    orbit_bench::Counts n;
    seed_picture(seed);
    w.make_sine_palette();
    w.pick_orbit_parameters();
    w.draw_orbit_pattern(w.canvas, [] {}, counting{w, n});
    return n;
}

// Seeds: tip1 4 (plain), 15 (fails in the column x = 0) and 11 (a quotient by the angle).
void BM_festoval_picture(benchmark::State& state) {
    festoval::Form1& w = ridor_bench::kept_window<festoval::Form1>();
    const double seed = static_cast<double>(state.range(0));
    rt::set_pool_threads(static_cast<int>(state.range(1)));
    const orbit_bench::Counts n = counted_work(w, seed);
    state.counters["tip1"] = w.tip1;
    ridor_bench::time_against_floor(state, n.work(), [&] {
        seed_picture(seed);
        w.Command5_Click();
    });
    rt::set_pool_threads(0);
}
// Each seed with the pool at one thread and at eight.
BENCHMARK(BM_festoval_picture)
    ->ArgsProduct({{7919, 1, 6}, {1, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
