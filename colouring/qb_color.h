// The 16-colour table of the classic desktop runtime, as colour numbers
// r + 256 g + 65536 b.
#pragma once

#include <cstdint>

#include "platform/numeric.h"

namespace colouring {

inline constexpr int32_t qb_color_table[16] = {
    rt::rgb(0, 0, 0),        // black
    rt::rgb(0, 0, 128),      // blue
    rt::rgb(0, 128, 0),      // green
    rt::rgb(0, 128, 128),    // cyan
    rt::rgb(128, 0, 0),      // red
    rt::rgb(128, 0, 128),    // magenta
    rt::rgb(128, 128, 0),    // brown
    rt::rgb(192, 192, 192),  // light grey
    rt::rgb(128, 128, 128),  // dark grey
    rt::rgb(0, 0, 255),      // light blue
    rt::rgb(0, 255, 0),      // light green
    rt::rgb(0, 255, 255),    // light cyan
    rt::rgb(255, 0, 0),      // light red
    rt::rgb(255, 0, 255),    // light magenta
    rt::rgb(255, 255, 0),    // yellow
    rt::rgb(255, 255, 255),  // white
};

// QBColor(n): the argument is taken to the nearest whole number (halves to even);
// anything outside 0..15 is a failure, as in the original runtime.
inline rt::Real QBColor(rt::Real n) {
    const rt::Real w = rt::to_i16(n);
    if (w.failed() || w.v < 0 || w.v > 15) return rt::Real::fail();
    return rt::Real(qb_color_table[static_cast<int>(w.v)]);
}

}  // namespace colouring
