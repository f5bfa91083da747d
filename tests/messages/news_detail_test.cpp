// The news detail page over the fake session manager: the bar's right item
// chosen by the layout's menus, the favourite check, add and delete with
// their answers, the text size written to the settings, and the five share
// targets recorded with the values each one takes. The find detail page's
// web view frame and its router.
#include <filesystem>
#include <string>
#include <vector>

#include "../shell_screens/screen_fixture.h"
#include "device/device_info.h"
#include "device/main_screen.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "news_screens.h"
#include "pushed_screen.h"
#include "screen_registry.h"
#include "share/share_intent.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"
#include "ui/toolkit_log.h"
#include "ui/web/web_view.h"
#include "zav_find_detail_view_controller.h"
#include "zav_zx_detail_view_controller.h"

namespace {

using messages::ArticleMenus;
using messages::ZavZXDetailViewController;

platform::Dictionary DetailAnswer(const std::string& keyData, int code = 0,
                                  const std::string& info = "") {
    return {{"ERR_CODE", int64_t(code)}, {"ERR_INFO", info}, {"KEY_DATA", keyData}};
}

class NewsDetailTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_locator.statusBarNotice = [this](std::string_view text) { m_notices.emplace_back(text); };
        platform::ShareRecorder::Main().Clear();
        m_settings.sessionType = 6;
    }
    void TearDown() override {
        if (ui::AlertView* alert = ui::AlertView::Showing())
            alert->dismissWithClickedButtonIndex(0, false);
        ScreenTest::TearDown();
    }
    void LogIn() {
        m_core.zavuserinfo->m_zavid = "zav-1";
        m_core.zavuserinfo->m_token = "token";
        m_core.zavuserinfo->m_uid = "uid";
    }
    std::shared_ptr<ZavZXDetailViewController> Show(ArticleMenus menus, bool tjcj = false) {
        auto page = std::make_shared<ZavZXDetailViewController>(
            m_locator, messages::NewsWebEnvironment{}, std::move(menus));
        page->url = "about:blank";
        page->urlTitle = "早报 100%";
        page->urlDescription = "摘要";
        page->shareURL = "http://news.example/a b?id=1";
        page->bIsTJCJ = tjcj;
        m_nav = ShowPushed(m_driver, page);
        return page;
    }
    // The pack's article page in an article page, shown; waits until it
    // has loaded (real time, in the engine).
    std::shared_ptr<ZavZXDetailViewController> ShowArticle(ArticleMenus menus) {
        messages::NewsWebEnvironment env;
        env.webAppFolder = m_caches + "/home/webApp/app";
        auto page = std::make_shared<ZavZXDetailViewController>(m_locator, env, std::move(menus));
        page->url = env.webAppFolder + "/mainhtml/zxinfo/article.html?id=yw-1";
        page->urlTitle = "早报";
        page->shareURL = page->url;
        m_nav = ShowPushed(m_driver, page);
        EXPECT_TRUE(Until([&] { return page->webView()->pageLoaded(); }));
        return page;
    }
    // Runs the engine and the screens until the condition holds (a bound
    // only a hang reaches).
    bool Until(const std::function<bool()>& done) {
        return ui::WebView::ProcessEventsUntil(
            [&] {
                m_driver.RunTurn();
                return done();
            },
            60000);
    }
    // The calls of a function name, in order.
    std::vector<FakeSessionMgr::Call> CallsOf(const std::string& name) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    void AnswerLast(const platform::Dictionary& answer) {
        ASSERT_FALSE(m_fake->Pending().empty());
        ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(), answer));
    }
    std::string AlertMessage() const {
        ui::AlertView* alert = ui::AlertView::Showing();
        return alert ? alert->message() : std::string();
    }
    void CloseAlert() {
        if (ui::AlertView* alert = ui::AlertView::Showing())
            alert->dismissWithClickedButtonIndex(0, false);
        m_driver.RunTurn();
    }

    std::shared_ptr<ui::NavigationController> m_nav;
    std::vector<std::string> m_notices;
};

const ArticleMenus kFullMenu{{"ZXMORE_ZZAV", "ZXMORE_FXDQQ", "ZXMORE_SHOUCANG"}, {"TWMORE_ZZAV"}};

