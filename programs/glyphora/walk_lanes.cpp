#include "programs/glyphora/walk_lanes.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace glyphora::walk_lanes {

namespace {

// GCC 12 takes the intrinsics' own undefined operands for uninitialised ones below.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// walk_pixel of eight coordinates' pixels, (c - origin) * scale: the picture
// rounds to the nearest whole number, halves to even, and takes anything past a
// billion either way (or NaN) as off it.
[[gnu::always_inline]] inline __attribute__((target("avx512f,avx512dq,avx512vl"))) __m128i pixels_of(__m512d c,
                                                                                                     __m512d origin,
                                                                                                     __m512d scale) {
    const __m512d t = _mm512_mul_pd(_mm512_sub_pd(c, origin), scale);
    const __m512d r = _mm512_roundscale_pd(t, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __mmask8 on = _mm512_cmp_pd_mask(r, _mm512_setzero_pd(), _CMP_GE_OQ) &
                        _mm512_cmp_pd_mask(r, _mm512_set1_pd(INT16_MAX), _CMP_LE_OQ);
    return _mm256_cvtepi32_epi16(_mm512_mask_cvttpd_epi32(_mm256_set1_epi32(-1), on, r));
}

// The magnitude below which p plus any whole number is a double exactly, and
// so the same however the whole numbers were summed before: p is a multiple of
// 2^q (2^q its lowest bit set, or 1 where that is above the units), so is the
// sum, and below 2^(q + 53) the sum fits the 53 bits of a double. 0 for a p
// that is subnormal or not finite.
[[gnu::always_inline]] inline double exact_sum_bound(double p) {
    if (p == 0) return 0x1p53;
    const auto bits = std::bit_cast<uint64_t>(p);
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    if (biased == 0 || biased == 0x7ff) return 0;
    const uint64_t whole = (bits & ((uint64_t{1} << 52) - 1)) | uint64_t{1} << 52;
    const int q = std::min(biased - 1075 + std::countr_zero(whole), 0);
    return std::bit_cast<double>(static_cast<uint64_t>(q + 53 + 1023) << 52);
}

}  // namespace

__attribute__((target("avx512f,avx512dq,avx512vl"))) void walk_pixels(const double* c, double origin, double scale,
                                                                       int16_t* out) {
    constexpr int n = kWalkSteps;
    const __m512d o = _mm512_set1_pd(origin), s = _mm512_set1_pd(scale);
    for (int k = 0; k < n; k += 8) {
        const __mmask8 here = n - k >= 8 ? 0xff : static_cast<__mmask8>((1u << (n - k)) - 1);
        const __m128i p = pixels_of(_mm512_maskz_loadu_pd(here, c + k), o, s);
        if (here == 0xff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), p);
        } else {
            alignas(16) int16_t part[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(part), p);
            std::copy(part, part + (n - k), out + k);
        }
    }
}

// Each point is the start plus the sum of the steps so far, taken at once rather
// than step by step: that is the step-by-step sum wherever every point stays
// below exact_sum_bound of the start (no sum rounds then).
__attribute__((target("avx512f,avx512dq,avx512vl"))) bool walk_in_lanes(const int* draws, int reach, double u0,
                                                                         double v0,
                                                                         const rt::Picture::PixelMap& map,
                                                                         walk_points& w) {
    constexpr int n = kWalkSteps;
    static_assert(n % 4 == 0 && n > 16 && n <= 24);
    const __m512i none = _mm512_setzero_si512(), r = _mm512_set1_epi32(reach);
    // The draws take turns, u's step then v's: u's lanes to the low half, v's to the high.
    const __m512i deal = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    const __m512i last_pair = _mm512_setr_epi32(14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m512d u_start = _mm512_set1_pd(u0), v_start = _mm512_set1_pd(v0);
    const __m512d u_bound = _mm512_set1_pd(exact_sum_bound(u0)), v_bound = _mm512_set1_pd(exact_sum_bound(v0));
    const __m512d left = _mm512_set1_pd(map.left), top = _mm512_set1_pd(map.top);
    const __m512d sx = _mm512_set1_pd(map.sx), sy = _mm512_set1_pd(map.sy);
    __m512i carry = none;  // the sums of the steps before, u's and v's in turn
    for (int k = 0; k < n; k += 8) {
        const bool full = n - k >= 8;
        // Eight draws a load, as below_draws stores them, so that each load takes a store's value whole.
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(draws + 2 * k));
        const __m256i second =
            full ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(draws + 2 * k + 8)) : _mm256_setzero_si256();
        // A short block's lanes past the walk step by 0.
        const __m512i steps = _mm512_maskz_sub_epi32(full ? 0xffff : 0xff,
                                                     _mm512_inserti64x4(_mm512_zextsi256_si512(first), second, 1), r);
        __m512i sums = _mm512_add_epi32(steps, _mm512_alignr_epi32(steps, none, 14));
        sums = _mm512_add_epi32(sums, _mm512_alignr_epi32(sums, none, 12));
        sums = _mm512_add_epi32(sums, _mm512_alignr_epi32(sums, none, 8));
        sums = _mm512_add_epi32(sums, carry);
        carry = _mm512_permutexvar_epi32(last_pair, sums);
        sums = _mm512_permutexvar_epi32(deal, sums);
        const __m512d u = _mm512_add_pd(u_start, _mm512_cvtepi32_pd(_mm512_castsi512_si256(sums)));
        const __m512d v = _mm512_add_pd(v_start, _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(sums, 1)));
        if ((_mm512_cmp_pd_mask(_mm512_abs_pd(u), u_bound, _CMP_LT_OQ) &
             _mm512_cmp_pd_mask(_mm512_abs_pd(v), v_bound, _CMP_LT_OQ)) != 0xff)
            return false;
        const __m128i running = _mm512_cvtepi32_epi8(sums);  // u's eight, then v's
        const __m128i x = pixels_of(u, left, sx), y = pixels_of(v, top, sy);
        if (full) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(w.su + k), running);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(w.sv + k), _mm_unpackhi_epi64(running, running));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w.x + k), x);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w.y + k), y);
        } else {
            const int su = _mm_cvtsi128_si32(running), sv = _mm_extract_epi32(running, 2);
            std::memcpy(w.su + k, &su, 4);
            std::memcpy(w.sv + k, &sv, 4);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(w.x + k), x);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(w.y + k), y);
        }
    }
    w.sums_exact = true;
    return true;
}
#pragma GCC diagnostic pop

}  // namespace glyphora::walk_lanes
