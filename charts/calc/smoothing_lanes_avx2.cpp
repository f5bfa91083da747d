// The lockstep smoothing runs (SmoothingLanes, KdjLanes) in 256-bit vectors
// for the AVX2 path: eight lanes to a vector, their inputs and outputs
// turned between lanes and steps eight steps at a time by transposes, so
// that a step reads and writes whole vectors. Each lane does the IEEE
// operations of the element-by-element form in the same order, with no
// fused multiply-adds, so the results are the other forms' bit for bit.
#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "calc_zb.h"
#include "lane_padding.h"
#include "line_kernels.h"
#include "line_kernels_avx2.h"
#include "sar_step.h"

namespace charts::avx2 {

namespace {

// An 8 x 8 block of floats turned about its diagonal in place: row q of
// the result holds entry q of every input row.
AVX2_KERNEL inline void Transpose8(__m256 (&r)[8]) {
    __m256 turned[8];
    Transpose8x8(r, turned);
#pragma GCC unroll 8
    for (int q = 0; q < 8; ++q) r[q] = turned[q];
}

// The inputs of eight lanes for steps j0 .. j0 + 7: in[s] holds step
// j0 + s of every lane.
AVX2_KERNEL inline void BlockInputs(const SmoothingLane* lanes, int j0, __m256 (&in)[8]) {
#pragma GCC unroll 8
    for (int q = 0; q < 8; ++q) in[q] = _mm256_loadu_ps(lanes[q].in + j0);
    Transpose8(in);
}

// One lane's input at step j of eight lanes.
AVX2_KERNEL inline __m256 StepInputs(const SmoothingLane* lanes, int j) {
    return _mm256_setr_ps(lanes[0].in[j], lanes[1].in[j], lanes[2].in[j], lanes[3].in[j],
                          lanes[4].in[j], lanes[5].in[j], lanes[6].in[j], lanes[7].in[j]);
}

// Writes output `pass` of eight lanes for the `count` steps from j0 kept in
// block[0 .. count - 1] (block[s] holding step j0 + s of every lane), each
// lane from its step writeFrom on.
AVX2_KERNEL inline void StoreBlock(const SmoothingLane* lanes, int pass, int j0, int count,
                                   __m256 (&block)[8]) {
    if (count == 8) {
        Transpose8(block);
#pragma GCC unroll 8
        for (int q = 0; q < 8; ++q) {
            const SmoothingLane& l = lanes[q];
            if (j0 >= l.writeFrom) [[likely]] {
                _mm256_storeu_ps(l.out[pass] + j0, block[q]);
            } else if (j0 + 8 > l.writeFrom) {
                alignas(32) float row[8];
                _mm256_store_ps(row, block[q]);
                for (int s = l.writeFrom - j0; s < 8; ++s) l.out[pass][j0 + s] = row[s];
            }
        }
        return;
    }
    for (int s = 0; s < count; ++s) {
        alignas(32) float values[8];
        _mm256_store_ps(values, block[s]);
        for (int q = 0; q < 8; ++q)
            if (j0 + s >= lanes[q].writeFrom) lanes[q].out[pass][j0 + s] = values[q];
    }
}

AVX2_KERNEL inline __m256 LoadLaneStates(const float (*state)[2], int first, int p) {
    alignas(32) float values[8];
    for (int q = 0; q < 8; ++q) values[q] = state[first + q][p];
    return _mm256_load_ps(values);
}

AVX2_KERNEL inline void SaveLaneStates(__m256 v, float (*state)[2], int first, int p) {
    alignas(32) float values[8];
    _mm256_store_ps(values, v);
    for (int q = 0; q < 8; ++q) state[first + q][p] = values[q];
}

// The passes of SmoothingLanes: each s = AsText((prevWeight * s + 2 * x) /
// divisor), x being the lane's input for the first and the pass before's
// new value for the second.
template <int P>
struct TextSmoothing {
    __m256 weights, divisors, twos;
    float prevWeight, divisor;

