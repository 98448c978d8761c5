// Some libraries (parts of the window system among them) return with the upper
// halves of the CPU's 256-bit vector registers in use. Until they are cleared,
// every double-precision instruction of ordinary code, the maths library's
// included, runs many times slower. A hot loop that follows window work calls
// this once before it starts.
#pragma once

namespace rt {

void clear_vector_state();

}  // namespace rt
