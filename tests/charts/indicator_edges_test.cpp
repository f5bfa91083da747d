// The indicator calculation at its edges: what is and is not computed, the
// first bars, flat and degenerate series, parameters of 0 or out of range,
// and the pane range. No line may hand a NaN or an infinity to a drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "float_bits.h"
#include "kline_setup.h"

using namespace charts;
using chartstest::Bar;
using chartstest::FlatBars;
using chartstest::MakeBars;
using chartstest::MakeCalc;

namespace {

// Typical parameters of each indicator, by type number.
const chartstest::ParamTable kParams = {
    {0, {12, 26, 9}},    {1, {9, 3, 3}}, {2, {6, 12, 24}}, {3, {6, 12, 24}},  {4, {10, 50, 10}},
    {5, {30}},           {6, {12, 6}},   {7, {12, 6}},     {8, {26, 10, 20}}, {9, {14, 6}},
    {10, {26}},          {11, {26, 6}},  {12, {12, 9}},    {13, {14, 9}},     {14, {10, 6}},
    {15, {14}},          {16, {12, 6}},  {17, {20, 6}},    {18, {20}},        {19, {6}},
    {20, {10, 2, 2, 20}}};

std::vector<Bar> Wave(int n, float base, float amplitude, int64_t volume) {
    std::vector<Bar> bars;
    for (int i = 0; i < n; ++i) {
        float c = base + amplitude * float(std::sin(i * 0.7));
        bars.push_back(
            {c - amplitude * 0.1f, c + amplitude * 0.3f, c - amplitude * 0.3f, c, volume + i % 3});
    }
    return bars;
}

std::vector<Bar> MakeBarsList(int n, float price, int64_t volume) {
    return std::vector<Bar>(size_t(n), Bar{price, price, price, price, volume});
}

// Every line value and the pane range: finite, or the "no value" mark.
void ExpectDrawable(const KLineCalc& c, const std::string& what) {
    for (size_t i = 0; i < c.m_ZbData.size(); ++i) {
        const zb_Unit& r = c.m_ZbData[i];
        for (float v : {r.zb_1, r.zb_2, r.zb_3, r.zb_4})
            ASSERT_TRUE(std::isfinite(v)) << what << " bar " << i;
    }
    ASSERT_TRUE(std::isfinite(c.m_MaxZb) && c.m_MaxZb != kNoValue) << what;
    ASSERT_TRUE(std::isfinite(c.m_MinZb) && c.m_MinZb != kNoValue) << what;
}

TEST(IndicatorEdges, EverySeriesGivesDrawableLines) {
    struct Series {
        const char* name;
        std::vector<Bar> bars;
    };
    const Series series[] = {
        {"one bar", {{10, 11, 9, 10, 100}}},
        {"two bars", {{10, 11, 9, 10, 100}, {10, 12, 9, 11, 200}}},
        {"flat prices, no volume", MakeBarsList(40, 10, 0)},
        {"flat prices", MakeBarsList(40, 10, 500)},
        {"zero prices", MakeBarsList(30, 0, 500)},
        {"very large prices", Wave(120, 5e6f, 1e6f, 2000000000)},
        {"very small prices", Wave(120, 0.001f, 0.0005f, 3)},
        {"prices near the float limit", Wave(60, 3e38f, 1e37f, 1)},
        {"short series under the windows", Wave(8, 10, 1, 100)},
        {"long series", Wave(600, 20, 3, 1000)},
    };
    const chartstest::ParamTable paramSets[] = {kParams, {}, {{0, {0, 0, 0, 0}}}};
    for (const Series& s : series) {
        for (size_t set = 0; set < 3; ++set) {
            for (int32_t index = 1; index < kIndicatorCount; ++index) {
                chartstest::ParamTable params = paramSets[set];
                if (set == 2) params = {{int16_t(index - 1), {0, 0, 0, 0}}};
                KLineCalc c = MakeCalc(MakeBars(s.bars), params);
                c.m_MaxPrice = 12;
                c.m_MinPrice = 8;
                c.zbIndex = index;
                c.calZB();
                ExpectDrawable(c, std::string(s.name) + " indicator " + std::to_string(index) +
                                      " parameters " + std::to_string(set));
            }
        }
    }
}

TEST(IndicatorEdges, NothingComputedForVolumeOrUnknownIndicators) {
    KLineCalc c = MakeCalc(MakeBars(Wave(30, 10, 1, 100)), kParams);
    c.m_MaxZb = 5;
    c.m_MinZb = -5;
    c.zbIndex = kVOL;
    c.calZB();
    EXPECT_EQ(c.m_MaxZb, 5);
    EXPECT_TRUE(c.m_ZbData.empty());
    c.zbIndex = kBOLL;
    c.calZB();
    const float lower = c.m_ZbData[25].zb_3;
    // Indicator 22 and beyond: the records keep the previous lines.
    c.zbIndex = 22;
    c.calZB();
    EXPECT_EQ(c.m_ZbData[25].zb_3, lower);
    // An indicator of fewer lines leaves the others alone.
    c.zbIndex = kBRAR;
    c.calZB();
    EXPECT_EQ(c.m_ZbData[25].zb_3, lower);
    KLineCalc none = MakeCalc({}, kParams);
    none.zbIndex = kMACD;
    none.calZB();
    EXPECT_TRUE(none.m_ZbData.empty());
}

TEST(IndicatorEdges, FirstBarsAndWarmUp) {
    KLineCalc c = MakeCalc(MakeBars(Wave(40, 10, 1, 100)), kParams);
    auto run = [&c](int32_t index) {
        c.zbIndex = index;
        c.calZB();
    };
    run(kROC);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(c.m_ZbData[size_t(i)].zb_1, 0) << "ROC " << i;
    run(kMTM);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(c.m_ZbData[size_t(i)].zb_1, 0) << "MTM " << i;
    run(kOBV);
    EXPECT_EQ(c.m_ZbData[0].zb_1, 0);
    run(kTRIX);
    EXPECT_EQ(c.m_ZbData[0].zb_1, 0);
    run(kEMV);
    EXPECT_EQ(c.m_ZbData[0].zb_1, 0);
    run(kCCI);
    EXPECT_EQ(c.m_ZbData[0].zb_1, 0);
    run(kPSY);
    EXPECT_EQ(c.m_ZbData[0].zb_1, 0);
    run(kASI);
    EXPECT_EQ(c.m_ZbData[0].zb_1, 0);
    run(kVR);
    EXPECT_EQ(c.m_ZbData[0].zb_1, 100) << "bar 0 is a flat bar";
    // CR's shifted averages have no value on the bars before their shift.
    run(kCR);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.m_ZbData[size_t(i)].zb_2, kNoValue);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(c.m_ZbData[size_t(i)].zb_3, kNoValue);
    EXPECT_NE(c.m_ZbData[9].zb_3, kNoValue);
    // BOLL: visible bars below 19 show their own high and low.
    run(kBOLL);
    EXPECT_EQ(c.m_ZbData[18].zb_2, c.m_AnalyseData[18].highp);
    EXPECT_EQ(c.m_ZbData[18].zb_3, c.m_AnalyseData[18].lowp);
    EXPECT_NE(c.m_ZbData[19].zb_2, c.m_AnalyseData[19].highp);
    EXPECT_LE(c.m_MinZb, c.m_MinPrice);
}

