// What the indicator formulas share: the bar series they start from, the
// guarded division, and the indicator pane's range rule.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "kline_calc.h"

namespace charts {

// The bars' fields as series of n entries, as numbers and as read back from
// six-decimal texts; each made on its first use, as most indicators read a
// few of them only.
class BarSeries {
public:
    BarSeries(const std::vector<Analyse_Unit>& bars, int16_t count,
              std::array<KLineCalc::FieldCache, 5>& cache)
        : n(count), m_bars(bars), m_cache(cache) {}
    const int16_t n;

    const Series& O() const { return Field(kOpen, false); }
    const Series& H() const { return Field(kHigh, false); }
    const Series& L() const { return Field(kLow, false); }
    const Series& C() const { return Field(kClose, false); }
    const Series& Ot() const { return Field(kOpen, true); }
    const Series& Ht() const { return Field(kHigh, true); }
    const Series& Lt() const { return Field(kLow, true); }
    const Series& Ct() const { return Field(kClose, true); }
    const Series& Vt() const { return Field(kVolume, true); }

private:
    enum FieldIndex { kOpen, kHigh, kLow, kClose, kVolume, kFieldCount };
    const Series& Field(FieldIndex field, bool asText) const;

    const std::vector<Analyse_Unit>& m_bars;
    std::array<KLineCalc::FieldCache, 5>& m_cache;
    // The fields brought up to date by this calculation, a bit each.
    mutable uint32_t m_verified = 0;
};

// A quotient that reaches a drawing: 0 for a zero divisor or a result that
// is not finite, as the guarded lines of the chart give 0.
inline float Ratio(float num, float den) {
    if (den == 0.0f) return 0.0f;
    float q = num / den;
    return std::isfinite(q) ? q : 0.0f;
}

// A line value as a drawing gets it: prices or volumes so large that the
// float arithmetic overflows give infinities and NaN, which become "no
// value".
inline float Drawable(float v) { return std::isfinite(v) ? v : kNoValue; }

// Values rounded as six-decimal texts.
inline Series AsTexts(const Series& s) {
    Series out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = AsText(s[i]);
    return out;
}

// The close one bar back, the first bar's own close before it.
inline Series PreviousClose(const EZavCalcZb& z, const BarSeries& b) {
    Series RC = b.Ct();
    z.REF(RC, b.Ct(), 1);
    return RC;
}

inline Series Summed(const EZavCalcZb& z, const Series& x, int16_t N) {
    Series out = x;
    z.SUM(out, x, N);
    return out;
}

inline Series Averaged(const EZavCalcZb& z, Series x, int16_t n, int16_t N) {
    z.SMA(x, n, N);
    return x;
}

using ZbLine = float zb_Unit::*;

// Writes one line of every record below n from a series.
void StoreLine(KLineCalc& view, int16_t n, ZbLine line, const Series& values);
// Marks one line "no value" for every record below n.
void StoreNoValue(KLineCalc& view, int16_t n, ZbLine line);

// The pane range over the given lines: seeded from the record before the
// window (or from the given start values), widened by each visible bar's
// values. Values that are the "no value" mark or not finite are left out;
// when none is left the range keeps its old values.
struct RangeRule {
    std::initializer_list<ZbLine> lines;
    int32_t seedFloor = 0;            // lowest seed index (7 for KDJ)
    int32_t scanFloor = 0;            // lowest scan start (8 for KDJ)
    int32_t windowFloor = INT32_MIN;  // KDJ scans to max(LeftNum, 7) + DrawNum
    bool seedFromPrices = false;      // BOLL: start from the price range
    bool widenByPrices = false;       // SAR: each walked bar adds the price range
};
void SetPaneRange(KLineCalc& view, const RangeRule& rule);

// The indicators, each computing its lines and its pane range.
void CalcMACD(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcKDJ(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcRSI(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcBIAS(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcDMA(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcOBV(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcROC(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcMTM(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcCR(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcDMI(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcBRAR(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcVR(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcTRIX(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcEMV(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcWR(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcCCI(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcPSY(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcDPO(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcBOLL(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcASI(KLineCalc& v, const BarSeries& b, IndicatorParams p);
void CalcSAR(KLineCalc& v, const BarSeries& b, IndicatorParams p);

}  // namespace charts
