// BOLL's bands in one pass of 512-bit vectors. The moving mean under the
// deviation is one chain of dependent additions; everything else (the
// chain's terms, the average's window sums, the squared deviations, their
// roundings and the stores into the records) is independent work, done in
// blocks of sixteen bars while the chain runs ahead. Every lane does the
// IEEE operations of the composed form (Average, STD and the band stores)
// in the same order, so the bands are the same bit for bit.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "calc_zb.h"
#include "line_kernels.h"
#include "line_kernels_wide.h"

namespace charts::wide {

namespace {

constexpr size_t kBollBlock = 16;

// Drawable of sixteen values: the mark for an infinity or NaN.
WIDE_KERNEL inline __m512 BollDrawable16(__m512 v) {
    // QNaN, SNaN, +infinity and -infinity.
    const __mmask16 unfit = _mm512_fpclass_ps_mask(v, 0x01 | 0x80 | 0x08 | 0x10);
    return _mm512_mask_blend_ps(unfit, v, _mm512_set1_ps(kNoValue));
}

// Records at .. at + 3 * stride get the first three floats of 128-bit lane
// L of r0 .. r3.
template <int L>
WIDE_KERNEL __attribute__((always_inline)) inline void BollStoreLane(__m512 r0, __m512 r1,
                                                                     __m512 r2, __m512 r3,
                                                                     float* at, size_t stride) {
    _mm_mask_storeu_ps(at, 0x7, _mm512_extractf32x4_ps(r0, L));
    _mm_mask_storeu_ps(at + stride, 0x7, _mm512_extractf32x4_ps(r1, L));
    _mm_mask_storeu_ps(at + 2 * stride, 0x7, _mm512_extractf32x4_ps(r2, L));
    _mm_mask_storeu_ps(at + 3 * stride, 0x7, _mm512_extractf32x4_ps(r3, L));
}

// Writes the three bands of sixteen records from record `at` on: each
// record's middle, upper and lower band as one masked store of three floats,
// the float after them untouched.
WIDE_KERNEL inline void BollStore16(__m512 mid, __m512 up, __m512 low, float* at, size_t stride) {
    // Within each 128-bit lane l: records 4l .. 4l + 3 as {mid, up, low, -}.
    const __m512 lowPairs = _mm512_unpacklo_ps(mid, up), highPairs = _mm512_unpackhi_ps(mid, up);
    const __m512 r0 = _mm512_shuffle_ps(lowPairs, low, _MM_SHUFFLE(0, 0, 1, 0));
    const __m512 r1 = _mm512_shuffle_ps(lowPairs, low, _MM_SHUFFLE(1, 1, 3, 2));
    const __m512 r2 = _mm512_shuffle_ps(highPairs, low, _MM_SHUFFLE(2, 2, 1, 0));
    const __m512 r3 = _mm512_shuffle_ps(highPairs, low, _MM_SHUFFLE(3, 3, 3, 2));
    // The records in their order in memory.
    BollStoreLane<0>(r0, r1, r2, r3, at, stride);
    BollStoreLane<1>(r0, r1, r2, r3, at + 4 * stride, stride);
    BollStoreLane<2>(r0, r1, r2, r3, at + 8 * stride, stride);
    BollStoreLane<3>(r0, r1, r2, r3, at + 12 * stride, stride);
}

// The quick path of AsText for eight values whose millionths lie below
// 2^51 in magnitude (see WideQuickTexts): the rounded values, and in `near`
// how far each lies above a point 15 units below a float rounding point, in
// units of 2^-29 of the float's last place; below 31 is too close to tell.
WIDE_KERNEL __attribute__((always_inline)) inline __m256 BollQuickTexts(__m256 v, __m512i& near) {
    const __m512d scaled = _mm512_mul_pd(_mm512_cvtps_pd(v), _mm512_set1_pd(1e6));
    const __m512d whole =
        _mm512_roundscale_pd(scaled, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m512d quick = _mm512_mul_pd(whole, _mm512_set1_pd(1e-6));
    const __m512i low = _mm512_and_si512(_mm512_castpd_si512(quick), _mm512_set1_epi64(0x1fffffff));
    near = _mm512_sub_epi64(low, _mm512_set1_epi64((int64_t(1) << 28) - 15));
    return _mm512_cvtpd_ps(quick);
}

// The bands of the sixteen records from bar i on, from their windows'
// sums and sums of squares.
WIDE_KERNEL __attribute__((always_inline)) inline void BollBandsOf16(__m512 sum, __m512 squares,
                                                                     __m256 divisor, float* at,
                                                                     size_t stride) {
    // The quotients and roots sixteen at a time (the divider takes a
    // 512-bit vector about as fast as a 256-bit one), rounded eight at a
    // time in double precision.
    const __m512 divisors = _mm512_broadcast_f32x8(divisor);
    const __m512 quotients = _mm512_div_ps(sum, divisors);
    const __m512 roots = _mm512_sqrt_ps(_mm512_div_ps(squares, divisors));
    __m512i near[4];
    const __m256 aLow = BollQuickTexts(_mm512_castps512_ps256(quotients), near[0]);
    const __m256 aHigh = BollQuickTexts(_mm512_extractf32x8_ps(quotients, 1), near[1]);
    const __m256 sLow = BollQuickTexts(_mm512_castps512_ps256(roots), near[2]);
    const __m256 sHigh = BollQuickTexts(_mm512_extractf32x8_ps(roots, 1), near[3]);
    __m512 average = _mm512_insertf32x8(_mm512_castps256_ps512(aLow), aHigh, 1);
    __m512 deviation = _mm512_insertf32x8(_mm512_castps256_ps512(sLow), sHigh, 1);
    // Off the quick path where any lane lies near a rounding point, or a
    // value is not below 2.2e9 in magnitude (its millionths at 2^51 and
    // beyond, taken with some room) or is a NaN.
    const __m512i nearest =
        _mm512_min_epu64(_mm512_min_epu64(near[0], near[1]), _mm512_min_epu64(near[2], near[3]));
    const __m512 limit = _mm512_set1_ps(2.2e9f);
    const __mmask16 slow = _mm512_cmplt_epu64_mask(nearest, _mm512_set1_epi64(31)) |
                           _mm512_cmp_ps_mask(_mm512_abs_ps(quotients), limit, _CMP_NLT_UQ) |
                           _mm512_cmp_ps_mask(_mm512_abs_ps(roots), limit, _CMP_NLT_UQ);
    if (slow != 0) [[unlikely]] {
        // A lane off the rounding's quick path: the block's texts one by one.
        alignas(64) float sums[kBollBlock], sq[kBollBlock];
        _mm512_store_ps(sums, sum);
        _mm512_store_ps(sq, squares);
        const float fN = _mm256_cvtss_f32(divisor);
        for (size_t k = 0; k < kBollBlock; ++k) {
            sums[k] = AsText(sums[k] / fN);
            sq[k] = AsText(std::sqrt(sq[k] / fN));
        }
        average = _mm512_load_ps(sums);
        deviation = _mm512_load_ps(sq);
    }
    const __m512 twice = _mm512_mul_ps(_mm512_set1_ps(2.0f), deviation);
    BollStore16(BollDrawable16(average), BollDrawable16(_mm512_add_ps(average, twice)),
                BollDrawable16(_mm512_sub_ps(average, twice)), at, stride);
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
WIDE_KERNEL __attribute__((always_inline)) inline void BollChainStep(BollChain& chain) {
    if (!kGuarded || chain.at < chain.end) {
        chain.m = chain.m + chain.d[chain.at];
        chain.means[chain.at] = chain.m;
        ++chain.at;
    }
}

// The records of the 16 * B full windows ending at bars i, i + 1 ...: the
// average of w's window (oldest entry first) and the root mean square of
// x's deviations from the window's mean (newest entry first), both rounded
// as texts, then the bands from them. B blocks side by side keep 2 * B
// chains of additions under way. The moving mean's chain takes 16 * B steps
// meanwhile, a few between the windows' additions, so that its latency
// hides behind them.
template <int B, bool kChainGuarded = true>
WIDE_KERNEL __attribute__((always_inline)) inline void BollWindows(const float* x, const float* w,
                                                                   size_t i, size_t N,
                                                                   __m256 divisor, float* records,
                                                                   size_t stride,
                                                                   BollChain& chain) {
    __m512 m[B], sum[B], squares[B];
#pragma GCC unroll 2
    for (int b = 0; b < B; ++b) {
        m[b] = _mm512_loadu_ps(chain.means + i + 16 * b);
        sum[b] = _mm512_setzero_ps();
        squares[b] = _mm512_setzero_ps();
    }
    // The average's entries from the oldest on, the deviations' from the
    // newest back.
    const float* entry = w + i + 1 - N;
    const float* back = x + i;
    size_t k = 0;
    for (; k < N; ++k, ++entry, --back) {
#pragma GCC unroll 2
        for (int b = 0; b < B; ++b) {
            sum[b] = _mm512_add_ps(sum[b], _mm512_loadu_ps(entry + 16 * b));
            const __m512 d = _mm512_sub_ps(_mm512_loadu_ps(back + 16 * b), m[b]);
            squares[b] = _mm512_add_ps(squares[b], _mm512_mul_ps(d, d));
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
#pragma GCC unroll 2
    for (int b = 0; b < B; ++b)
        BollBandsOf16(sum[b], squares[b], divisor, records + (i + 16 * b) * stride, stride);
}

// A round of BollWindowsShifted whose bands are still to be worked out
// and stored: they are, halfway through the next round's additions, so
// that the two overlap.
struct BollPending {
    bool held = false;
    size_t i = 0;
    __m512 sum0, sum1, squares0, squares1;
};

WIDE_KERNEL __attribute__((always_inline)) inline void BollFlush(BollPending& p, __m256 divisor,
                                                                 float* records, size_t stride) {
    if (!p.held) return;
    BollBandsOf16(p.sum0, p.squares0, divisor, records + p.i * stride, stride);
    BollBandsOf16(p.sum1, p.squares1, divisor, records + (p.i + 16) * stride, stride);
    p.held = false;
}

// The state of BollWindowsShifted's two blocks.
struct BollShiftedState {
    __m512 m0, m1, sum0, sum1, squares0, squares1;
};

// Step k = 16 * c + J of BollWindowsShifted: the closes of the two blocks'
// windows k back, shifted out of the chunks before (zc, zn) and after
// (zp, zc) instead of loaded each on their own.
template <int J>
WIDE_KERNEL __attribute__((always_inline)) inline void BollShiftedStep(BollShiftedState& s,
                                                                       const float* entry,
                                                                       __m512 zp, __m512 zc,
                                                                       __m512 zn) {
    __m512 x0 = zc, x1 = zp;
    if constexpr (J > 0) {
        x0 = _mm512_castsi512_ps(
            _mm512_alignr_epi32(_mm512_castps_si512(zc), _mm512_castps_si512(zn), 16 - J));
        x1 = _mm512_castsi512_ps(
            _mm512_alignr_epi32(_mm512_castps_si512(zp), _mm512_castps_si512(zc), 16 - J));
    }
    s.sum0 = _mm512_add_ps(s.sum0, _mm512_loadu_ps(entry));
    s.sum1 = _mm512_add_ps(s.sum1, _mm512_loadu_ps(entry + 16));
    const __m512 d0 = _mm512_sub_ps(x0, s.m0), d1 = _mm512_sub_ps(x1, s.m1);
    s.squares0 = _mm512_add_ps(s.squares0, _mm512_mul_ps(d0, d0));
    s.squares1 = _mm512_add_ps(s.squares1, _mm512_mul_ps(d1, d1));
}

// Step k0 + J of BollWindowsShifted if the windows reach that far (false
// if not): the additions and, among the first sixteen steps, two of the
// chain's and, halfway, the held round's bands.
template <int J>
WIDE_KERNEL __attribute__((always_inline)) inline bool BollChunkStep(
    BollShiftedState& s, const float* entry, size_t k0, size_t N, __m512 zp, __m512 zc, __m512 zn,
    BollChain& chain, BollPending& pending, __m256 divisor, float* records, size_t stride) {
    if (k0 + J >= N) return false;
    BollShiftedStep<J>(s, entry + k0 + J, zp, zc, zn);
    if (k0 == 0) {
        BollChainStep<false>(chain);
        BollChainStep<false>(chain);
        if constexpr (J == 8) BollFlush(pending, divisor, records, stride);
    }
    return true;
}

// BollWindows<2> with the chain's 32 steps unguarded, for an i where every
// chunk of sixteen closes it reads (from i + 16 back past the windows'
// oldest entry, to the next multiple of sixteen) lies within the series:
// the deviations' closes come from one load per sixteen steps, shifted
// into place, rather than from a load a step that mostly straddles two
// cache lines.
template <size_t... J>
WIDE_KERNEL __attribute__((always_inline)) inline void BollWindowsShifted(
    const float* x, const float* w, size_t i, size_t N, __m256 divisor, float* records,
    size_t stride, BollChain& chain, BollPending& pending, std::index_sequence<J...>) {
    BollShiftedState s{_mm512_loadu_ps(chain.means + i),
                       _mm512_loadu_ps(chain.means + i + 16),
                       _mm512_setzero_ps(),
                       _mm512_setzero_ps(),
                       _mm512_setzero_ps(),
                       _mm512_setzero_ps()};
    const float* entry = w + i + 1 - N;
    __m512 zp = _mm512_loadu_ps(x + i + 16), zc = _mm512_loadu_ps(x + i);
    for (size_t c = 0; 16 * c < N; ++c) {
        const __m512 zn = _mm512_loadu_ps(x + i - 16 * (c + 1));
        const size_t k0 = 16 * c;
        // Each step in turn while the windows last.
        (void)(BollChunkStep<int(J)>(s, entry, k0, N, zp, zc, zn, chain, pending, divisor, records,
                                     stride) &&
               ...);
        zp = zc;
        zc = zn;
    }
    for (size_t j = std::min(N, kBollBlock); j < kBollBlock; ++j) {
        BollChainStep<false>(chain);
        BollChainStep<false>(chain);
    }
    BollFlush(pending, divisor, records, stride);
    pending = BollPending{true, i, s.sum0, s.sum1, s.squares0, s.squares1};
}

inline void BollStoreOne(float* at, float average, float deviation) {
    at[0] = WideDrawableOne(average);
    at[1] = WideDrawableOne(average + 2.0f * deviation);
    at[2] = WideDrawableOne(average - 2.0f * deviation);
}

}  // namespace

WIDE_KERNEL void BollBands(const float* x, size_t n, size_t N, float* entries, float* d,
                           float* means, float* records, size_t stride) {
    const float fN = float(N);
    const __m512 marks = _mm512_set1_ps(kNoValue), divisors = _mm512_set1_ps(fN);
    // The average's entries: the closes, or where some close is the mark a
    // copy of them with the mark taken as 0.
    const float* w = x;
    size_t j = 0;
    __mmask16 marked = 0;
    for (; j + kBollBlock <= n; j += kBollBlock)
        marked |= _mm512_cmp_ps_mask(_mm512_loadu_ps(x + j), marks, _CMP_EQ_OQ);
    for (; j < n; ++j) marked |= x[j] == kNoValue ? 1 : 0;
    if (marked != 0) {
        for (j = 0; j + kBollBlock <= n; j += kBollBlock) {
            const __m512 v = _mm512_loadu_ps(x + j);
            _mm512_storeu_ps(entries + j,
                             _mm512_mask_blend_ps(_mm512_cmp_ps_mask(v, marks, _CMP_EQ_OQ), v,
                                                  _mm512_setzero_ps()));
        }
        for (; j < n; ++j) entries[j] = x[j] == kNoValue ? 0.0f : x[j];
        w = entries;
    }
    // The chain's terms: the first N closes over N, then what enters less
    // what leaves, over N.
    for (j = 0; j < N; ++j) d[j] = x[j] / fN;
    for (; j + kBollBlock <= n; j += kBollBlock) {
        const __m512 entering = _mm512_loadu_ps(x + j), leaving = _mm512_loadu_ps(x + j - N);
        _mm512_storeu_ps(d + j, _mm512_div_ps(_mm512_sub_ps(entering, leaving), divisors));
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
    const __m256 divisor = _mm256_set1_ps(fN);
    BollChain chain{d, means, 0.0f, 0, n};
    const size_t ahead = std::min(n, first + 2 * kRound);
    while (chain.at < ahead) BollChainStep(chain);
    size_t next = first;
    // From here on the deviations' chunks all lie within the closes.
    const size_t shiftedFrom = kBollBlock * ((N - 1) / kBollBlock + 1);
    BollPending pending;
    for (; next + kRound <= n; next += kRound) {
        if (chain.at + kRound <= n && next >= shiftedFrom) {
            BollWindowsShifted(x, w, next, N, divisor, records, stride, chain, pending,
                               std::make_index_sequence<kBollBlock>());
        } else if (chain.at + kRound <= n) {
            BollWindows<2, false>(x, w, next, N, divisor, records, stride, chain);
        } else {
            BollWindows<2>(x, w, next, N, divisor, records, stride, chain);
        }
    }
    BollFlush(pending, divisor, records, stride);
    for (; next + kBollBlock <= n; next += kBollBlock)
        BollWindows<1>(x, w, next, N, divisor, records, stride, chain);
    if (next < n) {
        if (n - first >= kBollBlock) {
            // The last sixteen windows again, overlapping those done.
            BollWindows<1>(x, w, n - kBollBlock, N, divisor, records, stride, chain);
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
    WideCleanUpperRegisters();
}

}  // namespace charts::wide
