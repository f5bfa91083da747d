// The scale step and the value-to-position mapping: ranges of flat, limit
// and ordinary days, repairs of missing prices, five-day ranges, and the
// degenerate scales that must still give positions inside the panes.
#include <gtest/gtest.h>

#include <cstdint>

#include "zst_fixture.h"

using namespace zst_test;

namespace {

struct Range {
    const char* what;
    int32_t setcode;
    bool index;
    int dataPre;
    float close, high, low;
    std::vector<float> prices;
    float wantMax, wantMin, wantStep;
};

}  // namespace

TEST(ZstScales, PriceRangesOfOneDay) {
    const Range cases[] = {
        {"flat day", 1, false, 2, 10.0f, 0, 0, {10, 10, 10}, 10.02f, 9.98f, 0.01f},
        {"flat index", 1, true, 2, 3000.0f, 0, 0, {3000, 3000}, 3002.0f, 2998.0f, 1.0f},
        {"flat day of three decimals", 1, false, 3, 1.0f, 0, 0, {1, 1}, 1.002f, 0.998f, 0.001f},
        {"high 5% low 2%: symmetric at 5%",
         1,
         false,
         2,
         10.0f,
         10.5f,
         9.8f,
         {10.5f, 9.8f},
         10.5f,
         9.5f,
         0.25f},
        {"limit-up day",
         0,
         false,
         2,
         10.0f,
         11.0f,
         10.0f,
         {10.2f, 11.0f, 11.0f},
         11.0f,
         9.0f,
         0.5f},
        {"one point", 1, false, 2, 10.0f, 0, 0, {10.3f}, 10.3f, 9.7f, 0.15f},
        // No trade yet: a low of 0 does not pull the range down to 0.
        {"no low yet", 1, false, 2, 10.0f, 10.1f, 0, {10.1f}, 10.1f, 9.9f, 0.05f},
    };
    for (const Range& k : cases) {
        Chart c(true, true);
        auto q = Snapshot(k.setcode, "600001", k.close);
        q.zsflag = k.index;
        q.dataPre = k.dataPre;
        q.maxP = k.high;
        q.minP = k.low;
        std::vector<Minute_Unit> pts;
        for (float p : k.prices) pts.push_back(Point(570, p, k.close, 100));
        c.view->showMinute(pts, q);
        EXPECT_NEAR(c.view->maxPrice(), k.wantMax, 1e-3) << k.what;
        EXPECT_NEAR(c.view->minPrice(), k.wantMin, 1e-3) << k.what;
        EXPECT_NEAR(c.view->priceStep(), k.wantStep, 1e-4) << k.what;
    }
}

TEST(ZstScales, RepairsMissingPricesAndFaultyAverages) {
    Chart c(true, true);
    std::vector<Minute_Unit> pts = {Point(570, 0, 0, 1), Point(571, 10.1f, 0, 1),
                                    Point(572, 0, 10.05f, 1)};
    c.view->showMinute(pts, Snapshot(1, "600001", 10.0f));
    const auto& m = c.view->minuteData();
    EXPECT_EQ(m[0].now, 10.0f);  // first price: the previous close
    EXPECT_EQ(m[0].average, 10.0f);
    EXPECT_EQ(m[1].average, 10.0f);  // missing average: the one before
    EXPECT_EQ(m[2].now, 10.1f);      // missing price: the one before
    // An average 30% away from the close, prices within 2%: the one before.
    Chart d(true, true);
    d.view->showMinute({Point(570, 10.1f, 10.05f, 1), Point(571, 10.2f, 13.0f, 1)},
                       Snapshot(1, "600001", 10.0f));
    EXPECT_EQ(d.view->minuteData()[1].average, 10.05f);
}

TEST(ZstScales, FiveDayRangeAndMissingPrices) {
    Chart c(true, true);
    c.view->m_bduorzst = true;
    charts::mp_5zst_ans h;
    h.recentnum = 3;
    h.jyminlen = 10;
    h.num = 30;
    h.fClose = {12.0f, 11.0f, 10.0f, 0, 0};  // newest first as it arrives
    std::vector<Minute_Unit> pts;
    for (int i = 0; i < 30; ++i) pts.push_back(Point(1, 10.5f, 10.5f, 10));
    pts[5].now = 0;  // newest day (arrives first), kept last: day 2
    c.view->show5Minute(pts, h, Snapshot(1, "600001", 10.0f));
    const auto& m = c.view->minuteData();
    EXPECT_EQ(m[25].now, 12.0f);  // entry 2 of the oldest-first closes
    EXPECT_NEAR(c.view->maxPrice(), 12.0f * 1.005f, 1e-4);
    EXPECT_NEAR(c.view->minPrice(), 10.5f * 0.995f, 1e-4);
}

