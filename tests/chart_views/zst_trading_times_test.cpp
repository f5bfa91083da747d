// The trading-time answers the chart's hosts give: fixed sessions of the
// two A-share markets, the best-matching entry of the table elsewhere, the
// minute numbers and bar ends across breaks.
#include <gtest/gtest.h>

#include "zst_fixture.h"

using namespace zst_test;

TEST(ZstTradingTimes, AShareMarketsHaveFixedSessionsWhateverTheCode) {
    charts::ZstTradingTimes times(Table());
    for (uint8_t market : {uint8_t(0), uint8_t(1)}) {
        std::vector<std::string> list = {"stale"};
        EXPECT_EQ(times.getValidTimeWithMarketID(market, list, "anything"), 2);
        EXPECT_EQ(list, (std::vector<std::string>{"570", "690", "780", "900", "900", "900", "900",
                                                  "900"}));
        EXPECT_EQ(times.getTimeDistanceWithMarketID(market, "x"), 240);
    }
}

TEST(ZstTradingTimes, EntryChoiceByMarketAndLongestPattern) {
    auto table = std::make_shared<core::timecfgInfo>();
    table->timecfgs = {zst_test::Entry(31, "????", {930, 1200, 1300, 1600}),
                       zst_test::Entry(31, "08??", {900, 1200}),
                       zst_test::Entry(31, "08??", {1000, 1100}),
                       zst_test::Entry(40, "AB", {900, 1000})};
    charts::ZstTradingTimes times(table);
    std::vector<std::string> list;
    // The longer matching prefix wins; the first of equals keeps its place.
    EXPECT_EQ(times.getValidTimeWithMarketID(31, list, "0812"), 1);
    EXPECT_EQ(list.front(), "540");
    EXPECT_EQ(times.getTimeDistanceWithMarketID(31, "0812"), 180);
    // Market 71 also takes market 31's entries.
    EXPECT_EQ(times.getValidTimeWithMarketID(71, list, "0001"), 2);
    EXPECT_EQ(times.getTimeDistanceWithMarketID(71, "0001"), 330);
    // A pattern that does not match never wins; no entry leaves it empty.
    EXPECT_EQ(times.getValidTimeWithMarketID(40, list, "XY"), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(times.getTimeDistanceWithMarketID(99, "1"), 0);
}

TEST(ZstTradingTimes, MinuteNumbersOfTheAShareDay) {
    charts::ZstTradingTimes times(Table());
    struct Case {
        int h, m, want;
    } cases[] = {{9, 0, 1},     {9, 30, 1},   {9, 31, 2},    {11, 29, 120}, {11, 30, 120},
                 {12, 59, 120}, {13, 0, 121}, {14, 59, 240}, {15, 0, 0},    {16, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(times.getZavMinute(c.h, c.m, 1, "600000"), c.want) << c.h << ":" << c.m;
}

TEST(ZstTradingTimes, FourSessionMarketCountsTheDayAfterTheClose) {
    charts::ZstTradingTimes times(Table());
    // 9:00-10:15, 10:30-11:30, 13:30-15:00, 21:00-23:00: 345 minutes.
    EXPECT_EQ(times.getZavMinute(10, 20, 28, "ru"), 75);
    EXPECT_EQ(times.getZavMinute(10, 30, 28, "ru"), 76);
    EXPECT_EQ(times.getZavMinute(23, 30, 28, "ru"), 345);
    EXPECT_EQ(times.getZavMinute(9, 0, 99, "none"), 0);
}

TEST(ZstTradingTimes, BarEndsJumpTheBreaks) {
    charts::ZstTradingTimes times(Table());
    EXPECT_EQ(times.getMinuteFromFZ(0, 1, 1, "x"), 571);
    EXPECT_EQ(times.getMinuteFromFZ(119, 1, 1, "x"), 780);  // 11:30 reaches the break
    EXPECT_EQ(times.getMinuteFromFZ(120, 1, 1, "x"), 781);
    EXPECT_EQ(times.getMinuteFromFZ(239, 1, 1, "x"), 900);
    EXPECT_EQ(times.getMinuteFromFZ(500, 1, 1, "x"), 900);  // capped at the last close
    EXPECT_EQ(times.getMinuteFromFZ(0, 1, 99, "none"), 0);
}
