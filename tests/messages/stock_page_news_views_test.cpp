// The stock page's information sections in news web views, end to end in
// the real web engine against the loopback server: the notice tab of a
// security's stock page loads the pack's notice page, which lists the
// security's announcements from the server's information block and asks its
// section for its height; a tapped announcement opens the web stock-detail
// page through the script bridge and the page's router, and that page shows
// the announcement's text from the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "../quotes/milestone_locator.h"
#include "../shell_screens/screen_fixture.h"
#include "device/main_screen.h"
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
    // The stock page's sections show the pack's web application in news
    // web views over the locator; the application's folder.
    std::string InstallPageWebViews(core::ZAVCoreSDKDelegate& locator) {
        const std::string app = m_caches + "/home/webApp/app";
        messages::InstallStockPageWebViews(locator, [app] {
            messages::NewsWebEnvironment env;
            env.webAppFolder = app;
            return env;
        });
        return app;
    }
    // The screens go before the locator and the client they ask, however
    // the test ends.
    struct ScreensFirst {
        ui::TestDriver& driver;
        ~ScreensFirst() {
            ui::ViewController::ClearRootViewController(driver);
            driver.RunTurn();
        }
    };
    // Waits until the page in a section's web part fits it: the view as
    // tall as the page, not a pixel more, and the section (height, the
    // page's row height) as tall as the view, so that the page has nothing
    // to scroll and nothing blank below it.
    ::testing::AssertionResult WaitForFit(ui::WebView& web, quotes::PageWebPart& part,
                                          const double& height) {
        std::string sizes;
        if (RunUntil([&] {
                sizes = Eval(web,
                             "var r=document.documentElement;r.getBoundingClientRect().height+' '+"
                             "window.innerHeight+' '+r.clientWidth+' '+window.innerWidth");
                double page = 0, viewHeight = 0, width = 0, viewWidth = 0;
                if (std::sscanf(sizes.c_str(), "%lf %lf %lf %lf", &page, &viewHeight, &width,
                                &viewWidth) != 4)
                    return false;
                return page <= viewHeight && viewHeight <= std::ceil(page) + 1 &&
                       width == viewWidth && height == viewHeight &&
                       part.frame().size.height == height;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "page, view height, page width, view width: " << sizes << "; section " << height;
    }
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
    const std::string app = InstallPageWebViews(locator);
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
    const ScreensFirst screensFirst{m_driver};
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
    })) << page->m_height4
        << " " << page->m_web4->frame().size.height << " " << listBottom;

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

// The profile and finance tabs: the pack's pages of the security's F10
// sections, in the first section's news web view, show the server's profile
// fields and report table, and the view takes the height each page asks
// for: the page then has nothing to scroll and shows no scroll bar of its
// own, also at the fractional scales of a desktop window (whose pixels a
// height in points does not fill exactly). The report table's columns stay
// apart on the smallest screen. A stock and an index (whose pages are a few
// lines).
TEST_F(StockPageNewsViews, ProfileAndFinancePagesFitTheirSection) {
    auto market = marketrig::ConnectMarket(m_root.Path());
    ASSERT_TRUE(market);
    milestone::BridgeLocator locator(m_core, m_settings, *market->client->bridge);
    InstallPageWebViews(locator);
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(m_driver, nav);
    const ScreensFirst screensFirst{m_driver};
    const struct {
        const char* code;
        int setcode;
        const char* tab;
        const char* title;
        const char* shows;  // a text of the page's table
    } pages[] = {
        {"600007", 1, "简况", "公司概况", "样本股份007股份有限公司"},
        {"600007", 1, "财务", "财务分析", "每股收益"},
        {"999999", 1, "简况", "公司概况", "指数代码"},
        {"999999", 1, "财务", "财务分析", "指数不披露财务报告"},
    };
    // A phone's screen, a window of 549 pixels across (375 points), and one
    // of 400 (the 320-point class).
    const struct {
        ui::Size screen;
        double scale;
    } screens[] = {
        {ui::kScreen47Inch, 2}, {ui::kScreen47Inch, 549.0 / 375}, {ui::kScreen4Inch, 1.25}};
    // The gaps between the texts of a table row's cells, and each text
    // against its cell: "ok" when every text has room to its neighbour.
    const std::string columnsApart =
        "(function () {"
        "  var bad = [];"
        "  document.querySelectorAll('table.figures tr').forEach(function (row) {"
        "    var last = null;"
        "    Array.from(row.cells).forEach(function (cell) {"
        "      var range = document.createRange();"
        "      range.selectNodeContents(cell);"
        "      var text = range.getBoundingClientRect(), box = cell.getBoundingClientRect();"
        "      if (text.left < box.left - 0.5 || text.right > box.right + 0.5)"
        "        bad.push(cell.textContent + ' out of its cell');"
        "      if (last && text.left - last.right < 6)"
        "        bad.push(cell.textContent + ' on its neighbour');"
        "      last = text;"
        "    });"
        "  });"
        "  return bad.length ? bad.join('; ') : 'ok';"
        "})()";
    for (const auto& size : screens)
        for (const auto& c : pages) {
            SCOPED_TRACE(std::string(c.code) + " " + c.tab + " at " +
                         std::to_string(int(size.screen.width)) + " scale " +
                         std::to_string(size.scale));
            m_driver.SetScreen(size.screen, size.scale);
            platform::SetMainScreen(
                {platform::InterfaceIdiom::kPhone, size.screen.width, size.screen.height});
            const platform::Dictionary secu{
                {"ZQCODE", c.code}, {"ZQNAME", ""}, {"ZQSETCODE", c.setcode}, {"TARGET", 0}};
            auto shell = quotes::MakeStockPage(locator, platform::Value(platform::Array{secu}), {});
            nav->pushViewController(shell, false);
            m_driver.RunTurn();
            quotes::EZavGgMainView* page = shell->first()->GetCurrentView();
            ASSERT_NE(page, nullptr);
            // The tab's bar and section: the first group's, or the second's.
            const bool first = std::string(c.tab) == "简况";
            page->m_TVContainer->scrollToRowAtIndexPath({first ? 1 : 2, 0},
                                                        ui::TableViewScrollPosition::kTop, false);
            m_driver.RunTurn();
            quotes::PageTabBar* bar = first ? page->m_xxdlseg.get() : page->m_seg3.get();
            ASSERT_NE(bar, nullptr);
            const std::vector<std::string> titles = bar->titles();
            const auto tab = std::find(titles.begin(), titles.end(), c.tab);
            ASSERT_NE(tab, titles.end());
            bar->setSelectedSegmentIndex(int(tab - titles.begin()));
            m_driver.RunTurn();
            quotes::PageWebPart* part = first ? page->m_xxdlweb.get() : page->m_web3.get();
            ASSERT_NE(part, nullptr);
            auto* view = dynamic_cast<messages::ZavZXBaseWebView*>(part->content());
            ASSERT_NE(view, nullptr);
            ui::WebView& web = view->webView();
            ASSERT_TRUE(RunUntil([&] { return Eval(web, "document.title") == c.title; }))
                << web.url();
            EXPECT_NE(Eval(web, "document.body.innerText").find(c.shows), std::string::npos);
            EXPECT_TRUE(WaitForFit(web, *part, first ? page->m_height2 : page->m_height3));
            EXPECT_EQ(Eval(web, columnsApart), "ok");
            nav->popViewControllerAnimated(false);
            m_driver.RunTurn();
        }
    ui::ViewController::ClearRootViewController(m_driver);
    m_driver.RunTurn();
    nav.reset();
    market->client->Close();
}

