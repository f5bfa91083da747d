// The market service through a raw client: the seeded model's determinism
// and its day, each quote record read at the offsets of its layout, the
// symbol search, the quote update item, and the timed quote pushes of a
// subscription on the test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <set>
#include <ctime>
#include <thread>
#include <vector>

#include "clock.h"
#include "loopback/market_model.h"
#include "loopback/market_service.h"
#include "market_time.h"
#include "service_fixture.h"
#include "wait_until.h"

using namespace rawclient;

namespace {

using markettime::ExchangeWall;
using markettime::F32;
std::string TextAt(const Bytes& b, size_t at, size_t field) {
    const char* p = reinterpret_cast<const char*>(b.data() + at);
    return std::string(p, strnlen(p, field));
}

constexpr char kGbkStockStem[] = "\xD1\xF9\xB1\xBE\xB9\xC9\xB7\xDD";  // 样本股份

TEST(MarketModelTest, SameSeedSameMarketOtherSeedOtherPrices) {
    loopback::MarketModel a(42), b(42), c(43);
    ASSERT_GE(a.securities().size(), 200u);
    ASSERT_EQ(a.securities().size(), b.securities().size());
    EXPECT_NE(a.Find(1, "999999"), nullptr);
    EXPECT_NE(a.Find(0, "399001"), nullptr);
    EXPECT_NE(a.Find(0, "399006"), nullptr);
    int differ = 0;
    for (const int64_t wall :
         {ExchangeWall(9, 0), ExchangeWall(10, 1, 7), ExchangeWall(14, 59, 59)}) {
        for (size_t i = 0; i < a.securities().size(); i += 17) {
            const auto qa = a.QuoteAt(a.securities()[i], wall);
            const auto qb = b.QuoteAt(b.securities()[i], wall);
            EXPECT_EQ(std::memcmp(&qa, &qb, sizeof(qa)), 0) << a.securities()[i].code;
            differ += c.QuoteAt(c.securities()[i], wall).now != qa.now;
        }
    }
    EXPECT_GT(differ, 20);
}

// Through a trading day: the last session before the open, prices within
// the limits and between the day's low and high, volume and amount never
// falling, yesterday's close as today's previous close, nothing moving in
// the lunch break.
TEST(MarketModelTest, DayMovesWithinItsLimits) {
    loopback::MarketModel m(7);
    for (size_t i = 0; i < m.securities().size(); i += 11) {
        const loopback::Security& s = m.securities()[i];
        SCOPED_TRACE(s.code);
        // Before the open the quote is the last session's, closed.
        const auto before_open = m.QuoteAt(s, ExchangeWall(9, 0));
        const auto monday_close = m.QuoteAt(s, ExchangeWall(s.market == 31 ? 16 : 15, 0, 0, 9));
        EXPECT_EQ(std::memcmp(&before_open, &monday_close, sizeof before_open), 0);
        loopback::Quote last;
        for (int minute = 9 * 60 + 31; minute <= 15 * 60 + 5; minute += 7) {
            const auto q = m.QuoteAt(s, ExchangeWall(minute / 60, minute % 60));
            EXPECT_GE(q.volume, last.volume);
            EXPECT_GE(q.amount, last.amount);
            EXPECT_LE(q.low, q.now);
            EXPECT_GE(q.high, q.now);
            EXPECT_LE(q.high, q.close * 1.095f);
            EXPECT_GE(q.low, q.close * 0.905f);
            if (q.limit_up > 0) {
                EXPECT_LE(q.high, q.limit_up);
                EXPECT_GE(q.low, q.limit_down);
            }
            last = q;
        }
        // The lunch break: Hong Kong's morning runs until 12:00.
        const auto noon =
            m.QuoteAt(s, s.market == 31 ? ExchangeWall(12, 15) : ExchangeWall(11, 45));
        const auto one = m.QuoteAt(s, ExchangeWall(13, 0));
        EXPECT_EQ(noon.volume, one.volume);
        EXPECT_EQ(noon.now, one.now);
        const auto closing = m.QuoteAt(s, ExchangeWall(17, 0));
        EXPECT_EQ(m.QuoteAt(s, ExchangeWall(10, 0, 0, 11)).close, closing.now);
        // The minute chart ends at the quote and adds up to its volume.
        const auto points = m.MinutesAt(s, ExchangeWall(10, 30, 20));
        ASSERT_EQ(points.size(), 61u);
        uint32_t volume = 0;
        for (const auto& p : points) volume += p.volume;
        const auto at = m.QuoteAt(s, ExchangeWall(10, 30, 20));
        EXPECT_EQ(volume, at.volume);
        EXPECT_EQ(points.back().price, at.now);
        EXPECT_EQ(points.front().minute, 9 * 60 + 31);
    }
}

class MarketServiceTest : public LoopbackServiceTest {
protected:
    void SetUp() override {
        loopback::MarketConfig market;
        market.seed = 1234;
        market.push_interval_ms = 3000;
        StartWith(market_, market, folder_.Path());
    }

    Packet Send(const Packet& request) {
        EXPECT_TRUE(socket_->Send(Encode(request)));
        auto answer = ReadPacket(*socket_);
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(Packet{});
    }
    // A quote record as a redirect (request number, target 0) and its
    // answer body; nothing for an error answer.
    std::optional<Bytes> Redirect(uint16_t number, const Bytes& record) {
        Bytes option;
        Put16(option, number);
        option.push_back(0);
        Packet a = Send(p_.Request(9908, next_++, record, 0, false, option));
        if (a.function != 9908) return std::nullopt;
        return p_.Plain(a);
    }
    static Bytes SecurityRecord(size_t size, uint16_t number, uint16_t market,
                                const std::string& code) {
        Bytes r(size, 0);
        r[0] = static_cast<uint8_t>(number);
        r[1] = static_cast<uint8_t>(number >> 8);
        r[2] = static_cast<uint8_t>(market);
        r[3] = static_cast<uint8_t>(market >> 8);
        std::memcpy(r.data() + 4, code.data(), code.size());
        return r;
    }
    const loopback::Security& Sec(uint16_t market, const std::string& code) {
        const loopback::Security* s = market_->model().Find(market, code);
        EXPECT_NE(s, nullptr);
        return *s;
    }

