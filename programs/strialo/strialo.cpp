/*
 * Draws line figures on the frame window's canvas. draw_lines begins a generation and then, for
 * kPasses passes, draws a spiral fan, a rose fan and epicycle strokes, processing events between
 * passes. Each figure calls start_figure, which sets the shared barva and the centre i, j, and
 * then draws through stroke, which converts barva and records the stroke when trace is set. Each
 * figure's parameters are local, except r1, r2 and the fi angles, which are window fields.
 */
#include "programs/strialo/strialo.h"

#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace strialo {

using rt::Int;
using rt::Real;
using rt::rnd;
using rt::set;

Strialo::Strialo() : FrameWindow("strialo", frame::Variant{frame::StartUp::B}) {}

void Strialo::draw_lines() {
    start_generation();
    for (int pass = 0; pass < kPasses; ++pass) {
        rt::do_events();
        spiral_fan();
        rose_fan();
        epicycle_strokes();
    }
    delaj = 0;
    sign_image();
}

// Both random points keep 50 pixels from each edge; the first picks only the colour, and the
// second is the centre.
void Strialo::start_figure() {
    set(i, Int(50 + Real(rnd()) * (Real(sir1) - 100)));
    set(j, Int(50 + Real(rnd()) * (Real(vis1) - 100)));
    barva = static_cast<double>(colour_field.point(i, j));
    set(i, Int(50 + Real(rnd()) * (Real(sir1) - 100)));
    set(j, Int(50 + Real(rnd()) * (Real(vis1) - 100)));
}

void Strialo::stroke(double x1, double y1, double x2, double y2) {
    // A colour value Line cannot take draws nothing.
    const Real c = rt::to_i32(barva);
    const long colour = c.ok() ? static_cast<long>(c.v) : -1;
    canvas.line(x1, y1, x2, y2, colour);
    // The trace keeps the colour as it was passed to Line, including -1.
    if (trace) trace->push_back({x1, y1, x2, y2, colour});
}

void Strialo::spiral_fan() {
    start_figure();
    double a0 = 0, r = 0, sx = 0, sy = 0, a = 0;
    set(a0, Real(rnd()) * 6.28);
    set(r, Int(Real(rnd()) * 10 + 20));
    set(sx, Int(Real(rnd()) * 2 + 1));
    // Int(rnd * 2 + 1) gives 1 or 2, and 2 becomes -1, so each stroke starts on one of the four
    // diagonals through the centre.
    if (sx == 2) sx = -1;
    set(sy, Int(Real(rnd()) * 2 + 1));
    if (sy == 2) sy = -1;
    // Each of the 126 steps lengthens r by 0.5, so a spiral starting from r 20 ends near 83.
    rt::for_loop(a, a0, Real(a0) + 6.28, 0.05, [&] {
        set(r, Real(r) + 0.5);
        stroke(i + r * sx, j + r * sy, i + r * std::cos(a), j + r * std::sin(a));
    });
}

void Strialo::rose_fan() {
    start_figure();
    double big_a = 0, big_b = 0, m = 0, a = 0;
    set(big_a, Int(Real(rnd()) * 50 + 50));
    set(big_b, Int(Real(rnd()) * 50 + 20));
    set(m, Int(Real(rnd()) * 5 + 3));
    // With B up to 69 and A as low as 50, r1 can fall below zero, and the stroke then points the
    // opposite way.
    rt::for_loop(a, 0, 6.28, 0.05, [&] {
        set(r1, big_a + Real(big_b) * rt::sn(Real(m) * a));
        stroke(i, j, i + r1 * std::cos(a), j + r1 * std::sin(a));
    });
}

void Strialo::epicycle_strokes() {
    start_figure();
    set(r1, Int(Real(rnd()) * 40 + 50));
    set(r2, Int(Real(rnd()) * 30 + 40));
    set(fi3, Real(rnd()) * 6.28);
    // The second arm restarts at angle 0 for every figure and turns 0.05 per step, 2.5 times as
    // fast as the first arm.
    fi2 = 0;
    rt::for_loop(fi1, fi3, Real(fi3) + 6.28, 0.02, [&] {
        // The stroke starts on the circle of radius r1 around the centre.
        const double px = i + r1 * std::cos(fi1), py = j + r1 * std::sin(fi1);
        fi2 += 0.05;
        stroke(px, py, px + r2 * std::cos(fi2), py + r2 * std::sin(fi2));
    });
}

}  // namespace strialo
