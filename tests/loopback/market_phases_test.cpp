// The market on the exchanges' clock: one instant gives one answer whatever
// the machine's time zone, each phase of the day (before the open, the
// sessions, the lunch break, after the close, a closed day) shows what an
// exchange feed shows, and the market clock setting moves the market's now.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clock.h"
#include "loopback/exchange_time.h"
#include "loopback/market_model.h"
#include "loopback/market_service.h"
#include "market_time.h"
#include "scoped_time_zone.h"
#include "service_fixture.h"

using namespace rawclient;

namespace {

using markettime::ExchangeWall;

// The zones the same instants are read in: the machine on UTC, in
// Shanghai, and in New York (with daylight saving).
const char* const kZones[] = {"UTC0", "CST-8", "EST5EDT,M3.2.0,M11.1.0"};

// Everything the model answers for a security at an instant, as bytes.
std::string ModelAnswers(const loopback::MarketModel& m, const loopback::Security& s,
                         int64_t wall) {
    std::string out;
    auto add = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    const loopback::Quote q = m.QuoteAt(s, wall);
    add(&q, sizeof q);
    for (const auto& p : m.MinutesAt(s, wall)) add(&p, sizeof p);
    for (const auto& t : m.TicksAt(s, wall, 20)) add(&t, sizeof t);
    for (uint16_t period : {0, 4, 5, 7})
        for (const auto& b : m.BarsAt(s, wall, period, 0, 12)) add(&b, sizeof b);
    const uint32_t date = m.DateAt(wall);
    add(&date, sizeof date);
    for (const auto& n : m.NewSharesAt(wall)) add(&n.date, sizeof n.date);
    return out;
}

TEST(ExchangeTimeTest, ChinaStandardTimeWithoutDaylightSaving) {
    const struct {
        int64_t utc_seconds;
        uint32_t date, hhmmss;
    } cases[] = {
        {1773129600, 20260310, 160000},  // 2026-03-10 08:00 UTC
        {1773158400, 20260311, 0},       // 16:00 UTC: the exchange's midnight
        {1773158399, 20260310, 235959},
        {1782864000, 20260701, 80000},  // summer: still eight hours
        {-1, 19700101, 75959},          // before the epoch
    };
    for (const auto& c : cases) {
        const loopback::ExchangeTime t = loopback::ExchangeTimeAt(c.utc_seconds * 1000);
        EXPECT_EQ(t.date, c.date) << c.utc_seconds;
        EXPECT_EQ(t.hhmmss, c.hhmmss) << c.utc_seconds;
        EXPECT_EQ(loopback::ExchangeWallMillis(t.date, t.seconds), c.utc_seconds * 1000);
    }
}

TEST(MarketPhasesTest, OneInstantGivesTheSameAnswersInEveryTimeZone) {
    const loopback::MarketModel m(5);
    std::vector<const loopback::Security*> securities = {m.Find(1, "600050"), m.Find(1, "999999"),
                                                         m.Find(31, "00003")};
    // Before the open, in the sessions and the lunch break, after the close,
    // late in the exchange's evening (another date in New York), and a
    // Saturday.
    const int64_t instants[] = {ExchangeWall(9, 0),   ExchangeWall(10, 15, 30),
                                ExchangeWall(12, 10), ExchangeWall(14, 40),
                                ExchangeWall(16, 30), ExchangeWall(23, 30),
                                ExchangeWall(0, 30, 0, 11), ExchangeWall(11, 0, 0, 14)};
    for (const loopback::Security* s : securities) {
        ASSERT_NE(s, nullptr);
        for (const int64_t wall : instants) {
            std::vector<std::string> answers;
            for (const char* zone : kZones) {
                const ScopedTimeZone tz(zone);
                answers.push_back(ModelAnswers(m, *s, wall));
            }
            EXPECT_EQ(answers[0], answers[1]) << s->code << " " << wall;
            EXPECT_EQ(answers[0], answers[2]) << s->code << " " << wall;
        }
    }
}

// The trading day a feed shows at each phase of the exchange's day.
TEST(MarketPhasesTest, EachPhaseShowsTheDayAFeedShows) {
    const loopback::MarketModel m(11);
    const loopback::Security& a = *m.Find(1, "600050");
    const loopback::Security& hk = *m.Find(31, "00003");
    const struct {
        const char* phase;
        const loopback::Security* s;
        int64_t wall;
        uint32_t date;        // of the quote, the minutes and the newest bar
        uint32_t time;        // the quote's
        size_t minutes;       // points of the intraday chart
        uint32_t last_tick;   // seconds from midnight of the newest tick (0: none)
    } cases[] = {
        // Before the open: Monday's session, closed; today has nothing.
        {"before the open", &a, ExchangeWall(9, 0), 20260309, 150000, 240, 15 * 3600},
        {"just before the open", &a, ExchangeWall(9, 29, 59), 20260309, 150000, 240, 15 * 3600},
        {"morning", &a, ExchangeWall(10, 15, 30), 20260310, 101530, 46, 10 * 3600 + 15 * 60 + 30},
        {"lunch break", &a, ExchangeWall(12, 10), 20260310, 121000, 120, 11 * 3600 + 30 * 60},
        {"afternoon", &a, ExchangeWall(14, 0), 20260310, 140000, 180, 14 * 3600},
        {"after the close", &a, ExchangeWall(16, 30), 20260310, 163000, 240, 15 * 3600},
        {"late evening", &a, ExchangeWall(23, 30), 20260310, 233000, 240, 15 * 3600},
        // Saturday and the Monday after before its open: Friday's session.
        {"Saturday", &a, ExchangeWall(11, 0, 0, 14), 20260313, 150000, 240, 15 * 3600},
        {"Monday before the open", &a, ExchangeWall(8, 0, 0, 16), 20260313, 150000, 240,
         15 * 3600},
        // Hong Kong by its own sessions.
        {"Hong Kong before the open", &hk, ExchangeWall(9, 10), 20260309, 160000, 330, 16 * 3600},
        {"Hong Kong lunch break", &hk, ExchangeWall(12, 30), 20260310, 123000, 150, 12 * 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        const loopback::Quote q = m.QuoteAt(*c.s, c.wall);
        EXPECT_EQ(q.date, c.date);
        EXPECT_EQ(q.time, c.time);
        EXPECT_GT(q.volume, 0u);
        EXPECT_GT(q.open, 0.0f);
        const auto minutes = m.MinutesAt(*c.s, c.wall);
        EXPECT_EQ(minutes.size(), c.minutes);
        if (!minutes.empty()) {
            EXPECT_EQ(minutes.back().price, q.now);
        }
        const auto ticks = m.TicksAt(*c.s, c.wall, 5);
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks.back().seconds, c.last_tick);
        const auto days = m.BarsAt(*c.s, c.wall, 4, 0, 3);
        ASSERT_EQ(days.size(), 3u);
        EXPECT_EQ(days.back().date, c.date);
        EXPECT_EQ(days.back().close, q.now);
        EXPECT_EQ(days.back().volume, static_cast<float>(q.volume));
        // The day before the one shown closed at its previous close.
        EXPECT_EQ(days[1].close, q.close);
    }
    // The session's first instant opens the day: no trade yet, no bar of
    // yesterday as today's.
    const loopback::Quote open = m.QuoteAt(a, ExchangeWall(9, 30));
    EXPECT_EQ(open.date, 20260310u);
    EXPECT_EQ(open.volume, 0u);
    EXPECT_TRUE(m.MinutesAt(a, ExchangeWall(9, 30)).empty());
    EXPECT_TRUE(m.TicksAt(a, ExchangeWall(9, 30), 5).empty());
}

TEST(MarketClockTest, SettingsGiveTheirOffsets) {
    const int64_t now = ExchangeWall(20, 15);  // Tuesday 2026-03-10, evening
    const int64_t saturday = ExchangeWall(9, 0, 0, 14);
    const struct {
        const char* setting;
        int64_t at;
        int64_t wanted;  // the market's now
    } good[] = {
        {"real", now, now},
        {"+2h", now, now + 7200000},
        {"-90m", now, now - 5400000},
        {"+45s", now, now + 45000},
        {"-3d", now, now - 3 * 86400000LL},
        {"14:00", now, ExchangeWall(14, 0)},
        {"10:30:15", now, ExchangeWall(10, 30, 15)},
        // A closed day's time of day is the last trading day's.
        {"14:00", saturday, ExchangeWall(14, 0, 0, 13)},
        {"2026-03-04T10:05", now, ExchangeWall(10, 5, 0, 4)},
        {"2026-03-04T10:05:09", now, ExchangeWall(10, 5, 9, 4)},
    };
    for (const auto& g : good) {
        const auto offset = loopback::MarketClockOffsetFor(g.setting, g.at);
        ASSERT_TRUE(offset.has_value()) << g.setting;
        EXPECT_EQ(g.at + *offset, g.wanted) << g.setting;
    }
    for (const char* bad : {"", "Real", "24:00", "9:30", "10:60", "10:30:60", "2026-02-30T10:00",
                            "2026-03-04 10:00", "1989-12-29T10:00", "+5", "+x5h", "+5w", "++5h",
                            "+3651d", "tomorrow"})
        EXPECT_FALSE(loopback::MarketClockOffsetFor(bad, now).has_value()) << bad;
}

class MarketClockServiceTest : public LoopbackServiceTest {
protected:
    void SetUp() override {
        loopback::MarketConfig market;
        market.seed = 21;
        StartWith(market_, market, folder_.Path());
    }
    void TearDown() override { loopback::SetMarketClockOffsetMillis(0); }

