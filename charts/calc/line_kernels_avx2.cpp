// The fused kernels in 256-bit vectors, for processors with AVX2 but
// without AVX-512: the same passes as the 512-bit forms (see
// line_kernels_wide.cpp), eight lanes to a vector. Each lane does the IEEE
// operations of the element-by-element form in the same order, with no
// fused multiply-adds, so the results are the other forms' bit for bit.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "calc_zb.h"
#include "line_kernels.h"
#include "line_kernels_avx2.h"

namespace charts {

namespace {

KernelPath WidestPath() {
    // The processor's features are read here, not left to a constructor
    // that may not have run yet when another one calls in.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl"))
        return KernelPath::kAvx512;
    if (__builtin_cpu_supports("avx2")) return KernelPath::kAvx2;
    return KernelPath::kPortable;
}

}  // namespace

const char* KernelPathName(KernelPath path) {
    switch (path) {
        case KernelPath::kAvx512:
            return "avx512";
        case KernelPath::kAvx2:
            return "avx2";
        case KernelPath::kPortable:
            break;
    }
    return "portable";
}

KernelPath KernelPathInUse() {
    static const KernelPath kPath = [] {
        const KernelPath widest = WidestPath();
        const char* asked = std::getenv("CHART_KERNEL_PATH");
        if (asked == nullptr) return widest;
        for (KernelPath path : {KernelPath::kPortable, KernelPath::kAvx2, KernelPath::kAvx512}) {
            // A form the processor lacks is never taken.
            if (std::strcmp(asked, KernelPathName(path)) == 0) return std::min(path, widest);
        }
        return widest;
    }();
    return kPath;
}

}  // namespace charts

namespace charts::avx2 {

bool Supported() {
    static const bool kSupported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return kSupported;
}

bool Available() { return KernelPathInUse() == KernelPath::kAvx2; }

namespace {

// What is rounded: the entry itself, its quotient by a divisor, or the
// square root of that quotient.
enum class Input { kPlain, kQuotient, kRoot };

template <Input kInput>
AVX2_KERNEL inline __m256 Prepared(__m256 v, __m256 divisor) {
    if constexpr (kInput == Input::kPlain) return v;
    const __m256 q = _mm256_div_ps(v, divisor);
    if constexpr (kInput == Input::kQuotient) return q;
    return _mm256_sqrt_ps(q);
}

template <Input kInput>
inline float PreparedOne(float v, float divisor) {
    if constexpr (kInput == Input::kPlain) return v;
    const float q = v / divisor;
    if constexpr (kInput == Input::kQuotient) return q;
    return std::sqrt(q);
}

// out[i] = AsText of in[i] prepared, sixteen at a time; a block with an
// entry off the quick path is redone one by one from its inputs, read
// before anything is written, so in and out may be the same line.
template <Input kInput>
AVX2_KERNEL inline void Texts(const float* in, float* out, size_t n, float divisor) {
    const __m256 d = _mm256_set1_ps(divisor);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i slow = _mm256_setzero_si256();
        const __m256 a = QuickTexts(Prepared<kInput>(_mm256_loadu_ps(in + i), d), slow);
        const __m256 b = QuickTexts(Prepared<kInput>(_mm256_loadu_ps(in + i + 8), d), slow);
        if (AnySlow(slow)) [[unlikely]] {
            float block[16];
            for (size_t k = 0; k < 16; ++k)
                block[k] = AsText(PreparedOne<kInput>(in[i + k], divisor));
            for (size_t k = 0; k < 16; ++k) out[i + k] = block[k];
            continue;
        }
        _mm256_storeu_ps(out + i, a);
        _mm256_storeu_ps(out + i + 8, b);
    }
    for (; i < n; ++i) out[i] = AsText(PreparedOne<kInput>(in[i], divisor));
}

}  // namespace

AVX2_KERNEL void TextsOf(const float* in, float* out, size_t n) {
    Texts<Input::kPlain>(in, out, n, 1.0f);
}

AVX2_KERNEL void TextsOfQuotients(const float* in, float divisor, float* out, size_t n) {
    Texts<Input::kQuotient>(in, out, n, divisor);
}

AVX2_KERNEL void TextsOfRoots(const float* in, float divisor, float* out, size_t n) {
    Texts<Input::kRoot>(in, out, n, divisor);
}

AVX2_KERNEL void MarksAsZero(const float* in, float* out, size_t n) {
    const __m256 marks = _mm256_set1_ps(kNoValue);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 v = _mm256_loadu_ps(in + i);
        _mm256_storeu_ps(out + i, _mm256_andnot_ps(_mm256_cmp_ps(v, marks, _CMP_EQ_OQ), v));
    }
    for (; i < n; ++i) out[i] = in[i] == kNoValue ? 0.0f : in[i];
}

