// The harmonic warp's per-pixel step, shared by consavi and the greeting cards:
// three offset vectors whose lengths swing with the pixel's position and whose
// directions turn a little at every pixel; the read point is the pixel plus the
// three vectors, reflected at the borders.
#pragma once

#include <vector>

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

// The pixel steps of one column (the counter is j) or one row (the counter is i)
// at once, with their maths computed ahead on all cores. The counter runs as a
// For loop from `start` to `end`; for each step, in order, `plot` runs with the
// counter, v.i2 and v.j2 set as warp_step would have set them. Afterwards every
// field is what the loop of warp_step calls would have left. For a pass that
// yields only between rows: nothing may change the fields while the row runs.
enum class Along { i, j };
class Row {
public:
    template <class Plot>
    void run(warp_vars& v, Along along, double& counter, double start, double end, double other, double sir,
             double vis, Plot&& plot) {
        const long n = compute(v, along, start, end, other, sir, vis);
        for (long p = 0; p < n; ++p) {
            counter = at_[p];
            v.i2 = i2_[p];
            v.j2 = j2_[p];
            plot();
        }
        finish(v, along, counter, start, n, other, sir, vis);
    }

private:
    long compute(const warp_vars& v, Along along, double start, double end, double other, double sir, double vis);
    void finish(warp_vars& v, Along along, double& counter, double start, long n, double other, double sir,
                double vis);
    std::vector<double> at_, fi1_, fi2_, fi3_, i2_, j2_;
};

// New parameters, drawn in this order: the three directions, the three
// half-swings, then each growth from two draws.
void draw_warp_parameters(warp_vars& v);

}  // namespace harmonic_warp
