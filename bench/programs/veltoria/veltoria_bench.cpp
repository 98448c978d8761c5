// One whole 800 x 600 veltoria picture, headless: set-up, scan, colouring and
// signature. Per scan order through one preset each, and over the presets as
// "new image" chooses them.
#include <benchmark/benchmark.h>

#include "field_pattern/presets.h"
#include "platform/random.h"
#include "counted_work.h"
#include "program_bench.h"
#include "programs/veltoria/veltoria.h"

namespace {

// Scan order 1, 3, 12, 13 and 17 through presets 9, 32, 30, 42 and 50.
void BM_PictureOfPreset(benchmark::State& state) {
    veltoria::Form1& w = ridor_bench::kept_window<veltoria::Form1>();
    const int preset = static_cast<int>(state.range(0));
    w.options.choose = [preset](field_pattern::field_state& s) {
        s.izbor = preset;
        field_pattern::apply_preset(s, field_pattern::preset_table[preset]);
    };
    const ridor_bench::same_picture_each_run same(preset);
    ridor_bench::time_against_counted_floor(state, [&] {
        same.restart();
        w.draw_field_pattern();
    });
    w.options.choose = nullptr;
    state.SetLabel("scan order " + std::to_string(field_pattern::preset_table[preset].nac));
}
BENCHMARK(BM_PictureOfPreset)->Arg(9)->Arg(32)->Arg(30)->Arg(42)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_NewImage(benchmark::State& state) {
    veltoria::Form1& w = ridor_bench::kept_window<veltoria::Form1>();
    rt::rng().reset();
    rt::randomize(1);
    ridor_bench::time_against_counted_floor(state, [&] { w.Command5_Click(); });
}
BENCHMARK(BM_NewImage)->Unit(benchmark::kMillisecond)->Iterations(58);

}  // namespace
