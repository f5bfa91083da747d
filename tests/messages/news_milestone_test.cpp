// The news screen end to end, in the real web engine: the pack's news pages
// call the loopback server's news services through the real bridge,
// session stack and engine on 127.0.0.1; the column shows its articles, an
// article's security opens its stock page through the router, and the
// article opens in the article page that shows the server's text, goes
// into the user's favourites on the server, is shared (recorded) and is
// found in the favourites list.
#include <gtest/gtest.h>

#include "../quotes/milestone_locator.h"
#include "../shell_screens/screen_fixture.h"
#include "market_client_rig.h"
#include "news_screens.h"
#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "share/share_intent.h"
#include "zav_my_favorite_table_view_controller.h"
#include "zav_zx_detail_view_controller.h"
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

TEST_F(NewsMilestone, ColumnArticleFavouriteAndShareFromTheServer) {
    auto market = marketrig::ConnectMarket(m_root.Path());
    ASSERT_TRUE(market);
    milestone::BridgeLocator locator(m_core, m_settings, *market->client->bridge);
    shell::ScreenRegistry screens;
    messages::NewsScreensOptions options;
    options.webAppFolder = m_caches + "/home/webApp/app";
    options.tabFile = options.webAppFolder + "/mainhtml/zxinfo/zxinfo.xml";
    const std::string app = options.webAppFolder;
    // The one-account user, logged in on the session this client has open
    // to the server, where the favourites go.
    ASSERT_TRUE(market->client->LogIn("loopback", "loopback", &m_core.zavuserinfo->m_zavid));
    m_core.zavuserinfo->m_token = "token";
    m_core.zavuserinfo->m_uid = "loopback";
    m_settings.sessionType = 0;
    platform::ShareRecorder::Main().Clear();
    options.appDelegate = &locator;
    options.articleMenus = [] {
        return messages::ArticleMenus{{"ZXMORE_ZZAV", "ZXMORE_FXDWX", "ZXMORE_SHOUCANG"}, {}};
    };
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

        // A tap on the first article asks the router for its article page.
        EvalInPage(list, "document.querySelector('#items a').click(); ''");
        ASSERT_TRUE(RunEngineUntil([&] { return !router->messages.empty(); }));
        const platform::Dictionary open = router->messages[0];
        EXPECT_EQ(open["MSGTYPE"].StringValue(), "NetURLDetail");
        const std::string address = open["PARAM4"].StringValue();
        EXPECT_TRUE(address.ends_with("zxinfo/article.html?id=yw-1")) << address;
        EXPECT_EQ(open["PARAM6"].StringValue(), "");

        // The frame's router opens it in the article page, which shows the
        // server's text and asks whether it is a favourite.
        shell::ScreenRequest article;
        article.key = messages::kNewsDetailScreenKey;
        article.params = messages::ArticleRequestParams(platform::Value(open));
        article.vcdelegate = router;
        auto page =
            std::dynamic_pointer_cast<messages::ZavZXDetailViewController>(screens.Make(article));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->shareURL, address);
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
        EXPECT_EQ(EvalInPage(text, "typeof changeFontSize"), "function");

        // Added to the favourites on the server.
        page->ChooseRow(int(page->menuItems().size()) - 1);
        ASSERT_TRUE(RunEngineUntil([&] { return page->isFav(); }));
        EXPECT_FALSE(page->collectID().empty());

        // Shared: the intent is recorded with the article's address.
        page->OnbtnShare2WechartClick();
        const platform::ShareIntent* shared = platform::ShareRecorder::Main().last();
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(shared->target, "wechat");
        EXPECT_EQ(shared->url, address);
        EXPECT_EQ(shared->title, page->urlTitle);

        // The favourites list finds it and opens it in an article page.
        shell::ScreenRequest favourites;
        favourites.key = messages::kFavouritesScreenKey;
        auto mine = std::dynamic_pointer_cast<messages::ZavMyFavoriteTableViewController>(
            screens.Make(favourites));
        ASSERT_TRUE(mine);
        nav->pushViewController(mine, false);
        m_driver.RunTurn();
        ASSERT_TRUE(RunEngineUntil([&] { return !mine->records().empty(); }));
        EXPECT_EQ(mine->records()[0].messageID, address);
        EXPECT_EQ(mine->records()[0].title, page->urlTitle);
        mine->didSelectRowAtIndexPath(*mine->tableView(), {0, 0});
        m_driver.RunTurn();
        auto* reopened =
            dynamic_cast<messages::ZavZXDetailViewController*>(nav->topViewController());
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->url, address);
        ASSERT_TRUE(RunEngineUntil([&] { return reopened->isFav(); }));
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
    market->client->Close();
}

}  // namespace
