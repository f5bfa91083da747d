// The buy/sell screen against the loopback server's simulated account over
// the real session stack: the account logged in on its own trade session,
// the screen shows a share, a tap on the best ask in the book sets the
// price, the order is confirmed, the result alert shows its number and the
// order is in the account's order list.
#include "buy_sell_screen.h"
#include "order_form.h"
#include "order_manager_adapter.h"
#include "position_list_view.h"
#include "trade_screen_milestone.h"

namespace {

class BuySellAccountMilestone : public trade_screen_milestone::Fixture {
protected:
    void TearDown() override {
        if (m_screen) m_screen->cleandata();
        Fixture::TearDown();
    }

    std::shared_ptr<trade::ZavAStockMRMCViewController_V2> m_screen;
};

TEST_F(BuySellAccountMilestone, LimitBuyAtTheAskIsPlacedAndListed) {
    ASSERT_TRUE(LogInOnItsOwnSession());
    const loopback::Security* security = ShanghaiShare();
    ASSERT_NE(security, nullptr);

    m_screen = std::make_shared<trade::ZavAStockMRMCViewController_V2>(m_locator.get(), m_registry);
    ui::ViewController::SetRootViewController(m_driver, m_screen);
    m_screen->SetGpInfo("");
    m_screen->SetGpInfo(security->code + ":1");
    m_driver.RunTurn();
    // Held here: an accepted order empties the screen, which then works on
    // a new manager.
    const std::shared_ptr<trade::ZavAStockManager> shown = m_screen->manager();
    const std::shared_ptr<trade::StockOrderFormManager> placing = m_screen->formManager();
    trade::ZavAStockManager& manager = *shown;
    // The quote, then the preparation's capacity.
    ASSERT_TRUE(Wait([&] {
        m_driver.RunTurn();
        return manager.futuresTradeData[0]->sellContractPrice > 0 && !manager.labelMaxNum.empty() &&
               manager.labelMaxNum != "0";
    })) << manager.labelMaxNum;
    const double ask = manager.futuresTradeData[0]->sellContractPrice;

    // 卖一 is the last row of the asks.
    m_screen->zavPKViewController()->tapRow({0, 4});
    trade::OrderForm& form = *m_screen->zavMRMCControlViewController();
    EXPECT_EQ(trademilestone::Price(ask), form.priceField()->text());
    form.quantityField()->setText("100");
    form.BuyBtnClick();
    ASSERT_NE(nullptr, form.confirmation()) << (form.notice() ? form.notice()->singleMessage : "");
    m_driver.RunTurn();
    ASSERT_NE(nullptr, form.confirmation()->sureBtn);
    m_driver.Tap(*form.confirmation()->sureBtn);
    trade::OrderPlacementFlow* flow = placing->flow();
    ASSERT_NE(nullptr, flow);
    ASSERT_TRUE(Wait([&] {
        m_driver.RunTurn();
        return flow->resultAlert() != nullptr;
    }));
    const std::string result =
        flow->resultAlert()->TitleMessage + " " + flow->resultAlert()->detailmeassage;
    EXPECT_NE(std::string::npos, result.find("委托")) << result;
    // The confirmation has closed: the result shows alone.
    m_driver.AdvanceClock(int64_t(quotes::ZavAlertView::kHideDuration * 1000) + 50);
    const std::vector<ui::View*> cards = m_driver.FindByClass("ZavAlertView");
    ASSERT_EQ(1u, cards.size());
    EXPECT_EQ(static_cast<ui::View*>(flow->resultAlert()), cards.front());
    EXPECT_EQ("", m_screen->manager()->code) << "the broker's default empties the screen";

    // The account's order list, asked on the same trade session, holds it
    // at that price.
    int64_t rows = 0;
    EXPECT_TRUE(Listed(manager, security->code, ask, &rows)) << rows << " orders after: " << result;
}

// The lists under the credit order screens (margin buy, short sale,
// collateral buy and the debts) are answered by the simulated account:
// each page shows rows, none a failure.
TEST_F(BuySellAccountMilestone, CreditFootListsShowTheAccountsRows) {
    ASSERT_TRUE(LogInOnItsOwnSession());
    auto host = std::make_shared<ui::ViewController>();
    ui::ViewController::SetRootViewController(m_driver, host);
    auto list = std::make_shared<trade::StockDisplayListView>(ui::Rect(0, 0, 355, 300), *m_locator);
    list->setRegistry(&m_registry);
    const std::vector<std::string> functions = {"1000", "1001", "3232", "3246"};
    list->setArrDisplaylistAgreementNum(functions);
    host->view()->addSubview(list);
    list->setHostType(0);
    for (size_t page = 0; page < functions.size(); ++page) {
        list->selectPage(page);
        ASSERT_TRUE(Wait([&] {
            m_driver.RunTurn();
            return list->status() != "正在查询…";
        })) << functions[page];
        EXPECT_EQ("", list->status()) << functions[page];
        EXPECT_FALSE(list->rows().empty()) << functions[page];
    }
}

}  // namespace
