#include "programs/retiwel/retiwel_lanes.h"

#include <immintrin.h>

namespace retiwel {

// Each lane makes the scalar operations in their order (no fused multiply-add:
// the target has none). The blend of two channel values lies near them, far from
// the 16-bit limits, where packing would saturate and the scalar form wrap.
__attribute__((target("avx2"))) void blend_run_avx2(int16_t* tgt, const int16_t* src, const double* keep,
                                                    const double* take, int from, int to) {
    const __m256d one = _mm256_set1_pd(1.0);
    for (int j = from; j <= to; ++j) {
        int16_t* t = tgt + 4 * j;
        const __m256d tv = _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t))));
        const __m256d sv =
            _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 4 * j))));
        const __m256d v = _mm256_add_pd(_mm256_mul_pd(tv, _mm256_set1_pd(keep[j])), _mm256_mul_pd(sv, _mm256_set1_pd(take[j])));
        const __m256d whole = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(v));
        const __m256d floored = _mm256_sub_pd(whole, _mm256_and_pd(_mm256_cmp_pd(whole, v, _CMP_GT_OQ), one));
        const __m128i w = _mm256_cvttpd_epi32(floored);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(t), _mm_packs_epi32(w, w));
    }
}

}  // namespace retiwel
