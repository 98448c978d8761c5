/*
 * Implements the orbit state's steps for one position: set_model_point maps the scan column and
 * row onto the 12 x 9 model plane, pixel_geometry turns the centre and finds distance and angle,
 * three more steps make a pattern value, channels and a colour index, and palette_lookup shades a
 * palette entry into a colour value. Arithmetic that can fail goes through Chain and set, so a
 * failed value leaves the field as the previous position set it. The engine side sets the scan
 * size and draws a picture's parameters from the generator in a fixed order.
 */
#include "orbit_pattern/engine.h"

#include <cmath>

#include "platform/clock.h"
#include "platform/numeric_chain.h"
#include "platform/random.h"

namespace orbit_pattern {

using rt::Real;
using rt::set;
using rt::chain::Chain;

// whole_draw(15, 1) gives 1..15, the cases tip1 selects.
double whole_draw(double scale, double offset) { return rt::Int(Real(rt::rnd()) * scale + offset).v; }

void orbit_engine::set_size(double width, double height) {
    sir = width;
    vis = height;
    polx = 12.0 / 2;
    poly = 9.0 / 2;
    // With an 800 x 600 scan, dx and dy are both 66.67 pixels per model unit.
    dx = sir / 12;
    dy = vis / 9;
}

void orbit_engine::pick_orbit_parameters() {
    // The name is stamped before any draw, so the draws below keep their order after the clock
    // reading.
    imeslike = options.name_prefix + rt::stamp14() + options.name_suffix;
    // Each value is worked out in double and rounded to single once, as a
    // single-precision field stores it.
    auto draw = [](double scale, double offset) { return static_cast<float>(rt::rnd() * scale + offset); };
    auto whole = [](double scale, double offset) { return static_cast<float>(whole_draw(scale, offset)); };
    // The draw order fixes which value each draw feeds: tip1 1..15, tip2 1..3, tip3 1..4, pozic0
    // 5..304; reordering them changes every picture from a given seed.
    tip1 = whole(15, 1);
    tip2 = whole(3, 1);
    tip3 = whole(4, 1);
    pozic0 = whole(300, 5);
    fi0 = rt::rnd() * 6.283;
    fi1 = 0;
    r0 = draw(3, 1);
    korakfi1 = options.korakfi1;
    fak1 = draw(10, 10);
    fak2 = draw(10, 10);
    fak3 = draw(10, 10);
}

// The trig is rebuilt from the current r and fit; cos_fit is left 0, which the lookup never reads.
long orbit_engine::palette_lookup() {
    position_trig t;
    t.sin_r = std::sin(r);
    t.cos_r = std::cos(r);
    t.sin_fit = std::sin(fit);
    return palette_lookup(orbit_palette, t);
}

// Column 400 of an 800-wide scan gives x = 6 - 6 = 0; row 0 gives y = 4.5, so rows run down from
// the plane's top.
void orbit_state::set_model_point() {
    set(x, Real(i) / dx - polx);
    set(y, Real(poly) - Real(j) / dy);
}

void orbit_state::turn() { set(fi1, Real(fi1) + korakfi1); }

// sincos gives exactly sin and cos with this libm (a test checks it).
void orbit_state::pixel_geometry(position_trig& t) {
    // The turn comes before the angle, so the first position already uses fi0 + korakfi1.
    turn();
    set(fit, Real(fi0) + fi1);
    sincos(fit, &t.sin_fit, &t.cos_fit);
    set(cx, (Chain(r0) * t.cos_fit).real());
    set(cy, (Chain(r0) * t.sin_fit).real());
    const Chain ox = Chain(cx) - x, oy = Chain(cy) - y;
    set(r, rt::chain::sqr(ox * ox + oy * oy).real());
    sincos(r, &t.sin_r, &t.cos_r);
    // The plain arctangent: exactly above or below the centre the ratio is
    // infinite and fi keeps its value.
    set(fi, rt::chain::atn(oy / ox).real());
}

void orbit_state::compute_pattern_value(const position_trig& t) {
    using rt::chain::ab, rt::chain::cs, rt::chain::pw, rt::chain::sn, rt::chain::sqr, rt::chain::tn;
    const Chain R = r, X = x, Y = y, FI = fi, FIT = fit;
    const Chain SR = t.sin_r;  // sin R
    Chain v = 0;
    // tip1 is truncated; a value outside 1..15 leaves ba at its previous value.
    switch (static_cast<int>(tip1)) {
        case 1: v = R * R; break;
        case 2: v = FI * R; break;
        case 3: v = R * R * SR; break;
        case 4: v = R * X; break;
        case 5: v = R * SR * X * cs(Y); break;
        case 6: v = ((2 + sn(R * FIT)) * (R * R)) / pw(R, R + SR); break;
        case 7: v = R * tn(FI) * FI; break;
        case 8: v = R * tn(R) * X * sn(X); break;
        case 9: v = (1 + SR) * R + (1 + sn(X)) * X + (1 + sn(Y)) * Y; break;
        case 10: v = (1 + SR) * R + (1 + sn(X)) * X * (1 + sn(Y)) * Y; break;
        case 11: v = (R + X + Y) / FI; break;
        case 12: v = R * (1 + SR) * (1 + cs(R + FIT)) * FI; break;
        case 13: v = R / FI; break;
        case 14: v = pw(R, 1 + sn(X)) * sqr(R) / FI; break;
        case 15: v = pw(R / ab(X), 1 + SR + cs(FI)); break;
        default: return;
    }
    set(ba, v.real());
}

void orbit_state::value_to_rgb(const position_trig& t) {
    const Chain B = ba, SR = t.sin_r, CR = t.cos_r, SFIT = t.sin_fit;
    // A tip2 outside 1..3 sets no channel, and the absolute values below still apply to the kept
    // ones.
    switch (static_cast<int>(tip2)) {
        case 1:
            set(re, (Chain(fak1) * B).real());
            set(gr, (Chain(fak2) * B).real());
            set(bl, (Chain(fak3) * B).real());
            break;
        case 2:
            set(re, ((SR + 10) * B).real());
            set(gr, ((CR + 10) * B).real());
            set(bl, ((SFIT + 10) * B).real());
            break;
        case 3:
            set(re, ((SR + fak1) * B).real());
            set(gr, ((CR + fak2) * B).real());
            set(bl, ((SFIT + fak3) * B).real());
            break;
        default: break;
    }
    // Channels are made non-negative, so a negative pattern value times a positive factor still
    // gives a usable channel.
    re = std::fabs(re);
    gr = std::fabs(gr);
    bl = std::fabs(bl);
}

void orbit_state::compute_colour_index(const position_trig& t) {
    const Chain RE = re, GR = gr, BL = bl, R = r, SR = t.sin_r, CR = t.cos_r, SFIT = t.sin_fit;
    // Case 3 divides by r and its root, so a position on the centre fails and keeps the previous
    // barva.
    switch (static_cast<int>(tip3)) {
        case 1: set(barva, (RE + GR + BL).real()); break;
        case 2: set(barva, (RE + GR + (1 + SR) * BL).real()); break;
        case 3: set(barva, (RE / R + GR / rt::chain::sqr(R)).real()); break;
        case 4: set(barva, (SFIT * RE + SR * GR + CR * BL).real()); break;
        default: break;
    }
}

// Worked value: barva 600.4 rounds to 600, 600 % 280 = 40, and with pozic0 100 the entry is 140.
int orbit_state::lookup_entry() const {
    // barva is clamped to 1..675 by the lookup, so Mod is the remainder of its
    // nearest whole number.
    return rt::nearest_whole(barva) % 280 + static_cast<int>(pozic0);
}

long orbit_state::palette_lookup(const palette_table& palette, const position_trig& t) {
    // The clamp comes before lookup_entry, which relies on barva lying in 1..675.
    if (barva < 1) barva = 1;
    if (barva > 675) barva = 675;
    const double* e = palette[lookup_entry()];
    set(ret, ((Chain(t.sin_r) + 1) * e[1]).real());
    set(grt, ((Chain(t.sin_fit) + 1) * e[2]).real());
    set(blt, ((Chain(t.cos_r) + 1) * e[3]).real());
    return rt::rgb_colour(ret, grt, blt);
}

// The steps inlined, so that a position's values go from one to the next in registers.
[[gnu::flatten]] long orbit_state::position_in_order(const palette_table& palette, position_trig& t) {
    // The model point must come first, since the steps read x and y, and the lookup last, since it
    // reads barva.
    set_model_point();
    evaluate_position(t);
    return palette_lookup(palette, t);
}

}  // namespace orbit_pattern