TEST(IndicatorEdges, KdjRangesOfTheBarAndTheWindow) {
    // Bar 1 has high = low before the window is full: RSV 0. A full window
    // whose highest high equals its lowest low: RSV 50.
    std::vector<Bar> bars = {{10, 11, 9, 10, 1}, {10, 10, 10, 10, 1}};
    for (int i = 0; i < 10; ++i) bars.push_back({5, 5, 5, 5, 1});
    KLineCalc c = MakeCalc(MakeBars(bars), {{1, {9, 3, 3}}});
    c.zbIndex = kKDJ;
    c.calZB();
    EXPECT_EQ(c.m_ZbData[0].zb_4, 50);
    EXPECT_EQ(c.m_ZbData[1].zb_4, 0);
    EXPECT_EQ(c.m_ZbData[11].zb_4, 50);
    for (const zb_Unit& r : c.m_ZbData) EXPECT_FLOAT_EQ(r.zb_3, 3 * r.zb_1 - 2 * r.zb_2);
}

// K and D of a long series, which run in pieces side by side, are the
// plain steps over the stored RSV; J follows from them.
TEST(IndicatorEdges, KdjOfALongSeriesIsItsPlainSteps) {
    for (int16_t m : {int16_t(3), int16_t(1), int16_t(10)}) {
        SCOPED_TRACE(m);
        KLineCalc c = MakeCalc(MakeBars(Wave(4000, 10, 1, 100)), {{1, {9, m, 3}}});
        c.zbIndex = kKDJ;
        c.calZB();
        const float fm = float(m);
        float k = c.m_ZbData[0].zb_4, d = k;
        for (size_t i = 0; i < c.m_ZbData.size(); ++i) {
            const zb_Unit& r = c.m_ZbData[i];
            if (i > 0) {
                const float kNew = (r.zb_4 + (fm - 1.0f) * k) / fm;
                d = (kNew + (fm - 1.0f) * d) / fm;
                k = kNew;
            }
            ASSERT_EQ(r.zb_1, k) << i;
            ASSERT_EQ(r.zb_2, d) << i;
            ASSERT_EQ(r.zb_3, fm * k - (fm - 1.0f) * d) << i;
        }
    }
}

