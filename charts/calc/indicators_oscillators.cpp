// The indicators BRAR, VR, TRIX, EMV, WR, CCI, PSY, DPO, BOLL, ASI and SAR.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "indicator_steps.h"
#include "line_kernels.h"
#include "sar_step.h"
#include "segmented_run.h"
#include "swing_index.h"

namespace charts {

namespace {

constexpr std::initializer_list<ZbLine> kTwoLines = {&zb_Unit::zb_1, &zb_Unit::zb_2};

}  // namespace

void CalcBRAR(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series &Ht = b.Ht(), &Lt = b.Lt(), &Ot = b.Ot();
    Series& RC = ScratchLine(v, 0, n);
    ShiftedInto(b.Ct(), 1, n, RC);
    Series& U = ScratchLine(v, 1, n);
    Series& D = ScratchLine(v, 2, n);
    Series& HO = ScratchLine(v, 3, n);
    Series& OL = ScratchLine(v, 4, n);
    CHART_INDEPENDENT_ITERATIONS
    for (size_t i = 0; i < size_t(n); ++i) {
        float up = Ht[i] - RC[i], down = RC[i] - Lt[i];
        U[i] = up >= 0 ? up : 0.0f;
        D[i] = down >= 0 ? down : 0.0f;
        HO[i] = Ht[i] - Ot[i];
        OL[i] = Ot[i] - Lt[i];
    }
    for (Series* line : {&U, &D, &HO, &OL}) TextsOf(line->data(), line->data(), line->size());
    Series& SU = ScratchLine(v, 5, n);
    Series& SD = ScratchLine(v, 6, n);
    Series& SHO = ScratchLine(v, 7, n);
    Series& SOL = ScratchLine(v, 8, n);
    SummedTogether(z, {{&U, &SU}, {&D, &SD}, {&HO, &SHO}, {&OL, &SOL}}, p.p1);
    Series& BR = ScratchLine(v, 1, n);
    Series& AR = ScratchLine(v, 2, n);
    CHART_INDEPENDENT_ITERATIONS
    for (size_t i = 0; i < size_t(n); ++i) {
        // A float above 0.001 is one at least 0.001f, the nearest float to
        // 0.001, which lies above it.
        BR[i] = KeptOrZero(SD[i] >= 0.001f, Ratio(SU[i], SD[i]) * 100.0f);
        AR[i] = KeptOrZero(SOL[i] >= 0.001f, Ratio(SHO[i], SOL[i]) * 100.0f);
    }
    StoreLines(v, n, BR, AR);
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcVR(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series &Ct = b.Ct(), &Vt = b.Vt();
    Series& RC = ScratchLine(v, 0, n);
    ShiftedInto(Ct, 1, n, RC);
    Series& UV = ScratchLine(v, 1, n);
    Series& DV = ScratchLine(v, 2, n);
    Series& PV = ScratchLine(v, 3, n);
    CHART_INDEPENDENT_ITERATIONS
    for (size_t i = 0; i < size_t(n); ++i) {
        const bool up = Ct[i] > RC[i], down = Ct[i] < RC[i];
        const float volume = Vt[i];
        UV[i] = KeptOrZero(up, volume);
        DV[i] = KeptOrZero(!up & down, volume);
        PV[i] = KeptOrZero(!up & !down, volume);
    }
    Series& UVS = ScratchLine(v, 4, n);
    Series& DVS = ScratchLine(v, 5, n);
    Series& PVS = ScratchLine(v, 6, n);
    SummedTogether(z, {{&UV, &UVS}, {&DV, &DVS}, {&PV, &PVS}}, p.p1);
    Series& VR = ScratchLine(v, 1, n);
    for (size_t i = 0; i < size_t(n); ++i)
        VR[i] = Ratio((2.0f * UVS[i] + PVS[i]) * 100.0f, 2.0f * DVS[i] + PVS[i]);
    Series& MAVR = ScratchLine(v, 2, n);
    TextsInto(VR, MAVR);
    z.SMA(MAVR, n, p.p2);
    StoreLines(v, n, VR, MAVR);
    SetPaneRange(v, {.lines = kTwoLines});
}

namespace {

// TRIX's three smoothing passes as the steps of RunInSegments (see there):
// t1 = AsText(prev * t1 / divisor + 2 * x), then t2 from t1 and t3 from t2
// alike; every step shrinks the distance between two runs by
// (N - 1) / (N + 1). TR gets t3 of each entry; T1 and T2 keep t1 and t2
// for the matching.
struct TrixSmoothing {
    static constexpr int kState = 3;
    // The entries at a segment's start within which its carried run is
    // matched against the sixteen lanes' t1 and t2, which they store only
    // there: a guessed run that has warmed up meets the true one within a
    // few steps, and the stores of t1 and t2 took as long as the passes.
    static constexpr int kTrixMatchSteps = 64;
    const float* x;
    float *TR, *T1, *T2;
    float prev, divisor, first;

    void Seed(int, float (&s)[3]) const { s[0] = s[1] = s[2] = first; }
    // Near where the passes settle for a steady input.
    void Guess(int, float (&s)[3], int i) const {
        const float scale = divisor;
        s[0] = x[i - 1] * scale;
        s[1] = s[0] * scale;
        s[2] = s[0] * scale * scale;
    }
    void Step(int, float (&s)[3], int i) const {
        float f = x[i];
        for (float& t : s) {
            t = AsText(prev * t / divisor + 2.0f * f);
            f = t;
        }
    }
    void Store(int, const float (&s)[3], int i) const {
        T1[i] = s[0];
        T2[i] = s[1];
        TR[i] = s[2];
    }
    bool Stored(int, const float (&s)[3], int i) const {
        const float stored[3] = {T1[i], T2[i], TR[i]};
        return std::memcmp(s, stored, sizeof stored) == 0;
    }
    void Lanes(const int* begin, int S, int warmup, int steps, float (*state)[3]) const {
        if (S == 16) {
            const auto lanes16 = wide::Available() ? wide::TrixLanes16 : avx2::TrixLanes16;
            lanes16(x, begin, steps, warmup, kTrixMatchSteps, prev, divisor, state, TR, T1, T2);
        } else {
            TrixLanes(x, begin, S / 4, steps, warmup, prev, divisor, state, TR, T1, T2);
        }
    }
};

// The passes over entries from + 1 .. end - 1 of x, the state at `from`
// being x[from] in all three.
void TrixPasses(const float* x, int from, int end, int16_t N, float* TR, float* T1, float* T2) {
    const TrixSmoothing steps{x, TR, T1, T2, float(N - 1), float(N + 1), x[from]};
    // Four lanes in one vector of the portable kernels: their three passes
    // a step keep the vector units busy already, and more lanes measured no
    // faster. Sixteen in 512-bit vectors, with a shorter warm-up so that
    // they fit: the rounding to millionths makes two runs meet soon after
    // their distance falls below one, and a segment whose guessed run has
    // not met the true one by its start is carried as it is. Sixteen in two
    // 256-bit vectors a pass on the AVX2 path likewise.
    if (wide::Available() || avx2::Available()) {
        RunInSegments(steps, 1, from + 1, end, N < 1 ? 0 : 8 * (N + 1), 16,
                      TrixSmoothing::kTrixMatchSteps);
    } else {
        RunInSegments(steps, 1, from + 1, end, N < 1 ? 0 : 16 * (N + 1), 4);
    }
}

}  // namespace

void CalcTRIX(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    // Three seeded exponential averages, each over the output of the one
    // before, all starting at the same entry.
    const Series& x = b.Ct();
    Series& TR = ScratchLine(v, 0, n);
    const int16_t N = p.p1;
    const int C = std::min<int>(z.m_nDataNum, n);
    const int st = z.GetMeanlessNum1(x, int16_t(C));
    if (N >= 0 && st < C && st + N <= C) {
        // The passes write entries st + 1 .. C - 1; the others are the
        // close's own.
        std::copy(x.begin(), x.begin() + (st + 1), TR.begin());
        std::copy(x.begin() + C, x.end(), TR.begin() + C);
        Series& T1 = ScratchLine(v, 4, n);
        Series& T2 = ScratchLine(v, 5, n);
        TrixPasses(x.data(), st, C, N, TR.data(), T1.data(), T2.data());
    } else {
        TR.assign(x.begin(), x.end());
    }
    Series& TRIX = ScratchLine(v, 2, n);
    const float* tr = TR.data();
    float* out = TRIX.data();
    ForEachHeldBack(
        TR, 1, n, [tr, out](size_t i, float back) { out[i] = Ratio(tr[i] - back, back) * 100.0f; });
    StoreLineAndAverage(v, n, TRIX, true, p.p2, ScratchLine(v, 3, n));
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcEMV(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series &Ht = b.Ht(), &Lt = b.Lt(), &Vt = b.Vt();
    Series& MAV = ScratchLine(v, 0, n);
    AveragedInto(z, Vt, n, p.p1, MAV);
    Series& HL = ScratchLine(v, 1, n);
    Series& HmL = ScratchLine(v, 2, n);
    // On the AVX2 path each term is rounded as it is made (the same values).
    const bool fused = avx2::Available();
    if (fused) {
        avx2::SumAndDifferenceTexts(Ht.data(), Lt.data(), size_t(n), HL.data(), HmL.data());
    } else {
        for (size_t i = 0; i < size_t(n); ++i) {
            HL[i] = Ht[i] + Lt[i];
            HmL[i] = Ht[i] - Lt[i];
        }
        TextsOf(HL.data(), HL.data(), HL.size());
        TextsOf(HmL.data(), HmL.data(), HmL.size());
    }
    Series& MAHL = ScratchLine(v, 4, n);
    AveragedInto(z, HmL, n, p.p1, MAHL);
    Series& E = ScratchLine(v, 7, n);
    if (fused) {
        avx2::EmvTerms({.HL = HL.data(),
                        .HmL = HmL.data(),
                        .MAV = MAV.data(),
                        .volume = Vt.data(),
                        .MAHL = MAHL.data(),
                        .n = size_t(n),
                        .E = E.data()});
    } else {
        Series& volume = ScratchLine(v, 5, n);
        Series& mid = ScratchLine(v, 6, n);
        for (size_t i = 0; i < size_t(n); ++i) volume[i] = Ratio(MAV[i], Vt[i]);
        const float* hl = HL.data();
        float* midOut = mid.data();
        ForEachHeldBack(HL, 1, n, [hl, midOut](size_t i, float back) {
            midOut[i] = Ratio((hl[i] - back) * 100.0f, hl[i]);
        });
        TextsOf(volume.data(), volume.data(), volume.size());
        TextsOf(mid.data(), mid.data(), mid.size());
        for (size_t i = 0; i < size_t(n); ++i) E[i] = Ratio(mid[i] * volume[i] * HmL[i], MAHL[i]);
        TextsOf(E.data(), E.data(), E.size());
    }
    Series& EMV = ScratchLine(v, 8, n);
    AveragedInto(z, E, n, p.p1, EMV);
    StoreLineAndAverage(v, n, EMV, false, p.p2, ScratchLine(v, 9, n));
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcWR(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series &Ht = b.Ht(), &Lt = b.Lt(), &Ct = b.Ct();
    Series& H1 = ScratchLine(v, 0, n);
    Series& L1 = ScratchLine(v, 1, n);
    Series& H2 = ScratchLine(v, 2, n);
    Series& L2 = ScratchLine(v, 3, n);
    H1.assign(Ht.begin(), Ht.end());
    L1.assign(Lt.begin(), Lt.end());
    H2.assign(Ht.begin(), Ht.end());
    L2.assign(Lt.begin(), Lt.end());
    z.HHV(H1, Ht, p.p1);
    z.LLV(L1, Lt, p.p1);
    z.HHV(H2, Ht, p.p2);
    z.LLV(L2, Lt, p.p2);
    Series& WR1 = ScratchLine(v, 4, n);
    Series& WR2 = ScratchLine(v, 5, n);
    const float *h1 = H1.data(), *l1 = L1.data(), *h2 = H2.data(), *l2 = L2.data(),
                *close = Ct.data();
    float *wr1 = WR1.data(), *wr2 = WR2.data();
    CHART_INDEPENDENT_ITERATIONS
    for (size_t i = 0; i < size_t(n); ++i) {
        // The p1 range alone decides a flat window, for both lines. A float
        // below 0.0001 is one at most 0.0001f, the nearest float to 0.0001,
        // which lies below it.
        const bool flat = std::fabs(h1[i] - l1[i]) <= 0.0001f;
        wr1[i] = KeptOrZero(!flat, Ratio((h1[i] - close[i]) * 100.0f, h1[i] - l1[i]));
        wr2[i] = KeptOrZero(!flat, Ratio((h2[i] - close[i]) * 100.0f, h2[i] - l2[i]));
    }
    StoreLines(v, n, WR1, WR2);
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcCCI(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series &Ht = b.Ht(), &Lt = b.Lt(), &Ct = b.Ct();
    Series& TP = ScratchLine(v, 0, n);
    for (size_t i = 0; i < size_t(n); ++i) TP[i] = ((Ct[i] + Lt[i]) + Ht[i]) / 3.0f;
    TextsOf(TP.data(), TP.data(), TP.size());
    Series& MA = ScratchLine(v, 1, n);
    AveragedInto(z, TP, n, p.p1, MA);
    Series& AD = ScratchLine(v, 2, n);
    AD.assign(TP.begin(), TP.end());
    z.AVEDEV(AD, TP, p.p1);
    Series& CCI = ScratchLine(v, 3, n);
    CHART_INDEPENDENT_ITERATIONS
    for (size_t i = 0; i < size_t(n); ++i) {
        const double den = double(AD[i]) * 0.015;
        const double q = KeptOrZero(den != 0.0, double(TP[i] - MA[i]) / den);
        CCI[i] = std::isfinite(float(q)) ? float(q) : 0.0f;
    }
    StoreLines(v, n, CCI);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1}});
}

void CalcPSY(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    if (p.p1 < 1) {
        // The share of rising bars needs a window: none, no value.
        StoreNoValue(v, n, &zb_Unit::zb_1);
        StoreNoValue(v, n, &zb_Unit::zb_2);
    } else {
        const Series& Ct = b.Ct();
        Series& RC = ScratchLine(v, 0, n);
        ShiftedInto(Ct, 1, n, RC);
        Series& UP = ScratchLine(v, 1, n);
        for (size_t i = 0; i < size_t(n); ++i) UP[i] = double(Ct[i] - RC[i]) > 0.0001 ? 1.0f : 0.0f;
        Series& K = ScratchLine(v, 2, n);
        K.assign(UP.begin(), UP.end());
        z.COUNT(K, UP, p.p1);
        Series& PSY = ScratchLine(v, 3, n);
        for (size_t i = 0; i < size_t(n); ++i) PSY[i] = K[i] / float(p.p1) * 100.0f;
        Series& MAPSY = ScratchLine(v, 4, n);
        TextsInto(PSY, MAPSY);
        z.SMA(MAPSY, n, p.p2);
        StoreLines(v, n, PSY, MAPSY);
    }
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcDPO(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series& Ct = b.Ct();
    Series& M = ScratchLine(v, 0, n);
    AveragedInto(z, Ct, n, p.p1, M);
    const int16_t k = int16_t(p.p1 / 2 + 1);
    Series& DPO = ScratchLine(v, 2, n);
    const float* close = Ct.data();
    float* out = DPO.data();
    ForEachHeldBack(M, k, n, [close, out](size_t i, float back) { out[i] = close[i] - back; });
    StoreLineAndAverage(v, n, DPO, true, p.p2, ScratchLine(v, 3, n));
    SetPaneRange(v, {.lines = kTwoLines});
}

namespace {

// The bands by the composed steps: the average, the deviation, then the
// records.
void StoreBollBands(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    Series& M = ScratchLine(v, 0, n);
    AveragedInto(z, b.Ct(), n, p.p1, M);
    Series& S = ScratchLine(v, 1, n);
    S.assign(b.Ct().begin(), b.Ct().end());
    z.STD(S, b.Ct(), p.p1);
    const size_t end = std::min(size_t(n), v.m_ZbData.size());
    if (wide::Available() && end > 0) {
        // One masked store a record: the lines of a record share a cache
        // line that the stores miss, and fewer stores keep more of those
        // misses under way at once.
        wide::StoreBands(M.data(), S.data(), end, &v.m_ZbData[0].zb_1,
                         sizeof(zb_Unit) / sizeof(float));
    } else if (avx2::Available() && end > 0) {
        avx2::StoreBands(M.data(), S.data(), end, &v.m_ZbData[0].zb_1,
                         sizeof(zb_Unit) / sizeof(float));
    } else
        for (size_t i = 0; i < end; ++i) {
            zb_Unit& r = v.m_ZbData[i];
            r.zb_1 = Drawable(M[i]);
            r.zb_2 = Drawable(M[i] + 2.0f * S[i]);
            r.zb_3 = Drawable(M[i] - 2.0f * S[i]);
        }
}

// Visible bars numbered below 19 show their own high and low as bands.
void ShowOwnRangeOnFirstBars(KLineCalc& v) {
    const int64_t records = int64_t(v.m_ZbData.size());
    if (records >= v.m_LeftNum) {
        const int64_t bars = int64_t(v.m_AnalyseData.size());
        const int64_t end =
            std::min({int64_t(v.m_LeftNum) + v.m_DrawNum, bars, records, int64_t(19)});
        for (int64_t i = std::max(v.m_LeftNum, 0); i < end; ++i) {
            v.m_ZbData[size_t(i)].zb_2 = v.m_AnalyseData[size_t(i)].highp;
            v.m_ZbData[size_t(i)].zb_3 = v.m_AnalyseData[size_t(i)].lowp;
        }
    }
}

}  // namespace

void CalcBOLL(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series& closes = b.Ct();
    static_assert(sizeof(zb_Unit) % sizeof(float) == 0);
    static_assert(offsetof(zb_Unit, zb_3) == offsetof(zb_Unit, zb_1) + 2 * sizeof(float));
    if ((wide::Available() || avx2::Available()) && p.p1 >= 1 && p.p1 <= n && z.m_nDataNum >= n &&
        closes.size() == size_t(n) && v.m_ZbData.size() >= size_t(n) && closes[0] != kNoValue) {
        // The average, the deviation and the bands in one pass.
        const auto bands = wide::Available() ? wide::BollBands : avx2::BollBands;
        bands(closes.data(), size_t(n), size_t(p.p1), ScratchLine(v, 0, n).data(),
              ScratchLine(v, 1, n).data(), ScratchLine(v, 2, n).data(), &v.m_ZbData[0].zb_1,
              sizeof(zb_Unit) / sizeof(float));
    } else {
        StoreBollBands(v, b, p);
    }
    ShowOwnRangeOnFirstBars(v);
    SetPaneRange(
        v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3}, .seedFromPrices = true});
}

void CalcASI(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    if (p.p1 < 1) {
        // The swing index is divided by the period: without one, no value.
        StoreNoValue(v, n, &zb_Unit::zb_1);
        StoreNoValue(v, n, &zb_Unit::zb_2);
        SetPaneRange(v, {.lines = kTwoLines});
        return;
    }
    Series& ASI = ScratchLine(v, 0, n);
    const Series &Os = b.O(), &Hs = b.H(), &Ls = b.L(), &Cs = b.C();
    const float period = float(p.p1);
    if ((wide::Available() || avx2::Available()) && Os.size() >= size_t(n) &&
        Hs.size() >= size_t(n) && Ls.size() >= size_t(n) && Cs.size() >= size_t(n)) {
        // The same sums, the swing indexes eight bars at a time.
        avx2::SwingIndexSums(Os.data(), Hs.data(), Ls.data(), Cs.data(), size_t(n), period,
                             ASI.data());
    } else {
        ASI[0] = 0;
        for (size_t i = 1; i < size_t(n); ++i) {
            const float SI =
                SwingIndex(Os[i - 1], Ls[i - 1], Cs[i - 1], Os[i], Hs[i], Ls[i], Cs[i], period);
            ASI[i] = AsText(ASI[i - 1] + SI);
        }
    }
    Series& MAASI = ScratchLine(v, 1, n);
    AveragedInto(z, ASI, n, p.p1, MAASI);
    StoreLines(v, n, ASI, MAASI);
    SetPaneRange(v, {.lines = kTwoLines});
}

namespace {

// SAR's chain as the steps of RunInSegments (see there): runs started from
// a guess take the same trend, extreme and factor as the true run at a
// reversal or a new extreme both see, and their stops meet soon after. The
// lines written hold everything a run's state is matched on.
struct SarSegments {
    static constexpr int kState = kSarSlots;
    // The bars at a segment's start within which its carried run is
    // matched against the lane's; the lanes store the extreme and the
    // factor only there.
    static constexpr int kMatchSteps = 64;
    const float *H, *L;
    SarLines out;
    SarFactors factors;
    float seed[kSarSlots];
    float (*text)(float);

