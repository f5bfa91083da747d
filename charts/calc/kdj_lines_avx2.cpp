// KDJ's raw stochastic value in 256-bit vectors for the AVX2 path: eight
// bars a round, the choices of the element-by-element form as selections
// (the bars' window or their own range, a flat window, a guarded ratio),
// each lane doing its IEEE operations in its order.
#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "calc_zb.h"
#include "line_kernels.h"
#include "line_kernels_avx2.h"

namespace charts::avx2 {

namespace {

// num / den, or +0 for a zero divisor or a quotient that is not finite
// (Ratio).
AVX2_KERNEL inline __m256 Ratio8(__m256 num, __m256 den) {
    const __m256 q = _mm256_div_ps(num, den);
    const __m256 usable = _mm256_and_ps(
        _mm256_cmp_ps(den, _mm256_setzero_ps(), _CMP_NEQ_UQ),
        _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), q),
                      _mm256_set1_ps(std::numeric_limits<float>::max()), _CMP_LE_OQ));
    return _mm256_and_ps(usable, q);
}

}  // namespace

AVX2_KERNEL size_t StochasticValues(const float* HH, const float* LL, const float* H,
                                    const float* L, const float* C, size_t end, float* RSV) {
    // A float's double is below 0.00001 exactly when the float is below
    // `flat`, and above 0.0001 exactly when the float is above `narrow`.
    float flat = float(0.00001);
    if (double(flat) < 0.00001) flat = std::nextafter(flat, 1.0f);
    float narrow = float(0.0001);
    if (double(narrow) > 0.0001) narrow = std::nextafter(narrow, 0.0f);
    const __m256 flats = _mm256_set1_ps(flat), narrows = _mm256_set1_ps(narrow),
                 marks = _mm256_set1_ps(kNoValue), hundred = _mm256_set1_ps(100.0f),
                 fifty = _mm256_set1_ps(50.0f);
    size_t i = 0;
    for (; i + 8 <= end; i += 8) {
        const __m256 hh = _mm256_loadu_ps(HH + i), ll = _mm256_loadu_ps(LL + i);
        const __m256 c = _mm256_loadu_ps(C + i), l = _mm256_loadu_ps(L + i);
        const __m256 span = _mm256_sub_ps(hh, ll);
        const __m256 isFlat =
            _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), span), flats, _CMP_LT_OQ);
        const __m256 ofWindow = _mm256_blendv_ps(
            Ratio8(_mm256_mul_ps(_mm256_sub_ps(c, ll), hundred), span), fifty, isFlat);
        const __m256 range = _mm256_sub_ps(_mm256_loadu_ps(H + i), l);
        const __m256 ofBar =
            _mm256_and_ps(_mm256_cmp_ps(range, narrows, _CMP_GT_OQ),
                          Ratio8(_mm256_mul_ps(_mm256_sub_ps(c, l), hundred), range));
        const __m256 inWindow = _mm256_and_ps(_mm256_cmp_ps(hh, marks, _CMP_LT_OQ),
                                              _mm256_cmp_ps(ll, marks, _CMP_LT_OQ));
        _mm256_storeu_ps(RSV + i, Drawable8(_mm256_blendv_ps(ofBar, ofWindow, inWindow)));
    }
    return i;
}

}  // namespace charts::avx2
