// The frame of the indicator calculation, the pane range rule, and the
// indicators MACD, KDJ, RSI, BIAS, DMA, OBV, ROC, MTM, CR and DMI.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "indicator_steps.h"
#include "line_kernels.h"
#include "segmented_run.h"

namespace charts {

namespace {

enum BarField : size_t { kBarOpen, kBarHigh, kBarLow, kBarClose, kBarVolume, kBarFieldCount };

uint32_t FloatBits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

}  // namespace

void KLineCalc::RefreshBarFields(int16_t n) {
    // The entries that still hold their bar's values (compared as bits, so
    // that a NaN is a value like any other) stay; the others, and their
    // texts, are made again. The volume enters as a double's text: its
    // float reading.
    BarFields& c = fieldCache;
    const size_t size = size_t(std::max<int16_t>(n, 0));
    const size_t known = std::min(c.known, size);
    for (size_t f = 0; f < kBarFieldCount; ++f) {
        c.raw[f].resize(size);
        c.text[f].resize(size);
    }
    float* raw[kBarFieldCount];
    for (size_t f = 0; f < kBarFieldCount; ++f) raw[f] = c.raw[f].data();
    const bool vectors = wide::Available() || avx2::Available();
    for (size_t i = 0; i < known; ++i) {
        // Whole blocks of unchanged bars are passed over eight at a time.
        if (vectors) {
            i = avx2::FirstChangedBar(m_AnalyseData.data(), raw, i, known);
            if (i == known) break;
        }
        const Analyse_Unit& bar = m_AnalyseData[i];
        const float value[kBarFieldCount] = {bar.openp, bar.highp, bar.lowp, bar.closep,
                                             float(double(bar.volumn))};
        uint32_t changed = 0;
        for (size_t f = 0; f < kBarFieldCount; ++f)
            changed |= FloatBits(value[f]) ^ FloatBits(raw[f][i]);
        if (changed == 0) [[likely]]
            continue;
        for (size_t f = 0; f < kBarFieldCount; ++f) {
            if (FloatBits(value[f]) == FloatBits(raw[f][i])) continue;
            raw[f][i] = value[f];
            c.text[f][i] = AsText(value[f]);
        }
    }
    for (size_t i = known; i < size; ++i) {
        const Analyse_Unit& bar = m_AnalyseData[i];
        raw[kBarOpen][i] = bar.openp;
        raw[kBarHigh][i] = bar.highp;
        raw[kBarLow][i] = bar.lowp;
        raw[kBarClose][i] = bar.closep;
        raw[kBarVolume][i] = float(double(bar.volumn));
    }
    if (size > known) {
        for (size_t f = 0; f < kBarFieldCount; ++f)
            TextsOf(raw[f] + known, c.text[f].data() + known, size - known);
    }
    c.known = size;
    c.list = m_AnalyseData.data();
}

bool KLineCalc::BarFieldsCurrent(int16_t n) const {
    const BarFields& c = fieldCache;
    if (!c.refreshedByPass || n < 1 || c.known != size_t(n) || c.list != m_AnalyseData.data())
        return false;
    // The live merge changes the newest bar in place.
    const Analyse_Unit& bar = m_AnalyseData[size_t(n - 1)];
    const float value[kBarFieldCount] = {bar.openp, bar.highp, bar.lowp, bar.closep,
                                         float(double(bar.volumn))};
    for (size_t f = 0; f < kBarFieldCount; ++f)
        if (FloatBits(value[f]) != FloatBits(c.raw[f][size_t(n - 1)])) return false;
    return true;
}

int16_t KLineCalc::SeriesCount() const {
    return int16_t(std::min<int64_t>({m_ReadNum, int64_t(m_AnalyseData.size()), INT16_MAX}));
}

void StoreLine(KLineCalc& view, int16_t n, ZbLine line, const Series& values) {
    const size_t end =
        std::min({size_t(std::max<int16_t>(n, 0)), view.m_ZbData.size(), values.size()});
    for (size_t i = 0; i < end; ++i) view.m_ZbData[i].*line = Drawable(values[i]);
}

void StoreLineAndAverage(KLineCalc& view, int16_t n, const Series& line, bool texts, int16_t N,
                         Series& scratch) {
    const size_t count = size_t(std::max<int16_t>(n, 0));
    if (avx2::Available() && count > 0 && line.size() == count && view.m_ZbData.size() >= count) {
        scratch.resize(count);
        avx2::LineAndAverage({.line = line.data(),
                              .texts = texts,
                              .n = count,
                              .N = size_t(std::max<int16_t>(N, 0)),
                              .entries = scratch.data(),
                              .firstRecord = &view.m_ZbData[0].zb_1,
                              .stride = sizeof(zb_Unit) / sizeof(float)});
        return;
    }
    if (texts) {
        TextsInto(line, scratch);
    } else {
        scratch.assign(line.begin(), line.end());
    }
    view.myCalcZb.SMA(scratch, n, N);
    StoreLines(view, n, line, scratch);
}

void StoreNoValue(KLineCalc& view, int16_t n, ZbLine line) {
    const size_t end = std::min(size_t(std::max<int16_t>(n, 0)), view.m_ZbData.size());
    for (size_t i = 0; i < end; ++i) view.m_ZbData[i].*line = kNoValue;
}

namespace {

struct QlmemaRun {
    float* s;
    int start;
    float a, b;
};

// The steps of K recurrences over [from, end), each state kept in a
// register.
template <size_t K>
void QlmemaSteps(const QlmemaRun* runs, int from, int end) {
    float p[K], a[K], b[K];
    float* s[K];
    for (size_t k = 0; k < K; ++k) {
        s[k] = runs[k].s;
        p[k] = s[k][from - 1];
        a[k] = runs[k].a;
        b[k] = runs[k].b;
    }
    for (int i = from; i < end; ++i) {
#pragma GCC unroll 8
        for (size_t k = 0; k < K; ++k) {
            const float y = b[k] * p[k] + a[k] * s[k][i];
            s[k][i] = y;
            p[k] = y;
        }
    }
}

}  // namespace

void QlmemaTogether(const EZavCalcZb& z, std::initializer_list<SmoothedLine> lines, int16_t n) {
    // Each line gets exactly what QLMEMA alone gives it: its head averaged,
    // then y[i] = b * y[i-1] + a * x[i] from entry N on. The recurrences
    // are independent, so their steps interleave once all have started.
    constexpr size_t kMost = 6;
    QlmemaRun runs[kMost];
    size_t count = 0;
    int common = 0;
    for (const SmoothedLine& line : lines) {
        Series& s = *line.series;
        const int16_t N = line.period;
        const int16_t m = std::min<int16_t>(n, int16_t(std::min<size_t>(s.size(), INT16_MAX)));
        if (m < n || count == kMost) {
            // A line shorter than the others, or past what the interleaving
            // holds, runs alone.
            z.QLMEMA(s, m, N);
            continue;
        }
        if (m < 1 || N < 1) continue;
        z.SMA(s, std::min(m, N), N);
        if (!(N < m)) continue;
        const float a = 2.0f / float(N + 1);
        runs[count++] = {s.data(), N, a, 1.0f - a};
        common = std::max(common, int(N));
    }
    // Each line alone up to the latest start, then all together.
    for (size_t k = 0; k < count; ++k) QlmemaSteps<1>(&runs[k], runs[k].start, common);
    switch (count) {
        case 1:
            QlmemaSteps<1>(runs, common, n);
            break;
        case 2:
            QlmemaSteps<2>(runs, common, n);
            break;
        case 3:
            QlmemaSteps<3>(runs, common, n);
            break;
        case 4:
            QlmemaSteps<4>(runs, common, n);
            break;
        case 5:
            QlmemaSteps<5>(runs, common, n);
            break;
        case 6:
            QlmemaSteps<6>(runs, common, n);
            break;
        default:
            break;
    }
}

namespace {

// The running sums of K lines over [st, C) with window w, stepped side by
// side: each adds its first w entries, then each entry less the one w back.
template <size_t K>
void RunningSums(const float* const* x, float* const* o, int st, int C, int w) {
    float r[K] = {};
    int j = st;
    for (; j < st + w && j < C; ++j) {
#pragma GCC unroll 4
        for (size_t k = 0; k < K; ++k) {
            r[k] = r[k] + x[k][j];
            o[k][j] = r[k];
        }
    }
    for (; j < C; ++j) {
#pragma GCC unroll 4
        for (size_t k = 0; k < K; ++k) {
            const float d = x[k][j] - x[k][j - w];
            r[k] = r[k] + d;
            o[k][j] = r[k];
        }
    }
}

}  // namespace

void SummedTogether(const EZavCalcZb& z, std::initializer_list<SummedLine> lines, int16_t N) {
    // SUM's reach for each line: its data count held to both series, its
    // window, its first entry that is not the mark.
    constexpr size_t kMost = 4;
    const float* x[kMost];
    float* o[kMost];
    size_t count = 0;
    int st = -1, C = -1, w = -1;
    bool alike = lines.size() <= kMost;
    for (const SummedLine& line : lines) {
        line.out->assign(line.x->begin(), line.x->end());
        const int c = std::max<int>(
            std::min<int>(z.m_nDataNum, int(std::min<size_t>(line.x->size(), INT16_MAX))), 0);
        const int lineW = (N >= 1 && N <= c) ? N : c;
        const int lineSt = z.GetMeanlessNum1(*line.x, int16_t(c));
        if (count == 0) {
            st = lineSt;
            C = c;
            w = lineW;
        } else if (lineSt != st || c != C || lineW != w) {
            alike = false;
        }
        if (count < kMost) {
            x[count] = line.x->data();
            o[count] = line.out->data();
        }
        ++count;
    }
    if (!alike || count < 2 || w < 1 || st >= C) {
        for (const SummedLine& line : lines) z.SUM(*line.out, *line.x, N);
        return;
    }
    switch (count) {
        case 2:
            RunningSums<2>(x, o, st, C, w);
            break;
        case 3:
            RunningSums<3>(x, o, st, C, w);
            break;
        default:
            RunningSums<4>(x, o, st, C, w);
            break;
    }
    for (size_t k = 0; k < count; ++k) TextsOf(o[k] + st, o[k] + st, size_t(C - st));
}

void SetPaneRange(KLineCalc& view, const RangeRule& rule) {
    const int64_t records = int64_t(std::min<size_t>(view.m_ZbData.size(), INT16_MAX));
    const int64_t bars = int64_t(view.m_AnalyseData.size());
    const int64_t left = view.m_LeftNum;
    if (records < left) return;
    const int64_t seed = std::max<int64_t>({left - 1, 0, rule.seedFloor});
    if (seed >= records) return;

    float top = -std::numeric_limits<float>::infinity();
    float bottom = std::numeric_limits<float>::infinity();
    auto widen = [&](float v) {
        if (v == kNoValue || !std::isfinite(v)) return;
        top = std::max(top, v);
        bottom = std::min(bottom, v);
    };
    if (rule.seedFromPrices) {
        widen(view.m_MaxPrice);
        widen(view.m_MinPrice);
    } else {
        for (ZbLine line : rule.lines) widen(view.m_ZbData[size_t(seed)].*line);
    }
    const int64_t start = std::max<int64_t>({left, 0, rule.scanFloor});
    const int64_t end = std::max<int64_t>(left, rule.windowFloor) + view.m_DrawNum;
    for (int64_t i = start; i < end && i < bars; ++i) {
        if (i >= records) continue;
        for (ZbLine line : rule.lines) widen(view.m_ZbData[size_t(i)].*line);
        if (rule.widenByPrices) {
            widen(view.m_MaxPrice);
            widen(view.m_MinPrice);
        }
    }
    if (top < bottom) return;
    view.m_MaxZb = top;
    view.m_MinZb = bottom;
}

void KLineCalc::calZB() {
    if (m_ReadNum <= 0 || zbIndex == 0) return;
    const int32_t t = zbIndex - 1;
    // The series are 16-bit counted and never longer than the bars held.
    const int16_t n = SeriesCount();
    myCalcZb.m_nDataNum = n;
    if (m_ZbData.size() < size_t(m_ReadNum)) {
        m_ZbData.clear();
        m_ZbData.resize(size_t(m_ReadNum));
    }
    if (t < 0 || t > 20 || n < 1) return;
    const IndicatorParams p = ClampedParams(int16_t(t), n);
    if (!BarFieldsCurrent(n)) {
        RefreshBarFields(n);
        fieldCache.refreshedByPass = false;
    }
    const BarSeries b(fieldCache, n);
    using Calc = void (*)(KLineCalc&, const BarSeries&, IndicatorParams);
    static constexpr Calc kCalcs[] = {CalcMACD, CalcKDJ, CalcRSI, CalcBIAS, CalcDMA,  CalcOBV,
                                      CalcROC,  CalcMTM, CalcCR,  CalcDMI,  CalcBRAR, CalcVR,
                                      CalcTRIX, CalcEMV, CalcWR,  CalcCCI,  CalcPSY,  CalcDPO,
                                      CalcBOLL, CalcASI, CalcSAR};
    kCalcs[t](*this, b, p);
}

namespace {

typedef float MacdFloats4 __attribute__((vector_size(16)));

// MACD's three exponential averages from the entry where all have started:
// the short and long ones y = b * y + a * close, their difference DIF, and
// DEA smoothing DIF alike, as the steps of RunInSegments (every step
// shrinks the distance between two runs of each by its b < 1). The lanes
// write DIF and DEA only; of the averages they keep the state at the first
// entry of their segment, which is all the matching reads (where that
// does not match, the carried run stores every line).
struct MacdSmoothing {
    static constexpr int kState = 3;
    static constexpr int kMostLanes = 8;
    const float* close;
    float *S, *G, *DIF, *DEA;
    float a1, b1, a2, b2, a3, b3;
    float seed[3];
    mutable int segmentStart[kMostLanes] = {};
    mutable float startState[kMostLanes][3] = {};
    mutable int lanes = 0;

