// Pictures that check the field engine's pool against its pixel-by-pixel scan:
// every scan order, both pair modes, the formula families that read what the
// previous pixel left (11 and 12 through izraz, 14 to 16 through the level), and
// colourings that draw per pixel or mix in the previous pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "colouring/colouring_state.h"
#include "field_pattern/field_state.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "threads_and_lanes.h"

namespace field_pattern_cases {

struct ahead_case {
    int order, kriz, family, barve;  // 0: as the preset and the set-up leave it
};

inline constexpr ahead_case kAheadCases[] = {
    {1, 1, 0, 0},  {2, 2, 11, 0},  {3, 1, 14, 5},  {4, 2, 0, 4},    {5, 1, 12, 0},
    {6, 2, 15, 5}, {7, 1, 16, 0},  {8, 2, 0, 5},   {9, 1, 11, 0},   {10, 2, 14, 0},
    {11, 1, 0, 5}, {12, 2, 16, 0}, {13, 1, 12, 5}, {17, 2, 15, 0},
};

// The case's values over the preset's; the set-up draws what is left open.
inline void apply(field_pattern::field_state& s, const ahead_case& c, bool colouring_too = true) {
    s.nac = c.order;
    s.kriz = c.kriz;
    if (c.family != 0) s.v1 = c.family;
    if (colouring_too && c.barve != 0) {
        s.barve = c.barve;
        s.tip = 0;
    }
}

// What a picture leaves in the fields that carry over to the next one: the last
// pixel's geometry and formula pair, the colouring's working fields and the level.
inline std::vector<unsigned char> left_state(const colouring::colouring_state& s) {
    const colouring::pixel_state& p = s;
    const colouring::colour_scratch& c = s;
    std::vector<unsigned char> bytes(sizeof p + sizeof c + sizeof s.ba);
    std::memcpy(bytes.data(), &p, sizeof p);
    std::memcpy(bytes.data() + sizeof p, &c, sizeof c);
    std::memcpy(bytes.data() + sizeof p + sizeof c, &s.ba, sizeof s.ba);
    return bytes;
}

// Names a case's row after its scan order (each order has one case).
inline void PrintTo(const ahead_case& c, std::ostream* os) { *os << "order " << c.order; }
inline std::string case_name(const ::testing::TestParamInfo<ahead_case>& info) {
    return "order" + std::to_string(info.param.order);
}

// A window opened from a reset generator, then draw(window, case) at each seed
// (the counter the pictures are seeded from) in turn: one window for each pool
// size and lane width same_picture runs, and fingerprint(window) as opened and
// after each seed the same on all. The tests run it as one row per case, so the
// rows run side by side.
template <class Window, class Draw, class Fingerprint>
void expect_same_pictures(std::initializer_list<uint64_t> seeds, const ahead_case& c, Draw&& draw,
                          Fingerprint&& fingerprint) {
    const uint64_t opened_at = rt::ticks();
    test_support::same_picture(
        [&] {
            rt::set_ticks([opened_at] { return opened_at; });
            auto w = std::make_unique<Window>();
            rt::rng().reset();
            w->Form_Load();
            std::vector<decltype(fingerprint(*w))> seen{fingerprint(*w)};
            for (uint64_t seed : seeds) {
                rt::set_ticks([seed] { return seed; });
                rt::rng().reset();
                draw(*w, c);
                seen.push_back(fingerprint(*w));
            }
            return seen;
        },
        "order " + std::to_string(c.order));
}

}  // namespace field_pattern_cases