    clib::ManualClock clock_{ExchangeWall(10, 15, 30)};
    clib::ScopedClock scoped_{&clock_};
    std::unique_ptr<loopback::MarketService> market_;
};

TEST_F(MarketServiceTest, QuoteInformationBlocksAtTheirOffsets) {
    const auto& s = Sec(1, "600007");
    const auto q = market_->model().QuoteAt(s, clock_.WallMillis());
    Bytes req = SecurityRecord(42, 4650, 1, "600007");
    req[26] = req[27] = req[28] = req[29] = 1;
    req[31] = 5;
    auto a = Redirect(4650, req);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(a->size(), 96u + 120 + 80 + 240 + 240 + 5 * 20);
    EXPECT_EQ((std::vector<int>(a->begin(), a->begin() + 6)), (std::vector<int>{1, 1, 1, 1, 0, 5}));
    EXPECT_EQ(Get16(&(*a)[8]), 1);
    EXPECT_EQ(TextAt(*a, 10, 22), "600007");
    EXPECT_EQ(TextAt(*a, 32, 44), std::string(kGbkStockStem) + "007");
    EXPECT_EQ((*a)[76], 2);
    // Quote block at 96.
    EXPECT_EQ(Get32(&(*a)[96]), q.date);
    EXPECT_EQ(Get32(&(*a)[100]), 101530u);
    EXPECT_EQ(F32(*a, 96 + 12), q.close);
    EXPECT_EQ(F32(*a, 96 + 20), q.high);
    EXPECT_EQ(F32(*a, 96 + 24), q.low);
    EXPECT_EQ(F32(*a, 96 + 28), q.now);
    EXPECT_EQ(Get32(&(*a)[96 + 36]), q.volume);
    EXPECT_GT(q.volume, 0u);
    EXPECT_EQ(F32(*a, 96 + 94), q.average);
    // Extra block at 216: the limit prices ten percent either side.
    EXPECT_NEAR(F32(*a, 216), q.close * 1.1f, 0.0051f);
    EXPECT_NEAR(F32(*a, 216 + 4), q.close * 0.9f, 0.0051f);
    EXPECT_EQ(F32(*a, 216 + 8), s.total_shares);
    EXPECT_EQ(Get16(&(*a)[216 + 36]), 1);
    EXPECT_EQ(Get32(&(*a)[216 + 38]), s.industry);
    // Finance block at 536, levels from 776.
    EXPECT_EQ(F32(*a, 536), s.tradable_shares);
    EXPECT_EQ(F32(*a, 536 + 4), s.total_shares);
    for (int i = 0; i < 5; ++i) {
        const size_t at = 776 + 20 * static_cast<size_t>(i);
        EXPECT_EQ(F32(*a, at), q.levels[i].buy_price);
        EXPECT_EQ(Get32(&(*a)[at + 4]), q.levels[i].buy_volume);
        EXPECT_EQ(F32(*a, at + 10), q.levels[i].sell_price);
        EXPECT_LT(F32(*a, at), F32(*a, at + 10));
    }

    // Only the finance block: it sits right after the head.
    Bytes only = SecurityRecord(42, 4650, 0, "000003");
    only[29] = 1;
    a = Redirect(4650, only);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(a->size(), 96u + 240);
    EXPECT_EQ(F32(*a, 96 + 4), Sec(0, "000003").total_shares);

    // An index has no bid/ask levels; an unknown code or a cut record gets
    // an error answer.
    Bytes index = SecurityRecord(42, 4650, 1, "999999");
    index[26] = 1;
    index[31] = 5;
    a = Redirect(4650, index);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ((*a)[5], 0);
    EXPECT_EQ(a->size(), 96u + 120);
    EXPECT_FALSE(Redirect(4650, SecurityRecord(42, 4650, 1, "123456")).has_value());
    EXPECT_FALSE(Redirect(4650, Bytes(req.begin(), req.begin() + 41)).has_value());
}

TEST_F(MarketServiceTest, CombinedQuoteColumnsInBitOrder) {
    // Columns CLOSE (bit 0) and NOW (bit 4), three securities of which one
    // the model does not have.
    Bytes req(24 + 3 * 24, 0);
    req[0] = 4651 & 0xFF;
    req[1] = 4651 >> 8;
    req[2] = 0x11;
    req[22] = 3;
    const std::pair<uint16_t, std::string> secs[] = {{0, "300002"}, {1, "688888"}, {31, "00005"}};
    for (size_t i = 0; i < 3; ++i) {
        req[24 + 24 * i] = static_cast<uint8_t>(secs[i].first);
        std::memcpy(req.data() + 26 + 24 * i, secs[i].second.data(), secs[i].second.size());
    }
    auto a = Redirect(4651, req);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(Get32(a->data()), 0x11u);
    ASSERT_EQ(Get16(&(*a)[24]), 2);
    ASSERT_EQ(a->size(), 26u + 2 * (68 + 8));
    for (int i = 0; i < 2; ++i) {
        const auto& [market, code] = secs[i == 0 ? 0 : 2];
        const size_t at = 26 + 76 * static_cast<size_t>(i);
        // This connection has no real-time Hong Kong right: its Hong Kong
        // quotes are the delayed ones.
        const int64_t delay =
            market == loopback::kMarketHongKong ? loopback::kHongKongDelayMillis : 0;
        const auto q = market_->model().QuoteAt(Sec(market, code), clock_.WallMillis() - delay);
        EXPECT_EQ(Get16(&(*a)[at]), market);
        EXPECT_EQ(TextAt(*a, at + 2, 22), code);
        EXPECT_EQ(TextAt(*a, at + 24, 44), Sec(market, code).name_gbk);
        EXPECT_EQ(F32(*a, at + 68), q.close);
        EXPECT_EQ(F32(*a, at + 72), q.now);
    }
    // Every column: 32 values, the last the decimals.
    req[2] = req[3] = req[4] = req[5] = 0xFF;
    req[22] = 1;
    a = Redirect(4651, Bytes(req.begin(), req.begin() + 48));
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(a->size(), 26u + 68 + 128);
    EXPECT_EQ(Get32(&(*a)[26 + 68 + 4 * 5]),
              market_->model().QuoteAt(Sec(0, "300002"), clock_.WallMillis()).volume);
    EXPECT_EQ(Get32(&(*a)[26 + 68 + 4 * 31]), 2u);
    // No security, or more than eighty: refused; eighty are answered.
    req[22] = 0;
    EXPECT_FALSE(Redirect(4651, req).has_value());
    Bytes many(24 + 81 * 24, 0);
    std::memcpy(many.data(), req.data(), 24);
    for (size_t i = 0; i < 81; ++i)
        std::memcpy(many.data() + 24 + 24 * i,
                    "\0\0"
                    "300002",
                    8);
    many[22] = 81;
    EXPECT_FALSE(Redirect(4651, many).has_value());
    many[22] = 80;
    a = Redirect(4651, Bytes(many.begin(), many.end() - 24));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(Get16(&(*a)[24]), 80);
}

TEST_F(MarketServiceTest, NewSharesAndQuoteUpdateItem) {
    Bytes req(16, 0);
    req[0] = 4659 & 0xFF;
    req[1] = 4659 >> 8;
    auto a = Redirect(4659, req);
    ASSERT_TRUE(a.has_value());
    const uint16_t n = Get16(a->data());
    ASSERT_GE(n, 1);
    ASSERT_EQ(a->size(), 10u + 76 * n);
    const auto q = market_->model().QuoteAt(Sec(1, "600001"), clock_.WallMillis());
    EXPECT_EQ(Get32(&(*a)[2]), q.date);
    size_t today = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 10 + 76 * i;
        EXPECT_EQ(TextAt(*a, at + 2, 11).size(), 6u);
        EXPECT_FALSE(TextAt(*a, at + 13, 11).empty());
        // Subscription, then ballot results, then listing.
        const uint32_t subscribe = Get32(&(*a)[at + 24]);
        EXPECT_GT(Get32(&(*a)[at + 52]), subscribe);
        EXPECT_GT(Get32(&(*a)[at + 36]), Get32(&(*a)[at + 52]));
        EXPECT_GT(F32(*a, at + 28), 0.f);
        if (subscribe == q.date) ++today;
    }
    EXPECT_LE(today, 1u);
    // The Hong Kong calendar: offer price ranges and entry fees.
    req[2] = 1;
    a = Redirect(4659, req);
    ASSERT_TRUE(a.has_value());
    const uint16_t hk = Get16(a->data());
    ASSERT_GE(hk, 1);
    ASSERT_EQ(a->size(), 10u + 76 * hk);
    for (size_t i = 0; i < hk; ++i) {
        const size_t at = 10 + 76 * i;
        EXPECT_EQ(Get16(&(*a)[at]), 31);
        EXPECT_GT(F32(*a, at + 64), F32(*a, at + 28));
        EXPECT_GT(F32(*a, at + 48), 0.f);
    }
    EXPECT_FALSE(Redirect(4659, Bytes(req.begin(), req.begin() + 15)).has_value());
    // The new-share counter in field 22 of the Shanghai composite: the
    // day's subscriptions, listings and ballot results.
    Bytes count(48, 0);
    count[0] = 4651 & 0xFF;
    count[1] = 4651 >> 8;
    count[4] = 0x40;
    count[22] = 1;
    count[24] = 1;
    std::memcpy(count.data() + 26, "999999", 6);
    a = Redirect(4651, count);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(a->size(), 26u + 72);
    uint32_t subscriptions = 0, listings = 0, ballots = 0;
    for (const auto& s : market_->model().NewSharesAt(clock_.WallMillis())) {
        subscriptions += s.date == q.date;
        listings += s.date != q.date && s.list_date == q.date;
        ballots += s.date != q.date && s.list_date != q.date && s.result_date == q.date;
    }
    EXPECT_EQ(Get32(&(*a)[26 + 68]), subscriptions * 1000000 + listings * 1000 + ballots);

