// The palette strip of shaded discs that several programs paint, each with its own
// palette count, disc count, lightening, rows, radii and step, and each keeping the
// painter's working values in its own fields or leaving them to the painter.
#pragma once

#include <functional>

#include "platform/numeric.h"

namespace rt {
class Picture;
}

namespace frame {

struct PaletteTable;

// Table entry (palette, colour, channel) under the failure rule; a failed read
// leaves the channel as it was.
using PaletteLookup = std::function<rt::Real(rt::Real palette, rt::Real colour, rt::Real channel)>;

// One painting: palette = Int(Rnd * palettes + 1); then per disc, after one yield,
// colour = Int(Rnd * 10 + 1), channels = table + lift (negatives to 0), centre
// (centre_x, Int(Rnd * row_span + row_base)), outer radius
// Int(Rnd * radius_span + radius_base), aspect Rnd + aspect_base, and rings 0..radius
// each `step` darker (not below 0), each drawn three times. Draws in that order.
struct DiscStripParams {
    int palettes = 7;
    int discs = 100;
    double lift = 50;
    double centre_x = 12;
    double row_span = 655, row_base = 10;
    double radius_span = 30, radius_base = 40;
    double step = 2.5;
    double aspect_base = 0.5;
};

// Where the working values live. A null pointer is a value of the painter's own;
// a program whose other routines share them (and may change them while the
// painter yields) points them at its fields.
struct DiscStripFields {
    double* palette = nullptr;  // the painting's palette
    double* disc = nullptr;     // disc counter 1..discs, discs + 1 after a full painting
    double* colour = nullptr;   // colour number of the current disc
    double* re = nullptr;       // channels of the current ring
    double* gr = nullptr;
    double* bl = nullptr;
    double* x = nullptr;  // disc centre
    double* y = nullptr;
    double* radius = nullptr;  // outer ring radius
    double* aspect = nullptr;
    double* ring = nullptr;  // ring radius, radius + 1 after a disc
};

void paint_disc_strip(rt::Picture& strip, const PaletteLookup& table, const DiscStripParams& params,
                      const DiscStripFields& fields = {});
void paint_disc_strip(rt::Picture& strip, const PaletteTable& table, const DiscStripParams& params,
                      const DiscStripFields& fields = {});

// The working values of one shaded disc.
struct DiscRefs {
    double& x;
    double& y;
    double& re;
    double& gr;
    double& bl;
    double& ring;
};

// Rings 0..rings about (x, y), each drawn at (x, y), (x + 1, y), (x, y + 1) after
// every channel went down by step (not below 0); a ring whose colour fails is skipped.
void shaded_disc(rt::Picture& area, double step, double rings, double aspect, const DiscRefs& d);

}  // namespace frame
