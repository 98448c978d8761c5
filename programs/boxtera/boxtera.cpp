/*
 * Draws one of four random box figures each time a new image is generated, colouring every box or
 * stroke from a random point of the colour field. draw_rectangles starts the generation, picks
 * mode, runs that figure and signs the image once it is done. Each figure calls sample_colour
 * before it reads barva or splits the colour, because that call sets i, j and barva. Filled boxes
 * are skipped when a corner or the colour failed.
 */
#include "programs/boxtera/boxtera.h"

#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace boxtera {

using rt::Int;
using rt::Real;
using rt::rnd;
using rt::set;
using rt::when;

Boxtera::Boxtera() : FrameWindow("boxtera", frame::Variant{}) {}

namespace {
// The filled-box form of Line, skipped when a corner or the colour failed.
void filled_square(rt::Picture& canvas, Real x, Real y, Real s, Real colour) {
    const Real x2 = x + s, y2 = y + s;
    if (x.failed() || y.failed() || x2.failed() || y2.failed() || colour.failed()) return;
    canvas.box_filled(x.v, y.v, x2.v, y2.v, static_cast<long>(rt::round_even(colour.v)));
}
}  // namespace

// With sir1 at 600, i comes from 50 + rnd() × 500, so it stays about 50 pixels in from both sides;
// j is drawn the same way within vis1.
void Boxtera::sample_colour() {
    set(i, Int(50 + Real(rnd()) * (Real(sir1) - 100)));
    set(j, Int(50 + Real(rnd()) * (Real(vis1) - 100)));
    barva = static_cast<double>(colour_field.point(i, j));
}

void Boxtera::draw_rectangles() {
    start_generation();
    // The switch covers only 1 to 4; any other value draws no figure.
    mode = static_cast<int>(Int(Real(rnd()) * 4 + 1).v);
    switch (mode) {
        case 1: graded_rectangles(); break;
        case 2: box_spiral(); break;
        case 3: shrinking_ring(); break;
        case 4: epicycle(); break;
    }
    delaj = 0;
    sign_image();
}

void Boxtera::graded_rectangles() {
    for (int rectangle = 0; rectangle < 300; ++rectangle) {
        rt::do_events();
        sample_colour();
        split_colour();
        set(re, Real(re) - 80);
        set(gr, Real(gr) - 80);
        set(bl, Real(bl) - 80);
        // Channels are held at 0: re 50 becomes -30 and then 0, so the gradient starts dark.
        if (when(Real(re) < 0)) re = 0;
        if (when(Real(gr) < 0)) gr = 0;
        if (when(Real(bl) < 0)) bl = 0;
        set(i, Int(-20 + Real(rnd()) * (Real(sir1) - 50)));
        set(j, Int(-20 + Real(rnd()) * (Real(vis1) - 50)));
        double w = 0, h = 0;
        set(w, Int(Real(rnd()) * 100 + 20));
        set(h, Int(Real(rnd()) * 100 + 20));
        // i and j can start at -20, so a rectangle may begin past the left or top edge.
        rt::for_loop(nn, i, Real(i) + w, 1, [&] {
            set(re, Real(re) + 1.5);
            set(gr, Real(gr) + 1.5);
            set(bl, Real(bl) + 1.5);
            const Real c = rt::RGB(re, gr, bl);
            if (c.ok()) canvas.line(nn, j, nn, j + h, static_cast<long>(c.v));
        });
    }
}

void Boxtera::box_spiral() {
    set(i0, Real(sir1) / 2);
    set(j0, Real(vis1) / 2);
    double r = 20, s = 50, a0 = 0, a = 0;
    set(a0, Real(rnd()) * 6.28);
    // There are about 350 steps of 0.1. r ends near 20 + 1.5 × 350 = 545, and the side ends near
    // 50 + 0.1 × 350 = 85.
    rt::for_loop(a, a0, Real(a0) + 35, 0.1, [&] {
        set(r, Real(r) + 1.5);
        double x = 0, y = 0;
        set(x, i0 + Real(r) * rt::cs(a));
        set(y, j0 + Real(r) * rt::sn(a));
        sample_colour();
        set(s, Real(s) + 0.1);
        filled_square(canvas, x, y, s, barva);
    });
}

void Boxtera::shrinking_ring() {
    set(i0, Real(sir1) / 2);
    set(j0, Real(vis1) / 2);
    double s = 200, rho = 0;
    // rho falls by 1.5 from 500, which gives about 333 boxes, while the side drops 0.58 each time,
    // from 200 to about 7.
    rt::for_loop(rho, 500, 1, -1.5, [&] {
        double a = 0, x = 0, y = 0;
        set(a, Real(rnd()) * 6.28);
        set(x, i0 + Real(rho) * rt::cs(a));
        set(y, j0 + Real(rho) * rt::sn(a));
        sample_colour();
        set(s, Real(s) - 0.58);
        filled_square(canvas, x, y, s, barva);
    });
}

void Boxtera::epicycle() {
    set(i0, Real(sir1) / 2);
    set(j0, Real(vis1) / 2 - 30);
    r1 = 160;
    r2 = 90;
    set(fi1, Real(rnd()) * 6.28);
    set(fi2, Real(rnd()) * 6.28);
    double s = 0;
    set(s, Int(Real(rnd()) * 20 + 15));
    set(dfi2, Int(Real(rnd()) * 12 + 4) / 100);
    // The point sums two circling arms, 160 and 90 long. fi1 turns 8 radians over the 800 squares,
    // while fi2 turns by dfi2, a few hundredths, at each square.
    for (int square = 0; square < 800; ++square) {
        set(fi1, Real(fi1) + 0.01);
        set(fi2, Real(fi2) + dfi2);
        double x = 0, y = 0;
        set(x, i0 + Real(r1) * rt::cs(fi1) + Real(r2) * rt::cs(fi2));
        set(y, j0 + Real(r1) * rt::sn(fi1) + Real(r2) * rt::sn(fi2));
        sample_colour();
        split_colour();
        filled_square(canvas, x, y, s, rt::RGB(re, gr, bl));
    }
}

}  // namespace boxtera
