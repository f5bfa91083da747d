// The trade service over 5X-over-HTTP: classic request texts sent by a raw
// client under triple DES, answers checked byte for byte and as tables;
// orders, cancels and lists; an account kept across a restart; the
// controls.
#include <gtest/gtest.h>
#include <time.h>

#include <filesystem>
#include <map>

#include "clock.h"
#include "loopback/http5x.h"
#include "loopback/trade_sim.h"
#include "scoped_time_zone.h"
#include "sim_quote_fixture.h"
#include "temp_folder.h"
#include "trade_client.h"

using namespace tradeclient;

namespace {

// 2026-12-15 10:00 in UTC+8: the market trades.
int64_t TradingMorningWall() { return simfixture::SimWallAt(10, 0); }

class TradeServiceTest : public ::testing::Test {
protected:
    TradeServiceTest() : clock_(TradingMorningWall()), scoped_(&clock_), model_(7) {
        for (const loopback::Security& s : model_.securities()) {
            if (s.index) continue;
            if (s.market == loopback::kMarketShanghai && shanghai_.empty()) shanghai_ = s.code;
        }
    }

    void SetUp() override { StartServer(); }

    void StartServer() {
        loopback::TradeSimConfig config;
        config.data_folder = folder_.Path();
        sim_ = std::make_unique<loopback::TradeSim>(config, model_);
        ASSERT_TRUE(sim_->Load());
        loopback::Http5xConfig http;
        http.data_folder = folder_.Path();
        server_ = std::make_unique<loopback::Http5xServer>(http);
        sim_->Register(*server_);
        ASSERT_TRUE(server_->Start());
        client_ = std::make_unique<TradeClient>(server_->port());
    }

    void StopServer() {
        client_.reset();
        server_.reset();
        sim_.reset();
    }

    // One call on the test's connection; the answer in UTF-8.
    std::string Call(uint32_t function, const std::string& fields,
                     const std::string& password = "loopback") {
        return client_->Call(function, fields, password);
    }