TEST_F(NewsDetailTest, MenuOpensToItsRowsAndAKnownFavouriteIsDeletedByItsRecordID) {
    LogIn();
    auto page = Show(kFullMenu);
    ASSERT_NE(page->moreButton(), nullptr);
    EXPECT_EQ(page->setFontButton(), nullptr);
    // The check goes out once as the page is built.
    auto checks = CallsOf("ZXG.CLOUD_COLLECT_ISEXIST");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].op, "CallKwLGBK");
    EXPECT_EQ(checks[0].sessionType, 6);
    EXPECT_EQ(checks[0].body,
              R"([{"ZAVID":"zav-1","CollectType":"1","Collect":"http://news.example/a b?id=1"}])");
    EXPECT_EQ(page->RowLabel("ZXMORE_SHOUCANG"), "收藏");

    // An answer of one item says nothing; one of two makes it a favourite.
    AnswerLast(DetailAnswer(R"([[0],[],[],["1"]])"));
    EXPECT_FALSE(page->isFav());
    page->initFav();
    AnswerLast(DetailAnswer(R"([[0],[],[],["1","9"]])"));
    EXPECT_TRUE(page->isFav());
    EXPECT_EQ(page->collectID(), "9");
    EXPECT_EQ(page->RowLabel("TWMORE_SHOUCANG"), "已收藏");

    m_driver.Tap(*page->moreButton());
    m_driver.AdvanceClock(200);
    EXPECT_TRUE(page->isOpened());
    EXPECT_DOUBLE_EQ(page->dropdownList()->frame().size.height, 132);
    page->ChooseRow(2);
    m_driver.AdvanceClock(200);
    EXPECT_FALSE(page->isOpened());
    EXPECT_DOUBLE_EQ(page->dropdownList()->frame().size.height, 0);
    auto deletes = CallsOf("ZXG.CLOUD_COLLECT_DELETE");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].op, "CallKwL");
    EXPECT_EQ(deletes[0].body, R"([{"CollectID":"9"}])");

    // A refused delete keeps the favourite; a done one clears it.
    AnswerLast(DetailAnswer("", -3, "busy"));
    EXPECT_TRUE(page->isFav());
    EXPECT_EQ(m_notices.back(), "busy");
    page->OnbtnShare2Favorate();
    AnswerLast(DetailAnswer("[[0]]"));
    EXPECT_FALSE(page->isFav());
    EXPECT_EQ(page->collectID(), "");
    EXPECT_EQ(m_notices.back(), "已取消收藏");
}

TEST_F(NewsDetailTest, AddNeedsTitleAddressAndLoginAndReadsItsAnswer) {
    auto page = Show(kFullMenu);
    AnswerLast(DetailAnswer(R"([[0],[],[],["0",""]])"));
    // Not logged in: the alert, nothing sent.
    page->OnbtnShare2Favorate();
    EXPECT_EQ(AlertMessage(), "请先登录!");
    EXPECT_TRUE(CallsOf("ZXG.CLOUD_COLLECT_ADD").empty());
    CloseAlert();

    LogIn();
    page->urlDescription = std::string(150, 'x');
    page->OnbtnShare2Favorate();
    auto adds = CallsOf("ZXG.CLOUD_COLLECT_ADD");
    ASSERT_EQ(adds.size(), 1u);
    std::optional<platform::Value> body = platform::ReadJson(adds[0].body);
    ASSERT_TRUE(body);
    const platform::Value& o = (*body)[0];
    EXPECT_EQ(o["CollectType"].String(), "1");
    EXPECT_EQ(o["Collect"].String(), page->shareURL);
    EXPECT_EQ(o["Title"].String(), "早报 100%");
    EXPECT_EQ(o["Abstract"].String(), std::string(100, 'x'));
    EXPECT_EQ(o["CollectTime"].String().size(), 16u);
    EXPECT_EQ(o["CollectTime"].String(), o["ReleaseTime"].String());

    // Summary row 1: not added.
    AnswerLast(DetailAnswer(R"([["1"],[],[]])"));
    EXPECT_EQ(AlertMessage(), "收藏失败，请重试!");
    EXPECT_FALSE(page->isFav());
    CloseAlert();

    // Three elements with 0: added without a record ID, so the row then
    // deletes nothing.
    page->OnbtnShare2Favorate();
    AnswerLast(DetailAnswer(R"([["0"],[],[]])"));
    EXPECT_TRUE(page->isFav());
    EXPECT_EQ(page->RowLabel("ZXMORE_SHOUCANG"), "已收藏");
    EXPECT_EQ(m_notices.back(), "收藏成功");
    const size_t calls = m_fake->Calls().size();
    page->OnbtnShare2Favorate();
    EXPECT_EQ(m_fake->Calls().size(), calls);

    // Without a title: the share alert, nothing sent.
    auto untitled = Show(kFullMenu);
    untitled->urlTitle.clear();
    untitled->OnbtnShare2Favorate();
    EXPECT_EQ(AlertMessage(), "暂不支持分享该类型文章");
}