    // 4680: the update item with its levels at 99.
    a = Redirect(4680, SecurityRecord(37, 4680, 0, "000010"));
    ASSERT_TRUE(a.has_value());
    const auto& s = Sec(0, "000010");
    const auto u = market_->model().QuoteAt(s, clock_.WallMillis());
    ASSERT_EQ(a->size(), 99u + 5 * 20);
    EXPECT_EQ(Get16(a->data()), 0);
    EXPECT_EQ(TextAt(*a, 2, 22), "000010");
    EXPECT_EQ((*a)[24], 1);
    EXPECT_EQ(Get32(&(*a)[39]), u.item);
    EXPECT_EQ(F32(*a, 43), u.close);
    EXPECT_EQ(F32(*a, 59), u.now);
    EXPECT_EQ(Get32(&(*a)[67]), u.volume);
    EXPECT_EQ(F32(*a, 75), u.amount);
    EXPECT_EQ(F32(*a, 99), u.levels[0].buy_price);
}

TEST_F(MarketServiceTest, MinuteTickAndKLineSeriesWithTheQuoteAttached) {
    const auto& s = Sec(1, "600050");
    const auto q = market_->model().QuoteAt(s, clock_.WallMillis());
    // 10:15:30 is the 46th trading minute begun.
    auto a = Redirect(4653, SecurityRecord(40, 4653, 1, "600050"));
    ASSERT_TRUE(a.has_value());
    ASSERT_GE(a->size(), 35u);
    const int16_t n = static_cast<int16_t>(Get16(&(*a)[33]));
    ASSERT_EQ(n, 46);
    ASSERT_EQ((*a)[28], 1);
    ASSERT_EQ(a->size(), 35u + 18 * 46 + 120);
    uint32_t volume = 0;
    for (int i = 0; i < n; ++i) {
        const size_t at = 35 + 18 * static_cast<size_t>(i);
        EXPECT_EQ(static_cast<int16_t>(Get16(&(*a)[at])), 9 * 60 + 31 + i);
        volume += Get32(&(*a)[at + 10]);
    }
    const size_t tail = 35 + 18 * 46;
    EXPECT_EQ(volume, q.volume);
    EXPECT_EQ(F32(*a, tail - 18 + 2), q.now);
    EXPECT_EQ(Get32(&(*a)[tail + 56]), q.date);
    EXPECT_EQ(F32(*a, tail + 80), q.now);
    EXPECT_EQ(Get32(&(*a)[tail + 88]), q.volume);

    // The ten newest ticks, oldest first, the last at or before the clock.
    Bytes ticks = SecurityRecord(46, 4655, 1, "600050");
    ticks[34] = 10;
    a = Redirect(4655, ticks);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(Get16(&(*a)[29]), 10);
    ASSERT_EQ(a->size(), 39u + 18 * 10 + 120);
    for (int i = 0; i < 10; ++i) {
        const size_t at = 39 + 18 * static_cast<size_t>(i);
        EXPECT_EQ(Get32(&(*a)[at]), 10u * 3600 + 11 * 60 + 0 + 30u * static_cast<uint32_t>(i));
    }
    EXPECT_EQ(F32(*a, 39 + 18 * 9 + 4), q.now);
    EXPECT_EQ(F32(*a, 39 + 180 + 80), q.now);

    // Five day bars ending today, and three 5-minute bars.
    struct Case {
        uint16_t period;
        uint16_t count;
        uint32_t last_time;  // seconds after midnight; 0: day bars
    };
    for (const Case& c : {Case{4, 5, 0}, Case{0, 3, 10 * 3600 + 20 * 60}}) {
        SCOPED_TRACE(c.period);
        Bytes k = SecurityRecord(48, 4654, 1, "600050");
        k[26] = static_cast<uint8_t>(c.period);
        k[34] = static_cast<uint8_t>(c.count);
        k[38] = 1;
        k[39] = 1;
        a = Redirect(4654, k);
        ASSERT_TRUE(a.has_value());
        ASSERT_EQ(Get16(&(*a)[27]), c.count);
        ASSERT_EQ(a->size(), 33u + 36 * c.count + 120);
        uint32_t date = 0;
        for (int i = 0; i < c.count; ++i) {
            const size_t at = 33 + 36 * static_cast<size_t>(i);
            EXPECT_GE(Get32(&(*a)[at]), date);
            date = Get32(&(*a)[at]);
            EXPECT_GE(F32(*a, at + 12), F32(*a, at + 16));  // high >= low
            EXPECT_GE(F32(*a, at + 16), 0.0001f);
        }
        const size_t last = 33 + 36 * (c.count - 1u);
        EXPECT_EQ(Get32(&(*a)[last]), q.date);
        if (c.last_time != 0) {
            EXPECT_EQ(Get32(&(*a)[last + 4]), c.last_time);
        }
        EXPECT_EQ(F32(*a, last + 20), q.now);
        EXPECT_EQ(F32(*a, 33 + 36 * c.count + 88), static_cast<float>(q.volume));
    }
}

