// fractelo headless: the full view, and a view inside the set where every pixel
// runs all 200 steps; at 1 and at 8 threads of the pool. The floor: the picture's escape steps at the cost of one
// step of the scalar loop (measured here over independent points, so it is the
// step's throughput, not its latency), and one pixel write per pixel.
#include <benchmark/benchmark.h>

#include "platform/parallel.h"
#include "platform/random.h"
#include "program_bench.h"
#include "programs/fractelo/fractelo.h"
#include "work_floor.h"

namespace {

// One step of the escape loop, as the program writes it, on 16 independent points.
double escape_step_ns() {
    static const double ns = [] {
        double zr[16] = {}, zi[16] = {}, sr[16] = {}, si[16] = {}, cr[16], ci[16];
        for (int k = 0; k < 16; ++k) {
            cr[k] = -0.1 - 0.01 * k;  // inside the set: the points never leave
            ci[k] = 0.05 * k - 0.4;
        }
        return ridor_bench::measure_ns([&](int i) {
            const int k = i & 15;
            sr[k] = zr[k] * zr[k];
            si[k] = zi[k] * zi[k];
            zi[k] = 2 * zr[k] * zi[k] + ci[k];
            zr[k] = sr[k] - si[k] + cr[k];
            benchmark::DoNotOptimize(zr[k]);
        });
    }();
    return ns;
}

// The picture's counted work in the window's current view.
ridor_bench::Work view_work(const fractelo::Form1& w) {
    double steps = 0, pixels = 0;
    for (double px = 0; px <= w.wid; ++px) {
        const double cr = (px + w.di) / w.zoomx1 - w.zoomx2;
        for (double py = 0; py <= w.hei; ++py, ++pixels)
            steps += fractelo::iterate(cr, w.zoomy2 - (py + w.dj) / w.zoomy1).n - 1;
    }
    ridor_bench::Work work;
    work.add_ns(escape_step_ns(), steps).add(ridor_bench::Step::Pixel, pixels);
    return work;
}

// The pool's threads: the benchmark's argument.
struct Threads {
    explicit Threads(benchmark::State& state) { rt::set_pool_threads(static_cast<int>(state.range(0))); }
    ~Threads() { rt::set_pool_threads(0); }
};

// The window with the factors of a fixed seed and colouring mode `mode`, not the
// clock's: the time of a picture depends on its mode.
fractelo::Form1& window_in_mode(double mode) {
    fractelo::Form1& w = ridor_bench::kept_window<fractelo::Form1>();
    rt::rng().reset();
    rt::randomize(11);
    w.draw_colouring();
    w.b = mode;
    return w;
}

// Mode 4 colours a pixel from its own escape; mode 7 from the pixel before too.
void BM_FullView(benchmark::State& state) {
    const Threads threads(state);
    fractelo::Form1& w = window_in_mode(static_cast<double>(state.range(1)));
    w.reset_view();
    ridor_bench::time_against_floor(state, view_work(w), [&] { w.Command2_Click(); });
}
BENCHMARK(BM_FullView)->Args({1, 4})->Args({8, 4})->Args({1, 7})->Args({8, 7})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AllInsideView(benchmark::State& state) {
    const Threads threads(state);
    fractelo::Form1& w = window_in_mode(4);
    w.reset_view();
    w.Picture1_MouseDown(1, 0, 400, 300);
    w.Picture1_MouseDown(1, 0, 400, 300);  // 100 times around c = 0
    ridor_bench::time_against_floor(state, view_work(w), [&] { w.render_mandelbrot(); });
    w.reset_view();
}
BENCHMARK(BM_AllInsideView)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
