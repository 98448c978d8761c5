// barvanivo1: the 240 field formulas, one function per table row. Each function
// is the row transcribed exactly under the formula notation: ^ binds before x and /, which bind before + and -; equal ranks group
// from the left (C++ does the same for + - * /); a parenthesis of the table is kept
// as written; a ^ b is pw(a, b). The row itself stands above each function.
// Any failing or non-finite intermediate makes the whole value the failure marker.
#include "colouring/field_formulas.h"

#include "platform/call_memo.h"
#include "platform/numeric_chain.h"

namespace colouring {
namespace {

using rt::Real;
using rt::chain::Chain;

// Each formula is written once over its number type N: rt::Real checks every step,
// rt::chain::Chain only where a step can turn a value that is not finite into one
// that is, which fails exactly where the other does and gives the same value
// elsewhere (platform/numeric_chain.h). The pictures take the Chain form: fewer
// checks on the path of a level that the next pixel's formula reads.
using rt::ab;
using rt::chain::ab;
#define RIDOR_EITHER(name)                                                            \
    inline constexpr struct {                                                         \
        template <class... A>                                                         \
        [[gnu::always_inline]] Real operator()(Real a, A... b) const {                \
            return rt::memo::name(a, Real(b)...);                                     \
        }                                                                             \
        template <class... A>                                                         \
        [[gnu::always_inline]] Chain operator()(Chain a, A... b) const {              \
            return rt::chain::memo::name(a, Chain(b)...);                             \
        }                                                                             \
    } name
RIDOR_EITHER(cs);
RIDOR_EITHER(ln);
RIDOR_EITHER(pw);
RIDOR_EITHER(sn);
RIDOR_EITHER(sqr);
RIDOR_EITHER(tn);
#undef RIDOR_EITHER

inline Real value(Real r) { return r; }
inline Real value(Chain c) { return c.real(); }

// The one constant that is not a whole number: 1/3 as the double quotient (family 10).
constexpr double third = 1.0 / 3.0;

// ---- family 1 ------------------------------------------------------------
// 1.1: x × x / r3 + y × y / r4
template <class N>
Real f1_1(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 + y * y / r4);
}
// 1.2: x × x / r3 − y × y / r4
template <class N>
Real f1_2(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 - y * y / r4);
}
// 1.3: x × x / r3 + x × y / r4
template <class N>
Real f1_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 + x * y / r4);
}
// 1.4: x × x / r3 − x × y / r4
template <class N>
Real f1_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 - x * y / r4);
}
// 1.5: x × x / r3 + y × y / r4 + x × sin(x)
template <class N>
Real f1_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 + y * y / r4 + x * sn(x));
}
// 1.6: x × x / r3 + y × y / r4 + x × cos(x)
template <class N>
Real f1_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 + y * y / r4 + x * cs(x));
}
// 1.7: x × x / r3 − y × y / r4 + x × sin(x)
template <class N>
Real f1_7(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 - y * y / r4 + x * sn(x));
}
// 1.8: x × x / r3 − y × y / r4 + x × cos(x)
template <class N>
Real f1_8(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 - y * y / r4 + x * cs(x));
}
// 1.9: x × x / r3 + x × y / r4 + x × sin(x)
template <class N>
Real f1_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 + x * y / r4 + x * sn(x));
}
// 1.10: x × x / r3 + x × y / r4 + x × cos(x)
template <class N>
Real f1_10(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 + x * y / r4 + x * cs(x));
}
// 1.11: x × x / r3 − x × y / r4 + x × sin(x)
template <class N>
Real f1_11(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 - x * y / r4 + x * sn(x));
}
// 1.12: x × x / r3 − x × y / r4 + x × cos(x)
template <class N>
Real f1_12(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 - x * y / r4 + x * cs(x));
}
// 1.13: r3 × sin(ln(abs(x))) + y
template <class N>
Real f1_13(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3};
    return value(r3 * sn(ln(ab(x))) + y);
}
// 1.14: r4 × sin(ln(abs(y))) + x
template <class N>
Real f1_14(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4};
    return value(r4 * sn(ln(ab(y))) + x);
}
// 1.15: r3 × cos(ln(abs(r4 × x)))
template <class N>
Real f1_15(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4};
    return value(r3 * cs(ln(ab(r4 * x))));
}
// ---- family 2 ------------------------------------------------------------
// 2.1: x × sin(ln(abs(x × y)))
template <class N>
Real f2_1(const colouring_state& s) {
    const N x{s.x}, y{s.y};
    return value(x * sn(ln(ab(x * y))));
}
// 2.2: y + cos(ln(abs(x × y)))
template <class N>
Real f2_2(const colouring_state& s) {
    const N x{s.x}, y{s.y};
    return value(y + cs(ln(ab(x * y))));
}
// 2.3: x × sin(ln(abs(x × y))) + y × sin(fi3)
template <class N>
Real f2_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, fi3{s.fi3};
    return value(x * sn(ln(ab(x * y))) + y * sn(fi3));
}
// 2.4: y × sin(ln(abs(x × y))) + x × sin(fi3)
template <class N>
Real f2_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, fi3{s.fi3};
    return value(y * sn(ln(ab(x * y))) + x * sn(fi3));
}
// 2.5: x × cos(ln(abs(x × x))) + y × sin(fi3)
template <class N>
Real f2_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, fi3{s.fi3};
    return value(x * cs(ln(ab(x * x))) + y * sn(fi3));
}
// 2.6: y × cos(ln(abs(y × y))) + x × sin(fi3)
template <class N>
Real f2_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, fi3{s.fi3};
    return value(y * cs(ln(ab(y * y))) + x * sn(fi3));
}
// 2.7: x × sin(ln(abs(x × x))) + y × cos(x × y)
template <class N>
Real f2_7(const colouring_state& s) {
    const N x{s.x}, y{s.y};
    return value(x * sn(ln(ab(x * x))) + y * cs(x * y));
}
// 2.8: x × sin(ln(abs(x + x))) + y × cos(x × r4)
template <class N>
Real f2_8(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4};
    return value(x * sn(ln(ab(x + x))) + y * cs(x * r4));
}
// 2.9: x × r3 × sin(ln(abs(x × r3))) + y × cos(x + r4)
template <class N>
Real f2_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * r3 * sn(ln(ab(x * r3))) + y * cs(x + r4));
}
// 2.10: y × r3 × sin(ln(abs(y × r3))) + x × cos(x × r4)
template <class N>
Real f2_10(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y * r3 * sn(ln(ab(y * r3))) + x * cs(x * r4));
}
// 2.11: x × r3 × sin(ln(abs(x × r3))) + y × cos(y × r4)
template <class N>
Real f2_11(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * r3 * sn(ln(ab(x * r3))) + y * cs(y * r4));
}
// 2.12: y × r4 × cos(ln(abs(y × r3))) + x × sin(x × r4)
template <class N>
Real f2_12(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y * r4 * cs(ln(ab(y * r3))) + x * sn(x * r4));
}
// 2.13: y × r4 × cos(ln(abs(y + x))) + r3 × sin(x × r4)
template <class N>
Real f2_13(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y * r4 * cs(ln(ab(y + x))) + r3 * sn(x * r4));
}
// 2.14: x + y × sin(ln(abs(x × r3))) + y × cos(x × r4)
template <class N>
Real f2_14(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x + y * sn(ln(ab(x * r3))) + y * cs(x * r4));
}
// 2.15: y × r3 × sin(ln(abs(x × r3))) + r4 × cos(r3 × y)
template <class N>
Real f2_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y * r3 * sn(ln(ab(x * r3))) + r4 * cs(r3 * y));
}
// ---- family 3 ------------------------------------------------------------
// 3.1: y × r4 × cos(ln(abs(x + y))) + r4 + sin(r3 × x)
template <class N>
Real f3_1(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y * r4 * cs(ln(ab(x + y))) + r4 + sn(r3 * x));
}
// 3.2: x × sin(x) + y × sin(y) + r3 × sin(r3) + r4 × sin(r4)
template <class N>
Real f3_2(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * sn(x) + y * sn(y) + r3 * sn(r3) + r4 * sn(r4));
}
// 3.3: x × cos(x) + y × cos(y) + r3 × cos(r3) + r4 × cos(r4)
template <class N>
Real f3_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * cs(x) + y * cs(y) + r3 * cs(r3) + r4 * cs(r4));
}
// 3.4: x × sin(x) + y × cos(y) + r3 × sin(r3) + r4 × cos(r4)
template <class N>
Real f3_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * sn(x) + y * cs(y) + r3 * sn(r3) + r4 * cs(r4));
}
// 3.5: x × cos(x) + y × sin(y) + r3 × cos(r3) + r4 × sin(r4)
template <class N>
Real f3_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * cs(x) + y * sn(y) + r3 * cs(r3) + r4 * sn(r4));
}
// 3.6: x × sin(x × x) + y × sin(y × y) + x × y × sin(x × y)
template <class N>
Real f3_6(const colouring_state& s) {
    const N x{s.x}, y{s.y};
    return value(x * sn(x * x) + y * sn(y * y) + x * y * sn(x * y));
}
// 3.7: x × sin(x × x) + y × cos(y × y)
template <class N>
Real f3_7(const colouring_state& s) {
    const N x{s.x}, y{s.y};
    return value(x * sn(x * x) + y * cs(y * y));
}
// 3.8: x × cos(y × y) + y × sin(x × x)
template <class N>
Real f3_8(const colouring_state& s) {
    const N x{s.x}, y{s.y};
    return value(x * cs(y * y) + y * sn(x * x));
}
// 3.9: r3 × sin(r3) + r4 × sin(r4)
template <class N>
Real f3_9(const colouring_state& s) {
    const N r3{s.r3}, r4{s.r4};
    return value(r3 * sn(r3) + r4 * sn(r4));
}
// 3.10: r3 × sin(r3) + r4 × cos(r4) + sqrt(r3 × r4)
template <class N>
Real f3_10(const colouring_state& s) {
    const N r3{s.r3}, r4{s.r4};
    return value(r3 * sn(r3) + r4 * cs(r4) + sqr(r3 * r4));
}
// 3.11: r3 × sin(r3) + r4 × sin(r4) + x × sin(sqrt(r3 × r4))
template <class N>
Real f3_11(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4};
    return value(r3 * sn(r3) + r4 * sn(r4) + x * sn(sqr(r3 * r4)));
}
// 3.12: r3 × cos(r3) + r4 × cos(r4) + x × cos(sqrt(r3 × r4))
template <class N>
Real f3_12(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4};
    return value(r3 * cs(r3) + r4 * cs(r4) + x * cs(sqr(r3 * r4)));
}
// 3.13: dx3 × sin(dx3) + dx4 × sin(dx4) + dy3 + sin(dy3) + dy4 × sin(dy4)
template <class N>
Real f3_13(const colouring_state& s) {
    const N dx3{s.dx3}, dx4{s.dx4}, dy3{s.dy3}, dy4{s.dy4};
    return value(dx3 * sn(dx3) + dx4 * sn(dx4) + dy3 + sn(dy3) + dy4 * sn(dy4));
}
// 3.14: dx3 × sin(dx3) − dx4 × cos(dx4) + dy3 × sin(dy3) − dy4 × cos(dy4)
template <class N>
Real f3_14(const colouring_state& s) {
    const N dx3{s.dx3}, dx4{s.dx4}, dy3{s.dy3}, dy4{s.dy4};
    return value(dx3 * sn(dx3) - dx4 * cs(dx4) + dy3 * sn(dy3) - dy4 * cs(dy4));
}
// 3.15: x × fi3 × sin(fi3) + y × fi4 × sin(fi4)
template <class N>
Real f3_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, fi3{s.fi3}, fi4{s.fi4};
    return value(x * fi3 * sn(fi3) + y * fi4 * sn(fi4));
}
// ---- family 4 ------------------------------------------------------------
// 4.1: r3 + x × sin(cos(r3)) / cos(r4)
template <class N>
Real f4_1(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4};
    return value(r3 + x * sn(cs(r3)) / cs(r4));
}
// 4.2: r3 + y × sin(cos(tan(r3))) + cos(r4) − sin(y / r3)
template <class N>
Real f4_2(const colouring_state& s) {
    const N y{s.y}, r3{s.r3}, r4{s.r4};
    return value(r3 + y * sn(cs(tn(r3))) + cs(r4) - sn(y / r3));
}
// 4.3: r3 + y × sin(cos(tan(r3))) + x × cos(sin(tan(r4)))
template <class N>
Real f4_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(r3 + y * sn(cs(tn(r3))) + x * cs(sn(tn(r4))));
}
// 4.4: r3 + y × sin(cos(tan(x))) + x × cos(sin(tan(r4)))
template <class N>
Real f4_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(r3 + y * sn(cs(tn(x))) + x * cs(sn(tn(r4))));
}
// 4.5: r3 + y × sin(cos(tan(y))) + x × cos(sin(tan(r4)))
template <class N>
Real f4_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(r3 + y * sn(cs(tn(y))) + x * cs(sn(tn(r4))));
}
// 4.6: x + r4 × sin(y × r3) + r3 × cos(x × r4) + ln(r4)
template <class N>
Real f4_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x + r4 * sn(y * r3) + r3 * cs(x * r4) + ln(r4));
}
// 4.7: x + ln(abs(r4 × sin(y × r3) + r3 × cos(x × r4) × ln(abs(y))))
template <class N>
Real f4_7(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x + ln(ab(r4 * sn(y * r3) + r3 * cs(x * r4) * ln(ab(y)))));
}
// 4.8: x + ln(abs(r4 × sin(y × r3) + r3 × cos(x × r4) + ln(r4)))
template <class N>
Real f4_8(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x + ln(ab(r4 * sn(y * r3) + r3 * cs(x * r4) + ln(r4))));
}
// 4.9: r3 + ln(abs(y × sin(cos(y × x)) + r4 × cos(sin(r4))))
template <class N>
Real f4_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(r3 + ln(ab(y * sn(cs(y * x)) + r4 * cs(sn(r4)))));
}
// 4.10: r3 + ln(abs(y × sin(cos(y × x)) + r4 × cos(sin(r4 × r3))))
template <class N>
Real f4_10(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(r3 + ln(ab(y * sn(cs(y * x)) + r4 * cs(sn(r4 * r3)))));
}
// 4.11: r3 + ln(abs(x × sin(cos(r3)) / cos(r4 × x)))
template <class N>
Real f4_11(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4};
    return value(r3 + ln(ab(x * sn(cs(r3)) / cs(r4 * x))));
}
// 4.12: r3 + r4 + ln(abs(x × sin(cos(r3)) × cos(r4 × x)))
template <class N>
Real f4_12(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4};
    return value(r3 + r4 + ln(ab(x * sn(cs(r3)) * cs(r4 * x))));
}
// 4.13: x + ln(abs(x + r4 × sin(y × r3))) + r3 × cos(r4) + ln(r4)
template <class N>
Real f4_13(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x + ln(ab(x + r4 * sn(y * r3))) + r3 * cs(r4) + ln(r4));
}
// 4.14: ln(abs(r3 + y × sin(cos(sin(x × r3))))) + x × cos(sin(cos(r4 × x)))
template <class N>
Real f4_14(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(ab(r3 + y * sn(cs(sn(x * r3))))) + x * cs(sn(cs(r4 * x))));
}
// 4.15: x × ln(abs(x + r4 × sin(y × r3))) + ln(abs(r3 × cos(r4) + ln(r4)))
template <class N>
Real f4_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * ln(ab(x + r4 * sn(y * r3))) + ln(ab(r3 * cs(r4) + ln(r4))));
}
// ---- family 5 ------------------------------------------------------------
// 5.1: r3 + y × sin(fi3 × sin(fi3 × y × x)) / ln(abs(y × fi4 × sin(fi4)))
template <class N>
Real f5_1(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, fi3{s.fi3}, fi4{s.fi4};
    return value(r3 + y * sn(fi3 * sn(fi3 * y * x)) / ln(ab(y * fi4 * sn(fi4))));
}
// 5.2: r4 + ln(abs(sin(x × y × fi3))) + ln(abs(r3 × cos(fi4)))
template <class N>
Real f5_2(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, fi3{s.fi3}, fi4{s.fi4};
    return value(r4 + ln(ab(sn(x * y * fi3))) + ln(ab(r3 * cs(fi4))));
}
// 5.3: x + x × sin(fi3) + y × sin(fi4) + ln(abs(r3 × sin(r3 × x) + r4 × sin(r4 × y)))
template <class N>
Real f5_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, fi3{s.fi3}, fi4{s.fi4};
    return value(x + x * sn(fi3) + y * sn(fi4) + ln(ab(r3 * sn(r3 * x) + r4 * sn(r4 * y))));
}
// 5.4: r4 + ln(abs(sin(x × y × fi3))) / ln(abs(r3 × cos(fi4)))
template <class N>
Real f5_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, fi3{s.fi3}, fi4{s.fi4};
    return value(r4 + ln(ab(sn(x * y * fi3))) / ln(ab(r3 * cs(fi4))));
}
// 5.5: y − r3 + ln(abs(cos(x × r3))) × ln(abs(r3 × sin(y × fi4)))
template <class N>
Real f5_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, fi4{s.fi4};
    return value(y - r3 + ln(ab(cs(x * r3))) * ln(ab(r3 * sn(y * fi4))));
}
// 5.6: x × x / r3 + ln(abs(y × y / r4)) × cos(r3 × x) + y
template <class N>
Real f5_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * x / r3 + ln(ab(y * y / r4)) * cs(r3 * x) + y);
}
// 5.7: r3 × r4 + ln(abs(y + r4)) × cos(r3 × x) + r3 / sin(cos(fi4))
template <class N>
Real f5_7(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, fi4{s.fi4};
    return value(r3 * r4 + ln(ab(y + r4)) * cs(r3 * x) + r3 / sn(cs(fi4)));
}
// 5.8: y × sin(ln(abs(x × r3))) × sin(cos(r4 × y))
template <class N>
Real f5_8(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y * sn(ln(ab(x * r3))) * sn(cs(r4 * y)));
}
// 5.9: x + sin(ln(abs(x × r3))) × sin(cos(r4 × y))
template <class N>
Real f5_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x + sn(ln(ab(x * r3))) * sn(cs(r4 * y)));
}
// 5.10: x × sin(ln(abs(x × r3))) × sin(cos(r4 × y))
template <class N>
Real f5_10(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * sn(ln(ab(x * r3))) * sn(cs(r4 * y)));
}
// 5.11: y + sin(ln(abs(x × r3))) × sin(cos(r4 × y))
template <class N>
Real f5_11(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y + sn(ln(ab(x * r3))) * sn(cs(r4 * y)));
}
// 5.12: y + sin(ln(abs(x × r3))) / sin(cos(r4 × x))
template <class N>
Real f5_12(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y + sn(ln(ab(x * r3))) / sn(cs(r4 * x)));
}
// 5.13: y × sin(ln(abs(x × r3))) / sin(cos(r4 × y))
template <class N>
Real f5_13(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y * sn(ln(ab(x * r3))) / sn(cs(r4 * y)));
}
// 5.14: x + sin(ln(abs(x × r3))) / sin(cos(r4 × y))
template <class N>
Real f5_14(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x + sn(ln(ab(x * r3))) / sn(cs(r4 * y)));
}
// 5.15: x × sin(ln(abs(x + r3))) / sin(cos(r4 × y)) + sin(fi4)
template <class N>
Real f5_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, fi4{s.fi4};
    return value(x * sn(ln(ab(x + r3))) / sn(cs(r4 * y)) + sn(fi4));
}
// ---- family 6 ------------------------------------------------------------
// 6.1: x + (x / r3) × ln(abs(y × y / r4)) × cos(r3 × x) + y
template <class N>
Real f6_1(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x + (x / r3) * ln(ab(y * y / r4)) * cs(r3 * x) + y);
}
// 6.2: y + (x / r3) × ln(abs(x × y / r4)) × cos(r3 × x) + x
template <class N>
Real f6_2(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y + (x / r3) * ln(ab(x * y / r4)) * cs(r3 * x) + x);
}
// 6.3: x + ln(abs((y / r3) × ln(abs(x × y)) × cos(r3 × x) + y))
template <class N>
Real f6_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3};
    return value(x + ln(ab((y / r3) * ln(ab(x * y)) * cs(r3 * x) + y)));
}
// 6.4: x − ln(abs((y / r3) × ln(abs(x × x / r4)) × cos(r3 × x) + y)) + y
template <class N>
Real f6_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x - ln(ab((y / r3) * ln(ab(x * x / r4)) * cs(r3 * x) + y)) + y);
}
// 6.5: x − sqrt(abs((y / r3) × ln(abs(x × x / r4)) × sin(r3 × x) + y)) × y
template <class N>
Real f6_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x - sqr(ab((y / r3) * ln(ab(x * x / r4)) * sn(r3 * x) + y)) * y);
}
// 6.6: r4 + sqrt(abs(y × r3 × ln(abs(x × x / r4)) × sin(r3 × x) + y)) × y
template <class N>
Real f6_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(r4 + sqr(ab(y * r3 * ln(ab(x * x / r4)) * sn(r3 * x) + y)) * y);
}
// 6.7: y + ln(abs(r4 × r3 × sqrt(abs(y × y / r4)) × sin(r3 × x) + y)) + y
template <class N>
Real f6_7(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y + ln(ab(r4 * r3 * sqr(ab(y * y / r4)) * sn(r3 * x) + y)) + y);
}
// 6.8: y × ln(abs(r4 × r3 × sqrt(abs(y × y / r4)) / sin(r3 × x) + y)) + x
template <class N>
Real f6_8(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y * ln(ab(r4 * r3 * sqr(ab(y * y / r4)) / sn(r3 * x) + y)) + x);
}
// 6.9: x + ln(abs(sin(cos(r3 + r4) + cos(sin(x + y)))))
template <class N>
Real f6_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x + ln(ab(sn(cs(r3 + r4) + cs(sn(x + y))))));
}
// 6.10: y + ln(abs(sin(cos(r3 + r4) + cos(sin(x + y)))))
template <class N>
Real f6_10(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y + ln(ab(sn(cs(r3 + r4) + cs(sn(x + y))))));
}
// 6.11: x × ln(abs(sin(cos(r3 + r4) + cos(sin(x + y)))))
template <class N>
Real f6_11(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(x * ln(ab(sn(cs(r3 + r4) + cs(sn(x + y))))));
}
// 6.12: y × ln(abs(sin(cos(r3 + r4) + cos(sin(x + y)))))
template <class N>
Real f6_12(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(y * ln(ab(sn(cs(r3 + r4) + cs(sn(x + y))))));
}
// 6.13: r3 + ln(abs(sin(cos(r3 + r4) + cos(sin(x + y)))))
template <class N>
Real f6_13(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(r3 + ln(ab(sn(cs(r3 + r4) + cs(sn(x + y))))));
}
// 6.14: r3 + ln(abs(sin(cos(r3 × r4) + cos(sin(x + y)))))
template <class N>
Real f6_14(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(r3 + ln(ab(sn(cs(r3 * r4) + cs(sn(x + y))))));
}
// 6.15: r3 + ln(abs(sin(cos(r3 × r4) + cos(sin(x + y))) + sqrt(abs(x))))
template <class N>
Real f6_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(r3 + ln(ab(sn(cs(r3 * r4) + cs(sn(x + y))) + sqr(ab(x)))));
}
// ---- family 7 ------------------------------------------------------------
// 7.1: y + ln(sqrt(abs(sin(y × r4) + cos(x) + tan(r5) + sin(x × y))))
template <class N>
Real f7_1(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(y + ln(sqr(ab(sn(y * r4) + cs(x) + tn(r5) + sn(x * y)))));
}
// 7.2: x + ln(sqrt(abs(sin(y × r4) + cos(x) + tan(r5) + sin(x × y))))
template <class N>
Real f7_2(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(x + ln(sqr(ab(sn(y * r4) + cs(x) + tn(r5) + sn(x * y)))));
}
// 7.3: y × ln(sqrt(abs(sin(y × r4) + cos(x) + tan(r5) + sin(x × y))))
template <class N>
Real f7_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(y * ln(sqr(ab(sn(y * r4) + cs(x) + tn(r5) + sn(x * y)))));
}
// 7.4: x × ln(sqrt(abs(sin(y × r4) + cos(x) + tan(r5) + sin(x × y))))
template <class N>
Real f7_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(x * ln(sqr(ab(sn(y * r4) + cs(x) + tn(r5) + sn(x * y)))));
}
// 7.5: y + ln(sqrt(abs(sin(y × r4) × cos(x) × tan(r5) × sin(x × y))))
template <class N>
Real f7_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(y + ln(sqr(ab(sn(y * r4) * cs(x) * tn(r5) * sn(x * y)))));
}
// 7.6: x + ln(sqrt(abs(sin(y × r4) × cos(x) × tan(r5) × sin(x × y))))
template <class N>
Real f7_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(x + ln(sqr(ab(sn(y * r4) * cs(x) * tn(r5) * sn(x * y)))));
}
// 7.7: y × ln(sqrt(abs(sin(y × r4) × cos(x) × tan(r5) × sin(x × y))))
template <class N>
Real f7_7(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(y * ln(sqr(ab(sn(y * r4) * cs(x) * tn(r5) * sn(x * y)))));
}
// 7.8: x × ln(sqrt(abs(sin(y × r4) × cos(x) × tan(r5) × sin(x × y))))
template <class N>
Real f7_8(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(x * ln(sqr(ab(sn(y * r4) * cs(x) * tn(r5) * sn(x * y)))));
}
// 7.9: y + ln(sqrt(abs(sin(cos(tan(x × y))) + cos(r3 × y) + sin(x))))
template <class N>
Real f7_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3};
    return value(y + ln(sqr(ab(sn(cs(tn(x * y))) + cs(r3 * y) + sn(x)))));
}
// 7.10: x + ln(sqrt(abs(sin(cos(tan(x × y))) + cos(r3 × y) + sin(x))))
template <class N>
Real f7_10(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3};
    return value(x + ln(sqr(ab(sn(cs(tn(x * y))) + cs(r3 * y) + sn(x)))));
}
// 7.11: y × ln(sqrt(abs(sin(cos(tan(x × y))) + cos(r3 × y) + sin(x))))
template <class N>
Real f7_11(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3};
    return value(y * ln(sqr(ab(sn(cs(tn(x * y))) + cs(r3 * y) + sn(x)))));
}
// 7.12: abs(x) × ln(sqrt(abs(sin(cos(tan(x × y))) + cos(r3 × y) + sin(x))))
template <class N>
Real f7_12(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3};
    return value(ab(x) * ln(sqr(ab(sn(cs(tn(x * y))) + cs(r3 * y) + sn(x)))));
}
// 7.13: abs(y) × sin(ln(abs(tan(cos(x × r4))))) + x
template <class N>
Real f7_13(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4};
    return value(ab(y) * sn(ln(ab(tn(cs(x * r4))))) + x);
}
// 7.14: ln(abs(y × sin(cos(tan(r3))))) + ln(abs(x × cos(sin(tan(r4)))))
template <class N>
Real f7_14(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(ab(y * sn(cs(tn(r3))))) + ln(ab(x * cs(sn(tn(r4))))));
}
// 7.15: ln(abs(x)) × (y × sin(x) + x × cos(y) + r5 × tan(r5)) + ln(abs(x + y × r5))
template <class N>
Real f7_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r5{s.r5};
    return value(ln(ab(x)) * (y * sn(x) + x * cs(y) + r5 * tn(r5)) + ln(ab(x + y * r5)));
}
// ---- family 8 ------------------------------------------------------------
// 8.1: r3 + sin(x × r3) + ln(abs(r5 × r4 − y)) × sqrt(abs(sin(x) × x))
template <class N>
Real f8_1(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5};
    return value(r3 + sn(x * r3) + ln(ab(r5 * r4 - y)) * sqr(ab(sn(x) * x)));
}
// 8.2: r4 + tan(x + sin(ln(abs(r4 × y + r5))) × cos(ln(abs(y / r4))))
template <class N>
Real f8_2(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(r4 + tn(x + sn(ln(ab(r4 * y + r5))) * cs(ln(ab(y / r4)))));
}
// 8.3: ln(abs(cos(ln(abs(x × sin(x / r3)))) × x × r3 × r4 × r5 × sin(y)))
template <class N>
Real f8_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5};
    return value(ln(ab(cs(ln(ab(x * sn(x / r3)))) * x * r3 * r4 * r5 * sn(y))));
}
// 8.4: ln(abs(r4 × sin(r3 + x − y) + r5 × cos(fi5 + r4 × y))) + r4
template <class N>
Real f8_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, fi5{s.fi5};
    return value(ln(ab(r4 * sn(r3 + x - y) + r5 * cs(fi5 + r4 * y))) + r4);
}
// 8.5: ln(abs(r4 × sin(r3 + x − y) + r5 × cos(fi5 + r4 × y))) + ln(abs(r4 × x))
template <class N>
Real f8_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, fi5{s.fi5};
    return value(ln(ab(r4 * sn(r3 + x - y) + r5 * cs(fi5 + r4 * y))) + ln(ab(r4 * x)));
}
// 8.6: ln(abs(r4 + sin(r3 + x − y) + r5 × cos(fi5 + r4 × y) − r3 × sin(r4 × x))) + r5
template <class N>
Real f8_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, fi5{s.fi5};
    return value(ln(ab(r4 + sn(r3 + x - y) + r5 * cs(fi5 + r4 * y) - r3 * sn(r4 * x))) + r5);
}
// 8.7: ln(abs(r4 + sin(r3 + x − y) + r5 × cos(fi5 + r4 × y) − r3 × sin(r4 × x))) + x
template <class N>
Real f8_7(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, fi5{s.fi5};
    return value(ln(ab(r4 + sn(r3 + x - y) + r5 * cs(fi5 + r4 * y) - r3 * sn(r4 * x))) + x);
}
// 8.8: ln(abs(r4 × sin(r3 + x − y) + r5 × cos(fi5 + r4 + y) − r3 × sin(r4 + x))) + x + y + r3
template <class N>
Real f8_8(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, fi5{s.fi5};
    return value(ln(ab(r4 * sn(r3 + x - y) + r5 * cs(fi5 + r4 + y) - r3 * sn(r4 + x))) + x + y + r3);
}
// 8.9: ln(abs(r3 + x × sin(x) + y × cos(y))) + ln(abs(r3 × cos(r3) + r4 × cos(r4)))
template <class N>
Real f8_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(ab(r3 + x * sn(x) + y * cs(y))) + ln(ab(r3 * cs(r3) + r4 * cs(r4))));
}
// 8.10: ln(abs(r3 + x × sin(x) − y × cos(y))) × ln(abs(r3 × cos(r3) − r4 × cos(r4)))
template <class N>
Real f8_10(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(ab(r3 + x * sn(x) - y * cs(y))) * ln(ab(r3 * cs(r3) - r4 * cs(r4))));
}
// 8.11: ln(abs(r3 × x × sin(x))) × ln(abs(r3 × cos(r3)))
template <class N>
Real f8_11(const colouring_state& s) {
    const N x{s.x}, r3{s.r3};
    return value(ln(ab(r3 * x * sn(x))) * ln(ab(r3 * cs(r3))));
}
// 8.12: r3 + ln(abs(r3 + x × sin(x))) / ln(abs(r3 × cos(r3)))
template <class N>
Real f8_12(const colouring_state& s) {
    const N x{s.x}, r3{s.r3};
    return value(r3 + ln(ab(r3 + x * sn(x))) / ln(ab(r3 * cs(r3))));
}
// 8.13: x + (ln(abs(y × cos(y))) + ln(abs(x × sin(x))) + ln(abs(r3 × cos(r3))))
template <class N>
Real f8_13(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3};
    return value(x + (ln(ab(y * cs(y))) + ln(ab(x * sn(x))) + ln(ab(r3 * cs(r3)))));
}
// 8.14: sqrt(abs(ln(abs(y × cos(y))) × ln(abs(x × sin(x))))) + x × sin(y)
template <class N>
Real f8_14(const colouring_state& s) {
    const N x{s.x}, y{s.y};
    return value(sqr(ab(ln(ab(y * cs(y))) * ln(ab(x * sn(x))))) + x * sn(y));
}
// 8.15: ln(r4) × sqrt(abs(y × sin(cos(tan(r3))) + x × sin(y / r3))) + (y + sin(r3))
template <class N>
Real f8_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(r4) * sqr(ab(y * sn(cs(tn(r3))) + x * sn(y / r3))) + (y + sn(r3)));
}
// ---- family 9 ------------------------------------------------------------
// 9.1: ln(abs(x × sin(y) × y × cos(x) × ln(r4))) × tan(r5)
template <class N>
Real f9_1(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(ln(ab(x * sn(y) * y * cs(x) * ln(r4))) * tn(r5));
}
// 9.2: ln(abs(y × sin(x) × x × cos(y) × ln(r4))) × tan(r5)
template <class N>
Real f9_2(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(ln(ab(y * sn(x) * x * cs(y) * ln(r4))) * tn(r5));
}
// 9.3: ln(abs(ln(abs(y × sin(x) × x × cos(y) × ln(r4))) × tan(r5)))
template <class N>
Real f9_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5};
    return value(ln(ab(ln(ab(y * sn(x) * x * cs(y) * ln(r4))) * tn(r5))));
}
// 9.4: dx4 + ln(abs(ln(abs(y × sin(x) × x × cos(y) × ln(r4))) × tan(r5)))
template <class N>
Real f9_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, dx4{s.dx4};
    return value(dx4 + ln(ab(ln(ab(y * sn(x) * x * cs(y) * ln(r4))) * tn(r5))));
}
// 9.5: x × fi4 × ln(abs(ln(abs(y × sin(x) × x × cos(y) × ln(r4))) × tan(r5)))
template <class N>
Real f9_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, fi4{s.fi4};
    return value(x * fi4 * ln(ab(ln(ab(y * sn(x) * x * cs(y) * ln(r4))) * tn(r5))));
}
// 9.6: ln(abs(x × sin(r3) × y × cos(r4) × ln(r4))) × tan(x)
template <class N>
Real f9_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(ab(x * sn(r3) * y * cs(r4) * ln(r4))) * tn(x));
}
// 9.7: ln(abs(x × sin(r3) × y × cos(r4) × ln(r4))) × tan(y)
template <class N>
Real f9_7(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(ab(x * sn(r3) * y * cs(r4) * ln(r4))) * tn(y));
}
// 9.8: ln(abs(x × sin(r3) × y × cos(r4) × ln(r4))) × tan(x × y)
template <class N>
Real f9_8(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(ab(x * sn(r3) * y * cs(r4) * ln(r4))) * tn(x * y));
}
// 9.9: ln(abs(x × sin(r3) × y × cos(r4) × ln(r4))) × tan(abs(x × y))
template <class N>
Real f9_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(ab(x * sn(r3) * y * cs(r4) * ln(r4))) * tn(ab(x * y)));
}
// 9.10: ln(abs(x × sin(r3) × y × cos(r4) × ln(r4))) × tan(abs(r4 × fi3))
template <class N>
Real f9_10(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, fi3{s.fi3};
    return value(ln(ab(x * sn(r3) * y * cs(r4) * ln(r4))) * tn(ab(r4 * fi3)));
}
// 9.11: ln(abs(x × sin(r3) × y × cos(r4) × ln(r4))) × sin(x)
template <class N>
Real f9_11(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(ab(x * sn(r3) * y * cs(r4) * ln(r4))) * sn(x));
}
// 9.12: ln(abs(x × sin(r3) × y × cos(r4) × ln(r4))) × sqrt(abs(x))
template <class N>
Real f9_12(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(ab(x * sn(r3) * y * cs(r4) * ln(r4))) * sqr(ab(x)));
}
// 9.13: ln(abs(x × sin(r3) × y × cos(r4) × ln(r4))) × sqrt(abs(y))
template <class N>
Real f9_13(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4};
    return value(ln(ab(x * sn(r3) * y * cs(r4) * ln(r4))) * sqr(ab(y)));
}
// 9.14: ln(abs(x × sin(r3) × y × cos(r4) × ln(r4))) × ln(abs(r4 + fi3 + dx5))
template <class N>
Real f9_14(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, dx5{s.dx5}, fi3{s.fi3};
    return value(ln(ab(x * sn(r3) * y * cs(r4) * ln(r4))) * ln(ab(r4 + fi3 + dx5)));
}
// 9.15: ln(abs(x × sin(r3) × y × cos(r4) × ln(r4))) × sqrt(abs(r4 + fi3 + dx5))
template <class N>
Real f9_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, dx5{s.dx5}, fi3{s.fi3};
    return value(ln(ab(x * sn(r3) * y * cs(r4) * ln(r4))) * sqr(ab(r4 + fi3 + dx5)));
}
// ---- family 10 ------------------------------------------------------------
// 10.1: (abs(ln(abs(tan(r5)))) ^ (1/3)) × abs(x)
template <class N>
Real f10_1(const colouring_state& s) {
    const N x{s.x}, r5{s.r5};
    return value((pw(ab(ln(ab(tn(r5)))), third)) * ab(x));
}
// 10.2: abs(ln(abs(tan(r5)))) ^ (1/3) + abs(x)
template <class N>
Real f10_2(const colouring_state& s) {
    const N x{s.x}, r5{s.r5};
    return value(pw(ab(ln(ab(tn(r5)))), third) + ab(x));
}
// 10.3: (abs(ln(abs(tan(r5)))) ^ (1/3)) × abs(y)
template <class N>
Real f10_3(const colouring_state& s) {
    const N y{s.y}, r5{s.r5};
    return value((pw(ab(ln(ab(tn(r5)))), third)) * ab(y));
}
// 10.4: abs(ln(abs(tan(r5)))) ^ (1/3) + abs(y)
template <class N>
Real f10_4(const colouring_state& s) {
    const N y{s.y}, r5{s.r5};
    return value(pw(ab(ln(ab(tn(r5)))), third) + ab(y));
}
// 10.5: (abs(ln(abs(tan(r5)))) ^ (1/3)) × abs(x) + r3
template <class N>
Real f10_5(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r5{s.r5};
    return value((pw(ab(ln(ab(tn(r5)))), third)) * ab(x) + r3);
}
// 10.6: abs(ln(abs(tan(r5)))) ^ (1/3) + abs(x) + r3
template <class N>
Real f10_6(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r5{s.r5};
    return value(pw(ab(ln(ab(tn(r5)))), third) + ab(x) + r3);
}
// 10.7: (abs(ln(abs(tan(r5)))) ^ (1/3)) × abs(y) + r3
template <class N>
Real f10_7(const colouring_state& s) {
    const N y{s.y}, r3{s.r3}, r5{s.r5};
    return value((pw(ab(ln(ab(tn(r5)))), third)) * ab(y) + r3);
}
// 10.8: abs(ln(abs(tan(r5)))) ^ (1/3) + abs(y) + r3
template <class N>
Real f10_8(const colouring_state& s) {
    const N y{s.y}, r3{s.r3}, r5{s.r5};
    return value(pw(ab(ln(ab(tn(r5)))), third) + ab(y) + r3);
}
// 10.9: (abs(ln(abs(tan(r5)))) ^ (1/3)) × abs(x) + r3 × sin(r4)
template <class N>
Real f10_9(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4}, r5{s.r5};
    return value((pw(ab(ln(ab(tn(r5)))), third)) * ab(x) + r3 * sn(r4));
}
// 10.10: abs(ln(abs(tan(r5)))) ^ (1/3) + abs(x) + r3 × sin(r4)
template <class N>
Real f10_10(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4}, r5{s.r5};
    return value(pw(ab(ln(ab(tn(r5)))), third) + ab(x) + r3 * sn(r4));
}
// 10.11: (abs(ln(abs(tan(r5)))) ^ (1/3)) × abs(y) + r3 × sin(r4)
template <class N>
Real f10_11(const colouring_state& s) {
    const N y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5};
    return value((pw(ab(ln(ab(tn(r5)))), third)) * ab(y) + r3 * sn(r4));
}
// 10.12: abs(ln(abs(tan(r5)))) ^ (1/3) + abs(y) + r3 × sin(r4)
template <class N>
Real f10_12(const colouring_state& s) {
    const N y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5};
    return value(pw(ab(ln(ab(tn(r5)))), third) + ab(y) + r3 * sn(r4));
}
// 10.13: (abs(ln(abs(tan(r5)))) ^ (1/3)) × abs(x) + ln(abs(r3 × tan(r4)))
template <class N>
Real f10_13(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4}, r5{s.r5};
    return value((pw(ab(ln(ab(tn(r5)))), third)) * ab(x) + ln(ab(r3 * tn(r4))));
}
// 10.14: abs(ln(abs(tan(r5)))) ^ (1/3) + abs(x) + ln(abs(r3 × tan(r4)))
template <class N>
Real f10_14(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4}, r5{s.r5};
    return value(pw(ab(ln(ab(tn(r5)))), third) + ab(x) + ln(ab(r3 * tn(r4))));
}
// 10.15: (abs(ln(abs(tan(r5)))) ^ (1/3)) × abs(y) + ln(abs(r3 × sin(r4)))
template <class N>
Real f10_15(const colouring_state& s) {
    const N y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5};
    return value((pw(ab(ln(ab(tn(r5)))), third)) * ab(y) + ln(ab(r3 * sn(r4))));
}
// ---- family 11 ------------------------------------------------------------
// head 11: izraz = ln(r3) ^ (r4 / (1 + r5))
template <class N>
Real head11(const colouring_state& s) {
    const N r3{s.r3}, r4{s.r4}, r5{s.r5};
    return value(pw(ln(r3), r4 / (1 + r5)));
}
// 11.1: izraz × ln(abs(r4 × sin(x × r5)))
template <class N>
Real f11_1(const colouring_state& s) {
    const N x{s.x}, r4{s.r4}, r5{s.r5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x * r5))));
}
// 11.2: izraz × ln(abs(r4 × sin(x + r5)))
template <class N>
Real f11_2(const colouring_state& s) {
    const N x{s.x}, r4{s.r4}, r5{s.r5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x + r5))));
}
// 11.3: izraz × ln(abs(r4 × sin(x + r5) × cos(x × y)))
template <class N>
Real f11_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x + r5) * cs(x * y))));
}
// 11.4: izraz × ln(abs(r4 × sin(x + r5) × cos(r3 × fi5)))
template <class N>
Real f11_4(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4}, r5{s.r5}, fi5{s.fi5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x + r5) * cs(r3 * fi5))));
}
// 11.5: izraz × ln(abs(r4 × sin(x + r5) × cos(y / x)))
template <class N>
Real f11_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x + r5) * cs(y / x))));
}
// 11.6: izraz × ln(abs(r4 × sin(x + r5) / cos(y × x)))
template <class N>
Real f11_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x + r5) / cs(y * x))));
}
// 11.7: izraz × ln(abs(r4 × sin(x + r5) / cos(r3 × fi5)))
template <class N>
Real f11_7(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4}, r5{s.r5}, fi5{s.fi5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x + r5) / cs(r3 * fi5))));
}
// 11.8: izraz × ln(abs(r4 × sin(x + r5) / cos(y / x)))
template <class N>
Real f11_8(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x + r5) / cs(y / x))));
}
// 11.9: izraz × ln(abs(r4 × sin(x × r5) × cos(x × y)))
template <class N>
Real f11_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x * r5) * cs(x * y))));
}
// 11.10: izraz × ln(abs(r4 × sin(x × r5) × cos(r3 + fi5)))
template <class N>
Real f11_10(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4}, r5{s.r5}, fi5{s.fi5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x * r5) * cs(r3 + fi5))));
}
// 11.11: izraz × ln(abs(r4 × sin(x × r5) × cos(y / x)))
template <class N>
Real f11_11(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x * r5) * cs(y / x))));
}
// 11.12: izraz × ln(abs(r4 × sin(x × r5) / cos(x × y)))
template <class N>
Real f11_12(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x * r5) / cs(x * y))));
}
// 11.13: izraz × ln(abs(r4 × sin(x × r5) / cos(r3 × fi5)))
template <class N>
Real f11_13(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4}, r5{s.r5}, fi5{s.fi5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x * r5) / cs(r3 * fi5))));
}
// 11.14: izraz × ln(abs(r4 × sin(x × r5) / cos(y / x)))
template <class N>
Real f11_14(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, izraz{s.izraz};
    return value(izraz * ln(ab(r4 * sn(x * r5) / cs(y / x))));
}
// 11.15: izraz × ln(abs(fi3 × sin(x × r5) / ln(abs(y + r4))))
template <class N>
Real f11_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, fi3{s.fi3}, izraz{s.izraz};
    return value(izraz * ln(ab(fi3 * sn(x * r5) / ln(ab(y + r4)))));
}
// ---- family 12 ------------------------------------------------------------
// head 12: izraz = ln(abs(x + y + r3 × r4 × sin(r5) × r6 × r7 × cos(r8)))
template <class N>
Real head12(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, r6{s.r6}, r7{s.r7}, r8{s.r8};
    return value(ln(ab(x + y + r3 * r4 * sn(r5) * r6 * r7 * cs(r8))));
}
// 12.1: izraz + ln(izraz)
template <class N>
Real f12_1(const colouring_state& s) {
    const N izraz{s.izraz};
    return value(izraz + ln(izraz));
}
// 12.2: izraz × ln(izraz)
template <class N>
Real f12_2(const colouring_state& s) {
    const N izraz{s.izraz};
    return value(izraz * ln(izraz));
}
// 12.3: izraz × ln(abs(cos(izraz)))
template <class N>
Real f12_3(const colouring_state& s) {
    const N izraz{s.izraz};
    return value(izraz * ln(ab(cs(izraz))));
}
// 12.4: izraz + ln(abs(x × cos(y) + y × sin(x))) / r8
template <class N>
Real f12_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r8{s.r8}, izraz{s.izraz};
    return value(izraz + ln(ab(x * cs(y) + y * sn(x))) / r8);
}
// 12.5: izraz × ln((r5 / r6) ^ (r7 / r8)) × sin(x)
template <class N>
Real f12_5(const colouring_state& s) {
    const N x{s.x}, r5{s.r5}, r6{s.r6}, r7{s.r7}, r8{s.r8}, izraz{s.izraz};
    return value(izraz * ln(pw(r5 / r6, r7 / r8)) * sn(x));
}
// 12.6: izraz / r4
template <class N>
Real f12_6(const colouring_state& s) {
    const N r4{s.r4}, izraz{s.izraz};
    return value(izraz / r4);
}
// 12.7: izraz / ln(izraz × tan(r6))
template <class N>
Real f12_7(const colouring_state& s) {
    const N r6{s.r6}, izraz{s.izraz};
    return value(izraz / ln(izraz * tn(r6)));
}
// 12.8: izraz / ln(izraz × cos(r5) × sin(r8))
template <class N>
Real f12_8(const colouring_state& s) {
    const N r5{s.r5}, r8{s.r8}, izraz{s.izraz};
    return value(izraz / ln(izraz * cs(r5) * sn(r8)));
}
// 12.9: izraz / ln(izraz × cos(izraz))
template <class N>
Real f12_9(const colouring_state& s) {
    const N izraz{s.izraz};
    return value(izraz / ln(izraz * cs(izraz)));
}
// 12.10: izraz / ln(izraz × sin(izraz))
template <class N>
Real f12_10(const colouring_state& s) {
    const N izraz{s.izraz};
    return value(izraz / ln(izraz * sn(izraz)));
}
// 12.11: izraz / ln(izraz × tan(izraz))
template <class N>
Real f12_11(const colouring_state& s) {
    const N izraz{s.izraz};
    return value(izraz / ln(izraz * tn(izraz)));
}
// 12.12: izraz / ln(izraz × sin(izraz) × cos(izraz))
template <class N>
Real f12_12(const colouring_state& s) {
    const N izraz{s.izraz};
    return value(izraz / ln(izraz * sn(izraz) * cs(izraz)));
}
// 12.13: izraz / ln(izraz × sin(izraz) × tan(izraz))
template <class N>
Real f12_13(const colouring_state& s) {
    const N izraz{s.izraz};
    return value(izraz / ln(izraz * sn(izraz) * tn(izraz)));
}
// 12.14: izraz / ln(izraz × cos(izraz) × tan(izraz))
template <class N>
Real f12_14(const colouring_state& s) {
    const N izraz{s.izraz};
    return value(izraz / ln(izraz * cs(izraz) * tn(izraz)));
}
// 12.15: izraz / ln(izraz × sin(x × r3) × cos(y × r4))
template <class N>
Real f12_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, izraz{s.izraz};
    return value(izraz / ln(izraz * sn(x * r3) * cs(y * r4)));
}
// ---- family 13 ------------------------------------------------------------
// 13.1: r3 × rmin
template <class N>
Real f13_1(const colouring_state& s) {
    const N r3{s.r3}, rmin{s.rmin};
    return value(r3 * rmin);
}
// 13.2: rmax / r3
template <class N>
Real f13_2(const colouring_state& s) {
    const N r3{s.r3}, rmax{s.rmax};
    return value(rmax / r3);
}
// 13.3: rmin × rmax
template <class N>
Real f13_3(const colouring_state& s) {
    const N rmin{s.rmin}, rmax{s.rmax};
    return value(rmin * rmax);
}
// 13.4: rmax / rmin
template <class N>
Real f13_4(const colouring_state& s) {
    const N rmin{s.rmin}, rmax{s.rmax};
    return value(rmax / rmin);
}
// 13.5: x × sin(rmin) + y × cos(rmax)
template <class N>
Real f13_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, rmin{s.rmin}, rmax{s.rmax};
    return value(x * sn(rmin) + y * cs(rmax));
}
// 13.6: abs(y × ln(abs(x × sin(rmax) × y × tan(rmin))))
template <class N>
Real f13_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, rmin{s.rmin}, rmax{s.rmax};
    return value(ab(y * ln(ab(x * sn(rmax) * y * tn(rmin)))));
}
// 13.7: rmin × tan(rmax)
template <class N>
Real f13_7(const colouring_state& s) {
    const N rmin{s.rmin}, rmax{s.rmax};
    return value(rmin * tn(rmax));
}
// 13.8: rmax × tan(rmax)
template <class N>
Real f13_8(const colouring_state& s) {
    const N rmax{s.rmax};
    return value(rmax * tn(rmax));
}
// 13.9: ln(abs(rmin × cos(rmax) × rmax × sin(rmin))) ^ (rmax / rmin)
template <class N>
Real f13_9(const colouring_state& s) {
    const N rmin{s.rmin}, rmax{s.rmax};
    return value(pw(ln(ab(rmin * cs(rmax) * rmax * sn(rmin))), rmax / rmin));
}
// 13.10: rmin × tan(rmax) × ln(r7 + r8) × sin(r6) × cos(x)
template <class N>
Real f13_10(const colouring_state& s) {
    const N x{s.x}, r6{s.r6}, r7{s.r7}, r8{s.r8}, rmin{s.rmin}, rmax{s.rmax};
    return value(rmin * tn(rmax) * ln(r7 + r8) * sn(r6) * cs(x));
}
// 13.11: sin(r5) × tan(ln(rmax ^ rmin)) × sqrt(abs(r4 × r5))
template <class N>
Real f13_11(const colouring_state& s) {
    const N r4{s.r4}, r5{s.r5}, rmin{s.rmin}, rmax{s.rmax};
    return value(sn(r5) * tn(ln(pw(rmax, rmin))) * sqr(ab(r4 * r5)));
}
// 13.12: (rmin × ln(rmax) + rmax × cos(rmin)) × (r6 / rmin)
template <class N>
Real f13_12(const colouring_state& s) {
    const N r6{s.r6}, rmin{s.rmin}, rmax{s.rmax};
    return value((rmin * ln(rmax) + rmax * cs(rmin)) * (r6 / rmin));
}
// 13.13: (tan(rmin) + ln(rmax)) × sqrt(abs((x + r7) / (y + r8)))
template <class N>
Real f13_13(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r7{s.r7}, r8{s.r8}, rmin{s.rmin}, rmax{s.rmax};
    return value((tn(rmin) + ln(rmax)) * sqr(ab((x + r7) / (y + r8))));
}
// 13.14: sin(cos(tan(rmax))) × rmin
template <class N>
Real f13_14(const colouring_state& s) {
    const N rmin{s.rmin}, rmax{s.rmax};
    return value(sn(cs(tn(rmax))) * rmin);
}
// 13.15: sin(cos(tan(rmax))) × rmin + (x × sin(rmin) + y × cos(rmax))
template <class N>
Real f13_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, rmin{s.rmin}, rmax{s.rmax};
    return value(sn(cs(tn(rmax))) * rmin + (x * sn(rmin) + y * cs(rmax)));
}
// ---- family 14 ------------------------------------------------------------
// 14.1: ln(abs(ob67 + x)) × ln(abs(rmin × cos(ba + r5))) × ln(abs(y + tan(rmax)))
template <class N>
Real f14_1(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r5{s.r5}, rmin{s.rmin}, rmax{s.rmax}, ob67{s.ob67}, ba{s.ba};
    return value(ln(ab(ob67 + x)) * ln(ab(rmin * cs(ba + r5))) * ln(ab(y + tn(rmax))));
}
// 14.2: r3 + ln(abs(y × sin(cos(y × x)) + r4 × cos(sin(ba × r3))))
template <class N>
Real f14_2(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, ba{s.ba};
    return value(r3 + ln(ab(y * sn(cs(y * x)) + r4 * cs(sn(ba * r3)))));
}
// 14.3: r3 + ln(abs(y × sin(cos(ba × x)) + r4 × cos(sin(ba × r3))))
template <class N>
Real f14_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, ba{s.ba};
    return value(r3 + ln(ab(y * sn(cs(ba * x)) + r4 * cs(sn(ba * r3)))));
}
// 14.4: x + ln(abs(r4 × sin(y × r3) + r3 × cos(ba × r4) × ln(abs(y))))
template <class N>
Real f14_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, ba{s.ba};
    return value(x + ln(ab(r4 * sn(y * r3) + r3 * cs(ba * r4) * ln(ab(y)))));
}
// 14.5: x + ln(abs(r4 × sin(ba × r3) + r3 × cos(ba × r4) × ln(abs(y))))
template <class N>
Real f14_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, ba{s.ba};
    return value(x + ln(ab(r4 * sn(ba * r3) + r3 * cs(ba * r4) * ln(ab(y)))));
}
// 14.6: y + ln(sqrt(abs(sin(cos(tan(ba × y))) + cos(ba × y) + sin(x))))
template <class N>
Real f14_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, ba{s.ba};
    return value(y + ln(sqr(ab(sn(cs(tn(ba * y))) + cs(ba * y) + sn(x)))));
}
// 14.7: r3 + y × sin(cos(tan(r3))) + x × cos(sin(tan(ba)))
template <class N>
Real f14_7(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, ba{s.ba};
    return value(r3 + y * sn(cs(tn(r3))) + x * cs(sn(tn(ba))));
}
// 14.8: x × ln(abs(x + r4 × sin(y × ba))) + ln(abs(r3 × cos(r4) + ln(r4)))
template <class N>
Real f14_8(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, ba{s.ba};
    return value(x * ln(ab(x + r4 * sn(y * ba))) + ln(ab(r3 * cs(r4) + ln(r4))));
}
// 14.9: x × ln(abs(sin(cos(r3 + r4) + cos(sin(ba + y)))))
template <class N>
Real f14_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, ba{s.ba};
    return value(x * ln(ab(sn(cs(r3 + r4) + cs(sn(ba + y))))));
}
// 14.10: ln(abs(r4 + sin(ba + x − y) + r5 × cos(ba + r4 × y) − r3 × sin(ba × x))) + x
template <class N>
Real f14_10(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab(r4 + sn(ba + x - y) + r5 * cs(ba + r4 * y) - r3 * sn(ba * x))) + x);
}
// 14.11: ln(abs(r4 × sin(r3 × ba + x − y) + r5 × cos(fi5 + r4 × ba + y) − r3 × sin(r4 + ba + x))) + x + y + r3
template <class N>
Real f14_11(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, fi5{s.fi5}, ba{s.ba};
    return value(ln(ab(r4 * sn(r3 * ba + x - y) + r5 * cs(fi5 + r4 * ba + y) - r3 * sn(r4 + ba + x))) + x + y + r3);
}
// 14.12: y + ln(abs(sin(cos(r3 + r4 + ba) + cos(sin(x + y + ba)))))
template <class N>
Real f14_12(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, ba{s.ba};
    return value(y + ln(ab(sn(cs(r3 + r4 + ba) + cs(sn(x + y + ba))))));
}
// 14.13: ln(abs(y × sin(cos(tan(r3 + ba))))) + ln(abs(x × cos(sin(tan(r4)))))
template <class N>
Real f14_13(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, ba{s.ba};
    return value(ln(ab(y * sn(cs(tn(r3 + ba))))) + ln(ab(x * cs(sn(tn(r4))))));
}
// 14.14: ln(abs(y × sin(cos(tan(r3 + ba))))) + ln(abs(ba + x × cos(sin(tan(ba)))))
template <class N>
Real f14_14(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, ba{s.ba};
    return value(ln(ab(y * sn(cs(tn(r3 + ba))))) + ln(ab(ba + x * cs(sn(tn(ba))))));
}
// 14.15: y + sin(ln(abs(ba + x × r3))) × sin(cos(ba × y)) + ln(abs(ba + r4 × y)) × sin(cos(ln(abs(tan(ba + r5)))))
template <class N>
Real f14_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(y + sn(ln(ab(ba + x * r3))) * sn(cs(ba * y)) + ln(ab(ba + r4 * y)) * sn(cs(ln(ab(tn(ba + r5))))));
}
// ---- family 15 ------------------------------------------------------------
// 15.1: x × sin(ln(abs(x × y + ba))) + y × sin(fi3 + ba)
template <class N>
Real f15_1(const colouring_state& s) {
    const N x{s.x}, y{s.y}, fi3{s.fi3}, ba{s.ba};
    return value(x * sn(ln(ab(x * y + ba))) + y * sn(fi3 + ba));
}
// 15.2: y × cos(ln(abs(y × y + ba))) + x × sin(fi3 + ba) + sin(cos(tan(r3 + ba)))
template <class N>
Real f15_2(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, fi3{s.fi3}, ba{s.ba};
    return value(y * cs(ln(ab(y * y + ba))) + x * sn(fi3 + ba) + sn(cs(tn(r3 + ba))));
}
// 15.3: r4 × sin(ln(abs(y + ba))) + r8 × sin(cos(tan(r6 + ba))) + r5 × ln(abs(cos(r5 + fi6))) + x × y
template <class N>
Real f15_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, r6{s.r6}, r8{s.r8}, fi6{s.fi6}, ba{s.ba};
    return value(r4 * sn(ln(ab(y + ba))) + r8 * sn(cs(tn(r6 + ba))) + r5 * ln(ab(cs(r5 + fi6))) + x * y);
}
// 15.4: x + (x / r3) × ln(abs(ba + y × y / r4)) × cos(ba + r3 × x) + y × ln(abs(sin(ba + r6)))
template <class N>
Real f15_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r6{s.r6}, ba{s.ba};
    return value(x + (x / r3) * ln(ab(ba + y * y / r4)) * cs(ba + r3 * x) + y * ln(ab(sn(ba + r6))));
}
// 15.5: ln(abs(cos(ln(abs(x × sin(x / r3)))) × x × r3 × r4 × r5 × sin(y + ba)))
template <class N>
Real f15_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(x * sn(x / r3)))) * x * r3 * r4 * r5 * sn(y + ba))));
}
// 15.6: ln(abs(cos(ln(abs(x × sin(ba + x / r3)))) × x × r3 × r4 × r5 × sin(y + ba)))
template <class N>
Real f15_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(x * sn(ba + x / r3)))) * x * r3 * r4 * r5 * sn(y + ba))));
}
// 15.7: ln(abs(cos(ln(abs(y × sin(y / r3)))) × y × r3 × r4 × r5 × sin(y + ba)))
template <class N>
Real f15_7(const colouring_state& s) {
    const N y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(y * sn(y / r3)))) * y * r3 * r4 * r5 * sn(y + ba))));
}
// 15.8: ln(abs(cos(ln(abs(y × sin(ba + y / r3)))) × y × r3 × r4 × r5 × sin(y + ba)))
template <class N>
Real f15_8(const colouring_state& s) {
    const N y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(y * sn(ba + y / r3)))) * y * r3 * r4 * r5 * sn(y + ba))));
}
// 15.9: r4 + tan(x + sin(ba + ln(abs(r4 × y + r5))) × cos(ba + ln(abs(y / r4))))
template <class N>
Real f15_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(r4 + tn(x + sn(ba + ln(ab(r4 * y + r5))) * cs(ba + ln(ab(y / r4)))));
}
// 15.10: r4 + tan(y + sin(ba + ln(abs(r4 × y + r5))) × cos(ba + ln(abs(y / r4)))) × sin(ba + ln(abs(y + ba)))
template <class N>
Real f15_10(const colouring_state& s) {
    const N y{s.y}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(r4 + tn(y + sn(ba + ln(ab(r4 * y + r5))) * cs(ba + ln(ab(y / r4)))) * sn(ba + ln(ab(y + ba))));
}
// 15.11: ln(abs(r3 + x × sin(x + ba) + x × cos(x + ba))) + ln(abs(r3 × cos(r3 + ba) × r4 × cos(r4 + ba)))
template <class N>
Real f15_11(const colouring_state& s) {
    const N x{s.x}, r3{s.r3}, r4{s.r4}, ba{s.ba};
    return value(ln(ab(r3 + x * sn(x + ba) + x * cs(x + ba))) + ln(ab(r3 * cs(r3 + ba) * r4 * cs(r4 + ba))));
}
// 15.12: y × ln(sqrt(abs(sin(y × r4) × cos(y) × tan(r5 + ba) × sin(r8 × y))))
template <class N>
Real f15_12(const colouring_state& s) {
    const N y{s.y}, r4{s.r4}, r5{s.r5}, r8{s.r8}, ba{s.ba};
    return value(y * ln(sqr(ab(sn(y * r4) * cs(y) * tn(r5 + ba) * sn(r8 * y)))));
}
// 15.13: y + ln(sqrt(abs(ba + sin(y × r4) × cos(y) × tan(r5 + ba) × sin(r8 × y))))
template <class N>
Real f15_13(const colouring_state& s) {
    const N y{s.y}, r4{s.r4}, r5{s.r5}, r8{s.r8}, ba{s.ba};
    return value(y + ln(sqr(ab(ba + sn(y * r4) * cs(y) * tn(r5 + ba) * sn(r8 * y)))));
}
// 15.14: y + ln(abs(sin(ba + cos(ba + tan(r4 × y + ba × r7))) + cos(r3 × y + ba) + sin(x + ba)))
template <class N>
Real f15_14(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r7{s.r7}, ba{s.ba};
    return value(y + ln(ab(sn(ba + cs(ba + tn(r4 * y + ba * r7))) + cs(r3 * y + ba) + sn(x + ba))));
}
// 15.15: y + ln(sqrt(abs(sin(y × r4 + ba) + cos(x) + tan(r5 + ba) + sin(x × y + ba))))
template <class N>
Real f15_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(y + ln(sqr(ab(sn(y * r4 + ba) + cs(x) + tn(r5 + ba) + sn(x * y + ba)))));
}
// ---- family 16 ------------------------------------------------------------
// 16.1: ln(abs(cos(ln(abs(x × sin(x / r3)))) × x × r3 × r4 × r5 × sin(y − ba)))
template <class N>
Real f16_1(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(x * sn(x / r3)))) * x * r3 * r4 * r5 * sn(y - ba))));
}
// 16.2: ln(abs(cos(ln(abs(x × sin(x / r3)))) × x × r3 × sin(y − ba)))
template <class N>
Real f16_2(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(x * sn(x / r3)))) * x * r3 * sn(y - ba))));
}
// 16.3: ln(abs((cos(ln(abs(x × sin(x / r3)))) × x × r3 × r4 / r5) × sin(y − ba)))
template <class N>
Real f16_3(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab((cs(ln(ab(x * sn(x / r3)))) * x * r3 * r4 / r5) * sn(y - ba))));
}
// 16.4: ln(abs((cos(ln(abs(x × sin(x / r3)))) × x × r3 / r4) × r5 × sin(y − ba)))
template <class N>
Real f16_4(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab((cs(ln(ab(x * sn(x / r3)))) * x * r3 / r4) * r5 * sn(y - ba))));
}
// 16.5: ln(abs(cos(ln(abs(r3 × r4 × sin(x / r3)))) × x × sin(y − ba)))
template <class N>
Real f16_5(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(r3 * r4 * sn(x / r3)))) * x * sn(y - ba))));
}
// 16.6: ln(abs(cos(ln(abs(r3 × r4 × r5 × r6 × r7 × sin(x / r3)))) × x × sin(y − ba)))
template <class N>
Real f16_6(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, r6{s.r6}, r7{s.r7}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(r3 * r4 * r5 * r6 * r7 * sn(x / r3)))) * x * sn(y - ba))));
}
// 16.7: ln(abs(cos(ln(abs(x × sin(x / (ba + r3))))) × x × r3 × r4 × r5 × sin(y − ba)))
template <class N>
Real f16_7(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(x * sn(x / (ba + r3))))) * x * r3 * r4 * r5 * sn(y - ba))));
}
// 16.8: ln(abs(cos(ln(abs(x × sin(x / (ba + r3))))) × x × r3 × r4 × r5 × sin(y − ba))) + ba × cos(y)
template <class N>
Real f16_8(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(x * sn(x / (ba + r3))))) * x * r3 * r4 * r5 * sn(y - ba))) + ba * cs(y));
}
// 16.9: ln(abs(cos(ln(abs(x × sin(x − ba)))) × x × r3 × r4 × r5 × sin(y − ba)))
template <class N>
Real f16_9(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(x * sn(x - ba)))) * x * r3 * r4 * r5 * sn(y - ba))));
}
// 16.10: ln(abs(cos(ln(abs(r3 × r4 × sin(((x − ba) / r3) / r4)))) × x × r6 × sin(y − ba)))
template <class N>
Real f16_10(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r6{s.r6}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(r3 * r4 * sn(((x - ba) / r3) / r4)))) * x * r6 * sn(y - ba))));
}
// 16.11: ln(abs(cos(ln(abs(x × sin(x / r3)))) × x × r3 × r4 × r5 × sin(y − ba)))
template <class N>
Real f16_11(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab(cs(ln(ab(x * sn(x / r3)))) * x * r3 * r4 * r5 * sn(y - ba))));
}
// 16.12: ln(abs(cos(ln(abs((x ^ 2) × sin(ba + x / (r3 + ba))))) × x × r3 × sin(y − ba)))
template <class N>
Real f16_12(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, ba{s.ba};
    return value(ln(ab(cs(ln(ab((pw(x, 2)) * sn(ba + x / (r3 + ba))))) * x * r3 * sn(y - ba))));
}
// 16.13: ln(abs(cos(ln(abs((x ^ 3) × sin(x / r3)))) × x × r3 × sin(y − ba)))
template <class N>
Real f16_13(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, ba{s.ba};
    return value(ln(ab(cs(ln(ab((pw(x, 3)) * sn(x / r3)))) * x * r3 * sn(y - ba))));
}
// 16.14: ln(abs(cos(ln(abs((x ^ 3) × sin((x + ba) / (r3 + r4 + r5))))) × sin(y − ba)))
template <class N>
Real f16_14(const colouring_state& s) {
    const N x{s.x}, y{s.y}, r3{s.r3}, r4{s.r4}, r5{s.r5}, ba{s.ba};
    return value(ln(ab(cs(ln(ab((pw(x, 3)) * sn((x + ba) / (r3 + r4 + r5))))) * sn(y - ba))));
}
// 16.15: ln(abs(cos(ln(abs((x ^ 3) × sin((x − ba) / (x × y × rmin))))) × sin(y − ba)))
template <class N>
Real f16_15(const colouring_state& s) {
    const N x{s.x}, y{s.y}, rmin{s.rmin}, ba{s.ba};
    return value(ln(ab(cs(ln(ab((pw(x, 3)) * sn((x - ba) / (x * y * rmin))))) * sn(y - ba))));
}

