// The quote shortcuts end to end: the bridge over the real engine asks the
// loopback server's market model for quote information, combined quotes,
// the new-share list and a symbol search, and the screen gets dictionaries
// that agree with the model. The wall clock stands still at a trading
// instant so the model's quote is known; monotonic time runs, so the
// engine's timers behave as usual.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "bridge_rig.h"
#include "clock/clock.h"
#include "loopback/market_service.h"
#include "real_core.h"

namespace {

using bridgetest::AnswerTo;
using bridgetest::ConnectionTo;
using bridgetest::Requester;
using platform::Array;
using platform::Dictionary;
using platform::Value;

// Wall time fixed, monotonic time the system's.
class StillWallClock final : public clib::IClock {
public:
    explicit StillWallClock(int64_t nWall) : m_nWall(nWall) {}
    int64_t WallMillis() override { return m_nWall; }
    int64_t MonotonicMillis() override {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }

private:
    int64_t m_nWall;
};

// 10:30 local time on a weekday.
int64_t TradingInstant() {
    tm t = {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 14;
    t.tm_hour = 10;
    t.tm_min = 30;
    t.tm_isdst = -1;
    return int64_t(mktime(&t)) * 1000;
}

class QuoteShortcutsMilestone : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core.StartServer());
        ASSERT_TRUE(bridge->Init("3.07"));
        ASSERT_TRUE(bridge->ConnectSession(0, ConnectionTo(connection)));
        ASSERT_TRUE(RunUntil([&] { return !connection->connections.empty(); }));
        ASSERT_TRUE(connection->connections[0].IsNull());
    }
    void TearDown() override {
        bridge->HQQuit();
        platform::RunLoop::Main().RunDue();
    }
    bool RunUntil(const std::function<bool()>& done) {
        platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 20000);
        return done();
    }
    // The answer to the request just sent, waited for.
    Value Await(int64_t nSent) {
        EXPECT_EQ(1, nSent);
        const size_t n = requester->answers.size() + 1;
        if (!RunUntil([&] { return requester->answers.size() == n; })) return Value();
        return requester->answers.back();
    }
    // The first security of the market that is no index.
    const loopback::Security& Stock(uint16_t market) const {
        for (const loopback::Security& s : market_.model().securities())
            if (s.market == market && !s.index) return s;
        return market_.model().securities().front();
    }

    const int64_t nWall = TradingInstant();
    StillWallClock clock{nWall};
    clib::ScopedClock scoped{&clock};
    realcore::Core core;
    loopback::MarketService market_{*core.server, loopback::MarketConfig{7, 3000},
                                    core.dir.Path() + "/srv"};
    SessionMgr mgr{&core};
    std::shared_ptr<SessionMgrBridge> bridge = SessionMgrBridge::Create(&mgr);
    std::shared_ptr<Requester> connection = std::make_shared<Requester>();
    std::shared_ptr<Requester> requester = std::make_shared<Requester>();
};

