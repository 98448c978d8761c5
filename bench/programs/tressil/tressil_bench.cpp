// tressil headless: one 260 x 220 design and one 600 x 480 "resize" per formula
// type, and the large render with two factors that are computed at every step.
//
// The floor counts the picture's libm calls, escape steps and pixels: per pixel an
// atan and three square roots for the distances, the colouring formula's calls
// (each distinct call once) and a pixel write; per escape step the step's own
// arithmetic (measured here) and one sine for each factor computed at every step;
// per point one sine for a factor fixed for the point or for type 10's bound. The
// steps are counted by running the iteration itself over the picture's points
// once, before the timing.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>

#include "platform/parallel.h"
#include "platform/random.h"
#include "program_bench.h"
#include "programs/tressil/tressil.h"
#include "work_floor.h"

namespace {

using ridor_bench::Step;

// A design of the given type from a fixed seed; its parameters stay for "resize".
tressil::Form1& window_with_design(int tip, int nacin) {
    tressil::Form1& w = ridor_bench::kept_window<tressil::Form1>();
    w.tip = tip;
    w.nacin = nacin;
    w.pis = 0;
    rt::rng().reset();
    rt::randomize(tip * 10 + nacin);
    w.new_fractal_image();
    return w;
}

struct Calls {
    double sin = 0, log = 0, pow = 0, sqrt = 0, exp = 0, tan = 0;
};

// The colouring formulas these benchmarks draw, by colouring (1 algorithmic, 2
// palette) and formula: their libm calls at one pixel.
const std::map<std::pair<int, int>, Calls> kColouring = {
    {{1, 5}, {}},
    {{1, 11}, {.sin = 4, .log = 3}},
    {{1, 21}, {.sin = 2, .log = 3, .pow = 7}},
    {{2, 2}, {}},
    {{2, 6}, {}},
    {{2, 22}, {}},
};

// One escape step of type 1 as the program writes it (each result kept only when
// finite), on 16 independent points: the step's throughput, not its latency.
double escape_step_ns() {
    static const double ns = [] {
        double zr[16] = {}, zi[16] = {}, zr2[16] = {}, zi2[16] = {}, cr[16], ci[16];
        for (int k = 0; k < 16; ++k) {
            cr[k] = -0.1 - 0.01 * k;  // inside the set: the points never leave
            ci[k] = 0.05 * k - 0.4;
        }
        return ridor_bench::measure_ns([&](int i) {
            const int k = i & 15;
            double a;
            if (std::isfinite(a = zr[k] * zr[k])) zr2[k] = a;
            if (std::isfinite(a = zi[k] * zi[k])) zi2[k] = a;
            if (std::isfinite(a = 2 * zi[k] * zr[k] + ci[k])) zi[k] = a;
            if (std::isfinite(a = zr2[k] - zi2[k] + cr[k])) zr[k] = a;
            benchmark::DoNotOptimize(zr[k]);
        });
    }();
    return ns;
}

bool per_step(int sel) { return (sel >= 6 && sel <= 9) || sel == 11 || (sel >= 18 && sel <= 22) || sel == 24; }
bool per_point(int sel) { return sel == 23 || sel == 25; }

// The current picture's counted work, from one run of its iteration.
ridor_bench::Work picture_work(tressil::Form1& w, benchmark::State& state) {
    const auto colouring = kColouring.find({static_cast<int>(w.nacin), static_cast<int>(w.barva)});
    if (colouring == kColouring.end()) {
        state.SkipWithError("no floor for this colouring formula");
        return {};
    }
    const int type = static_cast<int>(w.tip);
    const bool factors = type == 2 || type == 12;
    const int sel1 = static_cast<int>(w.fak01), sel2 = static_cast<int>(w.fak02);
    double pixels = 0, steps = 0;
    for (w.i = 0; w.i <= w.sir; ++w.i) {
        w.view_column();
        for (w.j = 0; w.j <= w.vis; ++w.j, ++pixels) {
            w.view_row();
            w.start_point();
            w.iterate_formula();
            steps += w.n - 1;
        }
    }
    const Calls& c = colouring->second;
    double sines = pixels * c.sin;
    if (factors) sines += steps * (per_step(sel1) + per_step(sel2)) + pixels * (per_point(sel1) + per_point(sel2));
    if (type == 10) sines += pixels;
    ridor_bench::Work work;
    work.add(Step::Atan, pixels).add(Step::Sqrt, pixels * (3 + c.sqrt)).add(Step::Sin, sines);
    work.add(Step::Log, pixels * c.log).add(Step::Pow, pixels * c.pow).add(Step::Exp, pixels * c.exp);
    work.add(Step::Tan, pixels * c.tan).add(Step::Pixel, pixels).add_ns(escape_step_ns(), steps);
    return work;
}

std::string label(const tressil::Form1& w) {
    return "type " + std::to_string(static_cast<int>(w.tip)) + (w.nacin == 1 ? " algorithmic" : " palette") +
           " formula " + std::to_string(static_cast<int>(w.barva));
}

void BM_Design(benchmark::State& state) {
    tressil::Form1& w = window_with_design(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const ridor_bench::Work work = picture_work(w, state);
    ridor_bench::time_against_floor(state, work, [&] { w.render_fractal(); });
    state.SetLabel(label(w));
}
BENCHMARK(BM_Design)->ArgsProduct({{1, 2, 10, 12}, {1, 2}})->Unit(benchmark::kMillisecond);

void BM_Resize(benchmark::State& state) {
    tressil::Form1& w = window_with_design(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    w.Command7_Click();
    const ridor_bench::Work work = picture_work(w, state);
    ridor_bench::time_against_floor(state, work, [&] { w.Command7_Click(); });
    state.SetLabel(label(w));
}
BENCHMARK(BM_Resize)->ArgsProduct({{1, 2, 10, 12}, {1, 2}})->Unit(benchmark::kMillisecond);

// Factors of the distances and of z need a sine per step: the slowest pairs; at
// 1 and 8 threads of the pool.
void BM_ResizeWithStepFactors(benchmark::State& state) {
    rt::set_pool_threads(static_cast<int>(state.range(2)));
    tressil::Form1& w = window_with_design(2, 1);
    w.fak01 = static_cast<double>(state.range(0));
    w.fak02 = static_cast<double>(state.range(1));
    w.Command7_Click();
    const ridor_bench::Work work = picture_work(w, state);
    ridor_bench::time_against_floor(state, work, [&] { w.Command7_Click(); });
    state.SetLabel(label(w));
    rt::set_pool_threads(0);
}
BENCHMARK(BM_ResizeWithStepFactors)
    ->ArgsProduct({{20}, {22}, {1, 8}})
    ->ArgsProduct({{6}, {7}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
