// Cost of an idle do_events(), a waiting program, present(), the drawing primitives and the pool.
#include <benchmark/benchmark.h>

#include <algorithm>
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

namespace {

using ridor_bench::Step;

// Pixels a drawing call changes on a blank picture: the pixels its work must write.
template <class Draw>
double pixels_written(int outer_w, int outer_h, Draw&& draw) {
    rt::Picture p(outer_w, outer_h);
    p.set_back_color(0);
    draw(p);
    double n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) n += p.get(x, y) != 0xff000000u;
    return n;
}

// One pixel of a run filled at once (a disc's row): runs of 64 pixels, row after row.
double span_pixel_ns() {
    static const double ns = [] {
        static rt::Picture pic(1028, 772);
        const int rows = pic.height();
        return ridor_bench::measure_ns(
                   [&](int i) {
                       uint32_t* r = pic.row(i % rows) + (i * 7) % 900;
                       std::fill(r, r + 64, 0xff000000u | static_cast<uint32_t>(i));
                       benchmark::DoNotOptimize(r);
                   },
                   20000) /
               64;
    }();
    return ns;
}

}  // namespace

// Lines across an 800 x 600 picture, both ends on or past its edges. Floor: the
// points inside, a pixel step each.
static void BM_Line(benchmark::State& state) {
    rt::Picture p(800, 600);
    double pixels = 0;
    for (int k = 0; k < 800; ++k)
        pixels += pixels_written(800, 600, [&](rt::Picture& q) { q.line(k, 0, 799 - k, 599, 0xffffff); });
    ridor_bench::Work work;
    work.add(Step::Pixel, pixels / 800);
    int k = 0;
    ridor_bench::time_against_floor(state, work, [&] {
        p.line(k % 800, 0, 799 - k % 800, 599, k & 0xffffff);
        ++k;
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Line);

// Lines of 80 to 300 pixels at every angle, a third of them crossing an edge, as
// the stroke programs draw them.
static void BM_StrokesAcrossEdges(benchmark::State& state) {
    rt::Picture p(800, 600);
    struct Stroke {
        double x0, y0, x1, y1;
    };
    std::vector<Stroke> strokes;
    uint32_t s = 99;
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0;
    };
    for (int n = 0; n < 4096; ++n) {
        const double x = next() * 796, y = next() * 596, a = next() * 6.283, len = 40 + next() * 110;
        strokes.push_back({x + len * std::cos(a), y + len * std::sin(a), x - len * std::cos(a), y - len * std::sin(a)});
    }
    double pixels = 0;
    for (const Stroke& t : strokes)
        pixels += pixels_written(800, 600, [&](rt::Picture& q) { q.line(t.x0, t.y0, t.x1, t.y1, 0xffffff); });
    ridor_bench::Work work;
    work.add(Step::Pixel, pixels);
    long c = 0;
    ridor_bench::time_against_floor(state, work, [&] {
        for (const Stroke& t : strokes) p.line(t.x0, t.y0, t.x1, t.y1, ++c & 0xffffff);
    });
}
BENCHMARK(BM_StrokesAcrossEdges)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_Outline)->Args({1, 10, 1})->Args({2, 10, 1})->Args({5, 10, 1})->Args({40, 10, 1})->Args({40, 7, 1})->Args({120, 17, 1})->Args({40, 10, 3});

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
BENCHMARK(BM_FilledDisc)->Arg(1)->Arg(2)->Arg(5)->Arg(40);

// Small filled circles of radius range(0) / 2 inside the picture, 4096 a run, as
// the dot-walk programs draw them. Floor: their pixels, a pixel step each.
static void BM_SmallDiscs(benchmark::State& state) {
    rt::Picture p(800, 600);
    p.fill_style = rt::FillStyle::Solid;
    p.fill_color = 0x102030;
    const double r = state.range(0) / 2.0;
    const double pixels = pixels_written(800, 600, [&](rt::Picture& q) {
        q.fill_style = rt::FillStyle::Solid;
        q.fill_color = 0x102030;
        q.circle(400, 300, r, 0x405060);
    });
    ridor_bench::Work work;
    work.add(Step::Pixel, pixels * 4096);
    long c = 0;
    ridor_bench::time_against_floor(state, work, [&] {
        for (int n = 0; n < 4096; ++n) p.circle(10 + (n * 37) % 770, 10 + (n * 53) % 570, r, ++c & 0xffffff);
    });
}
BENCHMARK(BM_SmallDiscs)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// Filled discs of radii 3 to 60 (no two alike) inside the picture. Floor: a square
// root per row for the row table, the fill at the speed of a run of pixels.
static void BM_VaryingDiscs(benchmark::State& state) {
    rt::Picture p(800, 600);
    p.fill_style = rt::FillStyle::Solid;
    p.fill_color = 0x102030;
    double pixels = 0, rows = 0;
    for (int n = 0; n < 1024; ++n) {
        const double r = 3 + n * 0.0557;
        rows += 2 * std::floor(r) + 1;
        pixels += pixels_written(800, 600, [&](rt::Picture& q) {
            q.fill_style = rt::FillStyle::Solid;
            q.fill_color = 0x102030;
            q.circle(400, 300, r, 0x405060);
        });
    }
    ridor_bench::Work work;
    work.add(Step::Sqrt, rows / 2).add_ns(span_pixel_ns(), pixels);
    long c = 0;
    ridor_bench::time_against_floor(state, work, [&] {
        for (int n = 0; n < 1024; ++n) p.circle(70 + (n * 37) % 650, 70 + (n * 53) % 450, 3 + n * 0.0557, ++c & 0xffffff);
    });
}
BENCHMARK(BM_VaryingDiscs)->Unit(benchmark::kMicrosecond);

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
