// One gyrelle picture headless, and its layers per stroke kind.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "programs/gyrelle/gyrelle.h"

static void BM_gyrelle_picture(benchmark::State& state) {
    gyrelle::Gyrelle w;
    w.Form_Load();
    for (auto _ : state) w.Command2_Click();
}
BENCHMARK(BM_gyrelle_picture)->Unit(benchmark::kMillisecond);

static void BM_gyrelle_layers_of_kind(benchmark::State& state) {
    gyrelle::Gyrelle w;
    w.Form_Load();
    const int kind = static_cast<int>(state.range(0));
    for (auto _ : state) {
        w.start_generation();
        w.draw_layers(w.canvas, kind);
        w.sign_image();
    }
}
BENCHMARK(BM_gyrelle_layers_of_kind)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir drive;  // start-up makes C:\ridor
    setenv("RIDOR_DRIVE_C", drive.path().toStdString().c_str(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