TEST(IndicatorEdges, RsiOfASeriesWithoutChangeIsZero) {
    KLineCalc c = MakeCalc(FlatBars(std::vector<float>(30, 10)), kParams);
    c.zbIndex = kRSI;
    c.calZB();
    for (const zb_Unit& r : c.m_ZbData) EXPECT_EQ(r.zb_1, 0);
}

// Two-decimal prices moving a tick or two at a time at several price levels.
// A one-tick fall read from float prices is a little under or over 0.01;
// either way it is a fall, so the rises never go negative and RSI stays
// within 0 to 100 (a fall read as a negative rise once drove the pane's
// scale to -27).
TEST(IndicatorEdges, RsiCountsTickChangesWholeAtEveryPriceLevel) {
    for (float level : {0.35f, 3.45f, 10.25f, 48.6f, 1688.0f}) {
        std::vector<float> closes;
        float c = level;
        for (int i = 0; i < 120; ++i) {
            // Down four ticks, up one, down two, up three: falls dominate.
            const int ticks[4] = {-4, 1, -2, 3};
            c = std::round((c + 0.01f * float(ticks[i % 4])) * 100.0f) / 100.0f;
            closes.push_back(c);
        }
        KLineCalc c6 = MakeCalc(FlatBars(closes), kParams);
        c6.zbIndex = kRSI;
        c6.calZB();
        for (size_t i = 0; i < c6.m_ZbData.size(); ++i) {
            const zb_Unit& r = c6.m_ZbData[i];
            for (float v : {r.zb_1, r.zb_2, r.zb_3}) {
                ASSERT_GE(v, 0) << "level " << level << " bar " << i;
                ASSERT_LE(v, 100) << "level " << level << " bar " << i;
            }
        }
        EXPECT_GE(c6.m_MinZb, 0) << "level " << level;
        EXPECT_LE(c6.m_MaxZb, 100) << "level " << level;
    }
    // Only one-tick falls: no rise at all, RSI 0 from the first change on.
    std::vector<float> falling;
    for (int i = 0; i < 40; ++i) falling.push_back(3.45f - 0.01f * float(i));
    KLineCalc down = MakeCalc(FlatBars(falling), kParams);
    down.zbIndex = kRSI;
    down.calZB();
    for (size_t i = 1; i < down.m_ZbData.size(); ++i) {
        EXPECT_EQ(down.m_ZbData[i].zb_1, 0) << "bar " << i;
        EXPECT_EQ(down.m_ZbData[i].zb_3, 0) << "bar " << i;
    }
}

