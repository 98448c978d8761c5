// The orders in which a pattern visits the points of its square. Each visitor
// calls yield() where its order lets other handlers run and stops at once when
// it returns false; point(i, j) gets each visited column and row. They return
// false when stopped.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/random.h"

namespace amblique {

// Columns 0..sir, each from row 0 down to row vis; a yield before each column.
template <class Yield, class Point>
bool visit_columns(double sir, double vis, Yield&& yield, Point&& point) {
    for (double i = 0; i <= sir; i += 1) {
        if (!yield()) return false;
        for (double j = 0; j <= vis; j += 1) point(i, j);
    }
    return true;
}

// Rings k = 1 .. m + 1 around the square's centre, each clockwise from its top-left
// corner: top side, right side, bottom side backwards, left side upwards. With an
// even square of side S and c = S / 2, ring k is the border of columns c - k .. c + k
// and rows c + 1 - k .. c + k, 8k - 2 points. ring_done(k) runs after each ring.
template <class Yield, class Point, class RingDone>
bool visit_rings(double sir, double vis, Yield&& yield, Point&& point, RingDone&& ring_done) {
    const double m = sir > vis ? vis / 2 : sir / 2;
    const double w = sir > vis ? sir - vis : 0;
    const double h = vis >= sir ? vis - sir : 0;
    double left = std::floor(sir / 2 - w / 2 + 1), right = std::floor(sir / 2 + w / 2 - 1);
    double top = std::floor(vis / 2 - h / 2 + 1), bottom = std::floor(vis / 2 + h / 2 - 1);
    const double rings = m + 1;
    for (double k = 1; k <= rings; k += 1) {
        if (!yield()) return false;
        left -= 1;
        right += 1;
        top -= 1;
        bottom += 1;
        for (double i = left; i <= right; i += 1) point(i, top);
        for (double j = top; j <= bottom; j += 1) point(right + 1, j);
        for (double i = right + 1; i >= left; i -= 1) point(i, bottom + 1);
        for (double j = bottom + 1; j >= top; j -= 1) point(left - 1, j);
        ring_done(k);
    }
    return true;
}

// The largest side the random orders take: a shuffled cell list of 8192 x 8192
// is a quarter gigabyte.
constexpr double kMaxShuffledSide = 8192;
static_assert(kMaxShuffledSide <= 1 << 16, "a cell holds its column in 16 bits");

// Makes cells hold every cell of a w x h grid, row by row, each as its row times
// 2^16 plus its column (so that a cell visited needs no division); false (cells
// emptied) when a side is not a whole number in 0..kMaxShuffledSide or the memory is
// not there.
inline bool prepare_cells(std::vector<uint32_t>& cells, double w, double h) {
    auto usable = [](double s) { return s >= 0 && s <= kMaxShuffledSide && s == std::floor(s); };
    if (!usable(w) || !usable(h)) {
        std::vector<uint32_t>().swap(cells);
        return false;
    }
    try {
        cells.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    } catch (const std::bad_alloc&) {
        std::vector<uint32_t>().swap(cells);
        return false;
    }
    uint32_t* c = cells.data();
    for (uint32_t row = 0; row < static_cast<uint32_t>(h); ++row)
        for (uint32_t column = 0; column < static_cast<uint32_t>(w); ++column) *c++ = row << 16 | column;
    return true;
}

// The cell that the shuffle of n cells swaps into place t, from that place's draw.
inline size_t shuffle_pick(size_t t, size_t n, float draw) {
    const auto rest = static_cast<double>(n - t);
    // Through a signed conversion, which is one instruction: the product is below 2^63.
    return std::min(n - 1, t + static_cast<size_t>(static_cast<int64_t>(static_cast<double>(draw) * rest)));
}

// What visit_shuffled is given where nothing is to be asked for ahead.
struct nothing_soon {
    void operator()(uint32_t, uint32_t) const {}
};

// Every cell of a grid (prepare_cells) once, in an order shuffled as it goes (one rnd()
// draw a cell): the same uniform order as drawing positions until an unvisited
// one comes up, in bounded time. A yield before each cell.
//
// The list is read far and wide, so each place's draw is foreseen from the
// generator's state (a place takes `draws_per_place` draws: its cell's, then the
// point's own) and its cell in the list asked for kListAhead places early; with
// `soon`, soon(column, row) is told of the cell a place will most likely visit
// kPointAhead places early. Foreseen only: the draws are made in their places, and
// a handler that draws at a yield makes the hints miss, no more.
template <class Yield, class Point, class Soon = nothing_soon>
bool visit_shuffled(std::vector<uint32_t>& cells, Yield&& yield, Point&& point, Soon&& soon = {},
                    uint64_t draws_per_place = 1) {
    constexpr bool kTellSoon = !std::is_same_v<std::decay_t<Soon>, nothing_soon>;
    constexpr size_t kListAhead = 16, kPointAhead = 8, kRing = 32;
    static_assert(kPointAhead < kListAhead && kListAhead < kRing);
    const size_t n = cells.size();
    if (n == 0) return true;
    rt::Random& generator = rt::rng();
    // The cell that place u + m draws, from the state before the draw of place u.
    auto foresee = [&](uint64_t state, size_t u, size_t m) {
        rt::Random draws;
        draws.set_state(rt::Random::state_after(state, m * draws_per_place));
        return shuffle_pick(u + m, n, draws.rnd());
    };
    size_t foreseen[kRing];  // the cell foreseen for place u, at u % kRing
    size_t k = shuffle_pick(0, n, generator.rnd());
    for (size_t u = 1; u <= kListAhead && u < n; ++u) {
        foreseen[u] = foresee(generator.state(), 1, u - 1);
        __builtin_prefetch(&cells[foreseen[u]], 1);
    }
    __builtin_prefetch(&cells[k], 1);
    for (size_t t = 0; t < n; ++t) {
        if (!yield()) return false;
        std::swap(cells[t], cells[k]);
        const uint32_t c = cells[t];
        if (t + 1 < n) {
            const uint64_t state = generator.state();
            k = shuffle_pick(t + 1, n, generator.rnd());
            if (t + 1 + kListAhead < n) {
                const size_t u = t + 1 + kListAhead;
                foreseen[u % kRing] = foresee(state, t + 1, kListAhead);
                __builtin_prefetch(&cells[foreseen[u % kRing]], 1);
            }
            if constexpr (kTellSoon) {
                if (t + kPointAhead < n) {
                    const uint32_t later = cells[foreseen[(t + kPointAhead) % kRing]];
                    soon(later & 0xFFFF, later >> 16);
                }
            }
        }
        point(static_cast<double>(c & 0xFFFF), static_cast<double>(c >> 16));
    }
    return true;
}

}  // namespace amblique