    void Seed(int, float (&s)[3]) const { std::copy(seed, seed + 3, s); }
    // The averages settle at a steady close, DIF and DEA at 0.
    void Guess(int, float (&s)[3], int i) const {
        s[0] = s[1] = close[i - 1];
        s[2] = 0.0f;
    }
    void Step(int, float (&s)[3], int i) const {
        const float x = close[i];
        s[0] = b1 * s[0] + a1 * x;
        s[1] = b2 * s[1] + a2 * x;
        s[2] = b3 * s[2] + a3 * (s[0] - s[1]);
    }
    void Store(int, const float (&s)[3], int i) const {
        S[i] = s[0];
        G[i] = s[1];
        DIF[i] = s[0] - s[1];
        DEA[i] = s[2];
    }
    bool Stored(int, const float (&s)[3], int i) const {
        for (int k = 1; k < lanes; ++k)
            if (segmentStart[k] == i) return std::memcmp(s, startState[k], sizeof s) == 0;
        return false;
    }
    // Steps [from, to) of the lanes, storing DIF and DEA of lanes below
    // `storing`.
    template <int kGroups>
    void LaneSteps(const int* begin, int from, int to, int storing, MacdFloats4 (&s)[kGroups],
                   MacdFloats4 (&g)[kGroups], MacdFloats4 (&d)[kGroups]) const {
        for (int j = from; j < to; ++j) {
#pragma GCC unroll 2
            for (int k = 0; k < kGroups; ++k) {
                const int* at = begin + 4 * k;
                const MacdFloats4 x = {close[at[0] + j], close[at[1] + j], close[at[2] + j],
                                       close[at[3] + j]};
                s[k] = b1 * s[k] + a1 * x;
                g[k] = b2 * g[k] + a2 * x;
                const MacdFloats4 dif = s[k] - g[k];
                d[k] = b3 * d[k] + a3 * dif;
#pragma GCC unroll 4
                for (int l = 0; l < 4; ++l) {
                    if (4 * k + l >= storing) break;
                    DIF[at[l] + j] = dif[l];
                    DEA[at[l] + j] = d[k][l];
                }
            }
        }
    }
    template <int kGroups>
    void LanesOf(const int* begin, int warmup, int steps, float (*state)[3]) const {
        MacdFloats4 s[kGroups], g[kGroups], d[kGroups];
        for (int q = 0; q < 4 * kGroups; ++q) {
            s[q / 4][q % 4] = state[q][0];
            g[q / 4][q % 4] = state[q][1];
            d[q / 4][q % 4] = state[q][2];
        }
        // The first lane stores from its first step, the others once warm;
        // the step at the first entry of their segment is taken alone so
        // that its state can be kept.
        const int warm = std::min(warmup, steps);
        LaneSteps<kGroups>(begin, 0, warm, 1, s, g, d);
        if (warm < steps) {
            for (int q = 0; q < 4 * kGroups; ++q) segmentStart[q] = begin[q] + warm;
            LaneSteps<kGroups>(begin, warm, warm + 1, 4 * kGroups, s, g, d);
            for (int q = 0; q < 4 * kGroups; ++q) {
                startState[q][0] = s[q / 4][q % 4];
                startState[q][1] = g[q / 4][q % 4];
                startState[q][2] = d[q / 4][q % 4];
            }
            lanes = 4 * kGroups;
            LaneSteps<kGroups>(begin, warm + 1, steps, 4 * kGroups, s, g, d);
        }
        for (int q = 0; q < 4 * kGroups; ++q) {
            state[q][0] = s[q / 4][q % 4];
            state[q][1] = g[q / 4][q % 4];
            state[q][2] = d[q / 4][q % 4];
        }
    }
    // LanesOf<1> in 128-bit vectors on the AVX2 path, each lane's entries
    // read and written four at a time.
    void LanesAvx2(const int* begin, int warmup, int steps, float (*state)[3]) const {
        const avx2::MacdLanesPass pass{close, begin, a1, b1, a2, b2, a3, b3, DIF, DEA};
        const int warm = std::min(warmup, steps);
        avx2::MacdLanes4(pass, 0, warm, 1, state);
        if (warm < steps) {
            for (int q = 0; q < 4; ++q) segmentStart[q] = begin[q] + warm;
            avx2::MacdLanes4(pass, warm, warm + 1, 4, state);
            for (int q = 0; q < 4; ++q) std::copy(state[q], state[q] + 3, startState[q]);
            lanes = 4;
            avx2::MacdLanes4(pass, warm + 1, steps, 4, state);
        }
    }
    void Lanes(const int* begin, int count, int warmup, int steps, float (*state)[3]) const {
        if (count == 4 && avx2::Available()) {
            LanesAvx2(begin, warmup, steps, state);
        } else if (count == 4) {
            LanesOf<1>(begin, warmup, steps, state);
        } else {
            LanesOf<2>(begin, warmup, steps, state);
        }
    }
};

// MACD's lines when every period is at least 1, the short one starts no
// later than DEA's smoothing and that smoothing starts within the bars:
// the heads as QLMEMA makes them, then the three recurrences in one run.
// The values are those of the averages, DIF and DEA computed one after
// the other. S and G get the closes up to that smoothing's start, as much
// of them as the run reads.
bool MacdInOneRun(KLineCalc& v, const BarSeries& b, IndicatorParams p, Series& S, Series& G,
                  Series& DIF, Series& DEA) {
    const EZavCalcZb& z = v.myCalcZb;
    const int n = b.n;
    const int N1 = p.p1, N2 = p.p2, N3 = p.p3;
    // The first entry whose DEA is a smoothing step.
    const int m = N2 - 1 + N3;
    if (N1 < 1 || N2 < 1 || N3 < 1 || N1 > m || m >= n) return false;
    std::copy(b.C().begin(), b.C().begin() + m, S.begin());
    std::copy(b.C().begin(), b.C().begin() + m, G.begin());
    QlmemaTogether(z, {{&S, p.p1}, {&G, p.p2}}, int16_t(m));
    for (int i = 0; i < m; ++i) DIF[size_t(i)] = S[size_t(i)] - G[size_t(i)];
    std::copy(DIF.begin(), DIF.begin() + (N2 - 1), DEA.begin());
    Series& head = ScratchLine(v, 3, p.p3);
    head.assign(DIF.begin() + (N2 - 1), DIF.begin() + m);
    z.SMA(head, p.p3, p.p3);
    std::copy(head.begin(), head.end(), DEA.begin() + (N2 - 1));
    auto weights = [](int N, float& a, float& w) {
        a = 2.0f / float(N + 1);
        w = 1.0f - a;
    };
    MacdSmoothing steps{b.C().data(),
                        S.data(),
                        G.data(),
                        DIF.data(),
                        DEA.data(),
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        {S[size_t(m - 1)], G[size_t(m - 1)], DEA[size_t(m - 1)]}};
    weights(N1, steps.a1, steps.b1);
    weights(N2, steps.a2, steps.b2);
    weights(N3, steps.a3, steps.b3);
    RunInSegments(steps, 1, m, n, 16 * (std::max({N1, N2, N3}) + 1), 8);
    return true;
}

}  // namespace

void CalcMACD(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    Series& S = ScratchLine(v, 0, n);
    Series& G = ScratchLine(v, 1, n);
    Series& DIF = ScratchLine(v, 2, n);
    Series& DEA = ScratchLine(v, 4, n);
    if (!MacdInOneRun(v, b, p, S, G, DIF, DEA)) {
        S.assign(b.C().begin(), b.C().end());
        G.assign(b.C().begin(), b.C().end());
        QlmemaTogether(z, {{&S, p.p1}, {&G, p.p2}}, n);
        EZavCalcZb::SUB1(S, G, n, DIF);
        if (p.p2 == 0) return;
        // DEA: DIF, its tail from entry p2 - 1 smoothed as a series of its own.
        Series& tail = ScratchLine(v, 3, int16_t(n - p.p2 + 1));
        tail.assign(DIF.begin() + (p.p2 - 1), DIF.end());
        z.QLMEMA(tail, int16_t(n - p.p2 + 1), p.p3);
        std::copy(DIF.begin(), DIF.begin() + (p.p2 - 1), DEA.begin());
        std::copy(tail.begin(), tail.end(), DEA.begin() + (p.p2 - 1));
    }
    const size_t end = std::min(size_t(n), v.m_ZbData.size());
    zb_Unit* records = v.m_ZbData.data();
    if (avx2::Available() && end > 0) {
        avx2::StoreMacdLines(DIF.data(), DEA.data(), end, &records[0].zb_1,
                             sizeof(zb_Unit) / sizeof(float));
    }
    for (size_t i = avx2::Available() ? end : 0; i < end; ++i) {
        zb_Unit& r = records[i];
        const float dif = Drawable(DIF[i]), dea = Drawable(DEA[i]);
        r.zb_1 = dif;
        r.zb_2 = dea;
        r.zb_3 = Drawable(2.0f * (dif - dea));
    }
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3}});
    // The upper bound is raised to a step above the largest magnitude.
    const float x = std::max(std::fabs(v.m_MaxZb), std::fabs(v.m_MinZb));
    float R;
    if (x >= 0.5f) {
        R = std::floor(x) + 1.0f;
    } else if (x >= 0.25f) {
        R = 0.5f;
    } else if (x >= 0.1f) {
        R = 0.3f;
    } else if (x >= 0.05f) {
        R = 0.1f;
    } else if (x >= 0.025f) {
        R = 0.05f;
    } else if (x >= 0.0025f) {
        R = x;
    } else if (x >= 0.001f) {
        R = 0.003f;
    } else {
        R = 0.001f;
    }
    v.m_MaxZb = std::max(v.m_MaxZb, R);
}

