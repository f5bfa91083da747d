// The calculator's series operations: the cases that fix their windows,
// warm-up entries, treatment of the "no value" mark and six-decimal texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <climits>
#include <random>

#include "calc_zb.h"
#include "indicator_steps.h"
#include "segmented_run.h"

using namespace charts;

namespace {

constexpr float M = kNoValue;

EZavCalcZb Calc(int16_t count) {
    EZavCalcZb z;
    z.m_nDataNum = count;
    return z;
}

TEST(SeriesText, ReadsBackAsTheSixDecimalTextDoes) {
    // Against the text conversion itself, over values of every magnitude.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    for (int i = 0; i < 20000; ++i) {
        float v = std::ldexp(mantissa(rng), int(rng() % 80) - 40);
        char text[128];
        std::snprintf(text, sizeof text, "%f", double(v));
        ASSERT_EQ(AsText(v), float(std::strtod(text, nullptr))) << text;
    }
    // Runs of consecutive floats where the millionths lie close to float
    // rounding points (prices, small ratios, large sums).
    for (float start : {7.0f, 1234.5f, 0.001f, -96.25f, 3.0e6f}) {
        float v = start;
        for (int i = 0; i < 60000; ++i, v = std::nextafter(v, 1e30f)) {
            char text[128];
            std::snprintf(text, sizeof text, "%f", double(v));
            ASSERT_EQ(AsText(v), float(std::strtod(text, nullptr))) << text;
        }
    }
    EXPECT_EQ(AsText(M), M);
    EXPECT_EQ(AsText(12.34f), 12.34f);
    EXPECT_EQ(AsText(0.0000004f), 0.0f);
    EXPECT_TRUE(std::isinf(AsText(std::numeric_limits<float>::infinity())));
}

TEST(SeriesStart, FirstEntryThatIsNotTheMark) {
    EZavCalcZb z;
    EXPECT_EQ(z.GetMeanlessNum1({M, M, 3, M}, 4), 2);
    EXPECT_EQ(z.GetMeanlessNum1({M, M}, 2), 2);
    EXPECT_EQ(z.GetMeanlessNum1({1, 2}, 0), 0);
    // A count beyond the series stops at its end.
    EXPECT_EQ(z.GetMeanlessNum1({M, M}, 9), 2);
}

struct AverageCase {
    const char* name;
    Series in;
    int16_t n, N;
    Series out;
};

TEST(SimpleAverage, WindowsHeadAndMark) {
    const AverageCase cases[] = {
        {"full and head windows", {1, 2, 3, 4}, 4, 2, {1, 1.5f, 2.5f, 3.5f}},
        {"mark adds nothing but counts", {2, M, 4}, 3, 3, {2, 1, 2}},
        {"period above count", {1, 2, 3}, 3, 4, {1, 2, 3}},
        {"period 0", {1, 2, 3}, 3, 0, {1, 2, 3}},
        {"count 0", {1, 2, 3}, 0, 1, {1, 2, 3}},
        {"count past the series", {1, 3}, 30, 2, {1, 2}},
        {"count below the series", {1, 2, M, 4}, 2, 2, {1, 1.5f, M, 4}},
        {"one third rounds as text", {1, 1, 0}, 3, 3, {1, 1, 0.666667f}},
    };
    for (const AverageCase& c : cases) {
        Series s = c.in;
        Calc(0).SMA(s, c.n, c.N);
        EXPECT_EQ(s, c.out) << c.name;
        // The same into another line, whatever that held before.
        Series into(7, -5.0f);
        Calc(0).SMAInto(c.in, c.n, c.N, into);
        EXPECT_EQ(into, c.out) << c.name << ", into another line";
    }
    // The full windows of SMA2 stay unrounded numbers.
    Series s = {1, 1, 0, 0};
    Calc(0).SMA2(s, 4, 3);
    EXPECT_EQ(s, (Series{1, 1, 2.0f / 3.0f, 1.0f / 3.0f}));
}