TEST_F(NewsDetailTest, RightItemFollowsTheMenusAndTheUserSwitches) {
    const struct {
        const char* name;
        ArticleMenus menus;
        bool tjcj, hidePul;
        bool more, font, check;
    } cases[] = {
        {"one item", {{"ZXMORE_FXDQQ"}, {}}, false, false, false, true, false},
        {"two items", {{"ZXMORE_ZZAV", "ZXMORE_SHOUCANG"}, {}}, false, false, true, false, true},
        {"TW list empty",
         {{"ZXMORE_ZZAV", "ZXMORE_SHOUCANG"}, {}},
         true,
         false,
         false,
         false,
         false},
        {"TW list of one", {{}, {"TWMORE_ZZAV"}}, true, false, true, false, true},
        {"no items", {{}, {}}, false, false, false, false, false},
        {"one-account hidden",
         {{"ZXMORE_ZZAV", "ZXMORE_SHOUCANG"}, {}},
         false,
         true,
         true,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings.bHidePUL = c.hidePul;
        const size_t before = CallsOf("ZXG.CLOUD_COLLECT_ISEXIST").size();
        auto page = Show(c.menus, c.tjcj);
        EXPECT_EQ(page->moreButton() != nullptr, c.more);
        EXPECT_EQ(page->setFontButton() != nullptr, c.font);
        EXPECT_EQ(page->navigationItem().rightBarButtonItem != nullptr, c.more || c.font);
        EXPECT_EQ(CallsOf("ZXG.CLOUD_COLLECT_ISEXIST").size() - before, c.check ? 1u : 0u);
    }
}

TEST_F(NewsDetailTest, TextSizeButtonSwitchesTheScriptAndWritesTheSetting) {
    auto page = ShowArticle({{"ZXMORE_ZZAV"}, {}});
    ASSERT_NE(page->setFontButton(), nullptr);
    EXPECT_EQ(page->setFontButton()->frame().size.width, 54);
    // Shown and loaded: the setting's size.
    ASSERT_FALSE(page->scripts().empty());
    EXPECT_EQ(page->scripts().back(), "changeFontSize(1)");
    m_driver.Tap(*page->setFontButton());
    EXPECT_EQ(page->scripts().back(), "changeFontSize(2)");
    EXPECT_TRUE(m_settings.showBigSize);
    shell::ControllerCustomSetting reread;
    EXPECT_TRUE(reread.showBigSize);
    EXPECT_EQ(page->RowLabel("ZXMORE_ZZAV"), "减小字体");

    // A page opened after the change applies the large size.
    auto next = ShowArticle({{"ZXMORE_ZZAV"}, {}});
    ASSERT_FALSE(next->scripts().empty());
    EXPECT_EQ(next->scripts().back(), "changeFontSize(2)");
}

// The pack's article page in the real engine, with large text chosen: the
// article shows in that size once it has loaded, and the page is never
// asked for a function it does not have (no such line in the log, where
// the client sends what the engine reports of its pages). The button
// switches the size; a reload of the page keeps it.
TEST_F(NewsDetailTest, TheArticleTakesTheChosenSizeOnceLoadedAndNoCallMissesThePage) {
    ui::SendToolkitMessagesToSystemLog(false);
    platform::LogCapture log;
    m_settings.showBigSize = true;
    auto page = ShowArticle({{"ZXMORE_ZZAV"}, {}});
    ui::WebView& web = page->webView()->webView();
    auto eval = [&](const std::string& script) {
        std::string result;
        bool done = false;
        web.evaluateJavaScript(script, [&](const std::string& r) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(Until([&] { return done; }));
        return result;
    };
    const std::string size = "getComputedStyle(document.body).fontSize";
    ASSERT_EQ(eval("typeof changeFontSize"), "function");
    EXPECT_TRUE(Until([&] { return eval(size) == "19px"; })) << eval(size);

    m_driver.Tap(*page->setFontButton());
    EXPECT_EQ(eval(size), "15px");
    m_driver.Tap(*page->setFontButton());
    EXPECT_EQ(eval(size), "19px");
    // The document before the reload carries a mark the new one has not.
    eval("window.before = 1");
    page->webView()->refreshWebView();
    ASSERT_TRUE(Until([&] {
        return page->webView()->pageLoaded() && eval("typeof window.before") == "undefined";
    }));
    EXPECT_TRUE(Until([&] { return eval(size) == "19px"; })) << eval(size);

    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("is not defined"), std::string::npos) << line;
}

// The window made narrower and shorter while an article shows: the article
// takes the page's new size, and its text wraps within it.
TEST_F(NewsDetailTest, TheArticleFollowsThePagesSize) {
    auto page = ShowArticle({{"ZXMORE_ZZAV"}, {}});
    // Shown below the navigation bar, the article fills the page.
    const ui::Rect before = page->view()->frame();
    EXPECT_EQ(page->webView()->frame(), ui::Rect(0, 0, before.size.width, before.size.height));
    page->view()->setFrame(ui::Rect(before.origin.x, before.origin.y, before.size.width - 55,
                                    before.size.height - 40));
    m_driver.RunTurn();
    EXPECT_EQ(page->webView()->frame(),
              ui::Rect(0, 0, before.size.width - 55, before.size.height - 40));
    EXPECT_EQ(page->webView()->webView().frame().size.width, before.size.width - 55);
}

TEST_F(NewsDetailTest, EachShareTargetIsRecordedWithItsValues) {
    auto page = Show(kFullMenu);
    page->OnbtnShare2qqClick();
    page->OnbtnShare2qzoneClick();
    page->OnbtnShare2WechartClick();
    page->OnbtnShare2FriendsClick();
    page->OnbtnShare2WeiboClick();
    const auto& shared = platform::ShareRecorder::Main().intents();
    ASSERT_EQ(shared.size(), 5u);
    const std::string escaped = "http://news.example/a%20b?id=1";
    const struct {
        const char* target;
        std::string description, url;
    } expected[] = {
        {"qq", "", escaped},
        {"qzone", "早报 100%", escaped},
        {"wechat", "摘要", page->shareURL},
        {"wechat_timeline", "摘要", page->shareURL},
        {"weibo", "早报 100%", page->shareURL},
    };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].target);
        EXPECT_EQ(shared[i].target, expected[i].target);
        EXPECT_EQ(shared[i].title, "早报 100%");
        EXPECT_EQ(shared[i].description, expected[i].description);
        EXPECT_EQ(shared[i].url, expected[i].url);
    }
    EXPECT_EQ(shared[4].text, "早报 100%");
    EXPECT_EQ(m_notices.size(), 5u);
    EXPECT_EQ(messages::PercentEscapedAddress("a%b/中"), "a%25b/%E4%B8%AD");

    // Without an address nothing is shared, for every target.
    page->shareURL.clear();
    for (auto op : {&ZavZXDetailViewController::OnbtnShare2qqClick,
                    &ZavZXDetailViewController::OnbtnShare2WeiboClick,
                    &ZavZXDetailViewController::OnbtnShare2FriendsClick}) {
        ((*page).*op)();
        EXPECT_EQ(AlertMessage(), "暂不支持分享该类型文章");
        CloseAlert();
    }
    EXPECT_EQ(shared.size(), 5u);
}

