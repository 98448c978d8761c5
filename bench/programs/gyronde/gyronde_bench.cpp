// gyronde headless: one run of ten objects of 100,000 steps each.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/form.h"
#include "programs/gyronde/gyronde.h"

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

void BM_Run(benchmark::State& state) {
    gyronde::Form1& w = window();
    w.tip = static_cast<double>(state.range(0));
    for (auto _ : state) w.Command4_Click();
}
BENCHMARK(BM_Run)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
