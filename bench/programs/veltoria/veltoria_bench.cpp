// One whole 800 x 600 veltoria picture, headless: set-up, scan, colouring and
// signature. Per scan order through one preset each, and over the presets as
// "new image" chooses them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "field_pattern/presets.h"
#include "platform/random.h"
#include "programs/veltoria/veltoria.h"

namespace {

veltoria::Form1& window() {
    static veltoria::Form1* w = [] {
        auto* f = new veltoria::Form1;
        f->Form_Load();
        return f;
    }();
    return *w;
}

// Scan order 1, 3, 12, 13 and 17 through presets 9, 32, 30, 42 and 50.
void BM_PictureOfPreset(benchmark::State& state) {
    veltoria::Form1& w = window();
    const int preset = static_cast<int>(state.range(0));
    w.options.choose = [preset](field_pattern::field_state& s) {
        s.izbor = preset;
        field_pattern::apply_preset(s, field_pattern::preset_table[preset]);
    };
    for (auto _ : state) w.draw_field_pattern();
    w.options.choose = nullptr;
    state.SetLabel("scan order " + std::to_string(field_pattern::preset_table[preset].nac));
}
BENCHMARK(BM_PictureOfPreset)->Arg(9)->Arg(32)->Arg(30)->Arg(42)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_NewImage(benchmark::State& state) {
    veltoria::Form1& w = window();
    rt::rng().reset();
    rt::randomize(1);
    for (auto _ : state) w.Command5_Click();
}
BENCHMARK(BM_NewImage)->Unit(benchmark::kMillisecond)->Iterations(58);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir drive;
    setenv("RIDOR_DRIVE_C", drive.path().toStdString().c_str(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
