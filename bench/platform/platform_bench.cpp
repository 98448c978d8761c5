// Cost of an idle do_events(), a waiting program, present(), the drawing primitives and the pool.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "platform/form.h"
#include "platform/parallel.h"
#include "platform/picture.h"
#include "work_floor.h"

static void BM_IdleDoEvents(benchmark::State& state) {
    for (auto _ : state) rt::do_events();
}
BENCHMARK(BM_IdleDoEvents);

static void BM_Pset(benchmark::State& state) {
    rt::Picture p(800, 600);
    long c = 0;
    for (auto _ : state) {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) p.pset(x, y, c++ & 0xffffff);
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_Pset)->Unit(benchmark::kMillisecond);

static void BM_Line(benchmark::State& state) {
    rt::Picture p(800, 600);
    int k = 0;
    for (auto _ : state) {
        p.line(k % 800, 0, 799 - k % 800, 599, k & 0xffffff);
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Line);

static void BM_Circle(benchmark::State& state) {
    rt::Picture p(800, 600);
    int k = 0;
    for (auto _ : state) {
        p.circle(400, 300, 20 + k % 100, k & 0xffffff, 0.5 + (k % 10) / 10.0);
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Circle);

// Outlines of one radius (range 0) at aspect range(1) / 10, pen width range(2),
// centres walking over the canvas and a little past its edges.
static void BM_Outline(benchmark::State& state) {
    rt::Picture p(800, 600);
    const double r = static_cast<double>(state.range(0)), aspect = state.range(1) / 10.0;
    p.draw_width = static_cast<int>(state.range(2));
    int k = 0;
    for (auto _ : state) {
        p.circle(-20 + (k * 37) % 840, -20 + (k * 53) % 640, r, k & 0xffffff, aspect);
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Outline)->Args({5, 10, 1})->Args({40, 10, 1})->Args({40, 7, 1})->Args({120, 17, 1})->Args({40, 10, 3});

// Filled discs of radius range(0), as scattered dots are drawn.
static void BM_FilledDisc(benchmark::State& state) {
    rt::Picture p(800, 600);
    p.fill_style = rt::FillStyle::Solid;
    const double r = static_cast<double>(state.range(0));
    int k = 0;
    for (auto _ : state) {
        p.fill_color = (k * 7) & 0xffffff;
        p.circle(-20 + (k * 37) % 840, -20 + (k * 53) % 640, r, k & 0xffffff);
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FilledDisc)->Arg(5)->Arg(40);

// A paused program: a shown window whose loop waits for "continue" with the waiting
// do_events for 2 s. cpu_share is the share of one core the main thread used.
static void BM_PausedProgramCpuShare(benchmark::State& state) {
    rt::Form form("paused");
    rt::Picture canvas(800, 600);
    form.add_view(canvas, 8, 48);
    form.add_button("continue", 8, 8, 73, 17, [] {});
    form.show();
    rt::do_events(true);
    double share = 0;
    for (auto _ : state) {
        timespec c0{}, c1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
        const auto t0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(2)) rt::do_events_wait();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        share = ((c1.tv_sec - c0.tv_sec) + (c1.tv_nsec - c0.tv_nsec) / 1e9) / wall;
    }
    state.counters["cpu_share"] = share;
}
BENCHMARK(BM_PausedProgramCpuShare)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One present() of a window whose canvas and surface changed.
static void BM_Present(benchmark::State& state) {
    rt::Form form("present");
    rt::Picture canvas(800, 600);
    form.add_view(canvas, 8, 48);
    form.show();
    rt::do_events(true);
    long k = 0;
    for (auto _ : state) {
        canvas.pset(k % 700, 10, k & 0xffffff);
        form.surface().pset(k % 700, 30, k & 0xffffff);
        ++k;
        rt::present();
    }
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);

// What each counted step of the floors costs on this machine, in nanoseconds.
static void BM_StepCosts(benchmark::State& state) {
    using ridor_bench::Step;
    const std::pair<const char*, Step> steps[] = {
        {"sin", Step::Sin},   {"cos", Step::Cos},     {"sincos", Step::Sincos}, {"tan", Step::Tan},
        {"atan", Step::Atan}, {"atan2", Step::Atan2}, {"pow", Step::Pow},       {"exp", Step::Exp},
        {"log", Step::Log},   {"sqrt", Step::Sqrt},   {"pixel", Step::Pixel}};
    for (auto _ : state)
        for (const auto& [name, s] : steps) state.counters[name] = ridor_bench::step_ns(s);
}
BENCHMARK(BM_StepCosts)->Iterations(1);

// A row's maths on the pool, then applied in order: 1100 rows of 1500 positions,
// each position `range(1)` sines. Wall time at `range(0)` threads.
static void BM_ParallelRows(benchmark::State& state) {
    rt::set_pool_threads(static_cast<int>(state.range(0)));
    const int sines = static_cast<int>(state.range(1));
    std::vector<double> slot(1500);
    double sum = 0;
    for (auto _ : state) {
        for (int y = 0; y < 1100; ++y) {
            rt::parallel_for_each(0, 1500, rt::chunk_for_cost(15.0 * sines), [&](long x) {
                double v = 0;
                for (int k = 0; k < sines; ++k) v += std::sin(0.001 * (x + 1500.0 * y) + k);
                slot[x] = v;
            });
            for (double v : slot) sum += v;
        }
    }
    benchmark::DoNotOptimize(sum);
    rt::set_pool_threads(0);
}
BENCHMARK(BM_ParallelRows)->ArgsProduct({{1, 2, 8}, {1, 4, 16}})->UseRealTime()->Unit(benchmark::kMillisecond);
