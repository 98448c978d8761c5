/*
 * Checks that each morvalo object kind makes exactly the drawing calls, colours and yields that a
 * replay of its random draws predicts. A Recorder stands in as the drawing target and logs every
 * call. A Model copies the global generator, repeats the kind's draws in the same order and builds
 * the list the kind must produce. Column 10 of the window's palette strip is painted so that each
 * colour read tells the row it came from. Further tests seed the generator to reach edge draws,
 * check shading arithmetic, nest commands at yields, and keep golden picture hashes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "platform/form.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/morvalo/object_kinds.h"
#include "programs/morvalo/morvalo.h"

namespace {

using Window = morvalo::Form1;

// Every call a kind makes on its target, with the settings in force.
struct Op {
    char what = 0;  // L line, C circle, B box, P print
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // circle: centre, radius in x2, aspect in y2
    long colour = 0;
    long fill = 0;
    bool solid = false;
    std::string text;
};

// Each op snapshots the fill colour and whether the fill style is Solid at the moment of the call,
// so that the comparison also covers the settings in force and not only the geometry.
struct Recorder {
    std::vector<Op> ops;
    rt::FillStyle style = rt::FillStyle::Transparent;
    // Both start at -2. row_code never gives that value, and read_code gives only row codes or -1,
    // so a draw made before any colour is set stays visible in the log.
    long fill = -2, fore = -2;
    std::string font;
    double size = 0;

    void line(double a, double b, double c, double d, long col) { ops.push_back({'L', a, b, c, d, col, fill, solid(), {}}); }
    void circle(double x, double y, double r, long col, double aspect = 1.0) {
        ops.push_back({'C', x, y, r, aspect, col, fill, solid(), {}});
    }
    void box(double a, double b, double c, double d, long col) { ops.push_back({'B', a, b, c, d, col, fill, solid(), {}}); }
    void set_fill_style(rt::FillStyle s) { style = s; }
    void set_fill_color(long c) { fill = c; }
    void set_fore_color(long c) { fore = c; }
    void set_font_name(const std::string& n) { font = n; }
    void set_font_size(double s) { size = s; }
    // A print records the fore colour as its colour and zeros in x2 and y2, so only position,
    // colour and text tell prints apart.
    void print_at(double x, double y, const std::string& t) { ops.push_back({'P', x, y, 0, 0, fore, fill, solid(), t}); }
    bool solid() const { return style == rt::FillStyle::Solid; }
};

// The strip's column 10 tells its row: red + 256 green = row, blue 100.
long row_code(int row) { return (row % 256) + 256 * (row / 256) + 65536 * 100; }
// Rounds the row to the nearest whole row and returns -1 outside 0..599. row_code(r) works out to
// r + 6553600, so 589.6 rounds to 590 and reads 6554190 (red 78, green 2, blue 100).
long read_code(double row) {
    const int r = static_cast<int>(std::nearbyint(row));
    return r >= 0 && r < 600 ? row_code(r) : -1;
}

// Only column 10 is painted, one pixel per row for rows 0..599, which is the column the kinds read
// their colours from.
void paint_strip(Window& w) {
    for (int y = 0; y < 600; ++y) w.palette_strip.pset(10, y, row_code(y));
}

// The macro expands each K(n) into a case that calls morvalo::kind_n. Numbers outside 1..23 fall
// to default and draw nothing.
void run_kind(int kind, Window& w, Recorder& rec) {
    switch (kind) {
#define K(n) case n: morvalo::kind_##n(w, rec); break;
        K(1) K(2) K(3) K(4) K(5) K(6) K(7) K(8) K(9) K(10) K(11) K(12)
        K(13) K(14) K(15) K(16) K(17) K(18) K(19) K(20) K(21) K(22) K(23)
#undef K
        default: break;
    }
}

// ---- the draws of each kind, replayed from a twin of the generator ------------------
// Each model makes the random draws in the listed order and gives the calls the
// kind must make, for a window whose strip column reads row_code(row).
struct Model {
    // In the main test this is built from rt::rng(), so it starts from the same state the kind
    // will draw from.
    rt::Random g;
    Recorder out;
    long elements = 0;  // kinds 9, 13, 14: dots, squares, strokes
    double rnd() { return static_cast<double>(g.rnd()); }
    // Gives floor(rnd * times + plus). With draws in [0, 1), whole(800, 1) spans 1..800; a draw of
    // 0.5 gives 401.
    double whole(double times, double plus) { return std::floor(rnd() * times + plus); }
    // Advances the row and caps it at 590 before reading. From 589.5 with step 1 the row becomes
    // 590 and stays there on every later step.
    double walk(double& row, double step) {
        row = std::min(row + step, 590.0);
        return read_code(row);
    }
    // Draws three lines from the same start, the second and third with the end moved one pixel in
    // x or in y, which thickens each ray.
    void rays(double i, double j, double dx, double dy, long c) {
        out.line(i, j, i + dx, j + dy, c);
        out.line(i, j, i + dx + 1, j + dy, c);
        out.line(i, j, i + dx, j + dy + 1, c);
    }
};

// Splits a reading into three channels; a reading of -1 (past the strip) becomes 0, so its shade
// starts black.
struct Shade {
    double re, gr, bl;
    explicit Shade(long reading) {
        const long v = reading < 0 ? 0 : reading;
        re = v % 256;
        gr = (v / 256) % 256;
        bl = v / 65536;
    }
    // With floor0 each channel stops at 0. There is no upper limit here, so a channel can climb
    // past 255 and keep that excess for later steps.
    void add(double d, bool floor0) {
        for (double* c : {&re, &gr, &bl}) {
            *c += d;
            if (floor0 && *c < 0) *c = 0;
        }
    }
    // Channels are rounded and capped at 255 only on output. A channel at 320 therefore prints as
    // 255 but keeps its value for the next add.
    long rgb() const {
        auto ch = [](double v) { return std::min(255.0, std::nearbyint(v)); };
        return static_cast<long>(ch(re) + 256 * ch(gr) + 65536 * ch(bl));
    }
};

// Two blocks, first vertical then horizontal. Each of the 151 steps walks the row by 1 and draws
// two adjacent 100-pixel lines, giving 2 × 151 × 2 = 604 calls. The draws come in the order i, j,
// start row.
void model_1(Model& m) {
    for (int block = 0; block < 2; ++block) {
        const double i = m.whole(800, 1), j = m.whole(600, 1);
        double row = m.whole(500, 1);
        for (int n = 0; n < 151; ++n) {
            const long c = m.walk(row, 1);
            for (int d = 0; d < 2; ++d) {
                if (block == 0) m.out.line(i + 2 * n + d, j, i + 2 * n + d, j + 100, c);
                else m.out.line(i, j + 2 * n + d, i + 100, j + 2 * n + d, c);
            }
        }
    }
}

// Per pass a random start angle, then 900 lines. Each line makes three draws (length, dx, dy)
// before its colour, and its start jitters up to 5 pixels in each axis around (i, j).
void model_2(Model& m) {
    for (int pass = 0; pass < 2; ++pass) {
        double fi = m.rnd() * 6.28;
        const double i = m.whole(800, 1), j = m.whole(600, 1);
        double row = m.whole(500, 1);
        for (int k = 0; k < 900; ++k) {
            const double r = m.whole(100, 80), dx = m.whole(11, -5), dy = m.whole(11, -5);
            fi += 0.005;
            const long c = m.walk(row, 0.2);
            m.out.line(i + dx, j + dy, i + r * std::cos(fi), j + r * std::sin(fi), c);
        }
    }
}

// One group of concentric ellipses. Radii run from 0 to r inclusive, so the call count, three per
// radius, depends on the drawn r. The aspect el lies in [0.5, 1.5).
void model_3(Model& m) {
    m.out.set_fill_style(rt::FillStyle::Transparent);
    const double r = m.whole(100, 80), el = m.rnd() + 0.5;
    const double i = m.whole(800, 1), j = m.whole(600, 1);
    double row = m.whole(500, 1);
    for (int k = 0; k <= r; ++k) {
        const long c = m.walk(row, 0.3);
        m.out.circle(i, j, k, c, el);
        m.out.circle(i + 1, j, k, c, el);
        m.out.circle(i, j + 1, k, c, el);
    }
}

// Two fans, one with apex above row j and one below. r spans 300..449, and each fan has r + 1
// lines from the apex to points along row j.
void model_4(Model& m) {
    for (const double dir : {1.0, -1.0}) {
        const double r = m.whole(150, 300), i = m.whole(800, 1), j = m.whole(600, 1);
        double row = m.whole(500, 1);
        for (int k = 0; k <= r; ++k) m.out.line(i + r / 2, j + dir * r / 2, i + k, j, m.walk(row, 0.3));
    }
}

// Every disc sets its fill colour before it is drawn, so the fill recorded with each circle equals
// its outline colour.
void model_5(Model& m) {
    m.out.set_fill_style(rt::FillStyle::Solid);
    for (int pass = 0; pass < 2; ++pass) {
        double fi = m.rnd() * 6.28;
        const double i = m.whole(800, 1), j = m.whole(600, 1);
        double row = m.whole(500, 1);
        for (int k = 0; k < 800; ++k) {
            const double r = m.whole(150, 30);
            fi += 0.006;
            const long c = m.walk(row, 0.3);
            m.out.set_fill_color(c);
            m.out.circle(i + r * std::cos(fi), j + r * std::sin(fi), 8, c);
        }
    }
}

// Three offset circles per step, 100 steps, two passes: 600 calls.
void model_6(Model& m) {
    m.out.set_fill_style(rt::FillStyle::Transparent);
    for (int pass = 0; pass < 2; ++pass) {
        const double i = m.whole(800, 1), j = m.whole(600, 1);
        double row = m.whole(500, 1);
        for (int k = 0; k < 100; ++k) {
            const double r = m.whole(40, 50), dx = m.whole(41, -20), dy = m.whole(41, -20);
            const long c = m.walk(row, 0.3);
            m.out.circle(i + dx, j + dy, r, c);
            m.out.circle(i + dx + 1, j + dy, r, c);
            m.out.circle(i + dx, j + dy + 1, r, c);
        }
    }
}

// Four combs of 32 bars, 8 pixels apart, with four lines per bar: 512 calls. Combs 1 and 2 draw
// two lengths per bar, combs 3 and 4 one; only comb 2 steps along j.
void model_7(Model& m) {
    for (int comb = 1; comb <= 4; ++comb) {
        const double i = m.whole(800, 1), j = m.whole(600, 1);
        double row = m.whole(500, 1);
        for (int bar = 0; bar < 32; ++bar) {
            const double b = (comb == 2 ? j : i) + 8 * bar;
            double r1 = 0, r2 = 0, r = 0;
            if (comb <= 2) {
                r1 = m.whole(40, 50);
                r2 = m.whole(40, 50);
            } else {
                r = m.whole(40, 50);
            }
            const long c = m.walk(row, 2);
            for (int k = 0; k < 4; ++k) {
                if (comb == 1) m.out.line(b + k, j - r1, b + k, j + r2, c);
                if (comb == 2) m.out.line(i - r1, b + k, i + r2, b + k, c);
                if (comb == 3) m.out.line(b + k, j, b + k + r, j - r, c);
                if (comb == 4) m.out.line(b + k, j, b + k + r, j + r, c);
            }
        }
    }
}

// The corner uses floor(rnd * 800 - 100) without whole(), so it can start up to 100 pixels left of
// or above the canvas. The letter code comes from nearbyint(rnd * 26 + 65). Twenty prints per
// pass, each moved one pixel diagonally: 40 calls.
void model_8(Model& m) {
    for (int pass = 0; pass < 2; ++pass) {
        m.out.set_font_name("Times New Roman");
        m.out.set_font_size(250);
        const double i = std::floor(m.rnd() * 800 - 100), j = std::floor(m.rnd() * 600 - 100);
        double row = m.whole(500, 1);
        const std::string letter(1, static_cast<char>(std::nearbyint(m.rnd() * 26 + 65)));
        for (int k = 1; k <= 20; ++k) {
            m.out.set_fore_color(m.walk(row, 2));
            m.out.print_at(i + k, j + k, letter);
        }
    }
}

// A disc of dots (9) or squares (13): per element distance, angle, reading.
void model_disc(Model& m, double span, double from, int per_r, bool squares) {
    m.out.set_fill_style(rt::FillStyle::Solid);
    for (int pass = 0; pass < 2; ++pass) {
        const double rr = m.whole(span, from), i = m.whole(800, 1), j = m.whole(600, 1), base = m.whole(500, 1);
        for (int k = 0; k < rr * per_r; ++k) {
            const double r = m.whole(rr, 1), fi = m.rnd() * 6.28;
            const double x = i + r * std::sin(fi), y = j + r * std::cos(fi);
            const long c = read_code(base + r);
            ++m.elements;
            m.out.set_fill_color(c);
            if (squares) {
                // The side grows with distance: r = 1 gives floor(5.33) = 5, and r = 90 gives 35.
                const double side = std::floor(r / 3 + 5);
                m.out.box(x, y, x + side, y + side, c);
            } else {
                m.out.circle(x, y, 3, c);
            }
        }
    }
}
void model_9(Model& m) { model_disc(m, 40, 50, 20, false); }
void model_13(Model& m) { model_disc(m, 40, 70, 2, true); }

// The draw order is r (not for 12), petals (11 only), then base before i and j. The
// RosetteAndSquares test relies on base being draw 1 for kind 10.
void model_sweep(Model& m, int kind) {
    for (int pass = 0; pass < 2; ++pass) {
        // Kind 10 draws r in 50..89 and kind 11 in 40..79. Kind 12 draws no r and instead draws a
        // fresh length of 100..149 on every step.
        const double r = kind == 12 ? 0 : m.whole(40, kind == 10 ? 50 : 40);
        const double petals = kind == 11 ? m.whole(6, 2) : 0;
        const double base = m.whole(500, 1), i = m.whole(800, 1), j = m.whole(600, 1);
        const double step = kind == 12 ? 0.03 : 0.001;
        // In the main test's counts this sweep runs 6300 steps per pass for kinds 10 and 11 (37800
        // = 2 × 6300 × 3) and 210 for kind 12 (1260 = 2 × 210 × 3).
        for (double fi = 0; fi <= 6.3; fi += step) {
            double len = r;
            if (kind == 12) len = m.whole(50, 100);
            // The petal curve: with petals = 3 and r = 40 the length swings between 10 and 90
            // three times per turn.
            if (kind == 11) len = r * (std::sin(petals * fi) + 1) + 10;
            // Colour rows advance 30 per radian (10 for kind 12), so a base above 409 with kind 10
            // passes row 599 before the sweep ends and reads -1.
            const long c = read_code(base + (kind == 12 ? 10 : 30) * fi);
            m.rays(i, j, len * std::sin(fi), len * std::cos(fi), c);
        }
    }
}
void model_10(Model& m) { model_sweep(m, 10); }
void model_11(Model& m) { model_sweep(m, 11); }
void model_12(Model& m) { model_sweep(m, 12); }

// nacin 1 draws only vertical strokes, 2 only horizontal, and 3 both. The stroke count per element
// therefore depends on a draw, which is why the case list gives 0 calls.
void model_14(Model& m) {
    for (int pass = 0; pass < 2; ++pass) {
        const double rr = m.whole(40, 50), i = m.whole(800, 1), j = m.whole(600, 1), base = m.whole(500, 1);
        const double nacin = m.whole(3, 1);
        for (int k = 0; k < rr * 10; ++k) {
            const double r = m.whole(rr, 1), fi = m.rnd() * 6.28;
            const double x = i + r * std::sin(fi), y = j + r * std::cos(fi);
            const long c = read_code(base + r);
            ++m.elements;
            if (nacin != 2) m.out.line(x, y - r, x, y + r, c);
            if (nacin != 1) m.out.line(x - r, y, x + r, y, c);
        }
    }
}

// The radius grows by 0.03 every 0.02 of angle up to an end of 30..50, tracing a spiral bent by
// the x and y frequencies fx and fy (1..5 each).
void model_15(Model& m) {
    m.out.set_fill_style(rt::FillStyle::Solid);
    for (int pass = 0; pass < 2; ++pass) {
        double r = 0;
        const double end = m.rnd() * 20 + 30, base = m.whole(500, 1), i = m.whole(800, 1), j = m.whole(600, 1);
        const double fx = m.whole(5, 1), fy = m.whole(5, 1);
        for (double fi = 0; fi <= end; fi += 0.02) {
            r += 0.03;
            const long c = read_code(base + 0.4 * r);
            m.out.set_fill_color(c);
            m.out.circle(i + r * std::sin(fx * fi), j + r * std::cos(fy * fi), 3, c);
        }
    }
}

// nacin 1 spreads the 30 walkers 5 pixels apart along x, otherwise along y. Each walker keeps one
// colour and takes 1000 steps of -1, 0 or +1 on each axis: 2 × 30 × 1000 = 60000 discs.
void model_16(Model& m) {
    m.out.set_fill_style(rt::FillStyle::Solid);
    for (int pass = 0; pass < 2; ++pass) {
        const double nacin = m.whole(2, 1), i0 = m.whole(800, 1), j0 = m.whole(600, 1);
        const double base = m.whole(500, 1);
        for (int kk = 1; kk <= 30; ++kk) {
            double i = nacin == 1 ? i0 + 5 * kk : i0, j = nacin == 1 ? j0 : j0 + 5 * kk;
            const long c = read_code(base + kk);
            m.out.set_fill_color(c);
            for (int step = 0; step < 1000; ++step) {
                i += m.whole(3, -1);
                j += m.whole(3, -1);
                m.out.circle(i, j, 2, c);
            }
        }
    }
}

// The row climbs 0.7 per line with no cap, so a start row above 459 runs past 599 and reads -1.
// All four offsets are drawn on every line even though each line uses only two of them.
void model_17(Model& m) {
    for (int pass = 0; pass < 2; ++pass) {
        const double nacin = m.whole(2, 1), i0 = m.whole(800, 1), j0 = m.whole(600, 1);
        double row = m.whole(500, 1);
        for (int k = 1; k <= 200; ++k) {
            row += 0.7;
            const long c = read_code(row);
            const double di1 = m.whole(30, 30), di2 = m.whole(30, 30), dj1 = m.whole(30, 30), dj2 = m.whole(30, 30);
            if (nacin == 1) m.out.line(i0 + k, j0 - dj1, i0 + k, j0 + dj2, c);
            else m.out.line(i0 - di1, j0 + k, i0 + di2, j0 + k, c);
        }
    }
}

// Kinds 18 to 22: the group's draws, then per object its own draws, place and shade.
void model_shaded(Model& m, int kind) {
    if (kind == 19) m.out.set_fill_style(rt::FillStyle::Solid);
    if (kind == 20) m.out.set_fill_style(rt::FillStyle::Transparent);
    for (int pass = 0; pass < 2; ++pass) {
        double r1 = 0, rr = 0;
        if (kind == 18) {
            rr = m.whole(40, 50);
        } else {
            r1 = kind == 19 ? m.whole(20, 30) : m.whole(30, 40);
            rr = m.whole(60, 80);
        }
        const double base = m.whole(500, 1), i = m.whole(800, 1), j = m.whole(600, 1);
        for (int object = 0; object < (kind == 18 ? 20 : 10); ++object) {
            // Only kind 18 draws nacin per object, so for the other kinds r is the first draw of
            // each object.
            const double nacin = kind == 18 ? m.whole(2, 1) : 0;
            const double r = m.whole(rr, 1), fi = m.rnd() * 6.28;
            const double cx = i + r * std::sin(fi), cy = j + r * std::cos(fi);
            Shade s(read_code(base + r));
            if (kind == 18) {
                // Eleven steps, each darkening by 8 with a floor and drawing a pair of rods
                // mirrored about the centre: 22 lines per object and 2 × 20 × 22 = 880 in all.
                for (int kk = 0; kk <= 10; ++kk) {
                    s.add(-8, true);
                    if (nacin == 1) {
                        m.out.line(cx + kk, cy - r, cx + kk, cy + r, s.rgb());
                        m.out.line(cx - kk, cy - r, cx - kk, cy + r, s.rgb());
                    } else {
                        m.out.line(cx - r, cy + kk, cx + r, cy + kk, s.rgb());
                        m.out.line(cx - r, cy - kk, cx + r, cy - kk, s.rgb());
                    }
                }
            } else if (kind == 19) {
                s.add(-50, true);
                // Discs go from the outer radius r1 down to 0, each 4 lighter than the last, after
                // a start 50 darker than the reading.
                for (double kk = r1; kk >= 0; --kk) {
                    s.add(4, false);
                    m.out.set_fill_color(s.rgb());
                    m.out.circle(cx, cy, kk, s.rgb());
                }
            } else if (kind == 20) {
                s.add(70, false);
                // The first box has half-side h = 0. From a reading of 250 the shade is 320 and
                // then 317, 314, and so on. It prints as 255 until 320 − 3 × 22 = 254 at h = 21.
                for (double kk = r1; kk >= 0; --kk) {
                    s.add(-3, true);
                    const double h = r1 - kk;
                    m.out.box(cx + h, cy + h, cx - h, cy - h, s.rgb());
                }
            } else if (kind == 21) {
                s.add(-50, true);
                // Four faces of 2·r1 + 1 lines each. The first two climb 0.7 per line without a
                // floor and the last two fall back with one, so a start that never hits 0 ends
                // where it began.
                for (double k = cx - r1; k <= cx + r1; k += 1) s.add(0.7, false), m.out.line(cx, cy, k, cy - r1, s.rgb());
                for (double k = cy - r1; k <= cy + r1; k += 1) s.add(0.7, false), m.out.line(cx, cy, cx + r1, k, s.rgb());
                for (double k = cx + r1; k >= cx - r1; k -= 1) s.add(-0.7, true), m.out.line(cx, cy, k, cy + r1, s.rgb());
                for (double k = cy + r1; k >= cy - r1; k -= 1) s.add(-0.7, true), m.out.line(cx, cy, cx - r1, k, s.rgb());
            } else {
                s.add(70, false);
                const auto rays = [&](double a, double d, bool f) {
                    const double di = r1 * std::sin(a), dj = r1 * std::cos(a);
                    s.add(d, f);
                    m.out.line(cx, cy, cx + di, cy + dj, s.rgb());
                    m.out.line(cx, cy, cx + di + 1, cy + dj, s.rgb());
                    m.out.line(cx, cy, cx + di, cy + dj - 1, s.rgb());
                };
                // Rays darken 0.3 each over the first half turn and lighten over the second. The
                // main test counts 788 rays per object (3 lines each).
                for (double a = 0; a <= 3.14; a += 0.008) rays(a, -0.3, true);
                for (double a = 3.14; a <= 6.3; a += 0.008) rays(a, 0.3, false);
            }
        }
    }
}
void model_18(Model& m) { model_shaded(m, 18); }
void model_19(Model& m) { model_shaded(m, 19); }
void model_20(Model& m) { model_shaded(m, 20); }
void model_21(Model& m) { model_shaded(m, 21); }
void model_22(Model& m) { model_shaded(m, 22); }

// nacin 1 moves the circles only along x, 2 only along y, and 3 diagonally. The shade starts 70
// over the reading and darkens 2 per step, with two circles of radius r1 and r1 + 1 per step: 200
// calls and no yields.
void model_23(Model& m) {
    m.out.set_fill_style(rt::FillStyle::Transparent);
    for (int pass = 0; pass < 2; ++pass) {
        const double nacin = m.whole(3, 1), base = m.whole(500, 1), i = m.whole(800, 1), j = m.whole(600, 1);
        Shade s(read_code(base));
        s.add(70, false);
        for (int k = 1; k <= 50; ++k) {
            const double r1 = m.whole(40, 40);
            s.add(-2, true);
            const double x = i + (nacin == 2 ? 0 : 2 * k), y = j + (nacin == 1 ? 0 : 2 * k);
            m.out.circle(x, y, r1, s.rgb());
            m.out.circle(x, y, r1 + 1, s.rgb());
        }
    }
}

using ModelFn = void (*)(Model&);
// Slot 0 is empty so that a kind number indexes its model directly.
const ModelFn kModels[24] = {nullptr,   model_1,  model_2,  model_3,  model_4,  model_5,  model_6,  model_7,
                             model_8,   model_9,  model_10, model_11, model_12, model_13, model_14, model_15,
                             model_16,  model_17, model_18, model_19, model_20, model_21, model_22, model_23};

// The fill is compared only for circles and boxes, the calls that paint with it. ASSERT stops at
// the first mismatch, and the streamed k names the op.
void expect_same_ops(const std::vector<Op>& got, const std::vector<Op>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        const Op &a = got[k], &b = want[k];
        ASSERT_EQ(a.what, b.what) << k;
        ASSERT_NEAR(a.x1, b.x1, 1e-9) << k;
        ASSERT_NEAR(a.y1, b.y1, 1e-9) << k;
        ASSERT_NEAR(a.x2, b.x2, 1e-9) << k;
        ASSERT_NEAR(a.y2, b.y2, 1e-9) << k;
        ASSERT_EQ(a.colour, b.colour) << k;
        ASSERT_EQ(a.solid, b.solid) << k;
        if (a.what == 'C' || a.what == 'B') {
            ASSERT_EQ(a.fill, b.fill) << k;
        }
        ASSERT_EQ(a.text, b.text) << k;
    }
}

class ObjectKindsTest : public frame_test::ProgramTest<Window> {
protected:
    // The strip is painted after the base setup, so every test in this fixture reads row codes
    // unless it repaints the strip itself.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        paint_strip(w);
    }
};

// What the kinds must leave as it was: the composer's, the warp's and the window's own.
std::vector<double> kept_state(const Window& w) {
    // Each value is converted to double so one vector can be compared before and after a kind.
    return {w.n,  w.no,  w.kksk, w.f,  w.d,  w.bb1, w.bb2, w.bb3, w.bb4,   w.bb5, w.bb6,
            w.bb7, w.i1, w.j1,   w.i2, w.j2, w.i3,  w.j3,  w.sir, w.vis, w.delaj, w.tipp};
}

size_t count_of(const Recorder& rec, char what) {
    size_t n = 0;
    for (const Op& op : rec.ops) n += op.what == what;
    return n;
}

// Per kind: the calls it makes (counted from what it drew where the count follows
// a random draw), its yields, and every call replayed from a twin generator.
TEST_F(ObjectKindsTest, EachKindMakesItsCallsAndYieldsAsReplayedFromATwinGenerator) {
    // A calls of 0 leaves the count to the replay. A yields of -1 expects one yield per element
    // plus two, the element count coming from the model.
    struct Case {
        int kind;
        char what;
        size_t calls;  // 0: the count follows a random draw, checked by the replay
        long yields;   // -1: one per element besides the two passes, counted by the replay
    };
    const Case cases[] = {
        {1, 'L', 604, 2},   {2, 'L', 1800, 2},  {3, 'C', 0, 1},         {4, 'L', 0, 2},
        {5, 'C', 1600, 2},  {6, 'C', 600, 2},   {7, 'L', 512, 4},       {8, 'P', 40, 2},
        {9, 'C', 0, -1},    {10, 'L', 37800, 2}, {11, 'L', 37800, 2},   {12, 'L', 1260, 2},
        {13, 'B', 0, -1},   {14, 'L', 0, -1},   {15, 'C', 0, 2},        {16, 'C', 60000, 2},
        {17, 'L', 400, 2},  {18, 'L', 880, 40}, {19, 'C', 0, 20},       {20, 'B', 0, 20},
        {21, 'L', 0, 20},   {22, 'L', 2 * 10 * 3 * 788, 20}, {23, 'C', 200, 0},
    };
    // The cases run one after another on the same generator, and each model is copied from it
    // afresh, so every kind starts where the previous one left it.
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        Model model{rt::rng(), {}, 0};
        Recorder rec;
        const std::vector<double> kept = kept_state(w);
        const std::string t = w.t, name = w.imeslike;
        const long before = rt::do_events_count();
        run_kind(c.kind, w, rec);
        const long yielded = rt::do_events_count() - before;
        // Checks that the kind makes only the one call type listed for it.
        EXPECT_EQ(count_of(rec, c.what), rec.ops.size());
        if (c.calls) {
            EXPECT_EQ(rec.ops.size(), c.calls);
        }
        // The model replays only after the kind has run, from the copy taken before, so both
        // consume the same draws.
        kModels[c.kind](model);
        EXPECT_EQ(yielded, c.yields >= 0 ? c.yields : 2 + model.elements);
        expect_same_ops(rec.ops, model.out.ops);
        // the generator is left where the model's draws end
        EXPECT_EQ(rt::rng().state(), model.g.state());
        // The kind must leave the composer's values, t and imeslike unchanged.
        EXPECT_EQ(kept_state(w), kept);
        EXPECT_EQ(w.t, t);
        EXPECT_EQ(w.imeslike, name);
    }
}

// Seeds the generator so that its draw number `index` (0: the first) is at least
// `at_least`, to reach the edges that only high draws give.
void seed_for_draw(int index, double at_least) {
    // Tries seeds 1, 2 and so on with a local generator, skipping index draws. The first seed
    // whose next draw meets the bound is applied to the global generator. If no seed ever meets
    // it, the loop does not end.
    for (int seed = 1;; ++seed) {
        rt::Random g;
        g.randomize(seed);
        for (int k = 0; k < index; ++k) g.rnd();
        if (g.rnd() >= at_least) {
            rt::rng().reset();
            rt::randomize(seed);
            return;
        }
    }
}

void paint_strip_colour(Window& w, long colour) {
    for (int y = 0; y < 600; ++y) w.palette_strip.pset(10, y, colour);
}

// Builds an equal-channel colour, used to check shades whose three channels move together.
long grey(int v) { return rt::rgb(v, v, v); }

TEST(LetterCode, RoundsHalvesToEvenFromAToTheBracket) {
    const struct {
        double rnd;
        char code;
    } cases[] = {{0, 65}, {0.25, 72}, {0.75, 84}, {1 - 1.0 / 16777216, 91}, {0.5, 78}, {1.0 / 52, 66}};
    for (const auto& c : cases) EXPECT_EQ(morvalo::letter_code(c.rnd), c.code) << c.rnd;
}

TEST_F(ObjectKindsTest, KindOnesWalkFromRow500ReadsOnTo590AndStaysThere) {
    // A start-row draw of at least 499/500 makes whole(500, 1) equal 500. The walk then reads 501,
    // 502 and so on, and stays at 590 from the 90th step.
    seed_for_draw(2, 499.0 / 500);  // i, j, then the start row 500
    Recorder rec;
    morvalo::kind_1(w, rec);
    ASSERT_EQ(rec.ops.size(), 604u);
    // Only the first block is checked: each step's two lines are ops 2·pair and 2·pair + 1.
    for (int pair = 0; pair < 151; ++pair) {
        const long want = row_code(std::min(501 + pair, 590));
        ASSERT_EQ(rec.ops[2 * pair].colour, want) << pair;
        ASSERT_EQ(rec.ops[2 * pair + 1].colour, want) << pair;
    }
}

// Rows past the strip read -1: those rays (10) and squares (13) draw nothing. The
// kind drawn on a canvas equals the same calls without them.
TEST_F(ObjectKindsTest, RosetteAndSquaresPastTheStripDrawNothing) {
    // base_draw is the index of the base draw: kind 10 draws r and then base, while kind 13 draws
    // rr, i and j first. A draw of 0.99 or more puts base at 496 or above.
    const struct {
        int kind, base_draw;
    } cases[] = {{10, 1}, {13, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        seed_for_draw(c.base_draw, 0.99);
        const rt::Random start = rt::rng();
        Recorder rec;
        run_kind(c.kind, w, rec);
        size_t past = 0;
        for (const Op& op : rec.ops) past += op.colour == -1;
        EXPECT_GT(past, 0u);

        // The generator is rewound so that the canvas run repeats the recorded run's draws
        // exactly.
        rt::rng() = start;
        rt::Picture drawn(800, 600, false), without(800, 600, false);
        morvalo::WorkCanvas on_drawn{drawn}, on_without{without};
        switch (c.kind) {
            case 10: morvalo::kind_10(w, on_drawn); break;
            default: morvalo::kind_13(w, on_drawn); break;
        }
        // Boxes need the Solid style and each op's recorded fill to match what the kind painted.
        // Lines ignore the fill.
        on_without.set_fill_style(rt::FillStyle::Solid);
        for (const Op& op : rec.ops) {
            if (op.colour == -1) continue;
            on_without.set_fill_color(op.fill);
            if (op.what == 'L') on_without.line(op.x1, op.y1, op.x2, op.y2, op.colour);
            if (op.what == 'B') on_without.box(op.x1, op.y1, op.x2, op.y2, op.colour);
        }
        EXPECT_TRUE(frame_test::same_pixels(drawn, without));
    }
}

// Splits a kind's calls into its figures: a new figure starts where `starts` says.
std::vector<std::vector<Op>> figures(const Recorder& rec, const std::function<bool(const Op&, const Op&)>& starts) {
    // The first op always opens a figure, so out.back() is valid before the first push.
    std::vector<std::vector<Op>> out;
    for (size_t k = 0; k < rec.ops.size(); ++k) {
        if (k == 0 || starts(rec.ops[k - 1], rec.ops[k])) out.emplace_back();
        out.back().push_back(rec.ops[k]);
    }
    return out;
}

// Squares from a reading of 250: 320 at first, 317 at the centre outline, 3 darker
// each outline out; drawn as 255 until the outline 21 pixels out (254).
TEST_F(ObjectKindsTest, SquaresFromALightReadingStayWhiteUntil21PixelsOut) {
    paint_strip_colour(w, grey(250));
    Recorder rec;
    morvalo::kind_20(w, rec);
    // A square starts at its h = 0 box, whose x1 equals x2. Two passes of 10 objects give 20
    // squares.
    const auto squares = figures(rec, [](const Op&, const Op& op) { return op.x1 == op.x2; });
    ASSERT_EQ(squares.size(), 20u);
    int light = 0;
    for (const auto& sq : squares) {
        const bool from_250 = sq[0].colour == grey(255);  // else the reading was past the strip: black
        light += from_250;
        for (const Op& box : sq) {
            // r3 recovers h from the box's width (x1 − x2 = 2h), from which the expected shade
            // follows.
            const int r3 = static_cast<int>(std::lround((box.x1 - box.x2) / 2));
            const int v = from_250 ? 320 - 3 * (r3 + 1) : std::max(0, 70 - 3 * (r3 + 1));
            ASSERT_EQ(box.colour, grey(std::min(v, 255))) << r3;
        }
        if (from_250) {
            EXPECT_EQ(sq[21].colour, grey(254));
        }
    }
    EXPECT_GT(light, 0);
}

// A pyramid's shade climbs 0.7 a line over two faces (past 255 where it starts
// light) and falls back over the other two, so without floors it ends where it began.
TEST_F(ObjectKindsTest, PyramidsEndOnTheirStartShade) {
    const struct {
        double x, y, r1, start;
    } cases[] = {{100.25, 150.5, 40, 150}, {380.75, 400.125, 69, 0}, {600.5, 350.5, 55, 230}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // Sets the window fields that pyramid reads directly, skipping the random part of kind 21.
        w.x = c.x, w.y = c.y, w.r1 = c.r1;
        w.re1 = w.gr1 = w.bl1 = c.start;
        Recorder rec;
        morvalo::pyramid(w, rec);
        // Each face sweeps from −r1 to +r1 in steps of 1, so r1 = 40 gives 81 lines a face and 324
        // in all.
        const size_t side = static_cast<size_t>(2 * c.r1 + 1);
        ASSERT_EQ(rec.ops.size(), 4 * side);
        EXPECT_EQ(rec.ops.front().colour, grey(static_cast<int>(std::nearbyint(c.start + 0.7))));
        // After two faces the shade has climbed 0.7 × 2 × side. For r1 = 40 from 150 that is
        // 263.4, printed as 255.
        EXPECT_EQ(rec.ops[2 * side - 1].colour, grey(static_cast<int>(std::min(255.0, std::nearbyint(c.start + 0.7 * 2 * side)))));
        EXPECT_EQ(rec.ops.back().colour, grey(static_cast<int>(c.start)));
        EXPECT_NEAR(w.re1, c.start, 1e-9);
        for (const Op& op : rec.ops) ASSERT_TRUE(op.x1 == c.x && op.y1 == c.y);
    }
}

TEST_F(ObjectKindsTest, RodsFromADarkReadingAreBlack) {
    // The first step takes 8 off every channel with a floor, so (7, 3, 5) becomes black at once. A
    // reading past the strip starts at 0 and stays black too.
    paint_strip_colour(w, rt::rgb(7, 3, 5));
    Recorder rec;
    morvalo::kind_18(w, rec);
    ASSERT_EQ(rec.ops.size(), 880u);
    for (const Op& op : rec.ops) ASSERT_EQ(op.colour, 0);
}

// "new palette" at a kind's first yield repaints the strip and leaves nn past 2,
// the painter's last centre in i, j (i = 12) and its radius in rr: the kind ends its
// first pass there and draws no second one.
TEST_F(ObjectKindsTest, NewPaletteAtAYieldEndsTheKindAfterItsPassAroundThePaintersCentre) {
    const struct {
        int kind;
        size_t calls;
        double reach;  // how far from the centre a call starts (-1: the rods' and cones' rr)
    } cases[] = {{2, 900, 5 * std::sqrt(2.0)}, {10, 6300 * 3, 0}, {18, 20 * 22, -1}, {22, 10 * 3 * 788, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Recorder rec;
        {
            // At the first yield the handler runs, which falls inside the kind's first pass. The
            // expected counts are those of one pass only.
            rt::doubles::RunAtYield at(1, [&] { w.Command10_Click(); });
            run_kind(c.kind, w, rec);
            ASSERT_TRUE(at.ran());
        }
        EXPECT_GT(w.nn, 2);
        EXPECT_EQ(w.i, 12);
        ASSERT_EQ(rec.ops.size(), c.calls);
        const double reach = c.reach >= 0 ? c.reach : w.rr + 1e-9;
        for (size_t k = 0; k < rec.ops.size(); k += c.kind == 18 ? 2 : 1) {
            const Op& op = rec.ops[k];
            // a rod's centre is the middle of its axis line
            const double x = c.kind == 18 ? (op.x1 + op.x2) / 2 : op.x1, y = c.kind == 18 ? (op.y1 + op.y2) / 2 : op.y1;
            if (c.kind == 18 && k % 22 != 0) continue;
            ASSERT_LE(std::hypot(x - 12, y - w.j), reach) << k;
        }
    }
}

class MorvaloPictures : public frame_test::ProgramTest<Window> {};

TEST_F(MorvaloPictures, ObjektDrawsOnTheWorkCanvasOnlyAndDefPlusShowsIt) {
    w.Command6_Click();
    // Snapshots are taken after a new picture so that only what Command9_Click changes shows up.
    const QImage canvas = w.canvas.snapshot(), work = w.work_canvas.snapshot();
    const QImage source = w.deform_source.snapshot(), strip = w.palette_strip.snapshot();
    w.Command9_Click();
    EXPECT_NE(w.work_canvas.image(), work);
    EXPECT_EQ(w.canvas.image(), canvas);
    EXPECT_EQ(w.deform_source.image(), source);
    EXPECT_EQ(w.palette_strip.image(), strip);
    w.Command7_Click();
    EXPECT_NE(w.canvas.image(), canvas);
}

TEST_F(MorvaloPictures, NewPicturesAtDifferentTimesDiffer) {
    w.Command6_Click();
    const QImage first = w.work_canvas.snapshot();
    // Only the test clock's fraction changes between the two runs, so the difference comes from
    // time.
    frame_test::test_time().fraction = 0.75;
    w.Command6_Click();
    EXPECT_NE(w.work_canvas.image(), first);
}

// The settings a kind leaves on the work canvas carry over to later kinds: the fill
// style it sets, the fill colour of its last figure, kind 8's face, size and ink.
TEST_F(ObjectKindsTest, KindsLeaveTheirFillAndFontSettingsOnTheWorkCanvas) {
    const struct {
        int kind;
        rt::FillStyle style;
        bool fill_is_last_colour;
    } cases[] = {{5, rt::FillStyle::Solid, true},        {3, rt::FillStyle::Transparent, false},
                 {9, rt::FillStyle::Solid, true},        {20, rt::FillStyle::Transparent, false},
                 {13, rt::FillStyle::Solid, true},       {23, rt::FillStyle::Transparent, false},
                 {19, rt::FillStyle::Solid, false},      {6, rt::FillStyle::Transparent, false},
                 {16, rt::FillStyle::Solid, true},       {18, rt::FillStyle::Solid, false}};  // 18: lines only, 16's kept
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A fill colour no kind sets, so a kind that leaves the fill alone is visible.
        w.work_canvas.fill_color = -5;
        // The order matters: kind 18 draws only lines, so the Solid style it is expected to show
        // is the one kind 16 left.
        w.draw_kind(c.kind);
        EXPECT_EQ(w.work_canvas.fill_style, c.style);
        if (c.fill_is_last_colour) {
            EXPECT_EQ(w.work_canvas.fill_color, static_cast<long>(w.barva));
        }
    }
    w.work_canvas.fill_style = rt::FillStyle::Solid;
    // The style is set to Solid first, so a Transparent result would show that printing changed
    // it.
    w.draw_kind(8);
    EXPECT_EQ(w.work_canvas.font_name, "Times New Roman");
    EXPECT_EQ(w.work_canvas.font_size, 250);
    EXPECT_EQ(w.work_canvas.fore_color, static_cast<long>(w.barva));
    EXPECT_EQ(w.work_canvas.fill_style, rt::FillStyle::Solid);  // lines and text leave the fill alone
}

// The warp reads the window's r1: an "objekt" run at one of its yields leaves its
// pyramids' half-side there and the warp goes on with it.
TEST_F(MorvaloPictures, ObjektNestedInAWarpLeavesItsR1ToTheWarp) {
    w.Command6_Click();
    double pyramids_r1 = -1;
    {
        // At the warp's second yield, Command9_Click runs and the r1 it leaves is recorded.
        rt::doubles::RunAtYield at(2, [&] {
            w.Command9_Click();
            pyramids_r1 = w.r1;
        });
        w.Command7_Click();
        ASSERT_TRUE(at.ran());
    }
    // 40..69 is the range of r1 drawn by whole(30, 40).
    EXPECT_GE(pyramids_r1, 40);
    EXPECT_LE(pyramids_r1, 69);
    EXPECT_EQ(w.r1, pyramids_r1);
}

// A text gives the same composition at any time; the finished pictures of a fresh
// window at the fixed clock and counter are kept as hashes to catch any change in
// what the kinds draw or in which order they draw (an intended change updates them).
TEST_F(MorvaloPictures, ATextRepeatsItsPictureAndGoldenPicturesStay) {
    // Both dialog prompts get the same answer, so both runs compose from one text.
    dialogs.answers = {"Ana", "Ana"};
    w.Command5_Click();
    const uint64_t text_canvas = frame_test::picture_hash(w.canvas);
    const QImage composed = w.work_canvas.snapshot();
    frame_test::test_time().fraction = 0.75;
    // The second run changes only the clock, so an equal work canvas shows that the text alone
    // decides the composition.
    w.Command5_Click();
    EXPECT_EQ(w.work_canvas.image(), composed);

    // A fresh window after Form_Load starts from the fixed test clock and counter, so its hash
    // does not depend on the runs above.
    Window fresh;
    fresh.Form_Load();
    fresh.Command6_Click();
    EXPECT_EQ(text_canvas, 18044500283442610664ULL);
    EXPECT_EQ(frame_test::picture_hash(fresh.canvas), 2334626416391677082ULL);
}

}  // namespace
