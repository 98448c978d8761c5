// One punctel picture headless: 120,000 dots.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "programs/punctel/punctel.h"

static void BM_punctel_picture(benchmark::State& state) {
    punctel::Punctel w;
    w.Form_Load();
    for (auto _ : state) w.Command2_Click();
}
BENCHMARK(BM_punctel_picture)->Unit(benchmark::kMillisecond);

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
