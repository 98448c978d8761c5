/*
 * Counts escape steps point by point, and down a column in AVX2 lanes where the processor has
 * them, with the scalar loop otherwise.
 */
#include "programs/fractelo/escape.h"

#include "platform/lanes.h"
#include "programs/fractelo/escape_lanes.h"

namespace fractelo {

Escape iterate(double cr, double ci) {
    double zr = 0, zi = 0, sr = 0, si = 0;
    int n = 1;
    // n reaches 200 at most, where bounded points stop.
    while (n < 200 && sr + si < 4) {
        sr = zr * zr;
        si = zi * zi;
        zi = 2 * zr * zi + ci;
        zr = sr - si + cr;
        ++n;
    }
    return {n, zi};
}

void iterate_column(double cr, const double* ci, int count, Escape* out) {
    if (rt::lanes_at_least(rt::Lanes::avx2)) return iterate_column_avx2(cr, ci, count, out);
    for (int k = 0; k < count; ++k) out[k] = iterate(cr, ci[k]);
}

}  // namespace fractelo
