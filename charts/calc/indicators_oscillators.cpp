// The indicators BRAR, VR, TRIX, EMV, WR, CCI, PSY, DPO, BOLL, ASI and SAR.
#include <algorithm>
#include <cmath>

#include "indicator_steps.h"

namespace charts {

namespace {

constexpr std::initializer_list<ZbLine> kTwoLines = {&zb_Unit::zb_1, &zb_Unit::zb_2};

}  // namespace

void CalcBRAR(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series RC = PreviousClose(z, b);
    Series U(static_cast<size_t>(n)), D(static_cast<size_t>(n)), HO(static_cast<size_t>(n)),
        OL(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        float up = b.Ht()[i] - RC[i], down = RC[i] - b.Lt()[i];
        U[i] = up >= 0 ? AsText(up) : 0.0f;
        D[i] = down >= 0 ? AsText(down) : 0.0f;
        HO[i] = AsText(b.Ht()[i] - b.Ot()[i]);
        OL[i] = AsText(b.Ot()[i] - b.Lt()[i]);
    }
    const Series SU = Summed(z, U, p.p1), SD = Summed(z, D, p.p1);
    const Series SHO = Summed(z, HO, p.p1), SOL = Summed(z, OL, p.p1);
    Series BR(static_cast<size_t>(n)), AR(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        BR[i] = double(SD[i]) > 0.001 ? Ratio(SU[i], SD[i]) * 100.0f : 0.0f;
        AR[i] = double(SOL[i]) > 0.001 ? Ratio(SHO[i], SOL[i]) * 100.0f : 0.0f;
    }
    StoreLine(v, n, &zb_Unit::zb_1, BR);
    StoreLine(v, n, &zb_Unit::zb_2, AR);
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcVR(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series RC = PreviousClose(z, b);
    Series UV(static_cast<size_t>(n)), DV(static_cast<size_t>(n)), PV(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        if (b.Ct()[i] > RC[i]) {
            UV[i] = b.Vt()[i];
        } else if (b.Ct()[i] < RC[i]) {
            DV[i] = b.Vt()[i];
        } else {
            PV[i] = b.Vt()[i];
        }
    }
    const Series UVS = Summed(z, UV, p.p1), DVS = Summed(z, DV, p.p1), PVS = Summed(z, PV, p.p1);
    Series VR(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i)
        VR[i] = Ratio((2.0f * UVS[i] + PVS[i]) * 100.0f, 2.0f * DVS[i] + PVS[i]);
    StoreLine(v, n, &zb_Unit::zb_1, VR);
    StoreLine(v, n, &zb_Unit::zb_2, Averaged(z, AsTexts(VR), n, p.p2));
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcTRIX(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    // Three seeded exponential averages, each over the output of the one
    // before. They start at the same entry and run when the first does, so
    // they run side by side: each keeps its own order of operations, and the
    // three recurrences overlap instead of waiting for one another.
    const Series& x = b.Ct();
    Series TR = x;
    const int16_t N = p.p1;
    const int C = std::min<int>(z.m_nDataNum, n);
    const int st = z.GetMeanlessNum1(x, int16_t(C));
    if (N >= 0 && st < C && st + N <= C) {
        const float prevWeight = float(N - 1), divisor = float(N + 1);
        float t1 = x[size_t(st)], t2 = t1, t3 = t1;
        for (int i = st + 1; i < C; ++i) {
            t1 = AsText(prevWeight * t1 / divisor + 2.0f * x[size_t(i)]);
            t2 = AsText(prevWeight * t2 / divisor + 2.0f * t1);
            t3 = AsText(prevWeight * t3 / divisor + 2.0f * t2);
            TR[size_t(i)] = t3;
        }
    }
    Series RT = TR;
    z.REF(RT, TR, 1);
    Series TRIX(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) TRIX[i] = Ratio(TR[i] - RT[i], RT[i]) * 100.0f;
    StoreLine(v, n, &zb_Unit::zb_1, TRIX);
    StoreLine(v, n, &zb_Unit::zb_2, Averaged(z, AsTexts(TRIX), n, p.p2));
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcEMV(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series MAV = Averaged(z, b.Vt(), n, p.p1);
    Series HL(static_cast<size_t>(n)), HmL(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        HL[i] = AsText(b.Ht()[i] + b.Lt()[i]);
        HmL[i] = AsText(b.Ht()[i] - b.Lt()[i]);
    }
    Series RHL = HL;
    z.REF(RHL, HL, 1);
    const Series MAHL = Averaged(z, HmL, n, p.p1);
    Series E(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        float volume = AsText(Ratio(MAV[i], b.Vt()[i]));
        float mid = AsText(Ratio((HL[i] - RHL[i]) * 100.0f, HL[i]));
        E[i] = AsText(Ratio(mid * volume * HmL[i], MAHL[i]));
    }
    const Series EMV = Averaged(z, E, n, p.p1);
    StoreLine(v, n, &zb_Unit::zb_1, EMV);
    StoreLine(v, n, &zb_Unit::zb_2, Averaged(z, EMV, n, p.p2));
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcWR(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    Series H1 = b.Ht(), L1 = b.Lt(), H2 = b.Ht(), L2 = b.Lt();
    z.HHV(H1, b.Ht(), p.p1);
    z.LLV(L1, b.Lt(), p.p1);
    z.HHV(H2, b.Ht(), p.p2);
    z.LLV(L2, b.Lt(), p.p2);
    Series WR1(static_cast<size_t>(n)), WR2(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        // The p1 range alone decides a flat window, for both lines.
        if (double(std::fabs(H1[i] - L1[i])) < 0.0001) continue;
        WR1[i] = Ratio((H1[i] - b.Ct()[i]) * 100.0f, H1[i] - L1[i]);
        WR2[i] = Ratio((H2[i] - b.Ct()[i]) * 100.0f, H2[i] - L2[i]);
    }
    StoreLine(v, n, &zb_Unit::zb_1, WR1);
    StoreLine(v, n, &zb_Unit::zb_2, WR2);
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcCCI(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    Series TP(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i)
        TP[i] = AsText(((b.Ct()[i] + b.Lt()[i]) + b.Ht()[i]) / 3.0f);
    const Series MA = Averaged(z, TP, n, p.p1);
    Series AD = TP;
    z.AVEDEV(AD, TP, p.p1);
    Series CCI(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        double den = double(AD[i]) * 0.015;
        double q = den == 0.0 ? 0.0 : double(TP[i] - MA[i]) / den;
        CCI[i] = std::isfinite(float(q)) ? float(q) : 0.0f;
    }
    StoreLine(v, n, &zb_Unit::zb_1, CCI);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1}});
}

void CalcPSY(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series RC = PreviousClose(z, b);
    Series UP(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) UP[i] = double(b.Ct()[i] - RC[i]) > 0.0001 ? 1.0f : 0.0f;
    if (p.p1 < 1) {
        // The share of rising bars needs a window: none, no value.
        StoreNoValue(v, n, &zb_Unit::zb_1);
        StoreNoValue(v, n, &zb_Unit::zb_2);
    } else {
        Series K = UP;
        z.COUNT(K, UP, p.p1);
        Series PSY(static_cast<size_t>(n));
        for (size_t i = 0; i < size_t(n); ++i) PSY[i] = K[i] / float(p.p1) * 100.0f;
        StoreLine(v, n, &zb_Unit::zb_1, PSY);
        StoreLine(v, n, &zb_Unit::zb_2, Averaged(z, AsTexts(PSY), n, p.p2));
    }
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcDPO(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series M = Averaged(z, b.Ct(), n, p.p1);
    const int16_t k = int16_t(p.p1 / 2 + 1);
    Series RM = M;
    z.REF(RM, M, k);
    Series DPO(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) DPO[i] = b.Ct()[i] - RM[i];
    StoreLine(v, n, &zb_Unit::zb_1, DPO);
    StoreLine(v, n, &zb_Unit::zb_2, Averaged(z, AsTexts(DPO), n, p.p2));
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcBOLL(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series M = Averaged(z, b.Ct(), n, p.p1);
    Series S = b.Ct();
    z.STD(S, b.Ct(), p.p1);
    const size_t end = std::min(size_t(n), v.m_ZbData.size());
    for (size_t i = 0; i < end; ++i) {
        zb_Unit& r = v.m_ZbData[i];
        r.zb_1 = Drawable(M[i]);
        r.zb_2 = Drawable(M[i] + 2.0f * S[i]);
        r.zb_3 = Drawable(M[i] - 2.0f * S[i]);
    }
    // Visible bars numbered below 19 show their own high and low as bands.
    const int64_t records = int64_t(v.m_ZbData.size());
    if (records >= v.m_LeftNum) {
        const int64_t bars = int64_t(v.m_AnalyseData.size());
        for (int64_t i = std::max(v.m_LeftNum, 0); i < int64_t(v.m_LeftNum) + v.m_DrawNum; ++i) {
            if (i >= bars) break;
            if (i >= records || i >= 19) continue;
            v.m_ZbData[size_t(i)].zb_2 = v.m_AnalyseData[size_t(i)].highp;
            v.m_ZbData[size_t(i)].zb_3 = v.m_AnalyseData[size_t(i)].lowp;
        }
    }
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
    Series ASI(static_cast<size_t>(n));
    const Series &Os = b.O(), &Hs = b.H(), &Ls = b.L(), &Cs = b.C();
    for (size_t i = 1; i < size_t(n); ++i) {
        const float pO = Os[i - 1], pL = Ls[i - 1], pC = Cs[i - 1];
        const float O = Os[i], H = Hs[i], L = Ls[i], C = Cs[i];
        const float AA = std::fabs(H - pC), BB = std::fabs(L - pC), CC = std::fabs(H - pL),
                    DD = std::fabs(pC - pO);
        const float MX = std::max(std::max(AA, BB), CC);
        float R = 0;
        if (double(std::fabs(MX - AA)) < 0.000001) {
            R = AA + BB * 0.5f + DD * 0.25f;
        } else if (double(std::fabs(MX - BB)) < 0.000001) {
            R = BB + AA * 0.5f + DD * 0.25f;
        } else if (double(std::fabs(MX - CC)) < 0.000001) {
            R = CC + DD * 0.25f;
        }
        float SI = 0;
        if (!(double(std::fabs(R)) < 0.000001)) {
            const float X = (pC + ((C - pC) + (C - O) * 0.5f)) - pO;
            SI = 50.0f * X / R * std::max(AA, BB) / float(p.p1);
        }
        ASI[i] = AsText(ASI[i - 1] + SI);
    }
    StoreLine(v, n, &zb_Unit::zb_1, ASI);
    StoreLine(v, n, &zb_Unit::zb_2, Averaged(z, ASI, n, p.p1));
    SetPaneRange(v, {.lines = kTwoLines});
}

void CalcSAR(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const int16_t n = b.n;
    const int16_t N = p.p1;
    const float AF0 = float(p.p2) / 100.0f, STEP = float(p.p3) / 100.0f,
                AFMAX = float(p.p4) / 100.0f;
    const std::vector<Analyse_Unit>& bars = v.m_AnalyseData;
    const size_t records = v.m_ZbData.size();
    v.positionArray.clear();
    Series S = b.Ct();
    if (N >= 1) {
        float low = 0, high = 0;
        EZavCalcZb::LOW_HIGH(bars, int16_t(N - 1), N, low, high);
        S[size_t(N - 1)] = AsText(low);
        for (size_t i = 0; i < size_t(N); ++i) {
            if (i < records) v.m_ZbData[i].zb_1 = Drawable(high);
            v.positionArray.push_back(0);
        }
    } else {
        // Without start bars the first bar's close is the first SAR, so the
        // trend list lines up with the bars.
        if (records > 0) v.m_ZbData[0].zb_1 = Drawable(S[0]);
        v.positionArray.push_back(0);
    }
    float EP = bars[0].highp, AF = AF0;
    bool rising = true;
    for (size_t i = size_t(std::max<int16_t>(N, 1)); i < size_t(n); ++i) {
        const float H = bars[i].highp, L = bars[i].lowp;
        const float pH = bars[i - 1].highp, pL = bars[i - 1].lowp;
        const float PS = S[i - 1];
        auto step = [&] { AF = (AF + STEP >= AFMAX) ? AFMAX : AF + STEP; };
        float SAR;
        if (rising) {
            if (double(L - PS) < -0.00001) {
                SAR = std::max(EP + AF0 * (L - EP), std::max(H, pH));
                rising = false;
                AF = AF0;
                EP = L;
            } else {
                if (double(H - EP) > 0.00001) {
                    EP = H;
                    step();
                }
                SAR = std::min(PS + AF * (EP - PS), std::min(L, pL));
            }
        } else {
            if (double(H - PS) > 0.00001) {
                SAR = std::min(PS + AF0 * (H - EP), std::min(L, pL));
                rising = true;
                AF = AF0;
                EP = H;
            } else {
                if (double(L - EP) < -0.00001) {
                    EP = L;
                    step();
                }
                SAR = std::max(PS + AF * (EP - PS), std::max(H, pH));
            }
        }
        S[i] = AsText(SAR);
        v.positionArray.push_back(rising ? 0 : 1);
        if (i < records) v.m_ZbData[i].zb_1 = Drawable(SAR);
    }
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1}, .widenByPrices = true});
}

}  // namespace charts