TEST_F(MarketServiceTest, RankingPagesSortedByTheirColumn) {
    auto ranking = [this](uint16_t domain, uint32_t start, uint16_t rows, uint16_t direction,
                          uint8_t column = 6) {
        Bytes r(45, 0);
        r[0] = 4652 & 0xFF;
        r[1] = 4652 >> 8;
        r[2] = static_cast<uint8_t>(domain);
        r[3] = static_cast<uint8_t>(domain >> 8);
        r[15] = column;  // the list column id: 6 the last price
        r[17] = static_cast<uint8_t>(start);
        r[21] = static_cast<uint8_t>(rows);
        r[23] = static_cast<uint8_t>(direction);
        r[25] = 0x11;  // CLOSE, NOW
        return Redirect(4652, r);
    };
    struct Case {
        uint16_t domain;
        uint16_t direction;
        uint32_t total;
    };
    // Shanghai: 600001-600120 and the pack's 600901-600926; Shenzhen:
    // 000001-000080, 300001-300060 and the pack's 002901-002926.
    for (const Case& c : {Case{1, 1, 146}, Case{0, 2, 166}, Case{31, 1, 40}, Case{6, 1, 312}}) {
        SCOPED_TRACE(c.domain);
        auto a = ranking(c.domain, 2, 10, c.direction);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(Get32(&(*a)[20]), c.total);
        ASSERT_EQ(Get16(&(*a)[24]), 10);
        ASSERT_EQ(a->size(), 26u + 10 * 76);
        for (int i = 1; i < 10; ++i) {
            const float before = F32(*a, 26 + 76 * static_cast<size_t>(i - 1) + 72);
            const float now = F32(*a, 26 + 76 * static_cast<size_t>(i) + 72);
            if (c.direction == 1) {
                EXPECT_GE(before, now);
            } else {
                EXPECT_LE(before, now);
            }
            if (c.domain != 6) {
                EXPECT_EQ(Get16(&(*a)[26 + 76 * static_cast<size_t>(i)]), c.domain);
            }
        }
    }
    // A stock page's list of its security: the A shares of the industry
    // of the securities of the market and the number after the code's
    // third character, never one of them. 000001 and 300001 both carry 1.
    struct PeerCase {
        uint16_t domain;
        std::vector<const char*> named;
    };
    for (const PeerCase& c : {PeerCase{31907, {"600907"}}, PeerCase{31007, {"600007"}},
                              PeerCase{30001, {"000001", "300001"}}, PeerCase{31999, {}}}) {
        SCOPED_TRACE(c.domain);
        const uint16_t market = c.domain >= 31000 ? 1 : 0;
        std::set<uint32_t> industries;
        for (const char* code : c.named) industries.insert(Sec(market, code).industry);
        std::set<std::string> expected;
        for (const loopback::Security& s : market_->model().securities())
            if (!s.index && s.market != 31 && industries.count(s.industry) != 0)
                expected.insert(s.code);
        for (const char* code : c.named) expected.erase(code);
        auto a = ranking(c.domain, 0, 100, 1, 14);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(Get32(&(*a)[20]), expected.size());
        std::set<std::string> listed;
        for (size_t i = 0; i < Get16(&(*a)[24]); ++i)
            listed.insert(TextAt(*a, 26 + 76 * i + 2, 22));
        EXPECT_EQ(listed, expected);
        if (!c.named.empty()) {
            EXPECT_GE(listed.size(), 5u) << "an industry has peers to show";
        }
    }
    // A page past the end is empty but still says the total.
    auto a = ranking(31, 40, 10, 1);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(Get16(&(*a)[24]), 0);
    EXPECT_EQ(Get32(&(*a)[20]), 40u);
    // Hong Kong asked as 71 is the same domain.
    a = ranking(71, 0, 5, 1);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(Get32(&(*a)[20]), 40u);
    // By change percentage (id 14, no column of its own) and by the
    // previous close (id 2): consecutive pages hold every security once,
    // equal values (many previous closes repeat) in one stable order.
    for (uint8_t column : {uint8_t(14), uint8_t(2)}) {
        SCOPED_TRACE(column);
        std::set<std::string> seen;
        float last = 1e30f;
        for (uint32_t start = 0; start < 146; start += 20) {
            a = ranking(1, start, 20, 1, column);
            ASSERT_TRUE(a.has_value());
            for (size_t i = 0; i < Get16(&(*a)[24]); ++i) {
                const size_t at = 26 + 76 * i;
                seen.insert(TextAt(*a, at + 2, 22));
                const float close = F32(*a, at + 68), now = F32(*a, at + 72);
                const float key = column == 2 ? close : (now - close) / close * 100;
                EXPECT_LE(key, last + 1e-4f);
                last = key;
            }
        }
        EXPECT_EQ(seen.size(), 146u);
    }
}

