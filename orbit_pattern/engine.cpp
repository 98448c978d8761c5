#include "orbit_pattern/engine.h"

#include "platform/clock.h"
#include "platform/random.h"

namespace orbit_pattern {

using rt::Real;
using rt::set;

double whole_draw(double scale, double offset) { return rt::Int(Real(rt::rnd()) * scale + offset).v; }

void orbit_engine::set_size(double width, double height) {
    sir = width;
    vis = height;
    polx = 12.0 / 2;
    poly = 9.0 / 2;
    dx = sir / 12;
    dy = vis / 9;
}

void orbit_engine::pick_orbit_parameters() {
    imeslike = options.name_prefix + rt::stamp14() + options.name_suffix;
    // Each value is worked out in double and rounded to single once, as a
    // single-precision field stores it.
    auto draw = [](double scale, double offset) { return static_cast<float>(rt::rnd() * scale + offset); };
    auto whole = [](double scale, double offset) { return static_cast<float>(whole_draw(scale, offset)); };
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

void orbit_engine::pixel_geometry() {
    set(fi1, Real(fi1) + korakfi1);
    set(fit, Real(fi0) + fi1);
    set(cx, Real(r0) * rt::cs(fit));
    set(cy, Real(r0) * rt::sn(fit));
    const Real ox = Real(cx) - x, oy = Real(cy) - y;
    set(r, rt::sqr(ox * ox + oy * oy));
    // The plain arctangent: exactly above or below the centre the ratio is
    // infinite and fi keeps its value.
    set(fi, rt::atn(oy / ox));
}

void orbit_engine::compute_pattern_value() {
    using rt::cs;
    using rt::pw;
    using rt::sn;
    using rt::sqr;
    using rt::tn;
    const Real R = r, X = x, Y = y, FI = fi, FIT = fit;
    Real v;
    switch (static_cast<int>(tip1)) {
        case 1: v = R * R; break;
        case 2: v = FI * R; break;
        case 3: v = R * R * sn(R); break;
        case 4: v = R * X; break;
        case 5: v = R * sn(R) * X * cs(Y); break;
        case 6: v = ((2 + sn(R * FIT)) * (R * R)) / pw(R, R + sn(R)); break;
        case 7: v = R * tn(FI) * FI; break;
        case 8: v = R * tn(R) * X * sn(X); break;
        case 9: v = (1 + sn(R)) * R + (1 + sn(X)) * X + (1 + sn(Y)) * Y; break;
        case 10: v = (1 + sn(R)) * R + (1 + sn(X)) * X * (1 + sn(Y)) * Y; break;
        case 11: v = (R + X + Y) / FI; break;
        case 12: v = R * (1 + sn(R)) * (1 + cs(R + FIT)) * FI; break;
        case 13: v = R / FI; break;
        case 14: v = pw(R, 1 + sn(X)) * sqr(R) / FI; break;
        case 15: v = pw(R / rt::ab(X), 1 + sn(R) + cs(FI)); break;
        default: return;
    }
    set(ba, v);
}

void orbit_engine::value_to_rgb() {
    using rt::cs;
    using rt::sn;
    const Real B = ba;
    switch (static_cast<int>(tip2)) {
        case 1:
            set(re, Real(fak1) * B);
            set(gr, Real(fak2) * B);
            set(bl, Real(fak3) * B);
            break;
        case 2:
            set(re, (sn(r) + 10) * B);
            set(gr, (cs(r) + 10) * B);
            set(bl, (sn(fit) + 10) * B);
            break;
        case 3:
            set(re, (sn(r) + fak1) * B);
            set(gr, (cs(r) + fak2) * B);
            set(bl, (sn(fit) + fak3) * B);
            break;
        default: break;
    }
    re = std::fabs(re);
    gr = std::fabs(gr);
    bl = std::fabs(bl);
}

void orbit_engine::compute_colour_index() {
    using rt::cs;
    using rt::sn;
    const Real RE = re, GR = gr, BL = bl, R = r;
    switch (static_cast<int>(tip3)) {
        case 1: set(barva, RE + GR + BL); break;
        case 2: set(barva, RE + GR + (1 + sn(R)) * BL); break;
        case 3: set(barva, RE / R + GR / rt::sqr(R)); break;
        case 4: set(barva, sn(fit) * RE + sn(R) * GR + cs(R) * BL); break;
        default: break;
    }
}

int orbit_engine::lookup_entry() const {
    // barva is clamped to 1..675 by the lookup, so Mod cannot fail here.
    return static_cast<int>(rt::Mod(barva, 280).v) + static_cast<int>(pozic0);
}

long orbit_engine::palette_lookup() {
    if (barva < 1) barva = 1;
    if (barva > 675) barva = 675;
    const double* e = orbit_palette[lookup_entry()];
    set(ret, (rt::sn(r) + 1) * e[1]);
    set(grt, (rt::sn(fit) + 1) * e[2]);
    set(blt, (rt::cs(r) + 1) * e[3]);
    const Real c = rt::RGB(ret, grt, blt);
    return c.ok() ? static_cast<long>(c.v) : -1;
}

}  // namespace orbit_pattern
