// What the indicator formulas share: the bar series they start from, the
// guarded division, and the indicator pane's range rule.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <limits>

#include "kline_calc.h"
#include "line_kernels.h"

// Tells gcc that the loop which follows carries nothing from one iteration
// to the next (its lines never overlap), so that it vectorises it; other
// compilers, which do not know the pragma, are told nothing.
#if defined(__GNUC__) && !defined(__clang__)
#define CHART_INDEPENDENT_ITERATIONS _Pragma("GCC ivdep")
#else
#define CHART_INDEPENDENT_ITERATIONS
#endif

namespace charts {

// The bars' fields as series of n entries, as numbers and as read back from
// six-decimal texts (the chart's field cache, brought up to date before the
// indicator runs).
class BarSeries {
public:
    BarSeries(const KLineCalc::BarFields& fields, int16_t count) : n(count), m_fields(fields) {}
    const int16_t n;

    const Series& O() const { return m_fields.raw[0]; }
    const Series& H() const { return m_fields.raw[1]; }
    const Series& L() const { return m_fields.raw[2]; }
    const Series& C() const { return m_fields.raw[3]; }
    const Series& Ot() const { return m_fields.text[0]; }
    const Series& Ht() const { return m_fields.text[1]; }
    const Series& Lt() const { return m_fields.text[2]; }
    const Series& Ct() const { return m_fields.text[3]; }
    const Series& Vt() const { return m_fields.text[4]; }

private:
    const KLineCalc::BarFields& m_fields;
};

// Working line k of the chart, n entries long; its entries hold whatever
// the last use left in them.
inline Series& ScratchLine(KLineCalc& v, size_t k, int16_t n) {
    Series& line = v.scratchLines[k];
    line.resize(size_t(std::max<int16_t>(n, 0)));
    return line;
}

// v where `keep` holds, else +0, made on the value's bits: the value is
// worked out either way, so a loop of these runs as vector selections (a
// plain choice lets the compiler move v's arithmetic under a branch, which
// then keeps the loop scalar).
inline float KeptOrZero(bool keep, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0u - uint32_t(keep);
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline double KeptOrZero(bool keep, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= uint64_t(0) - uint64_t(keep);
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A quotient that reaches a drawing: 0 for a zero divisor or a result that
// is not finite, as the guarded lines of the chart give 0.
inline float Ratio(float num, float den) {
    // The quotient is taken whatever the divisor (a zero one gives an
    // infinity or NaN that is then dropped), so that a loop of ratios runs
    // as vector divisions.
    // Both tests are taken (no short cut), which keeps the loop branch-free.
    const float q = num / den;
    const bool usable = (den != 0.0f) & (std::fabs(q) <= std::numeric_limits<float>::max());
    return KeptOrZero(usable, q);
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

// The same steps into working lines, which keep their room between
// calculations.

// out = x as six-decimal texts.
inline void TextsInto(const Series& x, Series& out) {
    out.resize(x.size());
    TextsOf(x.data(), out.data(), x.size());
}

// out = REF(x, k) over n entries on a copy of x: x held back k bars, the
// first k entries (or all, when k does not fit) keeping x's own.
inline void ShiftedInto(const Series& x, int16_t k, int16_t n, Series& out) {
    out.assign(x.begin(), x.end());
    const size_t count = std::min(size_t(std::max<int16_t>(n, 0)), x.size());
    if (k < 0 || count <= size_t(k)) return;
    std::copy(x.begin(), x.begin() + std::ptrdiff_t(count - size_t(k)), out.begin() + k);
}

// f(i, held) for i in [0, n), n at most x's size: held is entry i of
// ShiftedInto(x, k, n), read from x without making that line.
template <class F>
inline void ForEachHeldBack(const Series& x, int16_t k, int16_t n, F&& f) {
    const size_t count = std::min(size_t(std::max<int16_t>(n, 0)), x.size());
    const float* in = x.data();
    const size_t own = (k < 0 || count <= size_t(k)) ? count : size_t(k);
    for (size_t i = 0; i < own; ++i) f(i, in[i]);
    for (size_t i = own; i < count; ++i) f(i, in[i - own]);
}

inline void SummedInto(const EZavCalcZb& z, const Series& x, int16_t N, Series& out) {
    out.assign(x.begin(), x.end());
    z.SUM(out, x, N);
}

// SummedInto of up to four lines with one window, the running sums stepped
// side by side when the lines start and end alike (else one by one).
struct SummedLine {
    const Series* x;
    Series* out;
};
void SummedTogether(const EZavCalcZb& z, std::initializer_list<SummedLine> lines, int16_t N);

inline void AveragedInto(const EZavCalcZb& z, const Series& x, int16_t n, int16_t N, Series& out) {
    z.SMAInto(x, n, N, out);
}

// Writes zb_1, then zb_2 ... of every record below n, one line per series
// given, in one pass over the records.
template <class... Lines>
void StoreLines(KLineCalc& view, int16_t n, const Lines&... lines) {
    constexpr size_t kCount = sizeof...(Lines);
    static_assert(kCount >= 1 && kCount <= 4);
    size_t end = std::min(size_t(std::max<int16_t>(n, 0)), view.m_ZbData.size());
    ((end = std::min(end, lines.size())), ...);
    const float* src[kCount] = {lines.data()...};
    zb_Unit* records = view.m_ZbData.data();
    if constexpr (kCount == 2) {
        static_assert(offsetof(zb_Unit, zb_2) == offsetof(zb_Unit, zb_1) + sizeof(float));
        if (wide::Available() && end > 0) {
            // One store a record (see StoreBands).
            wide::StorePairs(src[0], src[1], end, &records[0].zb_1,
                             sizeof(zb_Unit) / sizeof(float));
            return;
        }
        if (avx2::Available() && end > 0) {
            avx2::StorePairs(src[0], src[1], end, &records[0].zb_1,
                             sizeof(zb_Unit) / sizeof(float));
            return;
        }
    }
    if constexpr (kCount >= 3) {
        static_assert(offsetof(zb_Unit, zb_4) == offsetof(zb_Unit, zb_1) + 3 * sizeof(float));
        if (avx2::Available() && end > 0) {
            avx2::StoreLines(src, int(kCount), end, &records[0].zb_1,
                             sizeof(zb_Unit) / sizeof(float));
            return;
        }
    }
    for (size_t i = 0; i < end; ++i) {
        zb_Unit& r = records[i];
        r.zb_1 = Drawable(src[0][i]);
        if constexpr (kCount > 1) r.zb_2 = Drawable(src[1][i]);
        if constexpr (kCount > 2) r.zb_3 = Drawable(src[2][i]);
        if constexpr (kCount > 3) r.zb_4 = Drawable(src[3][i]);
    }
}

// StoreLines(view, n, line, A), A being SMA over n entries with a period
// of N of the line's texts (texts) or of the line itself, made in
// `scratch`; on the AVX2 path in one pass (LineAndAverage), which uses
// scratch as its working room.
void StoreLineAndAverage(KLineCalc& view, int16_t n, const Series& line, bool texts, int16_t N,
                         Series& scratch);

using ZbLine = float zb_Unit::*;

// Writes one line of every record below n from a series.
void StoreLine(KLineCalc& view, int16_t n, ZbLine line, const Series& values);
// Marks one line "no value" for every record below n.
void StoreNoValue(KLineCalc& view, int16_t n, ZbLine line);

// QLMEMA of several lines over n entries, each with its own period, the
// recurrences run side by side.
struct SmoothedLine {
    Series* series;
    int16_t period;
};
void QlmemaTogether(const EZavCalcZb& z, std::initializer_list<SmoothedLine> lines, int16_t n);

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
