// One mirrane picture headless (801 x 601 look-ups), and a picture of each mode and variant.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "programs/mirrane/mirrane.h"

static void BM_mirrane_picture(benchmark::State& state) {
    mirrane::Mirrane w;
    w.Form_Load();
    for (auto _ : state) w.Command2_Click();
}
BENCHMARK(BM_mirrane_picture)->Unit(benchmark::kMillisecond);

static void BM_mirrane_mode_variant(benchmark::State& state) {
    mirrane::Mirrane w;
    w.Form_Load();
    for (auto _ : state) {
        mirrane::Lookup v;
        v.mode = static_cast<int>(state.range(0));
        v.variant = static_cast<int>(state.range(1));
        v.q = 400;
        v.g = 9;
        v.m = 1.5;
        w.start_generation();
        w.scan(v);
        w.sign_image();
    }
}
BENCHMARK(BM_mirrane_mode_variant)->ArgsProduct({{1, 2, 3}, {1, 2}})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir drive;  // start-up makes C:\\ridor
    setenv("RIDOR_DRIVE_C", drive.path().toStdString().c_str(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
