#include "platform/random.h"

#include <immintrin.h>

namespace rt {

// Eight draws a vector: the same mix and product, each lane its own state.
__attribute__((target("avx512f,avx512dq,avx512vl"))) void Random::below_draws_avx512(uint64_t state, int span,
                                                                                    int* out, int count) {
    const __m512i first = _mm512_setr_epi64(1, 2, 3, 4, 5, 6, 7, 8);
    __m512i s = _mm512_add_epi64(_mm512_set1_epi64(static_cast<long long>(state)),
                                 _mm512_mullo_epi64(first, _mm512_set1_epi64(static_cast<long long>(kStep))));
    const __m512i step8 = _mm512_set1_epi64(static_cast<long long>(8 * kStep));
    const __m512i m1 = _mm512_set1_epi64(static_cast<long long>(kMix1));
    const __m512i m2 = _mm512_set1_epi64(static_cast<long long>(kMix2));
    const __m512i times = _mm512_set1_epi64(span);
    int k = 0;
    for (; k + 8 <= count; k += 8, s = _mm512_add_epi64(s, step8)) {
        __m512i z = _mm512_mullo_epi64(_mm512_xor_si512(s, _mm512_srli_epi64(s, 30)), m1);
        z = _mm512_mullo_epi64(_mm512_xor_si512(z, _mm512_srli_epi64(z, 27)), m2);
        z = _mm512_srli_epi64(_mm512_xor_si512(z, _mm512_srli_epi64(z, 31)), 40);
        // 24 bits times a span below 2^29: the low 32 bits of each make the whole product
        const __m512i b = _mm512_srli_epi64(_mm512_mul_epu32(z, times), 24);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm512_cvtepi64_epi32(b));
    }
    below_draws_scalar(state_after(state, static_cast<uint64_t>(k)), span, out + k, count - k);
}

}  // namespace rt
