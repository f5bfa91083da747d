// The 512-bit building blocks that the wide kernels share: the quick form
// of the six-decimal rounding and a drawing's finite-or-mark choice. Only
// files whose functions carry WIDE_KERNEL (and are called only where
// wide::Available() holds) include this.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "calc_zb.h"

// The conversion and rounding intrinsics of GCC 12 start from a register
// they leave undefined on purpose, which its flow analysis reports as
// (possibly) uninitialised where they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#define WIDE_KERNEL __attribute__((target("avx512f,avx512dq,avx512vl")))

namespace charts::wide {

// AsText of eight values by its quick path (see AsText). Sets bits of
// `slow` for lanes where that path may differ from the text's value: near a
// float rounding point, at 2^51 millionths and beyond, an infinity or NaN.
WIDE_KERNEL inline __m256 WideQuickTexts(__m256 v, __mmask8& slow) {
    const __m512d scaled = _mm512_mul_pd(_mm512_cvtps_pd(v), _mm512_set1_pd(1e6));
    // Not below 2^51 in magnitude, or unordered (NaN).
    slow |=
        _mm512_cmp_pd_mask(_mm512_abs_pd(scaled), _mm512_set1_pd(2251799813685248.0), _CMP_NLT_UQ);
    // To the nearest integer, ties to even; the sign stays, so a small
    // negative value gives -0 as in the scalar form.
    const __m512d whole =
        _mm512_roundscale_pd(scaled, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m512d quick = _mm512_mul_pd(whole, _mm512_set1_pd(1e-6));
    // The 29 bits below a float's last place, within 15 of 2^28.
    const __m512i low = _mm512_and_si512(_mm512_castpd_si512(quick), _mm512_set1_epi64(0x1fffffff));
    const __m512i fromNear = _mm512_sub_epi64(low, _mm512_set1_epi64((int64_t(1) << 28) - 15));
    slow |= _mm512_cmplt_epu64_mask(fromNear, _mm512_set1_epi64(31));
    return _mm512_cvtpd_ps(quick);
}

// A value as a drawing gets it: the "no value" mark for an infinity or NaN.
inline float WideDrawableOne(float v) { return std::isfinite(v) ? v : kNoValue; }

// The same for four values.
WIDE_KERNEL inline __m128 WideDrawable(__m128 v) {
    const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    const __m128 finite =
        _mm_cmp_ps(magnitude, _mm_set1_ps(std::numeric_limits<float>::max()), _CMP_LE_OQ);
    return _mm_blendv_ps(_mm_set1_ps(kNoValue), v, finite);
}

}  // namespace charts::wide
