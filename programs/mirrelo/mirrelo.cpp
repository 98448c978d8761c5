#include "programs/mirrelo/mirrelo.h"

#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace mirrelo {

using rt::Int;
using rt::Mod;
using rt::Real;
using rt::rnd;
using rt::set;

Mirrelo::Mirrelo() : FrameWindow("mirrelo", frame::Variant{frame::StartUp::B}) {}

void Mirrelo::draw_trig_field() {
    start_generation();
    rt::randomize_timer();
    // The window draws nothing on its own surface, so clearing it changes nothing.
    // This run's own values: a picture started inside a yield draws with its own.
    Field f = draw_values();
    values = f;
    scan(f);
    // delaj stays as "new" set it.
    sign_image();
}

Field Mirrelo::draw_values() {
    Field f;
    for (double* a : {&f.a1, &f.a2, &f.a3}) set(*a, Real(rnd()) * 5 + 5);
    for (double* k : {&f.k1, &f.k2, &f.k3}) set(*k, Int(Real(rnd()) * 10 + 2));
    for (double* m : {&f.m1, &f.m2, &f.m3}) set(*m, Real(rnd()) * 256);
    set(f.q, Int(Real(rnd()) * 790 + 5));
    const Real mode = Int(Real(rnd()) * 6 + 1);
    f.mode = mode.ok() ? static_cast<int>(mode.v) : 0;
    return f;
}

void Mirrelo::scan(Field& f) {
    rt::for_loop(i, 0, sir1, 1, [&] {
        rt::do_events();
        rt::for_loop(j, 0, vis1, 1, [&] {
            field_pixel(f);
            barva = static_cast<double>(colour_field.point(f.q, f.row));
            canvas.pset(i, j, static_cast<long>(barva));
        });
    });
}

void Mirrelo::field_pixel(Field& f) {
    // Fixed model plane: x -2..2, y 1.5 (top) to -1.5, whatever the canvas size.
    const Real x = (Real(i) - 400) / 200, y = (300 - Real(j)) / 200;
    const Real r = rt::sqr(x * x + y * y);
    // Fails down the centre column (x = 0): the angle of the pixel before stays.
    set(f.phi, rt::atn(y / x));
    const Real phi = f.phi;
    set(re, Mod(f.m1 * ((f.a1 + rt::sn(f.a1 * r)) + (f.a2 + rt::cs(2 * f.k1 * phi))), 256));
    set(gr, Mod(f.m2 * ((f.a2 + rt::cs(f.a2 * r)) + (f.a3 + rt::sn(2 * f.k2 * phi))), 256));
    set(bl, Mod(f.m3 * ((f.a3 + rt::sn(f.a3 * r)) + (f.a1 + rt::cs(2 * f.k3 * phi))), 256));
    const Real shape = rt::ab(rt::sn(phi)) + 1;
    switch (f.mode) {
        case 1: set(f.row, Real(re) + 10); break;
        case 2: set(f.row, Real(gr) + 10); break;
        case 3: set(f.row, Real(bl) + 10); break;
        case 4: set(f.row, shape * re + 10); break;
        case 5: set(f.row, shape * gr + 10); break;
        case 6: set(f.row, shape * bl + 10); break;
    }
}

}  // namespace mirrelo
