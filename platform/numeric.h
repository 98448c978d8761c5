// Checked arithmetic for the "skip a failing statement" rule.
//
// A Real holds a finite double or the failure marker (NaN). Every operation that
// would give a non-finite result (also an intermediate one) gives the marker, so a
// whole formula fails if any step of it fails. `set` stores only valid values, so
// the target keeps its previous value after a failure, as the rule requires.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace rt {

struct Real {
    double v;
    constexpr Real() : v(0.0) {}
    constexpr Real(double d) : v(d) {}  // NOLINT: implicit on purpose, formulas mix doubles
    constexpr Real(int d) : v(d) {}     // NOLINT
    constexpr Real(long d) : v(static_cast<double>(d)) {}        // NOLINT
    constexpr Real(long long d) : v(static_cast<double>(d)) {}   // NOLINT
    constexpr Real(unsigned d) : v(d) {}                         // NOLINT
    constexpr Real(short d) : v(d) {}                            // NOLINT
    static constexpr Real fail() { return Real(std::numeric_limits<double>::quiet_NaN()); }
    bool ok() const { return std::isfinite(v); }
    bool failed() const { return !ok(); }
};

inline Real checked(double d) { return std::isfinite(d) ? Real(d) : Real::fail(); }

inline Real operator+(Real a, Real b) { return checked(a.v + b.v); }
inline Real operator-(Real a, Real b) { return checked(a.v - b.v); }
inline Real operator*(Real a, Real b) { return checked(a.v * b.v); }
inline Real operator/(Real a, Real b) { return b.v == 0.0 ? Real::fail() : checked(a.v / b.v); }
inline Real operator-(Real a) { return Real(-a.v); }
inline Real operator+(Real a) { return a; }

// Exponent operator: negative base with a non-whole exponent fails, 0^negative fails, 0^0 = 1.
inline Real pw(Real a, Real b) {
    if (a.failed() || b.failed()) return Real::fail();
    if (a.v < 0 && b.v != std::floor(b.v)) return Real::fail();
    return checked(std::pow(a.v, b.v));
}

inline Real sqr(Real a) { return a.v < 0 ? Real::fail() : checked(std::sqrt(a.v)); }
inline Real ln(Real a) { return a.v <= 0 ? Real::fail() : checked(std::log(a.v)); }
inline Real ex(Real a) { return checked(std::exp(a.v)); }
inline Real sn(Real a) { return checked(std::sin(a.v)); }
inline Real cs(Real a) { return checked(std::cos(a.v)); }
inline Real tn(Real a) { return checked(std::tan(a.v)); }
inline Real atn(Real a) { return checked(std::atan(a.v)); }
inline Real ab(Real a) { return Real(std::fabs(a.v)); }
inline Real sgn(Real a) { return a.failed() ? a : Real(a.v > 0 ? 1.0 : (a.v < 0 ? -1.0 : 0.0)); }

// Int: largest whole number not above x. Fix: towards zero.
inline Real Int(Real a) { return Real(std::floor(a.v)); }
inline Real Fix(Real a) { return Real(std::trunc(a.v)); }

// Nearest whole number, halves to even (the conversion used for every integer store).
// What nearbyint gives in the default rounding mode, without its library call (it
// is one per colour channel of a pixel): below 2^52, adding 2^52 to the magnitude
// leaves no fraction bits; from 2^52 on, and for infinities and NaNs, d is its own.
inline double round_even(double d) {
    const double m = std::fabs(d);
    if (!(m < 0x1p52)) return d;
    return std::copysign((m + 0x1p52) - 0x1p52, d);
}
// round_even to an int without the library call, for |d| < 2^51: adding and taking
// away 1.5 x 2^52 leaves no fraction bits, halves to even (default rounding mode).
inline int nearest_whole(double d) { return static_cast<int>((d + 0x1.8p52) - 0x1.8p52); }

// Mod: both operands rounded (halves to even), 32-bit range, sign of the dividend.
inline Real Mod(Real a, Real b) {
    if (a.failed() || b.failed()) return Real::fail();
    const double x = round_even(a.v), y = round_even(b.v);
    constexpr double lo = -2147483648.0, hi = 2147483647.0;
    if (x < lo || x > hi || y < lo || y > hi || y == 0) return Real::fail();
    const auto xi = static_cast<int64_t>(x), yi = static_cast<int64_t>(y);
    return Real(static_cast<double>(xi % yi));
}

