// The router of message dictionaries: which screen each request asks the
// screen table for and with which values, which requests push with the tab
// bar hidden, the shell actions, the trade login check in front of the
// trade page, and the messages it must ignore.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "column_editor.h"
#include "frame_fixture.h"
#include "message_router.h"
#include "nav_bar_kit.h"
#include "ui/navigation_controller.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

class MessageRouterTest : public FrameScreenTest {
protected:
    void SetUp() override {
        FrameScreenTest::SetUp();
        for (const char* key :
             {"ZavNewGGViewController", "ZavEMGridController", "ZavEMCombHQController",
              "ZavQQTViewController", "ZavNewStockViewController", "ZavZXDetailViewController",
              "ZavZXListViewController", "ZavFindDetailViewController",
              "VovUruroWebViewController"})
            m_screens.Register(key, [](const shell::ScreenRequest&) {
                return std::make_shared<ui::ViewController>();
            });
        m_screens.onRequest = [this](const shell::ScreenRequest& r) { m_requests.push_back(r); };
        m_nav = shell::MakeZavNavigationController(std::make_shared<ui::ViewController>());
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        shell::MessageRouter::Options o;
        o.screens = &m_screens;
        o.locator = &m_locator;
        o.navigation = [this] { return m_nav.get(); };
        o.startZxgSync = [this] { ++m_syncs; };
        o.openUrl = [this](const std::string& url) { m_opened.push_back(url); };
        o.mainTradeHostType = [this] { return m_hostType; };
        o.tradeLoginCheck = [this](int hostType) {
            m_checks.push_back(hostType);
            return m_loggedIn;
        };
        m_router = std::make_unique<shell::MessageRouter>(std::move(o));
    }

    void Route(Dictionary message) {
        m_router->OnPushVC(Value(std::move(message)));
        m_driver.AdvanceClock(1000);
    }

    shell::ScreenRegistry m_screens;
    std::vector<shell::ScreenRequest> m_requests;
    std::shared_ptr<ui::NavigationController> m_nav;
    std::unique_ptr<shell::MessageRouter> m_router;
    int m_syncs = 0;
    std::vector<std::string> m_opened;
    int m_hostType = 0;
    bool m_loggedIn = false;
    std::vector<int> m_checks;
};

struct RouteCase {
    const char* name;
    Dictionary message;
    const char* screen;
    Dictionary params;
    bool hidesTabBar;
};

TEST_F(MessageRouterTest, EachRouteAsksForItsScreenWithItsValuesAndPushesIt) {
    const Array one = {Value(Dictionary{
        {"ZQCODE", "600900"}, {"ZQNAME", "Lakeside Power"}, {"ZQSETCODE", 1}, {"TARGET", 0}})};
    const Dictionary web = {{"MSGTYPE", "ZavOpenWebViewController"},
                            {"PARAM0", "Notices"},
                            {"PARAM1", "https://example.test/n"},
                            {"PARAM2", "1"}};
    const std::vector<RouteCase> cases = {
        {"stock page",
         {{"MSGTYPE", "GGVIEW"}, {"PARAM0", one}, {"PARAM1", 0}},
         "ZavNewGGViewController",
         {{"ShowGG", one}},
         true},
        {"stock page, empty list",
         {{"MSGTYPE", "GGVIEW"}, {"PARAM0", Array{}}},
         "ZavNewGGViewController",
         {{"ShowGG", Array{}}},
         true},
        {"ranking, texts as numbers, sort off",
         {{"MSGTYPE", "MULTIHQVIEW"},
          {"PARAM0", "Gainers"},
          {"PARAM1", "12"},
          {"PARAM2", "AB"},
          {"PARAM3", 70000},
          {"PARAM4", "3"},
          {"PARAM5", "0"},
          {"PARAM6", 2},
          {"PARMA7", "x"}},
         "ZavEMGridController",
         {{"title", "Gainers"},
          {"domain", 12},
          {"colSetId", "AB"},
          {"target", int(int16_t(70000))},
          {"sortColumn", 3},
          {"sortOn", false},
          {"sortType", 2}},
         false},
        {"ranking, sort on by any non-zero",
         {{"MSGTYPE", "MULTIHQVIEW"}, {"PARAM5", "7"}},
         "ZavEMGridController",
         {{"title", ""},
          {"domain", 0},
          {"colSetId", ""},
          {"target", 0},
          {"sortColumn", 0},
          {"sortOn", true},
          {"sortType", 0}},
         false},
        {"combined quotes",
         {{"MSGTYPE", "COMBHQVIEW"}, {"PARAM0", one}, {"PARAM1", "Mine"}, {"PARAM2", "CD"}},
         "ZavEMCombHQController",
         {{"securities", one},
          {"title", "Mine"},
          {"colSetId", "CD"},
          {"sortType", 0},
          {"startIndex", 0}},
         false},
        {"option quotes",
         {{"MSGTYPE", "TXQQVIEW"},
          {"PARAM0", "Options"},
          {"PARAM1", "510050"},
          {"PARAM2", "1"},
          {"PARAM3", 20261215}},
         "ZavQQTViewController",
         {{"code", "510050"}, {"market", 1}, {"date", 20261215}, {"title", "Options"}},
         true},
        {"new shares", {{"MSGTYPE", "XGSGVIEW"}}, "ZavNewStockViewController", {}, false},
        {"new shares, main board",
         {{"MSGTYPE", "PTXGRL"}},
         "ZavNewStockViewController",
         {{"init2", 0}},
         false},
        {"new shares, other market",
         {{"MSGTYPE", "GGXGRL"}},
         "ZavNewStockViewController",
         {{"init2", 1}},
         false},
        {"news detail shares its own address",
         {{"MSGTYPE", "NetURLDetail"},
          {"PARAM0", "T"},
          {"PARAM1", "i.png"},
          {"PARAM2", "D"},
          {"PARAM3", "09:30"},
          {"PARAM4", "https://example.test/a"},
          {"PARAM5", "1"},
          {"PARAM6", ""}},
         "ZavZXDetailViewController",
         {{"title", "T"},
          {"image", "i.png"},
          {"description", "D"},
          {"time", "09:30"},
          {"url", "https://example.test/a"},
          {"bIsTJCJ", true},
          {"shareUrl", "https://example.test/a"}},
         true},
        {"news detail with a share address",
         {{"MSGTYPE", "NetURLDetail"}, {"PARAM4", "u"}, {"PARAM6", "s"}},
         "ZavZXDetailViewController",
         {{"title", ""},
          {"image", ""},
          {"description", ""},
          {"time", ""},
          {"url", "u"},
          {"bIsTJCJ", false},
          {"shareUrl", "s"}},
         true},
        {"web list", web, "ZavZXListViewController", {{"message", web}}, true},
        {"web detail",
         {{"MSGTYPE", "ZavFindDetailViewController"},
          {"PARAM0", "Guide"},
          {"PARAM1", "https://example.test/g"},
          {"PARAM2", "2"},
          {"PARAM3", "40.5"}},
         "ZavFindDetailViewController",
         {{"url", "https://example.test/g"},
          {"pageType", 2},
          {"menuTitleHeight", 40.5},
          {"title", "Guide"}},
         true},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_requests.clear();
        m_nav->popToRootViewControllerAnimated(false);
        Route(c.message);
        ASSERT_EQ(m_requests.size(), 1u);
        EXPECT_EQ(m_requests[0].key, c.screen);
        EXPECT_EQ(Value(m_requests[0].params), Value(c.params));
        ASSERT_EQ(m_nav->viewControllers().size(), 2u);
        EXPECT_EQ(m_nav->topViewController()->hidesBottomBarWhenPushed(), c.hidesTabBar);
    }
}