// The find detail page: its web view's height and its router.
class FindDetailTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_screens.onRequest = [this](const shell::ScreenRequest& r) { m_requests.push_back(r); };
        m_screens.Register("ZavNewGGViewController", [](const shell::ScreenRequest&) {
            return std::make_shared<ui::ViewController>();
        });
        messages::RegisterNewsDetailScreen(m_screens, m_locator, {}, {});
        messages::RegisterFindDetailScreen(m_screens, m_locator, {});
    }
    std::shared_ptr<messages::ZavFindDetailViewController> Show(double menuHeight, bool hideBar) {
        shell::ScreenRequest r;
        r.key = messages::kFindDetailScreenKey;
        r.params = {{"url", "about:blank"},
                    {"pageType", 1},
                    {"menuTitleHeight", menuHeight},
                    {"title", "发现"}};
        auto page =
            std::dynamic_pointer_cast<messages::ZavFindDetailViewController>(m_screens.Make(r));
        page->setHidesBottomBarWhenPushed(hideBar);
        m_nav = ShowPushed(m_driver, page);
        m_requests.clear();
        return page;
    }
    shell::ScreenRegistry m_screens;
    std::vector<shell::ScreenRequest> m_requests;
    std::shared_ptr<ui::NavigationController> m_nav;
};

