// One whole glyphora picture headless per drawing mode: the same text, so the
// same pattern, with the mode set after the picture's set-up.
#include <benchmark/benchmark.h>

#include "platform/testing/doubles.h"
#include "programs/glyphora/glyphora.h"

namespace {

void BM_glyphora_picture_of_mode(benchmark::State& state) {
    rt::doubles::ScriptedDialogs dialogs;
    glyphora::Form1 w;
    w.set_size(700, 525);
    w.canvas.fill_style = rt::FillStyle::Solid;
    const double mode = static_cast<double>(state.range(0));
    for (auto _ : state) {
        dialogs.answers = {"orvik drevan"};
        w.ask_seed_text();
        w.make_ramp_palette();
        w.draw_pattern_in_mode(mode);
        w.draw_text_caption();
    }
}
BENCHMARK(BM_glyphora_picture_of_mode)->DenseRange(1, 18)->Unit(benchmark::kMillisecond);

}  // namespace