TEST_F(MessageRouterTest, UnknownTypesOtherCaseAndMissingTypeAreIgnored) {
    for (const char* type : {"ggview", "REFHQ", "RefreshStart", "Trade_Buy", ""}) {
        SCOPED_TRACE(type);
        Route({{"MSGTYPE", type}, {"PARAM0", Array{}}});
    }
    Route({{"PARAM0", "no type"}});
    m_router->OnPushVC(Value("GGVIEW"));
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(m_nav->viewControllers().size(), 1u);
    EXPECT_EQ(m_syncs, 0);
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(m_checks.empty());
}

TEST_F(MessageRouterTest, AScreenNobodyRegisteredOpensNothing) {
    m_screens.Unregister("ZavNewGGViewController");
    Route({{"MSGTYPE", "GGVIEW"}, {"PARAM0", Array{}}});
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_nav->viewControllers().size(), 1u);
}

TEST_F(MessageRouterTest, ShellActionsRunWithoutAScreen) {
    Route({{"MSGTYPE", "ZavOpenUrl"}, {"PARAM0", "wrong"}, {"PARAM1", "https://example.test/o"}});
    Route({{"MSGTYPE", "ZavOpenUrl"}, {"PARAM0", "no address"}});
    Route({{"MSGTYPE", "ZXG_SYNC"}});
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://example.test/o"});
    EXPECT_EQ(m_syncs, 1);
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(m_nav->viewControllers().size(), 1u);
}

TEST_F(MessageRouterTest, TradePageOpensOnlyPastTheLoginCheck) {
    // Nobody logged in: the check for host type 0 takes over.
    Route({{"MSGTYPE", "JyURL"}, {"PARAM0", "jyhtml/a.html"}, {"PARAM1", "Transfer"}});
    EXPECT_EQ(m_checks, std::vector<int>{0});
    EXPECT_TRUE(m_requests.empty());

    m_loggedIn = true;
    m_hostType = 1;
    Route({{"MSGTYPE", "JyURL"}, {"PARAM0", "jyhtml/a.html"}, {"PARAM1", "Transfer"}});
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].key, "VovUruroWebViewController");
    EXPECT_EQ(
        Value(m_requests[0].params),
        Value(Dictionary{
            {"url", "jyhtml/a.html"}, {"pushed", true}, {"hostType", 1}, {"title", "Transfer"}}));
    EXPECT_EQ(m_nav->viewControllers().size(), 2u);

    m_checks.clear();
    Route({{"MSGTYPE", "LoginTrade"}, {"PARAM0", "3"}});
    EXPECT_EQ(m_checks, std::vector<int>{3});
    EXPECT_EQ(m_requests.size(), 1u);
}

TEST_F(MessageRouterTest, WithoutALoginCheckNoTradePageOpens) {
    m_router->options().tradeLoginCheck = nullptr;
    m_loggedIn = true;
    Route({{"MSGTYPE", "JyURL"}, {"PARAM0", "jyhtml/a.html"}});
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(m_nav->viewControllers().size(), 1u);
}

TEST_F(MessageRouterTest, ColumnEditorOpensWithTheListsAndKeepsFourTabs) {
    Route({{"MSGTYPE", "EditViewController"},
           {"PARAM0", Array{"Gainers", "Losers", "Volume", "Turnover", "Amplitude"}},
           {"PARAM1", Array{"Ratio"}}});
    auto* editor = dynamic_cast<shell::EditViewController*>(m_nav->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->hidesBottomBarWhenPushed());
    EXPECT_EQ(editor->retainItemsNum(), 4);
    EXPECT_EQ(editor->showItemsList(),
              (std::vector<std::string>{"Gainers", "Losers", "Volume", "Turnover", "Amplitude"}));
}

}  // namespace
