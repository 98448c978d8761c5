// The random walks of glyphora's modes 9 to 11: twenty steps from a figure's
// centre, each point landing on a pixel of the canvas.
#pragma once

#include <cstdint>

#include "platform/numeric.h"
#include "platform/picture.h"

namespace glyphora {

constexpr int kWalkSteps = 20;

// A walk's steps and the pixels its points land on.
struct walk_points {
    int8_t du[kWalkSteps], dv[kWalkSteps];  // from -reach to reach
    int16_t x[kWalkSteps], y[kWalkSteps];   // -1: off the canvas (far smaller than 32768 pixels)
};

// The point after the steps 0 to k of the walk from (u0, v0): the steps added
// one after another, as the walk adds them, so exactly the point it landed on.
inline void walk_point(const walk_points& w, double u0, double v0, int k, double& u, double& v) {
    u = u0, v = v0;
    for (int s = 0; s <= k; ++s) {
        u = u + w.du[s];
        v = v + w.dv[s];
    }
}

// The walk from (px, py) whose steps run from -reach to reach, taking the
// 2 x kWalkSteps draws of the generator from the state `from`, u's step and then
// v's in turn: its steps, and its points' pixels by `map`. False, with nothing
// worked out, where the start could not be worked out. The same whatever the lanes.
bool walk_steps(uint64_t from, rt::Real px, rt::Real py, int reach, const rt::Picture::PixelMap& map,
                walk_points& w);

}  // namespace glyphora
