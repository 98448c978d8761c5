#include "platform/lanes.h"

#include <atomic>

namespace rt {

namespace {
std::atomic<Lanes> cap{Lanes::avx512};
}  // namespace

Lanes processor_lanes() {
#if defined(__x86_64__) || defined(__i386__)
    static const Lanes widest = [] {
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
            __builtin_cpu_supports("avx512vl"))
            return Lanes::avx512;
        if (__builtin_cpu_supports("avx2")) return Lanes::avx2;
        return Lanes::scalar;
    }();
    return widest;
#else
    return Lanes::scalar;
#endif
}

Lanes lanes() {
    const Lanes most = cap.load(std::memory_order_relaxed);
    const Lanes have = processor_lanes();
    return have < most ? have : most;
}

void cap_lanes(Lanes most) { cap.store(most, std::memory_order_relaxed); }

}  // namespace rt
