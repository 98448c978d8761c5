#include "platform/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace rt {

namespace {
// Not a routine's form in lanes (those live in *_lanes.cpp beside their scalar
// forms): the reset all code needs after Qt's work, whatever rt::lanes() allows.
__attribute__((target("avx"))) void zero_upper_halves() { _mm256_zeroupper(); }
}  // namespace

void clear_vector_state() {
    static const bool has_avx = __builtin_cpu_supports("avx");
    if (has_avx) zero_upper_halves();
}

}  // namespace rt

#else

namespace rt {
void clear_vector_state() {}
}  // namespace rt

#endif