TEST(SimpleAverage, LongWindowsSumOldestFirst) {
    // Windows of the blocked summation against one plain sum per window.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> price(1, 1000);
    Series in(301);
    for (float& v : in) v = price(rng);
    Series s = in;
    Calc(0).SMA(s, 301, 37);
    for (int i = 36; i < 301; ++i) {
        float sum = 0;
        for (int j = i - 36; j <= i; ++j) sum += in[size_t(j)];
        ASSERT_EQ(s[size_t(i)], AsText(sum / 37.0f)) << i;
    }
}

TEST(ExponentialAverages, SeedsAndSteps) {
    Series s = {1, 2, 3};
    Calc(0).EMA(s, 1, 3);
    EXPECT_EQ(s, (Series{1, 2, 3}));
    Calc(0).EMA(s, 3, 1);
    EXPECT_EQ(s, (Series{1, 2, 3}));
    Series e = {1, 2, 3, 4, 5};
    Calc(0).EMA(e, 5, 2);
    EXPECT_EQ(e, (Series{1, 1.5f, 2.25f, 3.125f, 4.0625f}));

    for (bool textual : {true, false}) {
        Series five = {1, 2, 3, 4, 5};
        Series six = {1, 2, 3, 4, 5, 9};
        textual ? Calc(0).EXPMEMA(five, 5, 5) : Calc(0).QLMEMA(five, 5, 5);
        textual ? Calc(0).EXPMEMA(six, 6, 5) : Calc(0).QLMEMA(six, 6, 5);
        EXPECT_EQ(five, (Series{1, 1.5f, 2, 2.5f, 3})) << textual;
        EXPECT_FLOAT_EQ(six[5], (4 * 3.0f + 2 * 9.0f) / 6) << textual;
    }
    // A period above the count leaves the series alone.
    Series short_ = {4, 5};
    Calc(0).QLMEMA(short_, 2, 3);
    EXPECT_EQ(short_, (Series{4, 5}));
}

TEST(SeededExponential, PreviousValueOnlyIsDivided) {
    // Period 0: each entry is 2x - the previous one.
    Series x = {1, 2, 3, 4};
    Series o = x;
    Calc(4).EXPMA(o, x, 0);
    EXPECT_EQ(o, (Series{1, 3, 3, 5}));
    // A constant input settles at (N + 1) times its value.
    Series c(200, 2.0f), oc = c;
    Calc(200).EXPMA2(oc, c, 3);
    EXPECT_NEAR(oc.back(), 8.0f, 1e-4);
    // The start is the output's first value; leading marks keep theirs.
    Series xm = {M, M, 5, 5};
    Series om = xm;
    Calc(4).EXPMA(om, xm, 1);
    EXPECT_EQ(om, (Series{M, M, 5, 10}));
    // Start plus period past the count: nothing written.
    Series on = x;
    Calc(4).EXPMA(on, Series{9, 9, 9, 9}, 5);
    EXPECT_EQ(on, x);
}

TEST(Reference, ShiftsEntriesAndKeepsTheHead) {
    Series x = {1, 2, 3, 4};
    Series o = {9, 9, 9, 9};
    Calc(4).REF(o, x, 1);
    EXPECT_EQ(o, (Series{9, 1, 2, 3}));
    Series untouched = {9, 9, 9, 9};
    Calc(4).REF(untouched, x, 4);
    Calc(4).REF(untouched, x, -1);
    EXPECT_EQ(untouched, (Series{9, 9, 9, 9}));
    // A data count beyond the series is held to them.
    Series small = {0, 0};
    Calc(100).REF(small, Series{5, 6}, 1);
    EXPECT_EQ(small, (Series{0, 5}));
}

TEST(Sum, RunningThenSliding) {
    Series x = {1, 2, 3, 4, 5};
    Series o(5, 0);
    Calc(5).SUM(o, x, 2);
    EXPECT_EQ(o, (Series{1, 3, 5, 7, 9}));
    Calc(5).SUM(o, x, 0);
    EXPECT_EQ(o, (Series{1, 3, 6, 10, 15}));
    // Leading marks are skipped and their entries kept; a later mark sums.
    Series xm = {M, M, 1, 2};
    Series om = {7, 7, 7, 7};
    Calc(4).SUM(om, xm, 0);
    EXPECT_EQ(om, (Series{7, 7, 1, 3}));
    Series all = {M, M};
    Series oa = {7, 7};
    Calc(2).SUM(oa, all, 1);
    EXPECT_EQ(oa, (Series{7, 7}));
}

