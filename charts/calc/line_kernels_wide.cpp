// The line kernels in 512-bit vectors, for processors with AVX-512 (F, DQ
// and VL). Each lane does the IEEE operations of the element-by-element form in
// the same order, so the results are those of the other forms bit for bit;
// only more elements go through an instruction. The library forbids fused
// multiply-adds and these kernels use none.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc_zb.h"
#include "lane_padding.h"
#include "line_kernels.h"
#include "line_kernels_wide.h"

namespace charts::wide {

bool Available() { return KernelPathInUse() == KernelPath::kAvx512; }

namespace {

// What is rounded: the entry itself, its quotient by a divisor, or the
// square root of that quotient.
enum class WideInput { kPlain, kQuotient, kRoot };

template <WideInput kInput>
WIDE_KERNEL inline __m256 WidePrepared(__m256 v, __m256 divisor) {
    if constexpr (kInput == WideInput::kPlain) return v;
    const __m256 q = _mm256_div_ps(v, divisor);
    if constexpr (kInput == WideInput::kQuotient) return q;
    return _mm256_sqrt_ps(q);
}

template <WideInput kInput>
inline float WidePreparedOne(float v, float divisor) {
    if constexpr (kInput == WideInput::kPlain) return v;
    const float q = v / divisor;
    if constexpr (kInput == WideInput::kQuotient) return q;
    return std::sqrt(q);
}

// out[i] = AsText of in[i] prepared, sixteen at a time; a block with an
// entry off the quick path is redone one by one from its inputs, read
// before anything is written, so in and out may be the same line.
template <WideInput kInput>
WIDE_KERNEL inline void WideTexts(const float* in, float* out, size_t n, float divisor) {
    const __m256 d = _mm256_set1_ps(divisor);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __mmask8 slow = 0;
        const __m256 a = WideQuickTexts(WidePrepared<kInput>(_mm256_loadu_ps(in + i), d), slow);
        const __m256 b = WideQuickTexts(WidePrepared<kInput>(_mm256_loadu_ps(in + i + 8), d), slow);
        if (slow != 0) [[unlikely]] {
            float block[16];
            for (size_t k = 0; k < 16; ++k)
                block[k] = AsText(WidePreparedOne<kInput>(in[i + k], divisor));
            for (size_t k = 0; k < 16; ++k) out[i + k] = block[k];
            continue;
        }
        _mm256_storeu_ps(out + i, a);
        _mm256_storeu_ps(out + i + 8, b);
    }
    for (; i < n; ++i) out[i] = AsText(WidePreparedOne<kInput>(in[i], divisor));
}

template <bool kSquared>
WIDE_KERNEL inline __m512 WideTerm(__m512 d) {
    if constexpr (kSquared) {
        return _mm512_mul_ps(d, d);
    } else {
        return _mm512_abs_ps(d);
    }
}

template <bool kSquared>
WIDE_KERNEL inline void WideDeviations(const float* x, const float* m, size_t first, size_t end,
                                       size_t N, float* sums) {
    size_t i = first;
    for (; i + 32 <= end; i += 32) {
        const __m512 m0 = _mm512_loadu_ps(m + i), m1 = _mm512_loadu_ps(m + i + 16);
        __m512 a0 = _mm512_setzero_ps(), a1 = _mm512_setzero_ps();
        for (size_t k = 0; k < N; ++k) {
            const float* p = x + i - k;
            a0 = _mm512_add_ps(a0, WideTerm<kSquared>(_mm512_sub_ps(_mm512_loadu_ps(p), m0)));
            a1 = _mm512_add_ps(a1, WideTerm<kSquared>(_mm512_sub_ps(_mm512_loadu_ps(p + 16), m1)));
        }
        _mm512_storeu_ps(sums + (i - first), a0);
        _mm512_storeu_ps(sums + (i - first) + 16, a1);
    }
    for (; i + 16 <= end; i += 16) {
        const __m512 m0 = _mm512_loadu_ps(m + i);
        __m512 a0 = _mm512_setzero_ps();
        for (size_t k = 0; k < N; ++k)
            a0 = _mm512_add_ps(a0,
                               WideTerm<kSquared>(_mm512_sub_ps(_mm512_loadu_ps(x + i - k), m0)));
        _mm512_storeu_ps(sums + (i - first), a0);
    }
    // The last few outputs by the portable form.
    if constexpr (kSquared) {
        portable::WindowSquaredDeviations(x, m, i, end, N, sums + (i - first));
    } else {
        portable::WindowAbsDeviations(x, m, i, end, N, sums + (i - first));
    }
}

// Folds of N entries per output, oldest first; an entry replaces the value
// so far unless that one is strictly beyond it (ties go to the newer entry,
// which tells -0 from +0).
template <bool kHighest>
WIDE_KERNEL inline __m512 WideFold(__m512 so, __m512 v) {
    const __mmask16 keep = _mm512_cmp_ps_mask(so, v, kHighest ? _CMP_GT_OQ : _CMP_LT_OQ);
    return _mm512_mask_blend_ps(keep, v, so);
}

template <bool kHighest>
WIDE_KERNEL inline void WideExtremes(const float* x, size_t first, size_t end, size_t N,
                                     float* out) {
    size_t i = first;
    for (; i + 32 <= end; i += 32) {
        __m512 a0 = _mm512_loadu_ps(x + i - N + 1), a1 = _mm512_loadu_ps(x + i - N + 17);
        for (size_t k = N - 1; k-- > 0;) {
            a0 = WideFold<kHighest>(a0, _mm512_loadu_ps(x + i - k));
            a1 = WideFold<kHighest>(a1, _mm512_loadu_ps(x + i - k + 16));
        }
        _mm512_storeu_ps(out + i, a0);
        _mm512_storeu_ps(out + i + 16, a1);
    }
    if constexpr (kHighest) {
        portable::WindowHighs(x, i, end, N, out);
    } else {
        portable::WindowLows(x, i, end, N, out);
    }
}

}  // namespace

