// morvalo's 23 object kinds: the figures the composer piles up on the work canvas.
//
// Each kind is `kind_N(w, t)`: `w` is the window (its scratch members, strip_colour,
// split_pixel_colour), `t` the drawing target: the window's WorkCanvas, or anything
// with the same calls (a recorder in tests).
//
// The scratch values live in the window on purpose: a handler that runs at a
// yield shares them, and the kind goes on with what it finds (a strip painting
// leaves nn past 2, so the kind ends after its pass). Every value read after a
// yield is therefore read from the window again, never from a local copy.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "platform/random.h"

namespace morvalo {

namespace kinds_detail {

inline double rn() { return static_cast<double>(rt::rnd()); }
inline double Int(double v) { return std::floor(v); }
inline void yield() { rt::do_events(); }


// Random centre, drawn x then y.
template <class W>
void centre(W& w) {
    w.i = Int(rn() * w.sir + 1);
    w.j = Int(rn() * w.vis + 1);
}

// A random centre and the yield that follows it.
template <class W>
void place(W& w) {
    centre(w);
    yield();
}

inline double base_row() { return Int(rn() * 500 + 1); }

// The strip walk of kinds 1 to 8: the row steps before each read and stops at 590.
template <class W>
void next_colour(W& w, double& row, double step) {
    row += step;
    if (row > 590) row = 590;
    w.barva = w.strip_colour(row);
}

inline long colour(double barva) { return static_cast<long>(barva); }

// The shading colour; an unusable channel set draws nothing.
template <class W>
long shade(const W& w) {
    const rt::Real c = rt::RGB(w.re1, w.gr1, w.bl1);
    return c.ok() ? static_cast<long>(c.v) : -1;
}

template <class W>
void shade_by(W& w, double d, bool floor_at_zero) {
    w.re1 += d;
    w.gr1 += d;
    w.bl1 += d;
    if (floor_at_zero) {
        if (w.re1 < 0) w.re1 = 0;
        if (w.gr1 < 0) w.gr1 = 0;
        if (w.bl1 < 0) w.bl1 = 0;
    }
}

// A counted loop over a local counter; end and step fixed at entry.
template <class Body>
void count(double from, double to, double step, Body&& body) {
    double k = 0;
    rt::for_loop(k, from, to, step, [&] { body(k); });
}

// One object of kinds 18 to 22: its distance and direction from the group centre
// in r and fi, its centre returned; then the strip reading split into re1..bl1.
template <class W>
void place_object(W& w, double base, double& cx, double& cy) {
    w.r = Int(rn() * w.rr + 1);
    w.fi = rn() * 6.28;
    cx = w.i + w.r * std::sin(w.fi);
    cy = w.j + w.r * std::cos(w.fi);
    w.barvap = w.strip_colour(base + w.r);
    w.split_pixel_colour();
}

// Three lines from the centre to the point dx, dy away and its right and lower
// neighbours (kinds 10 to 12).
template <class W, class Target>
void three_rays(W& w, Target& t, double dx, double dy) {
    const long c = colour(w.barva);
    t.line(w.i, w.j, w.i + dx, w.j + dy, c);
    t.line(w.i, w.j, w.i + dx + 1, w.j + dy, c);
    t.line(w.i, w.j, w.i + dx, w.j + dy + 1, c);
}

}  // namespace kinds_detail

// ---- kinds 1 to 6: lines and circles ------------------------------------------

// Striped blocks: 151 pairs of vertical lines, then 151 pairs of horizontal ones.
template <class W, class Target>
void kind_1(W& w, Target& t) {
    using namespace kinds_detail;
    place(w);
    double row = base_row();
    count(w.i, w.i + 300, 2, [&](double k) {
        next_colour(w, row, 1);
        t.line(k, w.j, k, w.j + 100, colour(w.barva));
        t.line(k + 1, w.j, k + 1, w.j + 100, colour(w.barva));
    });
    place(w);
    row = base_row();
    count(w.j, w.j + 300, 2, [&](double k) {
        next_colour(w, row, 1);
        t.line(w.i, k, w.i + 100, k, colour(w.barva));
        t.line(w.i, k + 1, w.i + 100, k + 1, colour(w.barva));
    });
}

// Spikes: two fans of 900, jittered at the inner end only.
template <class W, class Target>
void kind_2(W& w, Target& t) {
    using namespace kinds_detail;
    rt::for_loop(w.nn, 1, 2, [&] {
        w.fi = rn() * 6.28;
        place(w);
        double row = base_row();
        for (int k = 0; k < 900; ++k) {
            w.r = Int(rn() * 100 + 80);
            const double dx = Int(rn() * 11 - 5);
            const double dy = Int(rn() * 11 - 5);
            w.fi += 0.005;
            next_colour(w, row, 0.2);
            t.line(w.i + dx, w.j + dy, w.i + w.r * std::cos(w.fi), w.j + w.r * std::sin(w.fi), colour(w.barva));
        }
    });
}

// Concentric ellipses, each ring three times one pixel apart.
template <class W, class Target>
void kind_3(W& w, Target& t) {
    using namespace kinds_detail;
    t.set_fill_style(rt::FillStyle::Transparent);
    w.r = Int(rn() * 100 + 80);
    w.el = rn() + 0.5;
    place(w);
    double row = base_row();
    count(0, w.r, 1, [&](double k) {
        next_colour(w, row, 0.3);
        const long c = colour(w.barva);
        t.circle(w.i, w.j, k, c, w.el);
        t.circle(w.i + 1, w.j, k, c, w.el);
        t.circle(w.i, w.j + 1, k, c, w.el);
    });
}

// Two triangles of line fans, the first pointing down, the second up.
template <class W, class Target>
void kind_4(W& w, Target& t) {
    using namespace kinds_detail;
    for (const double dir : {1.0, -1.0}) {
        w.r = Int(rn() * 150 + 300);
        place(w);
        double row = base_row();
        count(w.i, w.i + w.r, 1, [&](double k) {
            next_colour(w, row, 0.3);
            t.line(w.i + w.r / 2, w.j + dir * w.r / 2, k, w.j, colour(w.barva));
        });
    }
}

// Small filled discs along two arcs; the fill stays solid afterwards.
template <class W, class Target>
void kind_5(W& w, Target& t) {
    using namespace kinds_detail;
    t.set_fill_style(rt::FillStyle::Solid);
    rt::for_loop(w.nn, 1, 2, [&] {
        w.fi = rn() * 6.28;
        place(w);
        double row = base_row();
        for (int k = 0; k < 800; ++k) {
            w.r = Int(rn() * 150 + 30);
            w.fi += 0.006;
            next_colour(w, row, 0.3);
            t.set_fill_color(colour(w.barva));
            t.circle(w.i + w.r * std::cos(w.fi), w.j + w.r * std::sin(w.fi), 8, colour(w.barva));
        }
    });
}

// Circles around a jittered centre, each three times one pixel apart.
template <class W, class Target>
void kind_6(W& w, Target& t) {
    using namespace kinds_detail;
    t.set_fill_style(rt::FillStyle::Transparent);
    rt::for_loop(w.nn, 1, 2, [&] {
        place(w);
        double row = base_row();
        for (int k = 0; k < 100; ++k) {
            w.r = Int(rn() * 40 + 50);
            const double dx = Int(rn() * 41 - 20);
            const double dy = Int(rn() * 41 - 20);
            next_colour(w, row, 0.3);
            const long c = colour(w.barva);
            t.circle(w.i + dx, w.j + dy, w.r, c);
            t.circle(w.i + dx + 1, w.j + dy, w.r, c);
            t.circle(w.i + dx, w.j + dy + 1, w.r, c);
        }
    });
}


// ---- kinds 7 to 14: combs, letters, discs, rosettes, flowers, hedgehogs, squares, dashes

// Four combs of 32 four-pixel bars: vertical, horizontal, slanted up, slanted down.
template <class W, class Target>
void kind_7(W& w, Target& t) {
    using namespace kinds_detail;
    for (int comb = 1; comb <= 4; ++comb) {
        place(w);
        double row = base_row();
        count(comb == 2 ? w.j : w.i, (comb == 2 ? w.j : w.i) + 250, 8, [&](double b) {
            if (comb <= 2) {
                w.r1 = Int(rn() * 40 + 50);
                w.r2 = Int(rn() * 40 + 50);
            } else {
                w.r = Int(rn() * 40 + 50);
            }
            next_colour(w, row, 2);
            const long c = colour(w.barva);
            for (int k = 0; k < 4; ++k) {
                switch (comb) {
                    case 1: t.line(b + k, w.j - w.r1, b + k, w.j + w.r2, c); break;
                    case 2: t.line(w.i - w.r1, b + k, w.i + w.r2, b + k, c); break;
                    case 3: t.line(b + k, w.j, b + k + w.r, w.j - w.r, c); break;
                    default: t.line(b + k, w.j, b + k + w.r, w.j + w.r, c); break;
                }
            }
        });
    }
}

// The letter's code: 65..91 ("[" included), halves to even.
inline char letter_code(double r) { return static_cast<char>(std::nearbyint(r * 26 + 65)); }

// Two extruded letters: 20 prints one pixel apart diagonally, the last on top.
template <class W, class Target>
void kind_8(W& w, Target& t) {
    using namespace kinds_detail;
    rt::for_loop(w.nn, 1, 2, [&] {
        t.set_font_name("Times New Roman");
        t.set_font_size(250);
        w.i = Int(rn() * w.sir - 100);
        w.j = Int(rn() * w.vis - 100);
        yield();
        double row = base_row();
        w.znak = std::string(1, letter_code(rn()));
        for (int k = 1; k <= 20; ++k) {
            next_colour(w, row, 2);
            t.set_fore_color(colour(w.barva));
            t.print_at(w.i + k, w.j + k, w.znak);
        }
    });
}

// Two discs of filled dots, coloured down the strip from the centre outward.
template <class W, class Target>
void kind_9(W& w, Target& t) {
    using namespace kinds_detail;
    t.set_fill_style(rt::FillStyle::Solid);
    rt::for_loop(w.nn, 1, 2, [&] {
        w.rr = Int(rn() * 40 + 50);
        place(w);
        const double base = base_row();
        count(1, w.rr * 20, 1, [&](double) {
            w.r = Int(rn() * w.rr + 1);
            w.fi = rn() * 6.28;
            const double dx = w.r * std::sin(w.fi), dy = w.r * std::cos(w.fi);
            w.barva = w.strip_colour(base + w.r);
            yield();
            t.set_fill_color(colour(w.barva));
            t.circle(w.i + dx, w.j + dy, 3, colour(w.barva));
        });
    });
}

// Rosette (radius fixed) and flower (radius swelling with the petals): a sweep of
// 6,300 three-line rays, the colour walking down the strip with the angle.
template <class W, class Target>
void kind_10(W& w, Target& t) {
    using namespace kinds_detail;
    rt::for_loop(w.nn, 1, 2, [&] {
        w.r = Int(rn() * 40 + 50);
        const double base = base_row();
        place(w);
        rt::for_loop(w.fi, 0, 6.3, 0.001, [&] {
            w.barva = w.strip_colour(base + 30 * w.fi);
            three_rays(w, t, w.r * std::sin(w.fi), w.r * std::cos(w.fi));
        });
    });
}

template <class W, class Target>
void kind_11(W& w, Target& t) {
    using namespace kinds_detail;
    rt::for_loop(w.nn, 1, 2, [&] {
        w.r = Int(rn() * 40 + 40);
        w.fit = Int(rn() * 6 + 2);
        const double base = base_row();
        place(w);
        rt::for_loop(w.fi, 0, 6.3, 0.001, [&] {
            w.barva = w.strip_colour(base + 30 * w.fi);
            w.r1 = w.r * (std::sin(w.fit * w.fi) + 1) + 10;
            three_rays(w, t, w.r1 * std::sin(w.fi), w.r1 * std::cos(w.fi));
        });
    });
}

// Hedgehog: 210 spines of random length.
template <class W, class Target>
void kind_12(W& w, Target& t) {
    using namespace kinds_detail;
    rt::for_loop(w.nn, 1, 2, [&] {
        const double base = base_row();
        place(w);
        rt::for_loop(w.fi, 0, 6.3, 0.03, [&] {
            w.r = Int(rn() * 50 + 100);
            w.barva = w.strip_colour(base + 10 * w.fi);
            three_rays(w, t, w.r * std::sin(w.fi), w.r * std::cos(w.fi));
        });
    });
}

// Small filled squares in a disc, larger and further down the strip outward. A
// reading past the strip (-1) is kept as the fill colour: that square draws nothing.
template <class W, class Target>
void kind_13(W& w, Target& t) {
    using namespace kinds_detail;
    t.set_fill_style(rt::FillStyle::Solid);
    rt::for_loop(w.nn, 1, 2, [&] {
        w.rr = Int(rn() * 40 + 70);
        place(w);
        const double base = base_row();
        count(1, w.rr * 2, 1, [&](double) {
            w.r = Int(rn() * w.rr + 1);
            w.fi = rn() * 6.28;
            const double dx = w.r * std::sin(w.fi), dy = w.r * std::cos(w.fi);
            w.barva = w.strip_colour(base + w.r);
            yield();
            t.set_fill_color(colour(w.barva));
            const double side = Int(w.r / 3 + 5);
            t.box(w.i + dx, w.j + dy, w.i + dx + side, w.j + dy + side, colour(w.barva));
        });
    });
}

// Dashes in a disc, each as long on either side as its distance from the centre.
template <class W, class Target>
void kind_14(W& w, Target& t) {
    using namespace kinds_detail;
    rt::for_loop(w.nn, 1, 2, [&] {
        w.rr = Int(rn() * 40 + 50);
        place(w);
        const double base = base_row();
        w.nacin = Int(rn() * 3 + 1);
        count(1, w.rr * 10, 1, [&](double) {
            w.r = Int(rn() * w.rr + 1);
            w.fi = rn() * 6.28;
            w.x = w.i + w.r * std::sin(w.fi);
            w.y = w.j + w.r * std::cos(w.fi);
            w.barva = w.strip_colour(base + w.r);
            yield();
            const long c = colour(w.barva);
            if (w.nacin == 1 || w.nacin == 3) t.line(w.x, w.y - w.r, w.x, w.y + w.r, c);
            if (w.nacin == 2 || w.nacin == 3) t.line(w.x - w.r, w.y, w.x + w.r, w.y, c);
        });
    });
}

// ---- kinds 15 to 23: spirals, blots, stripes and the shaded figures ----------------

// Spiral or Lissajous figure of filled dots, the radius growing 0.03 per dot.
template <class W, class Target>
void kind_15(W& w, Target& t) {
    using namespace kinds_detail;
    t.set_fill_style(rt::FillStyle::Solid);
    rt::for_loop(w.nn, 1, 2, [&] {
        w.r = 0;
        w.fi1 = rn() * 20 + 30;
        const double base = base_row();
        centre(w);
        w.fii = Int(rn() * 5 + 1);
        w.fij = Int(rn() * 5 + 1);
        yield();
        rt::for_loop(w.fi, 0, w.fi1, 0.02, [&] {
            w.r += 0.03;
            w.barva = w.strip_colour(base + 0.4 * w.r);
            t.set_fill_color(colour(w.barva));
            t.circle(w.i + w.r * std::sin(w.fii * w.fi), w.j + w.r * std::cos(w.fij * w.fi), 3, colour(w.barva));
        });
    });
}

// The start point of kinds 16 and 17: orientation, then i0, j0, then the yield.
template <class W>
void start_band(W& w) {
    using namespace kinds_detail;
    w.nacin = Int(rn() * 2 + 1);
    w.i0 = Int(rn() * w.sir + 1);
    w.j0 = Int(rn() * w.vis + 1);
    yield();
}

// Blots: 30 random walks of 1,000 dots from starts 5 pixels apart.
template <class W, class Target>
void kind_16(W& w, Target& t) {
    using namespace kinds_detail;
    t.set_fill_style(rt::FillStyle::Solid);
    rt::for_loop(w.nn, 1, 2, [&] {
        start_band(w);
        double row = base_row();
        rt::for_loop(w.kk, 1, 30, [&] {
            if (w.nacin == 1) {
                w.i = w.i0 + 5 * w.kk;
                w.j = w.j0;
            }
            if (w.nacin == 2) {
                w.i = w.i0;
                w.j = w.j0 + 5 * w.kk;
            }
            row += 1;
            w.barva = w.strip_colour(row);
            const long c = colour(w.barva);
            for (int step = 0; step < 1000; ++step) {
                const double dx = Int(rn() * 3 - 1);
                const double dy = Int(rn() * 3 - 1);
                w.i += dx;
                w.j += dy;
                t.set_fill_color(c);
                t.circle(w.i, w.j, 2, c);
            }
        });
    });
}

// A band of 200 adjacent lines; its row is not held in the strip, and a line past
// the strip's end has colour -1 and draws nothing.
template <class W, class Target>
void kind_17(W& w, Target& t) {
    using namespace kinds_detail;
    rt::for_loop(w.nn, 1, 2, [&] {
        start_band(w);
        double row = base_row();
        for (int k = 1; k <= 200; ++k) {
            row += 0.7;
            w.barva = w.strip_colour(row);
            w.di1 = Int(rn() * 30 + 30);
            w.di2 = Int(rn() * 30 + 30);
            w.dj1 = Int(rn() * 30 + 30);
            w.dj2 = Int(rn() * 30 + 30);
            if (w.nacin == 1) {
                w.i = w.i0 + k;
                w.j = w.j0;
                t.line(w.i, w.j - w.dj1, w.i, w.j + w.dj2, colour(w.barva));
            }
            if (w.nacin == 2) {
                w.i = w.i0;
                w.j = w.j0 + k;
                t.line(w.i - w.di1, w.j, w.i + w.di2, w.j, colour(w.barva));
            }
        }
    });
}

// The group set-up of kinds 19 to 22: r1, rr, base row, centre.
template <class W>
double start_group(W& w, double r1_span, double r1_from) {
    using namespace kinds_detail;
    w.r1 = Int(rn() * r1_span + r1_from);
    w.rr = Int(rn() * 60 + 80);
    const double base = base_row();
    centre(w);
    return base;
}

// Shaded rods, 21 pixels thick, darker by 8 per pixel from the axis outward.
template <class W, class Target>
void kind_18(W& w, Target& t) {
    using namespace kinds_detail;
    rt::for_loop(w.nn, 1, 2, [&] {
        w.rr = Int(rn() * 40 + 50);
        const double base = base_row();
        centre(w);
        for (int rod = 0; rod < 20; ++rod) {
            yield();
            w.nacin = Int(rn() * 2 + 1);
            double cx = 0, cy = 0;
            place_object(w, base, cx, cy);
            rt::for_loop(w.kk, 0, 10, [&] {
                shade_by(w, -8, true);
                const long c = shade(w);
                if (w.nacin == 1) {
                    t.line(cx + w.kk, cy - w.r, cx + w.kk, cy + w.r, c);
                    t.line(cx - w.kk, cy - w.r, cx - w.kk, cy + w.r, c);
                }
                if (w.nacin == 2) {
                    t.line(cx - w.r, cy + w.kk, cx + w.r, cy + w.kk, c);
                    t.line(cx - w.r, cy - w.kk, cx + w.r, cy - w.kk, c);
                }
            });
        }
    });
}

// Shaded balls: filled circles from the rim inward, 4 lighter each.
template <class W, class Target>
void kind_19(W& w, Target& t) {
    using namespace kinds_detail;
    t.set_fill_style(rt::FillStyle::Solid);
    rt::for_loop(w.nn, 1, 2, [&] {
        const double base = start_group(w, 20, 30);
        for (int ball = 0; ball < 10; ++ball) {
            yield();
            double cx = 0, cy = 0;
            place_object(w, base, cx, cy);
            shade_by(w, -50, true);
            rt::for_loop(w.kk, w.r1, 0, -1, [&] {
                shade_by(w, 4, false);
                const long c = shade(w);
                t.set_fill_color(c);
                t.circle(cx, cy, w.kk, c);
            });
        }
    });
}

// Shaded squares: nested outlines, 3 darker each from the centre outward.
template <class W, class Target>
void kind_20(W& w, Target& t) {
    using namespace kinds_detail;
    t.set_fill_style(rt::FillStyle::Transparent);
    rt::for_loop(w.nn, 1, 2, [&] {
        const double base = start_group(w, 30, 40);
        for (int square = 0; square < 10; ++square) {
            yield();
            double cx = 0, cy = 0;
            place_object(w, base, cx, cy);
            shade_by(w, 70, false);
            rt::for_loop(w.kk, w.r1, 0, -1, [&] {
                w.r3 = w.r1 - w.kk;
                shade_by(w, -3, true);
                t.box(cx + w.r3, cy + w.r3, cx - w.r3, cy - w.r3, shade(w));
            });
        }
    });
}

// One pyramid seen from above: four line fans from the apex (x, y), the shade
// climbing over the upper and right faces and falling back over the other two.
template <class W, class Target>
void pyramid(W& w, Target& t) {
    rt::for_loop(w.kk, w.x - w.r1, w.x + w.r1, 1, [&] {
        kinds_detail::shade_by(w, 0.7, false);
        t.line(w.x, w.y, w.kk, w.y - w.r1, kinds_detail::shade(w));
    });
    rt::for_loop(w.kk, w.y - w.r1, w.y + w.r1, 1, [&] {
        kinds_detail::shade_by(w, 0.7, false);
        t.line(w.x, w.y, w.x + w.r1, w.kk, kinds_detail::shade(w));
    });
    rt::for_loop(w.kk, w.x + w.r1, w.x - w.r1, -1, [&] {
        kinds_detail::shade_by(w, -0.7, true);
        t.line(w.x, w.y, w.kk, w.y + w.r1, kinds_detail::shade(w));
    });
    rt::for_loop(w.kk, w.y + w.r1, w.y - w.r1, -1, [&] {
        kinds_detail::shade_by(w, -0.7, true);
        t.line(w.x, w.y, w.x - w.r1, w.kk, kinds_detail::shade(w));
    });
}

template <class W, class Target>
void kind_21(W& w, Target& t) {
    using namespace kinds_detail;
    rt::for_loop(w.nn, 1, 2, [&] {
        const double base = start_group(w, 30, 40);
        for (int k = 0; k < 10; ++k) {
            yield();
            double cx = 0, cy = 0;
            place_object(w, base, cx, cy);
            w.x = cx;
            w.y = cy;
            shade_by(w, -50, true);
            pyramid(w, t);
        }
    });
}

// Cones seen from above: a full turn of radius lines, darkening over the first
// half-turn and lightening over the second (which runs slightly past the bottom).
template <class W, class Target>
void kind_22(W& w, Target& t) {
    using namespace kinds_detail;
    rt::for_loop(w.nn, 1, 2, [&] {
        const double base = start_group(w, 30, 40);
        for (int cone = 0; cone < 10; ++cone) {
            yield();
            double cx = 0, cy = 0;
            place_object(w, base, cx, cy);
            shade_by(w, 70, false);
            const auto rays = [&](double change, bool floor_at_zero) {
                w.di1 = w.r1 * std::sin(w.fi1);
                w.dj1 = w.r1 * std::cos(w.fi1);
                shade_by(w, change, floor_at_zero);
                const long c = shade(w);
                t.line(cx, cy, cx + w.di1, cy + w.dj1, c);
                t.line(cx, cy, cx + w.di1 + 1, cy + w.dj1, c);
                t.line(cx, cy, cx + w.di1, cy + w.dj1 - 1, c);
            };
            rt::for_loop(w.fi1, 0, 3.14, 0.008, [&] { rays(-0.3, true); });
            rt::for_loop(w.fi1, 3.14, 6.3, 0.008, [&] { rays(0.3, false); });
        }
    });
}

// A trail of 50 double rings moving 2 pixels a ring; never yields.
template <class W, class Target>
void kind_23(W& w, Target& t) {
    using namespace kinds_detail;
    t.set_fill_style(rt::FillStyle::Transparent);
    rt::for_loop(w.nn, 1, 2, [&] {
        w.nacin = Int(rn() * 3 + 1);
        const double base = base_row();
        centre(w);
        w.barvap = w.strip_colour(base);
        w.split_pixel_colour();
        shade_by(w, 70, false);
        for (int k = 1; k <= 50; ++k) {
            w.r1 = Int(rn() * 40 + 40);
            shade_by(w, -2, true);
            const double cx = w.i + (w.nacin == 2 ? 0 : 2 * k);
            const double cy = w.j + (w.nacin == 1 ? 0 : 2 * k);
            const long c = shade(w);
            t.circle(cx, cy, w.r1, c);
            t.circle(cx, cy, w.r1 + 1, c);
        }
    });
}


}  // namespace morvalo
