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

// Eight values' nearest millionths (ties to even) as doubles, the low four
// lanes and the high four: the quick path of AsText. The sign stays, so a
// small negative value gives -0 as in the scalar form.
AVX2_KERNEL __attribute__((always_inline)) inline void NearestMillionths(__m256 v, __m256d& low,
                                                                         __m256d& high) {
    const __m256d million = _mm256_set1_pd(1e6), millionth = _mm256_set1_pd(1e-6);
    constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    low = _mm256_mul_pd(
        _mm256_round_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(v)), million),
                        kNearest),
        millionth);
    high = _mm256_mul_pd(
        _mm256_round_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)), million),
                        kNearest),
        millionth);
}

// The eight doubles of NearestMillionths as floats.
AVX2_KERNEL __attribute__((always_inline)) inline __m256 FloatsOf(__m256d low, __m256d high) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(low)), _mm256_cvtpd_ps(high),
                                1);
}

// AsText of eight values by its quick path (see AsText). Sets bits in the
// lanes of `slow` (in no particular order) where that path may differ from
// the text's value: near a float rounding point, or for a value not below
// 2.2e9 in magnitude (its millionths reach 2^51 only past 2.25e9), an
// infinity or NaN. Those are redone by the exact form.
AVX2_KERNEL inline __m256 QuickTexts(__m256 v, __m256i& slow) {
    const __m256 large = _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), v),
                                       _mm256_set1_ps(2.2e9f), _CMP_NLT_UQ);
    __m256d low, high;
    NearestMillionths(v, low, high);
    // The 29 bits below a float's last place lie in the low half of each
    // double; the eight low halves side by side. Within 15 of 2^28 (the
    // rounding point) is 0 to 30 above 2^28 - 15, taken modulo 2^29.
    const __m256i lowWords = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castpd_ps(low), _mm256_castpd_ps(high), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256i fromNear =
        _mm256_and_si256(_mm256_sub_epi32(lowWords, _mm256_set1_epi32((1 << 28) - 15)),
                         _mm256_set1_epi32(0x1fffffff));
    slow = _mm256_or_si256(slow, _mm256_cmpgt_epi32(_mm256_set1_epi32(31), fromNear));
    slow = _mm256_or_si256(slow, _mm256_castps_si256(large));
    // The checks end here: left free, the compiler gathers those of every
    // call in a block into one tree at the block's end, holding their parts
    // (and the values their registers would have kept) in memory meanwhile.
    asm("" : "+x"(slow));
    return FloatsOf(low, high);
}

AVX2_KERNEL inline bool AnySlow(__m256i slow) { return !_mm256_testz_si256(slow, slow); }

// AsText of eight values below 2^32 in magnitude: QuickTexts' rounding
// with no check, for there it is exact. Below 2^18: with p the binade of a
// value and j odd, the text's decimal k / 10^6 lies from the float rounding
// point j * 2^(p - 24) by |k * 2^(24 - p) - j * 10^6| / (10^6 * 2^(24 - p)),
// and the integer k * 2^(24 - p) - j * 10^6 is not 0 (its powers of two
// differ): at least 268 units of the double's last place, where the quick
// product strays from the decimal by 3 at most. From 2^18 to 2^32 it was
// checked against AsText float by float.
AVX2_KERNEL inline __m256 SmallTexts(__m256 v) {
    __m256d low, high;
    NearestMillionths(v, low, high);
    return FloatsOf(low, high);
}

// SmallTexts of eight values, with the lanes at 2^32 or beyond in
// magnitude, infinite or NaN set in `beyond` (to be redone by the exact
// form): the same results as QuickTexts for fewer operations, as one
// compare stands for its check of the distance to a float rounding point.
AVX2_KERNEL inline __m256 SmallTextsChecked(__m256 v, __m256& beyond) {
    beyond = _mm256_or_ps(beyond, _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), v),
                                                _mm256_set1_ps(4294967296.0f), _CMP_NLT_UQ));
    return SmallTexts(v);
}

AVX2_KERNEL inline bool AnyBeyond(__m256 beyond) { return _mm256_movemask_ps(beyond) != 0; }

// All-ones in the lanes of v that are their own six-decimal text: those at
// least 16 in magnitude, infinities included (NaN not). From 16 on floats
// lie 2^-19 (over 1.9 millionths) apart or more, and the text's decimal
// lies within half a millionth of the value, so no other float is nearer
// to it; at and beyond 2^51 millionths AsText gives the value back as well.
// (Checked over every such float.) Prices and their smoothed sums mostly
// are such values, so a chain of roundings can skip the conversions.
AVX2_KERNEL inline __m256 OwnTextLanes(__m256 v) {
    return _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), v), _mm256_set1_ps(16.0f),
                         _CMP_GE_OQ);
}

// Whether every lane of each of the vectors given is its own text.
template <class... Vectors>
AVX2_KERNEL inline bool AllOwnTexts(__m256 v, Vectors... more) {
    __m256 own = OwnTextLanes(v);
    ((own = _mm256_and_ps(own, OwnTextLanes(more))), ...);
    return _mm256_movemask_ps(own) == 0xff;
}

// SmallTextsChecked of eight values, or the values themselves where each
// is its own text.
AVX2_KERNEL inline __m256 SmallTextsUnlessOwn(__m256 v, __m256& beyond) {
    return AllOwnTexts(v) ? v : SmallTextsChecked(v, beyond);
}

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

// The sums of V vectors of windows side by side: lane k of sum[g] gets the
// N entries from w[8 * g + k] on, added oldest first to +0.
template <int V>
AVX2_KERNEL inline void WindowSumVectors(const float* w, size_t N, __m256 (&sum)[V]) {
#pragma GCC unroll 8
    for (int g = 0; g < V; ++g) sum[g] = _mm256_setzero_ps();
    for (size_t j = 0; j < N; ++j) {
#pragma GCC unroll 8
        for (int g = 0; g < V; ++g) sum[g] = _mm256_add_ps(sum[g], _mm256_loadu_ps(w + j + 8 * g));
    }
}

// An 8 x 8 block of floats turned over: row j of the result holds column
// j of the rows given.
AVX2_KERNEL inline void Transpose8x8(const __m256 (&row)[8], __m256 (&out)[8]) {
    __m256 t[8], u[8];
#pragma GCC unroll 4
    for (int k = 0; k < 8; k += 2) {
        t[k] = _mm256_unpacklo_ps(row[k], row[k + 1]);
        t[k + 1] = _mm256_unpackhi_ps(row[k], row[k + 1]);
    }
#pragma GCC unroll 2
    for (int k = 0; k < 8; k += 4) {
        u[k] = _mm256_shuffle_ps(t[k], t[k + 2], _MM_SHUFFLE(1, 0, 1, 0));
        u[k + 1] = _mm256_shuffle_ps(t[k], t[k + 2], _MM_SHUFFLE(3, 2, 3, 2));
        u[k + 2] = _mm256_shuffle_ps(t[k + 1], t[k + 3], _MM_SHUFFLE(1, 0, 1, 0));
        u[k + 3] = _mm256_shuffle_ps(t[k + 1], t[k + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        out[j] = _mm256_permute2f128_ps(u[j], u[j + 4], 0x20);
        out[j + 4] = _mm256_permute2f128_ps(u[j], u[j + 4], 0x31);
    }
}

}  // namespace charts::avx2