// A change under a tick either way still counts as a rise with its sign.
TEST(IndicatorEdges, RsiSubTickChangeIsARiseWithItsSign) {
    KLineCalc c = MakeCalc(FlatBars({10.0f, 9.995f, 10.005f}), {{2, {1, 1, 1}}});
    c.zbIndex = kRSI;
    c.calZB();
    // Period 1: RSI of a bar is rise * 100 / (rise + fall) of that bar alone,
    // here 100 for the -0.005 rise (no fall) and for the +0.01 rise.
    EXPECT_EQ(c.m_ZbData[1].zb_1, 100);
    EXPECT_EQ(c.m_ZbData[2].zb_1, 100);
}

TEST(IndicatorEdges, WrFlatShortRangeZeroesBothLines) {
    std::vector<Bar> bars;
    for (int i = 0; i < 20; ++i) bars.push_back({10, float(10 + i), float(10 + i), 10, 1});
    for (int i = 0; i < 3; ++i) bars.push_back({20, 20, 20, 20, 1});
    KLineCalc c = MakeCalc(MakeBars(bars), {{14, {2, 10}}});
    c.zbIndex = kWR;
    c.calZB();
    EXPECT_EQ(c.m_ZbData[22].zb_1, 0);
    EXPECT_EQ(c.m_ZbData[22].zb_2, 0);
    EXPECT_NE(c.m_ZbData[19].zb_2, 0);
}

TEST(IndicatorEdges, ParametersOfZeroHaveNoValueAndClampedPeriodsRun) {
    KLineCalc c = MakeCalc(MakeBars(Wave(30, 10, 1, 100)), {{16, {0, 6}}, {19, {0}}, {1, {9, 0}}});
    for (int32_t index : {kPSY, kASI, kKDJ}) {
        c.zbIndex = index;
        c.calZB();
        EXPECT_EQ(c.m_ZbData[20].zb_1, kNoValue) << index;
        ExpectDrawable(c, "zero parameter " + std::to_string(index));
    }
    // 3 bars with 12, 26, 9: the periods are held to 2.
    KLineCalc three = MakeCalc(FlatBars({1, 2, 4}), kParams);
    three.zbIndex = kMACD;
    three.calZB();
    EXPECT_FLOAT_EQ(three.m_ZbData[2].zb_1, 0);
    KLineCalc neg = MakeCalc(MakeBars(Wave(30, 10, 1, 100)), {{0, {-5, -7, -1}}});
    neg.zbIndex = kMACD;
    neg.m_MaxZb = 3;
    neg.calZB();
    EXPECT_EQ(neg.m_MaxZb, 3) << "period 0: MACD stops before its lines";
}

TEST(IndicatorEdges, SarStartBarsAndTrendList) {
    KLineCalc c = MakeCalc(MakeBars(Wave(60, 10, 1, 100)), kParams);
    c.zbIndex = kSAR;
    c.calZB();
    ASSERT_EQ(c.positionArray.size(), 60u);
    float high = 0;
    for (int i = 0; i < 10; ++i) high = std::max(high, c.m_AnalyseData[size_t(i)].highp);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(c.m_ZbData[size_t(i)].zb_1, high);
        EXPECT_EQ(c.positionArray[size_t(i)], 0);
    }
    EXPECT_NE(std::count(c.positionArray.begin(), c.positionArray.end(), 1), 0);
    // Without start bars the list still has one entry per bar.
    KLineCalc none = MakeCalc(MakeBars(Wave(20, 10, 1, 100)), {});
    none.zbIndex = kSAR;
    none.calZB();
    EXPECT_EQ(none.positionArray.size(), 20u);
    EXPECT_EQ(none.m_ZbData[0].zb_1, none.m_AnalyseData[0].closep);
}

