// ASI's line in 256-bit vectors for the AVX2 path: the swing indexes of
// eight bars at a time, each lane doing the IEEE operations of SwingIndex
// in its order (the choices as selections, so no branch waits on the
// data), and the running sum of their texts, one dependent step a bar,
// with a shorter rounding on that chain than the portable one.
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "calc_zb.h"
#include "line_kernels.h"
#include "line_kernels_avx2.h"
#include "swing_index.h"

namespace charts::avx2 {

namespace {

AVX2_KERNEL inline __m256 Magnitude(__m256 v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }

// std::max(a, b), which is a unless a < b: b where b > a, else a.
AVX2_KERNEL inline __m256 MaxOf(__m256 a, __m256 b) { return _mm256_max_ps(b, a); }

// Lanes whose magnitude is below `tiny`.
AVX2_KERNEL inline __m256 Small(__m256 v, __m256 tiny) {
    return _mm256_cmp_ps(Magnitude(v), tiny, _CMP_LT_OQ);
}

// SwingIndex of eight bars; `tiny` is the least float whose double is not
// below 0.000001, so that a float's double is below 0.000001 exactly when
// the float is below `tiny`.
AVX2_KERNEL inline __m256 SwingIndex8(const float* O, const float* H, const float* L,
                                      const float* C, size_t i, __m256 tiny, __m256 period) {
    const __m256 pO = _mm256_loadu_ps(O + i - 1), pL = _mm256_loadu_ps(L + i - 1),
                 pC = _mm256_loadu_ps(C + i - 1);
    const __m256 o = _mm256_loadu_ps(O + i), h = _mm256_loadu_ps(H + i),
                 l = _mm256_loadu_ps(L + i), c = _mm256_loadu_ps(C + i);
    const __m256 half = _mm256_set1_ps(0.5f), quarter = _mm256_set1_ps(0.25f);
    const __m256 AA = Magnitude(_mm256_sub_ps(h, pC)), BB = Magnitude(_mm256_sub_ps(l, pC)),
                 CC = Magnitude(_mm256_sub_ps(h, pL)), DD = Magnitude(_mm256_sub_ps(pC, pO));
    const __m256 MX = MaxOf(MaxOf(AA, BB), CC);
    const __m256 quarterDD = _mm256_mul_ps(DD, quarter);
    const __m256 R1 = _mm256_add_ps(_mm256_add_ps(AA, _mm256_mul_ps(BB, half)), quarterDD);
    const __m256 R2 = _mm256_add_ps(_mm256_add_ps(BB, _mm256_mul_ps(AA, half)), quarterDD);
    const __m256 R3 = _mm256_add_ps(CC, quarterDD);
    __m256 R = _mm256_and_ps(Small(_mm256_sub_ps(MX, CC), tiny), R3);
    R = _mm256_blendv_ps(R, R2, Small(_mm256_sub_ps(MX, BB), tiny));
    R = _mm256_blendv_ps(R, R1, Small(_mm256_sub_ps(MX, AA), tiny));
    const __m256 X = _mm256_sub_ps(
        _mm256_add_ps(pC, _mm256_add_ps(_mm256_sub_ps(c, pC),
                                        _mm256_mul_ps(_mm256_sub_ps(c, o), half))),
        pO);
    const __m256 SI = _mm256_div_ps(
        _mm256_mul_ps(_mm256_div_ps(_mm256_mul_ps(_mm256_set1_ps(50.0f), X), R), MaxOf(AA, BB)),
        period);
    return _mm256_andnot_ps(Small(R, tiny), SI);
}

// AsText(v) with the rounding to whole millionths as one instruction; the
// values off the quick path go to AsText itself.
AVX2_KERNEL inline float ChainText(float v) {
    const double scaled = double(v) * 1e6;
    if (!(std::fabs(scaled) < 2251799813685248.0)) [[unlikely]]
        return AsText(v);
    const __m128d s = _mm_set_sd(scaled);
    const double whole =
        _mm_cvtsd_f64(_mm_round_sd(s, s, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    const double quick = whole * 1e-6;
    uint64_t bits;
    std::memcpy(&bits, &quick, sizeof bits);
    const int64_t fromMidpoint = int64_t(bits & 0x1fffffffu) - (int64_t(1) << 28);
    if (fromMidpoint > -16 && fromMidpoint < 16) [[unlikely]]
        return AsText(v);
    return float(quick);
}

}  // namespace

AVX2_KERNEL float TextOfOne(float v) { return ChainText(v); }

AVX2_KERNEL void SwingIndexSums(const float* O, const float* H, const float* L, const float* C,
                                size_t n, float period, float* out) {
    if (n < 1) return;
    float tinyOne = float(0.000001);
    if (double(tinyOne) < 0.000001) tinyOne = std::nextafter(tinyOne, 1.0f);
    const __m256 tiny = _mm256_set1_ps(tinyOne), periods = _mm256_set1_ps(period);
    out[0] = 0;
    float sum = 0;
    size_t i = 1;
    // Eight swing indexes, then their eight steps of the sum; the next
    // eight are worked out while the chain of steps runs.
    for (; i + 8 <= n; i += 8) {
        alignas(32) float si[8];
        _mm256_store_ps(si, SwingIndex8(O, H, L, C, i, tiny, periods));
        for (size_t k = 0; k < 8; ++k) out[i + k] = sum = ChainText(sum + si[k]);
    }
    for (; i < n; ++i)
        out[i] = sum = ChainText(sum + SwingIndex(O[i - 1], L[i - 1], C[i - 1], O[i], H[i], L[i],
                                                  C[i], period));
}

}  // namespace charts::avx2