// Mod by one divisor, many times: what Mod(a, b) gives, bit for bit, the remainder
// found without a division. A 32-bit remainder by direct computation (a 64-bit
// reciprocal taken once, then two multiplies) is exact for every dividend and
// divisor below 2^32, and the magnitudes of Mod's operands are at most 2^31.
class ModBy {
public:
    ModBy() = default;  // fails, like a divisor that fails
    explicit ModBy(Real b) {
        const double y = round_even(b.v);
        ok_ = b.ok() && y >= kLo && y <= kHi && y != 0;
        if (!ok_) return;
        const auto yi = static_cast<int64_t>(y);
        d_ = static_cast<uint32_t>(yi < 0 ? -yi : yi);
        m_ = ~uint64_t{0} / d_ + 1;  // 0 for a divisor of 1, which leaves 0 as it should
    }
    Real operator()(Real a) const {
        int64_t r;
        return whole(a, r) ? Real(static_cast<double>(r)) : Real::fail();
    }
    // The same as a whole number in r, or false where it fails.
    bool whole(Real a, int64_t& r) const {
        if (!ok_) return false;
        // Below 2^31 - 1 the magnitude rounds within the range, whatever the sign
        // (and NaN fails the test): the rounding of round_even on the magnitude.
        const double m = std::fabs(a.v);
        uint32_t u;
        if (m < kHi) {
            u = static_cast<uint32_t>((m + 0x1p52) - 0x1p52);
        } else {
            if (a.failed()) return false;
            const double x = std::fabs(round_even(a.v));
            if (a.v < 0 ? x > -kLo : x > kHi) return false;
            u = static_cast<uint32_t>(x);
        }
#if defined(__SIZEOF_INT128__)
        const auto rem = static_cast<int64_t>((static_cast<unsigned __int128>(m_ * u) * d_) >> 64);
#else
        const auto rem = static_cast<int64_t>(u % d_);
#endif
        r = a.v < 0 ? -rem : rem;  // the sign of the dividend; a remainder of 0 has none
        return true;
    }

private:
    static constexpr double kLo = -2147483648.0, kHi = 2147483647.0;
    bool ok_ = false;
    uint32_t d_ = 1;
    uint64_t m_ = 0;
};

// Whole-number conversions: rounded halves to even, failing out of range.
inline Real to_i16(Real a) {
    if (a.failed()) return a;
    const double r = round_even(a.v);
    return (r < -32768.0 || r > 32767.0) ? Real::fail() : Real(r);
}
inline Real to_i32(Real a) {
    if (a.failed()) return a;
    const double r = round_even(a.v);
    return (r < -2147483648.0 || r > 2147483647.0) ? Real::fail() : Real(r);
}

// RGB(r, g, b) = r + 256 g + 65536 b; channels rounded, above 255 taken as 255, negative fails.
inline Real RGB(Real r, Real g, Real b) {
    Real c[3] = {to_i16(r), to_i16(g), to_i16(b)};
    double sum = 0, mul = 1;
    for (Real& ch : c) {
        if (ch.failed() || ch.v < 0) return Real::fail();
        sum += (ch.v > 255 ? 255.0 : ch.v) * mul;
        mul *= 256;
    }
    return Real(sum);
}

// RGB as a colour number, -1 where it fails, for a pixel loop: the same number
// without carrying a failure through each channel. Rounded halves to even, a
// channel is within 0..32767 just where it lies in [-0.5, 32767.5), and rounding
// keeps order, so the rounded channel capped at 255 is the channel capped at 255,
// rounded.
inline long rgb_colour(double r, double g, double b) {
    auto within = [](double c) { return c >= -0.5 && c < 32767.5; };
    if (!(within(r) & within(g) & within(b))) return -1;
    auto level = [](double c) { return static_cast<long>(nearest_whole(c < 255 ? c : 255)); };
    return level(r) | level(g) << 8 | level(b) << 16;
}
// rgb_colour one channel at a time, for loops that keep a channel's level beside
// it: the channel's level, or rgb_failed where RGB fails; rgb_of_levels gives
// rgb_colour's number.
constexpr int32_t rgb_failed = -0x1000000;
inline int32_t rgb_level(double c) {
    return c >= -0.5 && c < 32767.5 ? nearest_whole(c < 255 ? c : 255) : rgb_failed;
}
// The level of a whole-number channel.
inline int32_t rgb_level_of_whole(int64_t c) {
    return c >= 0 && c <= 32767 ? static_cast<int32_t>(c < 255 ? c : 255) : rgb_failed;
}
inline long rgb_of_levels(int32_t r, int32_t g, int32_t b) {
    return (r | g | b) < 0 ? -1 : static_cast<long>(r | g << 8 | b << 16);
}