AVX2_KERNEL void WindowAverageTexts(const float* w, size_t count, size_t N, float* out) {
    // 32 windows side by side in four accumulators, each window adding its
    // entries oldest first, then their quotients rounded as texts in the
    // same pass (no line of sums in between).
    const __m256 divisor = _mm256_set1_ps(float(N));
    const float fN = float(N);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        __m256 a[4] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(),
                       _mm256_setzero_ps()};
        for (size_t j = 0; j < N; ++j) {
            const float* p = w + i + j;
#pragma GCC unroll 4
            for (int g = 0; g < 4; ++g) a[g] = _mm256_add_ps(a[g], _mm256_loadu_ps(p + 8 * g));
        }
        __m256 texts[4];
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) texts[g] = _mm256_div_ps(a[g], divisor);
        // Averages of volumes and of prices from 16 on are their own texts.
        __m256 beyond = _mm256_setzero_ps();
        if (!AllOwnTexts(texts[0], texts[1], texts[2], texts[3])) {
#pragma GCC unroll 4
            for (int g = 0; g < 4; ++g) texts[g] = SmallTextsChecked(texts[g], beyond);
        }
        if (AnyBeyond(beyond)) [[unlikely]] {
            alignas(32) float sums[32];
            for (int g = 0; g < 4; ++g) _mm256_store_ps(sums + 8 * g, a[g]);
            for (size_t k = 0; k < 32; ++k) out[i + k] = AsText(sums[k] / fN);
            continue;
        }
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) _mm256_storeu_ps(out + i + 8 * g, texts[g]);
    }
    for (; i < count; ++i) {
        float acc = 0;
        for (size_t j = 0; j < N; ++j) acc += w[i + j];
        out[i] = AsText(acc / fN);
    }
}

AVX2_KERNEL void StorePairs(const float* a, const float* b, size_t end, float* first,
                            size_t stride) {
    size_t i = 0;
    // Four records a round, each record's two values one 8-byte store.
    for (; i + 4 <= end; i += 4) {
        const __m128 x = Drawable4(_mm_loadu_ps(a + i)), y = Drawable4(_mm_loadu_ps(b + i));
        const __m128 low = _mm_unpacklo_ps(x, y), high = _mm_unpackhi_ps(x, y);
        float* at = first + i * stride;
        _mm_storel_pi(reinterpret_cast<__m64*>(at), low);
        _mm_storeh_pi(reinterpret_cast<__m64*>(at + stride), low);
        _mm_storel_pi(reinterpret_cast<__m64*>(at + 2 * stride), high);
        _mm_storeh_pi(reinterpret_cast<__m64*>(at + 3 * stride), high);
    }
    for (; i < end; ++i) {
        float* at = first + i * stride;
        at[0] = DrawableOne(a[i]);
        at[1] = DrawableOne(b[i]);
    }
}

AVX2_KERNEL void StoreBands(const float* M, const float* S, size_t end, float* first,
                            size_t stride) {
    const __m128 twos = _mm_set1_ps(2.0f);
    size_t i = 0;
    for (; i + 4 <= end; i += 4) {
        const __m128 m = _mm_loadu_ps(M + i), twoS = _mm_mul_ps(twos, _mm_loadu_ps(S + i));
        const __m128 mid = Drawable4(m), up = Drawable4(_mm_add_ps(m, twoS)),
                     low = Drawable4(_mm_sub_ps(m, twoS));
        const __m128 midUpLow = _mm_unpacklo_ps(mid, up), midUpHigh = _mm_unpackhi_ps(mid, up);
        float* at = first + i * stride;
        StoreThree(at, _mm_movelh_ps(midUpLow, low));
        StoreThree(at + stride, _mm_shuffle_ps(midUpLow, low, _MM_SHUFFLE(1, 1, 3, 2)));
        StoreThree(at + 2 * stride, _mm_shuffle_ps(midUpHigh, low, _MM_SHUFFLE(2, 2, 1, 0)));
        StoreThree(at + 3 * stride, _mm_shuffle_ps(midUpHigh, low, _MM_SHUFFLE(3, 3, 3, 2)));
    }
    for (; i < end; ++i) {
        float* at = first + i * stride;
        at[0] = DrawableOne(M[i]);
        at[1] = DrawableOne(M[i] + 2.0f * S[i]);
        at[2] = DrawableOne(M[i] - 2.0f * S[i]);
    }
}