TEST(ZstScales, FiveDayPointsPastTheFifthDayTakeTheLastClose) {
    Chart c(true, true);
    c.view->m_bduorzst = true;
    charts::mp_5zst_ans h;
    h.recentnum = 5;
    h.jyminlen = 2;
    h.num = 10;
    h.fClose = {15, 14, 13, 12, 11};
    std::vector<Minute_Unit> pts(10, Point(1, 0, 0, 1));
    c.view->show5Minute(pts, h, Snapshot(1, "600001", 10.0f));
    // A live merge may add minutes past the five days: they stay on day 4.
    ASSERT_TRUE(c.view->refreshMinute(Snapshot(1, "600001", 10.0f), 9, 40));
    ASSERT_EQ(c.view->minuteData().size(), 11u);
    EXPECT_EQ(c.view->minuteData()[10].now, 15.0f);
}

TEST(ZstScales, VolumeAndOpenInterestScales) {
    Chart c(true, true);
    auto pts = Day(5, 10.0f);
    pts[2].nowvol = 1000;
    for (auto& p : pts) p.nowvol = std::min(p.nowvol, 1000);
    pts[0].activeCapital = 500;
    pts[1].activeCapital = 0;
    pts[3].activeCapital = 400;
    pts[4].activeCapital = 600;
    c.view->showMinute(pts, Snapshot(28, "ru", 10.0f));
    EXPECT_EQ(c.view->maxVol(), 1100);
    EXPECT_EQ(c.view->maxCCL(), 606);
    EXPECT_EQ(c.view->minCCL(), 392);
    auto q = Snapshot(1, "000001", 10.0f);
    q.zsflag = 1;
    c.view->showMinute(pts, q);
    EXPECT_EQ(c.view->maxVol(), 11);
    // The answer's volumes at the ends of their types: the widened scales
    // are held to an int's range.
    pts[2].nowvol = INT32_MAX;
    pts[4].activeCapital = UINT32_MAX;
    c.view->showMinute(pts, Snapshot(28, "ru", 10.0f));
    EXPECT_EQ(c.view->maxVol(), INT32_MAX);
    EXPECT_EQ(c.view->maxCCL(), INT32_MAX);
    EXPECT_EQ(c.view->minCCL(), 392);
}

TEST(ZstScales, MappingPutsRangeEdgesOnePointInsideThePanes) {
    Chart c(true, true);
    c.view->showMinute(Day(10, 10.0f), Snapshot(1, "600001", 10.0f));
    const float P = c.view->rowHeight();
    const float top = c.view->titleBand() + 5;
    const float vtop = c.view->titleBand() + 10 + 4 * P;
    EXPECT_FLOAT_EQ(c.view->getYFromValue(c.view->maxPrice(), 1), top + 1);
    EXPECT_FLOAT_EQ(c.view->getYFromValue(c.view->minPrice(), 1), top + 4 * P - 1);
    EXPECT_NEAR(c.view->getYFromValue(10.0f, 1), top + 2 * P, 1e-3);
    EXPECT_FLOAT_EQ(c.view->getYFromValue(1e9f, 1), top + 1);
    EXPECT_FLOAT_EQ(c.view->getYFromValue(0, 0), vtop + 2 * P - 1);
    EXPECT_FLOAT_EQ(c.view->getYFromValue(static_cast<float>(c.view->maxVol()), 0), vtop + 1);
    EXPECT_TRUE(std::isnan(c.view->getYFromValue(NAN, 1)));
    // The five-day mapping ignores the day.
    EXPECT_EQ(c.view->getYFromValue1(10.01f, 1, 0), c.view->getYFromValue1(10.01f, 1, 4));
}

TEST(ZstScales, DegenerateScalesGiveFinitePositions) {
    // No volume at all and a flat open interest: the bars and the line stand
    // on the volume pane's foot.
    Chart c(true, true);
    std::vector<Minute_Unit> pts = {Point(570, 10, 10, 0), Point(571, 10, 10, 0)};
    pts[0].activeCapital = pts[1].activeCapital = 0;
    c.view->showMinute(pts, Snapshot(28, "ru", 10.0f));
    ASSERT_EQ(c.view->maxVol(), 0);
    const float P = c.view->rowHeight();
    const float vtop = c.view->titleBand() + 10 + 4 * P;
    EXPECT_FLOAT_EQ(c.view->getYFromValue(0, 0), vtop + 2 * P - 1);
    EXPECT_FLOAT_EQ(c.view->getCCLYFromValue(0), vtop + 2 * P - 1);
    // No previous close either: every position is still a number.
    Chart d(true, true);
    d.view->showMinute({Point(570, 10, 10, 0)}, Snapshot(1, "600001", 0.0f));
    auto rec = d.Draw();
    EXPECT_TRUE(AllFinite(*rec));
    EXPECT_TRUE(std::isfinite(d.view->getYFromValue(5.0f, 1)));
    EXPECT_TRUE(d.view->maxChangeLabel()->text().empty());
}