    ScopedTimeZone zone_{"CST-8"};
    clib::ManualClock clock_;
    clib::ScopedClock scoped_;
    TempFolder folder_;
    loopback::MarketModel model_;
    std::string shanghai_;
    std::unique_ptr<loopback::TradeSim> sim_;
    std::unique_ptr<loopback::Http5xServer> server_;
    std::unique_ptr<TradeClient> client_;
};

TEST_F(TradeServiceTest, LoginShareholdersAndRefusalByteForByte) {
    const loopback::SimAccount expected = loopback::SimAccount::Open("loopback", {});
    client_->Send(100, "F120=loopback&F123=loopback&F1292=x&F134=loopback&F125=1&F1206=20&");
    EXPECT_EQ(client_->Receive().second,
              WireGbk("0|1|\r\n"
                      "F120|客户号|0|F121|资金账号|0|F122|客户姓名|0|F149|提示信息|0|"
                      "F1212|营业部代码|1|F110|委托方式|1|F125|账号类别|1|F1290|风险标志|1|"
                      "F281|信用标志|1|F580|港股通标志|1|F500|期货标志|1|F1224|账户类型|1|\r\n"
                      "loopback|" +
                      expected.fund_account() + "|模拟客户|欢迎使用模拟交易|1|7|1|0|0|0|0|0|\r\n"));

    client_->Send(1122, "F120=loopback&F123=loopback&F1292=x&F134=loopback&F125=1&F110=0&F361=1&");
    EXPECT_EQ(client_->Receive().second,
              WireGbk("0|3|\r\n"
                      "F123|股东代码|0|F124|股东姓名|0|F125|市场类别|0|F121|资金账号|0|"
                      "F173|席位代码|0|F116|特殊标志|1|F281|信用标志|1|F1217|备注|1|\r\n" +
                      expected.ShareholderOf(1) + "|模拟客户|1|" + expected.fund_account() +
                      "|12345|0|0||\r\n" + expected.ShareholderOf(0) + "|模拟客户|0|" +
                      expected.fund_account() + "|123456|0|0||\r\n" + expected.ShareholderOf(40) +
                      "|模拟客户|40|" + expected.fund_account() + "|123456|0|0||\r\n"));
    // Without the Hong Kong connect flag, two accounts.
    EXPECT_EQ(ReadReply(Call(1122, "F110=0&")).rows.size(), 2u);

    // Wrong passwords and unknown logins are refused on every function.
    for (uint32_t function : {100u, 104u, 1114u, 202u}) {
        client_->Send(function, "F120=loopback&F134=wrong&");
        EXPECT_EQ(client_->Receive().second, WireGbk("E|-51|账号或密码错误")) << function;
    }
    client_->Send(104, "F120=nobody&F134=loopback&");
    EXPECT_EQ(client_->Receive().second, WireGbk("E|-51|账号或密码错误"));
    // A counterpart account other than the customer's is refused, its
    // password checked; the customer's own is answered.
    EXPECT_EQ(Call(1122, "F110=0&F113=1&F298=somebody&"), "E|-176|对方客户号不存在");
    EXPECT_EQ(Call(3240, "F110=0&F298=loopback&F158=wrong&F166=0&"), "E|-51|账号或密码错误");
    EXPECT_TRUE(ReadReply(Call(3240, "F110=0&F298=loopback&F158=loopback&F166=0&")).ok);
}

TEST_F(TradeServiceTest, OrderFillCancelAndTheLists) {
    const std::optional<loopback::SimQuote> q = sim_->Market()(shanghai_, 1);
    ASSERT_TRUE(q.has_value());
    const std::string up = loopback::SimMoney(q->limit_up);
    const std::string down = loopback::SimMoney(q->limit_down);

    // A buy at the upper limit crosses at once and fills at the latest
    // price (the best level holds at least a lot).
    const ReplyTable buy = ReadReply(Call(
        202, "F123=&F130=0&F140=" + shanghai_ + "&F144=100&F145=" + up + "&F133=0&F166=0&F110=0&"));
    ASSERT_TRUE(buy.ok);
    EXPECT_EQ(buy.Cell(0, 146), "00000001");
    EXPECT_EQ(buy.Cell(0, 149), "00000001");
    const ReplyTable fills =
        ReadReply(Call(1116, "F110=0&F126=0&F127=0&F1286=&F1287=1&F1288=50&F1289=0&"));
    ASSERT_EQ(fills.rows.size(), 1u);
    EXPECT_EQ(fills.Cell(0, 146), "00000001");
    EXPECT_EQ(fills.Cell(0, 153), loopback::SimMoney(q->last));
    EXPECT_EQ(fills.Cell(0, 152), "100");

    // A buy at the lower limit waits (the latest price stays above it in
    // this quote), freezing its cash.
    ASSERT_GT(q->last, q->limit_down);
    const ReplyTable resting =
        ReadReply(Call(202, "F123=&F130=0&F140=" + shanghai_ + "&F144=200&F145=" + down + "&"));
    ASSERT_TRUE(resting.ok);
    EXPECT_EQ(resting.Cell(0, 146), "00000002");
    const ReplyTable funds = ReadReply(Call(104, "F110=0&F113=1&F132=0"));
    EXPECT_EQ(funds.Cell(0, 161), loopback::SimMoney(q->limit_down * 200));
    EXPECT_EQ(funds.Cell(0, 300), loopback::SimMoney(1000000000 - q->last * 100));

    ReplyTable orders =
        ReadReply(Call(1156, "F110=7&F126=0&F127=0&F1286=&F1287=1&F1288=50&F1289=0&"));
    ASSERT_EQ(orders.rows.size(), 2u);
    EXPECT_EQ(orders.Cell(0, 147), "已成");
    EXPECT_EQ(orders.Cell(1, 147), "已报");
    EXPECT_EQ(orders.Cell(1, 168), "1");
    EXPECT_EQ(orders.Cell(1, 1289), "2");
    EXPECT_EQ(ReadReply(Call(506, "F1207=0&F110=0&")).rows.size(), 1u);

    EXPECT_EQ(ReadReply(Call(200, "F140=" + shanghai_ + "&F146=00000002&F145=" + down + "&F113=0&"))
                  .Cell(0, 149),
              "撤单成功");
    EXPECT_EQ(Call(200, "F146=00000002&"), "E|-158|该委托已成交或已撤单,不能撤单");
    EXPECT_EQ(Call(200, "F146=00000009&"), "E|-157|委托不存在");
    // Of a list, each number says how it went; refused only when none went.
    const ReplyTable listed = ReadReply(Call(200, "F146=00000002,00000009&"));
    EXPECT_FALSE(listed.ok);
    ASSERT_TRUE(ReadReply(Call(202, "F130=0&F140=" + shanghai_ + "&F144=100&F145=" + down + "&"))
                    .ok);  // 00000003
    const ReplyTable some = ReadReply(Call(200, "F146=00000009,00000003&"));
    ASSERT_EQ(some.rows.size(), 2u);
    EXPECT_EQ(some.Cell(0, 149), "委托不存在");
    EXPECT_EQ(some.Cell(1, 149), "撤单成功");
    orders = ReadReply(Call(1156, "F110=7&"));
    EXPECT_EQ(orders.Cell(1, 147), "已撤");
    EXPECT_EQ(orders.Cell(1, 168), "0");

    // The shares bought today are held but not sellable; paging takes the
    // rows asked for.
    const ReplyTable positions =
        ReadReply(Call(1114, "F110=7&F1286=&F1287=1&F1288=1000&F1289=1000&"));
    bool found = false;
    for (size_t r = 0; r < positions.rows.size(); ++r) {
        if (positions.Cell(r, 140) != shanghai_) continue;
        found = true;
        EXPECT_EQ(positions.Cell(r, 200), "1100");
        EXPECT_EQ(positions.Cell(r, 201), "1000");
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(ReadReply(Call(1114, "F1287=2&F1288=1&")).rows.size(), 1u);
    EXPECT_EQ(ReadReply(Call(110, "F140=" + shanghai_ + "&F130=1&F949=" + up + "&")).Cell(0, 201),
              "1000");
    EXPECT_EQ(Call(202, "F130=1&F140=" + shanghai_ + "&F144=1100&F145=" + up + "&"),
              "E|-151|可用股份不足");
    EXPECT_EQ(Call(202, "F130=0&F140=777777&F144=100&F145=1.00&"), "E|-152|证券代码不存在");
    const ReplyTable quote = ReadReply(Call(102, "F140=" + shanghai_ + "&F1217=1&F100=1&"));
    EXPECT_EQ(quote.Cell(0, 949), loopback::SimMoney(q->last));
    EXPECT_EQ(quote.Cell(0, 930), loopback::SimMoney(q->ask[0]));
}

TEST_F(TradeServiceTest, HongKongOrdersAndMarketPriceFlags) {
    std::string hong_kong;
    for (const loopback::Security& s : model_.securities())
        if (!s.index && s.market == loopback::kMarketHongKong && hong_kong.empty())
            hong_kong = s.code;
    ASSERT_FALSE(hong_kong.empty());
    const std::optional<loopback::SimQuote> q = sim_->Market()(hong_kong, 40);
    ASSERT_TRUE(q.has_value());
    const ReplyTable prepared =
        ReadReply(Call(1452, "F123=&F140=" + hong_kong + "&F130=0&F125=40&F110=N&"));
    EXPECT_EQ(prepared.Cell(0, 278), "0.9200");
    EXPECT_EQ(prepared.Cell(0, 125), "40");
    // A Hong Kong order at the latest price fills at once; only the Hong
    // Kong holdings list shows it.
    const std::string price = loopback::SimMoney(q->last, 3);
    ASSERT_TRUE(ReadReply(Call(1450, "F125=40&F113=1&F130=0&F110=N&F234=0&F140=" + hong_kong +
                                         "&F145=" + price + "&F144=100&"))
                    .ok);
    const ReplyTable held = ReadReply(Call(1458, ""));
    ASSERT_EQ(held.rows.size(), 1u);
    EXPECT_EQ(held.Cell(0, 140), hong_kong);
    EXPECT_EQ(held.Cell(0, 201), "0");  // bought today

    // A market-price buy (flag 67) freezes at the upper limit and fills at
    // the latest price; its maximum quantity is priced at that limit too.
    const std::optional<loopback::SimQuote> a = sim_->Market()(shanghai_, 1);
    ASSERT_TRUE(a.has_value());
    // The Hong Kong buy settled in renminbi at the rate the preparation
    // showed.
    const int64_t cash = 1000000000 - *loopback::SimSettled(40, q->last, 100);
    EXPECT_EQ(ReadReply(Call(104, "")).Cell(0, 300), loopback::SimMoney(cash));
    EXPECT_EQ(ReadReply(Call(110, "F140=" + shanghai_ + "&F130=67&F949=1.00&")).Cell(0, 201),
              std::to_string(cash / (a->limit_up * 100) * 100));
    ASSERT_TRUE(
        ReadReply(Call(202, "F130=67&F140=" + shanghai_ + "&F144=100&F145=1.00&F133=0&")).ok);
    EXPECT_EQ(ReadReply(Call(1116, "")).Cell(1, 153), loopback::SimMoney(a->last));
}

// Orders whose price x quantity is past any amount, and quantities past
// what the exchange allows, are refused with the broker's texts; the cash
// and what is available stay whole.
TEST_F(TradeServiceTest, CraftedOrdersAreRefusedAndTheCashStays) {
    std::string hong_kong;
    for (const loopback::Security& s : model_.securities())
        if (!s.index && s.market == loopback::kMarketHongKong && hong_kong.empty())
            hong_kong = s.code;
    ASSERT_FALSE(hong_kong.empty());
    const std::optional<loopback::SimQuote> a = sim_->Market()(shanghai_, 1);
    ASSERT_TRUE(a.has_value());
    const std::string at = "&F145=" + loopback::SimMoney(a->last);
    const std::string before = Call(104, "");
    struct Case {
        std::string fields;
        std::string answer;
    };
    const Case cases[] = {
        // 99,999,999,999.999 x 100,000 wraps a 64-bit product negative.
        {"F125=40&F130=0&F140=" + hong_kong + "&F145=99999999999.999&F144=100000&",
         "E|-150|可用资金不足"},
        {"F130=0&F140=" + shanghai_ + at + "&F144=1000100&",
         "E|-161|委托数量超过单笔最大委托数量(1000000股)"},
        {"F130=0&F140=" + shanghai_ + at + "&F144=99999999999999999999&",
         "E|-155|委托数量错误,买入数量必须为100股的整数倍"},
        {"F130=0&F140=" + shanghai_ + at + "&F144=100.5&",
         "E|-155|委托数量错误,买入数量必须为100股的整数倍"},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(202, c.fields), c.answer) << c.fields;
    EXPECT_EQ(Call(104, ""), before);
    EXPECT_TRUE(ReadReply(Call(506, "")).rows.empty());
}

// A market price type (F166) on an ordinary or a credit flag is a market
// order: limited at the day's limit on its side, not at the "1.00" sent.
// The order lists carry the price type beside that limit, so that a list
// can tell a market order from a limit order at the same price.
TEST_F(TradeServiceTest, MarketPriceTypesTradeAtTheLimitOfTheirSide) {
    const std::optional<loopback::SimQuote> a = sim_->Market()(shanghai_, 1);
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(
        ReadReply(Call(202, "F130=0&F166=4&F140=" + shanghai_ + "&F144=100&F145=1.00&")).ok);
    ASSERT_TRUE(ReadReply(Call(202, "F130=0&F166=0&F140=" + shanghai_ + "&F144=100&F145=" +
                                        loopback::SimMoney(a->limit_down) + "&"))
                    .ok);
    const ReplyTable open = ReadReply(Call(1156, ""));
    ASSERT_EQ(open.rows.size(), 2u);
    EXPECT_EQ(open.Cell(0, 145), loopback::SimMoney(a->limit_up));
    EXPECT_EQ(open.Cell(0, 166), "4");
    EXPECT_EQ(open.Cell(1, 166), "0");
    // A type that is no small whole number names none.
    ASSERT_TRUE(ReadReply(Call(202, "F130=0&F166=x4&F140=" + shanghai_ + "&F144=100&F145=" +
                                        loopback::SimMoney(a->limit_down) + "&"))
                    .ok);
    EXPECT_EQ(ReadReply(Call(1156, "")).Cell(2, 166), "0");
}

// The lists under the credit order screens: financing and lending targets,
// collateral securities and the debts by contract.
TEST_F(TradeServiceTest, CreditFootLists) {
    // The row of the Shanghai share the account holds.
    const auto row = [&](const ReplyTable& t) {
        for (size_t i = 0; i < t.rows.size(); ++i)
            if (t.Cell(i, 140) == shanghai_) return i;
        return t.rows.size();
    };
    const ReplyTable targets = ReadReply(Call(1000, ""));
    ASSERT_TRUE(targets.ok);
    ASSERT_LT(row(targets), targets.rows.size());
    EXPECT_EQ(targets.Cell(row(targets), 546), "100.00%");
    const ReplyTable collateral = ReadReply(Call(1001, ""));
    ASSERT_LT(row(collateral), collateral.rows.size());
    EXPECT_EQ(collateral.Cell(row(collateral), 101), "上海");
    EXPECT_EQ(collateral.Cell(row(collateral), 1187), "0.70");
    EXPECT_FALSE(ReadReply(Call(3232, "")).rows.empty());
    // The opening financing contract is the one debt.
    const ReplyTable financing = ReadReply(Call(3246, ""));
    ASSERT_EQ(financing.rows.size(), 1u);
    EXPECT_EQ(financing.Cell(0, 5539), ReadReply(Call(3258, "")).Cell(0, 1183));
    for (const uint32_t lending : {3234u, 3238u}) {
        const ReplyTable owed = ReadReply(Call(lending, ""));
        EXPECT_TRUE(owed.ok) << lending;
        EXPECT_TRUE(owed.rows.empty()) << lending;
    }
}

TEST_F(TradeServiceTest, OrderFillsAtTheTickThePriceCrossedBetweenCalls) {
    const loopback::Security* security = model_.Find(loopback::kMarketShanghai, shanghai_);
    ASSERT_NE(security, nullptr);
    const float start = model_.QuoteAt(*security, TradingMorningWall()).now;
    // The first half minute of the next hour whose price differs from the
    // present one: an order limited at that price waits now and crosses
    // then (a buy when the price fell, a sell of the held shares when it
    // rose).
    int k = 1;
    float moved = start;
    for (; k <= 120; ++k) {
        moved = model_.QuoteAt(*security, TradingMorningWall() + k * 30000LL).now;
        if (moved != start) break;
    }
    ASSERT_LE(k, 120) << "the price stood still for an hour";
    char limit[16];
    std::snprintf(limit, sizeof(limit), "%.2f", moved);
    const std::string side = moved < start ? "0" : "1";
    ASSERT_TRUE(ReadReply(Call(202, "F130=" + side + "&F140=" + shanghai_ +
                                        "&F144=100&F145=" + limit + "&"))
                    .ok);
    EXPECT_TRUE(ReadReply(Call(1116, "")).rows.empty());

    // Nobody calls for an hour (the idle connection is closed meanwhile).
    clock_.Advance(3600 * 1000);
    client_ = std::make_unique<TradeClient>(server_->port());
    const ReplyTable fills = ReadReply(Call(1116, ""));
    ASSERT_FALSE(fills.rows.empty());
    const int seconds = 10 * 3600 + k * 30;
    char time[16];
    std::snprintf(time, sizeof(time), "%02d%02d%02d", seconds / 3600 % 100, seconds / 60 % 60,
                  seconds % 60);
    EXPECT_EQ(fills.Cell(0, 143), time);
    EXPECT_EQ(fills.Cell(0, 153), limit);
}

TEST_F(TradeServiceTest, AccountOutlivesARestart) {
    const std::optional<loopback::SimQuote> q = sim_->Market()(shanghai_, 1);
    ASSERT_TRUE(q.has_value());
    ASSERT_TRUE(ReadReply(Call(202, "F130=0&F140=" + shanghai_ + "&F144=300&F145=" +
                                        loopback::SimMoney(q->limit_down) + "&"))
                    .ok);
    const std::string funds = Call(104, "F132=0");
    StopServer();
    // One file per login, named so that no login can reach outside the
    // folder; no temporary file left behind.
    const std::filesystem::path trade = std::filesystem::path(folder_.Path()) / "trade";
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(trade))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"6c6f6f706261636b.txt"});

    StartServer();
    EXPECT_EQ(Call(104, "F132=0"), funds);
    const ReplyTable orders = ReadReply(Call(1156, ""));
    ASSERT_EQ(orders.rows.size(), 1u);
    EXPECT_EQ(orders.Cell(0, 147), "已报");
    // Order numbers go on from where they were.
    EXPECT_EQ(ReadReply(Call(202, "F130=0&F140=" + shanghai_ +
                                      "&F144=100&F145=" + loopback::SimMoney(q->limit_down) + "&"))
                  .Cell(0, 146),
              "00000002");
}

