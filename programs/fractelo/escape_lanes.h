// The escape steps in vector lanes; their scalar form, iterate in escape.cpp, stays
// the reference and the fallback, chosen by rt::lanes().
#pragma once

#include "programs/fractelo/escape.h"

namespace fractelo {

// iterate_column in AVX2 lanes: twelve points in flight, each lane taking the
// column's next point as soon as its own leaves.
void iterate_column_avx2(double cr, const double* ci, int count, Escape* out);

}  // namespace fractelo
