// The stock page's information sections in news web views, end to end in
// the real web engine against the loopback server: the notice tab of a
// security's stock page loads the pack's notice page, which lists the
// security's announcements from the server's information block and asks its
// section for its height; a tapped announcement opens the web stock-detail
// page through the script bridge and the page's router, and that page shows
// the announcement's text from the server.
#include <gtest/gtest.h>

#include <chrono>

#include "../quotes/milestone_locator.h"
#include "../shell_screens/screen_fixture.h"
#include "ezav_web_gg_detail_controller.h"
#include "market_client_rig.h"
#include "page_tabs.h"
#include "screen_registry.h"
#include "stock_page_screen.h"
#include "stock_page_shell.h"
#include "stock_page_controller.h"
#include "stock_page_view.h"
#include "stock_page_web_views.h"
#include "ui/navigation_controller.h"
#include "ui/web/web_view.h"

namespace {

class StockPageNewsViews : public ScreenTest {
protected:
    void TearDown() override {
        quotes::SetPageWebMaker({});
        ScreenTest::TearDown();
    }
    // Runs the engine, the main loop and the test clock (for the pages'
    // delayed requests) until the condition holds; real time bounds it. The
    // test clock moves no faster than real time: moved on every turn, it
    // reached the quote session's request time-out before the loopback
    // server's real answer came, whenever the machine was busy.
    bool RunUntil(const std::function<bool()>& done) {
        return ui::WebView::ProcessEventsUntil(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (now - m_lastAdvance >= std::chrono::milliseconds(50)) {
                    m_driver.AdvanceClock(50);
                    m_lastAdvance = now;
                }
                return done();
            },
            30000);
    }
    std::chrono::steady_clock::time_point m_lastAdvance{};
    std::string Eval(ui::WebView& web, const std::string& script) {
        std::string result;
        bool finished = false;
        web.evaluateJavaScript(script, [&](const std::string& r) {
            result = r;
            finished = true;
        });
        RunUntil([&] { return finished; });
        return result;
    }
};

TEST_F(StockPageNewsViews, NoticeTabListsTheServersNoticesAndOneOpensInTheWebStockDetailPage) {
    auto market = marketrig::ConnectMarket(m_root.Path());
    ASSERT_TRUE(market);
    milestone::BridgeLocator locator(m_core, m_settings, *market->client->bridge);
    const std::string app = m_caches + "/home/webApp/app";
    messages::InstallStockPageWebViews(locator, [app] {
        messages::NewsWebEnvironment env;
        env.webAppFolder = app;
        return env;
    });
    shell::ScreenRegistry screens;
    messages::RegisterWebStockDetailScreen(screens, locator, app);
    quotes::ZavNewGGViewController::Options options;
    options.screens = &screens;
    const platform::Dictionary secu{
        {"ZQCODE", "600007"}, {"ZQNAME", ""}, {"ZQSETCODE", 1}, {"TARGET", 0}};
    auto shell =
        quotes::MakeStockPage(locator, platform::Value(platform::Array{secu}), std::move(options));
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(m_driver, nav);
    // The screens go before the locator and the client they ask, however
    // the test ends.
    struct ScreensFirst {
        ui::TestDriver& driver;
        ~ScreensFirst() {
            ui::ViewController::ClearRootViewController(driver);
            driver.RunTurn();
        }
    } screensFirst{m_driver};
    nav->pushViewController(shell, false);
    m_driver.RunTurn();
    quotes::EZavGgMainView* page = shell->first()->GetCurrentView();
    ASSERT_NE(page, nullptr);

    // The last section's tabs: "同行", then "公告" in a news web view.
    page->m_TVContainer->scrollToRowAtIndexPath({3, 0}, ui::TableViewScrollPosition::kTop, false);
    m_driver.RunTurn();
    ASSERT_NE(page->m_seg4, nullptr);
    ASSERT_EQ(page->m_seg4->titles(), (std::vector<std::string>{"同行", "公告"}));
    const double heightBefore = page->m_height4;
    page->m_seg4->setSelectedSegmentIndex(1);
    m_driver.RunTurn();
    ASSERT_NE(page->m_web4, nullptr);
    EXPECT_EQ(page->m_web4->alpha(), 1.0);
    auto* view = dynamic_cast<messages::ZavZXBaseWebView*>(page->m_web4->content());
    ASSERT_NE(view, nullptr) << "the slot holds a news web view";
    EXPECT_EQ(view->code(), "600007");
    ui::WebView& web = view->webView();
    ASSERT_TRUE(RunUntil([&] {
        return Eval(web, "String(document.querySelectorAll('#notices a').length)") == "10";
    })) << web.url();
    EXPECT_TRUE(web.url().find("/mainhtml/ggzx/notice.html") != std::string::npos) << web.url();
    EXPECT_EQ(Eval(web, "document.querySelector('#notices a').textContent"), "样本公告 600007 1");
    // The page asked for its whole height: the section and its slot follow,
    // tall enough for the list. The page may ask more than once while it
    // settles (its fonts, its layout), so the wait is for the section and
    // its slot to agree on a height that holds the list.
    const double listBottom = std::stod(
        Eval(web, "String(document.getElementById('notices').getBoundingClientRect().bottom)"));
    EXPECT_TRUE(RunUntil([&] {
        return page->m_height4 != heightBefore && page->m_height4 >= listBottom &&
               page->m_web4->frame().size.height == page->m_height4;
    })) << page->m_height4 << " " << page->m_web4->frame().size.height << " " << listBottom;

    // The third announcement opens over the stock page with its text.
    Eval(web, "document.querySelector('#notices a[data-n=\"3\"]').click(); ''");
    messages::EZavWebGGDetailController* detail = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        detail = dynamic_cast<messages::EZavWebGGDetailController*>(nav->topViewController());
        return detail != nullptr;
    }));
    EXPECT_EQ(detail->zqcode(), "600007");
    EXPECT_EQ(detail->setcode(), 1);
    EXPECT_EQ(detail->title(), "样本公告 600007 3");
    ASSERT_NE(detail->webView(), nullptr);
    EXPECT_TRUE(RunUntil([&] { return detail->webView()->title() == "样本公告 600007 3"; }))
        << detail->webView()->title() << " " << detail->webView()->url();
    EXPECT_NE(Eval(*detail->webView(), "document.getElementById('text').textContent")
                  .find("600007 3.1: loopback announcement text"),
              std::string::npos);
    // The screens go before the client they ask: none of their requests is
    // left to answer into a closed session.
    ui::ViewController::ClearRootViewController(m_driver);
    m_driver.RunTurn();
    detail = nullptr;
    nav.reset();
    shell.reset();
    market->client->Close();
}

}  // namespace
