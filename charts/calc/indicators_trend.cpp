// The frame of the indicator calculation, the pane range rule, and the
// indicators MACD, KDJ, RSI, BIAS, DMA, OBV, ROC, MTM, CR and DMI.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "indicator_steps.h"

namespace charts {

namespace {

// A bar's field as the series hold it; the volume enters as a double's
// text: its float reading.
float BarField(const Analyse_Unit& bar, int field) {
    switch (field) {
        case 0:
            return bar.openp;
        case 1:
            return bar.highp;
        case 2:
            return bar.lowp;
        case 3:
            return bar.closep;
        default:
            return float(double(bar.volumn));
    }
}

// Compared as bits, so that a NaN is a value like any other.
bool SameBits(float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}

}  // namespace

const Series& BarSeries::Field(FieldIndex field, bool asText) const {
    KLineCalc::FieldCache& c = m_cache[size_t(field)];
    if (!(m_verified & (1u << field))) {
        // The field is brought up to date on its first use by this
        // calculation: the entries that still hold their bar's value stay,
        // the others (and their texts) are made again. An indicator reads a
        // few fields only, and an unchanged series costs one comparison a
        // bar.
        const size_t size = size_t(std::max<int16_t>(n, 0));
        const size_t known = std::min(c.known, size);
        c.raw.resize(size);
        c.text.resize(size);
        for (size_t i = 0; i < size; ++i) {
            const float value = BarField(m_bars[i], field);
            if (i < known && SameBits(value, c.raw[i])) continue;
            c.raw[i] = value;
            c.text[i] = AsText(value);
        }
        c.known = size;
        m_verified |= 1u << field;
    }
    return asText ? c.text : c.raw;
}

void StoreLine(KLineCalc& view, int16_t n, ZbLine line, const Series& values) {
    const size_t end =
        std::min({size_t(std::max<int16_t>(n, 0)), view.m_ZbData.size(), values.size()});
    for (size_t i = 0; i < end; ++i) view.m_ZbData[i].*line = Drawable(values[i]);
}

void StoreNoValue(KLineCalc& view, int16_t n, ZbLine line) {
    const size_t end = std::min(size_t(std::max<int16_t>(n, 0)), view.m_ZbData.size());
    for (size_t i = 0; i < end; ++i) view.m_ZbData[i].*line = kNoValue;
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
    const int16_t n =
        int16_t(std::min<int64_t>({m_ReadNum, int64_t(m_AnalyseData.size()), INT16_MAX}));
    myCalcZb.m_nDataNum = n;
    if (m_ZbData.size() < size_t(m_ReadNum)) {
        m_ZbData.clear();
        m_ZbData.resize(size_t(m_ReadNum));
    }
    if (t < 0 || t > 20 || n < 1) return;
    const IndicatorParams p = ClampedParams(int16_t(t), n);
    const BarSeries b(m_AnalyseData, n, fieldCache);
    using Calc = void (*)(KLineCalc&, const BarSeries&, IndicatorParams);
    static constexpr Calc kCalcs[] = {CalcMACD, CalcKDJ, CalcRSI, CalcBIAS, CalcDMA,  CalcOBV,
                                      CalcROC,  CalcMTM, CalcCR,  CalcDMI,  CalcBRAR, CalcVR,
                                      CalcTRIX, CalcEMV, CalcWR,  CalcCCI,  CalcPSY,  CalcDPO,
                                      CalcBOLL, CalcASI, CalcSAR};
    kCalcs[t](*this, b, p);
}

void CalcMACD(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    Series S = b.C(), G = b.C(), DIF(static_cast<size_t>(n));
    z.QLMEMA(S, n, p.p1);
    z.QLMEMA(G, n, p.p2);
    EZavCalcZb::SUB1(S, G, n, DIF);
    if (p.p2 == 0) return;
    Series DEA = DIF;
    Series tail(DIF.begin() + (p.p2 - 1), DIF.end());
    z.QLMEMA(tail, int16_t(n - p.p2 + 1), p.p3);
    std::copy(tail.begin(), tail.end(), DEA.begin() + (p.p2 - 1));
    for (size_t i = 0; i < size_t(n) && i < v.m_ZbData.size(); ++i) {
        zb_Unit& r = v.m_ZbData[i];
        r.zb_1 = Drawable(DIF[i]);
        r.zb_2 = Drawable(DEA[i]);
        r.zb_3 = Drawable(2.0f * (r.zb_1 - r.zb_2));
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

void CalcKDJ(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    Series HH(size_t(n), kNoValue), LL(size_t(n), kNoValue);
    z.HHV(HH, b.Ht(), p.p1);
    z.LLV(LL, b.Lt(), p.p1);
    const size_t end = std::min(size_t(n), v.m_ZbData.size());
    for (size_t i = 0; i < end; ++i) {
        float rsv;
        if (HH[i] < kNoValue && LL[i] < kNoValue) {
            rsv = double(std::fabs(HH[i] - LL[i])) < 0.00001
                      ? 50.0f
                      : Ratio((b.Ct()[i] - LL[i]) * 100.0f, HH[i] - LL[i]);
        } else {
            float range = b.Ht()[i] - b.Lt()[i];
            rsv = double(range) > 0.0001 ? Ratio((b.Ct()[i] - b.Lt()[i]) * 100.0f, range) : 0.0f;
        }
        v.m_ZbData[i].zb_4 = Drawable(rsv);
    }
    const int16_t m = p.p2;
    if (m < 1 && end > 1) {
        // No smoothing period: the lines have no value.
        for (ZbLine line : {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3})
            StoreNoValue(v, n, line);
    } else {
        const float fm = float(m);
        for (size_t i = 0; i < end; ++i) {
            zb_Unit& r = v.m_ZbData[i];
            if (i == 0) {
                r.zb_1 = r.zb_4;
                r.zb_2 = r.zb_1;
            } else {
                r.zb_1 = (r.zb_4 + (fm - 1.0f) * v.m_ZbData[i - 1].zb_1) / fm;
                r.zb_2 = (r.zb_1 + (fm - 1.0f) * v.m_ZbData[i - 1].zb_2) / fm;
            }
            r.zb_1 = Drawable(r.zb_1);
            r.zb_2 = Drawable(r.zb_2);
            r.zb_3 = Drawable(fm * r.zb_1 - (fm - 1.0f) * r.zb_2);
        }
    }
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3},
                     .seedFloor = 7,
                     .scanFloor = 8,
                     .windowFloor = 7});
}

