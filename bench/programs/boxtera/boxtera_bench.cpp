// One boxtera picture per figure, headless: clear, draw, sign.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/clock.h"
#include "platform/random.h"
#include "program_bench.h"
#include "programs/boxtera/boxtera.h"

namespace {

// Sets the clock so that the next "new" draws figure m.
void clock_for_mode(int m) {
    // Static, and the clock callback reads it on each call, so each search starts from where the
    // previous one stopped.
    static rt::DateTime t{2026, 2, 1, 9, 0, 0, 0};
    rt::set_clock([] { return t; });
    rt::set_ticks([] { return uint64_t{42}; });
    // Steps the clock one second at a time for up to an hour. Each step seeds a copy of the
    // generator from the clock and tests whether its first draw, scaled to 1..4, equals m. If no
    // step matches, the clock stays at the last time tried.
    for (int k = 0; k < 3600; ++k) {
        rt::Random probe = rt::rng();
        probe.randomize_timer();
        if (static_cast<int>(std::floor(static_cast<double>(probe.rnd()) * 4 + 1)) == m) return;
        t.second = (t.second + 1) % 60;
        if (t.second == 0) t.minute = (t.minute + 1) % 60;
    }
}

void BM_BoxteraPicture(benchmark::State& state) {
    boxtera::Boxtera& w = ridor_bench::kept_window<boxtera::Boxtera>();
    const int m = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        clock_for_mode(m);
        state.ResumeTiming();
        w.Command2_Click();
    }
    // Only the figure drawn in the last iteration is checked.
    state.SetLabel(w.mode == m ? "" : "wrong figure");
}
BENCHMARK(BM_BoxteraPicture)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
