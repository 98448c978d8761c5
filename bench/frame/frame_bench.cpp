// The start-up painting of the frame: palette strip (100 discs) and colour field
// (200 ellipses), headless, yields included.
#include <benchmark/benchmark.h>

#include "frame/frame_window.h"

namespace {

class Window : public frame::FrameWindow {
public:
    Window() : FrameWindow("bench", frame::Variant{}) {
        sir1 = sir2 = 800;
        vis1 = vis2 = vis4 = 600;
        load_palette_table();
    }
    void generate_image() override {}
};

void BM_PaletteStrip(benchmark::State& state) {
    Window w;
    for (auto _ : state) w.paint_palette_strip();
}
BENCHMARK(BM_PaletteStrip)->Unit(benchmark::kMillisecond);

void BM_ColourField(benchmark::State& state) {
    Window w;
    w.paint_palette_strip();
    for (auto _ : state) w.paint_colour_field();
}
BENCHMARK(BM_ColourField)->Unit(benchmark::kMillisecond);

void BM_StartUpPainting(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.paint_palette_strip();
        w.paint_colour_field();
    }
}
BENCHMARK(BM_StartUpPainting)->Unit(benchmark::kMillisecond);

// A window made and dropped: its screen-sized pictures allocated, cleared and copied.
void BM_WindowMadeAndDropped(benchmark::State& state) {
    for (auto _ : state) Window w;
}
BENCHMARK(BM_WindowMadeAndDropped)->Unit(benchmark::kMillisecond);

}  // namespace
