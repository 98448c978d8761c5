/*
 * Draws kFans fans of lines on the frame window's canvas. draw_patterns fixes a curve mode and
 * variant for the whole picture. For each fan it reads barva from the colour field, picks a centre
 * in i, j, draws the curve's parameters and nn, copies the Curve into the member curve and calls
 * fan_lines. fan_lines draws a line from the centre to each point of the polar curve, and records
 * the lines in trace when it is set.
 */
#include "programs/tilmora/tilmora.h"

#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace tilmora {

using rt::Int;
using rt::Real;
using rt::rnd;
using rt::set;

Tilmora::Tilmora() : FrameWindow("tilmora", frame::Variant{}) {}

namespace {
// A colour value as Line takes it; one it cannot take draws nothing.
long colour_number(double c) {
    // to_i32 fails on a value outside 32 bits, which gives -1.
    const Real r = rt::to_i32(c);
    return r.ok() ? static_cast<long>(r.v) : -1;
}

// A failed value counts as 0.
int whole(Real v) { return v.ok() ? static_cast<int>(v.v) : 0; }
}  // namespace

void Tilmora::draw_patterns() {
    start_generation();
    // Mode and variant are this run's own: a picture started inside one of its
    // yields draws with its own and leaves these alone.
    Curve c;
    // Mode 1..3 and variant 1..2, fixed for all 50 fans.
    c.mode = whole(Int(Real(rnd()) * 3 + 1));
    c.variant = whole(Int(Real(rnd()) * 2 + 1));
    for (int fan = 0; fan < kFans; ++fan) {
        rt::do_events();
        set(i, Int(50 + Real(rnd()) * (Real(sir1) - 100)));
        set(j, Int(50 + Real(rnd()) * (Real(vis1) - 100)));
        // The colour comes from a random point chosen before the centre and independent of it.
        barva = static_cast<double>(colour_field.point(i, j));
        // Mode 2 centres keep 50 pixels from each edge. Modes 1 and 3 range from -20 to sir1 - 70,
        // so fans may start past the left or top edge.
        if (c.mode == 2) {
            set(i, Int(50 + Real(rnd()) * (Real(sir1) - 100)));
            set(j, Int(50 + Real(rnd()) * (Real(vis1) - 100)));
        } else {
            set(i, Int(-20 + Real(rnd()) * (Real(sir1) - 50)));
            set(j, Int(-20 + Real(rnd()) * (Real(vis1) - 50)));
        }
        // Every mode sets a and nn (3..12). Because the mode holds for the picture, any p or m
        // that a mode does not set stays 0.
        switch (c.mode) {
            case 1:
                set(c.a, Int(Real(rnd()) * 30 + 70));
                set(nn, Int(Real(rnd()) * 10 + 3));
                break;
            case 2:
                set(c.a, Int(Real(rnd()) * 30 + 50));
                set(nn, Int(Real(rnd()) * 10 + 3));
                set(c.p, Int(Real(rnd()) * 10 + 5));
                set(c.m, Int(Real(rnd()) * 15 + 5));
                break;
            case 3:
                set(c.a, Int(Real(rnd()) * 30 + 70));
                set(nn, Int(Real(rnd()) * 10 + 3));
                set(c.p, Int(Real(rnd()) * 20 + 20));
                break;
        }
        // The member is updated before drawing, so it always describes the current or last fan.
        curve = c;
        fan_lines(c);
    }
    delaj = 0;
    sign_image();
}

void Tilmora::fan_lines(const Curve& c) {
    // Converted once per fan, because barva is fixed for the fan.
    const long colour = colour_number(barva);
    const Real a = c.a, p = c.p, m = c.m;
    const bool second = c.variant == 2;
    double e = 0, x = 0, y = 0;
    rt::for_loop(e, 0, Real(2) * 3.1415, 0.001, [&] {
        const Real n = nn;
        Real r;
        switch (c.mode) {
            case 1: r = second ? a * rt::sn(n * e) * rt::cs(5 * Real(e)) : a * rt::sn(n * e); break;
            // The tangent has poles, so mode 2 radii can grow without bound; the clamp below
            // limits them.
            case 2: r = second ? a + p * rt::tn(n * e) * rt::sn(m * e) : a + p * rt::tn(n * e); break;
            case 3: r = second ? a + p * rt::cs(n * e) + p * rt::sn(3 * Real(e)) : a + p * rt::cs(n * e); break;
            default: r = Real::fail();
        }
        set(r1, r);
        // Both sides give +2A: a radius far below -2A turns round and points along e.
        if (c.mode == 2 && rt::when(Real(r1) > 2 * a || Real(r1) < -2 * a)) set(r1, 2 * a);
        set(x, Real(i) + Real(r1) * rt::cs(e));
        set(y, Real(j) + Real(r1) * rt::sn(e));
        // Every line starts at the centre, so a fan is a filled star of 6283 spokes.
        canvas.line(i, j, x, y, colour);
        if (trace) trace->push_back({i, j, x, y, colour});
    });
}

}  // namespace tilmora