TEST_F(MarketServiceTest, SectorListPairsEachSectorWithItsLeadingStock) {
    auto sectors = [this](uint8_t type, uint16_t wanted) {
        Bytes r(20, 0);
        r[0] = 4657 & 0xFF;
        r[1] = 4657 >> 8;
        r[2] = static_cast<uint8_t>(wanted);
        r[4] = type;
        return Redirect(4657, r);
    };
    struct Case {
        uint8_t type;
        uint16_t count;
        const char* first_code;
    };
    for (const Case& c : {Case{0, 20, "BK0901"}, Case{3, 12, "BK1301"}, Case{4, 10, "BK1401"},
                          Case{5, 8, "BK1501"}}) {
        SCOPED_TRACE(c.type);
        auto a = sectors(c.type, 300);
        ASSERT_TRUE(a.has_value());
        ASSERT_EQ(Get16(a->data()), c.count);
        ASSERT_EQ(a->size(), 2u + 160u * c.count);
        EXPECT_EQ(TextAt(*a, 4, 22), c.first_code);
        for (size_t i = 0; i < c.count; ++i) {
            const size_t at = 2 + 160 * i;
            EXPECT_EQ(Get16(&(*a)[at]), 1);
            // The sector is the model's sector index, with its quote.
            const loopback::Security& sector = Sec(1, TextAt(*a, at + 2, 22));
            const auto sq = market_->model().QuoteAt(sector, clock_.WallMillis());
            EXPECT_EQ(F32(*a, at + 68), sq.now);
            EXPECT_EQ(F32(*a, at + 76), sq.close);
            // The paired stock is one of the sector's, with its own quote.
            const uint16_t market = Get16(&(*a)[at + 80]);
            const loopback::Security& s = Sec(market, TextAt(*a, at + 82, 22));
            EXPECT_NE(std::find(sector.members.begin(), sector.members.end(), s.ordinal),
                      sector.members.end());
            EXPECT_EQ(TextAt(*a, at + 104, 44), s.name_gbk);
            const auto q = market_->model().QuoteAt(s, clock_.WallMillis());
            EXPECT_EQ(F32(*a, at + 80 + 68), q.now);
            EXPECT_EQ(F32(*a, at + 80 + 76), q.close);
        }
    }
    // Fewer wanted: fewer answered; an unknown type or a short request:
    // refused.
    auto a = sectors(0, 3);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(Get16(a->data()), 3);
    EXPECT_FALSE(sectors(7, 300).has_value());
    EXPECT_FALSE(Redirect(4657, Bytes(19, 0)).has_value());
}

// A sector tile opens the sector as a stock page: its index has a quote, a
// minute chart and K-line bars, and moves by the mean log change of its
// stocks.
TEST_F(MarketServiceTest, SectorIndexesAnswerQuotesMinutesAndBars) {
    const loopback::MarketModel& model = market_->model();
    ASSERT_FALSE(model.sectors().empty());
    for (const loopback::Security& one : model.securities()) EXPECT_NE(one.code, "BK0909");
    const loopback::Security& sector = Sec(1, "BK0909");
    ASSERT_FALSE(sector.members.empty());
    const int64_t now = clock_.WallMillis();
    // Each sector's change is its stocks' mean (within their prices'
    // rounding), and the sectors do move.
    int moving = 0;
    for (const loopback::Security& one : model.sectors()) {
        SCOPED_TRACE(one.code);
        const auto sq = model.QuoteAt(one, now);
        double mean_log_change = 0;
        for (uint32_t member : one.members) {
            const auto m = model.QuoteAt(model.securities()[member], now);
            mean_log_change += std::log(static_cast<double>(m.now) / m.close);
        }
        mean_log_change /= static_cast<double>(one.members.size());
        const double change = std::log(static_cast<double>(sq.now) / sq.close);
        EXPECT_NEAR(change, mean_log_change, 2e-4);
        moving += std::fabs(change) > 2e-3;
        EXPECT_GT(sq.volume, 0u);
    }
    EXPECT_GT(moving, static_cast<int>(model.sectors().size()) / 3);
    const auto q = model.QuoteAt(sector, now);

    auto quote = Redirect(4650, [] {
        Bytes r = SecurityRecord(42, 4650, 1, "BK0909");
        r[26] = 1;
        return r;
    }());
    ASSERT_TRUE(quote.has_value());
    ASSERT_GE(quote->size(), 96u + 32);
    EXPECT_EQ(F32(*quote, 96 + 12), q.close);
    EXPECT_EQ(F32(*quote, 96 + 28), q.now);

    auto minutes = Redirect(4653, SecurityRecord(40, 4653, 1, "BK0909"));
    ASSERT_TRUE(minutes.has_value());
    const uint16_t points = Get16(&(*minutes)[33]);
    EXPECT_EQ(points, 46);
    EXPECT_EQ(F32(*minutes, 35 + 18 * (points - 1) + 2), q.now);

    for (const uint16_t period : {uint16_t(4), uint16_t(5)}) {
        Bytes kline = SecurityRecord(48, 4654, 1, "BK0909");
        kline[26] = static_cast<uint8_t>(period);
        kline[34] = 10;
        auto bars = Redirect(4654, kline);
        ASSERT_TRUE(bars.has_value());
        ASSERT_EQ(Get16(&(*bars)[27]), 10);
        const size_t last = 33 + 36 * 9;
        EXPECT_EQ(Get32(&(*bars)[last]), 20260310u);
        EXPECT_EQ(F32(*bars, last + 20), q.now);
        if (period == 4) {
            EXPECT_EQ(F32(*bars, last - 36 + 20), q.close);
        }
    }
}

