// One veltoria-one click picture of the largest size (219 x 164 units), headless:
// set-up, scan, colouring and the window's black fill, in the plain column order
// and in the random-squares order (about 3.5 times the points).
#include <benchmark/benchmark.h>

#include "field_pattern/presets.h"
#include "counted_work.h"
#include "program_bench.h"
#include "programs/veltoria-one/veltoria_one.h"

namespace {

void BM_ClickPicture(benchmark::State& state) {
    auto& w = ridor_bench::kept_window<veltoria_one::Form1>();
    const int order = static_cast<int>(state.range(0));
    w.options.place = [](field_pattern::field_state& s) {
        s.sir = 219;
        s.vis = 164;
        s.zamikx = 190;
        s.zamiky = 143;
    };
    // one formula and one channel colouring for every run, the scan order as asked
    w.options.choose = [order](field_pattern::field_state& s) {
        field_pattern::apply_preset(s, field_pattern::preset_table[3]);
        s.v1 = 2;
        s.v2 = 5;
        s.tip = 4;
        s.nac = order;
    };
    w.click = 1;
    const ridor_bench::same_picture_each_run same(order);
    ridor_bench::time_against_counted_floor(state, [&] {
        same.restart();
        w.draw_pattern_at_click();
    });
    state.SetLabel("scan order " + std::to_string(order));
}
BENCHMARK(BM_ClickPicture)->Arg(1)->Arg(11)->Unit(benchmark::kMillisecond);

}  // namespace
