// The order data manager over the real session stack: the quote session
// resolves a code to its market, the trade session carries the quote poll,
// the pre-query and the maximum-quantity query to the loopback server's
// simulated account, and orders sent on the same path are taken or refused
// as the account's rules say (funds, T+1).
#include <gtest/gtest.h>

#include <cmath>

#include "bridge_rig.h"
#include "loopback/market_service.h"
#include "loopback/sim_account.h"
#include "loopback/trade_sim.h"
#include "order_manager_fixture.h"
#include "real_core.h"
#include "trade_account_rig.h"

namespace {

using bridgetest::ConnectionTo;
using bridgetest::Requester;
using platform::Value;

// The trade milestones' account and server, with the market's quote service
// on the same model for the code lookup and the manager's own trade session.
class OrderManagerMilestone : public trademilestone::TradeAccountMilestone {
protected:
    void SetUp() override {
        TradeAccountMilestone::SetUp();
        if (HasFatalFailure()) return;
        trade::VovUruroConfig_V2::ResetSharedForTesting();
        core::ZavUtil::ResetForTesting();
        m_sim->SetAlwaysOpen(true);
        ASSERT_TRUE(m_bridge->ConnectSession(0, ConnectionTo(m_quotes)));
        ASSERT_TRUE(Wait([&] { return !m_quotes->connections.empty(); }));
        ASSERT_TRUE(m_quotes->connections[0].IsNull());
        auto trading = std::make_shared<const SessionCallParam>(
            m_trade, platform::Operation2(&Requester::OnTCConnected));
        const int64_t session = m_bridge->TCJYConnectSession(trading, "102");
        ASSERT_NE(0, session);
        ASSERT_TRUE(Wait([&] { return !m_trade->connections.empty(); }));
        ASSERT_TRUE(m_trade->connections[0].IsNull()) << m_trade->connections[0].Description();

        ASSERT_TRUE(m_registry.LoadSCinfoText(
            platform::Utf8ToGb18030(ordertest::kOrderMarketClasses).text));
        m_registry.SetSessionMgr(m_bridge.get());
        auto info = trade::ZavDI50ClientInfo::Create();
        info->sessionid = int32_t(session);
        info->qsid = 88;
        info->inputsave.account = "loopback";
        info->inputsave.hostType = 0;
        info->inputsave.accoutType = 8;
        info->inputsave.setPassword("loopback");
        info->mainzjzh.account = "loopback";
        ASSERT_TRUE(m_registry.AddClient(*info));
        m_account = m_registry.GetClientInfo(int32_t(session));
        LoadShareholders();
    }
    void TearDown() override {
        if (m_manager) m_manager->cleandata();
        m_manager.reset();
        if (m_account) m_bridge->TCJYSessionQuit(m_account->sessionid);
        m_bridge->HQQuit();
        trade::VovUruroConfig_V2::ResetSharedForTesting();
        TradeAccountMilestone::TearDown();
    }
    std::shared_ptr<trade::ZavAStockManager> Manager(const std::string& code, int vtype) {
        auto m = trade::ZavAStockManager::Create(m_registry);
        m->setM_sdkdelegate(&m_locator);
        m->setHostType(0);
        m->setSttype(0);
        m->vtype = vtype;
        m->setCode(code);
        m->exchangeNameCode = -1;
        return m;
    }
    // One request on the manager's path and its answer.
    Value Request(trade::ZavAStockManager& m, uint32_t function,
                  const trade::RequestFields& fields) {
        auto sink = std::make_shared<Requester>();
        EXPECT_NE(
            0, m.SendRequest(function, fields, sink, platform::Operation2(&Requester::OnAnswer)));
        EXPECT_TRUE(Wait([&] { return !sink->answers.empty(); }));
        return sink->answers.empty() ? Value() : sink->answers[0];
    }
    // The account's shareholder accounts, as the login fills them.
    void LoadShareholders() {
        auto m = Manager("", 1);
        const Value answer = Request(*m, 1122, {});
        auto reply = trade::ZavAStockManager::AcceptedAnswer(answer);
        ASSERT_TRUE(reply);
        for (bool row = true; row; row = reply->MoveNext()) {
            auto gd = std::make_shared<trade::GDInfo>();
            gd->gddm = trade::ZavAStockManager::Field(*reply, 123).value_or("");
            gd->zhlb = Value(trade::ZavAStockManager::Field(*reply, 125).value_or("-1")).IntValue();
            m_account->gdinfo.push_back(gd);
        }
        ASSERT_FALSE(m_account->gdinfo.empty());
    }
    // A Shanghai main-board share the account does not hold when it opens
    // (it opens with the first two of the market).
    const loopback::Security* UnheldShanghaiShare() const {
        int seen = 0;
        for (const loopback::Security& s : m_market.model().securities()) {
            if (s.market != loopback::kMarketShanghai || s.index) continue;
            if (seen++ >= 2 && s.code.rfind("60", 0) == 0) return &s;
        }
        return nullptr;
    }

