// The buy/sell container as the trade home and menu open it through the
// table of screens: the side and kind its route gives the order screen and
// the picker, the picker shown in place of the order screen and a pick
// brought back, and a security sent in from the trade home.
#include "buy_sell_container.h"

#include "trade_code_search_screen.h"
#include "trade_home_screen.h"
#include "trade_menu_fixture.h"
#include "stock_order_manager.h"

namespace {

using namespace trademenutest;

class BuySellContainerTest : public TradeMenuTest {
protected:
    void SetUp() override {
        TradeMenuTest::SetUp();
        trade::RegisterBuySellContainer(m_screens, m_locator, m_registry);
        AddAccount(0);
    }
    std::shared_ptr<trade::ZavBuySellViewController> Make(const Dictionary& params) {
        shell::ScreenRequest request;
        request.key = trade::kBuySellContainerKey;
        request.params = params;
        return std::dynamic_pointer_cast<trade::ZavBuySellViewController>(m_screens.Make(request));
    }
};

TEST_F(BuySellContainerTest, RouteGivesTheSideAndKindToTheOrderScreenAndThePicker) {
    struct Case {
        Dictionary params;
        int32_t viewType;
        int32_t stockType;
        unsigned pickerBuySell, pickerStockType;
    };
    const Case cases[] = {
        // The trade home's buy and sell tabs (stock type 6 when not given).
        {{{"hostType", 0}, {"buysellflag", 0}}, 1, 6, 0, 0},
        {{{"hostType", 0}, {"buysellflag", 1}}, 2, 6, 1, 0},
        // The menu's Hong Kong connect buy and sell.
        {{{"hostType", 0}, {"buysellflag", 0}, {"stockType", 7}, {"title", "港股通买入"}},
         1,
         7,
         0,
         3},
        {{{"hostType", 0}, {"buysellflag", 1}, {"stockType", 7}, {"title", "港股通卖出"}},
         2,
         7,
         1,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Value(c.params).Description());
        auto container = Make(c.params);
        ASSERT_NE(container, nullptr);
        ShowInNavigation(container);
        trade::ZavAStockMRMCViewController_V2* order = container->tradeVC();
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->viewType, c.viewType);
        EXPECT_EQ(order->stockType, c.stockType);
        EXPECT_EQ(order->delegate, container.get());
        // It starts on the order screen.
        EXPECT_FALSE(order->view()->isHidden());
        EXPECT_FALSE(container->showsSearch());
        auto* picker = dynamic_cast<trade::TradeCodeSearchScreen*>(container->searchVC());
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->view()->isHidden());
        EXPECT_EQ(picker->search().settings().buysellflag, c.pickerBuySell);
        EXPECT_EQ(picker->search().settings().stockType, c.pickerStockType);
        // A titled container stands pushed with the trade title view.
        EXPECT_EQ(container->navigationItem().titleView != nullptr,
                  c.params.Find("title") != nullptr);
        container->tradeVC()->cleandata();
    }
}

TEST_F(BuySellContainerTest, PickerShowsInPlaceOfTheOrderScreenAndThePickComesBack) {
    auto container = Make({{"hostType", 0}, {"buysellflag", 0}});
    ASSERT_NE(container, nullptr);
    ShowInNavigation(container);
    trade::ZavAStockMRMCViewController_V2* order = container->tradeVC();
    // The order screen's code field asks for the picker.
    order->delegate->showSearchController();
    EXPECT_TRUE(container->showsSearch());
    EXPECT_TRUE(order->view()->isHidden());
    EXPECT_FALSE(container->searchVC()->view()->isHidden());

    // A chosen row goes back to the order screen with its security.
    container->OnSearchBuySell(
        0u, 0u,
        platform::Array{Dictionary{
            {"ZQCODE", "600001"}, {"ZQNAME", "样本一号"}, {"ZQSETCODE", 1}, {"TARGET", 0}}});
    EXPECT_FALSE(container->showsSearch());
    EXPECT_FALSE(order->view()->isHidden());
    EXPECT_TRUE(container->searchVC()->view()->isHidden());
    ASSERT_TRUE(order->manager());
    EXPECT_EQ(order->manager()->code, "600001");

    // A code typed with "进入"; the short-sell kinds switch the stock type.
    container->showSearchVC();
    container->OnSearchBuySellCode(0u, 0u, "000001:0");
    EXPECT_EQ(order->manager()->code, "000001");
    EXPECT_EQ(order->stockType, 6);
    container->OnSearchBuySell1("600002:1");
    EXPECT_EQ(order->manager()->code, "600002");
    EXPECT_EQ(order->stockType, 5);
    order->cleandata();
}

