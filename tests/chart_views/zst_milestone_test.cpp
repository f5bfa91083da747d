// The intraday chart over the real session stack and the loopback server:
// one security's minute answer fills the chart, and the polls of the next
// two minutes extend it by two minutes whose prices are the server's.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "bridge_rig.h"
#include "chart_records.h"
#include "clock/clock.h"
#include "loopback/market_model.h"
#include "market_client_rig.h"
#include "temp_folder.h"
#include "scoped_time_zone.h"
#include "zst_fixture.h"

namespace {

using marketrig::Client;

// Today at a local time.
int64_t TodayAt(int hour, int minute, int second) {
    const time_t now = time(nullptr);
    tm t{};
    localtime_r(&now, &t);
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t)) * 1000;
}

platform::Data MinuteRequest(uint16_t market, const std::string& code) {
    platform::Data r(40, 0);
    r[0] = 4653 & 0xFF;
    r[1] = 4653 >> 8;
    r[2] = static_cast<uint8_t>(market);
    std::memcpy(r.data() + 4, code.data(), code.size());
    r[30] = 1;
    return r;
}

float F32(const platform::Data& d, size_t at) {
    float v = 0;
    std::memcpy(&v, d.data() + at, 4);
    return v;
}

// The points and the snapshot of a minute answer, as a host hands them in.
struct MinuteAnswer {
    std::vector<charts::Minute_Unit> points;
    charts::EZavSinHqInfo info;
};

MinuteAnswer Read(const platform::Data& d, const std::string& code) {
    MinuteAnswer a;
    if (d.size() < 35) return a;
    const uint16_t market = static_cast<uint16_t>(d[0] | d[1] << 8);
    const int16_t n = static_cast<int16_t>(d[33] | d[34] << 8);
    const size_t end = std::min(d.size(), 35 + 18 * static_cast<size_t>(std::max<int16_t>(n, 0)));
    a.points = charts::ReadMinutePoints({d.data() + 35, end - 35}, market);
    a.info.setcode = market;
    a.info.gpcode = code;
    const size_t q = end;
    if (d[28] != 0 && d.size() >= q + 120) {
        a.info.dataPre = a.info.xsflag = d[q + 44];
        a.info.zsflag = static_cast<int8_t>(d[q + 45]);
        a.info.closeP = F32(d, q + 64);
        a.info.openP = F32(d, q + 68);
        a.info.maxP = F32(d, q + 72);
        a.info.minP = F32(d, q + 76);
        a.info.nowP = F32(d, q + 80);
    }
    return a;
}

}  // namespace

TEST(ZstMilestone, ChartFillsAndALaterPollExtendsIt) {
    // The device in the exchanges' zone, where the market keeps its time.
    const ScopedTimeZone zone("CST-8");
    clib::ManualClock clock(TodayAt(10, 15, 30));
    clib::ScopedClock scoped(&clock);
    TempFolder dir;
    const std::string root = dir.Path() + "/client";
    auto market = marketrig::ConnectMarket(root);
    ASSERT_TRUE(market);
    Client& client = *market->client;

    zst_test::Chart chart(true, true);
    auto screen = std::make_shared<bridgetest::Requester>();
    auto poll = [&] {
        const size_t answers = screen->answers.size() + 1;
        EXPECT_NE(0, client.bridge->CallRedirectJob(4653, 1, 0, MinuteRequest(1, "600007"), 0,
                                                    AnswerTo(screen)));
        EXPECT_TRUE(Client::RunUntil([&] { return screen->answers.size() == answers; }));
        const platform::Value& a = screen->answers.back();
        EXPECT_EQ(0, a["ERR_CODE"].IntValue()) << a.Description();
        return Read(a["KEY_DATA"].Bytes(), "600007");
    };

    const MinuteAnswer first = poll();
    ASSERT_EQ(first.points.size(), 46u);  // 9:30 to 10:15:30
    chart.view->showMinute(first.points, first.info);
    const loopback::MarketModel model(marketrig::kSeed);
    const loopback::Security& s = *model.Find(1, "600007");
    EXPECT_EQ(chart.view->minuteData().back().now, model.QuoteAt(s, clock.WallMillis()).now);
    EXPECT_EQ(chart.view->currInfoRef().closeP, model.QuoteAt(s, clock.WallMillis()).close);
    auto drawn = chart.Draw();
    const auto lines = zst_test::StrokesIn(*drawn, zst_test::ColourOfField("HQ_NOWLINECOLOR"));
    EXPECT_EQ(lines.size(), 45u);

    // Two minutes on, polled as a chart refreshes: every 20 s of the clock.
    // The polls are the link's traffic; one clock step past the engine's
    // limit of silence (64 s) would have the link dropped as dead and
    // reconnected, with the poll on its way answered as failed.
    MinuteAnswer later;
    for (int step = 0; step < 6; ++step) {
        clock.Advance(20 * 1000);
        later = poll();
    }
    ASSERT_EQ(later.points.size(), 48u);
    chart.view->showMinute(later.points, later.info);
    EXPECT_EQ(chart.view->minuteData().size(), 48u);
    EXPECT_EQ(chart.view->minuteData().back().now, model.QuoteAt(s, clock.WallMillis()).now);
    drawn = chart.Draw();
    EXPECT_EQ(zst_test::StrokesIn(*drawn, zst_test::ColourOfField("HQ_NOWLINECOLOR")).size(), 47u);
    client.Close();
}