WIDE_KERNEL void TextsOf(const float* in, float* out, size_t n) {
    WideTexts<WideInput::kPlain>(in, out, n, 1.0f);
}

WIDE_KERNEL void TextsOfQuotients(const float* in, float divisor, float* out, size_t n) {
    WideTexts<WideInput::kQuotient>(in, out, n, divisor);
}

WIDE_KERNEL void TextsOfRoots(const float* in, float divisor, float* out, size_t n) {
    WideTexts<WideInput::kRoot>(in, out, n, divisor);
}

WIDE_KERNEL void WindowSums(const float* w, size_t count, size_t N, float* out) {
    // 64 windows side by side in four accumulators; each window still adds
    // its entries oldest first.
    size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        __m512 a0 = _mm512_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
        for (size_t j = 0; j < N; ++j) {
            const float* p = w + i + j;
            a0 = _mm512_add_ps(a0, _mm512_loadu_ps(p));
            a1 = _mm512_add_ps(a1, _mm512_loadu_ps(p + 16));
            a2 = _mm512_add_ps(a2, _mm512_loadu_ps(p + 32));
            a3 = _mm512_add_ps(a3, _mm512_loadu_ps(p + 48));
        }
        _mm512_storeu_ps(out + i, a0);
        _mm512_storeu_ps(out + i + 16, a1);
        _mm512_storeu_ps(out + i + 32, a2);
        _mm512_storeu_ps(out + i + 48, a3);
    }
    for (; i + 16 <= count; i += 16) {
        __m512 a = _mm512_setzero_ps();
        for (size_t j = 0; j < N; ++j) a = _mm512_add_ps(a, _mm512_loadu_ps(w + i + j));
        _mm512_storeu_ps(out + i, a);
    }
    portable::WindowSums(w + i, count - i, N, out + i);
}

WIDE_KERNEL void WindowAbsDeviations(const float* x, const float* m, size_t first, size_t end,
                                     size_t N, float* sums) {
    WideDeviations<false>(x, m, first, end, N, sums);
}

WIDE_KERNEL void WindowSquaredDeviations(const float* x, const float* m, size_t first, size_t end,
                                         size_t N, float* sums) {
    WideDeviations<true>(x, m, first, end, N, sums);
}

WIDE_KERNEL void WindowHighs(const float* x, size_t first, size_t end, size_t N, float* out) {
    WideExtremes<true>(x, first, end, N, out);
}

WIDE_KERNEL void WindowLows(const float* x, size_t first, size_t end, size_t N, float* out) {
    WideExtremes<false>(x, first, end, N, out);
}

