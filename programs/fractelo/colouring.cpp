/*
 * Fills, for each n from 0 to 200, the eight colouring formulas that read n alone, so a pixel's
 * colour takes them from a table; NaN marks a Mod that fails.
 */
#include "programs/fractelo/colouring.h"

#include "platform/work_ahead.h"

namespace fractelo {

void Colouring::prepare(const ColouringFactors& factors) {
    // Equal factors leave the table as it is; the first call always fills it.
    if (prepared_ && rt::same_inputs(factors.fields(), factors_.fields())) return;
    prepared_ = true;
    factors_ = factors;
    b_ = static_cast<int>(factors.b);
    const double fn1 = fn1_ = factors.fn1, fn2 = fn2_ = factors.fn2, fn3 = fn3_ = factors.fn3;
    const rt::ModBy m255 = m255_ = rt::ModBy(255), m1(factors.m1), m2(factors.m2), m3(factors.m3);
    const auto channel = [](rt::Real mod) { return Channel{mod.v, rt::rgb_level(mod.v)}; };
    for (int k = 0; k <= 200; ++k) {
        const double n = k;
        of_n_[k] = {channel(m255(n * fn1)), channel(m255(n * fn2)), channel(m255(n * fn3)),
                    channel(m1(n * fn1)),   channel(m2(n * fn1)),   channel(m3(n * fn1)),
                    channel(m2(n * fn2)),   channel(m3(n * fn3))};
    }
}

}  // namespace fractelo
