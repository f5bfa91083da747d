// The quick-trade pop-up against the loopback server's simulated account
// over the real session stack: a stock page's buy request opens the pop-up,
// its first quote fills the price and the limits, the amount typed passes
// the checks, the confirmation box sends the order, the result shows its
// number and the order is in the account's order list.
#include "order_manager_adapter.h"
#include "quick_trade_router.h"
#include "trade_screen_milestone.h"
#include "vovururo_quick_view.h"

namespace {

class QuickTradeAccountMilestone : public trade_screen_milestone::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        ui::ViewController::SetRootViewController(m_driver, std::make_shared<ui::ViewController>());
        m_driver.RunTurn();
    }
    void TearDown() override {
        if (m_router && m_router->popup()) m_router->popup()->VovUruroQuickViewHide();
        Turn(1000);
        m_router.reset();
        Fixture::TearDown();
    }
    void Turn(int64_t millis = 0) {
        if (millis) m_driver.AdvanceClock(millis);
        m_driver.RunTurn();
    }

    std::shared_ptr<trade::QuickTradeRouter> m_router;
};

TEST_F(QuickTradeAccountMilestone, ABuyFromThePopupIsPlacedAndListed) {
    ASSERT_TRUE(LogInOnItsOwnSession());
    const loopback::Security* security = ShanghaiShare();
    ASSERT_NE(security, nullptr);

    trade::QuickTradeRouter::Options options;
    options.services.locator = m_locator.get();
    options.services.registry = &m_registry;
    options.brokerSetting = [](const std::string&, const std::string&) { return ""; };
    m_router = trade::InstallQuickTrade(std::move(options));
    m_router->OnRequest({{"MSGTYPE", "SDPTMR"},
                         {"ZQCODE", security->code},
                         {"ZQNAME", security->name},
                         {"ZQSETCODE", 1},
                         {"TARGET", 0}},
                        nullptr);
    ASSERT_NE(nullptr, m_router->popup());
    // Held here: the router keeps the pop-up only until the next request.
    const std::shared_ptr<trade::VovUruroQuickView> popup = m_router->popupRef();
    trade::VovUruroQuickView& q = *popup;
    Turn(300);
    ASSERT_TRUE(q.built());

    // The first quote fills the price once, the limits and the capacity.
    ASSERT_TRUE(Wait([&] {
        Turn();
        return !q.priceField()->text().empty() && q.manager()->labelMaxNum != "" &&
               q.manager()->labelMaxNum != "0";
    })) << q.manager()->labelMaxNum;
    const std::string price = q.priceField()->text();
    // The limit labels show the manager's limits of that quote.
    const std::string up = q.manager()->summaryData[trade::ShownText("涨停")].StringValue();
    ASSERT_FALSE(up.empty());
    EXPECT_EQ(shell::DisplayText("涨停 ") + up, q.limitUpLabel()->text());

    q.amountField()->setText("100");
    q.sureBtnClick();
    ASSERT_EQ(nullptr, q.refusal()) << q.refusal()->MainMessage;
    ASSERT_NE(nullptr, q.confirmBox());
    Turn(300);
    std::shared_ptr<quotes::ZavRisingView> box =
        std::static_pointer_cast<quotes::ZavRisingView>(q.confirmBox()->shared_from_this());
    m_driver.Tap(*box->sureBtn);
    trade::OrderPlacementFlow* flow = q.formManager()->flow();
    ASSERT_NE(nullptr, flow);
    ASSERT_TRUE(Wait([&] {
        Turn();
        return flow->risingPanel() != nullptr;
    }));
    const std::string result = flow->risingPanel()->MainMessage;
    EXPECT_NE(std::string::npos, result.find("委托")) << result;

    // The account's order list holds it at the pop-up's price.
    int64_t rows = 0;
    EXPECT_TRUE(Listed(*q.manager(), security->code, std::atof(price.c_str()), &rows))
        << rows << " orders after: " << result;
}

}  // namespace
