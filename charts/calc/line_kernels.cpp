#include "line_kernels.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "calc_zb.h"

namespace charts {

namespace {

// Four or eight lanes of the element-by-element arithmetic. The compiler
// maps them onto whatever vector registers the target has; each lane does
// the IEEE operations of the scalar form, so the results are identical.
typedef double KernelDoubles4 __attribute__((vector_size(32)));
typedef int64_t KernelInts4 __attribute__((vector_size(32)));
typedef uint64_t KernelUints4 __attribute__((vector_size(32)));
typedef float KernelFloats4 __attribute__((vector_size(16)));
typedef float KernelFloats8 __attribute__((vector_size(32)));
typedef int32_t KernelInts8 __attribute__((vector_size(32)));
typedef int32_t KernelInt32s4 __attribute__((vector_size(16)));

// AsText of four values by its quick path (see AsText), written to out.
// Marks in `slow` (non-zero lanes) wherever that path may differ from the text's
// value: near a float rounding point, or a value at 2^51 millionths and
// beyond, an infinity or NaN. Those entries are redone one by one.
inline void QuickTexts(KernelFloats4 v, float* out, KernelInts4& slow) {
    const KernelDoubles4 scaled = __builtin_convertvector(v, KernelDoubles4) * 1e6;
    const KernelInts4 bits = (KernelInts4)scaled;
    const KernelInts4 sign = bits & INT64_MIN;
    const KernelDoubles4 magnitude = (KernelDoubles4)(bits & INT64_MAX);
    slow |= ~(magnitude < 2251799813685248.0);
    // Adding and taking away 1.5 * 2^52 rounds to an integer, ties to even;
    // the sign is put back so that a small negative value gives -0.
    constexpr double kRound = 6755399441055744.0;
    const KernelDoubles4 rounded = (scaled + kRound) - kRound;
    const KernelDoubles4 whole = (KernelDoubles4)((KernelInts4)rounded | sign);
    const KernelDoubles4 quick = whole * 1e-6;
    // The 29 bits below a float's last place; 2^28 is the rounding point.
    // Within 15 of it, as one unsigned comparison.
    const KernelUints4 fromNear =
        (KernelUints4)((((KernelInts4)quick) & 0x1fffffff) - ((int64_t(1) << 28) - 15));
    slow |= (KernelInts4)(fromNear < 31);
    const KernelFloats4 text = __builtin_convertvector(quick, KernelFloats4);
    std::memcpy(out, &text, sizeof text);
}

inline bool AnyLane(const KernelInts4& mask) {
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
}

inline KernelFloats4 LoadFloats4(const float* p) {
    KernelFloats4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Adds eight entries from p to the lanes of an accumulator.
inline void AddFloats8(KernelFloats8& acc, const float* p) {
    KernelFloats8 v;
    std::memcpy(&v, p, sizeof v);
    acc += v;
}

inline void LoadFloats8(KernelFloats8& v, const float* p) { std::memcpy(&v, p, sizeof v); }

// One deviation term, absolute or squared, lane by lane or alone.
template <bool kSquared>
inline void AddTerm(KernelFloats8& acc, const float* x, const KernelFloats8& mean) {
    KernelFloats8 d;
    LoadFloats8(d, x);
    d -= mean;
    if constexpr (kSquared) {
        acc += d * d;
    } else {
        acc += (KernelFloats8)((KernelInts8)d & INT32_MAX);
    }
}

template <bool kSquared>
inline float Term(float d) {
    if constexpr (kSquared) {
        return d * d;
    } else {
        return std::fabs(d);
    }
}

template <bool kSquared>
inline void Deviations(const float* x, const float* m, size_t first, size_t end, size_t N,
                       float* sums) {
    size_t i = first;
    for (; i + 32 <= end; i += 32) {
        KernelFloats8 m0, m1, m2, m3;
        LoadFloats8(m0, m + i);
        LoadFloats8(m1, m + i + 8);
        LoadFloats8(m2, m + i + 16);
        LoadFloats8(m3, m + i + 24);
        KernelFloats8 a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (size_t k = 0; k < N; ++k) {
            const float* p = x + i - k;
            AddTerm<kSquared>(a0, p, m0);
            AddTerm<kSquared>(a1, p + 8, m1);
            AddTerm<kSquared>(a2, p + 16, m2);
            AddTerm<kSquared>(a3, p + 24, m3);
        }
        float* out = sums + (i - first);
        std::memcpy(out, &a0, sizeof a0);
        std::memcpy(out + 8, &a1, sizeof a1);
        std::memcpy(out + 16, &a2, sizeof a2);
        std::memcpy(out + 24, &a3, sizeof a3);
    }
    for (; i < end; ++i) {
        float acc = 0;
        for (size_t k = 0; k < N; ++k) acc += Term<kSquared>(x[i - k] - m[i]);
        sums[i - first] = acc;
    }
}

// Folds of N entries per output, many outputs side by side. An entry
// replaces the value so far unless that one is strictly beyond it, so ties
// go to the newer entry (which tells -0 from +0).
template <bool kHighest>
inline void WindowExtremes(const float* x, size_t first, size_t end, size_t N, float* out) {
    size_t i = first;
    for (; i + 16 <= end; i += 16) {
        KernelFloats8 a0, a1;
        LoadFloats8(a0, x + i - N + 1);
        LoadFloats8(a1, x + i - N + 9);
        for (size_t k = N - 1; k-- > 0;) {
            KernelFloats8 v0, v1;
            LoadFloats8(v0, x + i - k);
            LoadFloats8(v1, x + i - k + 8);
            if constexpr (kHighest) {
                a0 = a0 > v0 ? a0 : v0;
                a1 = a1 > v1 ? a1 : v1;
            } else {
                a0 = a0 < v0 ? a0 : v0;
                a1 = a1 < v1 ? a1 : v1;
            }
        }
        std::memcpy(out + i, &a0, sizeof a0);
        std::memcpy(out + i + 8, &a1, sizeof a1);
    }
    for (; i < end; ++i) {
        float a = x[i - N + 1];
        for (size_t j = i - N + 2; j <= i; ++j) {
            if constexpr (kHighest) {
                a = a > x[j] ? a : x[j];
            } else {
                a = a < x[j] ? a : x[j];
            }
        }
        out[i] = a;
    }
}

// The lockstep of SmoothingLanes with G groups and P passes, each state in
// a register; always inlined, so that each target's kernel has its own.
template <int G, int P>
__attribute__((always_inline)) inline void SmoothingLanesOf(const SmoothingLane* lanes, int steps,
                                                            float prevWeight, float divisor,
                                                            float (*state)[2]) {
    KernelFloats4 t[G][P];
    for (int g = 0; g < G; ++g)
        for (int p = 0; p < P; ++p)
            for (int k = 0; k < 4; ++k) t[g][p][k] = state[4 * g + k][p];
    for (int j = 0; j < steps; ++j) {
        KernelFloats4 x[G];
        for (int g = 0; g < G; ++g) {
            const SmoothingLane* l = lanes + 4 * g;
            x[g] = KernelFloats4{l[0].in[j], l[1].in[j], l[2].in[j], l[3].in[j]};
        }
        KernelInts4 slow = {};
        KernelFloats4 next[G][P];
        for (int g = 0; g < G; ++g) {
            KernelFloats4 feed = x[g];
            for (int p = 0; p < P; ++p) {
                float rounded[4];
                QuickTexts((prevWeight * t[g][p] + 2.0f * feed) / divisor, rounded, slow);
                next[g][p] = LoadFloats4(rounded);
                feed = next[g][p];
            }
        }
        if (AnyLane(slow)) [[unlikely]] {
            // Off the quick path somewhere: this step lane by lane.
            for (int g = 0; g < G; ++g) {
                for (int k = 0; k < 4; ++k) {
                    float f = x[g][k];
                    for (int p = 0; p < P; ++p) {
                        next[g][p][k] = AsText((prevWeight * t[g][p][k] + 2.0f * f) / divisor);
                        f = next[g][p][k];
                    }
                }
            }
        }
        for (int g = 0; g < G; ++g) {
            for (int p = 0; p < P; ++p) t[g][p] = next[g][p];
            for (int k = 0; k < 4; ++k) {
                const SmoothingLane& l = lanes[4 * g + k];
                if (j < l.writeFrom) continue;
                for (int p = 0; p < P; ++p) l.out[p][j] = t[g][p][k];
            }
        }
    }
    for (int g = 0; g < G; ++g)
        for (int p = 0; p < P; ++p)
            for (int k = 0; k < 4; ++k) state[4 * g + k][p] = t[g][p][k];
}

// TrixLanes with G groups, each state in a register.
template <int G>
__attribute__((always_inline)) inline void TrixLanesOf(const float* x, const int* begin, int steps,
                                                       int warmup, float prev, float divisor,
                                                       float (*state)[3], float* TR, float* T1,
                                                       float* T2) {
    KernelFloats4 t[G][3];
    for (int g = 0; g < G; ++g)
        for (int p = 0; p < 3; ++p)
            for (int k = 0; k < 4; ++k) t[g][p][k] = state[4 * g + k][p];
    for (int j = 0; j < steps; ++j) {
        KernelFloats4 in[G];
        for (int g = 0; g < G; ++g) {
            const int* b = begin + 4 * g;
            in[g] = KernelFloats4{x[b[0] + j], x[b[1] + j], x[b[2] + j], x[b[3] + j]};
        }
        KernelInts4 slow = {};
        KernelFloats4 next[G][3];
        for (int g = 0; g < G; ++g) {
            KernelFloats4 feed = in[g];
            for (int p = 0; p < 3; ++p) {
                float rounded[4];
                QuickTexts(prev * t[g][p] / divisor + 2.0f * feed, rounded, slow);
                next[g][p] = LoadFloats4(rounded);
                feed = next[g][p];
            }
        }
        if (AnyLane(slow)) [[unlikely]] {
            // Off the quick path somewhere: this step lane by lane.
            for (int g = 0; g < G; ++g) {
                for (int k = 0; k < 4; ++k) {
                    float f = in[g][k];
                    for (int p = 0; p < 3; ++p) {
                        next[g][p][k] = AsText(prev * t[g][p][k] / divisor + 2.0f * f);
                        f = next[g][p][k];
                    }
                }
            }
        }
        for (int g = 0; g < G; ++g) {
            for (int p = 0; p < 3; ++p) t[g][p] = next[g][p];
            for (int k = 0; k < 4; ++k) {
                const int q = 4 * g + k;
                if (q > 0 && j < warmup) continue;
                const int i = begin[q] + j;
                TR[i] = t[g][2][k];
                T1[i] = t[g][0][k];
                T2[i] = t[g][1][k];
            }
        }
    }
    for (int g = 0; g < G; ++g)
        for (int p = 0; p < 3; ++p)
            for (int k = 0; k < 4; ++k) state[4 * g + k][p] = t[g][p][k];
}

// KdjLanes with G groups, each state in a register.
template <int G>
__attribute__((always_inline)) inline void KdjLanesOf(const SmoothingLane* lanes, int steps,
                                                      float m, float (*state)[2]) {
    const float older = m - 1.0f;
    const KernelFloats4 noValue = {kNoValue, kNoValue, kNoValue, kNoValue};
    // A value is finite when its magnitude is at most the largest float
    // (false for NaN).
    auto drawable = [&noValue](KernelFloats4 v) {
        const KernelFloats4 magnitude = (KernelFloats4)((KernelInt32s4)v & INT32_MAX);
        return magnitude <= std::numeric_limits<float>::max() ? v : noValue;
    };
    KernelFloats4 k[G], d[G];
    for (int g = 0; g < G; ++g) {
        for (int l = 0; l < 4; ++l) {
            k[g][l] = state[4 * g + l][0];
            d[g][l] = state[4 * g + l][1];
        }
    }
    for (int j = 0; j < steps; ++j) {
        for (int g = 0; g < G; ++g) {
            const SmoothingLane* l = lanes + 4 * g;
            const KernelFloats4 x = {l[0].in[j], l[1].in[j], l[2].in[j], l[3].in[j]};
            const KernelFloats4 kNew = (x + older * k[g]) / m;
            d[g] = drawable((kNew + older * d[g]) / m);
            k[g] = drawable(kNew);
            for (int q = 0; q < 4; ++q) {
                if (j < l[q].writeFrom) continue;
                l[q].out[0][j] = k[g][q];
                l[q].out[1][j] = d[g][q];
            }
        }
    }
    for (int g = 0; g < G; ++g) {
        for (int l = 0; l < 4; ++l) {
            state[4 * g + l][0] = k[g][l];
            state[4 * g + l][1] = d[g][l];
        }
    }
}

}  // namespace

// Each kernel is built for the baseline target and for AVX2, chosen when the
// program starts by what the processor has; both do the same IEEE
// operations lane by lane (the library forbids fused multiply-adds).
// clang (the fuzz build) builds the baseline form alone: its clones are
// reached only through declarations that carry the clones too, and calls
// from such declarations in other files land on the chooser itself.
#if defined(__clang__)
#define CHART_KERNEL
#else
#define CHART_KERNEL __attribute__((target_clones("avx512f", "avx2", "default")))
#endif

CHART_KERNEL void portable::TextsOf(const float* in, float* out, size_t n) {
    // Sixteen at a time; a block with an entry off the quick path is redone
    // one by one from its inputs, which are read before anything is written.
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        float block[16];
        KernelInts4 slow = {};
        for (size_t k = 0; k < 16; k += 4) QuickTexts(LoadFloats4(in + i + k), block + k, slow);
        if (AnyLane(slow)) [[unlikely]] {
            for (int k = 0; k < 16; ++k) block[k] = AsText(in[i + size_t(k)]);
        }
        std::memcpy(out + i, block, sizeof block);
    }
    for (; i < n; ++i) out[i] = AsText(in[i]);
}

CHART_KERNEL void portable::TextsOfQuotients(const float* in, float divisor, float* out, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        float block[16];
        KernelInts4 slow = {};
        for (size_t k = 0; k < 16; k += 4)
            QuickTexts(LoadFloats4(in + i + k) / divisor, block + k, slow);
        if (AnyLane(slow)) [[unlikely]] {
            for (int k = 0; k < 16; ++k) block[k] = AsText(in[i + size_t(k)] / divisor);
        }
        std::memcpy(out + i, block, sizeof block);
    }
    for (; i < n; ++i) out[i] = AsText(in[i] / divisor);
}

