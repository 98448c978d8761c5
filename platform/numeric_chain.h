// Arithmetic under the failure rule with the check made once a chain of steps
// rather than at every step: a sum, difference or product with an operand that is
// not finite is not finite either, so a chain of them fails exactly where one of
// its steps would have, with the same value where none does. The check is made
// where a step is not of that kind: at a divisor (a finite number over an infinite
// one is 0), at a function's argument (which so has the bits it had) and at the
// chain's end (real()).
#pragma once

#include <cmath>

#include "platform/call_memo.h"
#include "platform/numeric.h"

namespace rt::chain {

struct Chain {
    double v;
    Chain(Real r) : v(r.v) {}  // NOLINT: implicit on purpose, as Real is
    Chain(double d) : v(d) {}  // NOLINT
    Chain(int d) : v(d) {}     // NOLINT
    Real real() const { return rt::checked(v); }
};
[[gnu::always_inline]] inline Chain operator+(Chain a, Chain b) { return a.v + b.v; }
[[gnu::always_inline]] inline Chain operator-(Chain a, Chain b) { return a.v - b.v; }
[[gnu::always_inline]] inline Chain operator*(Chain a, Chain b) { return a.v * b.v; }
[[gnu::always_inline]] inline Chain operator-(Chain a) { return -a.v; }
[[gnu::always_inline]] inline Chain operator/(Chain a, Chain b) { return Real(a.v) / b.real(); }
[[gnu::always_inline]] inline Chain ab(Chain a) { return std::fabs(a.v); }
[[gnu::always_inline]] inline Chain Int(Chain a) { return std::floor(a.v); }

// A checked function of numeric.h or call_memo.h, on arguments checked first.
template <class F>
struct at {
    F f;
    template <class... A>
    [[gnu::always_inline]] Chain operator()(A... a) const {
        return f(Chain(a).real()...);
    }
};
inline constexpr at sn{[](Real a) { return rt::sn(a); }};
inline constexpr at cs{[](Real a) { return rt::cs(a); }};
inline constexpr at tn{[](Real a) { return rt::tn(a); }};
inline constexpr at atn{[](Real a) { return rt::atn(a); }};
inline constexpr at sqr{[](Real a) { return rt::sqr(a); }};
inline constexpr at pw{[](Real a, Real b) { return rt::pw(a, b); }};

// The same through rt::memo's tables.
namespace memo {
inline constexpr at sn{rt::memo::sn};
inline constexpr at cs{rt::memo::cs};
inline constexpr at tn{rt::memo::tn};
inline constexpr at ln{rt::memo::ln};
inline constexpr at ex{rt::memo::ex};
inline constexpr at sqr{rt::memo::sqr};
inline constexpr at pw{rt::memo::pw};
}  // namespace memo

}  // namespace rt::chain