namespace {

inline bool SameFloatBits(float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// K and D of KDJ as the steps of RunInSegments: K starts at the first
// bar's RSV and smooths RSV with weight 1 / m, D smooths K alike; every step
// shrinks the distance between two runs by (m - 1) / m.
struct KdjSmoothing {
    static constexpr int kState = 2;
    const float* rsv;
    float *K, *D;
    float m, first;

    void Seed(int, float (&s)[2]) const { s[0] = s[1] = first; }
    // Both settle at a steady RSV.
    void Guess(int, float (&s)[2], int i) const { s[0] = s[1] = rsv[i - 1]; }
    void Step(int, float (&s)[2], int i) const {
        // D follows K as computed, before it is made drawable.
        const float kNew = (rsv[i] + (m - 1.0f) * s[0]) / m;
        s[1] = Drawable((kNew + (m - 1.0f) * s[1]) / m);
        s[0] = Drawable(kNew);
    }
    void Store(int, const float (&s)[2], int i) const {
        K[i] = s[0];
        D[i] = s[1];
    }
    bool Stored(int, const float (&s)[2], int i) const {
        return SameFloatBits(s[0], K[i]) && SameFloatBits(s[1], D[i]);
    }
    void Lanes(const int* begin, int S, int warmup, int steps, float (*state)[2]) const {
        SmoothingLane lanes[16];
        for (int k = 0; k < S; ++k)
            lanes[k] = {rsv + begin[k], {K + begin[k], D + begin[k]}, k == 0 ? 0 : warmup};
        const auto run = avx2::Available() ? avx2::KdjLanes : KdjLanes;
        run(lanes, S / 4, steps, m, state);
    }
};

}  // namespace

void CalcKDJ(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series &Ht = b.Ht(), &Lt = b.Lt(), &Ct = b.Ct();
    Series& HH = ScratchLine(v, 0, n);
    Series& LL = ScratchLine(v, 1, n);
    std::fill(HH.begin(), HH.end(), kNoValue);
    std::fill(LL.begin(), LL.end(), kNoValue);
    z.HHV(HH, Ht, p.p1);
    z.LLV(LL, Lt, p.p1);
    const size_t end = std::min(size_t(n), v.m_ZbData.size());
    Series& RSV = ScratchLine(v, 2, n);
    size_t from = 0;
    if (wide::Available() || avx2::Available())
        from = avx2::StochasticValues(HH.data(), LL.data(), Ht.data(), Lt.data(), Ct.data(), end,
                                      RSV.data());
    CHART_INDEPENDENT_ITERATIONS
    for (size_t i = from; i < end; ++i) {
        float rsv;
        if (HH[i] < kNoValue && LL[i] < kNoValue) {
            rsv = double(std::fabs(HH[i] - LL[i])) < 0.00001
                      ? 50.0f
                      : Ratio((Ct[i] - LL[i]) * 100.0f, HH[i] - LL[i]);
        } else {
            float range = Ht[i] - Lt[i];
            rsv = double(range) > 0.0001 ? Ratio((Ct[i] - Lt[i]) * 100.0f, range) : 0.0f;
        }
        RSV[i] = Drawable(rsv);
    }
    const int16_t m = p.p2;
    if (m < 1 && end > 1) {
        // No smoothing period: the lines have no value.
        for (size_t i = 0; i < end; ++i) v.m_ZbData[i].zb_4 = RSV[i];
        for (ZbLine line : {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3})
            StoreNoValue(v, n, line);
    } else {
        // K and D as the drawing gets them, each from the stored values.
        Series& K = ScratchLine(v, 3, n);
        Series& D = ScratchLine(v, 4, n);
        Series& J = ScratchLine(v, 5, n);
        const float fm = float(m);
        if (end > 0) K[0] = D[0] = RSV[0];
        if (end > 1) {
            const KdjSmoothing steps{RSV.data(), K.data(), D.data(), fm, RSV[0]};
            // Twelve lanes in three vectors of four; sixteen in two of eight
            // on the AVX2 path.
            RunInSegments(steps, 1, 1, int(end), 32 * m, avx2::Available() ? 16 : 12);
        }
        for (size_t i = 0; i < end; ++i) J[i] = fm * K[i] - (fm - 1.0f) * D[i];
        StoreLines(v, n, K, D, J, RSV);
    }
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3},
                     .seedFloor = 7,
                     .scanFloor = 8,
                     .windowFloor = 7});
}

