// The tick row rules: market types, time texts, volume texts with their
// units in each row style, colours of large trades, the buy/sell marks and
// the futures deal types, and the order-book volume texts.
#include "tick_rules.h"

#include <gtest/gtest.h>

#include "zav_util.h"

namespace {

using quotes::TickStyle;

TEST(TickRulesTest, MarketTypesAndTimeTexts) {
    for (auto [code, type] : {std::pair{0, 100},
                              {1, 100},
                              {58, 100},
                              {71, 101},
                              {22, 101},
                              {47, 102},
                              {28, 102},
                              {77, 103},
                              {-1, 103},
                              {2, 103},
                              {76, 103}}) {
        EXPECT_EQ(quotes::TickMarketType(int16_t(code)), type) << code;
    }
    EXPECT_EQ(quotes::TimeFromSecond(0), "00:00");
    EXPECT_EQ(quotes::TimeFromSecond(34215), "09:30");
    EXPECT_EQ(quotes::TimeFromSecond(54059), "15:00");
    EXPECT_EQ(quotes::TimeFromSecond(86399), "23:59");
    EXPECT_EQ(quotes::TimeFromMinute(570), "09:30");
    EXPECT_EQ(quotes::TimeFromMinute(599), "09:59");
    EXPECT_EQ(quotes::TimeFromMinute(600), "10:00");
    EXPECT_EQ(quotes::TimeFromMinute(605), "10:05");
    EXPECT_EQ(quotes::TimeFromMinute(1500), "25:00");
}

TEST(TickRulesTest, VolumeTextsByStyleMarketAndIndex) {
    struct Case {
        uint32_t v;
        int16_t type;
        bool index;
        TickStyle style;
        const char* text;
    };
    const Case cases[] = {
        // Tick list, stocks.
        {9999, 100, false, TickStyle::kTickList, "9999"},
        {10000, 100, false, TickStyle::kTickList, "1万"},
        {15000, 100, false, TickStyle::kTickList, "2万"},
        {123456789, 100, false, TickStyle::kTickList, "1.2亿"},
        // Indexes of type 100 count in hundreds.
        {99, 100, true, TickStyle::kTickList, "9900"},
        {100, 100, true, TickStyle::kTickList, "1万"},
        {1234, 100, true, TickStyle::kTickList, "12万"},
        {1000000, 100, true, TickStyle::kTickList, "1.0亿"},
        // Hong Kong and other indexes show units from 100,000 on.
        {99999, 101, true, TickStyle::kTickList, "99999"},
        {100000, 101, true, TickStyle::kTickList, "10万"},
        {99999, 103, true, TickStyle::kTickList, "99999"},
        {15000, 102, true, TickStyle::kTickList, "1.5万"},
        // Five-level style: stocks without units, others with one decimal.
        {20000000, 100, false, TickStyle::kFiveLevel, "20000000"},
        {12345, 101, false, TickStyle::kFiveLevel, "1.2万"},
        {150, 100, true, TickStyle::kFiveLevel, "1.5万"},
        // Ten-level style: whole ten-thousands.
        {20000000, 100, false, TickStyle::kTenLevel, "20000000"},
        {19999, 103, false, TickStyle::kTenLevel, "1万"},
        // The full list.
        {14999, 100, false, TickStyle::kFullList, "1万"},
        {99999, 101, false, TickStyle::kFullList, "9万"},
        {99999, 103, true, TickStyle::kFullList, "99999"},
        {15000, 102, true, TickStyle::kFullList, "1.5万"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotes::TickVolumeText(c.v, c.type, c.index, c.style, false), c.text)
            << c.v << " type " << c.type << " index " << c.index << " style " << int(c.style);
    }
}

TEST(TickRulesTest, LargeTradesStandOutOnlyForStocksOfTypeHundred) {
    using quotes::TickColour;
    EXPECT_EQ(quotes::TickVolumeColour(100, false, 499), TickColour::kText);
    EXPECT_EQ(quotes::TickVolumeColour(100, false, 500), TickColour::kLargeTrade);
    EXPECT_EQ(quotes::TickVolumeColour(100, true, 5000), TickColour::kText);
    EXPECT_EQ(quotes::TickVolumeColour(101, false, 5000), TickColour::kText);
    EXPECT_EQ(quotes::TickPriceColour(10.1f, 10.0f), TickColour::kUp);
    EXPECT_EQ(quotes::TickPriceColour(9.9f, 10.0f), TickColour::kDown);
    EXPECT_EQ(quotes::TickPriceColour(10.0f, 10.0f), TickColour::kLevel);
    // Without a close every positive price rises.
    EXPECT_EQ(quotes::TickPriceColour(0.01f, 0), TickColour::kUp);
}

TEST(TickRulesTest, MarksOfStocksHongKongAndIndexes) {
    using quotes::TickColour;
    quotes::TickInfo t;
    for (auto [flag, text] : {std::pair{0, "B"}, {1, "S"}}) {
        t.inOutFlag = flag;
        const auto mark = quotes::TickMarkOf(t, 1, false, false);
        EXPECT_TRUE(mark.shown);
        EXPECT_EQ(mark.text, text);
        EXPECT_EQ(mark.colour, flag == 0 ? TickColour::kUp : TickColour::kDown);
    }
    t.inOutFlag = 2;
    EXPECT_FALSE(quotes::TickMarkOf(t, 0, false, false).shown);
    t.inOutFlag = 0;
    EXPECT_FALSE(quotes::TickMarkOf(t, 0, true, false).shown);    // index
    EXPECT_FALSE(quotes::TickMarkOf(t, 71, false, false).shown);  // Hong Kong
    t.hkinoutflag = 1;
    EXPECT_FALSE(quotes::TickMarkOf(t, 31, false, false).shown);
    EXPECT_EQ(quotes::TickMarkWidth(100, false), 20);
    EXPECT_EQ(quotes::TickMarkWidth(101, false), 5);
    EXPECT_EQ(quotes::TickMarkWidth(102, true), 35);
    EXPECT_EQ(quotes::TickMarkWidth(103, false), 5);
}

TEST(TickRulesTest, FuturesDealTypesAndTheirColours) {
    struct Case {
        int32_t flag;
        uint32_t vol;
        int16_t code;
        const char* text;
    };
    const Case cases[] = {
        {0, 10, 28, "双开"},     {1000, 10, 28, "双平"},  {500, 10, 28, "多换"},
        {10500, 10, 28, "空换"}, {200, 10, 28, "多开"},   {10200, 10, 28, "空开"},
        {800, 10, 28, "空平"},   {10800, 10, 28, "多平"}, {20500, 10, 28, "换手"},
        {20200, 10, 28, "开仓"}, {20800, 10, 28, "平仓"}, {250, 10, 28, "多开"},
        {500, 5, 47, "多换"},    {700, 0, 28, "双开"},
    };
    for (const Case& c : cases) {
        quotes::TickInfo t;
        t.inOutFlag = c.flag;
        t.nowVol = c.vol;
        EXPECT_EQ(quotes::FuturesDealType(t, c.code), c.text) << c.flag << "/" << c.vol;
        const auto mark = quotes::TickMarkOf(t, c.code, false, false);
        EXPECT_TRUE(mark.shown);
        EXPECT_EQ(mark.text, c.text);
        // The shown volume is never doubled.
        EXPECT_EQ(t.nowVol, c.vol);
    }
    quotes::TickInfo t;
    t.nowVol = 10;
    using quotes::TickColour;
    for (auto [flag, colour] : {std::pair{9999, TickColour::kUp},
                                {-9999, TickColour::kUp},
                                {10000, TickColour::kDown},
                                {-10000, TickColour::kLevel}}) {
        t.inOutFlag = flag;
        EXPECT_EQ(quotes::TickMarkOf(t, 28, false, false).colour, colour) << flag;
    }
}

TEST(TickRulesTest, OrderBookVolumesAndPriceFlags) {
    EXPECT_EQ(quotes::LevelVolumeText5(9999), "9999");
    EXPECT_EQ(quotes::LevelVolumeText5(12345), "1.2万");
    EXPECT_EQ(quotes::LevelVolumeText5(1000000), "100万");
    EXPECT_EQ(quotes::LevelVolumeText5(250000000), "2亿");
    EXPECT_EQ(quotes::LevelVolumeText10(123456, true), "12.3万");
    EXPECT_EQ(quotes::LevelVolumeText10(123456, false), "123456");
    EXPECT_EQ(quotes::LevelVolumeText10(9999, true), "9999");
    EXPECT_EQ(quotes::LevelPriceFlag(10.1f, 10), 0);
    EXPECT_EQ(quotes::LevelPriceFlag(9.9f, 10), 1);
    EXPECT_EQ(quotes::LevelPriceFlag(10, 10), 2);
}

}  // namespace