TEST_F(MarketServiceTest, InformationRecordsOfTheJsonRequests) {
    // F10 titles, then the text of the second section from its place.
    Bytes f10(14, 0);
    f10[0] = 4611 & 0xFF;
    f10[1] = 4611 >> 8;
    f10[2] = 1;
    std::memcpy(f10.data() + 4, "600003", 6);
    auto a = Redirect(4611, f10);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(Get16(a->data()), 3);
    ASSERT_EQ(a->size(), 2u + 3 * 100);
    const std::string path = TextAt(*a, 2 + 100 + 12, 80);
    const uint32_t offset = Get32(&(*a)[2 + 100 + 92]), length = Get32(&(*a)[2 + 100 + 96]);
    EXPECT_EQ(TextAt(*a, 2 + 100, 12), "\xB2\xC6\xCE\xF1\xB7\xD6\xCE\xF6");  // 财务分析
    Bytes text(104, 0);
    text[0] = 4612 & 0xFF;
    text[1] = 4612 >> 8;
    text[2] = 1;
    std::memcpy(text.data() + 4, "600003", 6);
    std::memcpy(text.data() + 12, path.data(), path.size());
    std::memcpy(text.data() + 92, &offset, 4);
    std::memcpy(text.data() + 96, &length, 4);
    a = Redirect(4612, text);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(Get16(&(*a)[10]), length);
    const std::string section = TextAt(*a, 12, a->size() - 12);
    EXPECT_EQ(section.size(), length);
    EXPECT_EQ(section.substr(0, 8), "\xB2\xC6\xCE\xF1\xB7\xD6\xCE\xF6");

    // Information titles from the 29th: two of thirty; the file of one.
    for (uint16_t number : {4618, 4630}) {
        Bytes titles(74, 0);
        titles[0] = static_cast<uint8_t>(number);
        titles[1] = static_cast<uint8_t>(number >> 8);
        titles[3] = 28;
        titles[7] = 5;
        titles[9] = 0;
        std::memcpy(titles.data() + 11, "300001", 6);
        a = Redirect(number, titles);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(Get32(a->data()), 30u);
        EXPECT_EQ(Get32(&(*a)[4]), 28u);
        ASSERT_EQ(Get16(&(*a)[8]), 2);
        ASSERT_EQ(a->size(), 10u + 2 * 372);
    }
    const std::string url = TextAt(*a, 10 + 372 + 171, 201);
    EXPECT_EQ(url, "info/300001/30.txt");
    const std::string title = TextAt(*a, 10 + 372 + 12, 121);
    auto file = [this](const std::string& name, uint32_t pos, uint32_t want) {
        Bytes r(114, 0);
        r[0] = 4631 & 0xFF;
        r[1] = 4631 >> 8;
        r[2] = 7;
        std::memcpy(r.data() + 6, &pos, 4);
        std::memcpy(r.data() + 10, &want, 4);
        std::memcpy(r.data() + 14, name.data(), std::min<size_t>(name.size(), 99));
        return Redirect(4631, r);
    };
    a = file(url, 0, 100000);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(Get32(a->data()), 7u);
    const std::string whole = TextAt(*a, 8, a->size() - 8);
    EXPECT_EQ(Get32(&(*a)[4]), whole.size());
    EXPECT_EQ(whole.substr(0, title.size()), title);
    a = file(url, 5, 10);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(TextAt(*a, 8, a->size() - 8), whole.substr(5, 10));
    // The find page's feature list, whole.
    a = file("find/findcfg.xml", 0, 30000);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(Get32(a->data()), 7u);
    const std::string features = TextAt(*a, 8, a->size() - 8);
    EXPECT_EQ(Get32(&(*a)[4]), features.size());
    EXPECT_EQ(features.rfind("<?xml", 0), 0u);
    EXPECT_NE(features.find("<Items ID=\"SERV_JH\""), std::string::npos);
    size_t items = 0;
    for (size_t at = features.find("<Item "); at != std::string::npos;
         at = features.find("<Item ", at + 1))
        ++items;
    EXPECT_EQ(items, 5u);
    // The stock page names the same file inside the month folder of its date.
    a = file("infoshop/files/202612/" + url, 0, 100000);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(Get32(a->data()), 7u);
    EXPECT_EQ(TextAt(*a, 8, a->size() - 8), whole);
    for (const std::string& name :
         {"infoshop/files/2026/" + url, "infoshop/files/20261x/" + url,
          "infoshop/files/202612/../" + url, "infoshop/files/202612" + url,
          std::string("infoshop/files/202612/")}) {
        a = file(name, 0, 100);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(Get32(a->data()), 0xFFFFFFFFu) << name;
    }
    for (const char* name : {"../../etc/passwd", "info/300001/31.txt", "/etc/hosts", "",
                             "find/findcfg.xml/..", "find/../find/findcfg.xml"}) {
        a = file(name, 0, 100);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(Get32(a->data()), 0xFFFFFFFFu) << name;
        EXPECT_EQ(Get32(&(*a)[4]), 0u) << name;
    }

    Bytes xml = SecurityRecord(49, 4632, 0, "000001");
    xml[26] = 255;
    std::memcpy(xml.data() + 28, "HY", 2);
    a = Redirect(4632, xml);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ((*a)[0], 255);
    EXPECT_EQ(TextAt(*a, 2, 21), "HY");
    EXPECT_EQ(Get32(&(*a)[23]), TextAt(*a, 27, a->size() - 27).size());
    EXPECT_EQ(TextAt(*a, 27, a->size() - 27).substr(0, 8), "<blocks>");

    // The announcements' block lists ten, newest first; a numbered one is
    // that announcement's text; a number beyond the thirty is empty. The
    // profile and finance blocks are the F10 document's first two sections.
    struct BlockCase {
        const char* block;
        std::string starts;
        size_t notices;
    } blocks[] = {{"GSGG", "<notices><notice n=\"1\" date=\"20260310\"", 10},
                  {"GSGG3", "\xD1\xF9\xB1\xBE\xB9\xAB\xB8\xE6 000001 3\r\n", 0},
                  {"GSGG31", "", 0},
                  {"GSGG0", "", 0},
                  {"GSGK", "\xB9\xAB\xCB\xBE\xB8\xC5\xBF\xF6\r\n", 0},
                  {"CWFX", "\xB2\xC6\xCE\xF1\xB7\xD6\xCE\xF6\r\n", 0}};
    for (const BlockCase& c : blocks) {
        SCOPED_TRACE(c.block);
        std::memset(xml.data() + 28, 0, 21);
        std::memcpy(xml.data() + 28, c.block, std::strlen(c.block));
        a = Redirect(4632, xml);
        ASSERT_TRUE(a.has_value());
        const std::string text = TextAt(*a, 27, a->size() - 27);
        EXPECT_EQ(Get32(&(*a)[23]), text.size());
        EXPECT_EQ(text.substr(0, c.starts.size()), c.starts);
        size_t notices = 0;
        for (size_t at = text.find("<notice "); at != std::string::npos;
             at = text.find("<notice ", at + 1))
            ++notices;
        EXPECT_EQ(notices, c.notices);
    }
}

// The entries of a symbol search answer: market, code, name.
struct Hit {
    int market;
    std::string code, name;
};

std::vector<Hit> Hits(const Bytes& a) {
    std::vector<Hit> out;
    EXPECT_GE(a.size(), 4u);
    const size_t area = Get16(&a[2]);
    EXPECT_EQ(a.size(), 4 + area);
    size_t at = 4;
    for (int i = 0; i < a[0]; ++i) {
        Hit h;
        h.market = a[at++];
        h.code = TextAt(a, at, a.size() - at);
        at += h.code.size() + 1;
        h.name = TextAt(a, at, a.size() - at);
        at += h.name.size() + 1;
        at += TextAt(a, at, a.size() - at).size() + 1 + 4;
        EXPECT_LE(at, a.size());
        out.push_back(h);
    }
    EXPECT_EQ(at, a.size());
    return out;
}