namespace {

// A price change in whole thousandths, ties to even (beyond 2^51 of them,
// as it is).
double Thousandths(float d) {
    // Both values are worked out and one chosen, which keeps a loop of
    // these branch-free.
    const double scaled = double(d) * 1000.0;
    constexpr double kRound = 6755399441055744.0;
    const double whole = ((scaled + kRound) - kRound) / 1000.0;
    return std::fabs(scaled) < 2251799813685248.0 ? whole : double(d);
}

}  // namespace

void CalcRSI(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series& C = b.C();
    // Each period's smoothing works in place on its own copy of the rises
    // and the falls.
    Series* U[3] = {&ScratchLine(v, 3, n), &ScratchLine(v, 4, n), &ScratchLine(v, 5, n)};
    Series* W[3] = {&ScratchLine(v, 6, n), &ScratchLine(v, 7, n), &ScratchLine(v, 8, n)};
    float* rises[3] = {U[0]->data(), U[1]->data(), U[2]->data()};
    float* falls[3] = {W[0]->data(), W[1]->data(), W[2]->data()};
    auto split = [&](size_t i) {
        // The close one bar back, the first bar's own close before it.
        const float d = C[i] - C[i == 0 ? 0 : i - 1];
        // A change under 0.01 either way goes into the rises with its sign.
        // The split is made on the change in whole thousandths: the float
        // prices put a one-tick change a little under or over 0.01, and a
        // one-tick fall read as a negative rise would drive the rises below
        // 0 and RSI out of 0 to 100.
        const double change = Thousandths(d);
        const bool intoRise = (change >= 0.01) | (std::fabs(change) < 0.01);
        for (int k = 0; k < 3; ++k) {
            rises[k][i] = intoRise ? d : 0.0f;
            falls[k][i] = intoRise ? 0.0f : -d;
        }
    };
    // The first bar here; the bars after it in blocks of eight by the vector
    // form where it runs, the rest here.
    split(0);
    size_t from = 1;
    if ((wide::Available() || avx2::Available()) && C.size() >= size_t(n))
        from = avx2::SplitChanges(C.data(), size_t(n), rises, falls, 3);
    for (size_t i = from; i < size_t(n); ++i) split(i);
    QlmemaTogether(
        z, {{U[0], p.p1}, {W[0], p.p1}, {U[1], p.p2}, {W[1], p.p2}, {U[2], p.p3}, {W[2], p.p3}}, n);
    for (int k = 0; k < 3; ++k) {
        Series& u = *U[k];
        const Series& w = *W[k];
        for (size_t i = 0; i < size_t(n); ++i) u[i] = Ratio(u[i] * 100.0f, u[i] + w[i]);
    }
    StoreLines(v, n, *U[0], *U[1], *U[2]);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3}});
}

