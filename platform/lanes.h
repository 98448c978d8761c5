// The one run-time choice of vector lanes.
//
// A routine with a form in vector lanes keeps its scalar form beside it: the scalar
// form is the reference and the fallback, and each lane form gives its very bits.
// The lane forms live in files of their own named for the routine (`*_lanes.cpp`)
// and are chosen here, by the widest lanes the processor has; tests cap the choice
// to compare every form with the scalar one.
#pragma once

#include <atomic>

namespace rt {

// The lane widths a routine may have a form in, narrowest first.
enum class Lanes {
    scalar,  // none: the scalar form
    avx2,    // 256-bit lanes (AVX2)
    avx512,  // 512-bit lanes (AVX-512 F, DQ and VL)
};

namespace detail {
Lanes widest_lanes_of_processor();
extern std::atomic<Lanes> lanes_cap;
}  // namespace detail

// The widest lanes of this processor, whatever the cap.
inline Lanes processor_lanes() {
    static const Lanes widest = detail::widest_lanes_of_processor();
    return widest;
}
// The widest lanes the processor has, no wider than the cap. Inline: a routine asks
// at each call.
inline Lanes lanes() {
    const Lanes most = detail::lanes_cap.load(std::memory_order_relaxed);
    const Lanes have = processor_lanes();
    return have < most ? have : most;
}
// Whether routines may take lanes of this width.
inline bool lanes_at_least(Lanes l) { return lanes() >= l; }
// Caps lanes() at `most`; Lanes::avx512 lifts the cap. Call it between pictures.
inline void cap_lanes(Lanes most) { detail::lanes_cap.store(most, std::memory_order_relaxed); }

}  // namespace rt
