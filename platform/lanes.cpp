/*
 * Detects the processor's widest vector lanes and defines the cap lanes() applies.
 */
#include "platform/lanes.h"

namespace rt {

// Starts at the widest width: no cap until cap_lanes.
std::atomic<Lanes> detail::lanes_cap{Lanes::avx512};

Lanes detail::widest_lanes_of_processor() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl"))
        return Lanes::avx512;
    if (__builtin_cpu_supports("avx2")) return Lanes::avx2;
#endif
    return Lanes::scalar;
}

}  // namespace rt