void CalcBIAS(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series& C = b.C();
    Series& M = ScratchLine(v, 0, n);
    Series* out[3] = {&ScratchLine(v, 1, n), &ScratchLine(v, 2, n), &ScratchLine(v, 3, n)};
    const int16_t periods[3] = {p.p1, p.p2, p.p3};
    for (int k = 0; k < 3; ++k) {
        M.assign(C.begin(), C.end());
        z.SMA2(M, n, periods[k]);
        Series& line = *out[k];
        for (size_t i = 0; i < size_t(n); ++i) line[i] = Ratio(C[i] - M[i], M[i]) * 100.0f;
    }
    StoreLines(v, n, *out[0], *out[1], *out[2]);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3}});
}

void CalcDMA(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    Series& M1 = ScratchLine(v, 0, n);
    Series& M2 = ScratchLine(v, 1, n);
    Series& DIF = ScratchLine(v, 2, n);
    Series& AMA = ScratchLine(v, 3, n);
    AveragedInto(z, b.Ct(), n, p.p1, M1);
    AveragedInto(z, b.Ct(), n, p.p2, M2);
    for (size_t i = 0; i < size_t(n); ++i) DIF[i] = M1[i] - M2[i];
    TextsOf(DIF.data(), DIF.data(), DIF.size());
    StoreLineAndAverage(v, n, DIF, false, p.p3, AMA);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2}});
}