// The picker shown again from the same order screen keeps its last query in
// view, chosen whole: the next key starts a new query instead of adding to
// it, and back-space empties it.
TEST_F(BuySellContainerTest, ThePickerShownAgainStartsANewQueryAtTheNextKey) {
    auto container = Make({{"hostType", 0}, {"buysellflag", 0}});
    ASSERT_NE(container, nullptr);
    ShowInNavigation(container);
    auto* picker = dynamic_cast<trade::TradeCodeSearchScreen*>(container->searchVC());
    ASSERT_NE(picker, nullptr);
    auto show = [&] {
        container->tradeVC()->delegate->showSearchController();
        m_driver.RunTurn();
        ASSERT_TRUE(picker->field()->isFirstResponder());
    };
    auto pick = [&](const std::string& code) {
        container->OnSearchBuySell(
            0u, 0u,
            platform::Array{
                Dictionary{{"ZQCODE", code}, {"ZQNAME", "样本"}, {"ZQSETCODE", 1}, {"TARGET", 0}}});
    };
    show();
    m_driver.TypeText("600001");
    EXPECT_EQ(picker->search().text(), "600001");
    pick("600001");
    show();
    EXPECT_EQ(picker->field()->text(), "600001");
    EXPECT_EQ(picker->field()->selectedText(), "600001");
    m_driver.TypeText("600002");
    EXPECT_EQ(picker->search().text(), "600002");
    EXPECT_EQ(picker->field()->text(), "600002");
    // Keys typed while it shows add to the query as usual.
    m_driver.PressKey(ui::KeyCode::kBackspace);
    EXPECT_EQ(picker->search().text(), "60000");
    pick("600002");
    show();
    m_driver.PressKey(ui::KeyCode::kBackspace);
    EXPECT_EQ(picker->search().text(), "");
    container->tradeVC()->cleandata();
}

TEST_F(BuySellContainerTest, TradeHomeTabsHoldContainersThatTakeCodesFromOutside) {
    auto home = std::make_shared<trade::TradeHomeScreen>(Services(), 0, "");
    ShowInNavigation(home);
    std::map<std::string, trade::ZavBuySellViewController*> tabs;
    for (size_t i = 0; i < m_layout->stockTools.size(); ++i) {
        const std::string& id = m_layout->stockTools[i]->itemID;
        if (id != "Stock.buy" && id != "Stock.sell") continue;
        home->scrollBaseVC(*home, i);
        tabs[id] = dynamic_cast<trade::ZavBuySellViewController*>(home->childFor(id).get());
        ASSERT_NE(tabs[id], nullptr) << id;
        tabs[id]->view();
    }
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs["Stock.buy"]->tradeVC()->viewType, 1);
    EXPECT_EQ(tabs["Stock.sell"]->tradeVC()->viewType, 2);

    // A sell sent in from outside reaches the sell tab's order screen.
    home->GotoSellVC("600001:1");
    ASSERT_TRUE(tabs["Stock.sell"]->tradeVC()->manager());
    EXPECT_EQ(tabs["Stock.sell"]->tradeVC()->manager()->code, "600001");
    for (auto& [id, container] : tabs) container->tradeVC()->cleandata();
}

}  // namespace