CHART_KERNEL void portable::TextsOfRoots(const float* in, float divisor, float* out, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        float block[16];
        KernelInts4 slow = {};
        for (size_t k = 0; k < 16; k += 4) {
            KernelFloats4 q = LoadFloats4(in + i + k) / divisor;
            for (int l = 0; l < 4; ++l) q[l] = std::sqrt(q[l]);
            QuickTexts(q, block + k, slow);
        }
        if (AnyLane(slow)) [[unlikely]] {
            for (int k = 0; k < 16; ++k) block[k] = AsText(std::sqrt(in[i + size_t(k)] / divisor));
        }
        std::memcpy(out + i, block, sizeof block);
    }
    for (; i < n; ++i) out[i] = AsText(std::sqrt(in[i] / divisor));
}

CHART_KERNEL void portable::WindowSums(const float* w, size_t count, size_t N, float* out) {
    // 32 windows side by side in four independent accumulators, so that
    // the additions of one window do not wait on each other's latency more
    // than they must; each window still adds its entries oldest first.
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        KernelFloats8 a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (size_t j = 0; j < N; ++j) {
            const float* p = w + i + j;
            AddFloats8(a0, p);
            AddFloats8(a1, p + 8);
            AddFloats8(a2, p + 16);
            AddFloats8(a3, p + 24);
        }
        std::memcpy(out + i, &a0, sizeof a0);
        std::memcpy(out + i + 8, &a1, sizeof a1);
        std::memcpy(out + i + 16, &a2, sizeof a2);
        std::memcpy(out + i + 24, &a3, sizeof a3);
    }
    for (; i + 8 <= count; i += 8) {
        KernelFloats8 a = {};
        for (size_t j = 0; j < N; ++j) AddFloats8(a, w + i + j);
        std::memcpy(out + i, &a, sizeof a);
    }
    for (; i < count; ++i) {
        float acc = 0;
        for (size_t j = 0; j < N; ++j) acc += w[i + j];
        out[i] = acc;
    }
}