void CalcOBV(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series &Ct = b.Ct(), &Vt = b.Vt();
    Series& R = ScratchLine(v, 0, n);
    Series& signedVol = ScratchLine(v, 1, n);
    Series& OBV = ScratchLine(v, 2, n);
    Series& MAOBV = ScratchLine(v, 3, n);
    if ((wide::Available() || avx2::Available()) && p.p1 >= 1 && v.m_ZbData.size() >= size_t(n) &&
        Ct.size() >= size_t(n) && Vt.size() >= size_t(n)) {
        // The same lines and records in one pass (see ObvLines).
        const auto lines = wide::Available() ? wide::ObvLines : avx2::ObvLines;
        lines({.close = Ct.data(),
               .volume = Vt.data(),
               .n = size_t(n),
               .N = size_t(p.p1),
               .signedVolumes = signedVol.data(),
               .sums = OBV.data(),
               .windowed = R.data(),
               .averages = MAOBV.data(),
               .firstRecord = &v.m_ZbData[0].zb_1,
               .stride = sizeof(zb_Unit) / sizeof(float)});
    } else {
        ShiftedInto(Ct, 1, n, R);
        const float *close = Ct.data(), *previous = R.data(), *volumes = Vt.data();
        float* out = signedVol.data();
        CHART_INDEPENDENT_ITERATIONS
        for (size_t i = 0; i < size_t(n); ++i) {
            // A float beyond 0.01 is one beyond 0.01f, the nearest float to
            // 0.01, which lies below it.
            const float d = close[i] - previous[i];
            const float volume = volumes[i];
            // The two choices exclude each other: their bits are merged.
            const float rise = KeptOrZero(d > 0.01f, volume),
                        fall = KeptOrZero(d < -0.01f, -volume);
            uint32_t riseBits, fallBits;
            std::memcpy(&riseBits, &rise, sizeof riseBits);
            std::memcpy(&fallBits, &fall, sizeof fallBits);
            riseBits |= fallBits;
            float merged;
            std::memcpy(&merged, &riseBits, sizeof merged);
            out[i] = merged;
        }
        SummedInto(z, signedVol, 0, OBV);
        AveragedInto(z, OBV, n, p.p1, MAOBV);
        StoreLines(v, n, OBV, MAOBV);
    }
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2}});
}

namespace {

// ROC and MTM: a difference with the close p1 bars back, and its average.
template <bool kRate>
void ChangeAndAverage(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const int16_t n = b.n;
    const Series& Ct = b.Ct();
    Series& line = ScratchLine(v, 1, n);
    Series& texts = ScratchLine(v, 2, n);
    const float* close = Ct.data();
    float* out = line.data();
    ForEachHeldBack(Ct, p.p1, n, [close, out](size_t i, float back) {
        const float d = close[i] - back;
        out[i] = kRate ? Ratio(d * 100.0f, back) : d;
    });
    StoreLineAndAverage(v, n, line, true, p.p2, texts);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2}});
}

}  // namespace

void CalcROC(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    ChangeAndAverage<true>(v, b, p);
}

void CalcMTM(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    ChangeAndAverage<false>(v, b, p);
}