// A long series runs SAR's chain in segments side by side, each started from
// a guess and matched to the true run; the stops and the trend list must
// be those of the plain bar-by-bar chain, for walks of several tick sizes
// (which take their runs a different number of bars to meet), a smooth
// wave and parameters that keep the factor small or let it grow at once.
TEST(IndicatorEdges, SarOfALongSeriesIsItsPlainSteps) {
    struct SarCase {
        const char* name;
        std::vector<Bar> bars;
        std::vector<int16_t> params;
    };
    auto walk = [](size_t n, unsigned seed, float tick) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> step(-3, 3);
        std::vector<Bar> bars;
        float close = 20;
        for (size_t i = 0; i < n; ++i) {
            const float open = close;
            close = std::max(5.0f, close + tick * float(step(rng)));
            bars.push_back({open, std::max(open, close) + tick * float(step(rng) + 3),
                            std::min(open, close) - tick * float(step(rng) + 3), close,
                            int64_t(1000 + i)});
        }
        return bars;
    };
    const std::vector<SarCase> cases = {
        {"walk of 0.05", walk(5000, 11, 0.05f), {10, 2, 2, 20}},
        {"walk of 0.01", walk(5000, 3, 0.01f), {10, 2, 2, 20}},
        {"walk of 0.001", walk(4000, 5, 0.001f), {4, 1, 1, 10}},
        {"walk, quick factor", walk(5000, 7, 0.05f), {1, 10, 20, 90}},
        {"wave", Wave(5000, 10, 1, 100), {10, 2, 2, 20}},
        {"no start bars", walk(3000, 9, 0.05f), {0, 2, 2, 20}},
    };
    for (const SarCase& t : cases) {
        SCOPED_TRACE(t.name);
        const size_t n = t.bars.size();
        KLineCalc c = MakeCalc(MakeBars(t.bars), {{20, t.params}});
        c.zbIndex = kSAR;
        c.calZB();
        // The plain chain over the bars.
        const int N = t.params[0];
        const float AF0 = float(t.params[1]) / 100.0f, STEP = float(t.params[2]) / 100.0f,
                    AFMAX = float(t.params[3]) / 100.0f;
        std::vector<float> S(n), stops(n);
        std::vector<int32_t> trend(n, 0);
        for (size_t i = 0; i < n; ++i) S[i] = AsText(t.bars[i].close);
        if (N >= 1) {
            float low = t.bars[0].low, high = t.bars[0].high;
            for (int k = 1; k < N; ++k) {
                if (t.bars[size_t(k)].high > high) {
                    high = t.bars[size_t(k)].high;
                } else if (t.bars[size_t(k)].low < low) {
                    low = t.bars[size_t(k)].low;
                }
            }
            S[size_t(N - 1)] = AsText(low);
            for (int k = 0; k < N; ++k) stops[size_t(k)] = high;
        } else {
            stops[0] = S[0];
        }
        float EP = t.bars[0].high, AF = AF0;
        bool rising = true;
        for (size_t i = size_t(std::max(N, 1)); i < n; ++i) {
            const float H = t.bars[i].high, L = t.bars[i].low;
            const float pH = t.bars[i - 1].high, pL = t.bars[i - 1].low, PS = S[i - 1];
            float sar;
            if (rising) {
                if (double(L - PS) < -0.00001) {
                    sar = std::max(EP + AF0 * (L - EP), std::max(H, pH));
                    rising = false;
                    AF = AF0;
                    EP = L;
                } else {
                    if (double(H - EP) > 0.00001) {
                        EP = H;
                        AF = AF + STEP >= AFMAX ? AFMAX : AF + STEP;
                    }
                    sar = std::min(PS + AF * (EP - PS), std::min(L, pL));
                }
            } else {
                if (double(H - PS) > 0.00001) {
                    sar = std::min(PS + AF0 * (H - EP), std::min(L, pL));
                    rising = true;
                    AF = AF0;
                    EP = H;
                } else {
                    if (double(L - EP) < -0.00001) {
                        EP = L;
                        AF = AF + STEP >= AFMAX ? AFMAX : AF + STEP;
                    }
                    sar = std::max(PS + AF * (EP - PS), std::max(H, pH));
                }
            }
            S[i] = AsText(sar);
            stops[i] = sar;
            trend[i] = rising ? 0 : 1;
        }
        ASSERT_EQ(c.positionArray.size(), n);
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(chartstest::FloatBits(c.m_ZbData[i].zb_1), chartstest::FloatBits(stops[i]))
                << "bar " << i;
            ASSERT_EQ(c.positionArray[i], trend[i]) << "bar " << i;
        }
    }
}