// A profile page asked for its height at one width; the window narrows
// (549 pixels across to 400, the 375-point class to the 320 one) and its
// text wraps into more lines: the page asks again and its section follows,
// so that it still has nothing to scroll; wide again, it is shorter and its
// section follows back, with nothing blank below the page.
TEST_F(StockPageNewsViews, AProfilePageAsksAgainForItsHeightWhenTheWindowNarrows) {
    auto market = marketrig::ConnectMarket(m_root.Path());
    ASSERT_TRUE(market);
    milestone::BridgeLocator locator(m_core, m_settings, *market->client->bridge);
    InstallPageWebViews(locator);
    m_driver.SetScreen(ui::kScreen47Inch, 549.0 / 375);
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(m_driver, nav);
    const ScreensFirst screensFirst{m_driver};
    const platform::Dictionary secu{
        {"ZQCODE", "600007"}, {"ZQNAME", ""}, {"ZQSETCODE", 1}, {"TARGET", 0}};
    auto shell = quotes::MakeStockPage(locator, platform::Value(platform::Array{secu}), {});
    nav->pushViewController(shell, false);
    m_driver.RunTurn();
    quotes::EZavGgMainView* page = shell->first()->GetCurrentView();
    ASSERT_NE(page, nullptr);
    page->m_TVContainer->scrollToRowAtIndexPath({1, 0}, ui::TableViewScrollPosition::kTop, false);
    m_driver.RunTurn();
    ASSERT_NE(page->m_xxdlseg, nullptr);
    const std::vector<std::string> titles = page->m_xxdlseg->titles();
    const auto tab = std::find(titles.begin(), titles.end(), "简况");
    ASSERT_NE(tab, titles.end());
    page->m_xxdlseg->setSelectedSegmentIndex(int(tab - titles.begin()));
    m_driver.RunTurn();
    quotes::PageWebPart* part = page->m_xxdlweb.get();
    ASSERT_NE(part, nullptr);
    auto* view = dynamic_cast<messages::ZavZXBaseWebView*>(part->content());
    ASSERT_NE(view, nullptr);
    ui::WebView& web = view->webView();
    ASSERT_TRUE(RunUntil([&] { return Eval(web, "document.title") == "公司概况"; })) << web.url();
    ASSERT_TRUE(WaitForFit(web, *part, page->m_height2));
    const double wide = page->m_height2;

    m_driver.SetScreen(ui::kScreen4Inch, 1.25);
    platform::SetMainScreen({platform::InterfaceIdiom::kPhone, 320, 568});
    m_driver.RunTurn();
    ASSERT_TRUE(RunUntil([&] { return Eval(web, "String(window.innerWidth)") == "320"; }))
        << "the page takes the narrower width";
    EXPECT_TRUE(WaitForFit(web, *part, page->m_height2));
    EXPECT_GT(page->m_height2, wide) << "the narrower page is taller";

    m_driver.SetScreen(ui::kScreen47Inch, 549.0 / 375);
    platform::SetMainScreen({platform::InterfaceIdiom::kPhone, 375, 667});
    m_driver.RunTurn();
    ASSERT_TRUE(RunUntil([&] { return Eval(web, "String(window.innerWidth)") == "375"; }));
    EXPECT_TRUE(WaitForFit(web, *part, page->m_height2));
    EXPECT_EQ(page->m_height2, wide);
    ui::ViewController::ClearRootViewController(m_driver);
    m_driver.RunTurn();
    nav.reset();
    shell.reset();
    market->client->Close();
}

}  // namespace