AVX2_KERNEL void MeansAndSquaredDeviations(const float* x, size_t st, size_t end, size_t N,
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
            const __m256 m0 = _mm256_loadu_ps(means + next), m1 = _mm256_loadu_ps(means + next + 8);
            __m256 a0 = _mm256_setzero_ps(), a1 = _mm256_setzero_ps();
            for (size_t k = 0; k < N; ++k) {
                const __m256 d0 = _mm256_sub_ps(_mm256_loadu_ps(x + next - k), m0);
                const __m256 d1 = _mm256_sub_ps(_mm256_loadu_ps(x + next + 8 - k), m1);
                a0 = _mm256_add_ps(a0, _mm256_mul_ps(d0, d0));
                a1 = _mm256_add_ps(a1, _mm256_mul_ps(d1, d1));
            }
            _mm256_storeu_ps(sums + (next - first), a0);
            _mm256_storeu_ps(sums + (next - first) + 8, a1);
            next += 16;
        }
    }
    WindowSquaredDeviations(x, means, next, end, N, sums + (next - first));
}

AVX2_KERNEL void RunningSumTexts(const float* x, size_t st, size_t end, size_t w, float* o) {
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
            __m256i slow = _mm256_setzero_si256();
            const __m256 a = QuickTexts(_mm256_loadu_ps(o + next), slow);
            const __m256 b = QuickTexts(_mm256_loadu_ps(o + next + 8), slow);
            if (AnySlow(slow)) [[unlikely]] {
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

namespace {

// One smoothing pass of TRIX on eight lanes before its rounding:
// prev * t / divisor + 2 * in.
AVX2_KERNEL inline __m256 TrixPass(__m256 t, __m256 in, __m256 prevs, __m256 divisors,
                                   __m256 twos) {
    return _mm256_add_ps(_mm256_div_ps(_mm256_mul_ps(prevs, t), divisors), _mm256_mul_ps(twos, in));
}

// The state and constants of TrixLanes16: pass p of lanes 8h .. 8h + 7 in
// t[p][h].
struct TrixRun {
    const float* x;
    const int* begin;
    int steps, warmup;
    float prev, divisor;
    float* lines[3];  // T1, T2, TR
};

// One round of the wavefront (see TrixLanes16) through the general path:
// any pass may be idle, any lane off the quick path.
AVX2_KERNEL inline void TrixRound(const TrixRun& run, int r, __m256 (&t)[3][2]) {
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

// The entries of the sixteen lanes for steps r to r + 7: out[j][q] =
// x[begin[q] + r + j], by 8 x 8 transposes of eight entries of eight lanes.
AVX2_KERNEL inline void TransposedInputs(const float* x, const int* begin, int r,
                                         float (*out)[16]) {
#pragma GCC unroll 2
    for (int h = 0; h < 16; h += 8) {
        __m256 row[8], column[8];
#pragma GCC unroll 8
        for (int q = 0; q < 8; ++q) row[q] = _mm256_loadu_ps(x + begin[h + q] + r);
        Transpose8x8(row, column);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) _mm256_store_ps(out[j] + h, column[j]);
    }
}

// The results of the sixteen lanes for eight steps from entry `from` on,
// kept step by step (steps[j][q] for lane q) and stored lane by lane:
// TR[begin[q] + from + j] = steps[j][q], by 8 x 8 transposes.
AVX2_KERNEL inline void TransposedResults(const float (*steps)[16], const int* begin, int from,
                                          float* TR) {
#pragma GCC unroll 2
    for (int h = 0; h < 16; h += 8) {
        __m256 row[8], lane[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) row[j] = _mm256_load_ps(steps[j] + h);
        Transpose8x8(row, lane);
#pragma GCC unroll 8
        for (int q = 0; q < 8; ++q) _mm256_storeu_ps(TR + begin[h + q] + from, lane[q]);
    }
}

}  // namespace

AVX2_KERNEL void TrixLanes16(const float* x, const int* begin, int steps, int warmup, int keepFor,
                             float prev, float divisor, float (*state)[3], float* TR, float* T1,
                             float* T2) {
    // The passes run as a wavefront: round r takes the first pass a step r,
    // the second step r - 1 and the third step r - 2, each from the values
    // the round before left, so that the three do not wait on each other.
    const TrixRun run{x, begin, steps, warmup, prev, divisor, {T1, T2, TR}};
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
    for (; r < std::min(2, rounds); ++r) TrixRound(run, r, t);
    const __m256i at0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin));
    const __m256i at1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + 8));
    const __m256 prevs = _mm256_set1_ps(prev), divisors = _mm256_set1_ps(divisor),
                 twos = _mm256_set1_ps(2.0f);
    __m256 a0 = t[0][0], a1 = t[0][1], b0 = t[1][0], b1 = t[1][1], c0 = t[2][0], c1 = t[2][1];
    // Every pass busy, the lanes storing once the third pass is warm.
    // The lanes' inputs eight steps at a time, turned from eight entries of
    // each lane into the sixteen lanes of each step (gathers are slow on
    // many AVX2 processors); the last few steps gathered.
    alignas(32) float inputs[8][16];
    int inputsFrom = -8;
    // The results of the rounds past the entries matched against, kept for
    // up to eight rounds in a row and then stored eight entries of a lane
    // at a time (rather than one entry of each lane a round).
    alignas(32) float results[8][16];
    int resultsFrom = 0, resultsKept = 0;
    auto storeResults = [&] {
        if (resultsKept == 8) {
            TransposedResults(results, begin, resultsFrom, TR);
        } else {
            for (int j = 0; j < resultsKept; ++j)
                for (int q = 0; q < 16; ++q) TR[begin[q] + resultsFrom + j] = results[j][q];
        }
        resultsKept = 0;
    };
    for (; r < steps; ++r) {
        __m256 in0, in1;
        if (r >= inputsFrom + 8 && r + 8 <= steps) {
            TransposedInputs(x, begin, r, inputs);
            inputsFrom = r;
        }
        if (r < inputsFrom + 8) {
            in0 = _mm256_load_ps(inputs[r - inputsFrom]);
            in1 = _mm256_load_ps(inputs[r - inputsFrom] + 8);
        } else {
            const __m256i offset = _mm256_set1_epi32(r);
            in0 = _mm256_i32gather_ps(x, _mm256_add_epi32(at0, offset), 4);
            in1 = _mm256_i32gather_ps(x, _mm256_add_epi32(at1, offset), 4);
        }
        // The last pass first: each pass's old values die as the pass
        // after it has read them, which with the checks finished in each
        // pass (see QuickTexts) halves the values that go through memory a
        // step.
        __m256 nc0 = TrixPass(c0, b0, prevs, divisors, twos);
        __m256 nb0 = TrixPass(b0, a0, prevs, divisors, twos);
        __m256 na0 = TrixPass(a0, in0, prevs, divisors, twos);
        __m256 nc1 = TrixPass(c1, b1, prevs, divisors, twos);
        __m256 nb1 = TrixPass(b1, a1, prevs, divisors, twos);
        __m256 na1 = TrixPass(a1, in1, prevs, divisors, twos);
        // The passes settle near N + 1, (N + 1)^2 and (N + 1)^3 times the
        // closes, mostly 16 or more and so their own texts (see
        // OwnTextLanes): the rounding only where a lane is not.
        __m256i slow = _mm256_setzero_si256();
        if (!AllOwnTexts(nc0, nb0, na0, nc1, nb1, na1)) [[unlikely]] {
            nc0 = QuickTexts(nc0, slow);
            nb0 = QuickTexts(nb0, slow);
            na0 = QuickTexts(na0, slow);
            nc1 = QuickTexts(nc1, slow);
            nb1 = QuickTexts(nb1, slow);
            na1 = QuickTexts(na1, slow);
        }
        if (AnySlow(slow)) [[unlikely]] {
            storeResults();
            __m256 u[3][2] = {{a0, a1}, {b0, b1}, {c0, c1}};
            TrixRound(run, r, u);
            a0 = u[0][0], a1 = u[0][1], b0 = u[1][0], b1 = u[1][1], c0 = u[2][0], c1 = u[2][1];
            continue;
        }
        a0 = na0, a1 = na1, b0 = nb0, b1 = nb1, c0 = nc0, c1 = nc1;
        if (r - 2 >= warmup + keepFor) [[likely]] {
            // Past the entries matched against: the result only.
            if (resultsKept == 0) resultsFrom = r - 2;
            _mm256_store_ps(results[resultsKept], c0);
            _mm256_store_ps(results[resultsKept] + 8, c1);
            if (++resultsKept == 8) storeResults();
            continue;
        }
        storeResults();
        float now[3][16];
        _mm256_storeu_ps(now[0], a0);
        _mm256_storeu_ps(now[0] + 8, a1);
        _mm256_storeu_ps(now[1], b0);
        _mm256_storeu_ps(now[1] + 8, b1);
        _mm256_storeu_ps(now[2], c0);
        _mm256_storeu_ps(now[2] + 8, c1);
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
    storeResults();
    t[0][0] = a0, t[0][1] = a1, t[1][0] = b0, t[1][1] = b1, t[2][0] = c0, t[2][1] = c1;
    for (; r < rounds; ++r) TrixRound(run, r, t);
    for (int p = 0; p < 3; ++p) {
        for (int h = 0; h < 2; ++h) {
            float lanes[8];
            _mm256_storeu_ps(lanes, t[p][h]);
            for (int q = 0; q < 8; ++q) state[8 * h + q][p] = lanes[q];
        }
    }
}

}  // namespace charts::avx2
