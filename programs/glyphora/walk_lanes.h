// The walk's routines in vector lanes (AVX-512 F, DQ and VL). Each gives the
// very values of the scalar walk in walk.cpp, which stays the reference and the
// fallback and chooses them by rt::lanes().
#pragma once

#include <cstdint>

#include "platform/picture.h"
#include "programs/glyphora/walk.h"

namespace glyphora::walk_lanes {

// walk_pixel of the pixels of a walk's kWalkSteps coordinates, (c - origin) x scale.
void walk_pixels(const double* c, double origin, double scale, int16_t* out);

// The walk's running sums and pixels eight steps at a time from its draws (u's
// step, then v's, each draw - reach), each point the start plus the sum of the
// steps so far taken at once. False, with the walk to be taken step by step,
// where a point is not exactly that step-by-step sum.
bool walk_in_lanes(const int* draws, int reach, double u0, double v0, const rt::Picture::PixelMap& map,
                   walk_points& w);

}  // namespace glyphora::walk_lanes
