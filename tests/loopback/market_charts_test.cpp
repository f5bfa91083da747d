// The minute chart answers through a raw client: the day in progress and a
// past day (4653) and the five days (4670), their points against the
// model's quotes of the same moments, and the sessions of the shared
// trading-time table.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "market_time.h"
#include "scoped_time_zone.h"
#include "clock.h"
#include "loopback/market_model.h"
#include "loopback/market_service.h"
#include "service_fixture.h"

using namespace rawclient;

namespace chart_answers {

// Wall milliseconds of a local time in March 2026 (the 10th a Tuesday).
int64_t MarchWall(int day, int hour, int minute, int second = 0) {
    return markettime::ExchangeWall(hour, minute, second, day);
}

class MarketChartsTest : public LoopbackServiceTest {
protected:
    void SetUp() override {
        loopback::MarketConfig market;
        market.seed = 77;
        StartWith(market_, market, folder_.Path());
    }

    // The answer body of a chart request; nothing for an error answer.
    std::optional<Bytes> Ask(uint16_t number, uint16_t market, const std::string& code,
                             uint32_t date = 0, size_t size = 40) {
        Bytes r(size, 0);
        r[0] = static_cast<uint8_t>(number);
        r[1] = static_cast<uint8_t>(number >> 8);
        if (size >= 4) {
            r[2] = static_cast<uint8_t>(market);
            r[3] = static_cast<uint8_t>(market >> 8);
        }
        if (size >= 4 + code.size()) std::memcpy(r.data() + 4, code.data(), code.size());
        if (size >= 30) std::memcpy(r.data() + 26, &date, 4);
        if (number == 4670 && size >= 32) r[30] = 5;
        Bytes option;
        Put16(option, number);
        option.push_back(0);
        EXPECT_TRUE(socket_->Send(Encode(p_.Request(9908, next_++, r, 0, false, option))));
        auto a = ReadPacket(*socket_);
        if (!a || a->function != 9908) return std::nullopt;
        return p_.Plain(*a);
    }
    const loopback::Security& Sec(uint16_t market, const std::string& code) {
        const loopback::Security* s = market_->model().Find(market, code);
        EXPECT_NE(s, nullptr);
        return *s;
    }

