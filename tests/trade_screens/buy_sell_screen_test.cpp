// The buy/sell screen over the bridge's stand-in: how a code text picks
// code and market, a book level tapped into the form's price, a tapped
// position choosing the security, leaving for the search and coming back,
// and what an accepted order empties.
#include "buy_sell_screen.h"

#include "../shell_screens/screen_fixture.h"
#include "notify/notification_center.h"
#include "order_book_cell.h"
#include "frame_theme.h"
#include "order_form.h"
#include "order_manager_adapter.h"
#include "small_intraday_panel.h"
#include "stock_order_manager.h"
#include "trade_account_registry.h"

namespace {

class BuySellScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        auto info = trade::ZavDI50ClientInfo::Create();
        info->sessionid = 2000;
        info->inputsave.account = "1001";
        info->inputsave.hostType = 0;
        ASSERT_TRUE(m_registry.AddClient(*info));
        m_fake->m_tcOpen[2000] = true;
        screen = std::make_shared<trade::ZavAStockMRMCViewController_V2>(&m_locator, m_registry);
        ui::ViewController::SetRootViewController(m_driver, screen);
        screen->SetGpInfo("");
        m_driver.RunTurn();
    }
    void TearDown() override {
        screen->cleandata();
        ScreenTest::TearDown();
    }
    size_t Sent(const std::string& function) const {
        size_t n = 0;
        for (const auto& c : m_fake->Calls()) n += c.name == function ? 1 : 0;
        return n;
    }

    trade::TradeAccountRegistry m_registry;
    std::shared_ptr<trade::ZavAStockMRMCViewController_V2> screen;
};

TEST_F(BuySellScreenTest, CodeTextsPickCodeAndMarket) {
    struct Case {
        const char* text;
        const char* code;
        int32_t market;
    };
    for (const Case& c : {Case{"600000:1", "600000", 1}, Case{"600000:", "600000:", -1},
                          Case{"00700", "00700", 71}, Case{"600000", "600000", -1}}) {
        screen->SetGpInfo(c.text);
        ASSERT_TRUE(screen->manager()) << c.text;
        EXPECT_EQ(c.code, screen->manager()->code) << c.text;
        EXPECT_EQ(c.market, screen->manager()->exchangeNameCode) << c.text;
    }
    screen->SetGpInfo("00700", "1");
    EXPECT_EQ(71, screen->manager()->exchangeNameCode) << "five characters are Hong Kong";
    // Every part of the screen works on the one manager.
    EXPECT_EQ(screen->manager(), screen->zavPKViewController()->manager());
    EXPECT_EQ(screen->manager(), screen->formManager()->manager());
}

TEST_F(BuySellScreenTest, ATappedLevelBecomesTheFormsPrice) {
    screen->SetGpInfo("600001:1");
    m_driver.RunTurn();
    screen->manager()->futuresTradeData[2]->sellContractPrice = 10.03;
    screen->manager()->futuresTradeData[1]->buyContractPrice = 9.98;
    platform::NotificationCenter::Default().Post(trade::kManagerShuaXin);
    m_driver.RunTurn();
    screen->zavPKViewController()->tapRow({0, 2});
    m_driver.RunTurn();
    EXPECT_EQ("10.03", screen->zavMRMCControlViewController()->priceField()->text());
    screen->zavPKViewController()->tapRow({1, 1});
    m_driver.RunTurn();
    EXPECT_EQ("9.98", screen->zavMRMCControlViewController()->priceField()->text());
    // The form's rows span the form, beside the book, not the whole screen:
    // the form built them before the screen had placed it.
    ui::View& form = *screen->zavMRMCControlViewController()->view();
    const ui::View* price = screen->zavMRMCControlViewController()->priceField();
    ASSERT_NE(nullptr, price->superview());
    EXPECT_EQ(form.bounds().width(), price->superview()->frame().width());
    EXPECT_LE(form.frame().MaxX(), screen->zavPKViewController()->view()->frame().x());
}