TEST_F(MarketServiceTest, SymbolSearchByCodeAndInitials) {
    struct Case {
        const char* text;
        uint32_t offset;
        uint8_t want;
        uint8_t flags;
        std::vector<std::string> codes;  // empty with count: the count only
        size_t count;
    };
    const Case cases[] = {
        {"60001",
         0,
         20,
         0,
         {"600010", "600011", "600012", "600013", "600014", "600015", "600016", "600017", "600018",
          "600019"},
         10},
        {"60001", 3, 2, 0, {"600013", "600014"}, 2},
        {"399", 0, 0, 0, {"399001", "399006"}, 2},
        {"ybzs", 0, 10, 0, {"999999", "399001", "399006"}, 3},
        {"YBGG0", 0, 50, 0x08, {}, 9},  // Hong Kong only: 00001-00009
        {"YBGG0", 0, 50, 0x04, {}, 0},  // Shanghai and Shenzhen only
        {"样本港股4", 0, 9, 0, {"00040"}, 1},
        {"zzz", 0, 10, 0, {}, 0},
        {"6", 0, 255, 0, {}, 146},
        {"60001", 50, 10, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Bytes req(107, 0);
        std::memcpy(req.data(), c.text, strlen(c.text));
        req[51] = static_cast<uint8_t>(c.offset);
        req[55] = c.want;
        req[56] = c.flags;
        Bytes option(51, 0);
        Packet a = Send(p_.Request(10003, next_++, req, 0, false, option));
        ASSERT_EQ(a.function, 10003);
        const auto body = p_.Plain(a);
        ASSERT_TRUE(body.has_value());
        const auto hits = Hits(*body);
        EXPECT_EQ(hits.size(), c.count);
        if (!c.codes.empty()) {
            std::vector<std::string> codes;
            for (const Hit& h : hits) codes.push_back(h.code);
            EXPECT_EQ(codes, c.codes);
        }
        for (const Hit& h : hits)
            EXPECT_EQ(Sec(static_cast<uint16_t>(h.market), h.code).name_gbk, h.name);
    }
    // A record cut short gets an error answer.
    EXPECT_EQ(Send(p_.Request(10003, next_++, Bytes(100, 0), 0, false, Bytes(51, 0))).function,
              100);
}

// Waits (bounded) until the server's loop has looked for due pushes twice
// more, so a push that was due would have gone.
void AwaitChecks(const loopback::MarketService& m) {
    const uint64_t from = m.push_checks();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return m.push_checks() >= from + 2; }))
        << "looks for due pushes since: " << m.push_checks() - from;
}

TEST_F(MarketServiceTest, SubscriptionPushesQuoteItemsOnTheClock) {
    const std::string subscribe =
        "IX,SPEC=3874,STRUCT=FastHQ.Subscribe\r\n0||1|||\r\n1,SC|2,CODE|\r\n0|000020|\r\n";
    Bytes option(std::begin("FastHQ.Subscribe"), std::end("FastHQ.Subscribe"));
    Packet a = Send(p_.Request(9803, next_++, Of(subscribe), 0, false, option));
    ASSERT_EQ(a.function, 9803);
    EXPECT_EQ(market_->subscriptions(), 1u);

    // Nothing before the interval has passed on the clock.
    clock_.Advance(2999);
    AwaitChecks(*market_);
    EXPECT_EQ(market_->pushes(), 0u);

    const auto& s = Sec(0, "000020");
    for (int round = 0; round < 2; ++round) {
        clock_.Advance(round == 0 ? 1 : 3000);
        auto push = ReadPacket(*socket_);
        ASSERT_TRUE(push.has_value());
        EXPECT_EQ(push->function, 200);
        EXPECT_EQ(push->msg_type, 2);
        EXPECT_EQ(push->request, 0u);
        const Bytes& b = push->body;
        ASSERT_GE(b.size(), 10u);
        EXPECT_EQ(Get32(b.data()), 111u);
        const uint16_t length = Get16(&b[8]);
        ASSERT_EQ(b.size(), 10u + length);
        const Bytes item(b.begin() + 10, b.end());
        const auto q = market_->model().QuoteAt(s, clock_.WallMillis());
        EXPECT_EQ(TextAt(item, 2, 22), "000020");
        EXPECT_EQ(Get32(&item[39]), q.item);
        EXPECT_EQ(F32(item, 59), q.now);
        EXPECT_EQ(Get32(&item[67]), q.volume);
    }
    EXPECT_EQ(market_->pushes(), 2u);

    // The cancel form ends the pushes.
    const std::string cancel =
        "IX,SPEC=3874,STRUCT=FastHQ.Subscribe\r\n0||1|||\r\n1,Unused|\r\n|\r\n";
    a = Send(p_.Request(9803, next_++, Of(cancel), 0, false, option));
    ASSERT_EQ(a.function, 9803);
    EXPECT_EQ(market_->subscriptions(), 0u);
    clock_.Advance(10000);
    EXPECT_EQ(market_->pushes(), 2u);
    // An unknown security is refused and not subscribed.
    const std::string unknown =
        "IX,SPEC=3874,STRUCT=FastHQ.Subscribe\r\n0||1|||\r\n1,SC|2,CODE|\r\n0|777777|\r\n";
    Send(p_.Request(9803, next_++, Of(unknown), 0, false, option));
    EXPECT_EQ(market_->subscriptions(), 0u);
}

// K-line bars of every period, read in pages from the newest back (the
// pages join without a gap or an overlap), and the three price adjustments.
TEST_F(MarketServiceTest, KLinePagesPeriodsAndAdjustments) {
    auto kline = [this](uint16_t period, uint32_t start, uint16_t count, uint16_t adjustment) {
        Bytes k = SecurityRecord(48, 4654, 1, "600050");
        k[26] = static_cast<uint8_t>(period);
        k[28] = 1;
        std::memcpy(k.data() + 30, &start, 4);
        k[34] = static_cast<uint8_t>(count);
        k[35] = static_cast<uint8_t>(count >> 8);
        k[36] = static_cast<uint8_t>(adjustment);
        k[38] = 1;
        k[39] = 1;
        auto a = Redirect(4654, k);
        EXPECT_TRUE(a.has_value());
        struct Bar {
            uint32_t date, time;
            float close;
        };
        std::vector<Bar> bars;
        if (!a) return bars;
        const uint16_t n = Get16(&(*a)[27]);
        EXPECT_EQ(Get32(&(*a)[29]), start + n) << "where the next page begins";
        for (size_t i = 0; i < n; ++i) {
            const size_t at = 33 + 36 * i;
            bars.push_back({Get32(&(*a)[at]), Get32(&(*a)[at + 4]), F32(*a, at + 20)});
        }
        return bars;
    };
    // Every period the chart offers: 5 to 60 minutes, day, week, month,
    // quarter and year, oldest first.
    for (uint16_t period : {0, 1, 2, 3, 4, 5, 6, 10, 11}) {
        SCOPED_TRACE(period);
        const auto bars = kline(period, 0, 12, 0);
        ASSERT_EQ(bars.size(), 12u);
        for (size_t i = 1; i < bars.size(); ++i)
            EXPECT_TRUE(bars[i].date > bars[i - 1].date ||
                        (bars[i].date == bars[i - 1].date && bars[i].time > bars[i - 1].time));
        // A minute bar's time of day counts seconds after midnight, in the
        // trading day and on its period's minutes.
        if (period <= 3)
            for (const auto& b : bars) {
                EXPECT_GE(b.time, 9u * 3600 + 30 * 60) << b.time;
                EXPECT_LE(b.time, 15u * 3600) << b.time;
                EXPECT_EQ(b.time % 300, 0u) << b.time;
            }
    }
    // Day bars: the older page ends the day before the newer page begins.
    const auto newest = kline(4, 0, 120, 0);
    const auto older = kline(4, 120, 120, 0);
    ASSERT_EQ(older.size(), 120u);
    const auto together = kline(4, 0, 240, 0);
    ASSERT_EQ(together.size(), 240u);
    EXPECT_EQ(older.back().date, together[119].date);
    EXPECT_EQ(newest.front().date, together[120].date);
    // Adjusted prices: forward keeps the newest price and lowers old ones
    // across the invented dividends and splits; backward raises newer ones.
    const auto none = kline(4, 0, 600, 0), forward = kline(4, 0, 600, 1),
               backward = kline(4, 0, 600, 2);
    ASSERT_EQ(forward.size(), 600u);
    EXPECT_EQ(forward.back().close, none.back().close);
    EXPECT_LT(forward.front().close, none.front().close * 0.9f);
    EXPECT_GT(backward.back().close, none.back().close * 1.1f);
}

}  // namespace

