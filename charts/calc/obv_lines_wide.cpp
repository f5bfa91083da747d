// OBV's two lines in one pass of 512-bit vectors (see ObvLines in
// line_kernels.h). The running volume is one chain of dependent float
// additions, each waiting for the one before; everything else a bar needs
// (its signed volume, the texts of the running sums, the moving average's
// window sums and their texts, the stores into the chart records) does not
// wait on that chain, so it is worked out block by block in the chain's
// shadow instead of in passes of its own afterwards. Every value goes
// through the same IEEE operations in the same order as in the composed
// path (the signed volumes, SUM, SMA and the records' store), so the
// results are the same bit for bit.
#include <algorithm>
#include <cstddef>
#include <limits>

#include "line_kernels.h"
#include "line_kernels_wide.h"

namespace charts::wide {

namespace {

constexpr size_t kBlock = 16;
// The moving average's windows are summed eight blocks at a time.
constexpr int kWindowGroup = 8;

// The signed volumes of bars [b, b + count), count <= 16: the volume where
// the close rose by more than 0.01 on the close before, its negation where
// it fell by more than that, +0 otherwise (also where the difference is a
// NaN). The first bar's close before is its own.
WIDE_KERNEL inline void ObvSignedVolumes(const float* close, const float* volume, size_t b,
                                         size_t count, float* out) {
    const __mmask16 in = __mmask16((1u << count) - 1);
    const __m512 now = _mm512_maskz_loadu_ps(in, close + b);
    const __m512 before =
        b == 0 ? _mm512_permutexvar_ps(
                     _mm512_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14), now)
               : _mm512_maskz_loadu_ps(in, close + b - 1);
    const __m512 d = _mm512_sub_ps(now, before);
    const __m512 v = _mm512_maskz_loadu_ps(in, volume + b);
    const __mmask16 rise = _mm512_cmp_ps_mask(d, _mm512_set1_ps(0.01f), _CMP_GT_OQ);
    const __mmask16 fall = _mm512_cmp_ps_mask(d, _mm512_set1_ps(-0.01f), _CMP_LT_OQ);
    const __m512 negated = _mm512_castsi512_ps(
        _mm512_xor_si512(_mm512_castps_si512(v), _mm512_set1_epi32(int32_t(0x80000000u))));
    __m512 signedVolume = _mm512_maskz_mov_ps(rise, v);
    signedVolume = _mm512_mask_mov_ps(signedVolume, fall, negated);
    if (count == kBlock) {
        _mm512_storeu_ps(out + b, signedVolume);
    } else {
        _mm512_mask_storeu_ps(out + b, in, signedVolume);
    }
}

// AsText of sixteen values. A float that is a whole number is its own
// text ("%f" writes it exactly, with six zeros after the point): volumes
// are whole numbers of shares, so are their running sums, and so is every
// float from 2^23 up, which most averages of such sums are. Other blocks
// take the quick path where it holds and the exact one lane by lane where
// it may not.
WIDE_KERNEL inline __m512 ObvTexts(__m512 v) {
    const __mmask16 whole = _mm512_cmp_ps_mask(
        _mm512_roundscale_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), v, _CMP_EQ_OQ);
    if (whole == 0xffff) return v;
    __mmask8 slow = 0;
    const __m256 low = WideQuickTexts(_mm512_castps512_ps256(v), slow);
    const __m256 high = WideQuickTexts(_mm512_extractf32x8_ps(v, 1), slow);
    if (slow != 0) [[unlikely]] {
        float lanes[kBlock];
        _mm512_storeu_ps(lanes, v);
        for (float& lane : lanes) lane = AsText(lane);
        return _mm512_loadu_ps(lanes);
    }
    return _mm512_insertf32x8(_mm512_castps256_ps512(low), high, 1);
}

// The running sums of block [b, b + 16) as texts, and the line the moving
// average reads from them: the texts with the "no value" mark as 0.
WIDE_KERNEL inline void ObvTextBlock(float* sums, float* windowed, size_t b) {
    const __m512 texts = ObvTexts(_mm512_loadu_ps(sums + b));
    _mm512_storeu_ps(sums + b, texts);
    const __mmask16 marked = _mm512_cmp_ps_mask(texts, _mm512_set1_ps(kNoValue), _CMP_EQ_OQ);
    _mm512_storeu_ps(windowed + b, _mm512_mask_mov_ps(texts, marked, _mm512_setzero_ps()));
}

// The averages of the windows ending at bars [e, e + 16 * G), each
// window's sum (WideWindowSums) divided by N as a text.
template <int G>
WIDE_KERNEL inline void ObvAverages(const float* windowed, size_t e, size_t N, float* averages) {
    __m512 sum[G];
    WideWindowSums(windowed + e + 1 - N, N, sum);
    const __m512 divisor = _mm512_set1_ps(float(N));
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        _mm512_storeu_ps(averages + e + 16 * g, ObvTexts(_mm512_div_ps(sum[g], divisor)));
}

