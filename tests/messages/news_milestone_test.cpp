// The news screen end to end, in the real web engine: the pack's news pages
// call the loopback server's news services through the real bridge,
// session stack and engine on 127.0.0.1; the column shows its articles, an
// article's security opens its stock page through the router, and the
// article opens as a page of its own that shows the server's text.
#include <gtest/gtest.h>

#include "../quotes/milestone_locator.h"
#include "../shell_screens/screen_fixture.h"
#include "market_client_rig.h"
#include "news_screens.h"
#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "zav_zx_list_view_controller.h"
#include "zav_zx_main_page_view_controller.h"

namespace {

struct MilestoneRouter : shell::ZavVCProtocol {
    std::vector<platform::Dictionary> messages;
    void OnPushVC(const platform::Value& message) override { messages.push_back(message.Dict()); }
};

// Runs the engine and the main loop until the condition holds (real time).
bool RunEngineUntil(const std::function<bool()>& done) {
    return ui::WebView::ProcessEventsUntil(
        [&] {
            platform::RunLoop::Main().RunDue();
            return done();
        },
        30000);
}

// What a script gives back in the page, once the page has run it.
std::string EvalInPage(ui::WebView& web, const std::string& script) {
    std::string result;
    bool done = false;
    web.evaluateJavaScript(script, [&](const std::string& r) {
        result = r;
        done = true;
    });
    RunEngineUntil([&] { return done; });
    return result;
}

class NewsMilestone : public ScreenTest {};

TEST_F(NewsMilestone, ColumnArticleAndStockPageFromTheServer) {
    auto market = marketrig::ConnectMarket(m_root.Path());
    ASSERT_TRUE(market);
    milestone::BridgeLocator locator(m_core, m_settings, *market->client->bridge);
    shell::ScreenRegistry screens;
    messages::NewsScreensOptions options;
    options.webAppFolder = m_caches + "/home/webApp/app";
    options.tabFile = options.webAppFolder + "/mainhtml/zxinfo/zxinfo.xml";
    const std::string app = options.webAppFolder;
    options.environment = [app] {
        messages::NewsWebEnvironment env;
        env.webAppFolder = app;
        return env;
    };
    messages::RegisterNewsScreens(screens, locator, options);
    auto router = std::make_shared<MilestoneRouter>();

    {
        shell::ScreenRequest request;
        request.key = messages::kNewsMainScreenKey;
        request.vcdelegate = router;
        auto news =
            std::dynamic_pointer_cast<messages::ZavZXMainPageViewController>(screens.Make(request));
        ASSERT_TRUE(news);
        auto nav = std::make_shared<ui::NavigationController>(news);
        ui::ViewController::SetRootViewController(m_driver, nav);
        m_driver.RunTurn();

        // The first tab's column fills from "ZX:NewsList".
        auto* column =
            dynamic_cast<messages::ZavZXListViewController*>(news->selectedViewConTroller());
        ASSERT_NE(column, nullptr);
        ui::WebView& list = column->webView()->webView();
        ASSERT_TRUE(RunEngineUntil([&] {
            return EvalInPage(list, "String(document.querySelectorAll('#items li').length)") ==
                   "10";
        })) << list.url();
        // The page's calls while it loads leave its load whole: no cover.
        EXPECT_FALSE(column->webView()->coverShown());
        EXPECT_NE(
            EvalInPage(list, "document.querySelector('#items .title').textContent").find("样本"),
            std::string::npos);

        // The security beside the first article opens its stock page.
        EvalInPage(list, "document.querySelector('#items .quote').click(); ''");
        ASSERT_TRUE(RunEngineUntil([&] { return !router->messages.empty(); }));
        EXPECT_EQ(router->messages[0]["MSGTYPE"].StringValue(), "GGVIEW");
        const platform::Value& security = router->messages[0]["PARAM0"][size_t(0)];
        EXPECT_FALSE(security["ZQCODE"].StringValue().empty());
        EXPECT_EQ(security["TARGET"].IntegerValue(),
                  security["ZQSETCODE"].IntegerValue() > 1 ? 1 : 0);
        router->messages.clear();

        // A tap on the first article asks the router for a page of its own.
        EvalInPage(list, "document.querySelector('#items a').click(); ''");
        ASSERT_TRUE(RunEngineUntil([&] { return !router->messages.empty(); }));
        const platform::Dictionary open = router->messages[0];
        EXPECT_EQ(open["MSGTYPE"].StringValue(), "ZavOpenWebViewController");
        EXPECT_TRUE(open["PARAM1"].StringValue().ends_with("zxinfo/article.html?id=yw-1"))
            << open["PARAM1"].StringValue();

        // The frame's router opens it as a pushed news page.
        shell::ScreenRequest article;
        article.key = messages::kNewsListScreenKey;
        article.params = {{"message", open}};
        article.vcdelegate = router;
        auto page =
            std::dynamic_pointer_cast<messages::ZavZXListViewController>(screens.Make(article));
        ASSERT_TRUE(page);
        nav->pushViewController(page, false);
        m_driver.RunTurn();
        ui::WebView& text = page->webView()->webView();
        ASSERT_TRUE(RunEngineUntil([&] {
            return !EvalInPage(text, "document.getElementById('title').textContent").empty();
        }));
        EXPECT_NE(EvalInPage(text, "document.getElementById('body').textContent").find("虚构"),
                  std::string::npos);

        EXPECT_NE(EvalInPage(text, "document.getElementById('title').textContent").find("样本"),
                  std::string::npos);
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
    market->client->Close();
}

}  // namespace
