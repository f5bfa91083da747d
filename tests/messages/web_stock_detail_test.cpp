// The web stock-detail page in the real web engine over the fake session
// manager: a page's block request goes out a second later for the page's
// security, its answer reaches the page's function; pages from elsewhere
// never show, and a page shown goes nowhere the address rule refuses.
#include "../shell_screens/screen_fixture.h"
#include "ezav_web_gg_detail_controller.h"
#include "log/system_log.h"
#include "page_leave_probe.h"
#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "ui/web/web_view.h"

namespace {

constexpr const char* kBlockPage = R"(<!doctype html><html><head><meta charset="utf-8">
<title>ready</title><script>
function onBlock(a, b, c, text) { document.title = 'block ' + text; }
function ask() { location.href = 'js-frame:onBlock;;;;;;ABC'; }
</script></head><body></body></html>)";

class WebStockDetailTest : public ScreenTest {
protected:
    std::shared_ptr<messages::EZavWebGGDetailController> Open(const std::string& page) {
        shell::ScreenRegistry screens;
        messages::RegisterWebStockDetailScreen(screens, m_locator, m_caches + "/home/webApp/app");
        shell::ScreenRequest request;
        request.key = messages::kWebStockDetailScreenKey;
        request.params = {
            {"PARAM0", "600001"}, {"PARAM1", "1"}, {"PARAM2", "公司资料"}, {"PARAM3", page}};
        auto screen =
            std::dynamic_pointer_cast<messages::EZavWebGGDetailController>(screens.Make(request));
        auto nav =
            std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        ui::ViewController::SetRootViewController(m_driver, nav);
        nav->pushViewController(screen, false);
        m_driver.RunTurn();
        return screen;
    }
    bool WaitFor(const std::function<bool()>& condition) {
        return ui::WebView::ProcessEventsUntil(
            [&] {
                m_driver.RunTurn();
                return condition();
            },
            30000);
    }
    size_t Requests() const {
        size_t n = 0;
        for (const auto& c : m_fake->Calls()) n += c.op == "CallRedirectJob";
        return n;
    }
};

TEST_F(WebStockDetailTest, ABlockRequestGoesOutASecondLaterAndItsTextReachesThePage) {
    const std::string page = m_caches + "/home/webApp/app/mainhtml/f10/t.html";
    WriteAt(page, kBlockPage);
    auto screen = Open(page + "?color=white");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->zqcode(), "600001");
    EXPECT_EQ(screen->setcode(), 1);
    EXPECT_EQ(screen->title(), "公司资料");
    ASSERT_TRUE(WaitFor([&] { return screen->webView()->title() == "ready"; }));
    screen->webView()->evaluateJavaScript("ask()");
    // The request goes out a second after the page asked, not before.
    int64_t advanced = 0;
    ASSERT_TRUE(WaitFor([&] {
        if (Requests() == 0) {
            m_driver.AdvanceClock(100);
            advanced += 100;
        }
        return Requests() > 0;
    }));
    EXPECT_GE(advanced, 1000);
    ASSERT_EQ(Requests(), 1u);
    const FakeSessionMgr::Call& sent = m_fake->Calls().back();
    EXPECT_EQ(sent.name, "4632");
    EXPECT_EQ(sent.sessionType, 0);

    // 31 bytes, 4 of text; the quote in it stays text.
    platform::Data answer(27, 0);
    answer[23] = 4;
    answer.insert(answer.end(), {'i', '\'', 'n', 'd'});
    m_fake->Answer(m_fake->Pending().back(), {{"ERR_CODE", "0"}, {"KEY_DATA", answer}});
    EXPECT_TRUE(WaitFor([&] { return screen->webView()->title() == "block i'nd"; }))
        << screen->webView()->title();
}

// A page from elsewhere never shows, so it asks for nothing.
TEST_F(WebStockDetailTest, PagesFromElsewhereNeverShowNorAsk) {
    const std::string page = m_caches + "/home/other.html";
    WriteAt(page, kBlockPage);
    platform::LogCapture log;
    auto screen = Open(page);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(WaitFor([&] { return log.Contains("web stock page refused: file://" + page); }));
    screen->webView()->evaluateJavaScript(
        "location.href = 'js-frame:onBlock;;;;;;ABC'; document.title = 'asked'");
    ASSERT_TRUE(WaitFor([&] { return screen->webView()->title() == "asked"; }));
    m_driver.AdvanceClock(2000);
    EXPECT_EQ(Requests(), 0u);
}

// The page moves itself by script, a refresh, a form and a link to a file
// outside the web application's folder: each is refused and logged, and
// the page stays; it still goes to a page of the folder.
TEST_F(WebStockDetailTest, ThePageGoesNowhereTheAddressRuleRefuses) {
    const std::string folder = m_caches + "/home/webApp/app/mainhtml/f10";
    WriteAt(folder + "/probe.html", pageleave::ProbePage("probe"));
    WriteAt(folder + "/t.html", kBlockPage);
    WriteAt(m_caches + "/home/other.html", "<title>other</title>");
    auto screen = Open(folder + "/probe.html");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(WaitFor([&] { return screen->webView()->title() == "probe"; }));
    const auto turn = [this] { m_driver.RunTurn(); };
    const std::string outside = "file://" + m_caches + "/home/other.html";
    pageleave::ExpectEveryWayRefused(*screen->webView(), outside,
                                     "web stock page refused: " + outside, turn);
    pageleave::ExpectNavigatesInside(*screen->webView(), "t.html", "ready", turn);
}

}  // namespace