TEST_F(BuySellScreenTest, ATappedPositionChoosesTheSecurity) {
    screen->SetGpInfo("600001:1");
    m_driver.RunTurn();
    trade::ZavMRMCFootController* foot = screen->zavMRMCFootController();
    ASSERT_NE(nullptr, foot->positions());
    ASSERT_NE(nullptr, foot->chart());
    foot->passCellData(platform::Dictionary{{"140", "000002"}, {"125", "0"}, {"141", "样本科技"}});
    EXPECT_EQ("000002", screen->manager()->code);
    EXPECT_EQ(0, screen->manager()->exchangeNameCode);
    // Without a market the manager looks it up.
    foot->passCellData(platform::Dictionary{{"140", "600003"}});
    EXPECT_EQ(-1, screen->manager()->exchangeNameCode);
    // The pages were made anew: one chart, on the second page, shown first.
    int charts = 0;
    for (const auto& v : foot->myScrollView()->subviews())
        charts += std::dynamic_pointer_cast<quotes::ZavZstView>(v) ? 1 : 0;
    EXPECT_EQ(1, charts);
    ASSERT_NE(nullptr, foot->page());
    EXPECT_EQ(1, foot->page()->currentPage());
    EXPECT_EQ(foot->myScrollView()->bounds().size.width, foot->myScrollView()->contentOffset().x);
}

TEST_F(BuySellScreenTest, LeavingAndComingBackObservesOnceAndPreparesAgain) {
    screen->SetGpInfo("600001:1");
    m_driver.RunTurn();
    ASSERT_TRUE(screen->isNotificated());
    screen->viewDidDisappear(false);
    EXPECT_FALSE(screen->isNotificated());
    EXPECT_EQ(nullptr, screen->manager()->timer) << "the manager stops polling";
    screen->manager()->b_getSCCode = false;
    screen->viewDidAppear(false);
    screen->viewDidAppear(false);
    EXPECT_TRUE(screen->isNotificated());
    EXPECT_TRUE(screen->manager()->b_getSCCode) << "its next quote runs the preparation again";
    // One notice redraws the book once: the book observes once.
    int reloads = 0;
    auto counter = platform::NotificationCenter::Default().AddObserver(
        &reloads, trade::kManagerShuaXin, [&](const platform::Notification&) { ++reloads; });
    screen->manager()->futuresTradeData[4]->sellContractPrice = 10.05;
    platform::NotificationCenter::Default().Post(trade::kManagerShuaXin);
    m_driver.RunTurn();
    EXPECT_EQ(1, reloads);
    EXPECT_EQ("10.05",
              dynamic_cast<trade::PKTableViewCell*>(
                  screen->zavPKViewController()->pkTableView()->cellForRowAtIndexPath({0, 0}))
                  ->priceLabel()
                  ->text());
}

TEST_F(BuySellScreenTest, AnAcceptedOrderEmptiesTheScreen) {
    // The broker's default wipes the whole screen.
    screen->SetGpInfo("600001:1");
    m_driver.RunTurn();
    screen->zavMRMCControlViewController()->quantityField()->setText("200");
    screen->manager()->futuresTradeData[0]->sellContractPrice = 10.01;
    screen->formManager()->AgreementSucceed();
    m_driver.RunTurn();
    EXPECT_EQ("", screen->manager()->code);
    EXPECT_EQ(-1, screen->manager()->exchangeNameCode);
    EXPECT_EQ(nullptr, screen->zavMRMCFootController()->page()->superview());
    EXPECT_EQ(0, screen->zavPKViewController()->futuresTradeData()[0]->sellContractPrice);
}

