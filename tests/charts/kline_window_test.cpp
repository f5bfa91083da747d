// The K-line chart's window, scales and moving averages at their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "float_bits.h"
#include "kline_setup.h"

using namespace charts;
using chartstest::FlatBars;
using chartstest::MakeCalc;

namespace {

KLineCalc Window(size_t bars, int32_t slots, float width, bool dynamic) {
    std::vector<float> closes(bars, 10.0f);
    KLineCalc c = MakeCalc(FlatBars(closes), {});
    c.m_DrawNum = slots;
    c.drawWidth = width;
    c.m_bdynaMode = dynamic;
    return c;
}

TEST(KLineWindow, PitchAndBodyWidth) {
    struct Case {
        const char* name;
        size_t bars;
        int32_t slots;
        float width;
        bool dynamic;
        float pitch, body, cross;
    } cases[] = {
        {"a single bar keeps the slot pitch", 1, 80, 404, false, 5, 2.75f, 1.375f},
        {"two bars fill the width, capped", 2, 80, 404, false, 54, 29.7f, 14.85f},
        {"dynamic with few bars is capped too", 2, 80, 404, true, 54, 29.7f, 14.85f},
        {"dynamic with six bars is not capped", 6, 80, 404, true, 400.0f / 6, 0.55f * 400 / 6,
         0.275f * 400 / 6},
        {"static below 20 slots", 100, 15, 404, false, 20.2f, 11.11f, 5.555f},
        {"more than 200 slots", 1000, 250, 2504, false, 10, 0.1f, 0.05f},
        {"a narrow pitch loses a point", 200, 100, 154, true, 1.5f, 0.5f, 0.25f},
        {"no slots in a dynamic chart", 10, 0, 404, true, 20.2f, 11.11f, 5.555f},
    };
    for (const Case& c : cases) {
        KLineCalc k = Window(c.bars, c.slots, c.width, c.dynamic);
        k.calData();
        EXPECT_FLOAT_EQ(k.dPer, c.pitch) << c.name;
        EXPECT_NEAR(k.m_dWidth, c.body, 1e-4) << c.name;
        EXPECT_NEAR(k.crossDPer, c.cross, 1e-4) << c.name;
    }
}

TEST(KLineWindow, CursorAndLiveUpdateRule) {
    KLineCalc none = Window(0, 80, 404, false);
    none.calData();
    EXPECT_EQ(none.cursor, -1);
    KLineCalc k = Window(50, 80, 404, true);
    k.m_LeftNum = 10;
    k.calData();
    EXPECT_EQ(k.cursor, 49);
    k.cursor = 7;
    // The live update keeps the cursor, takes 3 points of margin, uses 20
    // slots below 20 whatever the mode and always caps the pitch.
    k.calDataEx();
    EXPECT_EQ(k.cursor, 7);
    EXPECT_FLOAT_EQ(k.dPer, 401.0f / 80);
    k.m_DrawNum = 5;
    k.calDataEx();
    EXPECT_FLOAT_EQ(k.dPer, 404.0f / 20);
    KLineCalc wide = Window(10, 20, 2000, true);
    wide.calDataEx();
    EXPECT_FLOAT_EQ(wide.dPer, 54);
    EXPECT_FLOAT_EQ(wide.m_dWidth, 29.7f);
    // The window is worked out only for a valid zoom entry.
    KLineCalc z = Window(10, 80, 404, false);
    z.drawNumArray = {40, 80};
    z.drawIndex = 2;
    z.prepareData();
    EXPECT_EQ(z.dPer, 0);
    z.drawIndex = 1;
    z.prepareData();
    EXPECT_FLOAT_EQ(z.dPer, 400.0f / 10);
}

KLineCalc Scale(std::vector<chartstest::Bar> bars, std::vector<int16_t> periods = {5, 10, 20}) {
    KLineCalc c = MakeCalc(chartstest::MakeBars(bars), {{kPriceAverageType, periods}});
    c.m_fPerUnitHeight = 30;
    return c;
}

TEST(KLineScale, ExtremesMarginsAndUnits) {
    KLineCalc c = Scale({{10, 10.5f, 10, 10.2f, 100}, {10, 10.5f, 10.1f, 10.2f, 300}});
    c.calIt();
    EXPECT_EQ(c.m_MaxIndex, 0) << "equal highs: the earlier bar";
    EXPECT_EQ(c.m_MinIndex, 0);
    EXPECT_FLOAT_EQ(c.m_MaxPrice, 10.51575f);
    EXPECT_FLOAT_EQ(c.m_MinPrice, 9.985f);
    EXPECT_EQ(c.m_MaxVol, 303);
    EXPECT_FLOAT_EQ(c.m_PricePerUnit, 30 * 6 / (10.51575f - 9.985f));
    c.m_btwomode = true;
    c.calIt();
    EXPECT_FLOAT_EQ(c.m_PricePerUnit, 30 * 8 / (10.51575f - 9.985f));

    // A price of 0 takes the ratio 0.01: margin 0.0015.
    KLineCalc zero = Scale({{1, 2, 0, 1, 1}});
    zero.calIt();
    EXPECT_FLOAT_EQ(zero.m_MaxPrice, 2 * 1.0015f);
    EXPECT_FLOAT_EQ(zero.m_MinPrice, 0);
}

TEST(KLineScale, AveragesEnterFromTheirPeriod) {
    KLineCalc c = Scale({{10, 11, 9, 10, 1}, {10, 11, 9, 10, 1}}, {1, 5, 5});
    c.m_AnalyseData[0].maFive = 50;  // bar 0 is below period 1: kept out
    c.m_AnalyseData[1].maFive = 12;
    c.m_AnalyseData[1].maTen = 100;  // bar 1 is below period 5: kept out
    c.calIt();
    EXPECT_FLOAT_EQ(c.m_MaxPrice, 12 * 1.01f);
    EXPECT_FLOAT_EQ(c.m_MinPrice, 9 * 0.99f);
}

TEST(KLineScale, EmptyAndFlatWindowsStayFinite) {
    KLineCalc past = Scale({{10, 11, 9, 10, 1}});
    past.m_MaxIndex = 4;
    past.m_LeftNum = 3;
    past.calIt();
    EXPECT_EQ(past.m_MaxPrice, 0);
    EXPECT_EQ(past.m_MinPrice, 0);
    EXPECT_EQ(past.m_MaxVol, 0);
    EXPECT_EQ(past.m_MaxIndex, 4);
    EXPECT_EQ(past.m_PricePerUnit, 0);
    // One flat bar: the range is widened around its price.
    KLineCalc flat = Scale({{10, 10, 10, 10, 1}});
    flat.calIt();
    EXPECT_FLOAT_EQ(flat.m_MaxPrice, 10.1f);
    EXPECT_FLOAT_EQ(flat.m_MinPrice, 9.9f);
    EXPECT_TRUE(std::isfinite(flat.m_PricePerUnit));
    // A volume past the 64-bit range saturates.
    KLineCalc huge = Scale({{10, 11, 9, 10, std::numeric_limits<int64_t>::max()}});
    huge.calIt();
    EXPECT_EQ(huge.m_MaxVol, std::numeric_limits<int64_t>::max());
}

TEST(PriceAverages, PeriodsPlaceholdersAndClamping) {
    std::vector<float> closes;
    for (int i = 0; i < 100; ++i) closes.push_back(float(i));
    KLineCalc c = MakeCalc(FlatBars(closes), {{kPriceAverageType, {5, 10, 20}}});
    c.calMA();
    EXPECT_EQ(c.m_AnalyseData[3].maFive, kAverageUndefined);
    EXPECT_FLOAT_EQ(c.m_AnalyseData[4].maFive, 2);
    EXPECT_EQ(c.m_AnalyseData[18].maTwn, kAverageUndefined);
    EXPECT_FLOAT_EQ(c.m_AnalyseData[19].maTwn, 9.5f);
    EXPECT_FLOAT_EQ(c.m_AnalyseData[99].maTen, 94.5f);

    KLineCalc three = MakeCalc(FlatBars({1, 3, 7}), {{kPriceAverageType, {5, 5, 5}}});
    three.calMA();
    EXPECT_EQ(three.m_AnalyseData[0].maFive, kAverageUndefined);
    EXPECT_FLOAT_EQ(three.m_AnalyseData[1].maFive, 2);
    EXPECT_FLOAT_EQ(three.m_AnalyseData[2].maFive, 5);

    // One bar, or no definition: periods of 0 give the placeholder, not 0/0.
    for (auto params : {chartstest::ParamTable{}, chartstest::ParamTable{{22, {5, 10, 20}}}}) {
        KLineCalc one = MakeCalc(
            FlatBars(params.empty() ? std::vector<float>{4, 5} : std::vector<float>{4}), params);
        one.calMA();
        for (const Analyse_Unit& bar : one.m_AnalyseData) {
            EXPECT_EQ(bar.maFive, kAverageUndefined);
            EXPECT_EQ(bar.maTwn, kAverageUndefined);
        }
    }
}

TEST(VolumeAverages, FiveAndTenBars) {
    std::vector<chartstest::Bar> bars;
    for (int i = 0; i < 12; ++i) bars.push_back({1, 1, 1, 1, (i + 1) * 10});
    KLineCalc c = MakeCalc(chartstest::MakeBars(bars), {});
    c.calVol();
    ASSERT_EQ(c.m_ZbData.size(), 12u);
    EXPECT_EQ(c.m_ZbData[3].vol_Five, 40);
    EXPECT_EQ(c.m_ZbData[4].vol_Five, 30);
    EXPECT_EQ(c.m_ZbData[5].vol_Five, 40);
    EXPECT_EQ(c.m_ZbData[8].vol_Ten, 90);
    EXPECT_EQ(c.m_ZbData[9].vol_Ten, 55);

    // Records beyond the bars (bars were dropped) stay as they were.
    c.m_AnalyseData.resize(6);
    c.m_ReadNum = 6;
    c.m_ZbData[10].vol_Five = -7;
    c.calVol();
    EXPECT_EQ(c.m_ZbData.size(), 12u);
    EXPECT_EQ(c.m_ZbData[10].vol_Five, -7);
    EXPECT_EQ(c.m_ZbData[5].vol_Ten, 60);
    // More bars read than held: no record is filled from a missing bar.
    c.m_ReadNum = 20;
    c.calVol();
    EXPECT_EQ(c.m_ZbData.size(), 20u);
    EXPECT_EQ(c.m_ZbData[10].vol_Five, 0);
}

// Volumes too large for a float to hold exactly: each average is its own
// sum oldest first, as the plain loops over the bars give it.
TEST(VolumeAverages, LargeVolumesAsThePlainSums) {
    std::vector<chartstest::Bar> bars;
    for (int64_t i = 0; i < 300; ++i)
        bars.push_back({1, 1, 1, 1, (int64_t(1) << 40) + i * 987654321 % 1000003 * (i % 3 + 1)});
    KLineCalc c = MakeCalc(chartstest::MakeBars(bars), {});
    c.calVol();
    std::vector<float> five(bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        float sum = 0;
        for (size_t j = i < 4 ? i : i - 4; j <= i; ++j) sum += float(bars[j].volume);
        five[i] = i < 4 ? float(bars[i].volume) : sum / 5.0f;
        const float ten = i < 9 ? float(bars[i].volume) : (five[i] + five[i - 5]) * 0.5f;
        ASSERT_EQ(c.m_ZbData[i].vol_Five, five[i]) << i;
        ASSERT_EQ(c.m_ZbData[i].vol_Ten, ten) << i;
    }
}

// The pass's bar fields follow a bar changed in place, wherever it lies
// among the bars and whichever field changed, down to the sign of a zero.
TEST(VolumeAverages, BarFieldsFollowOneChangedBar) {
    std::vector<chartstest::Bar> wave;
    for (int i = 0; i < 61; ++i) {
        const float p = 10.0f + 0.01f * float(i % 9);
        wave.push_back({p, p + 0.5f, p - 0.5f, p + 0.1f, 1000 + i});
    }
    for (size_t at : {size_t(0), size_t(5), size_t(7), size_t(8), size_t(31), size_t(56), size_t(60)}) {
        for (int field = 0; field < 5; ++field) {
            SCOPED_TRACE(::testing::Message() << "bar " << at << " field " << field);
            KLineCalc c = MakeCalc(chartstest::MakeBars(wave), {});
            Analyse_Unit& bar = c.m_AnalyseData[at];
            bar.openp = bar.highp = bar.lowp = bar.closep = 0.0f;
            c.calVol();
            float* prices[4] = {&bar.openp, &bar.highp, &bar.lowp, &bar.closep};
            if (field < 4) {
                *prices[field] = -0.0f;
            } else {
                bar.volumn += 1;
            }
            c.calVol();
            KLineCalc fresh = MakeCalc(c.m_AnalyseData, {});
            fresh.calVol();
            for (size_t f = 0; f < 5; ++f) {
                for (size_t i = 0; i < wave.size(); ++i) {
                    ASSERT_EQ(chartstest::FloatBits(c.fieldCache.raw[f][i]),
                              chartstest::FloatBits(fresh.fieldCache.raw[f][i]))
                        << "field " << f << " entry " << i;
                    ASSERT_EQ(chartstest::FloatBits(c.fieldCache.text[f][i]),
                              chartstest::FloatBits(fresh.fieldCache.text[f][i]))
                        << "text " << f << " entry " << i;
                }
            }
        }
    }
}

}  // namespace
