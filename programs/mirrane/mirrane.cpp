#include "programs/mirrane/mirrane.h"

#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace mirrane {

using rt::Int;
using rt::Real;
using rt::rnd;
using rt::set;

Mirrane::Mirrane() : FrameWindow("mirrane", frame::Variant{frame::StartUp::B}) {}

namespace {
int whole(Real v) { return v.ok() ? static_cast<int>(v.v) : 0; }
}  // namespace

void Mirrane::draw_radial_lookup() {
    start_generation();
    // This run's own values: a picture started inside a yield draws with its own.
    Lookup v = draw_values();
    values = v;
    scan(v);
    // delaj stays as "new" set it.
    sign_image();
}

Lookup Mirrane::draw_values() {
    Lookup v;
    v.mode = whole(Int(Real(rnd()) * 3 + 1));
    v.variant = whole(Int(2 * Real(rnd()) + 1));
    set(v.q, Int(Real(sir1) * Real(rnd()) + 1));
    if (v.mode == 2) set(v.g, Int(Real(rnd()) * 12 + 4));
    if (v.mode == 3) set(v.m, Real(rnd()) + 1);
    return v;
}

void Mirrane::scan(Lookup& v) {
    rt::for_loop(i, 0, sir1, 1, [&] {
        rt::do_events();
        rt::for_loop(j, 0, vis1, 1, [&] { lookup_pixel(v); });
    });
}

void Mirrane::lookup_pixel(Lookup& v) {
    const Real dx = rt::ab(Real(i) - Real(sir1) / 2), dy = rt::ab(Real(j) - Real(vis1) / 2);
    Real r = rt::sqr(dx * dx + dy * dy);
    if (v.mode == 3) r = 0.6 * r;
    // Fails down the centre column (dx = 0): the angle of the pixel before stays.
    if (v.mode != 1) set(v.phi, rt::atn(dy / dx));
    switch (v.mode) {
        case 1: set(v.row, r); break;
        case 2: set(v.row, rt::Mod(r * rt::ab(rt::sn(Real(v.g) * v.phi)), 600)); break;
        case 3: {
            const Real t = v.variant == 1 ? Real(v.m) : Real(rnd()) + 1;
            // Fails along the centre row (phi = 0): the row of the pixel above stays.
            set(v.row, t * r + r / Real(v.phi));
            if (rt::when(Real(v.row) < 5 || Real(v.row) > 595)) v.row = 20;
            break;
        }
    }
    // Beyond the colour field's drawing area Point gives -1, which paints nothing.
    barva = static_cast<double>(colour_field.point(v.q, v.row));
    const long colour = static_cast<long>(barva);
    if (v.mode == 3 || v.variant == 1) {
        canvas.pset(i, j, colour);
    } else {
        const double u = rnd(), w = rnd();
        canvas.pset(i + 2 * u, j + 2 * w, colour);
    }
}

}  // namespace mirrane
