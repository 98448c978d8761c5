// The warp's lines computed ahead a group at a time on all cores: what a line's
// steps read, and what is worked out for them.
#pragma once

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/picture.h"
#include "platform/work_ahead.h"

namespace morvalo {

// What one warp step works out: every window field it writes.
struct WarpStep {
    double barvap = 0, re1 = 0, gr1 = 0, bl1 = 0, d1 = 0, d2 = 0, d3 = 0;
    double di1 = 0, dj1 = 0, di2 = 0, dj2 = 0, id = 0, jd = 0, barva = 0;
};
enum class WarpAlong { i, j };
// What a warp's settings choose, fixed for a line: the amplitude formula (f, or 1
// outside 1..13) and the combiner (d, or 1 outside 1..3).
struct WarpRule {
    int formula = 1;
    double combiner = 1;
};
// The window fields a step reads besides its position, phases and draws. d1..d3
// are what the line before left; formulas 12 and 13 set them before reading, so
// there they are 0 here.
struct WarpInputs {
    WarpRule rule;
    double r1 = 0, r2 = 0, r3 = 0, d1 = 0, d2 = 0, d3 = 0;
    double bb1 = 0, bb2 = 0, bb3 = 0, bb4 = 0, bb5 = 0, bb6 = 0, bb7 = 0;
    double i1 = 0, j1 = 0, i2 = 0, j2 = 0, i3 = 0, j3 = 0;
    double sir = 0, vis = 0;
    auto fields() const {
        return std::tie(rule.formula, rule.combiner, r1, r2, r3, d1, d2, d3, bb1, bb2, bb3, bb4, bb5, bb6, bb7, i1,
                        j1, i2, j2, i3, j3, sir, vis);
    }
};

// Step (i, j) with its advanced phases and, for formula 3, its six draws, into s,
// reading the source picture and `in` only, so the steps of a line run on any thread.
void warp_step(WarpStep& s, const WarpInputs& in, const rt::Picture& source, double i, double j, double fi1,
               double fi2, double fi3, const double* draws);

// The warp's lines worked out ahead a group at a time on all cores (rt::WorkAhead):
// each step's phases, taken in order as the lines are laid out, and the colour at its
// warped point.
class WarpLines {
public:
    struct Work {
        // Everything a line's steps read: its counter runs 0..end, the other coordinate,
        // the phases and their steps, the inputs, formula 3's generator state (0 for the
        // others, which draw nothing) and the source picture with its copy count.
        struct Inputs {
            WarpAlong along = WarpAlong::i;
            double end = 0, other = 0;
            double fi1 = 0, fi2 = 0, fi3 = 0, dfi1 = 0, dfi2 = 0, dfi3 = 0;
            WarpInputs in;
            uint64_t rng = 0;
            const rt::Picture* source = nullptr;
            long source_copies = 0;
            auto fields() const {
                return std::tuple_cat(std::tie(along, end, other, fi1, fi2, fi3, dfi1, dfi2, dfi3), in.fields(),
                                      std::tie(rng, source, source_copies));
            }
        };
        struct Step {
            double fi1, fi2, fi3;  // the phases as the step advances them
            int32_t colour;        // -1 for none
        };
        using Terms = Step;
        // The sines formulas 7 to 12 take of whole numbers, by the number, for the
        // formula and divisor they were worked out for: a group's lines share their inputs.
        struct Shared {
            std::vector<double> sines;
            int formula = 0;
            double divisor = 0;
        };
        // At 16 lines a group the workers spent as long waking as computing, and eight
        // threads gained a third; at 64 about twice that.
        static constexpr int kRowsPerGroup = 64;
        // The blocks of steps, the tables and the colours read together make a line's
        // steps faster in a group than one by one, on one thread too.
        static constexpr rt::AheadHooks kHooks{.shared = true, .groups_on_one_thread = true};
        // About three sincos and three sines a step.
        double position_ns(const Shared&, const Inputs&) const { return 80; }
        void share(const Inputs& first, Shared& s) const;
        std::optional<Inputs> lay_out(const Inputs& line, rt::Positions<Step>& steps) const;
        void work_out(const Shared& s, const Inputs& line, long lo, long hi, Step* at) const;
        static bool known(const Step&) { return true; }
    };
    using Key = Work::Inputs;

    // The line with this key, worked out.
    rt::WorkAhead<Work>::Row take(const Key& key) { return lines_.take(key); }
    // Waits for the group on the pool: before the source picture changes.
    void settle() { lines_.settle(); }

private:
    Work work_;
    rt::WorkAhead<Work> lines_{work_};
};

}  // namespace morvalo
