// The palette strip the patterns take their colours from: shaded discs of one
// table palette, or one column of the palette source.
#include "frame/disc_strip.h"
#include "platform/random.h"
#include "programs/amblique/amblique.h"

namespace amblique {

using rt::Int;
using rt::Real;
using rt::set;

namespace {
// Leaves the shared disc painter from the first table look-up after a yield at
// which another pattern command took over.
struct StripTakenOver {};
}  // namespace

void Form1::paint_mirror_palette_strip() { paint_strip(0); }

void Form1::paint_strip(long generation) {
    rt::randomize_timer();
    if (tippal == 1) paint_strip_discs(generation);
    else paint_strip_from_source();
}

void Form1::paint_strip_discs(long generation) {
    const frame::DiscStripParams params{.palettes = 6, .discs = 50, .lift = 30, .centre_x = 12,
                                        .row_span = 590, .row_base = 5, .radius_span = 30, .radius_base = 40,
                                        .step = 3, .aspect_base = 0.5};
    const frame::DiscStripFields fields{.palette = &tipp, .colour = &strip_colour_, .re = &re, .gr = &gr, .bl = &bl};
    // The disc's colour number becomes barv (the combiner of the rest of a pattern
    // in progress) at its first look-up, which comes right after the yield, so a
    // painting that was taken over leaves barv to the pattern that took over.
    auto lookup = [&](Real palette, Real colour, Real channel) {
        if (generation != 0 && generation_ != generation) throw StripTakenOver{};
        if (channel.v == 1) {
            barv = colour.v;
            barv_set = true;
        }
        return palette_table.at(palette, colour, channel);
    };
    try {
        frame::paint_disc_strip(palette_strip, lookup, params, fields);
    } catch (const StripTakenOver&) {
    }
}

void Form1::paint_strip_from_source() {
    double column = 0, row = 0, n = 0;
    set(column, Int(Real(rt::rnd()) * (Real(sir1) - 200) + 100));
    // Source rows past the picture read -1, so their lines draw nothing.
    rt::for_loop(row, 10, 674, [&] {
        n = n + 1;
        palette_strip.line(1, n, 25, n, palette_source.point(column, row));
    });
}

}  // namespace amblique