TEST_F(QuoteShortcutsMilestone, QuoteInformationAndCombinedQuotesAgreeWithTheModel) {
    const loopback::Security& sh = Stock(loopback::kMarketShanghai);
    const loopback::Security& sz = Stock(loopback::kMarketShenzhen);
    const loopback::Quote q = market_.model().QuoteAt(sh, nWall);

    const Dictionary info = {{"ZQCODE", sh.code},
                             {"ZQSETCODE", sh.market},
                             {"HasHQinfo", 1},
                             {"HasCwinfo", 1},
                             {"Bspnum", 5}};
    const Value a = Await(bridge->GetHQInfo(info, 0, 0, 0, AnswerTo(requester)));
    ASSERT_EQ(0, a["ERR_CODE"].IntValue()) << a.Description();
    const Value& d = a["KEY_DATA"];
    EXPECT_EQ(sh.code, d["Code"].String());
    EXPECT_EQ(sh.name, d["Name"].String());
    EXPECT_EQ(sh.market, d["Setcode"].IntValue());
    EXPECT_EQ(q.date, d["HQInfo"]["HQDate"].IntValue());
    EXPECT_EQ(double(q.close), d["HQInfo"]["Close"].DoubleValue());
    EXPECT_EQ(double(q.now), d["HQInfo"]["Now"].DoubleValue());
    EXPECT_EQ(q.volume, d["HQInfo"]["Volume"].IntValue());
    EXPECT_EQ(double(q.average), d["HQInfo"]["Average"].DoubleValue());
    EXPECT_TRUE(d["CwInfo"].IsDictionary());
    EXPECT_FALSE(d.Dict().Contains("ExtInfo"));
    ASSERT_EQ(5u, d["BspInfo"].Count());
    EXPECT_EQ(double(q.levels[4].sell_price), d["BspInfo"][4]["SellP"].DoubleValue());
    EXPECT_EQ(q.levels[0].buy_volume, d["BspInfo"][0]["BuyV"].IntValue());

    const Dictionary comb = {
        {"Secu", Array{Dictionary{{"ZQCODE", sh.code}, {"ZQSETCODE", sh.market}},
                       Dictionary{{"ZQCODE", sz.code}, {"ZQSETCODE", sz.market}}}},
        {"WantCol", Array{"VOL", "NOW", "CLOSE"}}};
    const Value c = Await(bridge->GetCombHQ(comb, 0, 0, 0, AnswerTo(requester)));
    const Value& rows = c["KEY_DATA"];
    ASSERT_EQ(3u, rows.Count()) << c.Description();
    EXPECT_EQ((Value(Array{"ZQSETCODE", "ZQCODE", "ZQNAME", "CLOSE", "NOW", "VOL"})), rows[0]);
    EXPECT_EQ((Value(Array{sh.market, sh.code, sh.name, double(q.close), double(q.now),
                           int64_t(q.volume)})),
              rows[1]);
    EXPECT_EQ(sz.code, rows[2][1].String());
}

TEST_F(QuoteShortcutsMilestone, NewSharesAndSymbolSearchAgreeWithTheModel) {
    const auto shares = market_.model().NewSharesAt(nWall);
    const Value x = Await(bridge->GetXGSG2(0, 0, 0, AnswerTo(requester)));
    const Value& d = x["KEY_DATA"];
    ASSERT_TRUE(d.IsDictionary()) << x.Description();
    ASSERT_FALSE(shares.empty());
    ASSERT_EQ(shares.size(), d["XGSG_Cfg"].Count());
    const Value& last = d["XGSG_Cfg"][shares.size() - 1];
    EXPECT_EQ(shares.back().code, last["code"].String());
    EXPECT_EQ(double(shares.back().price), last["SGPrice"].DoubleValue());
    EXPECT_EQ(shares.back().subscribe_code, last["SGCode"].IntValue());

    const loopback::Security& sh = Stock(loopback::kMarketShanghai);
    const std::string text = sh.code.substr(0, 3);
    const Dictionary search = {{"Code", text}, {"WantCount", 10}, {"FindSHSZ", 1}};
    const Value s = Await(bridge->GetSymbol(search, 0, 0, 0, AnswerTo(requester)));
    const Value& found = s["KEY_DATA"];
    const auto hits = market_.model().Search(text, true, false);
    ASSERT_FALSE(hits.empty());
    ASSERT_EQ(std::min<size_t>(10, hits.size()), found.Count()) << s.Description();
    for (size_t i = 0; i < found.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hits[i]->code, found[i]["ZQCODE"].String());
        EXPECT_EQ(hits[i]->name, found[i]["ZQNAME"].String());
        EXPECT_EQ(hits[i]->market, found[i]["ZQSETCODE"].IntValue());
        EXPECT_EQ(hits[i]->market > 1 ? 1 : 0, found[i]["TARGET"].IntValue());
    }
}

}  // namespace
