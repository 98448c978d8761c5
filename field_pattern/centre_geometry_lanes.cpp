// The six centres' statements in vector lanes: each lane makes the scalar
// operations in their order (square root and division are exactly rounded in lanes
// too, and nothing is fused), so every bit is the statements'. The results go to the
// pixel only where none of the statements would fail. The angles are left to libm,
// one call a centre.
#include <cmath>
#include <cstddef>
#include <immintrin.h>

#include "field_pattern/centre_geometry.h"
#include "platform/call_memo.h"

namespace field_pattern {

namespace {
using colouring::pixel_state;
static_assert(offsetof(pixel_state, dx8) - offsetof(pixel_state, dx3) == 5 * sizeof(double) &&
                  offsetof(pixel_state, dy8) - offsetof(pixel_state, dy3) == 5 * sizeof(double) &&
                  offsetof(pixel_state, r8) - offsetof(pixel_state, r3) == 5 * sizeof(double) &&
                  offsetof(pixel_state, fi8) - offsetof(pixel_state, fi3) == 5 * sizeof(double),
              "each kind of a centre's fields lies in one row, centre 3 to centre 8");

// The six angles from the quotients dy / dx, where none of the centres' statements
// fails (the arctangent of a finite quotient is finite: its statement cannot fail).
void angles(const double* q, pixel_state& p) {
    rt::memo::count(rt::memo::sqrt_call, 6);
    double* const fi = &p.fi3;
    for (int k = 0; k < 6; ++k) fi[k] = std::atan(q[k]);
    rt::memo::count(rt::memo::atan_call, 6);
}

// Two centres a vector (the lanes every x86-64 processor has).
struct two_centres {
    __m128d dx, dy, r, q;  // q: dy / dx, the angle's argument
};
[[gnu::always_inline]] inline two_centres quotients(const field_centre& a, const field_centre& b, __m128d x,
                                                    __m128d y, __m128d offset) {
    const __m128d sign = _mm_set1_pd(-0.0);
    two_centres l;
    l.dx = _mm_add_pd(_mm_andnot_pd(sign, _mm_sub_pd(_mm_set_pd(b.cx, a.cx), x)), offset);
    l.dy = _mm_andnot_pd(sign, _mm_sub_pd(_mm_set_pd(b.cy, a.cy), y));
    l.q = _mm_div_pd(l.dy, l.dx);
    return l;
}
// 0 in the lanes where the distance and dy / dx are finite, NaN elsewhere. That is
// where no statement fails: a finite distance had a finite sum of squares and so a
// finite dx and dy, and a finite quotient a dx that is not 0.
[[gnu::always_inline]] inline __m128d failures(const two_centres& l) {
    return _mm_add_pd(_mm_sub_pd(l.r, l.r), _mm_sub_pd(l.q, l.q));
}

bool in_two_lanes(const field_centre* c, double x, double y, double offset, pixel_state& p) {
    const __m128d vx = _mm_set1_pd(x), vy = _mm_set1_pd(y), voff = _mm_set1_pd(offset);
    two_centres l0 = quotients(c[0], c[1], vx, vy, voff);
    two_centres l1 = quotients(c[2], c[3], vx, vy, voff);
    two_centres l2 = quotients(c[4], c[5], vx, vy, voff);
    // The quotients go to the divider before the square roots: the angles wait on them.
    for (two_centres* l : {&l0, &l1, &l2})
        l->r = _mm_add_pd(_mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(l->dx, l->dx), _mm_mul_pd(l->dy, l->dy))), voff);
    const __m128d fails = _mm_add_pd(_mm_add_pd(failures(l0), failures(l1)), failures(l2));
    if (_mm_movemask_pd(_mm_cmpeq_pd(fails, _mm_setzero_pd())) != 3) return false;
    const two_centres* const ls[] = {&l0, &l1, &l2};
    for (int k = 0; k < 3; ++k) {
        _mm_storeu_pd(&p.dx3 + 2 * k, ls[k]->dx);
        _mm_storeu_pd(&p.dy3 + 2 * k, ls[k]->dy);
        _mm_storeu_pd(&p.r3 + 2 * k, ls[k]->r);
    }
    alignas(16) double q[6];
    for (int k = 0; k < 3; ++k) _mm_store_pd(q + 2 * k, ls[k]->q);
    angles(q, p);
    return true;
}

// The six lanes of v as a four and a two: a masked store is slow on some processors,
// and a read of one of its values waits until it has left the core.
__attribute__((target("avx512f,avx512dq,avx512vl"))) inline void store_six(double* to, __m512d v) {
    _mm256_storeu_pd(to, _mm512_castpd512_pd256(v));
    _mm_storeu_pd(to + 4, _mm512_extractf64x2_pd(v, 2));
}

// The six centres in one 512-bit vector (two lanes spare).
__attribute__((target("avx512f,avx512dq,avx512vl"))) bool in_wide_lanes(const field_centre* c, double x, double y,
                                                                        double offset, pixel_state& p) {
    const __m512d cx = _mm512_setr_pd(c[0].cx, c[1].cx, c[2].cx, c[3].cx, c[4].cx, c[5].cx, c[0].cx, c[0].cx);
    const __m512d cy = _mm512_setr_pd(c[0].cy, c[1].cy, c[2].cy, c[3].cy, c[4].cy, c[5].cy, c[0].cy, c[0].cy);
    const __m512d voff = _mm512_set1_pd(offset);
    const __m512d dx = _mm512_add_pd(_mm512_abs_pd(_mm512_sub_pd(cx, _mm512_set1_pd(x))), voff);
    const __m512d dy = _mm512_abs_pd(_mm512_sub_pd(cy, _mm512_set1_pd(y)));
    const __m512d q = _mm512_div_pd(dy, dx);
    const __m512d r = _mm512_add_pd(_mm512_sqrt_pd(_mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy))), voff);
    // As failures() above.
    const __m512d fails = _mm512_add_pd(_mm512_sub_pd(r, r), _mm512_sub_pd(q, q));
    constexpr __mmask8 six = 0x3f;
    if ((_mm512_cmp_pd_mask(fails, _mm512_setzero_pd(), _CMP_EQ_OQ) & six) != six) return false;
    store_six(&p.dx3, dx);
    store_six(&p.dy3, dy);
    store_six(&p.r3, r);
    alignas(64) double qs[8];
    _mm512_store_pd(qs, q);
    angles(qs, p);
    return true;
}
}  // namespace

centre_form centre_lanes(rt::Lanes lanes) {
    switch (lanes) {
        case rt::Lanes::avx512: return in_wide_lanes;
        // The two-lane form needs nothing beyond the baseline; AVX2's 256 bits would
        // hold four of the six centres and gain little over it.
        case rt::Lanes::avx2: return in_two_lanes;
        case rt::Lanes::scalar: break;
    }
    return nullptr;
}

}  // namespace field_pattern