// One smoothing pass of TRIX on eight lanes: AsText(prev * t / divisor +
// 2 * in), with the lanes off the rounding's quick path marked in `slow`.
WIDE_KERNEL inline __m256 WideTrixPass(__m256 t, __m256 in, __m256 prevs, __m256 divisors,
                                       __m256 twos, __mmask8& slow) {
    return WideQuickTexts(
        _mm256_add_ps(_mm256_div_ps(_mm256_mul_ps(prevs, t), divisors), _mm256_mul_ps(twos, in)),
        slow);
}

// The state and constants of TrixLanes16: pass p of lanes 8h .. 8h + 7 in
// t[p][h].
struct WideTrixRun {
    const float* x;
    const int* begin;
    int steps, warmup;
    float prev, divisor;
    float* lines[3];  // T1, T2, TR
};

// One round of the wavefront (see TrixLanes16) through the general path:
// any pass may be idle, any lane off the quick path.
WIDE_KERNEL inline void WideTrixRound(const WideTrixRun& run, int r, __m256 (&t)[3][2]) {
    const int step[3] = {r, r - 1, r - 2};
    bool active[3];
    for (int p = 0; p < 3; ++p) active[p] = step[p] >= 0 && step[p] < run.steps;
    float before[3][16], now[3][16];
    for (int p = 0; p < 3; ++p)
        for (int h = 0; h < 2; ++h) _mm256_storeu_ps(before[p] + 8 * h, t[p][h]);
    for (int q = 0; q < 16; ++q) {
        const float input = active[0] ? run.x[run.begin[q] + r] : 0.0f;
        const float feed[3] = {input, before[0][q], before[1][q]};
        for (int p = 0; p < 3; ++p) {
            now[p][q] = active[p] ? AsText(run.prev * before[p][q] / run.divisor + 2.0f * feed[p])
                                  : before[p][q];
        }
    }
    for (int p = 0; p < 3; ++p) {
        for (int h = 0; h < 2; ++h) t[p][h] = _mm256_loadu_ps(now[p] + 8 * h);
        if (!active[p]) continue;
        // The first lane stores from its first step, the others once warm.
        const int lanes = step[p] < run.warmup ? 1 : 16;
        for (int q = 0; q < lanes; ++q) run.lines[p][run.begin[q] + step[p]] = now[p][q];
    }
}