void CalcCR(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series &Ht = b.Ht(), &Lt = b.Lt();
    Series& U = ScratchLine(v, 2, n);
    Series& W = ScratchLine(v, 3, n);
    if (wide::Available() || avx2::Available()) {
        // The same moves as texts in one pass; the first bar and the tail
        // here.
        auto move = [&](size_t i) {
            // The midpoint of the bar before, the first bar's own before it.
            const size_t before = i == 0 ? 0 : i - 1;
            const float mid = AsText(Ht[before] + Lt[before]) * 0.5f;
            const float up = Ht[i] - mid, down = mid - Lt[i];
            U[i] = AsText(up > 0 ? up : 0.0f);
            W[i] = AsText(down > 0 ? down : 0.0f);
        };
        move(0);
        for (size_t i = avx2::MidpointMoves(Ht.data(), Lt.data(), size_t(n), U.data(), W.data());
             i < size_t(n); ++i)
            move(i);
    } else {
        Series& HL = ScratchLine(v, 0, n);
        for (size_t i = 0; i < size_t(n); ++i) HL[i] = Ht[i] + Lt[i];
        TextsOf(HL.data(), HL.data(), HL.size());
        Series& RHL = ScratchLine(v, 1, n);
        ShiftedInto(HL, 1, n, RHL);
        for (size_t i = 0; i < size_t(n); ++i) {
            float mid = RHL[i] * 0.5f;
            float up = Ht[i] - mid, down = mid - Lt[i];
            U[i] = up > 0 ? up : 0.0f;
            W[i] = down > 0 ? down : 0.0f;
        }
        TextsOf(U.data(), U.data(), U.size());
        TextsOf(W.data(), W.data(), W.size());
    }
    Series& SU = ScratchLine(v, 4, n);
    Series& SW = ScratchLine(v, 5, n);
    SummedTogether(z, {{&U, &SU}, {&W, &SW}}, p.p1);
    Series& CR = ScratchLine(v, 6, n);
    CHART_INDEPENDENT_ITERATIONS
    for (size_t i = 0; i < size_t(n); ++i) CR[i] = Ratio(SU[i], SW[i]) * 100.0f;
    // The averages are shifted 5 and 9 bars forward; the first bars, which
    // have no shifted value, hold "no value".
    Series& A = ScratchLine(v, 7, n);
    TextsInto(CR, A);
    z.SMA(A, n, p.p2);
    Series& first = ScratchLine(v, 8, n);
    std::fill(first.begin(), first.end(), kNoValue);
    z.REF(first, A, 5);
    z.SMA(A, n, p.p3);
    Series& second = ScratchLine(v, 9, n);
    std::fill(second.begin(), second.end(), kNoValue);
    z.REF(second, A, 9);
    StoreLines(v, n, CR, first, second);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3}});
}

namespace {

// One line of DmiSmoothing: the entries its first pass reads, the lines its
// one or two passes write, and their values at the entry before the first.
struct DmiChain {
    const float* in;
    float* out[2];
    float seed[2];
};

// The smoothing y[i] = AsText(((N - 1) * y[i-1] + 2 * x[i]) / (N + 1)) of
// one to three lines, with two passes the second smoothing the first's
// values the same way, as the steps of RunInSegments: every step shrinks
// the distance between two runs by (N - 1) / (N + 1).
struct DmiSmoothing {
    static constexpr int kState = 2;
    const DmiChain* chains;
    int count, passes;
    float prevWeight, divisor;

    void Seed(int c, float (&s)[2]) const {
        s[0] = chains[c].seed[0];
        s[1] = chains[c].seed[1];
    }
    // The passes settle at the input for a steady one.
    void Guess(int c, float (&s)[2], int i) const { s[0] = s[1] = chains[c].in[i - 1]; }
    void Step(int c, float (&s)[2], int i) const {
        float x = chains[c].in[i];
        for (int p = 0; p < passes; ++p) {
            s[p] = AsText((prevWeight * s[p] + 2.0f * x) / divisor);
            x = s[p];
        }
    }
    void Store(int c, const float (&s)[2], int i) const {
        for (int p = 0; p < passes; ++p) chains[c].out[p][i] = s[p];
    }
    bool Stored(int c, const float (&s)[2], int i) const {
        for (int p = 0; p < passes; ++p)
            if (!SameFloatBits(s[p], chains[c].out[p][i])) return false;
        return true;
    }
    void Lanes(const int* begin, int S, int warmup, int steps, float (*state)[2]) const {
        SmoothingLane lanes[24];
        for (int c = 0; c < count; ++c) {
            for (int k = 0; k < S; ++k) {
                SmoothingLane& lane = lanes[S * c + k];
                lane.in = chains[c].in + begin[k];
                lane.out[0] = chains[c].out[0] + begin[k];
                lane.out[1] = passes > 1 ? chains[c].out[1] + begin[k] : nullptr;
                lane.writeFrom = k == 0 ? 0 : warmup;
            }
        }
        const auto run = avx2::Available() ? avx2::SmoothingLanes : SmoothingLanes;
        run(lanes, count * S / 4, passes, steps, prevWeight, divisor, state);
    }
};

// Smooths the chains over entries [from, end) with period N.
void DmiSmoothed(const DmiChain* chains, int count, int passes, int from, int end, int16_t N) {
    const DmiSmoothing steps{chains, count, passes, float(N - 1), float(N + 1)};
    // Four lanes a vector: six vectors of one pass or three of two; eight
    // lanes a vector on the AVX2 path, where two passes take two vectors.
    const int laneRoom = passes == 1 ? 24 : avx2::Available() ? 16 : 12;
    RunInSegments(steps, count, from, end, N < 1 ? 0 : 16 * (N + 1), laneRoom);
}

// EXPMEMA of K series of n entries with one period, each getting exactly
// what EXPMEMA alone gives it; inputs[k] is a working line that takes a copy
// of series k's entries to be smoothed.
template <size_t K>
void ExpMemaTogether(const EZavCalcZb& z, Series* const (&series)[K], Series* const (&inputs)[K],
                     int16_t n, int16_t N) {
    if (N < 1) return;
    for (Series* s : series) z.SMA(*s, std::min(n, N), N);
    if (N >= n) return;
    DmiChain chains[K];
    for (size_t k = 0; k < K; ++k) {
        inputs[k]->assign(series[k]->begin(), series[k]->end());
        chains[k] = {inputs[k]->data(), {series[k]->data(), nullptr}, {(*series[k])[N - 1], 0.0f}};
    }
    DmiSmoothed(chains, int(K), 1, N, n, N);
}

}  // namespace

