// The random walks of glyphora's modes 9 to 11: twenty steps from a figure's
// centre, each point landing on a pixel of the canvas.
#pragma once

#include <cstdint>

#include "platform/numeric.h"
#include "platform/picture.h"

namespace glyphora {

constexpr int kWalkSteps = 20;

// A walk's steps, as their running sums, and the pixels its points land on.
struct walk_points {
    int8_t su[kWalkSteps], sv[kWalkSteps];  // the steps 0..k summed: 8 bits hold kWalkSteps x a reach up to 6
    int16_t x[kWalkSteps], y[kWalkSteps];   // -1: off the canvas (far smaller than 32768 pixels)
    bool sums_exact;                        // every point is the start plus its running sum
};

// The point after the steps 0 to k of the walk from (u0, v0), exactly the point
// the walk landed on, which adds the steps one after another: the start plus the
// running sum where that sum rounds nowhere, the steps added again otherwise.
inline void walk_point(const walk_points& w, double u0, double v0, int k, double& u, double& v) {
    if (w.sums_exact) {
        u = u0 + w.su[k];
        v = v0 + w.sv[k];
        return;
    }
    u = u0 + w.su[0], v = v0 + w.sv[0];
    for (int s = 1; s <= k; ++s) {
        u = u + (w.su[s] - w.su[s - 1]);
        v = v + (w.sv[s] - w.sv[s - 1]);
    }
}

// The walk from (px, py) whose steps run from -reach to reach, taking the
// 2 x kWalkSteps draws of the generator from the state `from`, u's step and then
// v's in turn: its steps, and its points' pixels by `map`. False, with nothing
// worked out, where the start could not be worked out. The same whatever the lanes.
bool walk_steps(uint64_t from, rt::Real px, rt::Real py, int reach, const rt::Picture::PixelMap& map,
                walk_points& w);

}  // namespace glyphora
