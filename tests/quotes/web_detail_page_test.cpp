// The stock page's web detail screen: which page addresses it loads (web
// pages escaped, the web application's own files, nothing else) and the
// screen itself: title, address kept before its view loads and loaded
// when it does, loaded at once afterwards, the page's frame under the bars,
// the back button, and the addresses the page may then go to.
#include "web_detail_page.h"

#include "../shell_screens/screen_fixture.h"
#include "device/device_info.h"
#include "log/system_log.h"
#include "page_leave_probe.h"
#include "ui/navigation_controller.h"
#include "ui/web/web_view.h"

namespace {

class WebDetailPageTest : public ScreenTest {
protected:
    std::string App(const std::string& relative) const {
        return m_caches + "/home/webApp/app/" + relative;
    }
};

TEST_F(WebDetailPageTest, OnlyWebPagesAndTheWebApplicationsOwnFilesLoad) {
    WriteAt(App("f10/f10 页.html"), "<p>f10</p>");
    WriteAt(m_caches + "/home/other.html", "<p>outside the web application</p>");
    const std::string f10 = App("f10/f10 页.html");
    const std::string f10Url = "file://" + App("f10/f10%20%E9%A1%B5.html");
    const struct {
        std::string html;
        std::optional<std::string> loaded;
    } cases[] = {
        {"https://f10.example/a.html?code=600100", "https://f10.example/a.html?code=600100"},
        {"http://f10.example/a b.html", "http://f10.example/a%20b.html"},
        {"https://f10.example/公告", "https://f10.example/%E5%85%AC%E5%91%8A"},
        // An escape already there is not escaped again; a lone % is.
        {"https://f10.example/a%20b%zz", "https://f10.example/a%20b%25zz"},
        {"https://f10.example/<script>\"", "https://f10.example/%3Cscript%3E%22"},
        {f10 + "?color=white", f10Url + "?color=white"},
        {"file://" + f10, f10Url},
        // Its own escapes are read before the check.
        {"file://" + App("f10/f10%20%E9%A1%B5.html"), f10Url},
        {App("f10/missing.html"), std::nullopt},
        {App("../other.html"), std::nullopt},
        {App("%2E%2E/other.html"), std::nullopt},
        {m_caches + "/home/other.html", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"f10/f10.html", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"ftp://f10.example/a.html", std::nullopt},
        {"js-frame:f;;a;;b;;c", std::nullopt},
    };
    platform::LogCapture log;
    for (const auto& c : cases) EXPECT_EQ(quotes::WebDetailAddress(c.html), c.loaded) << c.html;
    EXPECT_TRUE(log.Contains("web detail: \"javascript:alert(1)\""));
}

TEST_F(WebDetailPageTest, KeepsItsPageUntilItsViewLoadsThenLoadsAtOnce) {
    const std::string version = platform::SystemVersion();
    platform::SetSystemVersion("16.4");
    WriteAt(App("news.html"), "<p>news</p>");
    auto root = std::make_shared<ui::ViewController>();
    auto nav = std::make_shared<ui::NavigationController>(root);
    ui::ViewController::SetRootViewController(m_driver, nav);
    auto page = std::make_shared<quotes::EZavWebDetailController>(m_locator);
    page->SetNavTitle("公告");
    page->LoadHtml("https://f10.example/1.html", "600100", 1);
    EXPECT_EQ(page->loadedAddress(), "") << "no view yet";
    EXPECT_EQ(page->webView(), nullptr);

    nav->pushViewController(page, false);
    m_driver.RunTurn();
    ASSERT_NE(page->webView(), nullptr);
    EXPECT_EQ(page->titleLabel()->text(), "公告");
    EXPECT_EQ(page->loadedAddress(), "https://f10.example/1.html");
    // Under the navigation and status bars.
    EXPECT_EQ(page->webView()->frame().size.height, ui::kScreen47Inch.height - 64);
    EXPECT_EQ(page->webView()->frame().origin.y, 0);

    page->LoadHtml(App("news.html"), "000001", 0);
    EXPECT_EQ(page->loadedAddress(), "file://" + App("news.html"));
    EXPECT_EQ(page->zqcode(), "000001");
    EXPECT_EQ(page->setcode(), 0);
    // The engine shows the local page.
    EXPECT_TRUE(ui::WebView::ProcessEventsUntil(
        [&] { return page->webView()->url() == "file://" + App("news.html"); }, 20000));
    // A refused address loads nothing more.
    page->LoadHtml("file:///etc/passwd", "000001", 0);
    EXPECT_EQ(page->loadedAddress(), "");
    EXPECT_EQ(page->webView()->url(), "file://" + App("news.html"));

    page->SetNavTitle("另一标题");
    EXPECT_EQ(page->titleLabel()->text(), "另一标题");
    page->Back();
    m_driver.AdvanceClock(1000);
    EXPECT_EQ(nav->topViewController(), root.get());
    platform::SetSystemVersion(version);
}

// The page shown moves itself by script, a refresh, a form and a link to a
// file outside the web application's folder: each is refused and logged,
// and the page stays; it still goes to a page of the folder.
TEST_F(WebDetailPageTest, ThePageGoesNowhereTheAddressRuleRefuses) {
    WriteAt(App("f10/probe.html"), pageleave::ProbePage("probe"));
    WriteAt(App("f10/next.html"), "<title>next</title>");
    WriteAt(m_caches + "/home/other.html", "<title>other</title>");
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(m_driver, nav);
    auto page = std::make_shared<quotes::EZavWebDetailController>(m_locator);
    page->LoadHtml(App("f10/probe.html"), "600100", 1);
    nav->pushViewController(page, false);
    m_driver.RunTurn();
    ASSERT_NE(page->webView(), nullptr);
    const auto turn = [this] { m_driver.RunTurn(); };
    ASSERT_TRUE(pageleave::Until([&] { return page->webView()->title() == "probe"; }, turn));
    for (const std::string& outside :
         {"file://" + m_caches + "/home/other.html", std::string("file:///etc/hostname")})
        pageleave::ExpectEveryWayRefused(*page->webView(), outside,
                                         "web detail page refused: " + outside, turn);
    pageleave::ExpectNavigatesInside(*page->webView(), "next.html", "next", turn);
}

}  // namespace