TEST_F(MarketServiceTest, WatchListMasksAndTheNewIssueCalendar) {
    // The watch list's mask: close, now, volume, market value, earnings
    // ratio, turnover and decimals, in bit order.
    Bytes req(48, 0);
    req[0] = 4651 & 0xFF;
    req[1] = 4651 >> 8;
    const uint32_t mask = 0x88018031;
    std::memcpy(req.data() + 2, &mask, 4);
    req[22] = 1;
    req[24] = 1;
    std::memcpy(req.data() + 26, "600001", 6);
    auto a = Redirect(4651, req);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(a->size(), 26u + 68 + 7 * 4);
    const auto q = market_->model().QuoteAt(Sec(1, "600001"), clock_.WallMillis());
    EXPECT_EQ(F32(*a, 26 + 68), q.close);
    EXPECT_EQ(F32(*a, 26 + 72), q.now);
    EXPECT_EQ(Get32(&(*a)[26 + 76]), q.volume);
    EXPECT_EQ(Get32(&(*a)[26 + 68 + 24]), 2u);  // decimals last

    // 4658: a count and 56-byte issues whose dates follow the subscription.
    Bytes cal(16, 0);
    cal[0] = 4658 & 0xFF;
    cal[1] = 4658 >> 8;
    a = Redirect(4658, cal);
    ASSERT_TRUE(a.has_value());
    const uint16_t n = Get16(a->data());
    ASSERT_GE(n, 1);
    ASSERT_EQ(a->size(), 2u + 56 * n);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 2 + 56 * i;
        EXPECT_EQ(TextAt(*a, at + 2, 11).size(), 6u);
        const uint32_t subscribe = Get32(&(*a)[at + 24]);
        EXPECT_GE(subscribe, q.date / 100 * 100);
        EXPECT_GT(Get32(&(*a)[at + 36]), subscribe);
        EXPECT_GT(Get32(&(*a)[at + 52]), Get32(&(*a)[at + 36]));
        EXPECT_GT(F32(*a, at + 28), 0.f);
    }
    // A short request gets no answer.
    EXPECT_FALSE(Redirect(4658, Bytes(cal.begin(), cal.begin() + 15)).has_value());
}

TEST_F(MarketServiceTest, TenLevelsForLevelTwoStepOutwardsFromTheModelsFive) {
    const auto& s = Sec(1, "600050");
    const auto q = market_->model().QuoteAt(s, clock_.WallMillis());
    for (uint8_t wanted : {5, 10, 12}) {
        SCOPED_TRACE(int(wanted));
        Bytes req = SecurityRecord(42, 4650, 1, "600050");
        req[31] = wanted;
        auto a = Redirect(4650, req);
        ASSERT_TRUE(a.has_value());
        const size_t n = std::min<size_t>(wanted, 10);
        ASSERT_EQ((*a)[5], n);
        ASSERT_EQ(a->size(), 96 + 20 * n);
        float lastBuy = 1e9f, lastSell = 0;
        for (size_t i = 0; i < n; ++i) {
            const size_t at = 96 + 20 * i;
            const float buy = F32(*a, at), sell = F32(*a, at + 10);
            if (i < 5) {
                EXPECT_EQ(buy, q.levels[i].buy_price);
                EXPECT_EQ(Get32(&(*a)[at + 14]), q.levels[i].sell_volume);
            }
            EXPECT_LT(buy, lastBuy);
            EXPECT_GT(sell, lastSell);
            EXPECT_GT(Get32(&(*a)[at + 4]), 0u);
            lastBuy = buy;
            lastSell = sell;
        }
    }
}

TEST_F(MarketServiceTest, TicksFromAStartWithSidesAndHongKongTradeTypes) {
    Bytes all = SecurityRecord(46, 4655, 1, "600050");
    all[34] = 30;
    auto a = Redirect(4655, all);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(Get16(&(*a)[29]), 30);
    // The start counts back from the newest tick: start 10, count 20 ends
    // ten ticks before the newest.
    Bytes older = all;
    older[30] = 10;
    older[34] = 20;
    auto b = Redirect(4655, older);
    ASSERT_TRUE(b.has_value());
    ASSERT_EQ(Get16(&(*b)[29]), 20);
    EXPECT_EQ(Get32(&(*b)[39 + 18 * 19]), Get32(&(*a)[39 + 18 * 19]));
    EXPECT_EQ(Get32(&(*b)[39]), Get32(&(*a)[39]));
    std::set<uint16_t> sides;
    for (int i = 0; i < 30; ++i) sides.insert(Get16(&(*a)[39 + 18 * size_t(i) + 16]));
    for (uint16_t side : sides) EXPECT_LE(side, 2);

    // A thousand asked: as many as the day has, each Hong Kong tick with a
    // trade type and a side byte.
    const loopback::Security* hk = nullptr;
    for (const auto& s : market_->model().securities())
        if (s.market == loopback::kMarketHongKong && !s.index) hk = &s;
    ASSERT_NE(hk, nullptr);
    Bytes thousand = SecurityRecord(46, 4655, hk->market, hk->code);
    thousand[34] = uint8_t(1000 & 0xff);
    thousand[35] = uint8_t(1000 >> 8);
    auto h = Redirect(4655, thousand);
    ASSERT_TRUE(h.has_value());
    const uint16_t n = Get16(&(*h)[29]);
    ASSERT_GT(n, 30);
    ASSERT_LE(n, 1000);
    std::set<uint8_t> types;
    for (size_t i = 0; i < n; ++i) {
        types.insert((*h)[39 + 18 * i + 16]);
        EXPECT_LE((*h)[39 + 18 * i + 17], 2);
    }
    EXPECT_TRUE(types.count(0));
    EXPECT_TRUE(types.count(22));
}