TEST(IndicatorEdges, PaneRangeSeedsAndWindow) {
    KLineCalc c = MakeCalc(MakeBars(Wave(60, 10, 1, 100)), kParams);
    c.m_LeftNum = 30;
    c.m_DrawNum = 10;
    c.zbIndex = kCCI;
    c.calZB();
    float top = c.m_ZbData[29].zb_1, bottom = top;
    for (int i = 30; i < 40; ++i) {
        top = std::max(top, c.m_ZbData[size_t(i)].zb_1);
        bottom = std::min(bottom, c.m_ZbData[size_t(i)].zb_1);
    }
    EXPECT_EQ(c.m_MaxZb, top);
    EXPECT_EQ(c.m_MinZb, bottom);
    // KDJ with the window at the start: seeded at record 7, scanned from 8.
    c.m_LeftNum = 0;
    c.m_DrawNum = 3;
    c.zbIndex = kKDJ;
    c.calZB();
    float kTop = c.m_ZbData[7].zb_1;
    for (float v : {c.m_ZbData[7].zb_2, c.m_ZbData[7].zb_3, c.m_ZbData[8].zb_1, c.m_ZbData[8].zb_2,
                    c.m_ZbData[8].zb_3, c.m_ZbData[9].zb_1, c.m_ZbData[9].zb_2, c.m_ZbData[9].zb_3})
        kTop = std::max(kTop, v);
    EXPECT_EQ(c.m_MaxZb, kTop);
    // A window past the records leaves the range as it was.
    c.m_LeftNum = 500;
    c.m_MaxZb = 42;
    c.zbIndex = kCCI;
    c.calZB();
    EXPECT_EQ(c.m_MaxZb, 42);
    // SAR's range holds the visible price range.
    c.m_LeftNum = 20;
    c.m_MaxPrice = 1000;
    c.m_MinPrice = -1000;
    c.zbIndex = kSAR;
    c.calZB();
    EXPECT_EQ(c.m_MaxZb, 1000);
    EXPECT_EQ(c.m_MinZb, -1000);
}

}  // namespace