TEST_F(FindDetailTest, WebViewLeavesRoomForTheBarsItIsShownWith) {
    const std::string version = platform::SystemVersion();
    platform::SetSystemVersion("10.0");
    auto page = Show(40, false);
    // The view is the screen's height when it is built.
    const double screen = platform::GetMainScreen().height;
    EXPECT_DOUBLE_EQ(page->webView()->frame().size.height, screen - 154);
    EXPECT_EQ(page->type(), 1);
    auto hidden = Show(40, true);
    EXPECT_DOUBLE_EQ(hidden->webView()->frame().size.height, screen - 104);
    platform::SetSystemVersion(version);
}

// A desk window resized to another screen class while the page shows, or
// while it lies under another: the page's content is as much narrower or
// wider, shorter or taller, as the screen.
TEST_F(FindDetailTest, ThePageFollowsAScreenOfAnotherSize) {
    const platform::MainScreen opened = platform::GetMainScreen();
    auto resize = [&](double w, double h) {
        platform::SetMainScreen({platform::InterfaceIdiom::kPhone, w, h});
        m_driver.SetScreen({w, h}, 2);
        m_driver.RunTurn();
    };
    auto page = Show(40, false);
    const ui::Rect before = page->webView()->frame();
    const struct {
        double w, h;
        bool underAPage;
    } screens[] = {{320, 560, false}, {414, 736, true}, {opened.width, opened.height, false}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)));
        if (s.underAPage) {
            m_nav->pushViewController(std::make_shared<ui::ViewController>(), false);
            m_driver.RunTurn();
            resize(s.w, s.h);
            m_nav->popViewControllerAnimated(false);
            m_driver.RunTurn();
        } else {
            resize(s.w, s.h);
        }
        EXPECT_EQ(page->webView()->frame(),
                  ui::Rect(before.origin.x, before.origin.y,
                           before.size.width + s.w - opened.width,
                           before.size.height + s.h - opened.height));
    }
    platform::SetMainScreen(opened);
}

TEST_F(FindDetailTest, RoutesSecuritiesAndArticlesAndDropsTheRest) {
    auto page = Show(0, true);
    page->OnPushVC(platform::Value(platform::Dictionary{
        {"MSGTYPE", "NetURLDetail"}, {"PARAM0", "T"}, {"PARAM4", "u4"}, {"PARAM6", ""}}));
    page->OnPushVC(platform::Value(platform::Dictionary{{"MSGTYPE", "NetURLDetail"},
                                                        {"PARAM0", "T"},
                                                        {"PARAM4", "u4"},
                                                        {"PARAM5", "1"},
                                                        {"PARAM6", "s6"}}));
    page->OnPushVC(platform::Value(platform::Dictionary{
        {"MSGTYPE", "GGVIEW"}, {"PARAM0", platform::Array{platform::Value("600000")}}}));
    page->OnPushVC(platform::Value(platform::Dictionary{{"MSGTYPE", "MULTIHQVIEW"}}));
    ASSERT_EQ(m_requests.size(), 3u);
    EXPECT_EQ(m_requests[0].key, "ZavZXDetailViewController");
    EXPECT_EQ(m_requests[0].params["url"].String(), "u4");
    EXPECT_EQ(m_requests[0].params["shareUrl"].String(), "u4");
    EXPECT_FALSE(m_requests[0].params["bIsTJCJ"].BoolValue());
    EXPECT_EQ(m_requests[1].params["shareUrl"].String(), "s6");
    EXPECT_TRUE(m_requests[1].params["bIsTJCJ"].BoolValue());
    EXPECT_EQ(m_requests[2].key, "ZavNewGGViewController");
    EXPECT_EQ(m_requests[2].params["ShowGG"][0].String(), "600000");
    // The articles are pushed with this page as their router.
    EXPECT_EQ(m_requests[0].vcdelegate.lock().get(),
              static_cast<shell::ZavVCProtocol*>(page.get()));
    EXPECT_EQ(m_nav->viewControllers().size(), 5u);
}

}  // namespace