    // The 4650 quote block of a security: its date, time and last price.
    std::optional<Bytes> QuoteRecord(uint16_t market, const std::string& code) {
        Bytes r(42, 0);
        r[0] = 4650 & 0xFF;
        r[1] = 4650 >> 8;
        r[2] = static_cast<uint8_t>(market);
        std::memcpy(r.data() + 4, code.data(), code.size());
        r[26] = 1;
        Bytes option;
        Put16(option, 4650);
        option.push_back(0);
        EXPECT_TRUE(socket_->Send(Encode(p_.Request(9908, next_++, r, 0, false, option))));
        auto a = ReadPacket(*socket_);
        if (!a || a->function != 9908) return std::nullopt;
        return p_.Plain(*a);
    }

    // Sunday evening on the machine's clock: the market shows Friday.
    clib::ManualClock clock_{ExchangeWall(20, 0, 0, 15)};
    clib::ScopedClock scoped_{&clock_};
    std::unique_ptr<loopback::MarketService> market_;
};

// The records follow the market's clock, not the machine's: an offset puts
// the server into Friday's session, where the quote runs with the clock.
TEST_F(MarketClockServiceTest, RecordsFollowTheMarketClock) {
    auto closed = QuoteRecord(1, "600050");
    ASSERT_TRUE(closed.has_value());
    ASSERT_GE(closed->size(), 96u + 32);
    EXPECT_EQ(Get32(&(*closed)[96]), 20260313u);
    EXPECT_EQ(Get32(&(*closed)[100]), 150000u);
    const auto offset =
        loopback::MarketClockOffsetFor("2026-03-13T10:00", clib::ClockWallMillis());
    ASSERT_TRUE(offset.has_value());
    loopback::SetMarketClockOffsetMillis(*offset);
    const loopback::Security& s = *market_->model().Find(1, "600050");
    for (int step = 0; step < 3; ++step) {
        auto live = QuoteRecord(1, "600050");
        ASSERT_TRUE(live.has_value());
        const int64_t market_now = clib::ClockWallMillis() + *offset;
        EXPECT_EQ(Get32(&(*live)[96]), 20260313u);
        EXPECT_EQ(Get32(&(*live)[100]), 100000u + 100 * static_cast<uint32_t>(step));
        EXPECT_EQ(markettime::F32(*live, 96 + 28), market_->model().QuoteAt(s, market_now).now);
        EXPECT_EQ(market_->model().QuoteNow(s).now, market_->model().QuoteAt(s, market_now).now);
        clock_.Advance(60000);
    }
}

}  // namespace
