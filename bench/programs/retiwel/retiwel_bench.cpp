// retiwel headless: one cycle from a painting already loaded, no download: copy
// into the table, clear the collage, 200 patches, render and sign.
//
// Floor: a pixel step for each pixel copied into the table, each cell of a patch's
// disc and each pixel rendered; the collage's clear at the speed of a plain fill.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>

#include "program_bench.h"
#include "programs/retiwel/retiwel.h"
#include "work_floor.h"

namespace {

using ridor_bench::Step;

// Cells of a patch's disc: core and ring.
double disc_cells() {
    double n = 0;
    for (int i = -retiwel::kPatchRadius; i <= retiwel::kPatchRadius; ++i)
        for (int j = -retiwel::kPatchRadius; j <= retiwel::kPatchRadius; ++j)
            n += i * i + j * j <= retiwel::kPatchRadius * retiwel::kPatchRadius;
    return n;
}

double clear_ns(retiwel::Form1& w) {
    std::vector<int16_t>& cells = w.canvas_table.cells;
    return ridor_bench::measure_ns(
        [&](int) {
            std::fill(cells.begin(), cells.end(), int16_t{0});
            benchmark::DoNotOptimize(cells.data());
        },
        5);
}

void BM_Cycle(benchmark::State& state) {
    retiwel::Form1& w = ridor_bench::kept_window<retiwel::Form1>();
    QImage painting(480, 430, QImage::Format_RGB32);
    for (int y = 0; y < 430; ++y)
        for (int x = 0; x < 480; ++x) painting.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
    w.source_picture.draw_image(painting, 0, 0);
    w.ime = "bench";
    ridor_bench::Work work;
    work.add(Step::Pixel, 480.0 * 430 + 200 * disc_cells() + w.sir2 * w.vis2).add_ns(clear_ns(w), 1);
    ridor_bench::time_against_floor(state, work, [&] {
        w.copy_source();
        w.clear_collage();
        w.place_patches();
        w.render_canvas();
    });
}
BENCHMARK(BM_Cycle)->Unit(benchmark::kMillisecond);

void BM_Patches(benchmark::State& state) {
    retiwel::Form1& w = ridor_bench::kept_window<retiwel::Form1>();
    ridor_bench::Work work;
    work.add(Step::Pixel, 200 * disc_cells());
    ridor_bench::time_against_floor(state, work, [&] { w.place_patches(); });
}
BENCHMARK(BM_Patches)->Unit(benchmark::kMillisecond);

}  // namespace
