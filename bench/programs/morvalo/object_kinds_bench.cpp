// Each object kind's call on the work canvas, and whole pictures from four fixed
// texts (strip, up to 46 kind calls, warp, band, text), one thread throughout.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "program_bench.h"
#include "programs/morvalo/morvalo.h"

namespace {

void BM_Kind(benchmark::State& state) {
    morvalo::Form1& w = ridor_bench::kept_window<morvalo::Form1>();
    rt::rng().reset();
    rt::randomize(11);
    const int kind = static_cast<int>(state.range(0));
    for (auto _ : state) w.draw_kind(kind);
}
BENCHMARK(BM_Kind)->DenseRange(1, 23, 1)->Unit(benchmark::kMillisecond);

void BM_TextPicture(benchmark::State& state) {
    static const char* const texts[] = {"Ana", "Morvalo 2026", "zelena luna nad morjem", "Č Š Ž"};
    morvalo::Form1& w = ridor_bench::kept_window<morvalo::Form1>();
    const std::string text = texts[state.range(0)];
    for (auto _ : state) {
        rt::doubles::ScriptedDialogs dialogs({text});
        w.Command5_Click();
    }
    state.SetLabel(text);
}
BENCHMARK(BM_TextPicture)->DenseRange(0, 3, 1)->Unit(benchmark::kMillisecond);

}  // namespace