    AVX2_KERNEL inline void Advance(__m256 in, __m256 (&t)[P], __m256i& slow) const {
        __m256 feed = in;
#pragma GCC unroll 2
        for (int p = 0; p < P; ++p) {
            t[p] = QuickTexts(
                _mm256_div_ps(
                    _mm256_add_ps(_mm256_mul_ps(weights, t[p]), _mm256_mul_ps(twos, feed)),
                    divisors),
                slow);
            feed = t[p];
        }
    }
    // The same lane by lane, each by the exact rounding.
    AVX2_KERNEL inline void Exact(__m256 in, const __m256 (&before)[P], __m256 (&t)[P]) const {
        alignas(32) float input[8], was[P][8], now[P][8];
        _mm256_store_ps(input, in);
        for (int p = 0; p < P; ++p) _mm256_store_ps(was[p], before[p]);
        for (int q = 0; q < 8; ++q) {
            float f = input[q];
            for (int p = 0; p < P; ++p) {
                now[p][q] = AsText((prevWeight * was[p][q] + 2.0f * f) / divisor);
                f = now[p][q];
            }
        }
        for (int p = 0; p < P; ++p) t[p] = _mm256_load_ps(now[p]);
    }
};

// KDJ's K and D (KdjLanes): k' = (x + (m - 1) * k) / m, d = Drawable((k' +
// (m - 1) * d) / m), k = Drawable(k'); never off a quick path.
struct KdjSmoothing {
    __m256 older, divisors;