namespace {

TEST(IndicatorEdges, ChangedBarsAreReadAgain) {
    // The live merge changes the newest bar in place, and older bars arrive
    // in front: each calculation must see the bars as they are now.
    std::vector<Bar> wave = Wave(80, 10, 1, 100);
    KLineCalc live = MakeCalc(MakeBars(wave), kParams);
    for (int32_t index = 1; index < kIndicatorCount; ++index) {
        live.zbIndex = index;
        live.calZB();
        live.m_AnalyseData.back().closep += 0.5f;
        live.m_AnalyseData.back().volumn += 7;
        live.m_AnalyseData.insert(live.m_AnalyseData.begin(), live.m_AnalyseData[3]);
        live.m_ReadNum = int32_t(live.m_AnalyseData.size());
        live.m_DrawNum = live.m_ReadNum;
        live.calZB();
        KLineCalc fresh = MakeCalc(live.m_AnalyseData, kParams);
        fresh.zbIndex = index;
        fresh.calZB();
        for (size_t i = 0; i < fresh.m_ZbData.size(); ++i)
            for (int line = 1; line <= 4; ++line)
                ASSERT_EQ(chartstest::Line(live.m_ZbData[i], line),
                          chartstest::Line(fresh.m_ZbData[i], line))
                    << "indicator " << index << " bar " << i << " line " << line;
    }
}

}  // namespace

namespace {

// A long series runs its passes in pieces side by side; the lines must be
// those of the three plain passes all the same. With a period of 12,
// prices from 1.23 on keep every pass at 16 and more, values that are
// their own texts; lower ones take the rounding in some lanes or all.
TEST(IndicatorEdges, TrixIsThreeSmoothingPasses) {
    struct TrixCase {
        int n;
        float base, amplitude;
    };
    for (const TrixCase& t : {TrixCase{90, 10, 1}, TrixCase{4000, 10, 1}, TrixCase{4000, 1.2f, 0.3f},
                              TrixCase{4000, 0.05f, 0.02f}}) {
        const int n = t.n;
        SCOPED_TRACE(::testing::Message() << n << " bars about " << t.base);
        KLineCalc c = MakeCalc(MakeBars(Wave(n, t.base, t.amplitude, 100)), {{12, {12, 9}}});
        c.zbIndex = kTRIX;
        c.calZB();
        Series close;
        for (const Analyse_Unit& bar : c.m_AnalyseData) close.push_back(AsText(bar.closep));
        EZavCalcZb z;
        z.m_nDataNum = int16_t(n);
        Series tr = close;
        for (int pass = 0; pass < 3; ++pass) {
            Series in = tr;
            z.EXPMA(tr, in, 12);
        }
        for (size_t i = 1; i < size_t(n); ++i) {
            float expected = (tr[i] - tr[i - 1]) / tr[i - 1] * 100.0f;
            ASSERT_EQ(c.m_ZbData[i].zb_1, expected) << i;
        }
    }
}

}  // namespace

namespace {

// The smoothings of a long series run in pieces side by side; the lines
// must still be those of the plain steps, at every length and period (the
// longer periods leave fewer pieces room for their warm-up).
TEST(IndicatorEdges, DmiIsItsSmoothingStepsOneAfterAnother) {
    struct DmiCase {
        size_t n;
        int16_t period, adxPeriod;
    };
    for (const DmiCase& t :
         {DmiCase{70, 14, 6}, DmiCase{5000, 14, 6}, DmiCase{5000, 30, 20}, DmiCase{3000, 1, 1}}) {
        SCOPED_TRACE(::testing::Message() << t.n << " bars, " << t.period << "/" << t.adxPeriod);
        const size_t n = t.n;
        KLineCalc c = MakeCalc(MakeBars(Wave(int(n), 10, 1, 100)), {{9, {t.period, t.adxPeriod}}});
        c.zbIndex = kDMI;
        c.calZB();
        EZavCalcZb z;
        z.m_nDataNum = int16_t(n);
        Series C, H, L;
        for (const Analyse_Unit& bar : c.m_AnalyseData) {
            C.push_back(AsText(bar.closep));
            H.push_back(AsText(bar.highp));
            L.push_back(AsText(bar.lowp));
        }
        Series RC = C, TR(n), DMP(n), DMM(n), ADX(n);
        z.REF(RC, C, 1);
        Series RH = RC, RL = RC;
        z.REF(RH, H, 1);
        z.REF(RL, L, 1);
        for (size_t i = 0; i < n; ++i) {
            TR[i] =
                AsText(std::max({H[i] - L[i], std::fabs(H[i] - RC[i]), std::fabs(RC[i] - L[i])}));
            float hd = AsText(H[i] - RH[i]), ld = AsText(RL[i] - L[i]);
            DMP[i] = (hd > 0 && hd > ld) ? hd : 0.0f;
            DMM[i] = (ld > 0 && ld > hd) ? ld : 0.0f;
        }
        for (Series* s : {&TR, &DMP, &DMM}) z.EXPMEMA(*s, int16_t(n), t.period);
        for (size_t i = 0; i < n; ++i) {
            const float pdi = DMP[i] * 100.0f / TR[i], mdi = DMM[i] * 100.0f / TR[i];
            ASSERT_EQ(c.m_ZbData[i].zb_1, pdi) << i;
            ASSERT_EQ(c.m_ZbData[i].zb_2, mdi) << i;
            // No movement either way (the first bar): 0, as the guarded ratio
            // gives.
            ADX[i] = pdi + mdi == 0 ? 0.0f : AsText(std::fabs(mdi - pdi) / (pdi + mdi) * 100.0f);
        }
        z.EXPMEMA(ADX, int16_t(n), t.adxPeriod);
        Series ADXR = ADX;
        z.EXPMEMA(ADXR, int16_t(n), t.adxPeriod);
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(c.m_ZbData[i].zb_3, ADX[i]) << i;
            ASSERT_EQ(c.m_ZbData[i].zb_4, ADXR[i]) << i;
        }
    }
}

}  // namespace

