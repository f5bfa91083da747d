// EMV's element-by-element terms in 256-bit vectors for the AVX2 path (see
// SumAndDifferenceTexts and EmvTerms in line_kernels.h): each line the
// composed steps make and then round in a pass of its own is rounded here
// as it is made, and the lines only the next term reads stay in registers.
// Every value goes through the same IEEE operations in the same order as
// in the composed steps, so the results are the same bit for bit.
#include <immintrin.h>

#include <cstddef>
#include <limits>

#include "indicator_steps.h"
#include "line_kernels.h"
#include "line_kernels_avx2.h"

namespace charts::avx2 {

namespace {

// AsText(Ratio(num, den)) (indicator_steps.h) of eight values: a zero
// divisor's quotient is an infinity or NaN, which sets its lane in
// `beyond` as well.
AVX2_KERNEL inline __m256 RatioTexts(__m256 num, __m256 den, __m256& beyond) {
    return SmallTextsChecked(_mm256_div_ps(num, den), beyond);
}

// The terms of one entry as the composed steps make them.
inline float EmvTerm(const EmvTermsPass& p, size_t i) {
    const float hl = p.HL[i], back = p.HL[i == 0 ? 0 : i - 1];
    const float volume = AsText(Ratio(p.MAV[i], p.volume[i]));
    const float mid = AsText(Ratio((hl - back) * 100.0f, hl));
    return AsText(Ratio(mid * volume * p.HmL[i], p.MAHL[i]));
}

}  // namespace

AVX2_KERNEL void SumAndDifferenceTexts(const float* a, const float* b, size_t n, float* sum,
                                       float* difference) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 x = _mm256_loadu_ps(a + i), y = _mm256_loadu_ps(b + i);
        __m256 beyond = _mm256_setzero_ps();
        // The sum of two prices from 8 on is its own text.
        const __m256 s = SmallTextsUnlessOwn(_mm256_add_ps(x, y), beyond);
        const __m256 d = SmallTextsChecked(_mm256_sub_ps(x, y), beyond);
        if (AnyBeyond(beyond)) [[unlikely]] {
            for (size_t k = i; k < i + 8; ++k) {
                sum[k] = AsText(a[k] + b[k]);
                difference[k] = AsText(a[k] - b[k]);
            }
            continue;
        }
        _mm256_storeu_ps(sum + i, s);
        _mm256_storeu_ps(difference + i, d);
    }
    for (; i < n; ++i) {
        sum[i] = AsText(a[i] + b[i]);
        difference[i] = AsText(a[i] - b[i]);
    }
}

AVX2_KERNEL void EmvTerms(const EmvTermsPass& p) {
    const __m256 hundred = _mm256_set1_ps(100.0f);
    // The first entry's change is on itself; the others' on the entry
    // before.
    size_t i = 0;
    for (; i < p.n && i < 1; ++i) p.E[i] = EmvTerm(p, i);
    for (; i + 8 <= p.n; i += 8) {
        const __m256 hl = _mm256_loadu_ps(p.HL + i), back = _mm256_loadu_ps(p.HL + i - 1);
        __m256 beyond = _mm256_setzero_ps();
        const __m256 volume =
            RatioTexts(_mm256_loadu_ps(p.MAV + i), _mm256_loadu_ps(p.volume + i), beyond);
        const __m256 mid = RatioTexts(_mm256_mul_ps(_mm256_sub_ps(hl, back), hundred), hl, beyond);
        const __m256 e =
            RatioTexts(_mm256_mul_ps(_mm256_mul_ps(mid, volume), _mm256_loadu_ps(p.HmL + i)),
                       _mm256_loadu_ps(p.MAHL + i), beyond);
        if (AnyBeyond(beyond)) [[unlikely]] {
            for (size_t k = i; k < i + 8; ++k) p.E[k] = EmvTerm(p, k);
            continue;
        }
        _mm256_storeu_ps(p.E + i, e);
    }
    for (; i < p.n; ++i) p.E[i] = EmvTerm(p, i);
}

}  // namespace charts::avx2
