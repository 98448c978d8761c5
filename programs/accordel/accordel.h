// accordel: a harmonograph. Three chained arms turn about the canvas centre, their
// lengths swelling with a sine of their angles; a thick stroke joins the tip of the
// chain to the tip of its first two arms, coloured by the colour field under it.
#pragma once

#include "frame/frame_window.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace accordel {

class Accordel : public frame::FrameWindow {
public:
    static constexpr int kSteps = 20000;

    Accordel();
    void generate_image() override { draw_harmonograph(); }
    void draw_harmonograph();

    // The light background and the strokes of one picture, drawn on `target` (the
    // canvas, or anything with its line), calling `yield` once per step. Ends early
    // when delaj is 0 at the start of a step. The yield is a parameter so that the
    // cost of dispatching can be told from the cost of drawing.
    template <class Target, class Yield>
    void draw_arms(Target& target, Yield&& yield);
};

template <class Target, class Yield>
void Accordel::draw_arms(Target& target, Yield&& yield) {
    using rt::cs;
    using rt::Int;
    using rt::Real;
    using rt::rnd;
    using rt::set;
    using rt::sn;
    using rt::when;

    set(i, Int((Real(sir1) - 10) * Real(rnd()) + 5));
    set(j, Int((Real(vis1) - 10) * Real(rnd()) + 5));
    barva = static_cast<double>(colour_field.point(i, j));
    split_colour();
    rt::for_loop(i, 0, sir1, 1, [&] {
        const Real tint = rt::RGB(Real(re) + 50, Real(gr) + 50, Real(bl) + 50);
        if (tint.ok()) target.line(i, 0, i, vis1, static_cast<long>(tint.v));
    });

    set(fi1, Real(rnd()) * 6.283);
    set(fi2, Real(rnd()) * 6.283);
    set(fi3, Real(rnd()) * 6.283);
    set(r1, Int(Real(rnd()) * 50 + 50));
    set(r2, Int(Real(rnd()) * 50 + 50));
    set(r3, Int(Real(rnd()) * 50 + 50));
    set(dfi1, (Real(rnd()) * 2 + 2) / 3000);
    set(dfi2, (Real(rnd()) * 2 + 2) / 3000);
    set(dfi3, (Real(rnd()) * 2 + 2) / 3000);
    // Local to the run: a nested run that ends inside a yield leaves the arms in the
    // window's fields, but this run's swell frequencies stay its own.
    double m1 = 0, m2 = 0, m3 = 0;
    set(m1, Real(rnd()) * 5 + 1);
    set(m2, Real(rnd()) * 5 + 1);
    set(m3, Real(rnd()) * 5 + 1);

    double a1 = 0, a2 = 0, a3 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    double a = 0, b = 0, c = 0, d = 0, sx = 0, sy = 0;
    for (int step = 1; step <= kSteps; ++step) {
        if (when(Real(delaj) == 0)) break;
        yield();
        set(fi1, Real(fi1) + dfi1);
        set(fi2, Real(fi2) + dfi2);
        set(fi3, Real(fi3) + dfi3);
        set(a1, (1 + sn(m1 * Real(fi1))) * r1);
        set(x1, a1 * cs(fi1) * 1.3);
        set(y1, a1 * sn(fi1));
        set(a2, (1 + sn(m2 * Real(fi2))) * r2);
        set(x2, a2 * cs(fi2) * 1.3);
        set(y2, a2 * sn(fi2));
        set(a3, (1 + sn(m3 * Real(fi3))) * r3);
        set(x3, a3 * cs(fi3) * 1.3);
        set(y3, a3 * sn(fi3));
        set(a, Real(i0) + x1 + x2 + x3);
        set(b, Real(j0) + y1 + y2 + y3);
        set(c, Real(i0) + x1 + x2);
        set(d, Real(j0) + y1 + y2);
        sx = a;
        sy = b;
        if (when(Real(sx) < 1)) sx = 1;
        if (when(Real(sx) > Real(sir2) - 5)) set(sx, Real(sir2) - 5);
        if (when(Real(sy) < 1)) sy = 1;
        if (when(Real(sy) > Real(vis2) - 5)) set(sy, Real(vis2) - 5);
        barva = static_cast<double>(colour_field.point(sx, sy));
        const long col = static_cast<long>(barva);
        target.line(a, b, c, d, col);
        target.line(a + 1, b, c, d, col);
        target.line(a, b, c, d + 1, col);
        target.line(a + 1, b, c + 1, d, col);
        target.line(a, b + 1, c, d + 1, col);
    }
}

}  // namespace accordel
