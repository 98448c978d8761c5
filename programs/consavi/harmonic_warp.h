// The harmonic warp's per-pixel step, shared by consavi and the greeting cards:
// three offset vectors whose lengths swing with the pixel's position and whose
// directions turn a little at every pixel; the read point is the pixel plus the
// three vectors, reflected at the borders.
#pragma once

#include <vector>

#include <optional>
#include <tuple>

#include "platform/rows_ahead.h"

namespace harmonic_warp {

// The warp's window fields. A program's window derives from this, so a warp run
// from a nested handler changes the parameters an interrupted pass goes on with.
struct warp_vars {
    double fi1 = 0, fi2 = 0, fi3 = 0;
    double dfi1 = 0, dfi2 = 0, dfi3 = 0;
    double r1 = 0, r2 = 0, r3 = 0;
    double di1 = 0, di2 = 0, di3 = 0, dj1 = 0, dj2 = 0, dj3 = 0;
    double i2 = 0, j2 = 0;
};

// The border rule for one coordinate of a picture `size` wide: below 5 it goes
// to |p| + 5, then beyond size - 5 it is mirrored back at size - 5.
double reflect(double p, double size);

// Advances the three directions and sets the vectors and the read point (i2, j2)
// for pixel (i, j) of a sir x vis picture. The read point is kept inside
// [5, size - 5] even when the picture shrank under a running pass.
void warp_step(warp_vars& v, double i, double j, double sir, double vis);

// The pixel steps of one column (the counter is j) or one row (the counter is i),
// with their maths computed ahead on all cores. The counter runs as a For loop from
// `start` to `end`; for each step, in order, `plot` runs with the counter, v.i2 and
// v.j2 set as warp_step would have set them. Afterwards every field is what the loop
// of warp_step calls would have left. Nothing may change the fields while a row runs;
// between rows (a yield) anything may: the rows are computed ahead a group at a time
// (rt::RowsAhead), each for the inputs it gets if the pass goes on undisturbed (the
// next `other` up to sir along j or vis along i, the directions running on).
enum class Along { i, j };
class Row {
public:
    template <class Plot>
    void run(warp_vars& v, Along along, double& counter, double start, double end, double other, double sir,
             double vis, Plot&& plot) {
        const auto [g, row] =
            rows_.take({along, start, end, other, sir, vis, v.fi1, v.fi2, v.fi3, v.dfi1, v.dfi2, v.dfi3, v.r1, v.r2,
                        v.r3});
        for (long p = g.first[row]; p < g.first[row + 1]; ++p) {
            counter = g.at[p];
            v.i2 = g.i2[p];
            v.j2 = g.j2[p];
            plot();
        }
        finish(g, row, v, along, counter, start, other, sir, vis);
    }

private:
    // Everything a row's steps read.
    struct Key {
        Along along = Along::i;
        double start = 0, end = 0, other = 0, sir = 0, vis = 0;
        double fi1 = 0, fi2 = 0, fi3 = 0, dfi1 = 0, dfi2 = 0, dfi3 = 0, r1 = 0, r2 = 0, r3 = 0;
        auto fields() const {
            return std::tie(along, start, end, other, sir, vis, fi1, fi2, fi3, dfi1, dfi2, dfi3, r1, r2, r3);
        }
        bool operator==(const Key& o) const { return rt::same_inputs(fields(), o.fields()); }
    };
    struct Group {
        std::vector<Key> keys;                             // a row's inputs
        std::vector<long> first;                           // a row's first step, and the end
        std::vector<double> at, other, fi1, fi2, fi3;      // a step's counter, other and directions
        std::vector<double> i2, j2;                        // a step's read point
        // Up to `most` rows from `key` on, their counters and running sums taken in order.
        void lay_out(const Key& key, int most);
        long rows() const { return static_cast<long>(keys.size()); }
        const Key& key(long row) const { return keys[row]; }
        long steps() const { return static_cast<long>(at.size()); }
        void compute(long lo, long hi);
        // The next row if the pass goes on undisturbed; none after the pass's last.
        std::optional<Key> after() const;
    };
    void finish(const Group& g, long row, warp_vars& v, Along along, double& counter, double start, double other,
                double sir, double vis);

    // About three sines and three sincos a step.
    static constexpr double kStepNs = 80;
    // At 16 rows a group the pool's workers spent about as long waking as computing
    // (8 threads: 84 ms against 106 at one); at 32, 72 ms. On one thread a pass's
    // first two groups, computed between two yields, take about 7 ms at 1500 x 1100.
    rt::RowsAhead<Key, Group> rows_{32, kStepNs};
};

// New parameters, drawn in this order: the three directions, the three
// half-swings, then each growth from two draws.
void draw_warp_parameters(warp_vars& v);

}  // namespace harmonic_warp