TEST(Extremes, HighestAndLowestOverWindows) {
    const Series x = {3, 1, 2, 5, 4};
    struct Case {
        int16_t N;
        bool highest;
        Series out;
    } cases[] = {
        {2, true, {0, 3, 2, 5, 5}}, {3, true, {0, 0, 3, 5, 5}},  {0, true, {0, 3, 3, 5, 5}},
        {5, true, {0, 3, 3, 5, 5}}, {2, false, {0, 1, 1, 2, 4}}, {0, false, {0, 1, 1, 1, 1}},
        {9, true, {0, 0, 0, 0, 0}}, {1, false, {0, 1, 2, 5, 4}},
    };
    for (const Case& c : cases) {
        Series o(5, 0);
        c.highest ? Calc(5).HHV(o, x, c.N) : Calc(5).LLV(o, x, c.N);
        EXPECT_EQ(o, c.out) << c.N << (c.highest ? " highest" : " lowest");
    }
    // The rescan after the extreme left the window: ties to the newer entry.
    Series d = {9, 1, 1, 1, 1, 1};
    Series od(6, 0);
    Calc(6).HHV(od, d, 2);
    EXPECT_EQ(od, (Series{0, 9, 1, 1, 1, 1}));
}

// Long series with many ties, +0 beside -0 among them: every full window
// gives the newest of its highest (lowest) entries, bit for bit, whether
// the window is short enough to be found many at a time or not.
TEST(Extremes, LongSeriesTakeTheNewestOfTheExtremes) {
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> pick(-3, 3);
    Series x(203);
    for (float& v : x) v = pick(rng) == 0 ? (rng() % 2 ? -0.0f : 0.0f) : float(pick(rng));
    auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (int16_t N : {1, 2, 3, 8, 17, 64, 65, 150}) {
        for (bool highest : {true, false}) {
            Series o(x.size(), 42.0f);
            highest ? Calc(203).HHV(o, x, N) : Calc(203).LLV(o, x, N);
            for (int i = 0; i < 203; ++i) {
                SCOPED_TRACE(::testing::Message()
                             << N << (highest ? " highest " : " lowest ") << i);
                if (i < std::max(N - 1, 1)) {
                    ASSERT_EQ(o[size_t(i)], 42.0f);
                    continue;
                }
                // From the newest back, a value replaces the one found only
                // when strictly beyond it.
                float want = x[size_t(i)];
                for (int j = i - 1; j > i - N; --j) {
                    const float v = x[size_t(j)];
                    if (highest ? v > want : v < want) want = v;
                }
                ASSERT_EQ(bits(o[size_t(i)]), bits(want));
            }
        }
    }
}

TEST(LowHigh, WindowOfBarsWithHighFirst) {
    std::vector<Analyse_Unit> bars(3);
    bars[0].highp = 5, bars[0].lowp = 4;
    bars[1].highp = 6, bars[1].lowp = 1;  // raises the high: its low is not looked at
    bars[2].highp = 5, bars[2].lowp = 3;
    float low = 0, high = 0;
    EZavCalcZb::LOW_HIGH(bars, 1, 5, low, high);
    EXPECT_EQ(high, 6);
    EXPECT_EQ(low, 4);
    EZavCalcZb::LOW_HIGH(bars, 2, 1, low, high);
    EXPECT_EQ(high, 5);
    EXPECT_EQ(low, 3);
    // A current bar past the list is held to its last bar: bars 1 and 2.
    EZavCalcZb::LOW_HIGH(bars, 40, 2, low, high);
    EXPECT_EQ(high, 6);
    EXPECT_EQ(low, 1);
}

