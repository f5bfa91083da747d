// Three or four lines into the chart's records in 128-bit vectors, for the
// AVX2 path: four records a round, the lines turned into records by a 4 x 4
// transpose, each record's values written by one store (three values: one
// 8-byte and one 4-byte store) instead of one a value. The records are too
// many to stay in the cache, and fewer stores keep more of their misses
// under way at once.
#include <immintrin.h>

#include <cstddef>

#include "line_kernels.h"
#include "line_kernels_avx2.h"

namespace charts::avx2 {

namespace {

// Four records' worth of the lines: v[k] holds the lines of record k.
AVX2_KERNEL inline void RecordsOf(const float* const* lines, int count, size_t i, __m128 (&v)[4]) {
    for (int k = 0; k < 4; ++k)
        v[k] = k < count ? Drawable4(_mm_loadu_ps(lines[k] + i)) : _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
}

}  // namespace

AVX2_KERNEL void StoreLines(const float* const* lines, int count, size_t end, float* first,
                            size_t stride) {
    size_t i = 0;
    if (count == 4) {
        for (; i + 4 <= end; i += 4) {
            __m128 v[4];
            RecordsOf(lines, 4, i, v);
            float* at = first + i * stride;
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) _mm_storeu_ps(at + size_t(k) * stride, v[k]);
        }
    } else if (count == 3) {
        for (; i + 4 <= end; i += 4) {
            __m128 v[4];
            RecordsOf(lines, 3, i, v);
            float* at = first + i * stride;
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) StoreThree(at + size_t(k) * stride, v[k]);
        }
    }
    for (; i < end; ++i) {
        float* at = first + i * stride;
        for (int k = 0; k < count; ++k) at[k] = DrawableOne(lines[k][i]);
    }
}

}  // namespace charts::avx2
