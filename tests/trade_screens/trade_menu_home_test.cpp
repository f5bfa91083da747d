// The trade home and tool pages and the transfer tabs: their tabs from the
// layout, the child screens made once per tab, the tab chosen from outside,
// buy and sell sent in from outside, and the screens their menu codes open.
#include "trade_home_screen.h"

#include "trade_menu_fixture.h"
#include "transfer_tabs_screen.h"
#include "ui/label.h"

namespace {

using namespace trademenutest;

// A container that takes a security in place.
struct TargetContainer : ui::ViewController, trade::BuySellTarget {
    void setMenuDelegate(trade::TradeWebViewDelegate* d) override { delegate = d; }
    void OnSearchBuySell(uint32_t host, int32_t flag, const std::string& code) override {
        calls.push_back(std::to_string(host) + "/" + std::to_string(flag) + "/" + code);
    }
    void showTradeVC() override { ++shown; }
    void RefreshPositions() override { ++refreshed; }
    trade::TradeWebViewDelegate* delegate = nullptr;
    std::vector<std::string> calls;
    int shown = 0;
    int refreshed = 0;
};

class TradeMenuHomeTest : public TradeMenuTest {
protected:
    std::vector<std::string> Titles(const std::vector<ZavItemPtr>& items) {
        std::vector<std::string> titles;
        for (const auto& item : items) titles.push_back(item->title);
        return titles;
    }
    size_t IndexOf(const std::vector<ZavItemPtr>& items, const std::string& id) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->itemID == id) return i;
        return items.size();
    }
};

TEST_F(TradeMenuHomeTest, TabsComeFromTheToolListOfTheHostType) {
    ASSERT_FALSE(m_layout->stockTools.empty());
    ASSERT_FALSE(m_layout->creditTool.empty());
    EXPECT_EQ(trade::TradeHomeScreen(Services(), 0, "").titleArr, Titles(m_layout->stockTools));
    EXPECT_EQ(trade::TradeHomeScreen(Services(), 1, "").titleArr, Titles(m_layout->creditTool));
    for (uint32_t host : {2u, 3u, 4u}) {
        trade::TradeHomeScreen home(Services(), host, "Stock.buy");
        EXPECT_TRUE(home.titleArr.empty()) << host;
        EXPECT_TRUE(home.initItemTitle().empty()) << host;
    }
}

TEST_F(TradeMenuHomeTest, InitialTabIsSelectedAFifthOfASecondAfterLoading) {
    AddAccount(1);
    auto home = std::make_shared<trade::TradeHomeScreen>(Services(), 1, "Credit.sell");
    const size_t sell = IndexOf(m_layout->creditTool, "Credit.sell");
    ASSERT_LT(sell, m_layout->creditTool.size());
    EXPECT_EQ(home->initItemTitle(), m_layout->creditTool[sell]->title);
    ShowInNavigation(home);
    EXPECT_EQ(home->selectedIndex(), 0u);
    m_driver.AdvanceClock(99);
    m_driver.RunTurn();
    EXPECT_EQ(home->selectedIndex(), 0u);
    m_driver.AdvanceClock(1);
    m_driver.RunTurn();
    EXPECT_EQ(home->selectedIndex(), sell);

    // The title names the kind of trading over the account.
    ASSERT_NE(home->navigationItem().titleView, nullptr);
    const auto& lines = home->navigationItem().titleView->subviews();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->accessibilityText(), "信用交易");
    EXPECT_EQ(lines[1]->accessibilityText(), "880001(550001)");
}

TEST_F(TradeMenuHomeTest, ChildScreensAreMadeOncePerTab) {
    trade::TradeHomeScreen home(Services(), 0, "");
    home.setStockType(5);
    std::map<std::string, ui::ViewControllerPtr> first;
    for (size_t i = 0; i < m_layout->stockTools.size(); ++i) {
        auto cell = home.scrollBaseVC(home, i);
        ASSERT_TRUE(cell && cell->cellVC) << i;
        EXPECT_EQ(home.scrollBaseVC(home, i)->cellVC, cell->cellVC) << i << ": made again";
        first[m_layout->stockTools[i]->itemID] = cell->cellVC;
    }
    EXPECT_FALSE(home.scrollBaseVC(home, m_layout->stockTools.size())->cellVC);
    for (const shell::ScreenRequest& r : m_made) {
        if (r.key == trade::kBuySellContainerKey) {
            EXPECT_EQ(r.params["stockType"].IntegerValue(), 5);
            EXPECT_EQ(r.params["hostType"].IntegerValue(), 0);
            EXPECT_FALSE(r.params.Contains("title")) << "embedded in its tab";
        } else {
            EXPECT_EQ(r.key, trade::kTradeWebPageScreenKey);
            EXPECT_FALSE(r.params["pushed"].BoolValue());
        }
    }
    std::vector<int64_t> flags;
    for (const shell::ScreenRequest& r : m_made)
        if (r.key == trade::kBuySellContainerKey)
            flags.push_back(r.params["buysellflag"].IntegerValue());
    EXPECT_EQ(flags, (std::vector<int64_t>{0, 1})) << "the buy and the sell tab";
}

