// The escape-time steps of many points of one column: several points at once in
// vector lanes where the processor has AVX2, one at a time otherwise. Both give
// exactly what iterate gives point by point.
#pragma once

namespace fractelo {

// Escape-time steps of c = (cr, ci): n starts at 1 and the test reads the squares
// of the step before, so n is never below 3; bounded points end at 200.
struct Escape {
    int n;
    double zi;
};
Escape iterate(double cr, double ci);

enum class Lanes { Scalar, Vector };

// What this processor runs: Vector where it has AVX2.
Lanes best_lanes();

// out[k] = iterate(cr, ci[k]) for k in [0, count).
void iterate_column(double cr, const double* ci, int count, Escape* out, Lanes lanes);

}  // namespace fractelo
