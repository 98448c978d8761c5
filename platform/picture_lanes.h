// The picture's routines in vector lanes. Each gives the very pixels of its
// scalar form in picture.cpp, which stays the reference and the fallback and
// chooses them by rt::lanes().
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/picture.h"

namespace rt::picture_lanes {

// Half widths of the ellipse's rows k0.. (b > 0), two at a time while a pair fits
// within k1: out[k - k0] = nearest(a * sqrt(max(1 - k^2 / b^2, 0))). Gives the
// first row it left to the scalar form. Lanes of SSE2, part of every x86-64.
int half_widths_in_pairs(double a, double b, int k0, int k1, int* out);

// What circles_where_black has done so far: the last point it drew at, and
// whether it drew.
struct StampedPoints {
    int last;
    bool drew;
};

// The widest and tallest pattern the stamping takes: a row of it is one masked
// store of eight 32-bit lanes. AVX-512 F and VL.
constexpr int kStampSide = 8;

// circles_where_black's stamping of a small figure's pattern from point k on,
// `count` points in all. The pattern reaches ex columns and ey rows from its
// centre; bit i + shift of row r of outline_row and fill_row is its pixel i
// columns right of its left edge, r rows down from its top. Stops at the first
// point whose pattern is not wholly inside the w x h picture and gives its index.
int stamp_rows_where_black(uint32_t* bits, ptrdiff_t stride, int w, int h, int ex, int ey, const uint8_t* outline_row,
                           const uint8_t* fill_row, int shift, uint32_t argb, uint32_t fill_argb, const int16_t* x,
                           const int16_t* y, int k, int count, StampedPoints& done);

// Runs of at least this many pixels are worth drawing in lanes.
constexpr int kRunInLanes = 8;

// A one-pixel line's run (run.n >= 1) eight pixels at a time. Gives false,
// drawing nothing, for a run that does not start in the walk's window (none
// does: its start is a point of the walk). AVX-512 F, DQ and VL.
bool draw_run(uint32_t* bits, const Picture::LineRun& run, uint32_t argb);

}  // namespace rt::picture_lanes