TEST_F(TradeServiceTest, ControlsDelayDropBreakAndForceErrors) {
    loopback::TradeControl refuse;
    refuse.error_code = -66;
    refuse.error_text = "系统繁忙";
    sim_->SetControl(104, refuse);
    EXPECT_EQ(Call(104, "F132=0"), "E|-66|系统繁忙");
    EXPECT_TRUE(ReadReply(Call(1114, "")).ok);  // other functions as before

    // A dropped call is never answered: the next answer on the connection is
    // the next call's.
    loopback::TradeControl drop;
    drop.drop = true;
    sim_->SetControl(1114, drop);
    client_->Send(1114, "F120=loopback&F134=loopback&");
    const uint32_t next = client_->Send(1116, "F120=loopback&F134=loopback&");
    EXPECT_EQ(client_->Receive().first, next);

    loopback::TradeControl delay;
    delay.delay_ms = 50;
    sim_->SetControl(0, delay);
    EXPECT_TRUE(ReadReply(Call(1156, "")).ok);

    loopback::TradeControl cut;
    cut.close = true;
    sim_->SetControl(202, cut);
    client_->Send(202, "F120=loopback&F134=loopback&F130=0&F140=" + shanghai_ + "&F144=100&");
    EXPECT_TRUE(client_->socket().ClosedByServer());

    sim_->ClearControls();
    client_ = std::make_unique<TradeClient>(server_->port());
    EXPECT_TRUE(ReadReply(Call(104, "F132=0")).ok);
    // The cut order was never taken.
    EXPECT_TRUE(ReadReply(Call(1156, "")).rows.empty());
}

