// OBV's two lines in one pass of 256-bit vectors, for the AVX2 path (see
// ObvLines in line_kernels.h and the 512-bit form in obv_lines_wide.cpp).
// The running volume is one chain of dependent float additions; the signed
// volumes, the texts of the running sums, the moving average's window sums
// and texts and the stores into the chart records do not wait on it, so
// they are worked out block by block in the chain's shadow. Every value
// goes through the same IEEE operations in the same order as in the
// composed path, so the results are the same bit for bit.
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <limits>

#include "line_kernels.h"
#include "line_kernels_avx2.h"

namespace charts::avx2 {

namespace {

constexpr size_t kBlock = 16;
// The moving average's windows are summed four blocks at a time.
constexpr int kWindowGroup = 4;

// The signed volume of one bar: the volume where the close rose by more
// than 0.01 on the close before, its negation where it fell by more, +0
// otherwise (also where the difference is a NaN).
inline float SignedVolume(float d, float volume) {
    return d > 0.01f ? volume : d < -0.01f ? -volume : 0.0f;
}

// The signed volumes of eight bars from close[0], the closes before them
// from before[0].
AVX2_KERNEL inline __m256 SignedVolumes8(const float* close, const float* before,
                                         const float* volume) {
    const __m256 d = _mm256_sub_ps(_mm256_loadu_ps(close), _mm256_loadu_ps(before));
    const __m256 v = _mm256_loadu_ps(volume);
    const __m256 rise = _mm256_cmp_ps(d, _mm256_set1_ps(0.01f), _CMP_GT_OQ);
    const __m256 fall = _mm256_cmp_ps(d, _mm256_set1_ps(-0.01f), _CMP_LT_OQ);
    // The two choices exclude each other: their bits are merged.
    return _mm256_or_ps(_mm256_and_ps(rise, v),
                        _mm256_and_ps(fall, _mm256_xor_ps(v, _mm256_set1_ps(-0.0f))));
}

// The signed volumes of bars [b, b + count), count <= 16; the first bar's
// close before is its own.
AVX2_KERNEL inline void ObvSignedVolumes(const float* close, const float* volume, size_t b,
                                         size_t count, float* out) {
    if (b > 0 && count == kBlock) {
        _mm256_storeu_ps(out + b, SignedVolumes8(close + b, close + b - 1, volume + b));
        _mm256_storeu_ps(out + b + 8, SignedVolumes8(close + b + 8, close + b + 7, volume + b + 8));
        return;
    }
    for (size_t j = b; j < b + count; ++j)
        out[j] = SignedVolume(close[j] - close[j == 0 ? 0 : j - 1], volume[j]);
}

// AsText of eight values. A float that is a whole number is its own text
// ("%f" writes it exactly): volumes are whole numbers of shares, so are
// their running sums. So is every float from 16 up in magnitude (see
// OwnTextLanes), which most averages of such sums are. Other vectors take
// the quick path where it holds and the exact one lane by lane where it
// may not.
AVX2_KERNEL inline __m256 ObvTexts(__m256 v) {
    const __m256 whole = _mm256_cmp_ps(
        _mm256_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), v, _CMP_EQ_OQ);
    if (_mm256_movemask_ps(_mm256_or_ps(whole, OwnTextLanes(v))) == 0xff) return v;
    __m256i slow = _mm256_setzero_si256();
    const __m256 texts = QuickTexts(v, slow);
    if (AnySlow(slow)) [[unlikely]] {
        float lanes[8];
        _mm256_storeu_ps(lanes, v);
        for (float& lane : lanes) lane = AsText(lane);
        return _mm256_loadu_ps(lanes);
    }
    return texts;
}

// The running sums of block [b, b + 16) as texts, and the line the moving
// average reads from them: the texts with the "no value" mark as 0.
AVX2_KERNEL inline void ObvTextBlock(float* sums, float* windowed, size_t b) {
    for (size_t h = b; h < b + kBlock; h += 8) {
        const __m256 texts = ObvTexts(_mm256_loadu_ps(sums + h));
        _mm256_storeu_ps(sums + h, texts);
        const __m256 marked = _mm256_cmp_ps(texts, _mm256_set1_ps(kNoValue), _CMP_EQ_OQ);
        _mm256_storeu_ps(windowed + h, _mm256_andnot_ps(marked, texts));
    }
}

// The running volume over [from, to): r = r + signed volume, each sum
// stored.
struct ObvChain {
    const float* signedVolumes;
    float* sums;
    size_t from, to;
    float r;
};

inline void ObvChainSteps(ObvChain& chain, size_t to) {
    float r = chain.r;
    for (size_t j = chain.from; j < to; ++j) {
        r = r + chain.signedVolumes[j];
        chain.sums[j] = r;
    }
    chain.from = to;
    chain.r = r;
}

// The averages of the windows ending at bars [e, e + 16 * G), each
// window's sum (its entries added oldest first to +0) divided by N as a
// text. The running volume's steps are spread over the windows' additions:
// that chain is bound by the latency of its additions and the windows by
// their count, so woven together each fills the other's idle slots, where
// one after the other they took their two times.
template <int G>
AVX2_KERNEL inline void ObvAverages(const float* windowed, size_t e, size_t N, float* averages,
                                    ObvChain& chain) {
    constexpr int V = 2 * G;
    const float* w = windowed + e + 1 - N;
    __m256 sum[V];
#pragma GCC unroll 8
    for (int g = 0; g < V; ++g) sum[g] = _mm256_setzero_ps();
    size_t j = 0;
    if (chain.to - chain.from == 16 * G && N >= 4 * G) {
        // A whole group: four steps of the chain a window entry, written
        // out (a loop of their own cost more than the steps; two or eight
        // an entry measured slower).
        for (; j < 4 * G; ++j) {
#pragma GCC unroll 8
            for (int g = 0; g < V; ++g)
                sum[g] = _mm256_add_ps(sum[g], _mm256_loadu_ps(w + j + 8 * g));
            float r = chain.r;
#pragma GCC unroll 4
            for (size_t k = chain.from; k < chain.from + 4; ++k) {
                r = r + chain.signedVolumes[k];
                chain.sums[k] = r;
            }
            chain.from += 4;
            chain.r = r;
        }
    }
    const size_t perWindowEntry = j < N ? (chain.to - chain.from + N - j - 1) / (N - j) : 0;
    for (; j < N; ++j) {
#pragma GCC unroll 8
        for (int g = 0; g < V; ++g) sum[g] = _mm256_add_ps(sum[g], _mm256_loadu_ps(w + j + 8 * g));
        ObvChainSteps(chain, std::min(chain.to, chain.from + perWindowEntry));
    }
    ObvChainSteps(chain, chain.to);
    const __m256 divisor = _mm256_set1_ps(float(N));
#pragma GCC unroll 8
    for (int g = 0; g < V; ++g)
        _mm256_storeu_ps(averages + e + 8 * g, ObvTexts(_mm256_div_ps(sum[g], divisor)));
}

}  // namespace