WIDE_KERNEL void TrixLanes16(const float* x, const int* begin, int steps, int warmup, int keepFor,
                             float prev, float divisor, float (*state)[3], float* TR, float* T1,
                             float* T2) {
    // The passes run as a wavefront: round r takes the first pass a step r,
    // the second step r - 1 and the third step r - 2, each from the values
    // the round before left, so that the three do not wait on each other.
    const WideTrixRun run{x, begin, steps, warmup, prev, divisor, {T1, T2, TR}};
    __m256 t[3][2];
    for (int p = 0; p < 3; ++p) {
        for (int h = 0; h < 2; ++h) {
            float lanes[8];
            for (int q = 0; q < 8; ++q) lanes[q] = state[8 * h + q][p];
            t[p][h] = _mm256_loadu_ps(lanes);
        }
    }
    const int rounds = steps + 2;
    int r = 0;
    for (; r < std::min(2, rounds); ++r) WideTrixRound(run, r, t);
    const __m256i at0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin));
    const __m256i at1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + 8));
    const __m256 prevs = _mm256_set1_ps(prev), divisors = _mm256_set1_ps(divisor),
                 twos = _mm256_set1_ps(2.0f);
    __m256 a0 = t[0][0], a1 = t[0][1], b0 = t[1][0], b1 = t[1][1], c0 = t[2][0], c1 = t[2][1];
    // Every pass busy, the lanes storing once the third pass is warm.
    for (; r < steps; ++r) {
        const __m256i offset = _mm256_set1_epi32(r);
        const __m256 in0 = _mm256_i32gather_ps(x, _mm256_add_epi32(at0, offset), 4);
        const __m256 in1 = _mm256_i32gather_ps(x, _mm256_add_epi32(at1, offset), 4);
        __mmask8 slow = 0;
        const __m256 na0 = WideTrixPass(a0, in0, prevs, divisors, twos, slow);
        const __m256 na1 = WideTrixPass(a1, in1, prevs, divisors, twos, slow);
        const __m256 nb0 = WideTrixPass(b0, a0, prevs, divisors, twos, slow);
        const __m256 nb1 = WideTrixPass(b1, a1, prevs, divisors, twos, slow);
        const __m256 nc0 = WideTrixPass(c0, b0, prevs, divisors, twos, slow);
        const __m256 nc1 = WideTrixPass(c1, b1, prevs, divisors, twos, slow);
        if (slow != 0) [[unlikely]] {
            __m256 u[3][2] = {{a0, a1}, {b0, b1}, {c0, c1}};
            WideTrixRound(run, r, u);
            a0 = u[0][0], a1 = u[0][1], b0 = u[1][0], b1 = u[1][1], c0 = u[2][0], c1 = u[2][1];
            continue;
        }
        a0 = na0, a1 = na1, b0 = nb0, b1 = nb1, c0 = nc0, c1 = nc1;
        float now[3][16];
        _mm256_storeu_ps(now[0], a0);
        _mm256_storeu_ps(now[0] + 8, a1);
        _mm256_storeu_ps(now[1], b0);
        _mm256_storeu_ps(now[1] + 8, b1);
        _mm256_storeu_ps(now[2], c0);
        _mm256_storeu_ps(now[2] + 8, c1);
        if (r - 2 >= warmup + keepFor) [[likely]] {
            // Past the entries matched against: the result only.
            for (int q = 0; q < 16; ++q) TR[begin[q] + r - 2] = now[2][q];
            continue;
        }
        if (r - 2 >= warmup) {
            for (int q = 0; q < 16; ++q) {
                const int i = begin[q] + r;
                T1[i] = now[0][q];
                T2[i - 1] = now[1][q];
                TR[i - 2] = now[2][q];
            }
            continue;
        }
        // The first lane stores from its first step, the others once warm.
        for (int p = 0; p < 3; ++p) {
            const int lanes = r - p < warmup ? 1 : 16;
            for (int q = 0; q < lanes; ++q) run.lines[p][begin[q] + r - p] = now[p][q];
        }
    }
    t[0][0] = a0, t[0][1] = a1, t[1][0] = b0, t[1][1] = b1, t[2][0] = c0, t[2][1] = c1;
    for (; r < rounds; ++r) WideTrixRound(run, r, t);
    for (int p = 0; p < 3; ++p) {
        for (int h = 0; h < 2; ++h) {
            float lanes[8];
            _mm256_storeu_ps(lanes, t[p][h]);
            for (int q = 0; q < 8; ++q) state[8 * h + q][p] = lanes[q];
        }
    }
}

