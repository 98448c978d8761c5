// A picture's fingerprint for golden checks and for comparing two drawings: FNV-1a
// over its pixels, row after row. Every golden value in the tests was taken with
// one of the three pixel steps below; each keeps its own.
#pragma once

#include <QRect>
#include <cstdint>

#include "platform/picture.h"

namespace test_support {

inline constexpr uint64_t kFnvStart = 1469598103934665603ULL;
inline constexpr uint64_t kFnvPrime = 1099511628211ULL;

// FNV-1a steps over the low `bytes` bytes of v, lowest first.
constexpr uint64_t fnv(uint64_t h, uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        h ^= (v >> (8 * k)) & 0xffu;
        h *= kFnvPrime;
    }
    return h;
}

// One step with the whole of v.
constexpr uint64_t fnv_word(uint64_t h, uint64_t v) { return (h ^ v) * kFnvPrime; }

// How a pixel enters the hash.
enum class PixelStep {
    bytes,          // blue, green and red, a step each
    rgb_word,       // one step with 0xRRGGBB
    colour_number,  // one step with the colour number, r + 256 g + 65536 b
};

// The pixels of `area` (inside the drawing area).
inline uint64_t picture_hash(const rt::Picture& p, const QRect& area, PixelStep step = PixelStep::bytes) {
    uint64_t h = kFnvStart;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const uint32_t rgb = p.get(x, y) & 0xffffffu;
            switch (step) {
            case PixelStep::bytes: h = fnv(h, rgb, 3); break;
            case PixelStep::rgb_word: h = fnv_word(h, rgb); break;
            case PixelStep::colour_number: h = fnv_word(h, static_cast<uint64_t>(rt::from_argb(rgb))); break;
            }
        }
    return h;
}

// The whole drawing area.
inline uint64_t picture_hash(const rt::Picture& p, PixelStep step = PixelStep::bytes) {
    return picture_hash(p, QRect(0, 0, p.width(), p.height()), step);
}

// Rows 0..last only (the pattern above a caption or band).
inline uint64_t rows_hash(const rt::Picture& p, int last) {
    return picture_hash(p, QRect(0, 0, p.width(), last + 1));
}

}  // namespace test_support