TEST_F(TradeServiceTest, PasswordChangesAndBankTransfers) {
    // Trade password: the common fields carry the stored one, then the old.
    EXPECT_EQ(Call(106, "F120=loopback&F110=0&F134=bad&F136=new-pass&"), "E|-51|账号或密码错误");
    EXPECT_TRUE(ReadReply(Call(106, "F120=loopback&F110=0&F134=loopback&F136=new-pass&")).ok);
    EXPECT_EQ(Call(104, "F132=0"), "E|-51|账号或密码错误");
    EXPECT_TRUE(ReadReply(Call(104, "F132=0", "new-pass")).ok);

    // Fund password: none at first, then the one set.
    EXPECT_TRUE(ReadReply(Call(108, "F135=&F137=135790&", "new-pass")).ok);
    EXPECT_EQ(Call(900, "F135=000000&F1108=1&F1107=100.00&F132=0&F113=0&", "new-pass"),
              "E|-51|账号或密码错误");
    const ReplyTable in =
        ReadReply(Call(900, "F135=135790&F1108=1&F1107=100.00&F132=0&", "new-pass"));
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(ReadReply(Call(904, "F135=135790&", "new-pass")).Cell(0, 300), "499900.00");
    EXPECT_EQ(Call(900, "F135=135790&F1108=2&F1107=99999999.00&", "new-pass"),
              "E|-160|转账金额错误或余额不足");
    EXPECT_EQ(ReadReply(Call(922, "", "new-pass")).rows.size(), 1u);
    sim_->SetRiskRating("3");
    EXPECT_EQ(ReadReply(Call(140, "F110=0&F113=0&", "new-pass")).Cell(0, 1223), "3");
}

