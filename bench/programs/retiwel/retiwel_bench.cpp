// retiwel headless: one cycle from a painting already loaded, no download: copy
// into the table, clear the collage, 200 patches, render and sign.
#include <benchmark/benchmark.h>

#include <QImage>

#include "program_bench.h"
#include "programs/retiwel/retiwel.h"

namespace {

void BM_Cycle(benchmark::State& state) {
    retiwel::Form1& w = ridor_bench::kept_window<retiwel::Form1>();
    QImage painting(480, 430, QImage::Format_RGB32);
    for (int y = 0; y < 430; ++y)
        for (int x = 0; x < 480; ++x) painting.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
    w.source_picture.draw_image(painting, 0, 0);
    w.ime = "bench";
    for (auto _ : state) {
        w.copy_source();
        w.clear_collage();
        w.place_patches();
        w.render_canvas();
    }
}
BENCHMARK(BM_Cycle)->Unit(benchmark::kMillisecond);

void BM_Patches(benchmark::State& state) {
    retiwel::Form1& w = ridor_bench::kept_window<retiwel::Form1>();
    for (auto _ : state) w.place_patches();
}
BENCHMARK(BM_Patches)->Unit(benchmark::kMillisecond);

}  // namespace
