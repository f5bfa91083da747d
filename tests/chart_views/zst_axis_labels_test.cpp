// The value labels of the scale step: price and change texts, the volume in
// 万 and 亿, the right margin that fits them, and the notice of the volume
// pane by market.
#include <gtest/gtest.h>

#include "device/main_screen.h"
#include "zst_fixture.h"

using namespace zst_test;

TEST(ZstAxisLabels, VolumeTextsByMarket) {
    struct Case {
        int32_t setcode;
        const char* code;
        int32_t volume;  // the largest minute volume; the scale is 1.1 times it
        const char* want;
    } cases[] = {
        {1, "600001", 77273, "85000"},         {1, "600001", 112233, "12.3万"},
        {1, "600001", 227272728, "25000.0万"}, {31, "00700", 90909, "99999"},
        {31, "00700", 90909091, "10000.0万"},  {31, "00700", 227272728, "2.5亿"},
    };
    for (const Case& k : cases) {
        Chart c(false, false);
        std::vector<Minute_Unit> pts = {Point(570, 10, 10, k.volume)};
        c.view->showMinute(pts, Snapshot(k.setcode, k.code, 10.0f));
        EXPECT_EQ(c.view->maxVolumeLabel()->text(), k.want) << k.volume;
    }
}

TEST(ZstAxisLabels, PriceAndChangeTexts) {
    Chart c(true, true);
    auto q = Snapshot(1, "600001", 10.0f);
    q.maxP = 10.1951f;
    q.minP = 9.8049f;
    c.view->showMinute({Point(570, 10.1951f, 10, 1), Point(571, 9.8049f, 10, 1)}, q);
    EXPECT_EQ(c.view->maxPriceLabel()->text(), "10.20");
    EXPECT_EQ(c.view->minPriceLabel()->text(), "9.80");
    // The bottom change is that of the price as shown.
    EXPECT_EQ(c.view->minChangeLabel()->text(), "-2.00%");
    EXPECT_EQ(c.view->maxChangeLabel()->text(), "1.95%");
    auto index = Snapshot(1, "000001", 3000.0f);
    index.zsflag = 1;
    index.maxP = 3002.4f;
    c.view->showMinute({Point(570, 3002.4f, 3000, 1)}, index);
    EXPECT_EQ(c.view->maxPriceLabel()->text(), "3002");
}

TEST(ZstAxisLabels, PlainLayoutMarginFitsTheLabels) {
    Chart c(false, false);
    c.view->showMinute({Point(570, 10.02f, 10, 10)}, Snapshot(1, "600001", 10.0f));
    EXPECT_EQ(c.view->rightBlank(), 35);
    const float section = c.view->sectionWidth();
    // A wide price widens the margin and the sections follow.
    c.view->showMinute({Point(570, 123456.78f, 123456, 10)}, Snapshot(1, "600001", 123456.0f));
    EXPECT_GT(c.view->rightBlank(), 35);
    EXPECT_LT(c.view->sectionWidth(), section);
    EXPECT_EQ(c.view->maxPriceLabel()->frame().x(),
              std::trunc(float(c.view->width()) - c.view->rightBlank() + 2));
    platform::MainScreen pad;
    pad.idiom = platform::InterfaceIdiom::kPad;
    platform::SetMainScreen(pad);
    Chart t(false, false);
    t.view->showMinute({Point(570, 10.02f, 10, 10)}, Snapshot(1, "600001", 10.0f));
    EXPECT_EQ(t.view->rightBlank(), 60);
    platform::SetMainScreen({});
}

TEST(ZstAxisLabels, NoticeOfTheVolumePane) {
    struct Case {
        const char* what;
        int32_t setcode;
        bool index, realTime, caption;
        int provider;
        const char* text;
        double alpha;
    } cases[] = {
        {"HK delayed", 31, false, false, false, 0, "行情延迟最少15分钟", 1},
        {"HK delayed, provider", 31, false, false, false, 1,
         "数据至少延迟15分钟(行情由Zav公司提供)", 1},
        {"HK real time, provider", 31, false, true, false, 1, "行情由Zav公司提供", 1},
        {"HK real time", 31, false, true, false, 0, "", 0},
        {"futures", 28, false, false, false, 0, "持仓量 ", 1},
        {"futures in the caption layout", 28, false, false, true, 0, "", 1},
        {"futures index", 28, true, false, false, 0, "", 0},
        {"HK delayed in the caption layout", 31, false, false, true, 0, "行情延迟最少15分钟", 1},
        {"A share", 1, false, false, false, 0, "", 0},
    };
    for (const Case& k : cases) {
        auto colours = DistinctColours();
        colours->m_nggqsflag = k.provider;
        Chart c(k.caption, false, {0, 0, 375, 300}, colours);
        c.host->realTime = k.realTime;
        auto q = Snapshot(k.setcode, "00700", 10.0f);
        q.zsflag = k.index;
        c.view->showMinute(Day(5, 10.0f), q);
        EXPECT_EQ(c.view->noticeLabel()->text(), k.text) << k.what;
        EXPECT_EQ(c.view->noticeLabel()->alpha(), k.alpha) << k.what;
    }
}
