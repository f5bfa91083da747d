// The simulated account's services beside trading, through the trade
// service as a call takes them: the fund flow journals fills and bank
// transfers with balances that add up to the cash, and keeps them across a
// restart; new-share subscription within the quota, once per issue, with
// ballot results from the results day on; the risk assessment scored and
// expiring.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "clock.h"
#include "loopback/sim_services.h"
#include "loopback/trade_sim.h"
#include "scoped_time_zone.h"
#include "sim_quote_fixture.h"
#include "temp_folder.h"
#include "trade_client.h"

using namespace tradeclient;

namespace {

class TradeAccountServicesTest : public ::testing::Test {
protected:
    // 2026-12-15 10:00 in UTC+8, a Tuesday: the market trades and an issue
    // opens for subscription.
    TradeAccountServicesTest() : clock_(simfixture::SimWallAt(10, 0)), scoped_(&clock_), model_(7) {
        for (const loopback::Security& s : model_.securities())
            if (!s.index && s.market == loopback::kMarketShanghai && shanghai_.empty())
                shanghai_ = s.code;
    }

    void SetUp() override { Start(); }

    void Start() {
        loopback::TradeSimConfig config;
        config.data_folder = folder_.Path();
        sim_ = std::make_unique<loopback::TradeSim>(config, model_);
        ASSERT_TRUE(sim_->Load());
    }

    // One call of the logged-in test account; the answer as a table.
    ReplyTable Call(uint32_t function, const std::string& fields) {
        last_ =
            WireUtf8(sim_->Call(function, WireGbk("F120=loopback&F134=loopback&" + fields)).text);
        return ReadReply(last_);
    }

    int64_t Cash() { return loopback::SimParseMilli(Call(104, "").Cell(0, 300)); }

    // Today's issue of the calendar.
    loopback::NewShare TodaysIssue() {
        for (const loopback::NewShare& n : model_.NewSharesAt(clock_.WallMillis()))
            if (n.date == 20261215) return n;
        ADD_FAILURE() << "no issue opens today";
        return {};
    }

