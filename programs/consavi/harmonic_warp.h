// The harmonic warp's per-pixel step, shared by consavi and the greeting cards:
// three offset vectors whose lengths swing with the pixel's position and whose
// directions turn a little at every pixel; the read point is the pixel plus the
// three vectors, reflected at the borders.
#pragma once

namespace harmonic_warp {

// The warp's window fields. A program's window derives from this, so a warp run
// from a nested handler changes the parameters an interrupted pass goes on with.
struct warp_vars {
    double fi1 = 0, fi2 = 0, fi3 = 0;
    double dfi1 = 0, dfi2 = 0, dfi3 = 0;
    double r1 = 0, r2 = 0, r3 = 0;
    double di1 = 0, di2 = 0, di3 = 0, dj1 = 0, dj2 = 0, dj3 = 0;
    double i2 = 0, j2 = 0;
};

// The border rule for one coordinate of a picture `size` wide: below 5 it goes
// to |p| + 5, then beyond size - 5 it is mirrored back at size - 5.
double reflect(double p, double size);

// Advances the three directions and sets the vectors and the read point (i2, j2)
// for pixel (i, j) of a sir x vis picture. The read point is kept inside
// [5, size - 5] even when the picture shrank under a running pass.
void warp_step(warp_vars& v, double i, double j, double sir, double vis);

// New parameters, drawn in this order: the three directions, the three
// half-swings, then each growth from two draws.
void draw_warp_parameters(warp_vars& v);

}  // namespace harmonic_warp