CHART_KERNEL void portable::WindowAbsDeviations(const float* x, const float* m, size_t first,
                                                size_t end, size_t N, float* sums) {
    Deviations<false>(x, m, first, end, N, sums);
}

CHART_KERNEL void portable::WindowSquaredDeviations(const float* x, const float* m, size_t first,
                                                    size_t end, size_t N, float* sums) {
    Deviations<true>(x, m, first, end, N, sums);
}

CHART_KERNEL void KdjLanes(const SmoothingLane* lanes, int groups, int steps, float m,
                           float (*state)[2]) {
    switch (groups) {
        case 1:
            return KdjLanesOf<1>(lanes, steps, m, state);
        case 2:
            return KdjLanesOf<2>(lanes, steps, m, state);
        case 3:
            return KdjLanesOf<3>(lanes, steps, m, state);
        default:
            return;
    }
}

CHART_KERNEL void portable::WindowHighs(const float* x, size_t first, size_t end, size_t N,
                                        float* out) {
    WindowExtremes<true>(x, first, end, N, out);
}

CHART_KERNEL void portable::WindowLows(const float* x, size_t first, size_t end, size_t N,
                                       float* out) {
    WindowExtremes<false>(x, first, end, N, out);
}

CHART_KERNEL void TrixLanes(const float* x, const int* begin, int groups, int steps, int warmup,
                            float prev, float divisor, float (*state)[3], float* TR, float* T1,
                            float* T2) {
    switch (groups) {
        case 1:
            return TrixLanesOf<1>(x, begin, steps, warmup, prev, divisor, state, TR, T1, T2);
        case 2:
            return TrixLanesOf<2>(x, begin, steps, warmup, prev, divisor, state, TR, T1, T2);
        case 3:
            return TrixLanesOf<3>(x, begin, steps, warmup, prev, divisor, state, TR, T1, T2);
        default:
            return;
    }
}