    ScopedTimeZone zone_{"CST-8"};
    clib::ManualClock clock_;
    clib::ScopedClock scoped_;
    TempFolder folder_;
    loopback::MarketModel model_;
    std::string shanghai_;
    std::unique_ptr<loopback::TradeSim> sim_;
    std::string last_;
};

TEST_F(TradeAccountServicesTest, FundFlowJournalsFillsAndTransfersWithTheirBalances) {
    const int64_t opening = Cash();
    const std::optional<loopback::SimQuote> q = sim_->Market()(shanghai_, 1);
    ASSERT_TRUE(q.has_value());
    // A buy at the upper limit fills at once at the latest price.
    ASSERT_TRUE(Call(202, "F130=0&F140=" + shanghai_ +
                              "&F144=100&F145=" + loopback::SimMoney(q->limit_up) + "&")
                    .ok)
        << last_;
    ASSERT_TRUE(Call(900, "F1107=1234.56&F1108=1&F135=&").ok) << last_;
    ASSERT_TRUE(Call(900, "F1107=100.00&F1108=2&F135=&").ok) << last_;
    const int64_t cash = Cash();

    const ReplyTable flow = Call(1120, "F126=20261215&F127=20261215&");
    ASSERT_TRUE(flow.ok) << last_;
    ASSERT_EQ(flow.rows.size(), 3u) << last_;
    // Newest first: out, in, the buy.
    EXPECT_EQ(flow.Cell(0, 131), "证券转银行");
    EXPECT_EQ(flow.Cell(0, 1168), "-100.00");
    EXPECT_EQ(loopback::SimParseMilli(flow.Cell(0, 300)), cash);
    EXPECT_EQ(flow.Cell(1, 131), "银行转证券");
    EXPECT_EQ(flow.Cell(1, 1168), "1234.56");
    EXPECT_EQ(flow.Cell(2, 131), "证券买入");
    EXPECT_EQ(flow.Cell(2, 140), shanghai_);
    EXPECT_EQ(flow.Cell(2, 144), "100");
    EXPECT_EQ(flow.Cell(2, 130), "1");
    // Each balance is the one before it plus the change.
    const int64_t buy = -loopback::SimParseMilli(flow.Cell(2, 1168).substr(1));
    EXPECT_EQ(loopback::SimParseMilli(flow.Cell(2, 300)), opening + buy);
    EXPECT_EQ(loopback::SimParseMilli(flow.Cell(1, 300)), opening + buy + 1234560);

    // Another range has none; the account's file keeps them.
    EXPECT_EQ(Call(1120, "F126=20261201&F127=20261214&").rows.size(), 0u);
    sim_.reset();
    Start();
    EXPECT_EQ(Call(1120, "F126=20261215&F127=20261215&").rows.size(), 3u) << last_;
    // A refused transfer journals nothing.
    EXPECT_FALSE(Call(900, "F1107=99999999.00&F1108=1&F135=&").ok);
    EXPECT_EQ(Call(1120, "").rows.size(), 3u) << "today by default";
}

TEST_F(TradeAccountServicesTest, SubscriptionWithinTheQuotaOnceAndItsBallot) {
    const loopback::NewShare issue = TodaysIssue();
    char code[16];
    std::snprintf(code, sizeof(code), "%06u", issue.subscribe_code);

    const ReplyTable issues = Call(1132, "");
    ASSERT_TRUE(issues.ok) << last_;
    ASSERT_EQ(issues.rows.size(), 1u) << last_;
    EXPECT_EQ(issues.Cell(0, 140), code);
    EXPECT_EQ(issues.Cell(0, 1271), issue.code);
    const int64_t most = std::atoll(issues.Cell(0, 201).c_str());
    ASSERT_GT(most, 0) << "the opening holdings give a quota: " << last_;
    EXPECT_EQ(most % loopback::kSimSubscriptionUnit, 0);
    EXPECT_LE(most, std::atoll(issues.Cell(0, 1265).c_str()));
    EXPECT_LE(most, std::atoll(issues.Cell(0, 1266).c_str()));

    struct Refused {
        std::string fields;
        const char* code;
    };
    for (const Refused& r :
         {Refused{"F140=" + std::string(code) + "&F144=" + std::to_string(most + 500) + "&",
                  "-163"},
          Refused{"F140=" + std::string(code) + "&F144=300&", "-163"},
          Refused{"F140=" + std::string(code) + "&F144=x&", "-163"},
          Refused{"F140=999999&F144=500&", "-152"}}) {
        EXPECT_FALSE(Call(1134, r.fields).ok) << r.fields;
        EXPECT_TRUE(last_.starts_with(std::string("E|") + r.code + "|")) << r.fields << last_;
    }

    const int64_t cash = Cash();
    const ReplyTable done =
        Call(1134, "F140=" + std::string(code) + "&F144=" + std::to_string(most) + "&");
    ASSERT_TRUE(done.ok) << last_;
    EXPECT_EQ(done.Cell(0, 149), "申购成功");
    const std::string number = done.Cell(0, 146);
    EXPECT_EQ(Cash(), cash) << "a subscription takes no money";
    EXPECT_FALSE(Call(1134, "F140=" + std::string(code) + "&F144=500&").ok);
    EXPECT_EQ(last_.substr(0, 7), "E|-162|");
    EXPECT_EQ(Call(1132, "").Cell(0, 201), "0");

    ReplyTable results = Call(1136, "F126=20261201&F127=20261231&");
    ASSERT_EQ(results.rows.size(), 1u) << last_;
    EXPECT_EQ(results.Cell(0, 146), number);
    EXPECT_EQ(results.Cell(0, 144), std::to_string(most));
    EXPECT_EQ(results.Cell(0, 1268), std::to_string(most / loopback::kSimSubscriptionUnit));
    EXPECT_EQ(results.Cell(0, 1270), std::to_string(issue.result_date));
    EXPECT_EQ(results.Cell(0, 147), "待公布");
    EXPECT_EQ(results.Cell(0, 1269), "0");

    // From the results day the ballot is out: the shares won are whole
    // units of the numbers given, and the same on every look.
    clock_.SetWall(simfixture::SimWallAt(10, 0, int(issue.result_date % 100)));
    results = Call(1136, "F126=20261201&F127=20261231&");
    ASSERT_EQ(results.rows.size(), 1u) << last_;
    const int64_t won = std::atoll(results.Cell(0, 1269).c_str());
    EXPECT_EQ(results.Cell(0, 147), won > 0 ? "中签" : "未中签");
    EXPECT_EQ(won % loopback::kSimSubscriptionUnit, 0);
    EXPECT_LE(won, most);
    EXPECT_EQ(Call(1136, "F126=20261201&F127=20261231&").Cell(0, 1269), results.Cell(0, 1269));
    // The issue is no longer open.
    EXPECT_EQ(Call(1134, "F140=" + std::string(code) + "&F144=500&").ok, false);
    EXPECT_EQ(last_.substr(0, 7), "E|-161|") << last_;
}

TEST_F(TradeAccountServicesTest, SubscriptionsWaitForTradingHours) {
    const loopback::NewShare issue = TodaysIssue();
    char code[16];
    std::snprintf(code, sizeof(code), "%06u", issue.subscribe_code);
    clock_.SetWall(simfixture::SimWallAt(20, 0));
    EXPECT_FALSE(Call(1134, "F140=" + std::string(code) + "&F144=500&").ok);
    EXPECT_EQ(last_.substr(0, 7), "E|-154|") << last_;
    sim_->SetAlwaysOpen(true);
    EXPECT_TRUE(Call(1134, "F140=" + std::string(code) + "&F144=500&").ok) << last_;
}

TEST_F(TradeAccountServicesTest, RiskAssessmentIsScoredKeptAndExpires) {
    ReplyTable rating = Call(140, "");
    EXPECT_EQ(rating.Cell(0, 1223), "0") << "never assessed";
    EXPECT_EQ(rating.Cell(0, 1262), "");

    for (const char* incomplete : {"", "AAAA", "AAAAAAAE", "AAAAAAAAA"}) {
        EXPECT_FALSE(Call(1140, std::string("F1264=") + incomplete + "&").ok) << incomplete;
        EXPECT_EQ(last_.substr(0, 7), "E|-164|") << incomplete;
    }
    struct Level {
        const char* answers;
        const char* name;
    };
    for (const Level& l :
         {Level{"AAAAAAAA", "保守型"}, Level{"BBBBBBBB", "谨慎型"}, Level{"CCCCCCCC", "积极型"},
          Level{"DDDDDDDD", "激进型"}, Level{"ABCDABCD", "稳健型"}}) {
        const ReplyTable done = Call(1140, std::string("F1264=") + l.answers + "&");
        ASSERT_TRUE(done.ok) << last_;
        EXPECT_EQ(done.Cell(0, 1262), l.name) << l.answers;
        EXPECT_EQ(done.Cell(0, 1263), "20281215");
    }
    rating = Call(140, "");
    EXPECT_EQ(rating.Cell(0, 1223), "1");
    EXPECT_EQ(rating.Cell(0, 1261), "3");
    // The service's setting is for accounts never assessed.
    sim_->SetRiskRating("3");
    EXPECT_EQ(Call(140, "").Cell(0, 1223), "1");
    // Two years on the assessment has lapsed.
    clock_.SetWall(simfixture::SimWallAt(10, 0) + int64_t{731} * 24 * 3600 * 1000);
    EXPECT_EQ(Call(140, "").Cell(0, 1223), "3");
}

}  // namespace