    loopback::MarketService m_market{*m_core.server, loopback::MarketConfig{7, 3000},
                                     m_core.dir.Path() + "/srv"};
    std::shared_ptr<Requester> m_quotes = std::make_shared<Requester>();
    std::shared_ptr<Requester> m_trade = std::make_shared<Requester>();
    std::shared_ptr<core::CustomSetting> m_settings = std::make_shared<core::CustomSetting>();
    ordertest::OrderLocator m_locator{m_bridge.get(), m_settings};
    trade::TradeAccountRegistry m_registry;
    trade::ClientInfoRef m_account;
    std::shared_ptr<trade::ZavAStockManager> m_manager;
};

int64_t Leading(const std::string& text) { return Value(text).IntegerValue(); }

TEST_F(OrderManagerMilestone, ResolvesACodePollsTheBookAndGetsTheMaximumBuyableQuantity) {
    const loopback::Security* share = UnheldShanghaiShare();
    ASSERT_TRUE(share);
    const loopback::Security& sh = *share;
    m_manager = Manager(sh.code, 1);
    m_manager->b_timerStart = true;
    m_manager->startData();
    ASSERT_TRUE(Wait([&] { return m_manager->exchangeNameCode == 1; }))
        << "the quote session resolves the code to Shanghai";
    ASSERT_TRUE(Wait([&] { return !m_manager->b_getSCCode; })) << "the first quote answer";
    ASSERT_TRUE(Wait([&] { return Leading(m_manager->labelMaxNum) > 0; }))
        << "the maximum buyable quantity";

    const std::optional<loopback::SimQuote> q = m_sim->Market()(sh.code, loopback::kSimShanghai);
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->ask[0] / 1000.0, m_manager->futuresTradeData[0]->sellContractPrice, 1e-9);
    EXPECT_NEAR(q->bid[4] / 1000.0, m_manager->futuresTradeData[4]->buyContractPrice, 1e-9);
    EXPECT_EQ(m_manager->FormatPrice(q->ask[0] / 1000.0), m_manager->presentPrice);
    EXPECT_EQ(sh.name, m_manager->m_labelZQName);
    EXPECT_FALSE(m_manager->m_strGDDM.empty()) << "the Shanghai shareholder account";

    // The maximum is the whole lots the available funds buy at the proposed price.
    const double funds = Value(m_manager->labelPurchasingPower).DoubleValue();
    const int64_t most = Leading(m_manager->labelMaxNum);
    const int64_t price = q->ask[0];
    EXPECT_EQ(0, most % loopback::kSimLot);
    EXPECT_LE(most * price, std::llround(funds * 1000));
    EXPECT_GT((most + loopback::kSimLot) * price, std::llround(funds * 1000));

    // Orders on the manager's path: a limit buy at the ask is taken and
    // fills, a buy above the funds and a sell of the shares bought today are
    // refused.
    auto order = [&](const char* flag, int64_t quantity) {
        return Request(*m_manager, 202,
                       {{125, std::to_string(m_manager->nZHLB)},
                        {123, m_manager->m_strGDDM},
                        {130, flag},
                        {145, m_manager->presentPrice},
                        {133, "0"},
                        {144, std::to_string(quantity)},
                        {140, sh.code},
                        {166, "0"}});
    };
    const Value bought = order("0", 100);
    auto taken = trade::ZavAStockManager::AcceptedAnswer(bought);
    ASSERT_TRUE(taken) << bought.Description();
    EXPECT_TRUE(trade::ZavAStockManager::Field(*taken, 146));
    const Value held = Request(*m_manager, 1114, {{1207, "P"}});
    auto holdings = trade::ZavAStockManager::AcceptedAnswer(held);
    ASSERT_TRUE(holdings);
    bool found = false;
    for (bool row = true; row; row = holdings->MoveNext()) {
        if (trade::ZavAStockManager::Field(*holdings, 140).value_or("") != sh.code) continue;
        found = true;
        EXPECT_EQ("100", trade::ZavAStockManager::Field(*holdings, 200).value_or(""));
        EXPECT_EQ("0", trade::ZavAStockManager::Field(*holdings, 201).value_or("0"))
            << "nothing of today's buy is sellable";
    }
    EXPECT_TRUE(found) << "the buy filled into the holdings";

    const Value above = order("0", most + 100);
    EXPECT_NE(0, above["ERR_CODE"].IntegerValue());
    EXPECT_EQ("可用资金不足", above["ERR_INFO"].StringValue());
    const Value sold = order("1", 100);
    EXPECT_NE(0, sold["ERR_CODE"].IntegerValue());
    EXPECT_EQ("可用股份不足", sold["ERR_INFO"].StringValue())
        << "shares bought today sell tomorrow";
}

}  // namespace
