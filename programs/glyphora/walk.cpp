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
    const bool lanes = rt::lanes_at_least(rt::Lanes::avx512);
    if (lanes && walk_lanes::walk_in_lanes(draws, reach, px.v, py.v, map, w)) return true;
    double us[kWalkSteps], vs[kWalkSteps];
    double u = px.v, v = py.v;
    int su = 0, sv = 0;
    bool exact = true;
    for (int k = 0; k < kWalkSteps; ++k) {
        const int du = draws[2 * k] - reach, dv = draws[2 * k + 1] - reach;
        us[k] = u = u + du;
        vs[k] = v = v + dv;
        w.su[k] = static_cast<int8_t>(su += du);
        w.sv[k] = static_cast<int8_t>(sv += dv);
        exact = exact && u == px.v + su && v == py.v + sv;
    }
    w.sums_exact = exact;
    if (lanes) {
        walk_lanes::walk_pixels(us, map.left, map.sx, w.x);
        walk_lanes::walk_pixels(vs, map.top, map.sy, w.y);
        return true;
    }
    for (int k = 0; k < kWalkSteps; ++k) {
        w.x[k] = walk_pixel(map.px(us[k]));
        w.y[k] = walk_pixel(map.py(vs[k]));
    }
    return true;
}

}  // namespace glyphora
