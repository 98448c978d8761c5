// gyronde headless: one run of ten objects of 100,000 steps each.
//
// Floor: per step the formula's sines and cosines and the pixels of a filled
// circle of radius 5 (steps whose circle is cut by an edge counted whole).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/form.h"
#include "programs/gyronde/gyronde.h"
#include "work_floor.h"

namespace {

gyronde::Form1& window() {
    static gyronde::Form1* w = [] {
        auto* opened = new gyronde::Form1;
        // start-up runs a whole set of objects: cut it short
        rt::set_do_events_hook([opened](long) { opened->stp = 1; });
        opened->Form_Load();
        rt::set_do_events_hook(nullptr);
        return opened;
    }();
    return *w;
}

double circle_pixels() {
    rt::Picture p(20, 20, false);
    p.set_back_color(0);
    p.fill_style = rt::FillStyle::Solid;
    p.fill_color = 0xff;
    p.circle(10, 10, 5, 0xff00);
    double n = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) n += (p.get(x, y) & 0xffffffu) != 0;
    return n;
}

void BM_Run(benchmark::State& state) {
    using ridor_bench::Step;
    gyronde::Form1& w = window();
    w.tip = static_cast<double>(state.range(0));
    // (sin, cos) calls a step for the two formulas timed
    const double sines = w.tip == 1 ? 1 : 2, cosines = w.tip == 1 ? 1 : 4;
    constexpr double steps = 10 * 100000.0;
    ridor_bench::Work work;
    work.add(Step::Sin, sines * steps).add(Step::Cos, cosines * steps).add(Step::Pixel, circle_pixels() * steps);
    ridor_bench::time_against_floor(state, work, [&] { w.Command4_Click(); });
}
BENCHMARK(BM_Run)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
