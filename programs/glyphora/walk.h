// The random walks of glyphora's modes 9 to 11: twenty steps from a figure's
// centre, each point landing on a pixel of the canvas.
#pragma once

#include <cstdint>

#include "platform/numeric.h"
#include "platform/picture.h"

namespace glyphora {

constexpr int kWalkSteps = 20;

// A walk's points and the pixels they land on.
struct walk_points {
    double u[kWalkSteps], v[kWalkSteps];
    int16_t x[kWalkSteps], y[kWalkSteps];  // -1: off the canvas (far smaller than 32768 pixels)
};

// The walk from (px, py) whose steps run from -reach to reach, taking the
// 2 x kWalkSteps draws of the generator from the state `from`, u's step and then
// v's in turn; its pixels by `map`. False, with nothing worked out, where the
// start could not be worked out. The same whatever the lanes.
bool walk_steps(uint64_t from, rt::Real px, rt::Real py, int reach, const rt::Picture::PixelMap& map,
                walk_points& w);

}  // namespace glyphora
