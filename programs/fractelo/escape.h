// The escape-time steps of the Mandelbrot set: `iterate` point by point, the
// reference and the fallback, and a column's points at once in vector lanes where
// rt::lanes() allows them (escape_lanes.cpp), each giving iterate's very bits.
#pragma once

namespace fractelo {

// Escape-time steps of c = (cr, ci): n starts at 1 and the test reads the squares
// of the step before, so n is never below 3; bounded points end at 200.
struct Escape {
    int n;
    double zi;
};
Escape iterate(double cr, double ci);

// out[k] = iterate(cr, ci[k]) for k in [0, count).
void iterate_column(double cr, const double* ci, int count, Escape* out);

}  // namespace fractelo
