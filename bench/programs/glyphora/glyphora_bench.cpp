// One whole glyphora picture headless per drawing mode: the same text, so the
// same pattern, with the mode set after the picture's set-up. Time is real time
// (the pool's threads work beside the timed one); cpu_ratio is the process's CPU
// time over the single-core floor, wall_ratio the real time over it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "../orbit_work.h"
#include "platform/parallel.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/glyphora/glyphora.h"

namespace {

using glyphora::Form1;
constexpr double kPi = 3.14159265358979323846;

// Pixels a circle of radius 1 covers, outline and inside.
double small_circle_pixels() {
    rt::Picture p(9, 9, false);
    p.fill_style = rt::FillStyle::Solid;
    p.fill_color = 0xff;
    p.set_back_color(0);
    p.circle(4, 4, 1, 0xff00);
    double n = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) n += (p.get(x, y) & 0xffffffu) != 0;
    return n;
}

// The work of a picture in `mode`, counted in a run of its own that draws it
// for real: the engine's calls by its formulas, the figure's sincos, and the
// pixels of each figure inside the canvas (lines step by step, points and the
// walks' reads one each, a circle of radius 1 as drawn, larger figures by
// their area or outline), and the random draws the figures take.
orbit_bench::Counts counted_work(Form1& w, rt::doubles::ScriptedDialogs& dialogs, int mode) {
    // Counted on one thread, each position in order: the step reads its values from the state.
    struct counting {
        Form1& w;
        orbit_bench::Counts& n;
        double circle1;
        struct terms {};
        static void work_out(const orbit_pattern::orbit_state&, terms&) {}
        void draw(long c, const terms*) {
            count();
            w.draw_figure(c, nullptr);
        }
        void count() {
            const int mode = static_cast<int>(w.nac), width = w.canvas.width(), height = w.canvas.height();
            n.add_engine_position(static_cast<int>(w.tip1), static_cast<int>(w.tip3));
            auto line = [&](double x1, double y1, double x2, double y2) {
                n.pixels += orbit_bench::line_pixels(x1, y1, x2, y2, width, height);
            };
            auto in = [&](double x, double y) { return orbit_bench::inside(x, y, width, height); };
            if (mode == 1) {
                n.pixels += in(w.i, w.j);
                return;
            }
            n.sincos += 3;
            const double sn[3] = {std::sin(w.ret / 50), std::sin(w.grt / 50), std::sin(w.blt / 50)};
            const double s[3] = {150 * sn[0], 150 * sn[1], 150 * sn[2]};
            const double cs[3] = {150 * std::cos(w.ret / 50), 150 * std::cos(w.grt / 50), 150 * std::cos(w.blt / 50)};
            const double px = w.i + (s[0] + s[1] + s[2]) / 3, py = w.j + (cs[0] + cs[1] + cs[2]) / 3;
            rt::Random twin = rt::rng();  // the draws the figure is about to take
            auto draw = [&] {
                n.draws += 1;
                return twin.rnd();
            };
            const double rr = w.rr + 0.001 * w.fr;
            auto area = [&](double rx, double ry) { n.pixels += in(px, py) ? kPi * rx * ry : 0; };
            auto triangle = [&](double d) {
                for (int a = 0; a < 3; ++a) {
                    const int b = (a + 1) % 3;
                    line(w.i + s[a] / d, w.j + cs[a] / d, w.i + s[b] / d, w.j + cs[b] / d);
                }
            };
            auto walk = [&](double reach, bool reads) {
                double u = px, v = py;
                for (int step = 0; step < 20; ++step) {
                    u += std::floor(draw() * (2 * reach + 1) - reach);
                    v += std::floor(draw() * (2 * reach + 1) - reach);
                    n.pixels += in(u, v);
                    if (reads && w.canvas.point(u, v) == 0) n.pixels += circle1;
                }
            };
            switch (mode) {
                case 2: n.pixels += in(px, py) ? circle1 : 0; break;
                case 3:
                    n.sin += 1, n.sincos += 1, n.cos += 1;
                    line(w.i + std::sin(w.blt / w.fi1) * s[0] / 2, w.j + std::cos(w.grt / w.fi1) * cs[0] / 2,
                         w.i - std::sin(w.grt / w.fi1) * s[1] / 2, w.j - std::cos(w.ret / w.fi1) * cs[1] / 2);
                    break;
                case 4:
                case 5: area(rr, rr); break;
                case 6: {
                    const double a = draw() * 2 + 0.1, r = 2 * rr;
                    area(a < 1 ? r : r / a, a < 1 ? r * a : r);
                    break;
                }
                case 7: {
                    const double a = draw() * 5 + 0.01, r = rr / 3;
                    area(a < 1 ? r : r / a, a < 1 ? r * a : r);
                    break;
                }
                case 8: {
                    const double a = draw() * 5 + 0.01, r = 5 * rr;
                    const double rx = a < 1 ? r : r / a, ry = a < 1 ? r * a : r;
                    // the outline, by Ramanujan's perimeter
                    n.pixels += kPi * (3 * (rx + ry) - std::sqrt((3 * rx + ry) * (rx + 3 * ry)));
                    break;
                }
                case 9: walk(2, false); break;
                case 10:
                case 11: walk(4, true); break;
                case 12: line(w.i, w.j, px, py); break;
                case 13: line(px, py, px + s[0] / 5, py + cs[0] / 5); break;
                case 14: triangle(5); break;
                case 15: triangle(draw() * 6 + 2); break;
                case 16: n.pixels += in(px, py) ? 41 * 41 : 0; break;
                case 17: {
                    const double side = (sn[2] + 1) * 30 + 1;
                    n.pixels += in(px, py) ? side * side : 0;
                    break;
                }
                case 18:
                    for (int m = 0; m < 10; ++m) {
                        const double ox = draw() * 100 - 50, oy = draw() * 100 - 50;
                        line(px, py, px + ox, py + oy);
                    }
                    break;
                default: break;
            }
        }
    };
    orbit_bench::Counts n;
    dialogs.answers = {"orvik drevan"};
    w.ask_seed_text();
    w.make_ramp_palette();
    w.pick_orbit_parameters();
    w.draw_orbit_pattern(
        w.canvas,
        [&] {
            w.set_up_modes();
            w.nac = mode;
        },
        counting{w, n, small_circle_pixels()});
    return n;
}

void BM_glyphora_picture_of_mode(benchmark::State& state) {
    rt::doubles::ScriptedDialogs dialogs;
    Form1 w;
    w.set_size(700, 525);
    w.canvas.fill_style = rt::FillStyle::Solid;
    const int mode = static_cast<int>(state.range(0));
    rt::set_pool_threads(1);
    const orbit_bench::Counts n = counted_work(w, dialogs, mode);
    rt::set_pool_threads(static_cast<int>(state.range(1)));
    state.counters["Mpixels"] = n.pixels / 1e6;
    ridor_bench::time_against_floor(state, n.work(), [&] {
        dialogs.answers = {"orvik drevan"};
        w.ask_seed_text();
        w.make_ramp_palette();
        w.draw_pattern_in_mode(mode);
        w.draw_text_caption();
    });
    rt::set_pool_threads(0);
}
// Each mode with the pool at one thread and at eight.
BENCHMARK(BM_glyphora_picture_of_mode)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 18, 1), {1, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
