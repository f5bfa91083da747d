// A line and its moving average straight into the chart records, in one
// pass of 256-bit vectors for the AVX2 path (see LineAndAverage in
// line_kernels.h). The composed path makes the average's input line, then
// the windows' sums and their texts, then writes the records in a pass of
// its own; here each block of records is written as soon as its averages
// are known, so that the writes into the records (which lie past the
// second-level cache for a long chart) go on while the next blocks are
// worked out. Every value goes through the same IEEE operations in the
// same order as in the composed path, so the results are the same bit for
// bit.
#include <immintrin.h>

#include <algorithm>
#include <cstddef>

#include "line_kernels.h"
#include "line_kernels_avx2.h"

namespace charts::avx2 {

namespace {

// Records a round: eight vectors of windows side by side, enough
// independent sums to keep both adders busy.
constexpr size_t kRound = 64;

// The average's entries for [from, to): the line's texts (or the line) with
// the "no value" mark as 0.
AVX2_KERNEL inline void AverageEntries(const float* line, bool texts, size_t from, size_t to,
                                       float* entries) {
    const __m256 marks = _mm256_set1_ps(kNoValue);
    size_t i = from;
    for (; i + 8 <= to; i += 8) {
        __m256 v = _mm256_loadu_ps(line + i);
        if (texts) {
            __m256 beyond = _mm256_setzero_ps();
            const __m256 quick = SmallTextsChecked(v, beyond);
            if (AnyBeyond(beyond)) [[unlikely]] {
                alignas(32) float lanes[8];
                for (size_t k = 0; k < 8; ++k) lanes[k] = AsText(line[i + k]);
                v = _mm256_load_ps(lanes);
            } else {
                v = quick;
            }
        }
        _mm256_storeu_ps(entries + i, _mm256_andnot_ps(_mm256_cmp_ps(v, marks, _CMP_EQ_OQ), v));
    }
    for (; i < to; ++i) {
        const float v = texts ? AsText(line[i]) : line[i];
        entries[i] = v == kNoValue ? 0.0f : v;
    }
}

// Eight records from `at` on get the lanes of x and y as a drawing takes
// them, one 8-byte store a record.
AVX2_KERNEL inline void StorePairs8(__m256 x, __m256 y, float* at, size_t stride) {
    x = Drawable8(x);
    y = Drawable8(y);
    // Lanes 0, 1, 4, 5 of each in low, 2, 3, 6, 7 in high, as pairs.
    const __m256 low = _mm256_unpacklo_ps(x, y), high = _mm256_unpackhi_ps(x, y);
    const __m128 low0 = _mm256_castps256_ps128(low), high0 = _mm256_castps256_ps128(high);
    const __m128 low1 = _mm256_extractf128_ps(low, 1), high1 = _mm256_extractf128_ps(high, 1);
    _mm_storel_pi(reinterpret_cast<__m64*>(at), low0);
    _mm_storeh_pi(reinterpret_cast<__m64*>(at + stride), low0);
    _mm_storel_pi(reinterpret_cast<__m64*>(at + 2 * stride), high0);
    _mm_storeh_pi(reinterpret_cast<__m64*>(at + 3 * stride), high0);
    _mm_storel_pi(reinterpret_cast<__m64*>(at + 4 * stride), low1);
    _mm_storeh_pi(reinterpret_cast<__m64*>(at + 5 * stride), low1);
    _mm_storel_pi(reinterpret_cast<__m64*>(at + 6 * stride), high1);
    _mm_storeh_pi(reinterpret_cast<__m64*>(at + 7 * stride), high1);
}

// The averages of the windows ending at [e, e + 64) of the entries (each
// window's entries added oldest first to +0, the sum divided by N as a
// text).
AVX2_KERNEL inline void WindowAverages(const float* entries, size_t e, size_t N,
                                       __m256 (&averages)[kRound / 8]) {
    constexpr int V = kRound / 8;
    __m256 sum[V];
    WindowSumVectors(entries + e + 1 - N, N, sum);
    const __m256 divisor = _mm256_set1_ps(float(N));
    __m256 beyond = _mm256_setzero_ps();
#pragma GCC unroll 8
    for (int g = 0; g < V; ++g)
        averages[g] = SmallTextsChecked(_mm256_div_ps(sum[g], divisor), beyond);
    if (AnyBeyond(beyond)) [[unlikely]] {
        const float fN = float(N);
        for (int g = 0; g < V; ++g) {
            alignas(32) float lanes[8];
            _mm256_store_ps(lanes, sum[g]);
            for (float& lane : lanes) lane = AsText(lane / fN);
            averages[g] = _mm256_load_ps(lanes);
        }
    }
}

// The same with the records there: the line's values and the averages.
AVX2_KERNEL inline void AverageRound(const LineAndAveragePass& p, size_t e) {
    __m256 averages[kRound / 8];
    WindowAverages(p.entries, e, p.N, averages);
    float* at = p.firstRecord + e * p.stride;
#pragma GCC unroll 8
    for (size_t g = 0; g < kRound / 8; ++g)
        StorePairs8(_mm256_loadu_ps(p.line + e + 8 * g), averages[g], at + 8 * g * p.stride,
                    p.stride);
}

// The average of the first N - 1 windows: of the entries so far.
inline float HeadAverage(float& head, const float* entries, size_t i) {
    head += entries[i];
    return AsText(head / float(i + 1));
}

// The average of the window ending at e, one entry at a time.
inline float WindowAverage(const float* entries, size_t e, size_t N) {
    float sum = 0;
    for (size_t j = e + 1 - N; j <= e; ++j) sum += entries[j];
    return AsText(sum / float(N));
}

}  // namespace

AVX2_KERNEL void LineAndAverage(const LineAndAveragePass& p) {
    const size_t n = p.n, N = p.N;
    float* const entries = p.entries;
    if (N < 1 || N > n) {
        // No average to take: the second line is the entries themselves.
        if (p.texts) {
            TextsOf(p.line, entries, n);
        } else {
            std::copy(p.line, p.line + n, entries);
        }
        StorePairs(p.line, entries, n, p.firstRecord, p.stride);
        return;
    }
    // The entries are made a round ahead of the windows that read them, so
    // that those loads find them in the cache rather than still on their
    // way there.
    size_t ready = std::min(n, N - 1 + 2 * kRound);
    AverageEntries(p.line, p.texts, 0, ready, entries);
    // The first N - 1 records: the average of the entries so far.
    float head = 0;
    for (size_t i = 0; i + 1 < N; ++i) {
        float* at = p.firstRecord + i * p.stride;
        at[0] = DrawableOne(p.line[i]);
        at[1] = DrawableOne(HeadAverage(head, entries, i));
    }
    size_t e = N - 1;
    for (; e + kRound <= n; e += kRound) {
        const size_t ahead = std::min(n, e + 2 * kRound);
        if (ready < ahead) {
            AverageEntries(p.line, p.texts, ready, ahead, entries);
            ready = ahead;
        }
        AverageRound(p, e);
    }
    // The last windows, fewer than a round.
    AverageEntries(p.line, p.texts, ready, n, entries);
    for (; e < n; ++e) {
        float* at = p.firstRecord + e * p.stride;
        at[0] = DrawableOne(p.line[e]);
        at[1] = DrawableOne(WindowAverage(entries, e, N));
    }
}

AVX2_KERNEL void StoreMacdLines(const float* DIF, const float* DEA, size_t end, float* first,
                                size_t stride) {
    // A store into a record whose line is not in the cache waits for it,
    // and a second store into that line waits alike: each block's first
    // two values go in as one 8-byte store a record, and the third values
    // a block later, when the lines are in the first-level cache (the
    // float after them is not touched).
    constexpr size_t kBlock = 64;
    const __m256 twos = _mm256_set1_ps(2.0f);
    alignas(32) float bars[2][kBlock];
    size_t i = 0;
    for (int now = 0; i + kBlock <= end; i += kBlock, now ^= 1) {
        float* at = first + i * stride;
        for (size_t g = 0; g < kBlock; g += 8) {
            const __m256 dif = Drawable8(_mm256_loadu_ps(DIF + i + g)),
                         dea = Drawable8(_mm256_loadu_ps(DEA + i + g));
            _mm256_store_ps(bars[now] + g, Drawable8(_mm256_mul_ps(twos, _mm256_sub_ps(dif, dea))));
            StorePairs8(dif, dea, at + g * stride, stride);
        }
        if (i >= kBlock) {
            float* before = at - kBlock * stride + 2;
            for (size_t k = 0; k < kBlock; ++k) before[k * stride] = bars[now ^ 1][k];
        }
    }
    if (i >= kBlock) {
        float* before = first + (i - kBlock) * stride + 2;
        const float* last = bars[(i / kBlock - 1) % 2];
        for (size_t k = 0; k < kBlock; ++k) before[k * stride] = last[k];
    }
    for (; i < end; ++i) {
        float* at = first + i * stride;
        const float dif = DrawableOne(DIF[i]), dea = DrawableOne(DEA[i]);
        at[0] = dif;
        at[1] = dea;
        at[2] = DrawableOne(2.0f * (dif - dea));
    }
}

AVX2_KERNEL void MacdLanes4(const MacdLanesPass& p, int from, int to, int storing,
                            float (*state)[3]) {
    __m128 s = _mm_set_ps(state[3][0], state[2][0], state[1][0], state[0][0]);
    __m128 g = _mm_set_ps(state[3][1], state[2][1], state[1][1], state[0][1]);
    __m128 d = _mm_set_ps(state[3][2], state[2][2], state[1][2], state[0][2]);
    const __m128 a1 = _mm_set1_ps(p.a1), b1 = _mm_set1_ps(p.b1), a2 = _mm_set1_ps(p.a2),
                 b2 = _mm_set1_ps(p.b2), a3 = _mm_set1_ps(p.a3), b3 = _mm_set1_ps(p.b3);
    const int* at = p.begin;
    // One step of the four lanes; DIF and DEA of the step in dif and dea.
    auto step = [&](__m128 x, __m128& dif, __m128& dea) {
        s = _mm_add_ps(_mm_mul_ps(b1, s), _mm_mul_ps(a1, x));
        g = _mm_add_ps(_mm_mul_ps(b2, g), _mm_mul_ps(a2, x));
        dif = _mm_sub_ps(s, g);
        d = _mm_add_ps(_mm_mul_ps(b3, d), _mm_mul_ps(a3, dif));
        dea = d;
    };
    int j = from;
    // Four steps at a time: the lanes' inputs read four entries a lane and
    // turned into four steps, and (when every lane stores) the four steps'
    // values turned back into four entries a lane, so that no entry is
    // moved alone.
    for (; j + 4 <= to; j += 4) {
        __m128 x0 = _mm_loadu_ps(p.close + at[0] + j), x1 = _mm_loadu_ps(p.close + at[1] + j),
               x2 = _mm_loadu_ps(p.close + at[2] + j), x3 = _mm_loadu_ps(p.close + at[3] + j);
        _MM_TRANSPOSE4_PS(x0, x1, x2, x3);
        __m128 dif0, dif1, dif2, dif3, dea0, dea1, dea2, dea3;
        step(x0, dif0, dea0);
        step(x1, dif1, dea1);
        step(x2, dif2, dea2);
        step(x3, dif3, dea3);
        if (storing == 4) {
            _MM_TRANSPOSE4_PS(dif0, dif1, dif2, dif3);
            _MM_TRANSPOSE4_PS(dea0, dea1, dea2, dea3);
            _mm_storeu_ps(p.DIF + at[0] + j, dif0);
            _mm_storeu_ps(p.DIF + at[1] + j, dif1);
            _mm_storeu_ps(p.DIF + at[2] + j, dif2);
            _mm_storeu_ps(p.DIF + at[3] + j, dif3);
            _mm_storeu_ps(p.DEA + at[0] + j, dea0);
            _mm_storeu_ps(p.DEA + at[1] + j, dea1);
            _mm_storeu_ps(p.DEA + at[2] + j, dea2);
            _mm_storeu_ps(p.DEA + at[3] + j, dea3);
        } else {
            const __m128 difs[4] = {dif0, dif1, dif2, dif3}, deas[4] = {dea0, dea1, dea2, dea3};
            for (int k = 0; k < 4; ++k) {
                alignas(16) float dl[4], el[4];
                _mm_store_ps(dl, difs[k]);
                _mm_store_ps(el, deas[k]);
                for (int q = 0; q < storing; ++q) {
                    p.DIF[at[q] + j + k] = dl[q];
                    p.DEA[at[q] + j + k] = el[q];
                }
            }
        }
    }
    for (; j < to; ++j) {
        __m128 dif, dea;
        step(_mm_set_ps(p.close[at[3] + j], p.close[at[2] + j], p.close[at[1] + j],
                        p.close[at[0] + j]),
             dif, dea);
        alignas(16) float dl[4], el[4];
        _mm_store_ps(dl, dif);
        _mm_store_ps(el, dea);
        for (int q = 0; q < storing; ++q) {
            p.DIF[at[q] + j] = dl[q];
            p.DEA[at[q] + j] = el[q];
        }
    }
    alignas(16) float lanes[3][4];
    _mm_store_ps(lanes[0], s);
    _mm_store_ps(lanes[1], g);
    _mm_store_ps(lanes[2], d);
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k < 3; ++k) state[q][k] = lanes[k][q];
}

}  // namespace charts::avx2
