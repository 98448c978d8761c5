#include "platform/vector_state.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace rt {

namespace {
__attribute__((target("avx"))) void zero_upper_halves() { _mm256_zeroupper(); }

bool has_wide_lanes() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                            __builtin_cpu_supports("avx512vl");
    return has;
}
std::atomic<bool> wide_lanes_on{true};
}  // namespace

bool wide_lanes() { return has_wide_lanes() && wide_lanes_on.load(std::memory_order_relaxed); }
void use_wide_lanes(bool on) { wide_lanes_on.store(on, std::memory_order_relaxed); }

void clear_vector_state() {
    static const bool has_avx = __builtin_cpu_supports("avx");
    if (has_avx) zero_upper_halves();
}

}  // namespace rt

#else

namespace rt {
void clear_vector_state() {}
bool wide_lanes() { return false; }
void use_wide_lanes(bool) {}
}  // namespace rt

#endif