TEST(Deviation, MeanAbsoluteAndStandard) {
    const Series x = {2, 4, 4, 4, 5, 5, 7, 9};
    Series o(8, -1);
    Calc(8).STD(o, x, 8);
    EXPECT_EQ(o[7], 2.0f);
    EXPECT_EQ(o[6], -1.0f);
    Series a(8, -1);
    Calc(8).AVEDEV(a, x, 8);
    EXPECT_EQ(a[7], 1.5f);
    Series m = {1, 3, 1, 3};
    Series om(4, -1);
    Calc(4).AVEDEV(om, m, 2);
    EXPECT_EQ(om, (Series{-1, 1, 1, 1}));
    // Fewer entries than the period: nothing written.
    Series none(3, -1);
    Calc(3).STD(none, Series{1, 2, 3}, 4);
    Calc(3).AVEDEV(none, Series{1, 2, 3}, 4);
    EXPECT_EQ(none, (Series{-1, -1, -1}));
}

TEST(Deviation, LongWindowsMatchOneWindowAtATime) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> price(1, 100);
    Series x(203);
    for (float& v : x) v = price(rng);
    const int N = 23;
    Series std_(x.size(), 0), ad(x.size(), 0);
    Calc(203).STD(std_, x, N);
    Calc(203).AVEDEV(ad, x, N);
    float ms = 0, ma = 0;
    for (int j = 0; j < N; ++j) {
        ms = ms + x[size_t(j)] / float(N);
        ma = float(double(ma) + double(x[size_t(j)]) / N);
    }
    for (int i = N - 1; i < 203; ++i) {
        if (i >= N) {
            ms = ms + (x[size_t(i)] - x[size_t(i - N)]) / float(N);
            ma = float(double(ma) + double(x[size_t(i)] - x[size_t(i - N)]) / N);
        }
        float S = 0, D = 0;
        for (int k = 0; k < N; ++k) {
            float d = x[size_t(i - k)] - ms;
            S += d * d;
            D += std::fabs(x[size_t(i - k)] - ma);
        }
        ASSERT_EQ(std_[size_t(i)], AsText(std::sqrt(S / float(N)))) << i;
        ASSERT_EQ(ad[size_t(i)], AsText(float(double(D) / N))) << i;
    }
}

// Sums of several lines stepped side by side are each line's own SUM: lines
// that start alike, one whose head holds the mark (it starts later, so all
// run one by one), a window of 0 (the running total) and one past the data.
TEST(Sum, SeveralLinesAsEachAlone) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-5, 5);
    Series a(150), b(150), c(150), d(150);
    for (Series* s : {&a, &b, &c, &d})
        for (float& v : *s) v = AsText(value(rng));
    Series marked = d;
    marked[0] = marked[1] = M;
    struct Case {
        const char* what;
        std::vector<const Series*> lines;
        int16_t N;
    } cases[] = {
        {"four alike", {&a, &b, &c, &d}, 12},
        {"one starts later", {&a, &marked, &c}, 12},
        {"running total", {&a, &b}, 0},
        {"window past the data", {&c, &d, &a}, 200},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        EZavCalcZb z = Calc(140);
        std::vector<Series> together(t.lines.size()), alone(t.lines.size());
        std::vector<SummedLine> lines;
        for (size_t k = 0; k < t.lines.size(); ++k) lines.push_back({t.lines[k], &together[k]});
        switch (lines.size()) {
            case 2:
                SummedTogether(z, {lines[0], lines[1]}, t.N);
                break;
            case 3:
                SummedTogether(z, {lines[0], lines[1], lines[2]}, t.N);
                break;
            default:
                SummedTogether(z, {lines[0], lines[1], lines[2], lines[3]}, t.N);
                break;
        }
        for (size_t k = 0; k < t.lines.size(); ++k) {
            SummedInto(z, *t.lines[k], t.N, alone[k]);
            EXPECT_EQ(together[k], alone[k]) << k;
        }
    }
}

