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

#include "calc_zb.h"
#include "line_kernels.h"
#include "line_kernels_avx2.h"

namespace charts::avx2 {

namespace {

constexpr size_t kBollBlock = 16;

// Writes the bands of eight records from `at` on, each record's middle,
// upper and lower band, the float after them untouched: each (middle,
// upper) pair as the low or high half of a 128-bit register, each lower
// band as the first float of one. Straight from the vector registers:
// the earlier form through a buffer on the stack and general registers
// measured slower once the texts took fewer vector instructions.
AVX2_KERNEL inline void BollStore8(__m256 mid, __m256 up, __m256 low, float* at, size_t stride) {
    // Records 0, 1, 4, 5 in lo, 2, 3, 6, 7 in hi.
    const __m256 lo = _mm256_unpacklo_ps(mid, up), hi = _mm256_unpackhi_ps(mid, up);
    const __m128 pairs[4] = {_mm256_castps256_ps128(lo), _mm256_castps256_ps128(hi),
                             _mm256_extractf128_ps(lo, 1), _mm256_extractf128_ps(hi, 1)};
    const __m128 lows[2] = {_mm256_castps256_ps128(low), _mm256_extractf128_ps(low, 1)};
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g) {
        // Records 2g and 2g + 1.
        float* first = at + size_t(2 * g) * stride;
        const __m128 l = lows[g / 2];
        _mm_storel_pi(reinterpret_cast<__m64*>(first), pairs[g]);
        _mm_storeh_pi(reinterpret_cast<__m64*>(first + stride), pairs[g]);
        if (g % 2 == 0) {
            _mm_store_ss(first + 2, l);
            _mm_store_ss(first + stride + 2, _mm_movehdup_ps(l));
        } else {
            _mm_store_ss(first + 2, _mm_movehl_ps(l, l));
            _mm_store_ss(first + stride + 2, _mm_shuffle_ps(l, l, 3));
        }
    }
}

// The bands of eight records from their averages (the windows' sums over
// N) and deviations (the roots of the sums of squares over N). `small`:
// every close is below 2^22 in magnitude, so that the averages are too and
// the deviations below 2^24 (the moving mean strays from the closes by far
// less than 2^22 in 32,767 steps): their texts by the quick rounding alone,
// the bands finite.
AVX2_KERNEL __attribute__((always_inline)) inline void BollBandsOf8(__m256 quotients, __m256 roots,
                                                                    bool small, float* at,
                                                                    size_t stride) {
    if (small) [[likely]] {
        // Eight averages that are their own texts need no rounding.
        const __m256 average = AllOwnTexts(quotients) ? quotients : SmallTexts(quotients);
        const __m256 twice = _mm256_mul_ps(_mm256_set1_ps(2.0f), SmallTexts(roots));
        BollStore8(average, _mm256_add_ps(average, twice), _mm256_sub_ps(average, twice), at,
                   stride);
        return;
    }
    __m256i slow = _mm256_setzero_si256();
    __m256 average = QuickTexts(quotients, slow);
    __m256 deviation = QuickTexts(roots, slow);
    if (AnySlow(slow)) [[unlikely]] {
        // A lane off the rounding's quick path: the block's texts one by one.
        alignas(32) float averages[8], deviations[8];
        _mm256_store_ps(averages, quotients);
        _mm256_store_ps(deviations, roots);
        for (size_t k = 0; k < 8; ++k) {
            averages[k] = AsText(averages[k]);
            deviations[k] = AsText(deviations[k]);
        }
        average = _mm256_load_ps(averages);
        deviation = _mm256_load_ps(deviations);
    }
    const __m256 twice = _mm256_mul_ps(_mm256_set1_ps(2.0f), deviation);
    __m256 mid = average, up = _mm256_add_ps(average, twice), low = _mm256_sub_ps(average, twice);
    if (AnySlow(slow)) [[unlikely]] {
        // Off the quick path the texts may be infinite or NaN, which a
        // drawing takes as the mark. On it both texts are finite and below
        // 2.2e9 in magnitude, and so are the bands.
        mid = Drawable8(mid);
        up = Drawable8(up);
        low = Drawable8(low);
    }
    BollStore8(mid, up, low, at, stride);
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

// The averages and deviations of the 16 * B full windows ending at bars
// i, i + 1 ...: the sum of w's window (oldest entry first) over N, and the
// root of the sum of squares of x's deviations from the window's mean
// (newest entry first) over N, into quotients[0, 16 * B) and
// roots[0, 16 * B). The moving mean's chain takes 16 * B steps meanwhile,
// a few between the windows' additions, so that its latency hides behind
// them.
template <int B, bool kChainGuarded = true>
AVX2_KERNEL __attribute__((always_inline)) inline void BollWindows(const float* x, const float* w,
                                                                   size_t i, size_t N,
                                                                   __m256 divisors,
                                                                   BollChain& chain,
                                                                   float* quotients, float* roots) {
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
            // The deviation's sign goes in the square: m - x, the entry
            // read by the subtraction itself.
            const __m256 d = _mm256_sub_ps(m[b], _mm256_loadu_ps(back + 8 * b));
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
    for (int b = 0; b < V; ++b) {
        _mm256_store_ps(quotients + 8 * b, _mm256_div_ps(sum[b], divisors));
        _mm256_store_ps(roots + 8 * b, _mm256_sqrt_ps(_mm256_div_ps(squares[b], divisors)));
    }
}

// Windows whose quotients and roots are taken but whose records are not yet
// written: written one round later, after the next round's windows have
// been started, so that the divisions and roots run meanwhile.
struct BollPending {
    alignas(32) float quotients[2][2 * kBollBlock];
    alignas(32) float roots[2][2 * kBollBlock];
    size_t at[2] = {0, 0};
    size_t vectors[2] = {0, 0};
    int next = 0;        // the slot that the next round fills
    bool small = false;  // every close below 2^22 in magnitude
};

// The records of the round in `slot`, if any.
AVX2_KERNEL __attribute__((always_inline)) inline void BollFinish(BollPending& pending, int slot,
                                                                  float* records, size_t stride) {
    for (size_t b = 0; b < pending.vectors[slot]; ++b)
        BollBandsOf8(_mm256_load_ps(pending.quotients[slot] + 8 * b),
                     _mm256_load_ps(pending.roots[slot] + 8 * b), pending.small,
                     records + (pending.at[slot] + 8 * b) * stride, stride);
    pending.vectors[slot] = 0;
}

// One round of 16 * B windows from bar i: their quotients and roots, then
// the records of the round before.
template <int B, bool kChainGuarded = true>
AVX2_KERNEL __attribute__((always_inline)) inline void BollRound(const float* x, const float* w,
                                                                 size_t i, size_t N,
                                                                 __m256 divisors, BollChain& chain,
                                                                 BollPending& pending,
                                                                 float* records, size_t stride) {
    const int slot = pending.next;
    BollWindows<B, kChainGuarded>(x, w, i, N, divisors, chain, pending.quotients[slot],
                                  pending.roots[slot]);
    pending.at[slot] = i;
    pending.vectors[slot] = 2 * B;
    pending.next ^= 1;
    BollFinish(pending, pending.next, records, stride);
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
    const __m256 divisors = _mm256_set1_ps(fN);
    // The chain's terms: the first N closes over N, then what enters less
    // what leaves, over N; in the same pass, whether every close is below
    // 2^22 in magnitude (and so none is the mark).
    constexpr float kBound = 0x1p22f;
    static_assert(kNoValue >= kBound);
    size_t j = 0;
    bool small = true;
    for (; j < N; ++j) {
        d[j] = x[j] / fN;
        small &= std::fabs(x[j]) < kBound;
    }
    const __m256 magnitude = _mm256_set1_ps(-0.0f), bound = _mm256_set1_ps(kBound);
    __m256 far = _mm256_setzero_ps();
    for (; j + 8 <= n; j += 8) {
        const __m256 entering = _mm256_loadu_ps(x + j), leaving = _mm256_loadu_ps(x + j - N);
        far = _mm256_or_ps(
            far, _mm256_cmp_ps(_mm256_andnot_ps(magnitude, entering), bound, _CMP_NLT_UQ));
        _mm256_storeu_ps(d + j, _mm256_div_ps(_mm256_sub_ps(entering, leaving), divisors));
    }
    for (; j < n; ++j) {
        d[j] = (x[j] - x[j - N]) / fN;
        small &= std::fabs(x[j]) < kBound;
    }
    small &= _mm256_testz_ps(far, far) != 0;
    // The average's entries: the closes, or where some close is not small
    // (and may be the mark) a copy of them with the mark taken as 0.
    const float* w = x;
    if (!small) {
        const __m256 marks = _mm256_set1_ps(kNoValue);
        for (j = 0; j + 8 <= n; j += 8) {
            const __m256 v = _mm256_loadu_ps(x + j);
            _mm256_storeu_ps(entries + j, _mm256_andnot_ps(_mm256_cmp_ps(v, marks, _CMP_EQ_OQ), v));
        }
        for (; j < n; ++j) entries[j] = x[j] == kNoValue ? 0.0f : x[j];
        w = entries;
    }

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
    BollPending pending;
    pending.small = small;
    for (; next + kRound <= n; next += kRound) {
        if (chain.at + kRound <= n) {
            BollRound<2, false>(x, w, next, N, divisors, chain, pending, records, stride);
        } else {
            BollRound<2>(x, w, next, N, divisors, chain, pending, records, stride);
        }
    }
    for (; next + kBollBlock <= n; next += kBollBlock)
        BollRound<1>(x, w, next, N, divisors, chain, pending, records, stride);
    if (next < n && n - first >= kBollBlock) {
        // The last sixteen windows again, overlapping those done.
        BollRound<1>(x, w, n - kBollBlock, N, divisors, chain, pending, records, stride);
        next = n;
    }
    BollFinish(pending, pending.next ^ 1, records, stride);
    // Fewer than sixteen full windows: one by one.
    for (; next < n; ++next) {
        float sum = 0, squares = 0;
        for (size_t k = 0; k < N; ++k) sum = sum + w[next + 1 - N + k];
        for (size_t k = 0; k < N; ++k) {
            const float dev = x[next - k] - means[next];
            squares = squares + dev * dev;
        }
        BollStoreOne(records + next * stride, AsText(sum / fN), AsText(std::sqrt(squares / fN)));
    }
}

}  // namespace charts::avx2
