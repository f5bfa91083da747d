// The trade page screen: where its page and the cancel-order buttons
// stand, the page address with the skin's colour, the title with the
// active account, and the page's pull-to-refresh.
#include "trade_web_page_screen.h"

#include <filesystem>

#include "../shell_screens/screen_fixture.h"
#include "log/system_log.h"
#include "test_pictures.h"
#include "ui/alert_view.h"
#include "ui/bitmap.h"
#include "ui/label.h"
#include "ui/url_opener.h"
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
    // Their pictures are in the application's bundle, at the screen's scale.
    for (ui::Button* button : {screen->cdCheckButton(), screen->cdAllButton()}) {
        const ui::ImagePtr image = button->imageForState(ui::kControlStateNormal);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size(), ui::Size(50, 50));
    }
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

// Without an opener of its own the view hands an agreed address to the
// desktop's opener; an address of any other host, or of one of ours by
// another scheme, is never offered: it is refused with one log line.
TEST_F(TradeWebPageScreenTest, OnlyTheClientsHostsAreOfferedToTheDesktop) {
    ui::WebView::SetAllowedHosts({"https://broker.example.com"});
    std::vector<std::string> opened;
    ui::UrlHandler before = ui::SetUrlHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Reset {
        ui::UrlHandler handler;
        ~Reset() {
            ui::WebView::SetAllowedHosts({});
            ui::SetUrlHandler(std::move(handler));
        }
    } reset{std::move(before)};
    auto screen = Show("jyhtml/cc.html", true);
    ASSERT_TRUE(ui::WebView::ProcessEventsUntil(
        [&] { return screen->webView()->webView().title() == "cc"; }, kBound));

    // The web view refuses other hosts itself; the view refuses the rest.
    platform::LogCapture log;
    const std::vector<std::pair<std::string, std::string>> refused{
        {"https://evil.example/open", "web page refused: "},
        {"http://broker.example.com/open", "web page refused: "},
        {"https://broker.example.com:8443/open", "web page refused: "},
        {"file:///etc/passwd", "trade page address refused: "}};
    for (const auto& [url, line] : refused) {
        screen->webView()->webView().evaluateJavaScript("location.href = '" + url + "'");
        ASSERT_TRUE(
            ui::WebView::ProcessEventsUntil([&] { return log.Contains(line + url); }, kBound))
            << url;
        m_driver.RunTurn();
        EXPECT_EQ(ui::AlertView::Showing(), nullptr) << url;
    }

    screen->webView()->webView().evaluateJavaScript(
        "location.href = 'https://broker.example.com/open'");
    ASSERT_TRUE(ui::WebView::ProcessEventsUntil(
        [&] {
            m_driver.RunTurn();
            return ui::AlertView::Showing() != nullptr;
        },
        kBound));
    m_driver.Tap(*ui::AlertView::Showing()->buttonAtIndex(1));  // 打开
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    EXPECT_EQ(opened, std::vector<std::string>{"https://broker.example.com/open"});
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

// A pull on the page from its top reloads it; the load's end ends the
// refresh. The header's indicator is white on the black skin, grey on the
// white one. Pictures of the page mid-refresh go to trade_web_pictures/.
TEST_F(TradeWebPageScreenTest, APullReloadsThePageAndItsLoadEndsTheRefresh) {
    // Each load of the page counts itself in the title; a blue band at its
    // top shows once the page's picture is in the tree.
    WriteAt(m_app + "/jyhtml/wt.html",
            "<html><head><meta charset='utf-8'><script>"
            "var n = Number(sessionStorage.getItem('loads') || 0) + 1;"
            "sessionStorage.setItem('loads', n); document.title = 'load ' + n;"
            "</script></head><body style='margin:0'>"
            "<div style='height:44px;background:#1e64c8;color:#fff;font:16px sans-serif;"
            "line-height:44px;text-align:center'>当日委托</div>"
            "<div style='font:15px sans-serif;padding:12px;color:#888'>600000 浦发银行 买入 "
            "100 股 10.50</div></body></html>");
    for (int skin : {0, 1}) {
        SetSkin(skin);
        auto screen = Show("jyhtml/wt.html", true);
        trade::TradeWebView& page = *screen->webView();
        ui::WebRefreshView& refresh = page.refreshView();
        const ui::PullRefreshView& header = refresh.header();
        EXPECT_EQ(header.indicator().style(),
                  skin ? ui::ActivityIndicatorStyle::kWhite : ui::ActivityIndicatorStyle::kGray);
        ASSERT_TRUE(ui::WebView::ProcessEventsUntil(
            [&] { return page.webView().title() == "load 1"; }, kBound));
        // The blue band at the page's top, in the root: below the bar.
        const ui::Point band = page.convertPointToView({20, 20}, nullptr);
        auto bandShown = [&] {
            m_driver.RunTurn();
            const ui::Color c = m_driver.Render().PixelAt(int(band.x * 2), int(band.y * 2));
            return c.b > 0.6 && c.r < 0.3;
        };
        ASSERT_TRUE(ui::WebView::ProcessEventsUntil(bandShown, kBound));

        // Pulled down by 100 points from the page's top and released.
        const ui::Point from = page.convertPointToView({160, 100}, nullptr);
        m_driver.Drag(from, {from.x, from.y + 200}, 10);
        m_driver.AdvanceClock(300);
        ASSERT_TRUE(refresh.isRefreshing());
        EXPECT_EQ(header.state(), ui::PullRefreshView::State::kLoading);
        EXPECT_EQ(header.statusLabel().text(), "加载中...");

        const std::string path = testsupport::PicturesFolder("trade_web_pictures") +
                                 "/trade_web_refresh_" + (skin ? "black" : "white") + "@2x.png";
        const ui::Bitmap picture = m_driver.Render();
        ASSERT_TRUE(picture.SavePng(path)) << path;
        // The page stands below the header: its band has moved down.
        const ui::Color moved =
            picture.PixelAt(int(band.x * 2), int((band.y + ui::PullRefreshView::kThreshold) * 2));
        EXPECT_GT(moved.b, 0.6) << path;

        // The reload ends the refresh, and the header goes back up.
        ASSERT_TRUE(ui::WebView::ProcessEventsUntil(
            [&] { return page.webView().title() == "load 2"; }, kBound));
        ASSERT_TRUE(
            ui::WebView::ProcessEventsUntil([&] { return !refresh.isRefreshing(); }, kBound));
        m_driver.AdvanceClock(400);
        EXPECT_EQ(header.state(), ui::PullRefreshView::State::kNormal);
        EXPECT_EQ(refresh.contentOffset().y, 0);
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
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
