#include "platform/picture_lanes.h"

#include <immintrin.h>

namespace rt::picture_lanes {

// Each lane makes the scalar operations in their order (max as std::max(t, 0.0)
// takes it, NaN kept), and the nearest whole number as nearest_int finds it.
int half_widths_in_pairs(double a, double b, int k0, int k1, int* out) {
    const double bb = b * b;
    const __m128d vbb = _mm_set1_pd(bb), va = _mm_set1_pd(a), one = _mm_set1_pd(1.0), zero = _mm_setzero_pd();
    const __m128d big = _mm_set1_pd(0x1p52);
    int k = k0;
    for (; k + 1 <= k1; k += 2) {
        const __m128d kk = _mm_set_pd(double(k + 1), double(k));
        const __m128d t = _mm_sub_pd(one, _mm_div_pd(_mm_mul_pd(kk, kk), vbb));
        const __m128d v = _mm_mul_pd(va, _mm_sqrt_pd(_mm_max_pd(zero, t)));
        const __m128i n = _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(v, big), big));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (k - k0)), n);
    }
    return k;
}

// A row of the pattern is a masked store, which writes nothing where the centre
// is not black: the pattern's pixels where the scalar form writes them, and no
// other.
__attribute__((target("avx512f,avx512vl"))) int stamp_rows_where_black(uint32_t* bits, ptrdiff_t stride, int w, int h,
                                                                      int ex, int ey, const uint8_t* outline_row,
                                                                      const uint8_t* fill_row, int shift,
                                                                      uint32_t argb, uint32_t fill_argb,
                                                                      const int16_t* x, const int16_t* y, int k,
                                                                      int count, StampedPoints& done) {
    const int rows = 2 * ey + 1;
    // Row r's lanes from ex pixels left of the centre.
    __m256i ink[kStampSide];
    __mmask8 covers[kStampSide];
    for (int r = 0; r < rows; ++r) {
        const auto outline = static_cast<__mmask8>(outline_row[r] >> shift);
        covers[r] = static_cast<__mmask8>(outline | (fill_row[r] >> shift));
        ink[r] = _mm256_mask_blend_epi32(outline, _mm256_set1_epi32(static_cast<int>(fill_argb)),
                                         _mm256_set1_epi32(static_cast<int>(argb)));
    }
    int last = done.last;
    bool drew = false;
    for (; k < count; ++k) {
        const int cx = x[k], cy = y[k];
        if (!(cx - ex >= 0 && cx + ex < w && cy - ey >= 0 && cy + ey < h)) break;
        uint32_t* at = bits + static_cast<ptrdiff_t>(cy) * stride + cx;
        const bool black = (*at & 0xffffffu) == 0;
        const __mmask8 on = black ? 0xff : 0;
        at -= ey * stride + ex;
        for (int r = 0; r < rows; ++r, at += stride) _mm256_mask_storeu_epi32(at, covers[r] & on, ink[r]);
        drew |= black;
        last = black ? k : last;
    }
    done.last = last;
    done.drew |= drew;
    return k;
}

namespace {
// A run's walk in 512-bit lanes, each lane at a pixel of its own. With
// f = 2 e - major - 1 the walk makes a minor step where f < 0, and then
// f += 2 major; otherwise f -= 2 minor. From the first step on, f stays in
// [lo, lo + 2 major), lo = -2 minor, so k steps take f to the one value in that
// window congruent to f - 2 k minor modulo 2 major, whatever the steps between.
struct RunLanes {
    __m512i f, at;
    // k steps, for k = 1, 2, 4, 8: 2 k minor = q d + s with 0 <= s < d = 2 major,
    // and the pixel offset those steps make without the wrap's minor step.
    long long s[4];
    ptrdiff_t jump[4];
    long long lo, d;
    ptrdiff_t minor_step;
};

// 2^b steps more on the lanes in `m`.
__attribute__((target("avx512f,avx512dq,avx512vl"))) inline void advance(RunLanes& r, int b, __mmask8 m) {
    r.f = _mm512_mask_sub_epi64(r.f, m, r.f, _mm512_set1_epi64(r.s[b]));
    const __mmask8 wrap = _mm512_mask_cmplt_epi64_mask(m, r.f, _mm512_set1_epi64(r.lo));
    r.f = _mm512_mask_add_epi64(r.f, wrap, r.f, _mm512_set1_epi64(r.d));
    r.at = _mm512_mask_add_epi64(r.at, m, r.at, _mm512_set1_epi64(r.jump[b]));
    r.at = _mm512_mask_add_epi64(r.at, wrap, r.at, _mm512_set1_epi64(r.minor_step));
}
}  // namespace

// Lane l on pixel 8 m + l: no lane waits on another's steps.
__attribute__((target("avx512f,avx512dq,avx512vl"))) bool draw_run(uint32_t* bits, const Picture::LineRun& run,
                                                                   uint32_t argb) {
    RunLanes r;
    r.d = 2 * run.major, r.lo = -2 * run.minor, r.minor_step = run.minor_step;
    const long long f0 = 2 * run.e - run.major - 1;
    if (!(f0 >= r.lo && f0 - r.lo < r.d)) return false;
    // Doubled without a branch: whether 2 s reaches d is as often so as not.
    long long q = 0, twice = 2 * run.minor;
    for (int b = 0; b < 4; ++b) {
        const long long over = twice - r.d, below = over >> 63;  // all ones: twice < d
        r.s[b] = over + (r.d & below);
        q += 1 + below;
        r.jump[b] = (1LL << b) * run.major_step + q * run.minor_step;
        twice = 2 * r.s[b], q *= 2;
    }
    r.f = _mm512_set1_epi64(f0), r.at = _mm512_set1_epi64(run.at);
    // Lane l starts l steps on: its bits' steps in turn.
    advance(r, 0, 0xaa);
    advance(r, 1, 0xcc);
    advance(r, 2, 0xf0);
    const __m256i ink = _mm256_set1_epi32(static_cast<int>(argb));
    for (int n = run.n;;) {
        const __mmask8 on = n >= 8 ? 0xff : static_cast<__mmask8>((1u << n) - 1);
        _mm512_mask_i64scatter_epi32(bits, on, r.at, ink, 4);
        if ((n -= 8) <= 0) break;
        advance(r, 3, 0xff);
    }
    return true;
}

}  // namespace rt::picture_lanes
