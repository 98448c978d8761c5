// The harmonic warp's per-pixel step, shared by consavi and the greeting cards:
// three offset vectors whose lengths swing with the pixel's position and whose
// directions turn a little at every pixel; the read point is the pixel plus the
// three vectors, reflected at the borders.
#pragma once

#include <vector>

#include <optional>
#include <tuple>

#include "platform/work_ahead.h"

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

// The pixel steps of one column (the counter is j) or one row (the counter is i).
// The counter runs as a For loop from `start` to `end`; for each step, in order,
// `plot` runs with the counter, v.i2 and v.j2 set as warp_step would have set them.
// Afterwards every field is what the loop of warp_step calls would have left.
// Nothing may change the fields while a row runs; between rows (a yield) anything
// may. The steps' maths is worked out ahead on all cores (rt::WorkAhead), each row
// for the inputs it gets if the pass goes on undisturbed: the next `other` up to
// sir along j or vis along i, the directions running on.
enum class Along { i, j };
class Row {
public:
    template <class Plot>
    void run(warp_vars& v, Along along, double& counter, double start, double end, double other, double sir,
             double vis, Plot&& plot) {
        const auto row = rows_.take(
            {along, start, end, other, sir, vis, v.fi1, v.fi2, v.fi3, v.dfi1, v.dfi2, v.dfi3, v.r1, v.r2, v.r3});
        if (row.positions() == 0) {
            double& i = along == Along::i ? counter : other;
            double& j = along == Along::j ? counter : other;
            for (counter = start; counter <= end; counter = counter + 1) {
                warp_step(v, i, j, sir, vis);
                plot();
            }
            return;
        }
        for (long p = 0; p < row.positions(); ++p) {
            const Step& s = *row.terms(p);
            counter = s.at;
            v.i2 = s.i2;
            v.j2 = s.j2;
            plot();
        }
        finish(*row.terms(row.positions() - 1), v, along, counter, other, sir, vis);
    }

    // The steps of a row worked out ahead (rt::WorkAhead's Work).
    struct Work {
        // Everything a row's steps read.
        struct Inputs {
            Along along = Along::i;
            double start = 0, end = 0, other = 0, sir = 0, vis = 0;
            double fi1 = 0, fi2 = 0, fi3 = 0, dfi1 = 0, dfi2 = 0, dfi3 = 0, r1 = 0, r2 = 0, r3 = 0;
            auto fields() const {
                return std::tie(along, start, end, other, sir, vis, fi1, fi2, fi3, dfi1, dfi2, dfi3, r1, r2, r3);
            }
        };
        // A step's counter and directions, taken in order as the row is laid out, and its read point.
        struct Step {
            double at, fi1, fi2, fi3, i2, j2;
        };
        using Terms = Step;
        static constexpr rt::AheadHooks kHooks{};
        // At 16 rows a group the pool's workers spent about as long waking as computing
        // (8 threads: 84 ms against 106 at one); at 32, 72 ms.
        static constexpr int kRowsPerGroup = 32;
        // About three sines and three sincos a step.
        double position_ns(const Inputs&) const { return 80; }
        std::optional<Inputs> lay_out(const Inputs& row, rt::Positions<Step>& positions) const;
        void work_out(const Inputs& row, long lo, long hi, Step* at) const;
        static bool known(const Step&) { return true; }
    };

private:
    using Step = Work::Step;
    static void finish(const Step& last, warp_vars& v, Along along, double& counter, double other, double sir,
                       double vis);

    Work work_;
    rt::WorkAhead<Work> rows_{work_};
};

// New parameters, drawn in this order: the three directions, the three
// half-swings, then each growth from two draws.
void draw_warp_parameters(warp_vars& v);

}  // namespace harmonic_warp