using formula = Real (*)(const colouring_state&);

// formulas<N>[v1 - 1][v2 - 1]
template <class N>
constexpr formula formulas[field_families][field_variants] = {
    {f1_1<N>, f1_2<N>, f1_3<N>, f1_4<N>, f1_5<N>, f1_6<N>, f1_7<N>, f1_8<N>, f1_9<N>, f1_10<N>, f1_11<N>, f1_12<N>, f1_13<N>, f1_14<N>, f1_15<N>},
    {f2_1<N>, f2_2<N>, f2_3<N>, f2_4<N>, f2_5<N>, f2_6<N>, f2_7<N>, f2_8<N>, f2_9<N>, f2_10<N>, f2_11<N>, f2_12<N>, f2_13<N>, f2_14<N>, f2_15<N>},
    {f3_1<N>, f3_2<N>, f3_3<N>, f3_4<N>, f3_5<N>, f3_6<N>, f3_7<N>, f3_8<N>, f3_9<N>, f3_10<N>, f3_11<N>, f3_12<N>, f3_13<N>, f3_14<N>, f3_15<N>},
    {f4_1<N>, f4_2<N>, f4_3<N>, f4_4<N>, f4_5<N>, f4_6<N>, f4_7<N>, f4_8<N>, f4_9<N>, f4_10<N>, f4_11<N>, f4_12<N>, f4_13<N>, f4_14<N>, f4_15<N>},
    {f5_1<N>, f5_2<N>, f5_3<N>, f5_4<N>, f5_5<N>, f5_6<N>, f5_7<N>, f5_8<N>, f5_9<N>, f5_10<N>, f5_11<N>, f5_12<N>, f5_13<N>, f5_14<N>, f5_15<N>},
    {f6_1<N>, f6_2<N>, f6_3<N>, f6_4<N>, f6_5<N>, f6_6<N>, f6_7<N>, f6_8<N>, f6_9<N>, f6_10<N>, f6_11<N>, f6_12<N>, f6_13<N>, f6_14<N>, f6_15<N>},
    {f7_1<N>, f7_2<N>, f7_3<N>, f7_4<N>, f7_5<N>, f7_6<N>, f7_7<N>, f7_8<N>, f7_9<N>, f7_10<N>, f7_11<N>, f7_12<N>, f7_13<N>, f7_14<N>, f7_15<N>},
    {f8_1<N>, f8_2<N>, f8_3<N>, f8_4<N>, f8_5<N>, f8_6<N>, f8_7<N>, f8_8<N>, f8_9<N>, f8_10<N>, f8_11<N>, f8_12<N>, f8_13<N>, f8_14<N>, f8_15<N>},
    {f9_1<N>, f9_2<N>, f9_3<N>, f9_4<N>, f9_5<N>, f9_6<N>, f9_7<N>, f9_8<N>, f9_9<N>, f9_10<N>, f9_11<N>, f9_12<N>, f9_13<N>, f9_14<N>, f9_15<N>},
    {f10_1<N>, f10_2<N>, f10_3<N>, f10_4<N>, f10_5<N>, f10_6<N>, f10_7<N>, f10_8<N>, f10_9<N>, f10_10<N>, f10_11<N>, f10_12<N>, f10_13<N>, f10_14<N>, f10_15<N>},
    {f11_1<N>, f11_2<N>, f11_3<N>, f11_4<N>, f11_5<N>, f11_6<N>, f11_7<N>, f11_8<N>, f11_9<N>, f11_10<N>, f11_11<N>, f11_12<N>, f11_13<N>, f11_14<N>, f11_15<N>},
    {f12_1<N>, f12_2<N>, f12_3<N>, f12_4<N>, f12_5<N>, f12_6<N>, f12_7<N>, f12_8<N>, f12_9<N>, f12_10<N>, f12_11<N>, f12_12<N>, f12_13<N>, f12_14<N>, f12_15<N>},
    {f13_1<N>, f13_2<N>, f13_3<N>, f13_4<N>, f13_5<N>, f13_6<N>, f13_7<N>, f13_8<N>, f13_9<N>, f13_10<N>, f13_11<N>, f13_12<N>, f13_13<N>, f13_14<N>, f13_15<N>},
    {f14_1<N>, f14_2<N>, f14_3<N>, f14_4<N>, f14_5<N>, f14_6<N>, f14_7<N>, f14_8<N>, f14_9<N>, f14_10<N>, f14_11<N>, f14_12<N>, f14_13<N>, f14_14<N>, f14_15<N>},
    {f15_1<N>, f15_2<N>, f15_3<N>, f15_4<N>, f15_5<N>, f15_6<N>, f15_7<N>, f15_8<N>, f15_9<N>, f15_10<N>, f15_11<N>, f15_12<N>, f15_13<N>, f15_14<N>, f15_15<N>},
    {f16_1<N>, f16_2<N>, f16_3<N>, f16_4<N>, f16_5<N>, f16_6<N>, f16_7<N>, f16_8<N>, f16_9<N>, f16_10<N>, f16_11<N>, f16_12<N>, f16_13<N>, f16_14<N>, f16_15<N>},
};

}  // namespace