CHART_KERNEL void SmoothingLanes(const SmoothingLane* lanes, int groups, int passes, int steps,
                                 float prevWeight, float divisor, float (*state)[2]) {
    if (wide::Available() && groups >= 1 && groups <= 6 && (passes == 1 || groups <= 3)) {
        wide::SmoothingLanes(lanes, groups, passes, steps, prevWeight, divisor, state);
        return;
    }
    if (passes == 1) {
        switch (groups) {
            case 1:
                return SmoothingLanesOf<1, 1>(lanes, steps, prevWeight, divisor, state);
            case 2:
                return SmoothingLanesOf<2, 1>(lanes, steps, prevWeight, divisor, state);
            case 3:
                return SmoothingLanesOf<3, 1>(lanes, steps, prevWeight, divisor, state);
            case 4:
                return SmoothingLanesOf<4, 1>(lanes, steps, prevWeight, divisor, state);
            case 5:
                return SmoothingLanesOf<5, 1>(lanes, steps, prevWeight, divisor, state);
            case 6:
                return SmoothingLanesOf<6, 1>(lanes, steps, prevWeight, divisor, state);
            default:
                break;
        }
    } else if (passes == 2) {
        switch (groups) {
            case 1:
                return SmoothingLanesOf<1, 2>(lanes, steps, prevWeight, divisor, state);
            case 2:
                return SmoothingLanesOf<2, 2>(lanes, steps, prevWeight, divisor, state);
            case 3:
                return SmoothingLanesOf<3, 2>(lanes, steps, prevWeight, divisor, state);
            default:
                break;
        }
    }
}