// A price type chosen stays chosen across the quote refreshes, also where
// no maximum is asked for (a collateral sell, Hong Kong), and the confirmed
// order goes out with the price type and price its confirmation showed.
TEST_F(BuySellScreenTest, AChosenPriceTypeIsWhatTheOrderSends) {
    auto credit = trade::ZavDI50ClientInfo::Create();
    credit->sessionid = 2001;
    credit->inputsave.account = "1002";
    credit->inputsave.hostType = 1;
    ASSERT_TRUE(m_registry.AddClient(*credit));
    m_fake->m_tcOpen[2001] = true;
    struct Case {
        uint64_t host;
        int32_t stockType;
        const char* security;
        int entry;
        const char* typed;     // the price field before the order
        const char* shown;     // the confirmation's price row
        const char* function;  // the order's function
        const char* priceWT;   // field 166 sent
        const char* price;     // field 145 sent
    };
    const Case cases[] = {
        // 五档即成剩撤 on a Shenzhen collateral sell.
        {1, 6, "000001:0", 4, "", "市价委托", "202", "4", "1.00"},
        // 五档即成剩撤 on a Shanghai sell.
        {0, 0, "600001:1", 1, "", "市价委托", "202", "4", "1.00"},
        // 竞价限价盘 on a Hong Kong sell.
        {0, 0, "00700", 1, "3.250", "3.250", "1450", "2", "3.250"},
    };
    for (const Case& c : cases) {
        screen->hostType = c.host;
        screen->viewType = 2;
        screen->stockType = c.stockType;
        screen->SetGpInfo(c.security);
        m_driver.RunTurn();
        trade::ZavAStockManager& m = *screen->manager();
        m.dealJYView(m.code);
        m.presentPrice = "3.250";
        auto& centre = platform::NotificationCenter::Default();
        centre.Post(trade::kManagerShuaXin);
        centre.Post(trade::kManagerGotData);
        m_driver.RunTurn();

        trade::OrderForm& form = *screen->zavMRMCControlViewController();
        form.XjBtnClick();
        ui::ActionSheet& sheet = *form.priceTypeSheet();
        form.actionSheetClickedButtonAtIndex(sheet, sheet.firstOtherButtonIndex() + c.entry);
        sheet.dismissWithClickedButtonIndex(sheet.cancelButtonIndex(), false);
        // The refresh hands back the type the user chose.
        centre.Post(trade::kManagerShuaXin);
        centre.Post(trade::kManagerGotData);
        m_driver.RunTurn();
        EXPECT_EQ(c.priceWT, m.priceWT) << c.security;

        if (*c.typed) form.priceField()->setText(c.typed);
        form.quantityField()->setText("100");
        form.BuyBtnClick();
        ASSERT_NE(nullptr, form.confirmation()) << c.security;
        std::string shown;
        for (const auto& item : form.confirmation()->detailTips)
            if (item->name == shell::DisplayText("委托价格")) shown = item->contents;
        EXPECT_EQ(shell::DisplayText(c.shown), shown) << c.security;
        centre.Post(trade::kManagerShuaXin);  // a refresh behind the dialog
        m_driver.RunTurn();
        const size_t before = m_fake->Calls().size();
        form.ZavAlertSureBtnClick();
        ASSERT_EQ(before + 1, m_fake->Calls().size()) << c.security;
        const FakeSessionMgr::Call& order = m_fake->Calls().back();
        EXPECT_EQ(c.function, order.name) << c.security;
        const std::string fields = "&" + order.body + "&";
        EXPECT_NE(std::string::npos, fields.find(std::string("&F166=") + c.priceWT + "&"))
            << order.body;
        EXPECT_NE(std::string::npos, fields.find(std::string("&F145=") + c.price + "&"))
            << order.body;
        m_fake->Answer(order.jobNumber, {{"ERR_CODE", -1}, {"ERR_INFO", "x"}});
        if (auto* result = screen->formManager()->flow()->resultAlert()) result->ZavAlertHide();
        m_driver.AdvanceClock(1000);
        m_driver.RunTurn();
    }
}

}  // namespace

namespace {

// The chart page is fed once the manager knows the market: a description
// of three entries gets the market and the target, one of four goes as it
// is; the chart then shows and the refresh timer asks it again.
TEST_F(BuySellScreenTest, TheFootChartIsFedOnceTheMarketIsKnown) {
    screen->SetGpInfo("600001:1");
    m_driver.RunTurn();
    trade::ZavMRMCFootController* foot = screen->zavMRMCFootController();
    ASSERT_NE(nullptr, foot->chart());
    EXPECT_EQ(0, foot->chart()->alpha()) << "hidden until fed";
    platform::NotificationCenter::Default().Post(trade::kManagerFootViewGotData);
    ASSERT_TRUE(foot->chart()->shownSecurity());
    const platform::Dictionary& fed = *foot->chart()->shownSecurity();
    EXPECT_EQ(1, fed["ZQSETCODE"].IntegerValue());
    EXPECT_EQ(0, fed["TARGET"].IntegerValue());
    EXPECT_EQ(1, foot->chart()->alpha());
    EXPECT_TRUE(foot->b_timerStart());

    const platform::Dictionary four{
        {"ZQCODE", "600002"}, {"ZQSETCODE", "7"}, {"ZQNAME", ""}, {"TARGET", 5}};
    foot->setZqinfos({four});
    platform::NotificationCenter::Default().Post(trade::kManagerFootViewGotData);
    EXPECT_EQ(four, *foot->chart()->shownSecurity());
}

}  // namespace
