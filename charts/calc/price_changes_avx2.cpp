// RSI's split of the close-to-close changes into rises and falls, CR's
// moves of the high and the low from the bar before's midpoint and DMI's
// true range and directional movements, in 256-bit
// vectors for the AVX2 path: eight bars a round (RSI's change in whole
// thousandths in double precision four lanes at a time), with the
// operations of the element-by-element forms in their order.
#include <immintrin.h>

#include <cstddef>

#include "calc_zb.h"

#include "line_kernels.h"
#include "line_kernels_avx2.h"

namespace charts::avx2 {

namespace {

// Lanes (as all-ones doubles) where a change goes into the rises: in
// whole thousandths (as it is from 2^51 of them on) at least 0.01, or
// under 0.01 either way.
AVX2_KERNEL inline __m256d IntoRise(__m128 d) {
    const __m256d exact = _mm256_cvtps_pd(d);
    const __m256d scaled = _mm256_mul_pd(exact, _mm256_set1_pd(1000.0));
    const __m256d round = _mm256_set1_pd(6755399441055744.0);
    const __m256d whole = _mm256_div_pd(
        _mm256_sub_pd(_mm256_add_pd(scaled, round), round), _mm256_set1_pd(1000.0));
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), scaled);
    const __m256d change = _mm256_blendv_pd(
        exact, whole, _mm256_cmp_pd(magnitude, _mm256_set1_pd(2251799813685248.0), _CMP_LT_OQ));
    const __m256d hundredth = _mm256_set1_pd(0.01);
    return _mm256_or_pd(
        _mm256_cmp_pd(change, hundredth, _CMP_GE_OQ),
        _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), change), hundredth, _CMP_LT_OQ));
}

}  // namespace

AVX2_KERNEL size_t SplitChanges(const float* C, size_t n, float* const* rises, float* const* falls,
                                int copies) {
    size_t i = 1;
    for (; i + 8 <= n; i += 8) {
        const __m256 d = _mm256_sub_ps(_mm256_loadu_ps(C + i), _mm256_loadu_ps(C + i - 1));
        const __m256d low = IntoRise(_mm256_castps256_ps128(d));
        const __m256d high = IntoRise(_mm256_extractf128_ps(d, 1));
        // The eight lane masks as floats: the low halves of the doubles'.
        const __m256 rise = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(
            _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(low), _mm256_castpd_ps(high),
                                                  _MM_SHUFFLE(2, 0, 2, 0))),
            _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7)));
        const __m256 up = _mm256_and_ps(rise, d);
        const __m256 down = _mm256_andnot_ps(rise, _mm256_xor_ps(d, _mm256_set1_ps(-0.0f)));
        for (int k = 0; k < copies; ++k) {
            _mm256_storeu_ps(rises[k] + i, up);
            _mm256_storeu_ps(falls[k] + i, down);
        }
    }
    return i;
}

}  // namespace charts::avx2

namespace charts::avx2 {

namespace {

// AsText of eight values, by the exact form where the quick one may differ.
AVX2_KERNEL inline __m256 Texts8(__m256 v) {
    __m256i slow = _mm256_setzero_si256();
    const __m256 texts = QuickTexts(v, slow);
    if (!AnySlow(slow)) [[likely]]
        return texts;
    alignas(32) float values[8];
    _mm256_store_ps(values, v);
    for (float& x : values) x = AsText(x);
    return _mm256_load_ps(values);
}

}  // namespace

AVX2_KERNEL size_t MidpointMoves(const float* H, const float* L, size_t n, float* up,
                                 float* down) {
    const __m256 half = _mm256_set1_ps(0.5f), zero = _mm256_setzero_ps();
    size_t i = 1;
    for (; i + 8 <= n; i += 8) {
        const __m256 h = _mm256_loadu_ps(H + i), l = _mm256_loadu_ps(L + i);
        const __m256 mid = _mm256_mul_ps(
            Texts8(_mm256_add_ps(_mm256_loadu_ps(H + i - 1), _mm256_loadu_ps(L + i - 1))), half);
        const __m256 u = _mm256_sub_ps(h, mid), d = _mm256_sub_ps(mid, l);
        _mm256_storeu_ps(up + i, Texts8(_mm256_and_ps(_mm256_cmp_ps(u, zero, _CMP_GT_OQ), u)));
        _mm256_storeu_ps(down + i, Texts8(_mm256_and_ps(_mm256_cmp_ps(d, zero, _CMP_GT_OQ), d)));
    }
    return i;
}

}  // namespace charts::avx2

namespace charts::avx2 {

AVX2_KERNEL size_t DirectionalMoves(const float* H, const float* L, const float* C, size_t n,
                                    float* TR, float* DMP, float* DMM) {
    const __m256 zero = _mm256_setzero_ps(), sign = _mm256_set1_ps(-0.0f);
    size_t i = 1;
    for (; i + 8 <= n; i += 8) {
        const __m256 h = _mm256_loadu_ps(H + i), l = _mm256_loadu_ps(L + i);
        const __m256 previous = _mm256_loadu_ps(C + i - 1);
        // The first of the largest: a later one only where strictly larger.
        __m256 range = _mm256_sub_ps(h, l);
        range = _mm256_max_ps(_mm256_andnot_ps(sign, _mm256_sub_ps(h, previous)), range);
        range = _mm256_max_ps(_mm256_andnot_ps(sign, _mm256_sub_ps(previous, l)), range);
        _mm256_storeu_ps(TR + i, Texts8(range));
        const __m256 hd = Texts8(_mm256_sub_ps(h, _mm256_loadu_ps(H + i - 1)));
        const __m256 ld = Texts8(_mm256_sub_ps(_mm256_loadu_ps(L + i - 1), l));
        const __m256 plus = _mm256_and_ps(_mm256_cmp_ps(hd, zero, _CMP_GT_OQ),
                                          _mm256_cmp_ps(hd, ld, _CMP_GT_OQ));
        const __m256 minus = _mm256_and_ps(_mm256_cmp_ps(ld, zero, _CMP_GT_OQ),
                                           _mm256_cmp_ps(ld, hd, _CMP_GT_OQ));
        _mm256_storeu_ps(DMP + i, _mm256_and_ps(plus, hd));
        _mm256_storeu_ps(DMM + i, _mm256_and_ps(minus, ld));
    }
    return i;
}

}  // namespace charts::avx2
