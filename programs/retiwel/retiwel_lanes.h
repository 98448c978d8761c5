// retiwel's routines in vector lanes; their scalar forms in retiwel.cpp stay the
// reference and the fallback, chosen by rt::lanes().
#pragma once

#include <cstdint>

namespace retiwel {

// blend_run with a cell's four slots in the lanes of one vector (AVX2): the same
// cells, slot 0 included, which is 0 in both tables and stays 0.
void blend_run_avx2(int16_t* tgt, const int16_t* src, const double* keep, const double* take, int from, int to);

}  // namespace retiwel
