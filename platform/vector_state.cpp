#include "platform/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace rt {

namespace {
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