// Sixteen values as a drawing takes them: the "no value" mark for an
// infinity or NaN (rarely any, so the choice is made only when one is).
WIDE_KERNEL inline __m512 ObvDrawable(__m512 v) {
    const __mmask16 finite = _mm512_cmp_ps_mask(
        _mm512_abs_ps(v), _mm512_set1_ps(std::numeric_limits<float>::max()), _CMP_LE_OQ);
    if (finite == 0xffff) [[likely]]
        return v;
    return _mm512_mask_blend_ps(finite, _mm512_set1_ps(kNoValue), v);
}

// The records of sixteen bars get OBV and its average (as StorePairs
// stores them), each record's pair one plain 8-byte store.
WIDE_KERNEL inline void ObvStoreRecords(const float* sums, const float* averages, float* first,
                                        size_t stride) {
    const __m512 x = ObvDrawable(_mm512_loadu_ps(sums)), y = ObvDrawable(_mm512_loadu_ps(averages));
    // Per 128-bit lane q: low holds bars 4q and 4q + 1 as pairs, high
    // bars 4q + 2 and 4q + 3.
    const __m512 low = _mm512_unpacklo_ps(x, y), high = _mm512_unpackhi_ps(x, y);
    const auto store = [first, stride](size_t bar, __m128 lane) {
        _mm_storel_pi(reinterpret_cast<__m64*>(first + bar * stride), lane);
    };
    const auto storeHigh = [first, stride](size_t bar, __m128 lane) {
        _mm_storeh_pi(reinterpret_cast<__m64*>(first + bar * stride), lane);
    };
    const __m128 l0 = _mm512_castps512_ps128(low), h0 = _mm512_castps512_ps128(high);
    const __m128 l1 = _mm512_extractf32x4_ps(low, 1), h1 = _mm512_extractf32x4_ps(high, 1);
    const __m128 l2 = _mm512_extractf32x4_ps(low, 2), h2 = _mm512_extractf32x4_ps(high, 2);
    const __m128 l3 = _mm512_extractf32x4_ps(low, 3), h3 = _mm512_extractf32x4_ps(high, 3);
    store(0, l0), storeHigh(1, l0), store(2, h0), storeHigh(3, h0);
    store(4, l1), storeHigh(5, l1), store(6, h1), storeHigh(7, h1);
    store(8, l2), storeHigh(9, l2), store(10, h2), storeHigh(11, h2);
    store(12, l3), storeHigh(13, l3), store(14, h3), storeHigh(15, h3);
}

}  // namespace

WIDE_KERNEL void ObvLines(const ObvPass& p) {
    const size_t n = p.n, N = p.N;
    float* const sums = p.sums;
    float* const windowed = p.windowed;
    float* const averages = p.averages;
    // Each stage works on values a stage before it wrote a block or more
    // earlier, so that its loads find them in the cache rather than still
    // on their way there (a load that spans two stores still under way, or
    // follows a masked store, waits for them to leave).
    //   signed: the signed volumes are known below it (kept three blocks
    //     ahead of the chain);
    //   chained: the running sums are known below it;
    //   texted: the sums are texts below it;
    //   averaged: the averages are known from N - 1 up to it;
    //   stored: the records are written from N - 1 up to it.
    size_t signedTo = 0, chained = 0, texted = 0, averaged = N - 1, stored = N - 1;
    float r = 0;
    while (chained < n) {
        for (const size_t ahead = std::min(chained + 3 * kBlock, n); signedTo < ahead;
             signedTo += kBlock) {
            ObvSignedVolumes(p.close, p.volume, signedTo, std::min(kBlock, n - signedTo),
                             p.signedVolumes);
        }
        if (chained + kBlock <= n) {
#pragma GCC unroll 16
            for (size_t j = chained; j < chained + kBlock; ++j) {
                r = r + p.signedVolumes[j];
                sums[j] = r;
            }
            chained += kBlock;
        } else {
            for (; chained < n; ++chained) {
                r = r + p.signedVolumes[chained];
                sums[chained] = r;
            }
        }
        if (texted + 2 * kBlock <= chained) {
            ObvTextBlock(sums, windowed, texted);
            texted += kBlock;
        }
        if (averaged + (kWindowGroup + 2) * kBlock <= texted) {
            ObvAverages<kWindowGroup>(windowed, averaged, N, averages);
            averaged += kWindowGroup * kBlock;
        }
        if (stored + 2 * kBlock <= averaged) {
            ObvStoreRecords(sums + stored, averages + stored, p.firstRecord + stored * p.stride,
                            p.stride);
            stored += kBlock;
        }
    }
    // The sums not yet texts, the windows not yet averaged, the first N - 1
    // averages (each of the bars so far), and the records not yet written.
    TextsOf(sums + texted, sums + texted, n - texted);
    for (size_t j = texted; j < n; ++j) windowed[j] = sums[j] == kNoValue ? 0.0f : sums[j];
    WindowSums(windowed + averaged + 1 - N, n - averaged, N, averages + averaged);
    TextsOfQuotients(averages + averaged, float(N), averages + averaged, n - averaged);
    float head = 0;
    for (size_t i = 0; i + 1 < N; ++i) {
        head += windowed[i];
        averages[i] = AsText(head / float(i + 1));
    }
    StorePairs(sums, averages, N - 1, p.firstRecord, p.stride);
    StorePairs(sums + stored, averages + stored, n - stored, p.firstRecord + stored * p.stride,
               p.stride);
    WideCleanUpperRegisters();
}

}  // namespace charts::wide