// Every call carries the trade password: five wrong ones in a row hold the
// login's calls, the right password too, for 30 s of the clock seam, with
// an answer that says so; wrong tries of another server sharing the bound
// count as well.
TEST_F(TradeServiceTest, WrongPasswordsHoldTheLoginsCallsUntilTheExactEdge) {
    for (int i = 0; i < loopback::LoginThrottle::kFreeWrong; ++i)
        EXPECT_EQ(Call(104, "F132=0", "bad"), "E|-51|账号或密码错误") << i;
    EXPECT_EQ(Call(104, "F132=0"), "E|-10|密码或验证码错误次数过多,请30秒后再试");
    clock_.Advance(loopback::LoginThrottle::kFirstHoldMs - 1);
    EXPECT_EQ(Call(104, "F132=0"), "E|-10|密码或验证码错误次数过多,请1秒后再试");
    clock_.Advance(1);
    EXPECT_TRUE(ReadReply(Call(104, "F132=0")).ok);

    auto shared = std::make_shared<loopback::LoginThrottle>();
    sim_->SetLoginThrottle(shared);
    for (int i = 0; i < loopback::LoginThrottle::kFreeWrong; ++i) shared->Note("loopback", false);
    EXPECT_EQ(Call(104, "F132=0"), "E|-10|密码或验证码错误次数过多,请30秒后再试");
}

