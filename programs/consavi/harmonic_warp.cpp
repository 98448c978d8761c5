#include "programs/consavi/harmonic_warp.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"
#include "platform/random.h"

namespace harmonic_warp {

double reflect(double p, double size) {
    if (p < 5) p = std::fabs(p) + 5;
    if (p > size - 5) p = (size - 5) - (p - (size - 5));
    return p;
}

void warp_step(warp_vars& v, double i, double j, double sir, double vis) {
    v.fi1 += v.dfi1;
    v.fi2 += v.dfi2;
    v.fi3 += v.dfi3;
    const double a1 = (std::sin(i / 500 * v.fi1) + 1) * v.r1;
    const double a2 = (std::sin(j / 500 * v.fi2) + 1) * v.r2;
    const double a3 = (std::sin((i + j) / 500 * v.fi3) + 1) * v.r3;
    v.di1 = std::cos(v.fi1) * a1;
    v.dj1 = std::sin(v.fi1) * a1;
    v.di2 = std::cos(v.fi2) * a2;
    v.dj2 = std::sin(v.fi2) * a2;
    v.di3 = std::cos(v.fi3) * a3;
    v.dj3 = std::sin(v.fi3) * a3;
    // A picture smaller than 10 pixels has no inside; keep the point at 5 then.
    const double hi_x = std::max(5.0, sir - 5), hi_y = std::max(5.0, vis - 5);
    v.i2 = std::clamp(reflect(i + v.di1 + v.di2 + v.di3, sir), 5.0, hi_x);
    v.j2 = std::clamp(reflect(j + v.dj1 + v.dj2 + v.dj3, vis), 5.0, hi_y);
}

void draw_warp_parameters(warp_vars& v) {
    v.fi1 = rt::rnd() * 6.283;
    v.fi2 = rt::rnd() * 6.283;
    v.fi3 = rt::rnd() * 6.283;
    v.r1 = std::floor(rt::rnd() * 50.0 + 50);
    v.r2 = std::floor(rt::rnd() * 50.0 + 50);
    v.r3 = std::floor(rt::rnd() * 50.0 + 50);
    for (double* d : {&v.dfi1, &v.dfi2, &v.dfi3}) {
        const double a = rt::rnd();
        const double b = rt::rnd();
        *d = (a * 9 + 5) / ((b * 10 + 1) * 500000);
    }
}

}  // namespace harmonic_warp
