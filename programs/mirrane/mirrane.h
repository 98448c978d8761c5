// mirrane: every pixel takes the colour of one column of the colour field, at a
// row found from its distance and angle to the canvas centre: rings, a star or
// rings and rays, mirror-symmetric about both centre lines.
#pragma once

#include "frame/frame_window.h"

namespace mirrane {

// One picture's values. phi and row carry over from one pixel to the next, so a
// pixel whose angle or row cannot be computed keeps the one before.
struct Lookup {
    int mode = 0;     // 1 rings, 2 star, 3 rings and rays
    int variant = 0;  // 2: modes 1 and 2 land each colour up to two pixels off
    double q = 0;     // the colour-field column, 1..800
    double g = 0;     // mode 2: the star's multiplicity
    double m = 0;     // mode 3, variant 1: the ring factor
    double phi = 0, row = 0;
};

class Mirrane : public frame::FrameWindow {
public:
    Mirrane();
    void generate_image() override { draw_radial_lookup(); }
    void draw_radial_lookup();

    // Draws the values of a new picture from the random generator.
    Lookup draw_values();
    // Columns i = 0..sir1, each after a yield, rows j = 0..vis1. i and j are the
    // window's, so a handler run in the yield moves the scan.
    void scan(Lookup& v);
    // The row for pixel (i, j), the colour field's colour at (q, row) painted there.
    void lookup_pixel(Lookup& v);

    // The values of the picture started last, for whoever wants to know.
    Lookup values;
};

}  // namespace mirrane
