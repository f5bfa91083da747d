// The check of the bar-field cache against the bars in 256-bit vectors,
// for the AVX2 path: eight bars a round, their prices turned from records
// into lines by 4 x 4 transposes and compared with the cached lines as
// bits.
#include <immintrin.h>

#include <cstddef>

#include "chart_records.h"
#include "line_kernels.h"
#include "line_kernels_avx2.h"

namespace charts::avx2 {

namespace {

// The bits of two float lines differ anywhere in eight entries.
AVX2_KERNEL inline __m256i Differs(__m256 a, const float* b) {
    return _mm256_xor_si256(_mm256_castps_si256(a),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
}

}  // namespace

AVX2_KERNEL size_t FirstChangedBar(const Analyse_Unit* bars, const float* const* raw, size_t from,
                                   size_t to) {
    static_assert(offsetof(Analyse_Unit, highp) == offsetof(Analyse_Unit, openp) + 4 &&
                  offsetof(Analyse_Unit, lowp) == offsetof(Analyse_Unit, openp) + 8 &&
                  offsetof(Analyse_Unit, closep) == offsetof(Analyse_Unit, openp) + 12);
    size_t i = from;
    for (; i + 8 <= to; i += 8) {
        const Analyse_Unit* b = bars + i;
        __m128 r[8];
#pragma GCC unroll 8
        for (int q = 0; q < 8; ++q) r[q] = _mm_loadu_ps(&b[q].openp);
        _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
        _MM_TRANSPOSE4_PS(r[4], r[5], r[6], r[7]);
        alignas(32) float volume[8];
        for (int q = 0; q < 8; ++q) volume[q] = float(double(b[q].volumn));
        __m256i diff = Differs(_mm256_load_ps(volume), raw[4] + i);
#pragma GCC unroll 4
        for (int f = 0; f < 4; ++f)
            diff = _mm256_or_si256(
                diff, Differs(_mm256_insertf128_ps(_mm256_castps128_ps256(r[f]), r[f + 4], 1),
                              raw[f] + i));
        if (!_mm256_testz_si256(diff, diff)) return i;
    }
    for (; i < to; ++i) {
        const Analyse_Unit& bar = bars[i];
        const float value[5] = {bar.openp, bar.highp, bar.lowp, bar.closep,
                                float(double(bar.volumn))};
        for (int f = 0; f < 5; ++f)
            if (__builtin_memcmp(&value[f], raw[f] + i, sizeof(float)) != 0) return i;
    }
    return to;
}

}  // namespace charts::avx2