Real izraz_head(const colouring_state& s, int v1) {
    if (v1 == 11) return head11<Chain>(s);
    if (v1 == 12) return head12<Chain>(s);
    return Real::fail();
}

Real izraz_head_checked(const colouring_state& s, int v1) {
    if (v1 == 11) return head11<Real>(s);
    if (v1 == 12) return head12<Real>(s);
    return Real::fail();
}

Real field_formula(const colouring_state& s, int v1, int v2) {
    if (v1 < 1 || v1 > field_families || v2 < 1 || v2 > field_variants) return Real::fail();
    return formulas<Chain>[v1 - 1][v2 - 1](s);
}

Real field_formula_checked(const colouring_state& s, int v1, int v2) {
    if (v1 < 1 || v1 > field_families || v2 < 1 || v2 > field_variants) return Real::fail();
    return formulas<Real>[v1 - 1][v2 - 1](s);
}

void barvanivo1(colouring_state& s) {
    const int v1 = s.v1;
    if (v1 < 1 || v1 > field_families) return;
    // Families 11 and 12: the head is a statement of its own; when it fails `izraz`
    // keeps its previous value and the variant still runs with that value.
    if (v1 == 11) {
        rt::set(s.izraz, head11<Chain>(s));
    } else if (v1 == 12) {
        rt::set(s.izraz, head12<Chain>(s));
    }
    const int v2 = s.v2;
    if (v2 < 1 || v2 > field_variants) return;
    // One statement: stores only a valid value, so a failed formula keeps `ba`.
    rt::set(s.ba, formulas<Chain>[v1 - 1][v2 - 1](s));
}

}  // namespace colouring
