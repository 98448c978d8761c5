// A picture drawn on the pool's threads and in vector lanes is the picture drawn
// on one thread with scalar steps: the check every test of work done ahead or in
// lanes makes.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/lanes.h"
#include "platform/parallel.h"

namespace test_support {

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kThreadSanitizer = __has_feature(thread_sanitizer);
#else
inline constexpr bool kThreadSanitizer = false;
#endif

inline const char* lanes_name(rt::Lanes l) {
    switch (l) {
    case rt::Lanes::scalar: return "scalar";
    case rt::Lanes::avx2: return "avx2";
    case rt::Lanes::avx512: return "avx512";
    }
    return "?";
}

// Pool threads and the widest lanes allowed.
struct ThreadsAndLanes {
    int threads;
    rt::Lanes lanes;
};
inline std::ostream& operator<<(std::ostream& os, const ThreadsAndLanes& r) {
    return os << r.threads << (r.threads == 1 ? " thread, " : " threads, ") << lanes_name(r.lanes) << " lanes";
}

// The reference first (one thread, scalar steps), then eight threads at each lane
// width this processor has. Eight threads at the widest lanes run every lane form
// there is across the pool's chunks; each narrower width runs the forms that width
// has beside the scalar ones of the wider forms, as a processor without the wider
// lanes does. Under ThreadSanitizer only the pool is in question (the plain build
// compares the widths): the reference and eight threads at the widest lanes.
inline std::vector<ThreadsAndLanes> runs_to_compare() {
    const rt::Lanes widest = rt::processor_lanes();
    std::vector<ThreadsAndLanes> runs{{1, rt::Lanes::scalar}};
    if (!kThreadSanitizer)
        for (int l = static_cast<int>(rt::Lanes::avx2); l < static_cast<int>(widest); ++l)
            runs.push_back({8, static_cast<rt::Lanes>(l)});
    runs.push_back({8, widest});
    return runs;
}

// Draws with draw() at each of runs_to_compare() and expects every result (a hash,
// the picture, anything comparable with ==) to equal the reference's, which it
// returns for the caller's own checks (a golden value, a step-by-step picture).
// What fails inside draw() names the run. The pool's size and the lanes' cap are
// the defaults again afterwards.
template <class Draw>
auto same_picture(Draw&& draw, const std::string& what = "") -> std::decay_t<decltype(draw())> {
    using Result = std::decay_t<decltype(draw())>;
    const std::vector<ThreadsAndLanes> runs = runs_to_compare();
    auto draw_at = [&](const ThreadsAndLanes& run) {
        SCOPED_TRACE(::testing::Message() << run);
        rt::set_pool_threads(run.threads);
        rt::cap_lanes(run.lanes);
        return draw();
    };
    const Result reference = draw_at(runs[0]);
    for (size_t k = 1; k < runs.size(); ++k)
        EXPECT_EQ(draw_at(runs[k]), reference) << what << (what.empty() ? "" : ": ") << runs[k] << " against "
                                               << runs[0];
    rt::set_pool_threads(0);
    rt::cap_lanes(rt::Lanes::avx512);
    return reference;
}

// Calls body() with lanes() capped at each width this processor has, the widest
// first, then lifts the cap: for routines held to a reference of their own.
template <class Body>
void for_each_lane_width(Body&& body) {
    for (int l = static_cast<int>(rt::processor_lanes()); l >= 0; --l) {
        const auto lanes = static_cast<rt::Lanes>(l);
        SCOPED_TRACE(::testing::Message() << lanes_name(lanes) << " lanes");
        rt::cap_lanes(lanes);
        body();
    }
    rt::cap_lanes(rt::Lanes::avx512);
}

}  // namespace test_support
