#include "programs/glyphora/walk.h"

#include "platform/lanes.h"
#include "platform/random.h"
#include "programs/glyphora/walk_lanes.h"

namespace glyphora {

namespace {
// A point's pixel on one axis, kept in 16 bits: -1 for any off 0..INT16_MAX.
int16_t walk_pixel(int p) { return static_cast<int16_t>(p >= 0 && p <= INT16_MAX ? p : -1); }
}  // namespace

bool walk_steps(uint64_t from, rt::Real px, rt::Real py, int reach, const rt::Picture::PixelMap& map,
                walk_points& w) {
    if (!(px.ok() && py.ok())) return false;
    // A step is Int(Rnd * (2 reach + 1) - reach), a whole number from -reach to
    // reach, so the points stay finite once the start is.
    int draws[2 * kWalkSteps];
    rt::Random::below_draws(from, 2 * reach + 1, draws, 2 * kWalkSteps);
    for (int k = 0; k < kWalkSteps; ++k) {
        w.du[k] = static_cast<int8_t>(draws[2 * k] - reach);
        w.dv[k] = static_cast<int8_t>(draws[2 * k + 1] - reach);
    }
    const bool lanes = rt::lanes_at_least(rt::Lanes::avx512);
    if (lanes && walk_lanes::walk_in_lanes(draws, reach, px.v, py.v, map, w)) return true;
    double u = px.v, v = py.v;
    if (lanes) {
        double us[kWalkSteps], vs[kWalkSteps];
        for (int k = 0; k < kWalkSteps; ++k) {
            us[k] = u = u + (draws[2 * k] - reach);
            vs[k] = v = v + (draws[2 * k + 1] - reach);
        }
        walk_lanes::walk_pixels(us, map.left, map.sx, w.x);
        walk_lanes::walk_pixels(vs, map.top, map.sy, w.y);
        return true;
    }
    for (int k = 0; k < kWalkSteps; ++k) {
        u = u + (draws[2 * k] - reach);
        v = v + (draws[2 * k + 1] - reach);
        w.x[k] = walk_pixel(map.px(u));
        w.y[k] = walk_pixel(map.py(v));
    }
    return true;
}

}  // namespace glyphora