void CalcRSI(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    Series R = b.C();
    z.REF(R, b.C(), 1);
    Series rise(static_cast<size_t>(n)), fall(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        float d = b.C()[i] - R[i];
        // A change under 0.01 either way goes into the rises with its sign.
        if (double(d) >= 0.01 || double(std::fabs(d)) < 0.01) {
            rise[i] = d;
        } else {
            fall[i] = -d;
        }
    }
    const ZbLine lines[3] = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3};
    const int16_t periods[3] = {p.p1, p.p2, p.p3};
    for (int k = 0; k < 3; ++k) {
        Series U = rise, W = fall, out(static_cast<size_t>(n));
        z.QLMEMA(U, n, periods[k]);
        z.QLMEMA(W, n, periods[k]);
        for (size_t i = 0; i < size_t(n); ++i) out[i] = Ratio(U[i] * 100.0f, U[i] + W[i]);
        StoreLine(v, n, lines[k], out);
    }
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3}});
}

void CalcBIAS(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const ZbLine lines[3] = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3};
    const int16_t periods[3] = {p.p1, p.p2, p.p3};
    for (int k = 0; k < 3; ++k) {
        Series M = b.C(), out(static_cast<size_t>(n));
        z.SMA2(M, n, periods[k]);
        for (size_t i = 0; i < size_t(n); ++i) out[i] = Ratio(b.C()[i] - M[i], M[i]) * 100.0f;
        StoreLine(v, n, lines[k], out);
    }
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3}});
}

void CalcDMA(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    Series M1 = b.Ct(), M2 = b.Ct(), DIF(static_cast<size_t>(n));
    z.SMA(M1, n, p.p1);
    z.SMA(M2, n, p.p2);
    for (size_t i = 0; i < size_t(n); ++i) DIF[i] = AsText(M1[i] - M2[i]);
    StoreLine(v, n, &zb_Unit::zb_1, DIF);
    Series AMA = DIF;
    z.SMA(AMA, n, p.p3);
    StoreLine(v, n, &zb_Unit::zb_2, AMA);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2}});
}

void CalcOBV(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series R = PreviousClose(z, b);
    Series signedVol(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        double d = double(b.Ct()[i] - R[i]);
        signedVol[i] = d > 0.01 ? b.Vt()[i] : (d < -0.01 ? -b.Vt()[i] : 0.0f);
    }
    Series OBV = signedVol;
    z.SUM(OBV, signedVol, 0);
    StoreLine(v, n, &zb_Unit::zb_1, OBV);
    Series MAOBV = OBV;
    z.SMA(MAOBV, n, p.p1);
    StoreLine(v, n, &zb_Unit::zb_2, MAOBV);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2}});
}