    AVX2_KERNEL inline void Advance(__m256 in, __m256 (&t)[2], __m256i&) const {
        const __m256 k = _mm256_div_ps(_mm256_add_ps(in, _mm256_mul_ps(older, t[0])), divisors);
        t[1] = Drawable8(_mm256_div_ps(_mm256_add_ps(k, _mm256_mul_ps(older, t[1])), divisors));
        t[0] = Drawable8(k);
    }
    AVX2_KERNEL inline void Exact(__m256, const __m256 (&)[2], __m256 (&)[2]) const {}
};

// The lockstep of G groups of eight lanes whose state is P vectors each,
// stepped by `step`.
template <int G, int P, class Step>
AVX2_KERNEL inline void LanesOf(const SmoothingLane* lanes, int steps, float (*state)[2],
                                const Step& step) {
    __m256 t[G][P];
    for (int g = 0; g < G; ++g)
        for (int p = 0; p < P; ++p) t[g][p] = LoadLaneStates(state, 8 * g, p);
    for (int j0 = 0; j0 < steps; j0 += 8) {
        const int count = std::min(8, steps - j0);
        __m256 in[G][8];
        for (int g = 0; g < G; ++g) {
            if (count == 8) {
                BlockInputs(lanes + 8 * g, j0, in[g]);
            } else {
                for (int s = 0; s < count; ++s) in[g][s] = StepInputs(lanes + 8 * g, j0 + s);
            }
        }
        __m256 out[G][P][8];
        for (int s = 0; s < count; ++s) {
            __m256i slow = _mm256_setzero_si256();
            __m256 next[G][P];
#pragma GCC unroll 3
            for (int g = 0; g < G; ++g) {
                for (int p = 0; p < P; ++p) next[g][p] = t[g][p];
                step.Advance(in[g][s], next[g], slow);
            }
            if (AnySlow(slow)) [[unlikely]] {
                // Off the quick path somewhere: this step lane by lane.
                for (int g = 0; g < G; ++g) step.Exact(in[g][s], t[g], next[g]);
            }
            for (int g = 0; g < G; ++g) {
                for (int p = 0; p < P; ++p) {
                    t[g][p] = next[g][p];
                    out[g][p][s] = next[g][p];
                }
            }
        }
        for (int g = 0; g < G; ++g)
            for (int p = 0; p < P; ++p) StoreBlock(lanes + 8 * g, p, j0, count, out[g][p]);
    }
    for (int g = 0; g < G; ++g)
        for (int p = 0; p < P; ++p) SaveLaneStates(t[g][p], state, 8 * g, p);
}

AVX2_KERNEL bool SmoothingLanesPadded(const SmoothingLane* lanes, int wideGroups, int passes,
                                      int steps, float prevWeight, float divisor,
                                      float (*state)[2]) {
    const __m256 weights = _mm256_set1_ps(prevWeight), divisors = _mm256_set1_ps(divisor),
                 twos = _mm256_set1_ps(2.0f);
    const TextSmoothing<1> one{weights, divisors, twos, prevWeight, divisor};
    const TextSmoothing<2> two{weights, divisors, twos, prevWeight, divisor};
    switch (passes * 4 + wideGroups) {
        case 4 + 1:
            LanesOf<1, 1>(lanes, steps, state, one);
            return true;
        case 4 + 2:
            LanesOf<2, 1>(lanes, steps, state, one);
            return true;
        case 4 + 3:
            LanesOf<3, 1>(lanes, steps, state, one);
            return true;
        case 8 + 1:
            LanesOf<1, 2>(lanes, steps, state, two);
            return true;
        case 8 + 2:
            LanesOf<2, 2>(lanes, steps, state, two);
            return true;
        default:
            return false;
    }
}

AVX2_KERNEL bool KdjLanesPadded(const SmoothingLane* lanes, int wideGroups, int steps, float m,
                                float (*state)[2]) {
    const KdjSmoothing kd{_mm256_set1_ps(m - 1.0f), _mm256_set1_ps(m)};
    switch (wideGroups) {
        case 1:
            LanesOf<1, 2>(lanes, steps, state, kd);
            return true;
        case 2:
            LanesOf<2, 2>(lanes, steps, state, kd);
            return true;
        default:
            return false;
    }
}

}  // namespace

void SmoothingLanes(const SmoothingLane* lanes, int groups, int passes, int steps,
                    float prevWeight, float divisor, float (*state)[2]) {
    PaddedLanes(lanes, groups, steps, state,
                [&](const SmoothingLane* padded, int wideGroups, float (*padState)[2]) {
                    return SmoothingLanesPadded(padded, wideGroups, passes, steps, prevWeight,
                                                divisor, padState);
                });
}

void KdjLanes(const SmoothingLane* lanes, int groups, int steps, float m, float (*state)[2]) {
    PaddedLanes(lanes, groups, steps, state,
                [&](const SmoothingLane* padded, int wideGroups, float (*padState)[2]) {
                    return KdjLanesPadded(padded, wideGroups, steps, m, padState);
                });
}

namespace {

// SAR's thresholds as floats: a float's double is below -0.00001 exactly
// when the float is below `below`, above 0.00001 exactly when the float is
// above `above`.
struct SarThresholds {
    __m256 below, above;
    AVX2_KERNEL SarThresholds() {
        float b = float(-0.00001);
        if (double(b) < -0.00001) b = std::nextafter(b, 1.0f);
        float a = float(0.00001);
        if (double(a) > 0.00001) a = std::nextafter(a, 0.0f);
        below = _mm256_set1_ps(b);
        above = _mm256_set1_ps(a);
    }
};

// The state of eight lanes: the stop's text, the extreme, the factor, the
// lanes rising (all bits set) and the stop.
struct SarVectors {
    __m256 stop, extreme, factor, rising, raw;
};

// SarStep on eight lanes, every choice worked out and selected; the lanes
// whose rounding is off its quick path marked in `slow`.
AVX2_KERNEL inline SarVectors SarStep8(const SarVectors& v, __m256 h, __m256 l, __m256 pH,
                                       __m256 pL, const SarFactors& f, const SarThresholds& t,
                                       __m256i& slow) {
    const __m256 start = _mm256_set1_ps(f.start), most = _mm256_set1_ps(f.most);
    const __m256 PS = v.stop, EP = v.extreme, AF = v.factor;
    const __m256 sum = _mm256_add_ps(AF, _mm256_set1_ps(f.step));
    const __m256 stepped = _mm256_blendv_ps(sum, most, _mm256_cmp_ps(sum, most, _CMP_GE_OQ));
    // std::max(a, b) is max_ps(b, a), std::min(a, b) min_ps(b, a).
    const __m256 highs = _mm256_max_ps(pH, h), lows = _mm256_min_ps(pL, l);
    // Rising: a reversal, else a new high moves the extreme and the factor.
    const __m256 fallsBelow = _mm256_cmp_ps(_mm256_sub_ps(l, PS), t.below, _CMP_LT_OQ);
    const __m256 newHigh = _mm256_cmp_ps(_mm256_sub_ps(h, EP), t.above, _CMP_GT_OQ);
    const __m256 upEP = _mm256_blendv_ps(EP, h, newHigh);
    const __m256 upAF = _mm256_blendv_ps(AF, stepped, newHigh);
    const __m256 upStop =
        _mm256_min_ps(lows, _mm256_add_ps(PS, _mm256_mul_ps(upAF, _mm256_sub_ps(upEP, PS))));
    const __m256 upTurn =
        _mm256_max_ps(highs, _mm256_add_ps(EP, _mm256_mul_ps(start, _mm256_sub_ps(l, EP))));
    // Falling: likewise with the roles of highs and lows swapped.
    const __m256 risesAbove = _mm256_cmp_ps(_mm256_sub_ps(h, PS), t.above, _CMP_GT_OQ);
    const __m256 newLow = _mm256_cmp_ps(_mm256_sub_ps(l, EP), t.below, _CMP_LT_OQ);
    const __m256 downEP = _mm256_blendv_ps(EP, l, newLow);
    const __m256 downAF = _mm256_blendv_ps(AF, stepped, newLow);
    const __m256 downStop =
        _mm256_max_ps(highs, _mm256_add_ps(PS, _mm256_mul_ps(downAF, _mm256_sub_ps(downEP, PS))));
    const __m256 downTurn =
        _mm256_min_ps(lows, _mm256_add_ps(PS, _mm256_mul_ps(start, _mm256_sub_ps(h, EP))));
    const __m256 turn = _mm256_blendv_ps(risesAbove, fallsBelow, v.rising);
    SarVectors n;
    n.raw = _mm256_blendv_ps(_mm256_blendv_ps(downStop, downTurn, risesAbove),
                             _mm256_blendv_ps(upStop, upTurn, fallsBelow), v.rising);
    n.extreme = _mm256_blendv_ps(_mm256_blendv_ps(downEP, h, risesAbove),
                                 _mm256_blendv_ps(upEP, l, fallsBelow), v.rising);
    n.factor = _mm256_blendv_ps(_mm256_blendv_ps(downAF, upAF, v.rising), start, turn);
    n.rising = _mm256_xor_ps(v.rising, turn);
    n.stop = QuickTexts(n.raw, slow);
    return n;
}

AVX2_KERNEL inline void SarStates(const SarVectors& v, float (*state)[kSarSlots], int first) {
    alignas(32) float slots[kSarSlots][8];
    _mm256_store_ps(slots[kSarStop], v.stop);
    _mm256_store_ps(slots[kSarExtreme], v.extreme);
    _mm256_store_ps(slots[kSarFactor], v.factor);
    _mm256_store_ps(slots[kSarRising], _mm256_and_ps(v.rising, _mm256_set1_ps(1.0f)));
    _mm256_store_ps(slots[kSarRaw], v.raw);
    for (int q = 0; q < 8; ++q)
        for (int k = 0; k < kSarSlots; ++k) state[first + q][k] = slots[k][q];
}

AVX2_KERNEL inline SarVectors SarVectorsOf(const float (*state)[kSarSlots], int first) {
    alignas(32) float slots[kSarSlots][8];
    for (int q = 0; q < 8; ++q)
        for (int k = 0; k < kSarSlots; ++k) slots[k][q] = state[first + q][k];
    SarVectors v;
    v.stop = _mm256_load_ps(slots[kSarStop]);
    v.extreme = _mm256_load_ps(slots[kSarExtreme]);
    v.factor = _mm256_load_ps(slots[kSarFactor]);
    v.rising =
        _mm256_cmp_ps(_mm256_load_ps(slots[kSarRising]), _mm256_setzero_ps(), _CMP_NEQ_UQ);
    v.raw = _mm256_load_ps(slots[kSarRaw]);
    return v;
}

// The lanes of SarLanes in G vectors of eight.
template <int G>
AVX2_KERNEL inline void SarLanesOf(const SarLaneRun& run, const int* begin) {
    // Per vector, the lanes' highs and lows as inputs, and their outputs in
    // pairs: the stop's text and the stop, the extreme and the factor, the
    // falling flag.
    SmoothingLane highs[G][8], lows[G][8], outputs[G][3][8];
    SarVectors v[G];
    __m256 pH[G], pL[G];
    for (int g = 0; g < G; ++g) {
        alignas(32) float previousHigh[8], previousLow[8];
        for (int q = 0; q < 8; ++q) {
            const int lane = 8 * g + q, b = begin[lane];
            const int from = lane >= run.lanes ? run.steps : lane == 0 ? 0 : run.warmup;
            highs[g][q] = {run.H + b, {nullptr, nullptr}, 0};
            lows[g][q] = {run.L + b, {nullptr, nullptr}, 0};
            outputs[g][0][q] = {nullptr, {run.out.stop + b, run.out.raw + b}, from};
            outputs[g][1][q] = {nullptr, {run.out.extreme + b, run.out.factor + b}, from};
            outputs[g][2][q] = {nullptr, {run.out.falling + b, nullptr}, from};
            previousHigh[q] = run.H[b - 1];
            previousLow[q] = run.L[b - 1];
        }
        pH[g] = _mm256_load_ps(previousHigh);
        pL[g] = _mm256_load_ps(previousLow);
        v[g] = SarVectorsOf(run.state, 8 * g);
    }
    const SarThresholds thresholds;
    const __m256 ones = _mm256_set1_ps(1.0f);
    for (int j0 = 0; j0 < run.steps; j0 += 8) {
        const int count = std::min(8, run.steps - j0);
        __m256 h[G][8], l[G][8];
        for (int g = 0; g < G; ++g) {
            if (count == 8) {
                BlockInputs(highs[g], j0, h[g]);
                BlockInputs(lows[g], j0, l[g]);
            } else {
                for (int s = 0; s < count; ++s) {
                    h[g][s] = StepInputs(highs[g], j0 + s);
                    l[g][s] = StepInputs(lows[g], j0 + s);
                }
            }
        }
        __m256 out[G][5][8];
        for (int s = 0; s < count; ++s) {
            for (int g = 0; g < G; ++g) {
                __m256i slow = _mm256_setzero_si256();
                SarVectors n =
                    SarStep8(v[g], h[g][s], l[g][s], pH[g], pL[g], run.factors, thresholds, slow);
                if (AnySlow(slow)) [[unlikely]] {
                    // Off the quick path somewhere: this step lane by lane.
                    float state[8][kSarSlots];
                    SarStates(v[g], state, 0);
                    alignas(32) float hs[8], ls[8], phs[8], pls[8];
                    _mm256_store_ps(hs, h[g][s]);
                    _mm256_store_ps(ls, l[g][s]);
                    _mm256_store_ps(phs, pH[g]);
                    _mm256_store_ps(pls, pL[g]);
                    for (int q = 0; q < 8; ++q)
                        SarStep(state[q], hs[q], ls[q], phs[q], pls[q], run.factors,
                                [](float x) { return AsText(x); });
                    n = SarVectorsOf(state, 0);
                }
                v[g] = n;
                pH[g] = h[g][s];
                pL[g] = l[g][s];
                out[g][0][s] = n.stop;
                out[g][1][s] = n.raw;
                out[g][2][s] = n.extreme;
                out[g][3][s] = n.factor;
                out[g][4][s] = _mm256_andnot_ps(n.rising, ones);
            }
        }
        // The extreme and the factor only where runs are matched.
        const bool matched = j0 + count > run.warmup && j0 < run.warmup + run.matchWithin;
        for (int g = 0; g < G; ++g) {
            for (int k = 0; k < 5; ++k) {
                if (matched || k / 2 != 1)
                    StoreBlock(outputs[g][k / 2], k % 2, j0, count, out[g][k]);
            }
        }
    }
    for (int g = 0; g < G; ++g) SarStates(v[g], run.state, 8 * g);
}

}  // namespace

void SarLanes(const SarLaneRun& run) {
    // Lanes past the last copy its start and state and store nothing.
    constexpr int kMost = 24;
    if (run.lanes < 1 || run.lanes > kMost) return;
    const int groups = (run.lanes + 7) / 8;
    int begin[kMost];
    float state[kMost][kSarSlots];
    for (int q = 0; q < 8 * groups; ++q) {
        const int from = std::min(q, run.lanes - 1);
        begin[q] = run.begin[from];
        std::copy(run.state[from], run.state[from] + kSarSlots, state[q]);
    }
    SarLaneRun padded = run;
    padded.state = state;
    switch (groups) {
        case 1:
            SarLanesOf<1>(padded, begin);
            break;
        case 2:
            SarLanesOf<2>(padded, begin);
            break;
        default:
            SarLanesOf<3>(padded, begin);
            break;
    }
    for (int q = 0; q < run.lanes; ++q) std::copy(state[q], state[q] + kSarSlots, run.state[q]);
}

}  // namespace charts::avx2
