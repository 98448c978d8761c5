// The card's stages: names and seed, colour field, strokes, warp with night sky
// and star marks, balls, tree and greeting band.
//
// Loop counters are window fields on purpose: a "new" clicked while a stage
// yields makes a whole card of its own, and the interrupted stage goes on from
// wherever that card left them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "frame/palette.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "programs/festrel/festrel.h"
#include "platform/text_codes.h"
#include "programs/glyphora/name_seed.h"

namespace festrel {

namespace {

double rnd() { return static_cast<double>(rt::rnd()); }
double Int(double x) { return std::floor(x); }
// RGB of the channels (nearest whole number, halves to even; above 255 counts as
// 255); a colour that fails draws nothing. Channels in range skip the checked path:
// this runs at every pixel of the warp.
long colour(double r, double g, double b) {
    auto in_range = [](double v) { return v >= 0 && v <= 32767; };
    if (in_range(r) && in_range(g) && in_range(b)) {
        auto channel = [](double v) { return std::min(255L, std::lrint(v)); };
        return channel(r) + 256 * channel(g) + 65536 * channel(b);
    }
    const rt::Real c = rt::RGB(r, g, b);
    return c.ok() ? static_cast<long>(c.v) : -1;
}
// The three outlines that make one ring solid: at the centre, one right, one down.
void three_rings(rt::Picture& p, double x, double y, double radius, long c, double aspect = 1.0) {
    p.circle(x, y, radius, c, aspect);
    p.circle(x + 1, y, radius, c, aspect);
    p.circle(x, y + 1, radius, c, aspect);
}
// A channel darkened by step, never below 0.
void darken(double& channel, double step) { channel = std::max(0.0, channel - step); }

// Tries of the greeting band's colour search before it takes the brightest colour read.
constexpr int kBandColourTries = 10000;

}  // namespace

void Form1::split_colour() { frame::split_colour(barva, re, gr, bl); }

bool Form1::star_due(double q, double row) const {
    const rt::Real m = rt::Mod(q, 70 * row + 1000);
    if (m.failed()) return false;
    return edition.stars == StarRule::BelowFive ? m.v < 5 : m.v == 1;
}

std::string Form1::greeting_text() const {
    return edition.greeting_open + t4 + edition.greeting_wish + t5 + std::string(edition.greeting_blanks, ' ') +
           rt::web_address();
}

void Form1::ask_seed_names() {
    std::string codes;
    for (;;) {
        canvas.cls();
        t4 = rt::input_box(t1 + "\r" + t2, edition.name, "", 500, edition.friend_box_y);
        t5 = rt::input_box(t3 + "\r" + t2, edition.name, "", 500, 6000);
        t = t4 + t5;
        codes = rt::to_windows1250(t);
        if (codes.size() <= static_cast<size_t>(name_seed::kMaxLength)) break;
    }
    for (size_t k = 1; k <= codes.size(); ++k) text_codes[k] = static_cast<unsigned char>(codes[k - 1]);
    name_seed::reseed(name_seed::seed_of_codes(codes));
    canvas.font_size = 15;
    canvas.current_x = 300;
    canvas.current_y = 300;
    canvas.print(edition.wait_text);
}

void Form1::paint_matrix_field() {
    ask_seed_names();
    izbor = Int(rnd() * 22 + 1);
    nn = Int((sir3 - 10) * rnd() + 5);
    barva = std::max(0L, colour_matrix.point(nn, izbor));
    colour_field.set_back_color(static_cast<long>(barva));
    work_canvas.set_back_color(static_cast<long>(barva));
    for (int k = 1; k <= 300; ++k) {
        rt::do_events();
        nn = Int((sir3 - 10) * rnd() + 5);
        barva = std::max(0L, colour_matrix.point(nn, izbor));
        const double outer = Int(rnd() * 30 + 50);
        const double aspect = rnd() + 0.5;
        i = Int((sir2 - 10) * rnd() + 5);
        j = Int((vis2 - 10) * rnd() + 5);
        split_colour();
        rt::for_loop(nn, 0, outer, [&] {
            darken(re, 1.9);
            darken(gr, 1.9);
            darken(bl, 1.9);
            const long c = colour(re, gr, bl);
            three_rings(colour_field, i, j, nn, c, aspect);
            three_rings(work_canvas, i, j, nn, c, aspect);
        });
    }
}

void Form1::draw_colour_strokes() {
    for (int k = 1; k <= 20; ++k) {
        rt::do_events();
        i = Int((sir1 - 10) * rnd() + 5);
        j = Int((vis1 - 10) * rnd() + 5);
        barva = colour_field.point(i, j);
        // A point off the field (a nested card moved the sizes) reads no colour: the step is skipped.
        if (barva >= 0) split_colour();
        r = Int(rnd() * 50 + 50);
        const double x0 = i, y0 = j;
        for (int step = 1; step <= 300; ++step) {
            const double dx = Int(rnd() * 9 - 4);
            const double dy = Int(rnd() * 9 - 4);
            i += dx;
            j += dy;
            const double d = std::sqrt((i - x0) * (i - x0) + (j - y0) * (j - y0));
            const long c = colour(std::max(0.0, re - 1.5 * d), std::max(0.0, gr - 1.5 * d), std::max(0.0, bl - 1.5 * d));
            work_canvas.circle(i, j, r, c);
        }
    }
}

void Form1::warp_card() {
    fi1 = rnd() * 6.283;
    fi2 = rnd() * 6.283;
    fi3 = rnd() * 6.283;
    r1 = Int(rnd() * 20 + 40);
    r2 = Int(rnd() * 20 + 40);
    r3 = Int(rnd() * 20 + 40);
    dfi1 = (rnd() * 9 + 5) / 1000000;
    dfi2 = (rnd() * 9 + 5) / 1000000;
    dfi3 = (rnd() * 9 + 5) / 1000000;
    deform = 1;
    rt::for_loop(i, 1, sir2, [&] {
        rt::do_events();
        rt::for_loop(j, 1, vis2, [&] { warp_card_pixel(); });
    });
    deform_source.copy_from(work_canvas);
    deform = 2;
    rt::for_loop(j, 1, vis2, [&] {
        rt::do_events();
        rt::for_loop(i, 1, sir2, [&] { warp_card_pixel(); });
    });
}

void Form1::warp_card_pixel() {
    harmonic_warp::warp_step(*this, i, j, sir2, vis2);
    // The plain channels, as split_colour leaves them less its 70; the nearest
    // pixel, halves to even. The warp keeps the read point inside.
    const int x = static_cast<int>(std::lrint(i2)), y = static_cast<int>(std::lrint(j2));
    if (deform_source.inside(x, y)) {
        const long read = rt::from_argb(deform_source.get(x, y));
        re = static_cast<double>(read & 0xff);
        barva = static_cast<double>(read - (read & 0xff));
        gr = static_cast<double>((read >> 8) & 0xff);
        bl = static_cast<double>(read >> 16);
    }
    if (j < 90) {
        re = ren;
        gr = grn;
        bl = bln;
    } else if (deform == 2) {
        pr = std::max(0.0, (100 - (j - 90) / 3) / 100);
        re = re * (1 - pr) + ren * pr;
        gr = gr * (1 - pr) + grn * pr;
        bl = bl * (1 - pr) + bln * pr;
    }
    const long c = colour(re, gr, bl);
    const uint32_t argb = rt::to_argb(c);
    const int pi = static_cast<int>(std::lrint(i)), pj = static_cast<int>(std::lrint(j));
    if (c >= 0) work_canvas.put(pi, pj, argb);
    if (deform != 2) return;
    if (c >= 0) canvas.put(pi, pj, argb);
    if (j < vis2 / 3 + 90) {
        const double q = Int(rnd() * 10000 + 1);
        if (star_due(q, j)) draw_star_marks();
    }
}

void Form1::draw_star_marks() {
    jj = j - 15;
    if (j < 20 || i < 15 || i > sir2 - 15) return;
    const long light = colour(rez, grz, blz);
    canvas.line(i, jj - 10, i, jj + 10, light);
    canvas.line(i - 10, jj, i + 10, jj, light);
    for (int k = 1; k <= 9; ++k) {
        canvas.line(i - k, jj, i, jj + 9 - k, light);
        canvas.line(i - k, jj, i, jj - 9 + k, light);
        canvas.line(i + k, jj, i, jj + 9 - k, light);
        canvas.line(i + k, jj, i, jj - 9 + k, light);
    }
}

void Form1::draw_ball_band() {
    rt::for_loop(j, 450, 650, 20, [&] {
        double phase = rnd() * 6.28;
        rt::do_events();
        rt::for_loop(i, 1, 900, 8, [&] {
            phase += 0.1;
            ret = grt = blt = 255;
            const double radius = Int(rnd() * 20 + 30);
            const double lift = std::sin(phase) * radius;
            rt::for_loop(r, radius, 0, -1, [&] {
                darken(ret, 2);
                darken(grt, 2);
                darken(blt, 2);
                three_rings(canvas, i, j + lift, r, colour(ret, grt, blt));
            });
        });
    });
}

void Form1::draw_decorations() {
    const double h = vis1 - (rnd() * 40 + 70);
    const double top = vis1 - h;
    const double w = h / 2;
    const double c = (sir1 - 200) * rnd() + 100;
    const double left = c - w / 2;
    for (int k = 1; k <= 400; ++k) {
        do {
            rt::do_events();
            i = left + w * rnd();
            j = top + h * rnd();
        } while (std::fabs(i - c) > (j - top) / 4);
        draw_radial_lines();
        const double b = Int(rnd() * 100);
        if (rt::Mod(b, 6).v == 0) draw_shaded_circles();
    }
}

void Form1::draw_radial_lines() {
    ret = 0;
    grt = Int(rnd() * 255 + 1);
    blt = 0;
    const long green = colour(0, grt, 0);
    for (int k = 1; k <= 150; ++k) {
        const double a = rnd() * 6.28;
        const double length = Int(rnd() * 30 + 5);
        canvas.line(i, j, i + std::cos(a) * length, j + std::sin(a) * length, green);
    }
}

void Form1::draw_shaded_circles() {
    ib = Int((sir1 - 20) * rnd() + 10);
    jb = Int((vis1 - 20) * rnd() + 10);
    barva = colour_field.point(ib, jb);
    if (barva >= 0) split_colour();
    ret = re;
    grt = gr;
    blt = bl;
    rt::for_loop(r, 0, 30, [&] {
        darken(ret, 4);
        darken(grt, 4);
        darken(blt, 4);
        three_rings(canvas, i, j, r, colour(ret, grt, blt));
    });
}

void Form1::draw_greeting() {
    canvas.font_size = 12;
    // A dark field may hold no colour bright enough: after the tries the band takes
    // the brightest colour read.
    double best[3] = {-1, -1, -1};
    bool found = false;
    for (int tries = 0; tries < kBandColourTries && !found; ++tries) {
        ib = Int((sir1 - 20) * rnd() + 10);
        jb = Int((vis1 - 20) * rnd() + 10);
        barva = colour_field.point(ib, jb);
        if (barva < 0) continue;
        split_colour();
        found = re + gr + bl >= 500;
        if (re + gr + bl > best[0] + best[1] + best[2]) best[0] = re, best[1] = gr, best[2] = bl;
    }
    if (!found && best[0] >= 0) {
        re = best[0];
        gr = best[1];
        bl = best[2];
    }
    const long band = colour(re, gr, bl);
    for (double x = sir2 - 770; x <= sir2 - 30; ++x) canvas.line(x, vis2 - 15, x, vis2 - 40, band);
    canvas.current_x = sir2 - 760;
    canvas.current_y = vis2 - 37;
    canvas.print(greeting_text());
}

}  // namespace festrel
