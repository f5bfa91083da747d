// The 256-bit building blocks that the AVX2 kernels share: the quick form
// of the six-decimal rounding and a drawing's finite-or-mark choice. Only
// files whose functions carry AVX2_KERNEL (and are called only where the
// processor has AVX2) include this. The target has no fused multiply-adds:
// each lane does the separate IEEE operations of the scalar form.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "calc_zb.h"

#define AVX2_KERNEL __attribute__((target("avx2")))

namespace charts::avx2 {

// AsText of four doubles (each a float widened) by its quick path, as
// four floats. Sets the lanes of `slow` where that path may differ from
// the text's value: near a float rounding point, at 2^51 millionths and
// beyond, an infinity or NaN.
AVX2_KERNEL inline __m128 QuickTexts4(__m256d widened, __m256i& slow) {
    const __m256d scaled = _mm256_mul_pd(widened, _mm256_set1_pd(1e6));
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), scaled);
    // Not below 2^51 in magnitude, or unordered (NaN).
    slow = _mm256_or_si256(slow, _mm256_castpd_si256(_mm256_cmp_pd(
                                     magnitude, _mm256_set1_pd(2251799813685248.0), _CMP_NLT_UQ)));
    // To the nearest integer, ties to even; the sign stays, so a small
    // negative value gives -0 as in the scalar form.
    const __m256d whole = _mm256_round_pd(scaled, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d quick = _mm256_mul_pd(whole, _mm256_set1_pd(1e-6));
    // The 29 bits below a float's last place, within 15 of 2^28: the
    // difference from 2^28 - 15 in [0, 31).
    const __m256i low =
        _mm256_and_si256(_mm256_castpd_si256(quick), _mm256_set1_epi64x(0x1fffffff));
    const __m256i fromNear = _mm256_sub_epi64(low, _mm256_set1_epi64x((int64_t(1) << 28) - 15));
    const __m256i near = _mm256_and_si256(_mm256_cmpgt_epi64(fromNear, _mm256_set1_epi64x(-1)),
                                          _mm256_cmpgt_epi64(_mm256_set1_epi64x(31), fromNear));
    slow = _mm256_or_si256(slow, near);
    return _mm256_cvtpd_ps(quick);
}

// AsText of eight values by its quick path; see QuickTexts4.
AVX2_KERNEL inline __m256 QuickTexts(__m256 v, __m256i& slow) {
    const __m128 low = QuickTexts4(_mm256_cvtps_pd(_mm256_castps256_ps128(v)), slow);
    const __m128 high = QuickTexts4(_mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)), slow);
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

AVX2_KERNEL inline bool AnySlow(__m256i slow) { return !_mm256_testz_si256(slow, slow); }

// Four values as a drawing gets them: the "no value" mark for an infinity
// or NaN.
AVX2_KERNEL inline __m128 Drawable4(__m128 v) {
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
    const __m128 finite =
        _mm_cmp_ps(magnitude, _mm_set1_ps(std::numeric_limits<float>::max()), _CMP_LE_OQ);
    return _mm_blendv_ps(_mm_set1_ps(kNoValue), v, finite);
}

// The same for eight.
AVX2_KERNEL inline __m256 Drawable8(__m256 v) {
    const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v);
    const __m256 finite =
        _mm256_cmp_ps(magnitude, _mm256_set1_ps(std::numeric_limits<float>::max()), _CMP_LE_OQ);
    return _mm256_blendv_ps(_mm256_set1_ps(kNoValue), v, finite);
}

inline float DrawableOne(float v) { return std::isfinite(v) ? v : kNoValue; }

// Stores the first three floats of v at p, leaving the fourth as it is.
AVX2_KERNEL inline void StoreThree(float* p, __m128 v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
    _mm_store_ss(p + 2, _mm_movehl_ps(v, v));
}

}  // namespace charts::avx2
