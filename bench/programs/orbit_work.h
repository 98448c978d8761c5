// The counted work of an orbit picture, for its floor: the libm calls each
// position needs (each transcendental once) and the pixels its figures cover.
#pragma once

#include <algorithm>
#include <cmath>

#include "orbit_pattern/engine.h"
#include "platform/random.h"
#include "work_floor.h"

namespace orbit_bench {

// One draw of the program's generator made a whole step of a walk.
inline double draw_ns() {
    static const double ns = [] {
        rt::Random r;
        double sum = 0;
        const double each = ridor_bench::measure_ns([&](int) { sum += std::floor(r.rnd() * 9.0 - 4.0); });
        return sum == 0.5 ? 0 : each;  // the sum kept alive
    }();
    return ns;
}

struct Counts {
    double sin = 0, cos = 0, sincos = 0, tan = 0, atan = 0, pow = 0, sqrt = 0, pixels = 0;
    double draws = 0;  // random draws, each made a whole step as the walks do

    ridor_bench::Work work() const {
        using ridor_bench::Step;
        ridor_bench::Work w;
        w.add(Step::Sin, sin).add(Step::Cos, cos).add(Step::Sincos, sincos).add(Step::Tan, tan);
        w.add(Step::Atan, atan).add(Step::Pow, pow).add(Step::Sqrt, sqrt).add(Step::Pixel, pixels);
        if (draws > 0) w.add_ns(draw_ns(), draws);
        return w;
    }

    // The engine's calls at one position: the centre's angle and the distance
    // (a sincos each), the distance's square root, the angle's arctangent, and
    // what the pattern and index formulas add.
    void add_engine_position(int tip1, int tip3) {
        sincos += 2;
        sqrt += 1;
        atan += 1;
        switch (tip1) {
            case 5: cos += 1; break;
            case 6: sin += 1, pow += 1; break;
            case 7: tan += 1; break;
            case 8: tan += 1, sin += 1; break;
            case 9:
            case 10: sin += 2; break;
            case 12: cos += 1; break;
            case 14: pow += 1, sin += 1, sqrt += 1; break;
            case 15: pow += 1, cos += 1; break;
            default: break;
        }
        if (tip3 == 3) sqrt += 1;
    }
};

inline bool inside(double x, double y, int w, int h) {
    const double px = std::nearbyint(x), py = std::nearbyint(y);
    return px >= 0 && py >= 0 && px < w && py < h;
}

// The pixels of a one-pixel line that fall inside a w x h picture: the steps
// along its longer axis whose point is inside.
inline double line_pixels(double x1, double y1, double x2, double y2, int w, int h) {
    if (!std::isfinite(x1 + y1 + x2 + y2)) return 0;
    x1 = std::nearbyint(x1), y1 = std::nearbyint(y1), x2 = std::nearbyint(x2), y2 = std::nearbyint(y2);
    const double n = std::max(std::fabs(x2 - x1), std::fabs(y2 - y1));
    if (n == 0) return inside(x1, y1, w, h) ? 1 : 0;
    // the steps t in [0, n] where both coordinates are inside, by clipping the parameter
    double lo = 0, hi = n;
    auto clip = [&](double a, double b, int size) {
        const double d = (b - a) / n;  // per step
        if (d == 0) {
            if (a < -0.5 || a > size - 0.5) hi = -1;
            return;
        }
        double t0 = (-0.5 - a) / d, t1 = (size - 0.5 - a) / d;
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
    };
    clip(x1, x2, w);
    clip(y1, y2, h);
    if (hi < lo) return 0;
    return std::max(0.0, std::floor(hi) - std::ceil(lo) + 1);
}

}  // namespace orbit_bench