AVX2_KERNEL void ObvLines(const wide::ObvPass& p) {
    const size_t n = p.n, N = p.N;
    float* const sums = p.sums;
    float* const windowed = p.windowed;
    float* const averages = p.averages;
    // Each stage works on values a stage before it wrote a block or more
    // earlier, so that its loads find them in the cache rather than still
    // on their way there.
    //   signed: the signed volumes are known below it (kept three blocks
    //     ahead of the chain);
    //   chain.from: the running sums are known below it (a group of
    //     entries further each round);
    //   texted: the sums are texts below it;
    //   averaged: the averages are known from N - 1 up to it;
    //   stored: the records are written from N - 1 up to it.
    size_t signedTo = 0, texted = 0, averaged = N - 1, stored = N - 1;
    constexpr size_t kGroup = kWindowGroup * kBlock;
    ObvChain chain{p.signedVolumes, sums, 0, 0, 0.0f};
    while (chain.from < n) {
        // A group of entries of the chain a round, and a group of averages
        // with it once the texts are far enough ahead.
        chain.to = std::min(chain.from + kGroup, n);
        for (const size_t ahead = std::min(chain.to + 3 * kBlock, n); signedTo < ahead;
             signedTo += kBlock) {
            ObvSignedVolumes(p.close, p.volume, signedTo, std::min(kBlock, n - signedTo),
                             p.signedVolumes);
        }
        if (averaged + kGroup + 2 * kBlock <= texted) {
            ObvAverages<kWindowGroup>(windowed, averaged, N, averages, chain);
            averaged += kGroup;
        } else {
            ObvChainSteps(chain, chain.to);
        }
        for (; texted + 2 * kBlock <= chain.from; texted += kBlock)
            ObvTextBlock(sums, windowed, texted);
        if (stored + 2 * kBlock <= averaged) {
            const size_t count = (averaged - 2 * kBlock - stored) / kBlock * kBlock + kBlock;
            StorePairs(sums + stored, averages + stored, count, p.firstRecord + stored * p.stride,
                       p.stride);
            stored += count;
        }
    }
    // The sums not yet texts, the windows not yet averaged, the first N - 1
    // averages (each of the bars so far), and the records not yet written.
    TextsOf(sums + texted, sums + texted, n - texted);
    for (size_t j = texted; j < n; ++j) windowed[j] = sums[j] == kNoValue ? 0.0f : sums[j];
    WindowAverageTexts(windowed + averaged + 1 - N, n - averaged, N, averages + averaged);
    float head = 0;
    for (size_t i = 0; i + 1 < N; ++i) {
        head += windowed[i];
        averages[i] = AsText(head / float(i + 1));
    }
    StorePairs(sums, averages, N - 1, p.firstRecord, p.stride);
    StorePairs(sums + stored, averages + stored, n - stored, p.firstRecord + stored * p.stride,
               p.stride);
}

}  // namespace charts::avx2