TEST_F(TradeMenuHomeTest, BuyAndSellFromOutsideReachTheirContainer) {
    std::vector<std::shared_ptr<TargetContainer>> containers;
    m_screens.Register(trade::kBuySellContainerKey, [&](const shell::ScreenRequest&) {
        containers.push_back(std::make_shared<TargetContainer>());
        return containers.back();
    });
    auto home = std::make_shared<trade::TradeHomeScreen>(Services(), 0, "");
    ShowInNavigation(home);
    const size_t sell = IndexOf(m_layout->stockTools, "Stock.sell");
    home->selectIndex(sell);
    m_driver.RunTurn();
    ASSERT_TRUE(home->childFor("Stock.sell"));
    auto* container = dynamic_cast<TargetContainer*>(home->childFor("Stock.sell").get());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->delegate, home.get());
    home->selectIndex(0);
    m_driver.RunTurn();

    home->OnTradeMenu(0, "600001", "TM_GGTRADE_SELL", ~0u);
    m_driver.RunTurn();
    EXPECT_EQ(home->selectedIndex(), sell);
    EXPECT_EQ(container->calls, std::vector<std::string>{"0/1/600001"});
    home->OnZavScrollBaseVCTabTouchit(*home, sell);
    EXPECT_EQ(container->shown, 1);

    // A home without the item selects nothing and sends nothing.
    trade::TradeHomeScreen other(Services(), 3, "");
    other.GotoBuyVC("600001");
    EXPECT_FALSE(other.childFor("Credit.buy"));
}

// A buy or sell tab shown asks again for the positions it offers: an order
// filled in the other tab changed them meanwhile.
TEST_F(TradeMenuHomeTest, ABuyOrSellTabShownOffersThePositionsAsTheyAreNow) {
    std::map<int64_t, std::shared_ptr<TargetContainer>> containers;
    m_screens.Register(trade::kBuySellContainerKey, [&](const shell::ScreenRequest& r) {
        auto made = std::make_shared<TargetContainer>();
        containers[r.params["buysellflag"].IntegerValue()] = made;
        return made;
    });
    auto home = std::make_shared<trade::TradeHomeScreen>(Services(), 0, "");
    ShowInNavigation(home);
    const size_t buy = IndexOf(m_layout->stockTools, "Stock.buy");
    const size_t sell = IndexOf(m_layout->stockTools, "Stock.sell");
    home->selectIndex(sell);
    m_driver.RunTurn();
    ASSERT_TRUE(containers[1]);
    const int sellShown = containers[1]->refreshed;
    EXPECT_GE(sellShown, 1);
    home->selectIndex(buy);
    m_driver.RunTurn();
    ASSERT_TRUE(containers[0]);
    EXPECT_GE(containers[0]->refreshed, 1);
    EXPECT_EQ(containers[1]->refreshed, sellShown) << "not while the buy tab shows";
    home->selectIndex(sell);
    m_driver.RunTurn();
    EXPECT_EQ(containers[1]->refreshed, sellShown + 1);
}

TEST_F(TradeMenuHomeTest, ContainerThatCannotTakeACodeIsMadeAnewWithIt) {
    auto home = std::make_shared<trade::TradeHomeScreen>(Services(), 1, "");
    ShowInNavigation(home);
    m_made.clear();
    home->GotoBuyVC("600001");
    m_driver.RunTurn();
    EXPECT_EQ(home->selectedIndex(), IndexOf(m_layout->creditTool, "Credit.buy"));
    bool madeWithCode = false;
    for (const shell::ScreenRequest& r : m_made)
        madeWithCode |= r.key == trade::kBuySellContainerKey &&
                        r.params["zqcode"].StringValue() == "600001" &&
                        r.params["buysellflag"].IntegerValue() == 0;
    EXPECT_TRUE(madeWithCode);
}