    void Seed(int, float (&s)[kSarSlots]) const { std::copy(seed, seed + kSarSlots, s); }
    // Rising from the bar before's low towards its high.
    void Guess(int, float (&s)[kSarSlots], int i) const {
        s[kSarStop] = s[kSarRaw] = L[i - 1];
        s[kSarExtreme] = H[i - 1];
        s[kSarFactor] = factors.start;
        s[kSarRising] = 1.0f;
    }
    void Step(int, float (&s)[kSarSlots], int i) const {
        SarStep(s, H[i], L[i], H[i - 1], L[i - 1], factors, text);
    }
    void Store(int, const float (&s)[kSarSlots], int i) const {
        out.stop[i] = s[kSarStop];
        out.raw[i] = s[kSarRaw];
        out.extreme[i] = s[kSarExtreme];
        out.factor[i] = s[kSarFactor];
        out.falling[i] = s[kSarRising] != 0.0f ? 0.0f : 1.0f;
    }
    bool Stored(int, const float (&s)[kSarSlots], int i) const {
        const float stored[kSarSlots] = {out.stop[i], out.extreme[i], out.factor[i],
                                         out.falling[i] != 0.0f ? 0.0f : 1.0f, out.raw[i]};
        return std::memcmp(s, stored, sizeof stored) == 0;
    }
    void Lanes(const int* begin, int S, int warmup, int steps, float (*state)[kSarSlots]) const {
        avx2::SarLanes({H, L, begin, S, warmup, steps, kMatchSteps, factors, state, out});
    }
};

}  // namespace

void CalcSAR(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const int16_t n = b.n;
    const int16_t N = p.p1;
    const SarFactors factors{float(p.p2) / 100.0f, float(p.p3) / 100.0f, float(p.p4) / 100.0f};
    const std::vector<Analyse_Unit>& bars = v.m_AnalyseData;
    const size_t records = v.m_ZbData.size();
    Series& S = ScratchLine(v, 0, n);
    S.assign(b.Ct().begin(), b.Ct().end());
    if (N >= 1) {
        float low = 0, high = 0;
        EZavCalcZb::LOW_HIGH(bars, int16_t(N - 1), N, low, high);
        S[size_t(N - 1)] = AsText(low);
        for (size_t i = 0; i < std::min(size_t(N), records); ++i)
            v.m_ZbData[i].zb_1 = Drawable(high);
    } else {
        // Without start bars the first bar's close is the first SAR, so the
        // trend list lines up with the bars.
        if (records > 0) v.m_ZbData[0].zb_1 = Drawable(S[0]);
    }
    const int from = std::max<int>(N, 1);
    Series& raw = ScratchLine(v, 1, n);
    Series& falling = ScratchLine(v, 2, n);
    const float* H = b.H().data();
    const bool lanes = avx2::Available();
    SarSegments steps{
        H,
        b.L().data(),
        {S.data(), raw.data(), ScratchLine(v, 3, n).data(), ScratchLine(v, 4, n).data(),
         falling.data()},
        factors,
        {S[size_t(from - 1)], H[0], factors.start, 1.0f, 0.0f},
        lanes || wide::Available() ? avx2::TextOfOne : [](float x) { return AsText(x); }};
    // The runs meet within some tens of bars: a warm-up of 96 covers them.
    RunInSegments(steps, 1, from, n, 96, lanes ? 24 : 0, SarSegments::kMatchSteps);
    // One trend entry a bar: those of the start bars rising.
    v.positionArray.assign(size_t(n), 0);
    for (size_t i = size_t(from); i < size_t(n); ++i) v.positionArray[i] = int32_t(falling[i]);
    for (size_t i = size_t(from); i < std::min(size_t(n), records); ++i)
        v.m_ZbData[i].zb_1 = Drawable(raw[i]);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1}, .widenByPrices = true});
}

}  // namespace charts