// The calls take the 512-bit forms on that path, and the roundings their
// 256-bit forms on the AVX2 path.
void TextsOf(const float* in, float* out, size_t n) {
    if (wide::Available()) return wide::TextsOf(in, out, n);
    if (avx2::Available()) return avx2::TextsOf(in, out, n);
    portable::TextsOf(in, out, n);
}

void TextsOfQuotients(const float* in, float divisor, float* out, size_t n) {
    if (wide::Available()) return wide::TextsOfQuotients(in, divisor, out, n);
    if (avx2::Available()) return avx2::TextsOfQuotients(in, divisor, out, n);
    portable::TextsOfQuotients(in, divisor, out, n);
}

void TextsOfRoots(const float* in, float divisor, float* out, size_t n) {
    if (wide::Available()) return wide::TextsOfRoots(in, divisor, out, n);
    if (avx2::Available()) return avx2::TextsOfRoots(in, divisor, out, n);
    portable::TextsOfRoots(in, divisor, out, n);
}

void WindowSums(const float* w, size_t count, size_t N, float* out) {
    wide::Available() ? wide::WindowSums(w, count, N, out) : portable::WindowSums(w, count, N, out);
}

void WindowAbsDeviations(const float* x, const float* m, size_t first, size_t end, size_t N,
                         float* sums) {
    wide::Available() ? wide::WindowAbsDeviations(x, m, first, end, N, sums)
                      : portable::WindowAbsDeviations(x, m, first, end, N, sums);
}

void WindowSquaredDeviations(const float* x, const float* m, size_t first, size_t end, size_t N,
                             float* sums) {
    wide::Available() ? wide::WindowSquaredDeviations(x, m, first, end, N, sums)
                      : portable::WindowSquaredDeviations(x, m, first, end, N, sums);
}

void WindowHighs(const float* x, size_t first, size_t end, size_t N, float* out) {
    wide::Available() ? wide::WindowHighs(x, first, end, N, out)
                      : portable::WindowHighs(x, first, end, N, out);
}

void WindowLows(const float* x, size_t first, size_t end, size_t N, float* out) {
    wide::Available() ? wide::WindowLows(x, first, end, N, out)
                      : portable::WindowLows(x, first, end, N, out);
}

}  // namespace charts
