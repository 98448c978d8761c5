// fractelo's colouring: a pixel's red, green and blue from its escape, in one of
// nine modes.
#pragma once

#include <cmath>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "platform/numeric.h"
#include "programs/fractelo/escape.h"

namespace fractelo {

// A colour channel with its level for RGB (rt::rgb_level), set together: the
// pixel's colour number without rounding its channels at every pixel.
struct Channel {
    double value = 0;
    int32_t level = 0;
    operator double() const { return value; }
};

// A pixel's channels, kept from pixel to pixel within one drawing.
struct Channels {
    Channel red, green, blue;
    // RGB of the channels; -1, which draws nothing, where it fails.
    long colour() const { return rt::rgb_of_levels(red.level, green.level, blue.level); }
};

// The colouring mode and its factors as the window holds them.
struct ColouringFactors {
    double b = 0;
    float fn1 = 0, fn2 = 0, fn3 = 0;
    double m1 = 0, m2 = 0, m3 = 0;
    auto fields() const { return std::tie(b, fn1, fn2, fn3, m1, m2, m3); }
};

class Colouring {
public:
    // Takes the mode and its factors; the values of n alone are worked out again
    // only where they changed.
    void prepare(const ColouringFactors& factors);
    // The channels of the pixel whose escape is e, from those the pixel before left.
    void colour(const Escape& e, Channels& c) const { colour_in_mode(b_, e, c); }
    // colour() down a column, e[0] to e[count - 1] in order; put(k, c) after pixel k.
    template <class Put>
    void colour_column(const Escape* e, int count, Channels& c, Put&& put) const;

private:
    template <class Mode>
    void colour_in_mode(Mode b, const Escape& e, Channels& c) const;

    // The formulas of n alone, for one n: the failure marker (NaN) where the Mod fails.
    struct OfN {
        Channel n_fn1_mod_255, n_fn2_mod_255, n_fn3_mod_255;
        Channel n_fn1_mod_m1, n_fn1_mod_m2, n_fn1_mod_m3, n_fn2_mod_m2, n_fn3_mod_m3;
    };
    ColouringFactors factors_;
    bool prepared_ = false;
    int b_ = 0;
    double fn1_ = 0, fn2_ = 0, fn3_ = 0;
    rt::ModBy m255_;
    OfN of_n_[201];  // by n, which is 3 to 200
};

// channel := x Mod m, where the Mod does not fail.
[[gnu::always_inline]] inline void mod(Channel& channel, double x, const rt::ModBy& m) {
    int64_t r;
    if (m.whole(x, r)) channel = {static_cast<double>(r), rt::rgb_level_of_whole(r)};
}
// channel := a Mod of n alone, where it does not fail.
[[gnu::always_inline]] inline void mod(Channel& channel, const Channel& of_n) {
    if (!std::isnan(of_n.value)) channel = of_n;
}

// The colouring modes: each channel x Mod m, set in the order red, green, blue; a
// Mod that fails keeps its channel's value.
template <class Mode>
[[gnu::always_inline]] inline void Colouring::colour_in_mode(Mode b, const Escape& e, Channels& c) const {
    const double n = e.n, azi = std::fabs(e.zi), fn1 = fn1_, fn2 = fn2_, fn3 = fn3_;
    const rt::ModBy& m255 = m255_;
    const OfN& t = of_n_[e.n];
    switch (b) {
    case 1: mod(c.red, t.n_fn1_mod_255), mod(c.green, t.n_fn2_mod_255), mod(c.blue, t.n_fn3_mod_255); break;
    case 2: mod(c.red, t.n_fn1_mod_m1), mod(c.green, t.n_fn1_mod_m2), mod(c.blue, t.n_fn1_mod_m3); break;
    case 3: mod(c.red, t.n_fn1_mod_m1), mod(c.green, t.n_fn2_mod_m2), mod(c.blue, t.n_fn3_mod_m3); break;
    case 4: mod(c.red, (n + azi) * fn1, m255), mod(c.green, t.n_fn2_mod_255), mod(c.blue, t.n_fn3_mod_255); break;
    case 5: mod(c.red, t.n_fn1_mod_255), mod(c.green, (n + azi) * fn2, m255), mod(c.blue, t.n_fn3_mod_255); break;
    case 6: mod(c.red, t.n_fn1_mod_255), mod(c.green, t.n_fn2_mod_255), mod(c.blue, (n + azi) * fn3, m255); break;
    case 7: mod(c.red, (n + c.green) * fn1, m255), mod(c.green, t.n_fn2_mod_255), mod(c.blue, t.n_fn3_mod_255); break;
    case 8: mod(c.red, t.n_fn1_mod_255), mod(c.green, (n + c.blue) * fn2, m255), mod(c.blue, t.n_fn3_mod_255); break;
    case 9: mod(c.red, t.n_fn1_mod_255), mod(c.green, t.n_fn2_mod_255), mod(c.blue, (n + c.red) * fn3, m255); break;
    default: break;
    }
}

template <class Put>
void Colouring::colour_column(const Escape* e, int count, Channels& c, Put&& put) const {
    // The mode is the same down the column: a loop for each, in which the compiler
    // sees that mode's formulas alone.
    const auto in_mode = [&](auto b) {
        for (int k = 0; k < count; ++k) {
            colour_in_mode(b, e[k], c);
            put(k, c);
        }
    };
    using std::integral_constant;
    switch (b_) {
    case 1: return in_mode(integral_constant<int, 1>());
    case 2: return in_mode(integral_constant<int, 2>());
    case 3: return in_mode(integral_constant<int, 3>());
    case 4: return in_mode(integral_constant<int, 4>());
    case 5: return in_mode(integral_constant<int, 5>());
    case 6: return in_mode(integral_constant<int, 6>());
    case 7: return in_mode(integral_constant<int, 7>());
    case 8: return in_mode(integral_constant<int, 8>());
    case 9: return in_mode(integral_constant<int, 9>());
    default: return in_mode(b_);
    }
}

}  // namespace fractelo
