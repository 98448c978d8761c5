// One mirrelo picture headless (801 x 601 pixels of three trigonometric channels).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "programs/mirrelo/mirrelo.h"

static void BM_mirrelo_picture(benchmark::State& state) {
    mirrelo::Mirrelo w;
    w.Form_Load();
    for (auto _ : state) w.Command2_Click();
}
BENCHMARK(BM_mirrelo_picture)->Unit(benchmark::kMillisecond);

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
