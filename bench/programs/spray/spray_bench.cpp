// spray headless: the hidden 600 x 450 picture into the table in the plain column
// order (with its 601 clipboard clears), the random-squares order and the lattice
// order (30,050 clears, timed with and without them), and the three ways of
// showing it: one spray of 30,000 points, FINISH and FRAME.
#include <benchmark/benchmark.h>

#include "field_pattern/presets.h"
#include "platform/clipboard.h"
#include "counted_work.h"
#include "program_bench.h"
#include "programs/spray/spray.h"

namespace {

void BM_HiddenPicture(benchmark::State& state) {
    auto& w = ridor_bench::kept_window<spray::Form1>();
    const int order = static_cast<int>(state.range(0));
    const bool clears = state.range(1) != 0;
    // one formula and one colouring for every run, so runs compare
    w.options.choose = [order](field_pattern::field_state& s) {
        field_pattern::apply_preset(s, field_pattern::spray_preset_table[3]);
        s.v2 = 5;
        s.tip = 4;
        s.nac = order;
    };
    w.options.clear_clipboard_each_column = clears;
    const ridor_bench::same_picture_each_run same(order);
    ridor_bench::time_against_counted_floor(state, [&] {
        same.restart();
        w.compute_hidden_image();
    });
    w.options.clear_clipboard_each_column = true;
    state.SetLabel("scan order " + std::to_string(order) + (clears ? "" : ", no clipboard clears"));
}
BENCHMARK(BM_HiddenPicture)
    ->Args({1, 1})
    ->Args({11, 1})
    ->Args({12, 1})
    ->Args({12, 0})
    ->Unit(benchmark::kMillisecond);

// What the lattice order's clears cost by themselves: 30,050 of them.
void BM_LatticeClipboardClears(benchmark::State& state) {
    ridor_bench::kept_window<spray::Form1>();
    for (auto _ : state)
        for (int n = 0; n < 30050; ++n) rt::clear_own_clipboard();
}
BENCHMARK(BM_LatticeClipboardClears)->Unit(benchmark::kMillisecond);

void BM_Spray(benchmark::State& state) {
    auto& w = ridor_bench::kept_window<spray::Form1>();
    for (auto _ : state) w.Form_MouseDown(1, 0, 500, 375);
}
BENCHMARK(BM_Spray)->Unit(benchmark::kMillisecond);

void BM_Finish(benchmark::State& state) {
    auto& w = ridor_bench::kept_window<spray::Form1>();
    for (auto _ : state) w.Command5_Click();
}
BENCHMARK(BM_Finish)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state) {
    auto& w = ridor_bench::kept_window<spray::Form1>();
    for (auto _ : state) w.Command4_Click();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

}  // namespace
