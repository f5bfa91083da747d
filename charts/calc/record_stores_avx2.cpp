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

// Four records a round as RecordsOf gives them, each by one store of its
// kCount values.
template <int kCount>
AVX2_KERNEL inline size_t StoreRecords(const float* const* lines, size_t end, float* first,
                                       size_t stride) {
    size_t i = 0;
    for (; i + 4 <= end; i += 4) {
        __m128 v[4];
        RecordsOf(lines, kCount, i, v);
        float* at = first + i * stride;
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            if constexpr (kCount == 4) {
                _mm_storeu_ps(at + size_t(k) * stride, v[k]);
            } else {
                StoreThree(at + size_t(k) * stride, v[k]);
            }
        }
    }
    return i;
}

}  // namespace

AVX2_KERNEL void StoreLines(const float* const* lines, int count, size_t end, float* first,
                            size_t stride) {
    size_t i = 0;
    if (count == 4) {
        i = StoreRecords<4>(lines, end, first, stride);
    } else if (count == 3) {
        i = StoreRecords<3>(lines, end, first, stride);
    }
    for (; i < end; ++i) {
        float* at = first + i * stride;
        for (int k = 0; k < count; ++k) at[k] = DrawableOne(lines[k][i]);
    }
}

}  // namespace charts::avx2
