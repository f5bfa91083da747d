// BOLL's bands in one pass of 256-bit vectors, for the AVX2 path (see
// boll_bands_wide.cpp for the 512-bit form). The moving mean under the
// deviation is one chain of dependent additions; the windows' sums and
// sums of squares, their roundings and the stores into the records are
// independent work, done in blocks of sixteen bars while the chain runs
// ahead. Every lane does the IEEE operations of the composed form (Average,
// STD and the band stores) in the same order, so the bands are the same bit
// for bit.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "calc_zb.h"
#include "line_kernels.h"
#include "line_kernels_avx2.h"

namespace charts::avx2 {

namespace {

constexpr size_t kBollBlock = 16;

// Writes the three bands of four records from `at` on, each record's
// middle, upper and lower band, the float after them untouched.
AVX2_KERNEL inline void BollStore4(__m128 mid, __m128 up, __m128 low, float* at, size_t stride) {
    const __m128 midUpLow = _mm_unpacklo_ps(mid, up), midUpHigh = _mm_unpackhi_ps(mid, up);
    StoreThree(at, _mm_movelh_ps(midUpLow, low));
    StoreThree(at + stride, _mm_shuffle_ps(midUpLow, low, _MM_SHUFFLE(1, 1, 3, 2)));
    StoreThree(at + 2 * stride, _mm_shuffle_ps(midUpHigh, low, _MM_SHUFFLE(2, 2, 1, 0)));
    StoreThree(at + 3 * stride, _mm_shuffle_ps(midUpHigh, low, _MM_SHUFFLE(3, 3, 3, 2)));
}

// The bands of eight records from their windows' sums and sums of squares.
AVX2_KERNEL __attribute__((always_inline)) inline void BollBandsOf8(__m256 sum, __m256 squares,
                                                                    __m256 divisors, float* at,
                                                                    size_t stride) {
    __m256i slow = _mm256_setzero_si256();
    __m256 average = QuickTexts(_mm256_div_ps(sum, divisors), slow);
    __m256 deviation = QuickTexts(_mm256_sqrt_ps(_mm256_div_ps(squares, divisors)), slow);
    if (AnySlow(slow)) [[unlikely]] {
        // A lane off the rounding's quick path: the block's texts one by one.
        alignas(32) float sums[8], sq[8];
        _mm256_store_ps(sums, sum);
        _mm256_store_ps(sq, squares);
        const float fN = _mm256_cvtss_f32(divisors);
        for (size_t k = 0; k < 8; ++k) {
            sums[k] = AsText(sums[k] / fN);
            sq[k] = AsText(std::sqrt(sq[k] / fN));
        }
        average = _mm256_load_ps(sums);
        deviation = _mm256_load_ps(sq);
    }
    const __m256 twice = _mm256_mul_ps(_mm256_set1_ps(2.0f), deviation);
    const __m256 mid = Drawable8(average), up = Drawable8(_mm256_add_ps(average, twice)),
                 low = Drawable8(_mm256_sub_ps(average, twice));
    BollStore4(_mm256_castps256_ps128(mid), _mm256_castps256_ps128(up), _mm256_castps256_ps128(low),
               at, stride);
    BollStore4(_mm256_extractf128_ps(mid, 1), _mm256_extractf128_ps(up, 1),
               _mm256_extractf128_ps(low, 1), at + 4 * stride, stride);
}

// The moving mean's chain: m = m + d[j], kept in means[j], for j up to end.
struct BollChain {
    const float* d;
    float* means;
    float m;
    size_t at, end;
};

// One step of the chain; kGuarded where the chain may be at its end.
template <bool kGuarded = true>
__attribute__((always_inline)) inline void BollChainStep(BollChain& chain) {
    if (!kGuarded || chain.at < chain.end) {
        chain.m = chain.m + chain.d[chain.at];
        chain.means[chain.at] = chain.m;
        ++chain.at;
    }
}

// The records of the 16 * B full windows ending at bars i, i + 1 ...: the
// average of w's window (oldest entry first) and the root mean square of
// x's deviations from the window's mean (newest entry first), both rounded
// as texts, then the bands from them. The moving mean's chain takes 16 * B
// steps meanwhile, a few between the windows' additions, so that its
// latency hides behind them.
template <int B, bool kChainGuarded = true>
AVX2_KERNEL __attribute__((always_inline)) inline void BollWindows(const float* x, const float* w,
                                                                   size_t i, size_t N,
                                                                   __m256 divisors, float* records,
                                                                   size_t stride,
                                                                   BollChain& chain) {
    constexpr int V = 2 * B;  // vectors of eight
    __m256 m[V], sum[V], squares[V];
#pragma GCC unroll 4
    for (int b = 0; b < V; ++b) {
        m[b] = _mm256_loadu_ps(chain.means + i + 8 * b);
        sum[b] = _mm256_setzero_ps();
        squares[b] = _mm256_setzero_ps();
    }
    // The average's entries from the oldest on, the deviations' from the
    // newest back.
    const float* entry = w + i + 1 - N;
    const float* back = x + i;
    size_t k = 0;
    for (; k < N; ++k, ++entry, --back) {
#pragma GCC unroll 4
        for (int b = 0; b < V; ++b) {
            sum[b] = _mm256_add_ps(sum[b], _mm256_loadu_ps(entry + 8 * b));
            const __m256 d = _mm256_sub_ps(_mm256_loadu_ps(back + 8 * b), m[b]);
            squares[b] = _mm256_add_ps(squares[b], _mm256_mul_ps(d, d));
        }
        if (k < kBollBlock) {
#pragma GCC unroll 2
            for (int b = 0; b < B; ++b) BollChainStep<kChainGuarded>(chain);
        }
    }
    for (; k < kBollBlock; ++k) {
#pragma GCC unroll 2
        for (int b = 0; b < B; ++b) BollChainStep<kChainGuarded>(chain);
    }
#pragma GCC unroll 4
    for (int b = 0; b < V; ++b)
        BollBandsOf8(sum[b], squares[b], divisors, records + (i + 8 * b) * stride, stride);
}

inline void BollStoreOne(float* at, float average, float deviation) {
    at[0] = DrawableOne(average);
    at[1] = DrawableOne(average + 2.0f * deviation);
    at[2] = DrawableOne(average - 2.0f * deviation);
}

}  // namespace

AVX2_KERNEL void BollBands(const float* x, size_t n, size_t N, float* entries, float* d,
                           float* means, float* records, size_t stride) {
    const float fN = float(N);
    const __m256 marks = _mm256_set1_ps(kNoValue), divisors = _mm256_set1_ps(fN);
    // The average's entries: the closes, or where some close is the mark a
    // copy of them with the mark taken as 0.
    const float* w = x;
    size_t j = 0;
    __m256 marked = _mm256_setzero_ps();
    for (; j + 8 <= n; j += 8)
        marked = _mm256_or_ps(marked, _mm256_cmp_ps(_mm256_loadu_ps(x + j), marks, _CMP_EQ_OQ));
    bool anyMarked = !_mm256_testz_ps(marked, marked);
    for (; j < n; ++j) anyMarked |= x[j] == kNoValue;
    if (anyMarked) {
        for (j = 0; j + 8 <= n; j += 8) {
            const __m256 v = _mm256_loadu_ps(x + j);
            _mm256_storeu_ps(entries + j, _mm256_andnot_ps(_mm256_cmp_ps(v, marks, _CMP_EQ_OQ), v));
        }
        for (; j < n; ++j) entries[j] = x[j] == kNoValue ? 0.0f : x[j];
        w = entries;
    }
    // The chain's terms: the first N closes over N, then what enters less
    // what leaves, over N.
    for (j = 0; j < N; ++j) d[j] = x[j] / fN;
    for (; j + 8 <= n; j += 8) {
        const __m256 entering = _mm256_loadu_ps(x + j), leaving = _mm256_loadu_ps(x + j - N);
        _mm256_storeu_ps(d + j, _mm256_div_ps(_mm256_sub_ps(entering, leaving), divisors));
    }
    for (; j < n; ++j) d[j] = (x[j] - x[j - N]) / fN;

    // The bars before the first full window: the average of the bars so
    // far, and the close itself as the deviation.
    float head = 0;
    for (size_t i = 0; i + 1 < N; ++i) {
        head += w[i];
        BollStoreOne(records + i * stride, AsText(head / float(i + 1)), x[i]);
    }

    // The chain two rounds of 32 bars ahead of the windows, whose means
    // are thus stored a round before they are read.
    constexpr size_t kRound = 2 * kBollBlock;
    const size_t first = N - 1;
    BollChain chain{d, means, 0.0f, 0, n};
    const size_t ahead = std::min(n, first + 2 * kRound);
    while (chain.at < ahead) BollChainStep(chain);
    size_t next = first;
    for (; next + kRound <= n; next += kRound) {
        if (chain.at + kRound <= n) {
            BollWindows<2, false>(x, w, next, N, divisors, records, stride, chain);
        } else {
            BollWindows<2>(x, w, next, N, divisors, records, stride, chain);
        }
    }
    for (; next + kBollBlock <= n; next += kBollBlock)
        BollWindows<1>(x, w, next, N, divisors, records, stride, chain);
    if (next < n) {
        if (n - first >= kBollBlock) {
            // The last sixteen windows again, overlapping those done.
            BollWindows<1>(x, w, n - kBollBlock, N, divisors, records, stride, chain);
        } else {
            for (size_t i = next; i < n; ++i) {
                float sum = 0, squares = 0;
                for (size_t k = 0; k < N; ++k) sum = sum + w[i + 1 - N + k];
                for (size_t k = 0; k < N; ++k) {
                    const float dev = x[i - k] - means[i];
                    squares = squares + dev * dev;
                }
                BollStoreOne(records + i * stride, AsText(sum / fN),
                             AsText(std::sqrt(squares / fN)));
            }
        }
    }
}

}  // namespace charts::avx2
