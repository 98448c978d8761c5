// Cost of an idle do_events() and throughput of the drawing primitives.
#include <benchmark/benchmark.h>

#include "platform/form.h"
#include "platform/picture.h"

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