TEST_F(TradeMenuHomeTest, HomeMenuCodesUseTheHomesHostType) {
    auto home = std::make_shared<trade::TradeHomeScreen>(Services(), 1, "");
    auto nav = ShowInNavigation(home);
    home->OnTradeMenu(0, "a,b,c,d", "XYMQHQ", ~0u);
    home->OnTradeMenu(0, "x", "TM_UNKNOWN", ~0u);
    home->OnTradeMenu(2, "x", "TM_YHYE", ~0u);
    EXPECT_TRUE(m_factory.empty());
    EXPECT_EQ(Top(*nav), home.get());

    home->OnTradeMenu(0, "资金密码", "TM_XGZJMM", ~0u);
    ASSERT_EQ(m_factory.size(), 1u);
    EXPECT_EQ(m_factory[0].code, "TM_XGMM");
    EXPECT_EQ(m_factory[0].hostType, 1u);
    EXPECT_EQ(m_factory[0].extra, (Dictionary{{"MMType", "ZJ"}}));
    EXPECT_EQ(Top(*nav)->title(), "factory:TM_XGMM");

    m_made.clear();
    home->OnTradeMenu(4, "成交", "works/drcj.html", ~0u);
    ASSERT_EQ(m_made.size(), 1u);
    EXPECT_EQ(m_made[0].params["url"].StringValue(), "jyhtml/works/drcj.html");
    EXPECT_TRUE(m_made[0].params["pushed"].BoolValue());
    EXPECT_EQ(m_made[0].params["hostType"].IntegerValue(), 1);

    home->OnTradeMenu(0, "多银行转账", "TM_DYHYZZZ", ~0u);
    auto* tabs = dynamic_cast<trade::TransferTabsScreen*>(Top(*nav));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->dyhFlag(), 1u);
    EXPECT_EQ(tabs->title(), "多银行转账");
}

TEST_F(TradeMenuHomeTest, TransferTabsAskTheFactoryByFlagAndLoadTheirQueryPage) {
    struct Case {
        uint32_t flag;
        bool multiBankQuery;
        const char* code;
        const char* page;
    };
    for (const Case& c : {Case{0, true, "TM_YZZZ", "jyhtml/works/yzyw/zzcx.html"},
                          Case{0, false, "TM_YZZZ", "jyhtml/works/yzyw/zzcx.html"},
                          Case{1, true, "TM_DYHYZZZ", "jyhtml/works/dyhyw/dyhzzcx.html"},
                          Case{1, false, "TM_DYHYZZZ", "jyhtml/works/yzyw/zzcx.html"}}) {
        m_registry.isDYHzzcx = c.multiBankQuery;
        m_factory.clear();
        m_made.clear();
        trade::TransferTabsScreen tabs(Services(), 1, c.flag);
        EXPECT_EQ(tabs.titleArr,
                  (std::vector<std::string>{"银行转证券", "证券转银行", "转账查询"}));
        for (size_t i = 0; i < 4; ++i) tabs.scrollBaseVC(tabs, i);
        ASSERT_EQ(m_factory.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(m_factory[i].code, c.code);
            EXPECT_EQ(m_factory[i].name, "");
            EXPECT_EQ(m_factory[i].hostType, 1u);
            EXPECT_EQ(m_factory[i].extra, (Dictionary{{"direct", i == 0 ? "1" : "2"}}));
        }
        ASSERT_EQ(m_made.size(), 1u);
        EXPECT_EQ(m_made[0].params["url"].StringValue(), c.page);
        EXPECT_FALSE(m_made[0].params["pushed"].BoolValue());
    }

    // The title's second line is the customer number and the main fund
    // account of the host type's account; empty without one.
    AddAccount(0);
    auto tabs = std::make_shared<trade::TransferTabsScreen>(Services(), 0, 0);
    tabs->setTitle("银证转账");
    ShowInNavigation(tabs);
    const auto& lines = tabs->navigationItem().titleView->subviews();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->accessibilityText(), "银证转账");
    EXPECT_EQ(lines[1]->accessibilityText(), "880000(550000)");
    EXPECT_EQ(tabs->selectedIndex(), 0u);
}

TEST_F(TradeMenuHomeTest, ToolPageTabsAreFactoryScreensOfTheToolItem) {
    auto tool = Item(
        "", "PwdTool", "密码工具", "", "", "",
        {Item("", "A", "修改交易密码", "", "TM_XGMM"), Item("", "B", "无此功能", "", "TM_NONE")});
    m_layout->toolItems.push_back(tool);
    trade::TradeToolScreen page(Services(), 0, "PwdTool");
    EXPECT_EQ(page.titleArr, (std::vector<std::string>{"修改交易密码", "无此功能"}));
    auto first = page.scrollBaseVC(page, 0);
    ASSERT_TRUE(first->cellVC);
    EXPECT_EQ(page.scrollBaseVC(page, 0)->cellVC, first->cellVC);
    EXPECT_FALSE(page.scrollBaseVC(page, 1)->cellVC);
    ASSERT_EQ(m_factory.size(), 2u);
    EXPECT_EQ(m_factory[0].name, "修改交易密码");
    EXPECT_EQ(m_factory[0].code, "TM_XGMM");
    EXPECT_EQ(m_factory[0].extra, (Dictionary{{"HaveMenu", true}}));
    EXPECT_TRUE(trade::TradeToolScreen(Services(), 0, "NoSuchTool").titleArr.empty());
}

}  // namespace
