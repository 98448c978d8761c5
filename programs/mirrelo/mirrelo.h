// mirrelo: a field of rings and rays about the canvas centre; per pixel three
// trigonometric channels, one of them turned into a row of one colour-field column
// whose colour the pixel takes.
#pragma once

#include "frame/frame_window.h"

namespace mirrelo {

// One picture's values. phi and row carry over from one pixel to the next, so a
// pixel whose angle cannot be computed keeps the one before.
struct Field {
    double a1 = 0, a2 = 0, a3 = 0;  // radial frequencies and offsets, 5..10
    double k1 = 0, k2 = 0, k3 = 0;  // angular multiplicities, 2..11
    double m1 = 0, m2 = 0, m3 = 0;  // channel gains, 0..256
    double q = 0;                   // the colour-field column, 5..794
    int mode = 0;  // 1..3: red, green or blue is the row; 4..6: the same shaped by the angle
    double phi = 0, row = 0;
};

class Mirrelo : public frame::FrameWindow {
public:
    Mirrelo();
    void generate_image() override { draw_trig_field(); }
    void draw_trig_field();

    // Draws the values of a new picture from the random generator.
    Field draw_values();
    // Columns i = 0..sir1, each after a yield, rows j = 0..vis1. i and j are the
    // window's, so a handler run in the yield moves the scan.
    void scan(Field& f);
    // re, gr, bl and the row for pixel (i, j).
    void field_pixel(Field& f);

    // The values of the picture started last, for whoever wants to know.
    Field values;
};

}  // namespace mirrelo