namespace {

// The lockstep of WideSmoothingLanes with G groups of eight lanes and P
// passes, each pass of a group in one vector.
template <int G, int P>
WIDE_KERNEL inline void WideSmoothingLanesOf(const SmoothingLane* lanes, int steps,
                                             float prevWeight, float divisor, float (*state)[2]) {
    __m256 t[G][P];
    __m512i at[G];
    int storeAll = 0;
    for (int g = 0; g < G; ++g) {
        for (int p = 0; p < P; ++p) {
            float values[8];
            for (int q = 0; q < 8; ++q) values[q] = state[8 * g + q][p];
            t[g][p] = _mm256_loadu_ps(values);
        }
        // The lanes' inputs by address, gathered from address 0.
        int64_t addresses[8];
        for (int q = 0; q < 8; ++q) {
            addresses[q] = int64_t(reinterpret_cast<uintptr_t>(lanes[8 * g + q].in));
            storeAll = std::max(storeAll, lanes[8 * g + q].writeFrom);
        }
        at[g] = _mm512_loadu_si512(addresses);
    }
    const __m256 weights = _mm256_set1_ps(prevWeight), divisors = _mm256_set1_ps(divisor),
                 twos = _mm256_set1_ps(2.0f);
    const __m512i four = _mm512_set1_epi64(4);
    for (int j = 0; j < steps; ++j) {
        __m256 x[G];
        for (int g = 0; g < G; ++g) {
            x[g] = _mm512_i64gather_ps(at[g], nullptr, 1);
            at[g] = _mm512_add_epi64(at[g], four);
        }
        __mmask8 slow = 0;
        __m256 next[G][P];
        for (int g = 0; g < G; ++g) {
            __m256 feed = x[g];
            for (int p = 0; p < P; ++p) {
                next[g][p] = WideQuickTexts(
                    _mm256_div_ps(
                        _mm256_add_ps(_mm256_mul_ps(weights, t[g][p]), _mm256_mul_ps(twos, feed)),
                        divisors),
                    slow);
                feed = next[g][p];
            }
        }
        float now[G][P][8];
        if (slow != 0) [[unlikely]] {
            // Off the quick path somewhere: this step lane by lane.
            for (int g = 0; g < G; ++g) {
                float input[8], before[P][8];
                _mm256_storeu_ps(input, x[g]);
                for (int p = 0; p < P; ++p) _mm256_storeu_ps(before[p], t[g][p]);
                for (int q = 0; q < 8; ++q) {
                    float f = input[q];
                    for (int p = 0; p < P; ++p) {
                        now[g][p][q] = AsText((prevWeight * before[p][q] + 2.0f * f) / divisor);
                        f = now[g][p][q];
                    }
                }
                for (int p = 0; p < P; ++p) next[g][p] = _mm256_loadu_ps(now[g][p]);
            }
        } else {
            for (int g = 0; g < G; ++g)
                for (int p = 0; p < P; ++p) _mm256_storeu_ps(now[g][p], next[g][p]);
        }
        for (int g = 0; g < G; ++g) {
            for (int p = 0; p < P; ++p) t[g][p] = next[g][p];
            for (int q = 0; q < 8; ++q) {
                const SmoothingLane& l = lanes[8 * g + q];
                if (j < storeAll && j < l.writeFrom) continue;
                for (int p = 0; p < P; ++p) l.out[p][j] = now[g][p][q];
            }
        }
    }
    for (int g = 0; g < G; ++g) {
        for (int p = 0; p < P; ++p) {
            float values[8];
            _mm256_storeu_ps(values, t[g][p]);
            for (int q = 0; q < 8; ++q) state[8 * g + q][p] = values[q];
        }
    }
}

}  // namespace

namespace {

WIDE_KERNEL bool WideSmoothingLanesPadded(const SmoothingLane* padded, int wideGroups, int passes,
                                          int steps, float prevWeight, float divisor,
                                          float (*padState)[2]) {
    if (passes == 1) {
        switch (wideGroups) {
            case 1:
                WideSmoothingLanesOf<1, 1>(padded, steps, prevWeight, divisor, padState);
                break;
            case 2:
                WideSmoothingLanesOf<2, 1>(padded, steps, prevWeight, divisor, padState);
                break;
            default:
                WideSmoothingLanesOf<3, 1>(padded, steps, prevWeight, divisor, padState);
                break;
        }
    } else {
        switch (wideGroups) {
            case 1:
                WideSmoothingLanesOf<1, 2>(padded, steps, prevWeight, divisor, padState);
                break;
            default:
                WideSmoothingLanesOf<2, 2>(padded, steps, prevWeight, divisor, padState);
                break;
        }
    }
    return true;
}

}  // namespace

void SmoothingLanes(const SmoothingLane* lanes, int groups, int passes, int steps,
                    float prevWeight, float divisor, float (*state)[2]) {
    PaddedLanes(lanes, groups, steps, state,
                [&](const SmoothingLane* padded, int wideGroups, float (*padState)[2]) {
                    return WideSmoothingLanesPadded(padded, wideGroups, passes, steps, prevWeight,
                                                    divisor, padState);
                });
}


WIDE_KERNEL void StoreBands(const float* M, const float* S, size_t end, float* first,
                            size_t stride) {
    const __m128 twos = _mm_set1_ps(2.0f);
    size_t i = 0;
    // Four records a round, each record's three values one masked store.
    for (; i + 4 <= end; i += 4) {
        const __m128 m = _mm_loadu_ps(M + i), twoS = _mm_mul_ps(twos, _mm_loadu_ps(S + i));
        const __m128 mid = WideDrawable(m), up = WideDrawable(_mm_add_ps(m, twoS)),
                     low = WideDrawable(_mm_sub_ps(m, twoS));
        const __m128 midUpLow = _mm_unpacklo_ps(mid, up), midUpHigh = _mm_unpackhi_ps(mid, up);
        float* at = first + i * stride;
        _mm_mask_storeu_ps(at, 0x7, _mm_movelh_ps(midUpLow, low));
        _mm_mask_storeu_ps(at + stride, 0x7,
                           _mm_shuffle_ps(midUpLow, low, _MM_SHUFFLE(1, 1, 3, 2)));
        _mm_mask_storeu_ps(at + 2 * stride, 0x7,
                           _mm_shuffle_ps(midUpHigh, low, _MM_SHUFFLE(2, 2, 1, 0)));
        _mm_mask_storeu_ps(at + 3 * stride, 0x7,
                           _mm_shuffle_ps(midUpHigh, low, _MM_SHUFFLE(3, 3, 3, 2)));
    }
    for (; i < end; ++i) {
        float* at = first + i * stride;
        at[0] = WideDrawableOne(M[i]);
        at[1] = WideDrawableOne(M[i] + 2.0f * S[i]);
        at[2] = WideDrawableOne(M[i] - 2.0f * S[i]);
    }
}