TEST(Count, TrueEntriesOverWindows) {
    Series o(5, -1);
    Calc(5).COUNT(o, Series{0, 1, 1, 0, 1}, 2);
    EXPECT_EQ(o, (Series{0, 1, 2, 1, 1}));
    Calc(5).COUNT(o, Series{1, 0.0000001f, 1, 1, 1}, 0);
    EXPECT_EQ(o, (Series{1, 1, 2, 3, 4}));
}

TEST(DifferencesAndMarks, SubtractAndSetNull) {
    Series r(3, 0);
    EZavCalcZb::SUB1({5, 6, 7}, {1, 2, 3}, 3, r);
    EXPECT_EQ(r, (Series{4, 4, 4}));
    Series a(4, 1);
    Calc(2).SET_NULL(a, 1, 5);
    EXPECT_EQ(a, (Series{1, M, M, 1}));
    Calc(9).SET_NULL(a, 3, 9);  // held to the array's end
    EXPECT_EQ(a, (Series{1, M, M, M}));
}

TEST(DynamicAverage, WeightPerBar) {
    Series o(3, 0);
    Calc(3).Dma(o, Series{10, 20, 30}, Series{0.5f, 0.5f, 2});
    EXPECT_EQ(o, (Series{10, 15, 30}));
}

// A settling recurrence, s = AsText(s * 0.5 + x), whose lanes
// keep their values for the matching only in the first `kept` entries of a
// segment (the others are left as stale garbage that happens to equal the
// true values, so a match read there would be wrong only by luck): the
// runs must still be the plain steps, whether the carried run meets a
// lane's early, late or never.
struct SlowSettlingSteps {
    static constexpr int kState = 1;
    const float* x;
    float* out;     // the result
    float* match;   // what Stored reads; kept only near segment starts
    int kept;
    float guess;

    void Seed(int, float (&s)[1]) const { s[0] = 1.0f; }
    void Guess(int, float (&s)[1], int) const { s[0] = guess; }
    void Step(int, float (&s)[1], int i) const { s[0] = AsText(s[0] * 0.5f + x[i]); }
    void Store(int, const float (&s)[1], int i) const { out[i] = match[i] = s[0]; }
    bool Stored(int, const float (&s)[1], int i) const { return match[i] == s[0]; }
    void Lanes(const int* begin, int S, int warmup, int steps, float (*state)[1]) const {
        for (int k = 0; k < S; ++k) {
            for (int j = 0; j < steps; ++j) {
                Step(0, state[k], begin[k] + j);
                if (k == 0 || j >= warmup) {
                    out[begin[k] + j] = state[k][0];
                    // Past the kept entries the matched values are not
                    // stored: a stale one stays.
                    if (k == 0 || j - warmup < kept) match[begin[k] + j] = state[k][0];
                }
            }
        }
    }
};

TEST(SegmentedRun, MatchesOnlyWithinTheKeptEntries) {
    constexpr int kLength = 3000, kWarmup = 4;
    Series x(kLength);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> cents(0, 300);
    for (float& v : x) v = float(cents(rng)) / 100.0f;
    Series plain(kLength);
    float s = 1.0f;
    for (int i = 1; i < kLength; ++i) plain[size_t(i)] = s = AsText(s * 0.5f + x[size_t(i)]);
    // The short warm-up leaves the lanes some twenty steps (a guess near
    // the settled value) or forty (a far one) into their segments before
    // they meet the true run: kept windows that end before, after, or never.
    for (float guess : {3.0f, 1.0e6f}) {
        for (int kept : {1, 8, 64, INT_MAX}) {
            SCOPED_TRACE(::testing::Message() << "guess " << guess << " kept " << kept);
            Series out(kLength, -1.0f);
            // Stale values equal to the true ones at every entry Stored may
            // not read: a match taken there would keep a wrong lane.
            Series match = plain;
            const SlowSettlingSteps steps{x.data(), out.data(), match.data(), kept, guess};
            RunInSegments(steps, 1, 1, kLength, kWarmup, 8, kept);
            for (int i = 1; i < kLength; ++i) ASSERT_EQ(out[size_t(i)], plain[size_t(i)]) << i;
        }
    }
}

}  // namespace