TEST_F(TradeServiceTest, CreditAccountFundsBalancesAndContractsByDate) {
    // The credit account: 300,000.00 cash, the first holding's 1,000 shares
    // as collateral, bought today on a financing contract of their cost.
    const ReplyTable funds = ReadReply(Call(504, "F110=0&F1207=0&"));
    ASSERT_TRUE(funds.ok);
    EXPECT_EQ(funds.Cell(0, 300), "300000.00");
    const std::optional<loopback::SimQuote> q = sim_->Market()(shanghai_, 1);
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(funds.Cell(0, 205), loopback::SimMoney(q->last * 1000));
    const std::string debt = funds.Cell(0, 1183);
    EXPECT_NE(debt, "0.00");
    EXPECT_FALSE(funds.Cell(0, 1185).empty());  // maintenance ratio, with a debt

    const ReplyTable financing = ReadReply(Call(3258, ""));
    EXPECT_EQ(financing.Cell(0, 1179), "1000000.00");
    EXPECT_EQ(financing.Cell(0, 1183), debt);
    const ReplyTable holdings = ReadReply(Call(502, "F1287=1&F1288=10&"));
    ASSERT_EQ(holdings.rows.size(), 1u);
    EXPECT_EQ(holdings.Cell(0, 140), shanghai_);
    EXPECT_EQ(holdings.Cell(0, 200), "1000");

    // Contracts by date range: today's is in a range holding today only.
    EXPECT_EQ(ReadReply(Call(636, "F126=20261201&F127=20261215&")).rows.size(), 1u);
    EXPECT_EQ(ReadReply(Call(636, "F126=20261101&F127=20261130&")).rows.size(), 0u);
    EXPECT_EQ(ReadReply(Call(638, "F126=20261201&F127=20261215&")).rows.size(), 0u);
    // A day later the contract owes a day's more interest.
    const std::string interest = ReadReply(Call(628, "")).Cell(0, 1190);
    clock_.Advance(24LL * 3600 * 1000);
    EXPECT_NE(ReadReply(Call(628, "")).Cell(0, 1190), interest);

    // The credit account is kept with the account across a restart.
    StopServer();
    StartServer();
    EXPECT_EQ(ReadReply(Call(3258, "")).Cell(0, 1183), debt);
}

