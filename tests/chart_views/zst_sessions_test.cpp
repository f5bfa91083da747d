// The chart's trading times against the loopback server's day: the hosts'
// answers over the pack's trading-time table place every minute the server
// sends at the clock minute the server gives it; and the live merge driven
// by the clock seam appends a new minute and replaces a repeated one.
#include <gtest/gtest.h>

#include <ctime>

#include "clock/clock.h"
#include "config_pack.h"
#include "files/folders.h"
#include "loopback/market_model.h"
#include "temp_folder.h"
#include "zst_fixture.h"

using namespace zst_test;

TEST(ZstSessions, ServerMinutesFallWhereThePacksTradingTimesPutThem) {
    TempFolder root;
    platform::Folders::SetRoot(root.Path());
    platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
    std::string error;
    ASSERT_EQ(shell::InstallFirstPack(platform::Folders::Caches(),
                                      std::string(CLIENT_PACK_DIR) + "/home.zip", "1.0", &error),
              shell::PackResult::kInstalled)
        << error;
    auto table = std::make_shared<core::timecfgInfo>();
    table->loadTimeCfgFromFile();
    platform::Folders::SetRoot("");
    charts::ZstTradingTimes times(table);

    const loopback::MarketModel model(5);
    tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 10;
    t.tm_hour = 17;
    t.tm_isdst = -1;
    const int64_t evening = static_cast<int64_t>(mktime(&t)) * 1000;
    int checked[3] = {0, 0, 0};
    for (const loopback::Security& s : model.securities()) {
        const int kind = s.market == 31 ? 2 : s.market;
        if (checked[kind] >= 2) continue;
        ++checked[kind];
        const auto points = model.MinutesAt(s, evening);
        ASSERT_EQ(static_cast<int>(points.size()),
                  times.getTimeDistanceWithMarketID(static_cast<uint8_t>(s.market), s.code))
            << s.code;
        // Each point carries the clock minute it ends at; the minute that
        // began just before is the point's trading-minute number.
        for (size_t i = 0; i < points.size(); ++i) {
            const int begun = points[i].minute - 1;
            ASSERT_EQ(times.getZavMinute(begun / 60, begun % 60, s.market, s.code),
                      static_cast<int32_t>(i + 1))
                << s.code << " point " << i;
        }
    }
    EXPECT_EQ(checked[2], 2) << "Hong Kong securities were checked";
}

namespace {

// The hour and minute of the clock seam's local time.
std::pair<int, int> ClockHourMinute() {
    const time_t now = static_cast<time_t>(clib::ClockWallMillis() / 1000);
    tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_hour, parts.tm_min};
}

int64_t ZstSessionsTodayAt(int hour, int minute, int second) {
    const time_t now = time(nullptr);
    tm t{};
    localtime_r(&now, &t);
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t)) * 1000;
}

}  // namespace

TEST(ZstSessions, LiveMergeFollowsTheClock) {
    clib::ManualClock clock(ZstSessionsTodayAt(9, 39, 10));
    clib::ScopedClock scoped(&clock);
    Chart c(true, true);
    std::vector<Minute_Unit> pts;
    for (int i = 0; i < 10; ++i) pts.push_back(Point(static_cast<int16_t>(570 + i), 10, 10, 100));
    c.view->showMinute(pts, Snapshot(1, "600001", 10.0f));
    auto merge = [&](float price, float volume) {
        auto q = Snapshot(1, "600001", 10.0f);
        q.nowP = price;
        q.volume = volume;
        const auto [h, m] = ClockHourMinute();
        return c.view->refreshMinute(q, h, m);
    };
    // 9:39 is the tenth minute: the last point takes the quote.
    ASSERT_TRUE(merge(10.1f, 1050));
    EXPECT_EQ(c.view->minuteData().size(), 10u);
    EXPECT_EQ(c.view->minuteData()[9].nowvol, 150);
    clock.Advance(60 * 1000);
    ASSERT_TRUE(merge(10.2f, 1100));
    ASSERT_EQ(c.view->minuteData().size(), 11u);
    EXPECT_EQ(c.view->minuteData()[10].now, 10.2f);
    EXPECT_EQ(c.view->minuteData()[10].minute, 580);
    // Later in the same minute: replaced, not appended.
    clock.Advance(30 * 1000);
    ASSERT_TRUE(merge(10.3f, 1200));
    ASSERT_EQ(c.view->minuteData().size(), 11u);
    EXPECT_EQ(c.view->minuteData()[10].now, 10.3f);
    EXPECT_EQ(c.view->minuteData()[10].nowvol, 1200 - 1050);
    // Two minutes skipped: the host must load the day again.
    clock.Advance(2 * 60 * 1000);
    EXPECT_FALSE(merge(10.4f, 1300));
}