    clib::ManualClock clock_{MarchWall(10, 10, 15, 30)};
    clib::ScopedClock scoped_{&clock_};
    std::unique_ptr<loopback::MarketService> market_;
};

TEST_F(MarketChartsTest, PastDayIsAnsweredWhole) {
    const auto& s = Sec(1, "600050");
    auto a = Ask(4653, 1, "600050", 20260309);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(Get16(&(*a)[33]), 240);
    ASSERT_EQ(a->size(), 35u + 18 * 240 + 120);
    const auto closing = market_->model().QuoteAt(s, MarchWall(9, 17, 0));
    EXPECT_EQ(Get32(&(*a)[24]), 20260309u);
    EXPECT_EQ(markettime::F32(*a, 29), closing.close);
    const size_t tail = 35 + 18 * 240;
    EXPECT_EQ(markettime::F32(*a, tail - 18 + 2), closing.now);
    EXPECT_EQ(static_cast<int16_t>(Get16(&(*a)[tail - 18])), 15 * 60);
    EXPECT_EQ(Get32(&(*a)[tail + 56]), 20260309u);
    // A date from today on is today up to now.
    auto today = Ask(4653, 1, "600050", 20260320);
    ASSERT_TRUE(today.has_value());
    EXPECT_EQ(Get16(&(*today)[33]), 46);
}

TEST_F(MarketChartsTest, HongKongRunsByItsOwnSessions) {
    const struct {
        int hour, minute;
        uint16_t points;
        int16_t lastMinute;
    } cases[] = {{9, 0, 330, 960},  // before the open: the last session
                 {11, 59, 149, 719},
                 {12, 30, 150, 720},
                 {13, 1, 151, 781},
                 {16, 30, 330, 960}};
    const loopback::Security* hk = nullptr;
    for (const auto& one : market_->model().securities())
        if (one.market == 31 && !one.index && hk == nullptr) hk = &one;
    ASSERT_NE(hk, nullptr);
    const auto& s = *hk;
    // The sessions' edges are those of the real-time feed.
    server_->accounts().Add("30001", "right-pw");
    ASSERT_EQ(HongKongQuoteLogin(*socket_, "30001", "right-pw"), 0);
    for (const auto& k : cases) {
        clock_.SetWall(MarchWall(10, k.hour, k.minute));
        auto a = Ask(4653, 31, s.code);
        ASSERT_TRUE(a.has_value());
        const uint16_t n = Get16(&(*a)[33]);
        EXPECT_EQ(n, k.points) << k.hour << ":" << k.minute;
        if (n == 0) continue;
        EXPECT_EQ(static_cast<int16_t>(Get16(&(*a)[35 + 18 * (n - 1)])), k.lastMinute);
        const auto q = market_->model().QuoteAt(s, clock_.WallMillis());
        EXPECT_EQ(markettime::F32(*a, 35 + 18 * (n - 1) + 2), q.now);
    }
}

TEST_F(MarketChartsTest, FiveDaysNewestFirstWithEachDaysClose) {
    const auto& s = Sec(0, "000001");
    auto a = Ask(4670, 0, "000001");
    ASSERT_TRUE(a.has_value());
    ASSERT_GE(a->size(), 71u);
    const uint16_t perDay = Get16(&(*a)[67]);
    const uint16_t n = Get16(&(*a)[69]);
    EXPECT_EQ(perDay, 240);
    EXPECT_EQ(n, 46 + 4 * 240);
    EXPECT_EQ(Get16(&(*a)[64]), 5);
    EXPECT_EQ((*a)[66], 1);
    ASSERT_EQ(a->size(), 71u + 14 * n + 120);
    // Trading days only: Tuesday the 10th, Monday, then Friday to
    // Wednesday of the week before (no weekend).
    const int days[5] = {10, 9, 6, 5, 4};
    for (int back = 0; back < 5; ++back) {
        const auto q = market_->model().QuoteAt(
            s, MarchWall(days[back], back == 0 ? 10 : 17, back == 0 ? 15 : 0, back == 0 ? 30 : 0));
        EXPECT_EQ(Get32(&(*a)[24 + 4 * back]), 20260300u + uint32_t(days[back])) << back;
        EXPECT_EQ(Get32(&(*a)[24 + 4 * back]), q.date) << back;
        EXPECT_EQ(markettime::F32(*a, 44 + 4 * back), q.close) << back;
    }
    // Today's 46 minutes first, then yesterday's whole day from 9:31.
    EXPECT_EQ(static_cast<int16_t>(Get16(&(*a)[71])), 571);
    EXPECT_EQ(static_cast<int16_t>(Get16(&(*a)[71 + 14 * 46])), 571);
    const auto yesterday = market_->model().QuoteAt(s, MarchWall(9, 17, 0));
    EXPECT_EQ(markettime::F32(*a, 71 + 14 * (46 + 239) + 2), yesterday.now);
    // The quote block is the day in progress's.
    const auto now = market_->model().QuoteAt(s, clock_.WallMillis());
    EXPECT_EQ(markettime::F32(*a, 71 + 14 * n + 80), now.now);
}

// The days a five-day answer lists under their dates: before the open (and
// at the open's first instant, before its first minute) the last five
// sessions, each with its minutes, the last session first; in the session
// today comes first with its minutes so far. Read on a machine whose zone is
// UTC, where the exchange's date is not the machine's before 08:00.
TEST_F(MarketChartsTest, FiveDaysListTheSessionsThatHaveMinutes) {
    const ScopedTimeZone utc("UTC0");
    const uint32_t lastWeek[] = {20260309, 20260306, 20260305, 20260304, 20260303};
    const uint32_t thisWeek[] = {20260313, 20260312, 20260311, 20260310, 20260309};
    const uint32_t today[] = {20260310, 20260309, 20260306, 20260305, 20260304};
    const struct {
        const char* when;
        uint16_t market;
        const char* code;
        int64_t wall;
        const uint32_t* dates;
        uint16_t points;
    } cases[] = {
        {"Tuesday 00:30", 1, "600050", MarchWall(10, 0, 30), lastWeek, 5 * 240},
        {"Tuesday 09:00", 1, "600050", MarchWall(10, 9, 0), lastWeek, 5 * 240},
        {"Tuesday at the open", 1, "600050", MarchWall(10, 9, 30), lastWeek, 5 * 240},
        {"Tuesday 09:30:40", 1, "600050", MarchWall(10, 9, 30, 40), today, 1 + 4 * 240},
        {"index at the open", 1, "999999", MarchWall(10, 9, 30), lastWeek, 5 * 240},
        {"Hong Kong at the open", 31, "00003", MarchWall(10, 9, 30), lastWeek, 5 * 330},
        {"Monday 08:00", 1, "600050", MarchWall(16, 8, 0), thisWeek, 5 * 240},
        {"Sunday", 1, "600050", MarchWall(15, 11, 0), thisWeek, 5 * 240},
    };
    for (const auto& c : cases) {
        clock_.SetWall(c.wall);
        auto a = Ask(4670, c.market, c.code);
        ASSERT_TRUE(a.has_value()) << c.when;
        ASSERT_GE(a->size(), 71u);
        for (size_t day = 0; day < 5; ++day) {
            EXPECT_EQ(Get32(&(*a)[24 + 4 * day]), c.dates[day]) << c.when << " day " << day;
            EXPECT_GT(markettime::F32(*a, 44 + 4 * day), 0.0f) << c.when << " day " << day;
        }
        EXPECT_EQ(Get16(&(*a)[69]), c.points) << c.when;
        // A closed session's day ends at its closing minute.
        const uint16_t perDay = Get16(&(*a)[67]);
        if (c.points % perDay == 0) {
            EXPECT_EQ(Get16(&(*a)[71 + 14 * (perDay - 1)]), c.market == 31 ? 16 * 60 : 15 * 60)
                << c.when;
        }
    }
}

TEST_F(MarketChartsTest, ShortRequestsAndUnknownSecuritiesGetNoChart) {
    for (size_t size : {size_t(2), size_t(10), size_t(39)}) {
        EXPECT_FALSE(Ask(4653, 1, "600050", 0, size).has_value()) << size;
        EXPECT_FALSE(Ask(4670, 1, "600050", 0, size).has_value()) << size;
    }
    EXPECT_FALSE(Ask(4670, 1, "999998").has_value());
    EXPECT_TRUE(Ask(4670, 1, "600050").has_value());
}

}  // namespace chart_answers