namespace {

// ROC and MTM: a difference with the close p1 bars back, and its average.
template <bool kRate>
void ChangeAndAverage(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    Series R = b.Ct();
    z.REF(R, b.Ct(), p.p1);
    Series line(static_cast<size_t>(n)), texts(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        float d = b.Ct()[i] - R[i];
        line[i] = kRate ? Ratio(d * 100.0f, R[i]) : d;
        texts[i] = AsText(line[i]);
    }
    StoreLine(v, n, &zb_Unit::zb_1, line);
    z.SMA(texts, n, p.p2);
    StoreLine(v, n, &zb_Unit::zb_2, texts);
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
    Series HL(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) HL[i] = AsText(b.Ht()[i] + b.Lt()[i]);
    Series RHL = HL;
    z.REF(RHL, HL, 1);
    Series U(static_cast<size_t>(n)), W(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        float mid = RHL[i] * 0.5f;
        float up = b.Ht()[i] - mid, down = mid - b.Lt()[i];
        U[i] = up > 0 ? AsText(up) : 0.0f;
        W[i] = down > 0 ? AsText(down) : 0.0f;
    }
    Series SU = U, SW = W;
    z.SUM(SU, U, p.p1);
    z.SUM(SW, W, p.p1);
    Series CR(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) CR[i] = Ratio(SU[i], SW[i]) * 100.0f;
    StoreLine(v, n, &zb_Unit::zb_1, CR);
    // The averages are shifted 5 and 9 bars forward; the first bars, which
    // have no shifted value, hold "no value".
    Series A = AsTexts(CR);
    z.SMA(A, n, p.p2);
    Series shifted(size_t(n), kNoValue);
    z.REF(shifted, A, 5);
    StoreLine(v, n, &zb_Unit::zb_2, shifted);
    z.SMA(A, n, p.p3);
    std::fill(shifted.begin(), shifted.end(), kNoValue);
    z.REF(shifted, A, 9);
    StoreLine(v, n, &zb_Unit::zb_3, shifted);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3}});
}

namespace {

// EXPMEMA of several series of n entries with one period, the recurrences
// run side by side; each series gets exactly what EXPMEMA alone gives it.
void ExpMemaTogether(const EZavCalcZb& z, std::initializer_list<Series*> series, int16_t n,
                     int16_t N) {
    if (N < 1) return;
    for (Series* s : series) z.SMA(*s, std::min(n, N), N);
    const float prevWeight = float(N - 1), divisor = float(N + 1);
    for (int i = N; i < n; ++i)
        for (Series* s : series)
            (*s)[size_t(i)] =
                AsText((prevWeight * (*s)[size_t(i - 1)] + 2.0f * (*s)[size_t(i)]) / divisor);
}

}  // namespace

void CalcDMI(KLineCalc& v, const BarSeries& b, IndicatorParams p) {
    const EZavCalcZb& z = v.myCalcZb;
    const int16_t n = b.n;
    const Series RC = PreviousClose(z, b);
    Series TR(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        float tr = std::max(
            {b.Ht()[i] - b.Lt()[i], std::fabs(b.Ht()[i] - RC[i]), std::fabs(RC[i] - b.Lt()[i])});
        TR[i] = AsText(tr);
    }
    // The previous high and low, with the first bar's close before bar 0.
    Series RH = RC, RL = RC;
    z.REF(RH, b.Ht(), 1);
    z.REF(RL, b.Lt(), 1);
    Series DMP(static_cast<size_t>(n)), DMM(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        float hd = AsText(b.Ht()[i] - RH[i]), ld = AsText(RL[i] - b.Lt()[i]);
        DMP[i] = (hd > 0 && hd > ld) ? hd : 0.0f;
        DMM[i] = (ld > 0 && ld > hd) ? ld : 0.0f;
    }
    // The true range is smoothed when there are more bars than its period,
    // the movements when there are more than 14.
    if (n > p.p1 && n > 14) {
        ExpMemaTogether(z, {&TR, &DMP, &DMM}, n, p.p1);
    } else if (n > p.p1) {
        z.EXPMEMA(TR, n, p.p1);
    } else if (n > 14) {
        ExpMemaTogether(z, {&DMP, &DMM}, n, p.p1);
    }
    Series PDI(static_cast<size_t>(n)), MDI(static_cast<size_t>(n)), ADX(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        PDI[i] = Ratio(DMP[i] * 100.0f, TR[i]);
        MDI[i] = Ratio(DMM[i] * 100.0f, TR[i]);
        ADX[i] = AsText(Ratio(std::fabs(MDI[i] - PDI[i]), PDI[i] + MDI[i]) * 100.0f);
    }
    StoreLine(v, n, &zb_Unit::zb_1, PDI);
    StoreLine(v, n, &zb_Unit::zb_2, MDI);
    // ADXR smooths the smoothed ADX again with the same period. ADX's first
    // p2 entries are final once its head is averaged, so ADXR's head can
    // follow at once and both recurrences run side by side.
    Series ADXR;
    const int16_t N = p.p2;
    if (N >= 1 && n > N) {
        z.SMA(ADX, N, N);
        ADXR = ADX;
        z.SMA(ADXR, N, N);
        const float prevWeight = float(N - 1), divisor = float(N + 1);
        for (size_t i = size_t(N); i < size_t(n); ++i) {
            ADX[i] = AsText((prevWeight * ADX[i - 1] + 2.0f * ADX[i]) / divisor);
            ADXR[i] = AsText((prevWeight * ADXR[i - 1] + 2.0f * ADX[i]) / divisor);
        }
    } else {
        z.EXPMEMA(ADX, n, N);
        ADXR = ADX;
    }
    StoreLine(v, n, &zb_Unit::zb_3, ADX);
    StoreLine(v, n, &zb_Unit::zb_4, ADXR);
    SetPaneRange(v, {.lines = {&zb_Unit::zb_1, &zb_Unit::zb_2, &zb_Unit::zb_3, &zb_Unit::zb_4}});
}

}  // namespace charts
