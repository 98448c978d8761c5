// The escape-time iteration's loop test and step, written once for one point (V a
// double) and for points in vector lanes (V a GCC vector of doubles, in
// iteration_lanes.cpp): the same statements in the same order, so each lane gives
// the doubles of its point iterated alone. A statement stores its result only where
// it is finite; a failing statement is skipped and its target keeps its value.
#pragma once

#include <cmath>

namespace tressil::step {

// Whether v is finite, or not: a lane mask where v is a vector.
[[gnu::always_inline]] inline bool finite(double v) { return std::isfinite(v); }
template <class V>
[[gnu::always_inline]] inline auto finite(const V& v) {
    return v - v == 0;
}
template <class V>
[[gnu::always_inline]] inline auto failed(const V& v) {
    return v - v != 0;
}

// A statement's store: its value where it is finite; otherwise the target keeps
// what it held. One point takes a branch that all but never turns; lanes blend.
[[gnu::always_inline]] inline void store(double& target, double value) {
    if (finite(value)) target = value;
}
template <class V>
[[gnu::always_inline]] inline void store(V& target, const V& value) {
    target = finite(value) ? value : target;
}

// A bound of the loop's test: passed below 4, and where it cannot be evaluated.
template <class V>
[[gnu::always_inline]] inline auto within(const V& bound) {
    return (bound < 4) | failed(bound);
}

// z, its squares, c and the step count; for type 10, the bound's deformation
// Sin(escfak1 × fi1), fixed for the point (not finite where it fails).
template <class V, class N>
struct Orbit {
    V zr, zi, zr2, zi2, cr, ci;
    N n;
    V bend;
};

// The loop's test of a formula type: both sides of the And are evaluated.
template <int Type, class O>
[[gnu::always_inline]] inline auto going(const O& o) {
    if constexpr (Type == 12)
        return (o.n < 100) & within(o.zr2 * o.zi2);
    else if constexpr (Type == 10)
        return (o.n < 100) & (failed(o.bend) | within(o.zr2 + o.zi2 * o.bend));
    else
        return (o.n < 100) & within(o.zr2 + o.zi2);
}

template <class O>
[[gnu::always_inline]] inline void squares(O& o) {
    store(o.zr2, o.zr * o.zr);
    store(o.zi2, o.zi * o.zi);
}

// One step of a formula type's loop. Types 1, 2 and 12 take the squares first,
// type 10 last. c's parts are multiplied by the factors: in types 2 and 12 those of
// the deformation selectors, each found just before the statement that reads it
// (the second after zi was replaced); in the others by 1, which leaves them exact.
template <int Type, class O, class Factors>
[[gnu::always_inline]] inline void step(O& o, Factors& factors) {
    if constexpr (Type != 10) squares(o);
    store(o.zi, 2 * o.zi * o.zr + o.ci * factors.first(o));
    store(o.zr, o.zr2 - o.zi2 + o.cr * factors.second(o));
    o.n = o.n + 1;
    if constexpr (Type == 10) squares(o);
}

// The factors of types 1 and 10: none.
struct NoFactors {
    template <class O>
    [[gnu::always_inline]] double first(const O&) const {
        return 1;
    }
    template <class O>
    [[gnu::always_inline]] double second(const O&) const {
        return 1;
    }
};

// The factor the steps of types 2 and 12 read. A factor's statement that gives a
// finite factor sets it; a step before the point set one reads the factor the point
// before left.
template <class V, class M>
struct Fak {
    V value;
    M unset;        // true until the point sets a factor
    M read_before;  // a step read the factor the point before left
};

template <class V, class M>
[[gnu::always_inline]] inline void take(Fak<V, M>& f, const V& factor) {
    store(f.value, factor);
    f.unset = f.unset & failed(factor);
}

template <class V, class M>
[[gnu::always_inline]] inline V read(Fak<V, M>& f) {
    f.read_before = f.read_before | f.unset;
    return f.value;
}

}  // namespace tressil::step
