// Orders placed as the order form places them, on the account's own trade
// session over the real session stack, against the loopback server's
// simulated account: a limit buy at the ask fills, a buy above the cash is
// refused with the server's text, and shares bought today cannot be sold.
#include <gtest/gtest.h>

#include <set>

#include "order_placement_sender.h"
#include "trade_account_registry.h"
#include "trade_account_rig.h"
#include "trade_login.h"

namespace {

using trade::order::OrderOutcome;
using trade::order::OrderPlacementSender;
using trade::order::OrderTicket;

struct OrderMilestoneLoginView : trade::TradeLoginView {
    void ShowLoginAlert(const std::string&, const std::string& message) override {
        alerts.push_back(message);
    }
    void FocusLoginField(trade::LoginField) override {}
    void ClearCodeField() override {}
    void SetLoginRunning(bool) override {}
    void CodeRowChanged() override {}
    void LoginOK(int32_t sessionId) override { ok.push_back(sessionId); }
    std::vector<std::string> alerts;
    std::vector<int32_t> ok;
};

class OrderPlacementMilestone : public trademilestone::TradeAccountMilestone {
protected:
    void SetUp() override {
        TradeAccountMilestone::SetUp();
        m_registry.SetSessionMgr(m_bridge.get());
        m_registry.LoadHistAccountInfoFile(m_root.Path() + "/history.plist");
        ASSERT_TRUE(m_registry.LoadTradeXMLText(
            R"(<R><Classification><ITEM QsTag="Sample" QsId="88" QsJc="SMP" PtjySite="102"/></Classification></R>)"));
        auto login = std::make_shared<trade::TradeLogin>(*m_bridge, m_registry);
        login->SetView(&m_view);
        login->selectQsid = 88;
        login->selectAccountType = 8;
        login->selectBranchID = "1";
        login->m_userText = "loopback";
        login->m_passwordText.Assign(reinterpret_cast<const uint8_t*>("loopback"), 8);
        login->OnDoneButtonClick();
        ASSERT_TRUE(Wait([&] { return !m_view.ok.empty() || !m_view.alerts.empty(); }));
        ASSERT_EQ(m_view.ok.size(), 1u) << m_view.alerts.front();
        m_account = m_registry.GetActiveClientInfo(0);
        ASSERT_TRUE(m_account);
        for (const auto& gd : m_account->gdinfo)
            if (gd->zhlb == 1) m_shanghai = gd->gddm;
        ASSERT_FALSE(m_shanghai.empty());
        m_sender = OrderPlacementSender::Create(m_registry, *m_bridge);
    }
    void TearDown() override {
        m_registry.QuitAllClient();
        platform::RunLoop::Main().RunDue();
        TradeAccountMilestone::TearDown();
    }
    OrderOutcome Place(int side, const std::string& code, int quantity, double price) {
        OrderTicket t;
        t.flag = std::to_string(side);
        t.price = trademilestone::Price(price);
        t.orderClass = "0";
        t.quantity = std::to_string(quantity);
        t.code = code;
        t.priceWT = "0";
        t.nZHLB = 1;
        t.gddm = m_shanghai;
        std::optional<OrderOutcome> outcome;
        EXPECT_EQ(
            m_sender->Send(m_account->sessionid, t, [&](const OrderOutcome& o) { outcome = o; }),
            OrderPlacementSender::SendResult::kSent);
        EXPECT_TRUE(Wait([&] { return outcome.has_value(); }));
        return outcome.value_or(OrderOutcome{});
    }

    trade::TradeAccountRegistry m_registry;
    OrderMilestoneLoginView m_view;
    trade::ClientInfoRef m_account;
    std::string m_shanghai;
    std::shared_ptr<OrderPlacementSender> m_sender;
};

TEST_F(OrderPlacementMilestone, BuyAtTheAskFillsAboveTheCashIsRefusedAndTodaysSharesStay) {
    // A Shanghai security the account does not hold yet.
    LogIn("loopback");
    ASSERT_TRUE(Call(100).bsucflag);
    const trade::ParseRecv& positions = Call(1114);
    ASSERT_TRUE(positions.bsucflag) << positions.psErrorData;
    std::set<std::string> held;
    for (int row = 0; row < positions.nrownum; ++row) held.insert(positions.getFieldData(row, 140));
    const loopback::Security* pSecurity = nullptr;
    for (const loopback::Security& s : m_model.securities()) {
        if (!s.index && s.market == 1 && held.count(s.code) == 0) {
            pSecurity = &s;
            break;
        }
    }
    ASSERT_NE(pSecurity, nullptr);
    const loopback::Quote quote = m_model.QuoteNow(*pSecurity);
    const double ask = quote.levels[0].sell_price;
    ASSERT_GT(ask, 0);

    const OrderOutcome bought = Place(0, pSecurity->code, 100, ask);
    ASSERT_TRUE(bought.succeeded) << bought.message;
    EXPECT_EQ(bought.title, "下单成功");
    EXPECT_EQ(bought.orderNumber.size(), 8u);
    EXPECT_EQ(bought.message, "委托编号:" + bought.orderNumber);

    // The order list of the same account shows it filled.
    m_clock.Advance(61 * 1000);
    const trade::ParseRecv& orders = Call(1156);
    ASSERT_TRUE(orders.bsucflag) << orders.psErrorData;
    std::string state;
    for (int row = 0; row < orders.nrownum; ++row)
        if (orders.getFieldData(row, 146) == bought.orderNumber)
            state = orders.getFieldData(row, 147);
    EXPECT_EQ(state, "已成");

    // The most one order may have: past the cash at any price above 1.00.
    ASSERT_GT(ask, 1.0);
    const OrderOutcome tooDear = Place(0, pSecurity->code, 1'000'000, ask);
    EXPECT_FALSE(tooDear.succeeded);
    EXPECT_EQ(tooDear.title, "下单失败");
    EXPECT_EQ(tooDear.message, "可用资金不足");

    const OrderOutcome sold = Place(1, pSecurity->code, 100, ask);
    EXPECT_FALSE(sold.succeeded) << "shares bought today are sold from tomorrow";
    EXPECT_EQ(sold.message, "可用股份不足");
}

}  // namespace