namespace {

// MACD's averages, DIF and DEA run as one chain, in pieces side by side
// for a long series; the lines must be those of QLMEMA over the close, the
// difference, and QLMEMA over its tail, taken one after the other, for
// periods that take that chain and for those that do not (a short average
// longer than DEA's start, periods of 1).
TEST(IndicatorEdges, MacdIsItsAveragesOneAfterAnother) {
    struct MacdCase {
        int n;
        int16_t shortPeriod, longPeriod, deaPeriod;
    };
    for (const MacdCase& t : {MacdCase{4000, 12, 26, 9}, MacdCase{60, 12, 26, 9},
                              MacdCase{3000, 5, 40, 30}, MacdCase{2000, 30, 5, 3},
                              MacdCase{1500, 1, 1, 1}, MacdCase{36, 12, 26, 9}}) {
        SCOPED_TRACE(::testing::Message() << t.n << " bars, " << t.shortPeriod << "/"
                                          << t.longPeriod << "/" << t.deaPeriod);
        const int n = t.n;
        KLineCalc c = MakeCalc(MakeBars(Wave(n, 10, 1, 100)),
                               {{0, {t.shortPeriod, t.longPeriod, t.deaPeriod}}});
        c.zbIndex = kMACD;
        c.calZB();
        EZavCalcZb z;
        z.m_nDataNum = int16_t(n);
        Series S, G;
        for (const Analyse_Unit& bar : c.m_AnalyseData) S.push_back(bar.closep);
        G = S;
        z.QLMEMA(S, int16_t(n), t.shortPeriod);
        z.QLMEMA(G, int16_t(n), t.longPeriod);
        Series DIF(static_cast<size_t>(n));
        EZavCalcZb::SUB(S, G, int16_t(n), DIF);
        Series tail(DIF.begin() + (t.longPeriod - 1), DIF.end());
        z.QLMEMA(tail, int16_t(tail.size()), t.deaPeriod);
        for (int i = 0; i < n; ++i) {
            const float dea = i < t.longPeriod - 1 ? DIF[size_t(i)]
                                                   : tail[size_t(i - (t.longPeriod - 1))];
            ASSERT_EQ(c.m_ZbData[size_t(i)].zb_1, DIF[size_t(i)]) << i;
            ASSERT_EQ(c.m_ZbData[size_t(i)].zb_2, dea) << i;
        }
    }
}

}  // namespace