void CalcDMI(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series &Ht = b.Ht(), &Lt = b.Lt();
    Series& RC = ScratchLine(v, 0, n);
    Series& TR = ScratchLine(v, 1, n);
    Series& HD = ScratchLine(v, 2, n);
    Series& LD = ScratchLine(v, 3, n);
    Series& DMP = ScratchLine(v, 4, n);
    Series& DMM = ScratchLine(v, 5, n);
    if (wide::Available() || avx2::Available()) {
        // The same lines in one pass; the first bar and the tail here.
        const Series& Ct = b.Ct();
        auto at = [&](size_t i) {
            // The close before, the first bar's own before it.
            const float close = Ct[i == 0 ? 0 : i - 1];
            float range = Ht[i] - Lt[i];
            const float up = std::fabs(Ht[i] - close), down = std::fabs(close - Lt[i]);
            range = range < up ? up : range;
            TR[i] = AsText(range < down ? down : range);
            const float hd = AsText(i == 0 ? Ht[0] - close : Ht[i] - Ht[i - 1]);
            const float ld = AsText(i == 0 ? close - Lt[0] : Lt[i - 1] - Lt[i]);
            DMP[i] = ((hd > 0) & (hd > ld)) ? hd : 0.0f;
            DMM[i] = ((ld > 0) & (ld > hd)) ? ld : 0.0f;
        };
        at(0);
        for (size_t i = avx2::DirectionalMoves(Ht.data(), Lt.data(), Ct.data(), size_t(n),
                                               TR.data(), DMP.data(), DMM.data());
             i < size_t(n); ++i)
            at(i);
    } else {
        ShiftedInto(b.Ct(), 1, n, RC);
        CHART_INDEPENDENT_ITERATIONS
        for (size_t i = 0; i < size_t(n); ++i) {
            // The first of the largest, as std::max of a list gives it.
            float range = Ht[i] - Lt[i];
            const float up = std::fabs(Ht[i] - RC[i]), down = std::fabs(RC[i] - Lt[i]);
            range = range < up ? up : range;
            TR[i] = range < down ? down : range;
        }
        TextsOf(TR.data(), TR.data(), TR.size());
        // The previous high and low, with the first bar's close before bar 0.
        if (n >= 1) {
            HD[0] = Ht[0] - RC[0];
            LD[0] = RC[0] - Lt[0];
        }
        CHART_INDEPENDENT_ITERATIONS
        for (size_t i = 1; i < size_t(n); ++i) {
            HD[i] = Ht[i] - Ht[i - 1];
            LD[i] = Lt[i - 1] - Lt[i];
        }
        TextsOf(HD.data(), HD.data(), HD.size());
        TextsOf(LD.data(), LD.data(), LD.size());
        for (size_t i = 0; i < size_t(n); ++i) {
            const float hd = HD[i], ld = LD[i];
            DMP[i] = ((hd > 0) & (hd > ld)) ? hd : 0.0f;
            DMM[i] = ((ld > 0) & (ld > hd)) ? ld : 0.0f;
        }
    }
    // The true range is smoothed when there are more bars than its period,
    // the movements when there are more than 14.
    // The previous close and the movements' sources are spent: their lines
    // take the copies the smoothing reads.
    Series* const spent[3] = {&RC, &HD, &LD};
    if (n > p.p1 && n > 14) {
        ExpMemaTogether(z, {&TR, &DMP, &DMM}, spent, n, p.p1);
    } else if (n > p.p1) {
        z.EXPMEMA(TR, n, p.p1);
    } else if (n > 14) {
        ExpMemaTogether(z, {&DMP, &DMM}, {spent[0], spent[1]}, n, p.p1);
    }
    Series& PDI = ScratchLine(v, 6, n);
    Series& MDI = ScratchLine(v, 7, n);
    Series& ADX = ScratchLine(v, 8, n);
    CHART_INDEPENDENT_ITERATIONS
    for (size_t i = 0; i < size_t(n); ++i) {
        const float pdi = Ratio(DMP[i] * 100.0f, TR[i]), mdi = Ratio(DMM[i] * 100.0f, TR[i]);
        PDI[i] = pdi;
        MDI[i] = mdi;
        ADX[i] = Ratio(std::fabs(mdi - pdi), pdi + mdi) * 100.0f;
    }
    TextsOf(ADX.data(), ADX.data(), ADX.size());
    // ADXR smooths the smoothed ADX again with the same period. ADX's first
    // p2 entries are final once its head is averaged, so ADXR's head can
    // follow at once and both run as the two passes of one chain.
    Series& ADXR = ScratchLine(v, 9, n);
    const int16_t N = p.p2;
    if (N >= 1 && n > N) {
        z.SMA(ADX, N, N);
        ADXR.assign(ADX.begin(), ADX.end());
        z.SMA(ADXR, N, N);
        Series& unsmoothed = ScratchLine(v, 0, n);
        unsmoothed.assign(ADX.begin(), ADX.end());
        const DmiChain chain{unsmoothed.data(),
                             {ADX.data(), ADXR.data()},
                             {ADX[size_t(N - 1)], ADXR[size_t(N - 1)]}};
        DmiSmoothed(&chain, 1, 2, N, n, N);
    } else {
        z.EXPMEMA(ADX, n, N);
        ADXR.assign(ADX.begin(), ADX.end());
    }
    StoreLines(v, n, PDI, MDI, ADX, ADXR);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3, &zb_Unit::zb_4}});
}

}  // namespace charts
