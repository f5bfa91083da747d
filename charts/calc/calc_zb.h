// The series operations from which the K-line chart computes its technical
// indicators: moving averages of several kinds, references back in time,
// running and moving sums, highest and lowest values over a window, mean
// absolute deviation, standard deviation, counting and differences.
//
// A series holds one float per bar, oldest first. Results that the chart
// keeps as six-decimal texts are stored rounded exactly as such a text reads
// back (AsText), so a later step that reads them sees the shortened value.
// 7654321.0 marks a bar without a value. Counts are 16-bit as the chart's
// fields are; every count is also held to the sizes of the series given, so
// a short series is never read or written past its end.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "chart_records.h"

namespace charts {

using Series = std::vector<float>;

// The "no value" mark of the series.
inline constexpr float kNoValue = 7654321.0f;

// The value a float reads back as after being written as a six-decimal text
// ("%f") and read again: the nearest double to the text's decimal, as a
// float. The product with 10^6 is exact for every float, so rounding it to
// the nearest integer (ties to even, as the text conversion rounds) gives
// the text's digits k. The quotient k / 10^6 is taken as a product with
// 10^-6, within 3 units in the last place of the true quotient: the float
// it rounds to is the same unless it lies that close to a float rounding
// point, where the exact division decides.
inline float AsText(float value) {
    const double scaled = double(value) * 1e6;
    // At 2^51 and beyond (and for infinities and NaN) the value is a whole
    // number of millionths already.
    if (!(std::fabs(scaled) < 2251799813685248.0)) return float(scaled / 1e6);
    // Adding and taking away 1.5 * 2^52 rounds to an integer, ties to even.
    constexpr double kRound = 6755399441055744.0;
    const double whole = std::copysign((scaled + kRound) - kRound, scaled);
    const double quick = whole * 1e-6;
    uint64_t bits;
    std::memcpy(&bits, &quick, sizeof bits);
    // The 29 bits below a float's last place; 2^28 is the rounding point.
    const int64_t fromMidpoint = int64_t(bits & 0x1fffffffu) - (int64_t(1) << 28);
    if (fromMidpoint > -16 && fromMidpoint < 16) return float(whole / 1e6);
    return float(quick);
}

class EZavCalcZb {
public:
    int16_t m_nDataNum = 0;

    // Index of the first entry of s[0..n-1] that is not the mark; n when all
    // are; 0 when n is below 1.
    int16_t GetMeanlessNum1(const Series& s, int16_t n) const;
    void SET_NULL(Series& a, int16_t from, int16_t num) const;

    // In place over the first n entries.
    void SMA(Series& s, int16_t n, int16_t N) const;
    void SMA2(Series& s, int16_t n, int16_t N) const;
    void EMA(Series& s, int16_t n, int16_t N) const;
    void EXPMEMA(Series& s, int16_t n, int16_t N) const;
    void QLMEMA(Series& s, int16_t n, int16_t N) const;
    // out = x, then SMA(out, n, N), the averages read from x rather than
    // from a copy made first.
    void SMAInto(const Series& x, int16_t n, int16_t N, Series& out) const;

    // Output first, then input, over the data count.
    void REF(Series& o, const Series& x, int16_t N) const;
    void SUM(Series& o, const Series& x, int16_t N) const;
    void EXPMA(Series& o, const Series& x, int16_t N) const;
    void EXPMA2(Series& o, const Series& x, int16_t N) const;
    void HHV(Series& o, const Series& x, int16_t N) const;
    void LLV(Series& o, const Series& x, int16_t N) const;
    void AVEDEV(Series& o, const Series& x, int16_t N) const;
    void STD(Series& o, const Series& x, int16_t N) const;
    void COUNT(Series& o, const Series& x, int16_t N) const;
    void Dma(Series& o, const Series& x, const Series& a) const;

    static void SUB(const Series& a, const Series& b, int16_t n, Series& r);
    static void SUB1(const Series& a, const Series& b, int16_t n, Series& r);

    // Lowest low and highest high of bars max(current - N + 1, 0) to
    // current; a bar that raises the high is not tested for a lower low.
    static void LOW_HIGH(const std::vector<Analyse_Unit>& bars, int16_t current, int16_t N,
                         float& low, float& high);

private:
    // The data count held to the sizes of the series.
    int16_t Count(const Series& a, const Series& b) const;
    // The averages of x's first n entries into s's (x may be s).
    void Average(const Series& x, Series& s, int16_t n, int16_t N, bool fullAsNumbers) const;
    template <bool kHighest>
    void Extreme(Series& o, const Series& x, int16_t N) const;
    void ExponentialSeeded(Series& o, const Series& x, int16_t N, bool asText) const;

    // Working lines of the averages, kept so that a calculation allocates
    // nothing once the lines have grown to the bar count.
    mutable Series m_work, m_sums;
};

}  // namespace charts
