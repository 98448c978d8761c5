/*
 * Paints a strip of randomly placed, shaded discs. paint_disc_strip picks one palette per strip,
 * then for each disc a colour, a row, a radius and an aspect. shaded_disc draws that disc as
 * concentric circles that darken ring by ring. Working values live either in the caller's fields
 * or in local slots for this call.
 */
#include "frame/disc_strip.h"

#include "frame/palette.h"
#include "platform/form.h"
#include "platform/picture.h"
#include "platform/random.h"

namespace frame {

using rt::Int;
using rt::Real;
using rt::rnd;
using rt::set;
using rt::when;

// Every ring lowers each channel by step, clamped at 0, so the disc darkens outwards. For example,
// red 200 with step 30 gives 170, 140 and so on until it holds at 0. Each ring is drawn three
// times, shifted one pixel right and one down, to thicken it. A failed RGB returns only from that
// ring's lambda, so later rings are still drawn.
void shaded_disc(rt::Picture& area, double step, double rings, double aspect, const DiscRefs& d) {
    rt::for_loop(d.ring, 0, rings, 1, [&] {
        set(d.re, Real(d.re) - step);
        if (when(Real(d.re) < 0)) d.re = 0;
        set(d.gr, Real(d.gr) - step);
        if (when(Real(d.gr) < 0)) d.gr = 0;
        set(d.bl, Real(d.bl) - step);
        if (when(Real(d.bl) < 0)) d.bl = 0;
        const Real c = rt::RGB(d.re, d.gr, d.bl);
        if (c.failed()) return;
        const long colour = static_cast<long>(c.v);
        area.circle(d.x, d.y, d.ring, colour, aspect);
        area.circle(d.x + 1, d.y, d.ring, colour, aspect);
        area.circle(d.x, d.y + 1, d.ring, colour, aspect);
    });
}

void paint_disc_strip(rt::Picture& strip, const PaletteLookup& table, const DiscStripParams& p,
                      const DiscStripFields& f) {
    double own[11] = {};
    // A null field pointer maps to its own local slot (indices 0..10 are distinct), so the caller
    // sees only the fields it passed.
    auto at = [&](double* field, int k) -> double& { return field ? *field : own[k]; };
    double& palette = at(f.palette, 0);
    double& disc = at(f.disc, 1);
    double& colour = at(f.colour, 2);
    const DiscRefs d{at(f.x, 3), at(f.y, 4), at(f.re, 5), at(f.gr, 6), at(f.bl, 7), at(f.ring, 8)};
    double& radius = at(f.radius, 9);
    double& aspect = at(f.aspect, 10);

    set(palette, Int(Real(rnd()) * p.palettes + 1));
    rt::for_loop(disc, 1, p.discs, 1, [&] {
        // Lets the window handle events between discs while the strip paints.
        rt::do_events();
        set(colour, Int(Real(rnd()) * 10 + 1));
        set(d.re, table(palette, colour, 1) + p.lift);
        set(d.gr, table(palette, colour, 2) + p.lift);
        set(d.bl, table(palette, colour, 3) + p.lift);
        // Clears only values below 0 after p.lift is added.
        for (double* ch : {&d.re, &d.gr, &d.bl})
            if (when(Real(*ch) < 0)) *ch = 0;
        // Every disc is centred on the same column; only its row, radius and aspect vary.
        d.x = p.centre_x;
        set(d.y, Int(Real(rnd()) * p.row_span + p.row_base));
        set(radius, Int(Real(rnd()) * p.radius_span + p.radius_base));
        set(aspect, Real(rnd()) + p.aspect_base);
        shaded_disc(strip, p.step, radius, aspect, d);
    });
}

// Adapts a PaletteTable to the lookup form by calling its at() for each channel.
void paint_disc_strip(rt::Picture& strip, const PaletteTable& table, const DiscStripParams& params,
                      const DiscStripFields& fields) {
    paint_disc_strip(
        strip, [&table](Real palette, Real colour, Real channel) { return table.at(palette, colour, channel); },
        params, fields);
}

}  // namespace frame
