// The trade page screen: where its page and the cancel-order buttons
// stand, the page address with the skin's colour, and the title with the
// active account.
#include "trade_web_page_screen.h"

#include "../shell_screens/screen_fixture.h"
#include "ui/alert_view.h"
#include "ui/label.h"
#include "ui/web/web_view.h"

namespace {

constexpr int kBound = 30000;  // ms; every wait ends on an event well before

struct OneAccount : trade::WebTradeAccount, trade::WebTradeAccounts {
    bool WriteCommonFields(IXCommon&) const override { return false; }
    int64_t Send(uint32_t, const std::string&, const SessionCallParamRef&) override { return 0; }
    platform::Dictionary Identity() const override {
        trade::WebIdentity identity;
        identity.customer = "10001";
        identity.fundAccounts = {"20001", "20002"};
        return trade::WebIdentityMembers(identity);
    }
    trade::WebTradeAccount* ActiveAccount(unsigned hostType) override {
        return hostType == 0 ? this : nullptr;
    }
};

class TradeWebPageScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_app = m_caches + "/home/webApp/app";
        WriteAt(m_app + "/jyhtml/cd.html",
                "<title>cd</title><script>function Ret_Query(what) { document.title = what; }"
                "</script>");
        WriteAt(m_app + "/jyhtml/cc.html", "<title>cc</title>");
    }
    std::shared_ptr<trade::TradeWebPageScreen> Show(const std::string& page, bool pushed) {
        auto screen = std::make_shared<trade::TradeWebPageScreen>(m_locator, &m_accounts, m_app,
                                                                  page, pushed);
        screen->setTitle("撤单");
        screen->setHidesBottomBarWhenPushed(true);
        ui::ViewController::SetRootViewController(m_driver, screen);
        m_driver.RunTurn();
        return screen;
    }

    std::string m_app;
    OneAccount m_accounts;
};

TEST_F(TradeWebPageScreenTest, CancelPageHasItsButtonsAndThePageItsColour) {
    auto screen = Show("jyhtml/cd.html", true);
    const double width = screen->view()->bounds().size.width;
    const double height = screen->view()->bounds().size.height - 64;
    ASSERT_NE(screen->webView(), nullptr);
    EXPECT_EQ(screen->webView()->frame(), ui::Rect(0, 0, width, height));
    ASSERT_NE(screen->cdCheckButton(), nullptr);
    ASSERT_NE(screen->cdAllButton(), nullptr);
    EXPECT_EQ(screen->cdCheckButton()->frame(), ui::Rect(width - 120, height - 60, 50, 50));
    EXPECT_EQ(screen->cdAllButton()->frame(), ui::Rect(width - 60, height - 60, 50, 50));
    EXPECT_TRUE(ui::WebView::ProcessEventsUntil(
        [&] { return screen->webView()->webView().title() == "cd"; }, kBound));
    EXPECT_NE(screen->webView()->webView().url().find("cd.html?color=white"), std::string::npos);

    // The buttons tell the page to cancel the checked orders, or all.
    m_driver.Tap(*screen->cdCheckButton());
    EXPECT_TRUE(ui::WebView::ProcessEventsUntil(
        [&] { return screen->webView()->webView().title() == "Checked"; }, kBound));
    m_driver.Tap(*screen->cdAllButton());
    EXPECT_TRUE(ui::WebView::ProcessEventsUntil(
        [&] { return screen->webView()->webView().title() == "Checkall"; }, kBound));

    // The title's second line names the customer and the main fund account.
    auto titleView = screen->navigationItem().titleView;
    ASSERT_NE(titleView, nullptr);
    ASSERT_EQ(titleView->subviews().size(), 2u);
    EXPECT_EQ(titleView->subviews()[1]->accessibilityText(), "10001(20001)");
}

// An https address of the client's own hosts opens outside the client
// only once the user agrees, never in the trade page's view.
TEST_F(TradeWebPageScreenTest, ExternalAddressesWaitForTheUser) {
    ui::WebView::SetAllowedHosts({"https://broker.example.com"});
    struct ResetHosts {
        ~ResetHosts() { ui::WebView::SetAllowedHosts({}); }
    } reset;
    auto screen = Show("jyhtml/cc.html", true);
    std::vector<std::string> opened;
    screen->webView()->setExternalOpener([&](const std::string& url) { opened.push_back(url); });
    ASSERT_TRUE(ui::WebView::ProcessEventsUntil(
        [&] { return screen->webView()->webView().title() == "cc"; }, kBound));
    auto go = [&](const std::string& url) {
        screen->webView()->webView().evaluateJavaScript("location.href = '" + url + "'");
        return ui::WebView::ProcessEventsUntil(
            [&] {
                m_driver.RunTurn();
                return ui::AlertView::Showing() != nullptr;
            },
            kBound);
    };
    ASSERT_TRUE(go("https://broker.example.com/open"));
    m_driver.Tap(*ui::AlertView::Showing()->buttonAtIndex(0));  // 取消
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(go("https://broker.example.com/open"));
    m_driver.Tap(*ui::AlertView::Showing()->buttonAtIndex(1));  // 打开
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    EXPECT_EQ(opened, std::vector<std::string>{"https://broker.example.com/open"});
    EXPECT_NE(screen->webView()->webView().url().find("cc.html"), std::string::npos);
}

TEST_F(TradeWebPageScreenTest, OtherPagesAndHiddenButtonsHaveNone) {
    SetSkin(1);
    auto screen = Show("jyhtml/cc.html", false);
    EXPECT_EQ(screen->cdCheckButton(), nullptr);
    EXPECT_TRUE(ui::WebView::ProcessEventsUntil(
        [&] { return screen->webView()->webView().title() == "cc"; }, kBound));
    EXPECT_NE(screen->webView()->webView().url().find("cc.html?color=black"), std::string::npos);

    auto hidden = std::make_shared<trade::TradeWebPageScreen>(m_locator, &m_accounts, m_app,
                                                              "jyhtml/cd.html", false);
    hidden->setHideCDBtn(true);
    ui::ViewController::SetRootViewController(m_driver, hidden);
    m_driver.RunTurn();
    EXPECT_EQ(hidden->cdCheckButton(), nullptr);
}

}  // namespace

namespace {

// The base of trade views: bound to the locator's session bridge; its hooks
// change nothing and its generic call answers false.
TEST_F(TradeWebPageScreenTest, BaseViewKeepsTheBridgeAndIgnoresItsHooks) {
    trade::TradeBaseView bound(ui::Rect(0, 0, 100, 50), &m_locator);
    EXPECT_EQ(bound.sessionMgr(), m_locator.GetSessionMgr());
    EXPECT_NE(bound.sessionMgr(), nullptr);
    bound.viewDidAppear();
    bound.viewDidDisappear();
    bound.killtextfocus();
    bound.cleanscreen();
    bound.changeLanguage();
    bound.changeScheme();
    bound.flush();
    EXPECT_EQ(bound.frame(), ui::Rect(0, 0, 100, 50));
    EXPECT_TRUE(bound.subviews().empty());
    for (const platform::Value& argument :
         {platform::Value(), platform::Value(1), platform::Value("x")}) {
        EXPECT_FALSE(bound.callfunc(argument));
    }

    trade::TradeBaseView unbound(ui::Rect(0, 0, 10, 10), nullptr);
    EXPECT_EQ(unbound.sessionMgr(), nullptr);
}

}  // namespace
