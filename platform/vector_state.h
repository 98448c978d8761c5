// Some Qt raster routines (QImage::fill, QPainter, image conversion among them)
// return with the upper halves of the CPU's 256-bit vector registers in use.
// Until they are cleared, every double-precision instruction of ordinary code,
// the maths library's included, runs many times slower (libm calls in the
// per-pixel formulas ran 15 to 20 times slower after a single fill). The runtime
// calls this after its own Qt work; a hot loop that follows other window work
// calls it once before it starts.
#pragma once

namespace rt {

void clear_vector_state();

}  // namespace rt
