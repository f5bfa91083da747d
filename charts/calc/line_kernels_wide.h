// The 512-bit building blocks that the wide kernels share: the quick form
// of the six-decimal rounding and a drawing's finite-or-mark choice. Only
// files whose functions carry WIDE_KERNEL (and are called only where
// wide::Available() holds) include this.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "calc_zb.h"

// The conversion and rounding intrinsics of GCC 12 start from a register
// they leave undefined on purpose, which its flow analysis reports as
// (possibly) uninitialised where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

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

// The sums of the 16 * G windows of N entries (N >= 1) that start at w[0],
// w[1] ...: lane l of sum[g] gets w[16g + l] + w[16g + l + 1] + ... +
// w[16g + l + N - 1], added oldest first to +0. The entries come from
// vectors loaded once per sixteen and shifted into place: loading each one
// where it lies would mostly straddle two cache lines, which halves the
// rate loads go at. The G windows side by side keep the additions from
// waiting on each other. Reads nothing past w[16G + N - 2].
template <int G>
WIDE_KERNEL __attribute__((always_inline)) inline void WideWindowSums(const float* w, size_t N,
                                                                      __m512 (&sum)[G]) {
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) sum[g] = _mm512_setzero_ps();
    for (size_t c = 0; 16 * c < N; ++c) {
        const float* at = w + 16 * c;
        const size_t terms = std::min<size_t>(16, N - 16 * c);
        __m512 v[G + 1];
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) v[g] = _mm512_loadu_ps(at + 16 * g);
        // Of the last vector only the entries that a shift brings in.
        v[G] = _mm512_maskz_loadu_ps(__mmask16((1u << (terms - 1)) - 1), at + 16 * G);
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) sum[g] = _mm512_add_ps(sum[g], v[g]);
#define WIDE_SHIFTED_TERM(r)                                                                   \
    if ((r) < terms) {                                                                         \
        _Pragma("GCC unroll 8") for (int g = 0; g < G; ++g) sum[g] = _mm512_add_ps(            \
            sum[g], _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(v[g + 1]),     \
                                                            _mm512_castps_si512(v[g]), (r)))); \
    }
        WIDE_SHIFTED_TERM(1)
        WIDE_SHIFTED_TERM(2)
        WIDE_SHIFTED_TERM(3)
        WIDE_SHIFTED_TERM(4)
        WIDE_SHIFTED_TERM(5)
        WIDE_SHIFTED_TERM(6)
        WIDE_SHIFTED_TERM(7)
        WIDE_SHIFTED_TERM(8)
        WIDE_SHIFTED_TERM(9)
        WIDE_SHIFTED_TERM(10)
        WIDE_SHIFTED_TERM(11)
        WIDE_SHIFTED_TERM(12)
        WIDE_SHIFTED_TERM(13)
        WIDE_SHIFTED_TERM(14)
        WIDE_SHIFTED_TERM(15)
#undef WIDE_SHIFTED_TERM
    }
}

// Zeroes vector registers 16 to 31, which vzeroupper leaves as they are,
// then the upper halves of the others: upper halves left dirty slow all
// the plain SSE code that runs after (the rest of the program) by a
// quarter to several times over. A kernel that may have used those
// registers calls this last, with no vector value live. It names registers
// 16 to 31, which exist only for code compiled for the wide kernels' target:
// a build that does not inline it (-O0) compiles it for that target too.
WIDE_KERNEL inline void WideCleanUpperRegisters() {
    asm volatile(
        "vpxord %%xmm16, %%xmm16, %%xmm16\n\tvpxord %%xmm17, %%xmm17, %%xmm17\n\t"
        "vpxord %%xmm18, %%xmm18, %%xmm18\n\tvpxord %%xmm19, %%xmm19, %%xmm19\n\t"
        "vpxord %%xmm20, %%xmm20, %%xmm20\n\tvpxord %%xmm21, %%xmm21, %%xmm21\n\t"
        "vpxord %%xmm22, %%xmm22, %%xmm22\n\tvpxord %%xmm23, %%xmm23, %%xmm23\n\t"
        "vpxord %%xmm24, %%xmm24, %%xmm24\n\tvpxord %%xmm25, %%xmm25, %%xmm25\n\t"
        "vpxord %%xmm26, %%xmm26, %%xmm26\n\tvpxord %%xmm27, %%xmm27, %%xmm27\n\t"
        "vpxord %%xmm28, %%xmm28, %%xmm28\n\tvpxord %%xmm29, %%xmm29, %%xmm29\n\t"
        "vpxord %%xmm30, %%xmm30, %%xmm30\n\tvpxord %%xmm31, %%xmm31, %%xmm31\n\tvzeroupper"
        :
        :
        : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
          "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "xmm16", "xmm17", "xmm18", "xmm19", "xmm20",
          "xmm21", "xmm22", "xmm23", "xmm24", "xmm25", "xmm26", "xmm27", "xmm28", "xmm29", "xmm30",
          "xmm31");
}

}  // namespace charts::wide