WIDE_KERNEL void StorePairs(const float* a, const float* b, size_t end, float* first,
                            size_t stride) {
    size_t i = 0;
    // Four records a round, each record's two values one store.
    for (; i + 4 <= end; i += 4) {
        const __m128 x = WideDrawable(_mm_loadu_ps(a + i)), y = WideDrawable(_mm_loadu_ps(b + i));
        const __m128 low = _mm_unpacklo_ps(x, y), high = _mm_unpackhi_ps(x, y);
        float* at = first + i * stride;
        _mm_mask_storeu_ps(at, 0x3, low);
        _mm_mask_storeu_ps(at + stride, 0x3, _mm_movehl_ps(low, low));
        _mm_mask_storeu_ps(at + 2 * stride, 0x3, high);
        _mm_mask_storeu_ps(at + 3 * stride, 0x3, _mm_movehl_ps(high, high));
    }
    for (; i < end; ++i) {
        float* at = first + i * stride;
        at[0] = WideDrawableOne(a[i]);
        at[1] = WideDrawableOne(b[i]);
    }
}

WIDE_KERNEL void MeansAndSquaredDeviations(const float* x, size_t st, size_t end, size_t N,
                                           float* means, float* sums) {
    const float fN = float(N);
    float m = 0;
    for (size_t j = st; j < st + N; ++j) m = m + x[j] / fN;
    const size_t first = st + N - 1;
    means[first] = m;
    // The moving mean is one chain of additions, each waiting for the one
    // before; the sums of the windows whose means are known (a block behind,
    // so that their stores have left) are worked out meanwhile.
    size_t i = first + 1, next = first;
    while (i < end) {
        const size_t stop = std::min(i + 16, end);
        for (; i < stop; ++i) {
            m = m + (x[i] - x[i - N]) / fN;
            means[i] = m;
        }
        if (next + 32 <= i) {
            const __m512 m0 = _mm512_loadu_ps(means + next);
            __m512 a0 = _mm512_setzero_ps();
            for (size_t k = 0; k < N; ++k)
                a0 = _mm512_add_ps(
                    a0, WideTerm<true>(_mm512_sub_ps(_mm512_loadu_ps(x + next - k), m0)));
            _mm512_storeu_ps(sums + (next - first), a0);
            next += 16;
        }
    }
    WindowSquaredDeviations(x, means, next, end, N, sums + (next - first));
}

WIDE_KERNEL void RunningSumTexts(const float* x, size_t st, size_t end, size_t w, float* o) {
    // The running sum is one chain of dependent additions; the texts of the
    // sums a block behind (their stores gone) are taken meanwhile.
    float r = 0;
    size_t j = st, next = st;
    while (j < end) {
        const size_t stop = std::min(j + 16, end);
        for (; j < stop; ++j) {
            r = j - st < w ? r + x[j] : r + (x[j] - x[j - w]);
            o[j] = r;
        }
        if (next + 32 <= j) {
            __mmask8 slow = 0;
            const __m256 a = WideQuickTexts(_mm256_loadu_ps(o + next), slow);
            const __m256 b = WideQuickTexts(_mm256_loadu_ps(o + next + 8), slow);
            if (slow != 0) [[unlikely]] {
                for (size_t k = next; k < next + 16; ++k) o[k] = AsText(o[k]);
            } else {
                _mm256_storeu_ps(o + next, a);
                _mm256_storeu_ps(o + next + 8, b);
            }
            next += 16;
        }
    }
    TextsOf(o + next, o + next, end - next);
}

}  // namespace charts::wide