// Plain-integer form for code that cannot fail (fixed table values).
constexpr int32_t rgb(int r, int g, int b) {
    auto c = [](int v) { return v > 255 ? 255 : (v < 0 ? 0 : v); };
    return c(r) + 256 * c(g) + 65536 * c(b);
}

// ---- stores ---------------------------------------------------------------
// set(field, value): stores only a valid value. Returns whether it was stored, so a
// routine that must end at its first failure can `if (!set(...)) return;`.
inline bool set(double& field, Real value) {
    if (value.failed()) return false;
    field = value.v;
    return true;
}
inline bool set(int16_t& field, Real value) {
    Real r = to_i16(value);
    if (r.failed()) return false;
    field = static_cast<int16_t>(r.v);
    return true;
}
inline bool set(int32_t& field, Real value) {
    Real r = to_i32(value);
    if (r.failed()) return false;
    field = static_cast<int32_t>(r.v);
    return true;
}

// ---- conditions -----------------------------------------------------------
// A comparison of failed values is a failed condition; a failed condition lets the
// statement after it run, i.e. the Then block is entered.
struct Cond {
    bool value;
    bool ok;
};
inline Cond cmp_ok(Real a, Real b, bool v) { return Cond{v, a.ok() && b.ok()}; }
inline Cond operator<(Real a, Real b) { return cmp_ok(a, b, a.v < b.v); }
inline Cond operator<=(Real a, Real b) { return cmp_ok(a, b, a.v <= b.v); }
inline Cond operator>(Real a, Real b) { return cmp_ok(a, b, a.v > b.v); }
inline Cond operator>=(Real a, Real b) { return cmp_ok(a, b, a.v >= b.v); }
inline Cond operator==(Real a, Real b) { return cmp_ok(a, b, a.v == b.v); }
inline Cond operator!=(Real a, Real b) { return cmp_ok(a, b, a.v != b.v); }
// And / Or evaluate both sides; a failure on either side fails the whole condition.
inline Cond operator&&(Cond a, Cond b) { return Cond{a.value && b.value, a.ok && b.ok}; }
inline Cond operator||(Cond a, Cond b) { return Cond{a.value || b.value, a.ok && b.ok}; }
inline Cond operator!(Cond a) { return Cond{!a.value, a.ok}; }

// The If statement under the failure rule: true, or failed.
inline bool when(Cond c) { return !c.ok || c.value; }

// ---- counted loops over reals ----------------------------------------------
// End and step are evaluated once; the counter is the caller's field, grown by
// repeated addition, so a handler that runs inside the body and moves the counter
// moves the loop too. After a completed loop the counter is one step past the end.
// The body may return false to leave the loop (Exit For), keeping the counter.
template <typename Counter, typename Body>
inline void for_loop(Counter& counter, Real start, Real end, Real step, Body&& body) {
    if (start.failed() || end.failed() || step.failed()) return;
    const double e = end.v, s = step.v;
    counter = static_cast<Counter>(start.v);
    while (s >= 0 ? static_cast<double>(counter) <= e : static_cast<double>(counter) >= e) {
        if constexpr (std::is_same_v<decltype(body()), bool>) {
            if (!body()) return;
        } else {
            body();
        }
        counter = static_cast<Counter>(static_cast<double>(counter) + s);
    }
}
template <typename Counter, typename Body>
inline void for_loop(Counter& counter, Real start, Real end, Body&& body) {
    for_loop(counter, start, end, Real(1.0), std::forward<Body>(body));
}

}  // namespace rt