TEST_F(TradeServiceTest, MarginClientsPreparationAnswersFromTheCreditAccount) {
    // The preparation texts a margin client sends (500 and 1124 with the
    // credit tail) give what the credit account allows, as the credit
    // maximum (110) does; an ordinary flag keeps the ordinary account's.
    const std::string head = "F140=" + shanghai_ + "&F123=&";
    const std::string tail = "F110=0&F213='X'&F113=0";
    for (const int flag : {69, 70, 76}) {
        const std::string flag_field = "F130=" + std::to_string(flag) + "&";
        const ReplyTable most = ReadReply(Call(110, head + flag_field + "F949=&F110=0&F213='X'&"));
        ASSERT_TRUE(most.ok) << flag;
        for (const uint32_t function : {500u, 1124u}) {
            const ReplyTable prepared =
                ReadReply(Call(function, "F140=" + shanghai_ + "&" + flag_field + "F123=&" + tail));
            ASSERT_TRUE(prepared.ok) << flag << " " << function;
            EXPECT_EQ(prepared.Cell(0, 201), most.Cell(0, 201)) << flag << " " << function;
            EXPECT_EQ(prepared.Cell(0, 301), "300000.00") << flag << " " << function;
        }
    }
    const ReplyTable ordinary = ReadReply(Call(500, head + "F130=0&" + tail));
    EXPECT_EQ(ordinary.Cell(0, 301), "1000000.00");
}

}  // namespace

// The client percent-encodes "&", "=", "%", CR and LF inside values; the
// service reads them back whole, and leaves a "%" that starts no escape.
TEST(TradeRequestFields, ValuesArePercentDecoded) {
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"F120=1&F134=pw%26%3D%251&X=1", "pw&=%1"},
        {"F134=a%0D%0Ab", "a\r\nb"},
        {"F134=100%", "100%"},
        {"F134=%2", "%2"},
        {"F134=%zz", "%zz"},
        {"F134=%4a", "J"},
        {"F134=", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(loopback::TradeField(c.text, "F134"), c.value) << c.text;
}
