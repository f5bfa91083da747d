// The message centre over the fake session manager: the tabs built from the
// column list and the subscriptions (fixed tabs, the notice tab's place,
// shown columns by their sort index, disabled and unlisted columns), the
// answers that build nothing, the subscriptions sent after the column
// editor, mark-all-read, and a push message fetched, opened and its tab
// selected when its page closes.
#include "../shell_screens/screen_fixture.h"
#include "column_editor.h"
#include "json/value_json.h"
#include "message_screens.h"
#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "zav_message_center_table_view_controller.h"
#include "zav_message_main_page_view_controller.h"
#include "zav_notice_table_view_controller.h"

namespace {

using messages::FixedTab;
using messages::ZavMessageMainPageViewController;

// Columns 4 to 8: 7 disabled, 8 enabled but missing from the subscriptions.
const char kColumns[] =
    R"({"Content":[["num","name","id","status","sort","icon","desc","enabled"],)"
    R"(["4","研报","c4","2","1","","","1"],["5","策略","c5","2","2","","","1"],)"
    R"(["6","路演","c6","2","3","","","1"],["7","停刊","c7","2","4","","","0"],)"
    R"(["8","新栏","c8","2","5","","","1"],["9","短行"]]})";
// Listed out of order (研报 sorts first); 路演 is hidden; 停刊 is disabled.
const char kSubscriptions[] =
    R"([[0,"",4,"",0],["seq"],[{}],["2","c5","5","1","策略",""],["1","c4","4","1","研报",""],)"
    R"(["3","c6","6","0","路演",""],["4","c7","7","1","停刊",""],["9","c9"]])";

class MessageMainPageTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_locator.statusBarNotice = [this](std::string_view t) { m_notices.emplace_back(t); };
        messages::RegisterMessageScreens(m_screens, m_locator);
        for (const char* key :
             {"ZavMessageDetailViewController", "ZavMessageDetailExtendViewController"}) {
            m_screens.Register(key, [this, key](const shell::ScreenRequest& r) {
                m_opened.emplace_back(key, r.params);
                return std::make_shared<ui::ViewController>();
            });
        }
    }
    std::shared_ptr<ZavMessageMainPageViewController> Show() {
        shell::ScreenRequest request;
        request.key = ZavMessageMainPageViewController::kClassName;
        auto centre =
            std::dynamic_pointer_cast<ZavMessageMainPageViewController>(m_screens.Make(request));
        EXPECT_NE(centre, nullptr);
        m_nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        m_nav->pushViewController(centre, false);
        m_driver.RunTurn();
        return centre;
    }
    std::vector<FakeSessionMgr::Call> Sent(const std::string& name) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    void Answer(const std::string& name, int code, const std::string& data,
                const std::string& info = "") {
        const auto sent = Sent(name);
        ASSERT_FALSE(sent.empty()) << name;
        ASSERT_TRUE(m_fake->Answer(sent.back().jobNumber,
                                   {{"ERR_CODE", code}, {"ERR_INFO", info}, {"KEY_DATA", data}}));
        m_driver.RunTurn();
    }
    std::shared_ptr<ZavMessageMainPageViewController> ShowWithTabs() {
        auto centre = Show();
        Answer("CMS:GetColumns", 0, kColumns);
        Answer("CMS:GetSubColumns", 0, kSubscriptions);
        return centre;
    }
    platform::Value Body(const std::string& name) const {
        return platform::ReadJson(Sent(name).back().body).value_or(platform::Value());
    }

    shell::ScreenRegistry m_screens;
    std::shared_ptr<ui::NavigationController> m_nav;
    std::vector<std::string> m_notices;
    std::vector<std::pair<std::string, platform::Dictionary>> m_opened;
};

using Titles = std::vector<std::string>;

TEST_F(MessageMainPageTest, TabsFollowTheColumnsAndSubscriptions) {
    auto centre = Show();
    ASSERT_EQ(Sent("CMS:GetColumns").size(), 1u);
    EXPECT_EQ(Sent("CMS:GetColumns")[0].op, "CallKwL");
    EXPECT_EQ(Sent("CMS:GetColumns")[0].body,
              R"([{"begin_pos":"0","page_size":"500","status_filter":"2","simple_info":"0"}])");
    EXPECT_TRUE(centre->activity()->isAnimating());
    EXPECT_EQ(centre->title(), "消息中心");

    Answer("CMS:GetColumns", 0, kColumns);
    ASSERT_EQ(Sent("CMS:GetSubColumns").size(), 1u);
    EXPECT_EQ(Sent("CMS:GetSubColumns")[0].body, R"([{"r_account":""}])");
    EXPECT_EQ(centre->disableItems(), Titles{"c7"});
    Answer("CMS:GetSubColumns", 0, kSubscriptions);
    EXPECT_EQ(centre->menuTitles, (Titles{"通告", "活动", "私信", "研报", "策略", "新栏"}));
    EXPECT_EQ(centre->hideTitles, Titles{"路演"});
    EXPECT_FALSE(centre->activity()->isAnimating());
    // The first tab is the notice list; the strip names every tab.
    EXPECT_NE(dynamic_cast<messages::ZavNoticeTableViewController*>(centre->DisplayedAt(0).get()),
              nullptr);
    EXPECT_EQ(centre->titles().size(), 6u);
    // A column's tab lists the messages of its category.
    centre->MenuViewDelegateWithIndex(*centre->menuView(), 3);
    m_driver.RunTurn();
    auto* list =
        dynamic_cast<messages::ZavMessageCenterTableViewController*>(centre->DisplayedAt(3).get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->categoryID(), 4);
}

TEST_F(MessageMainPageTest, FixedTabsFromTheBrokerSetting) {
    struct Case {
        std::optional<std::string> value;
        std::vector<FixedTab> tabs;
    };
    const Case cases[] = {
        {std::nullopt, {{"通告", "N"}, {"活动", "2"}, {"私信", "3"}}},
        {"活动:2;通告:N;私信:3", {{"活动", "2"}, {"通告", "N"}, {"私信", "3"}}},
        {"通告:N;;X", {{"通告", "N"}}},
        {"a:b:c;;", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messages::FixedTabsFromSetting(c.value), c.tabs) << c.value.value_or("(none)");

    // The notice tab goes where its entry stands; the last such entry counts.
    messages::ZavMessageCenterExViewController second(
        &m_locator, {{"活动", "2"}, {"通告", "N"}, {"私信", "3"}});
    EXPECT_EQ(second.indexOfNotice(), 1);
    EXPECT_EQ(second.itemArrayWithOutNotice(), (Titles{"活动", "私信"}));
    messages::ZavMessageCenterExViewController none(&m_locator, {{"活动", "2"}});
    EXPECT_EQ(none.indexOfNotice(), 0);
    messages::ZavMessageCenterExViewController twice(&m_locator,
                                                     {{"通告", "N"}, {"活动", "2"}, {"X", "N"}});
    EXPECT_EQ(twice.indexOfNotice(), 2);
    EXPECT_EQ(twice.itemArrayWithOutNotice(), Titles{"活动"});
}

TEST_F(MessageMainPageTest, AnswersThatBuildNoTabs) {
    struct Case {
        const char* name;
        int columnsCode;
        std::string columns;
        std::string subscriptions;
        const char* notice;
    };
    const Case cases[] = {
        {"refused columns", -3, "", "", "栏目出错"},
        {"empty columns", 0, "", "", "服务器繁忙，请稍后再试"},
        {"unreadable columns", 0, "[1,2]", "", nullptr},
        {"three-element subscriptions", 0, kColumns, "[[0],[1],[2]]", nullptr},
        {"unreadable subscriptions", 0, kColumns, "{", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_notices.clear();
        auto centre = Show();
        Answer("CMS:GetColumns", c.columnsCode, c.columns, "栏目出错");
        if (!c.subscriptions.empty()) Answer("CMS:GetSubColumns", 0, c.subscriptions);
        EXPECT_TRUE(centre->titles().empty());
        EXPECT_TRUE(centre->activity()->isAnimating());
        if (c.notice)
            EXPECT_EQ(m_notices, Titles{c.notice});
        else
            EXPECT_TRUE(m_notices.empty());
        m_nav->popViewControllerAnimated(false);
        m_driver.RunTurn();
    }
}

TEST_F(MessageMainPageTest, TheColumnEditorsChoiceIsSentAsSubscriptions) {
    auto centre = ShowWithTabs();
    centre->btnMoreClick();
    m_driver.RunTurn();
    auto* editor = dynamic_cast<shell::EditViewController*>(m_nav->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->showItemsList(), (Titles{"研报", "策略", "新栏"}));
    editor->back();
    m_driver.RunTurn();
    ASSERT_EQ(Sent("CMS:Subscribe").size(), 1u);
    // Shown columns by tab position, the hidden one after every tab; the
    // account only in the first object.
    EXPECT_EQ(Sent("CMS:Subscribe")[0].body,
              R"([{"r_account":"","col_id":"c4","subscribe":"1","comment":"","seq":"3"},)"
              R"({"col_id":"c5","subscribe":"1","comment":"","seq":"4"},)"
              R"({"col_id":"c8","subscribe":"1","comment":"","seq":"5"},)"
              R"({"col_id":"c6","subscribe":"0","comment":"","seq":"6"}])");
    EXPECT_EQ(centre->menuTitles, (Titles{"通告", "活动", "私信", "研报", "策略", "新栏"}));
    EXPECT_DOUBLE_EQ(centre->detailScrollView()->contentOffset().x, 0);
    // A refusal of the subscriptions changes nothing on the screen.
    Answer("CMS:Subscribe", -5, "", "no such column");
    EXPECT_EQ(centre->menuTitles.size(), 6u);
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(MessageMainPageTest, ReorderedTabsGetPagesOfTheirNewCategories) {
    auto centre = ShowWithTabs();
    // The page of tab 3 (研报, category 4) is made and then kept.
    centre->MenuViewDelegateWithIndex(*centre->menuView(), 3);
    m_driver.RunTurn();
    centre->MenuViewDelegateWithIndex(*centre->menuView(), 0);
    m_driver.RunTurn();
    ASSERT_NE(centre->controllerCache().Find(3), nullptr);
    // The column editor's choice as its completion hands it over: 策略
    // first.
    centre->menuTitles = {"活动", "私信", "策略", "研报"};
    centre->hideTitles = Titles{"路演", "新栏"};
    centre->reloadData();
    m_driver.RunTurn();
    EXPECT_EQ(centre->controllerCache().Find(3), nullptr);
    centre->MenuViewDelegateWithIndex(*centre->menuView(), 3);
    m_driver.RunTurn();
    auto* list =
        dynamic_cast<messages::ZavMessageCenterTableViewController*>(centre->DisplayedAt(3).get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->categoryID(), 5);
}

TEST_F(MessageMainPageTest, MarkAllReadReloadsTheListOrShowsTheRefusal) {
    auto centre = ShowWithTabs();
    centre->MenuViewDelegateWithIndex(*centre->menuView(), 1);
    m_driver.RunTurn();
    const size_t pages = Sent("CMS.1022").size();
    m_driver.Tap(*centre->readAllButton());
    m_driver.RunTurn();
    ASSERT_EQ(Sent("CMS:SetAllRead").size(), 1u);
    EXPECT_EQ(Sent("CMS:SetAllRead")[0].body, R"([{"r_account":"","read_flag":"1"}])");
    Answer("CMS:SetAllRead", -1, "", "稍后再试");
    EXPECT_EQ(m_notices, Titles{"稍后再试"});
    EXPECT_EQ(Sent("CMS.1022").size(), pages);
    centre->readAllPressed();
    Answer("CMS:SetAllRead", 0, "[]");
    EXPECT_EQ(Sent("CMS.1022").size(), pages + 1);
}

TEST_F(MessageMainPageTest, APushIsOpenedOnceTheTabsAreBuiltAndSelectsItsTab) {
    auto centre = Show();
    Answer("CMS:GetColumns", 0, kColumns);
    centre->pushMessage(platform::Dictionary{
        {"pushinfo",
         platform::Dictionary{{"refContent", true}, {"content", "m\"7"}, {"category", 5}}}});
    EXPECT_TRUE(Sent("CMS:ClientPMContent").empty());
    Answer("CMS:GetSubColumns", 0, kSubscriptions);
    ASSERT_EQ(Sent("CMS:ClientPMContent").size(), 1u);
    EXPECT_EQ(Body("CMS:ClientPMContent")[size_t(0)]["msgid"].StringValue(), "m\"7");
    ASSERT_EQ(Sent("CMS:SetReadFlag").size(), 1u);
    Answer(
        "CMS:ClientPMContent", 0,
        R"([[0,"",1,"",0],["h"],[{}],["m7","标题","签名","摘要","正文","a.png,b.png","结尾","","2025-12-01 09:00:00"]])");
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].first, "ZavMessageDetailViewController");
    const platform::Dictionary& shown = m_opened[0].second;
    EXPECT_EQ(shown["title"].StringValue(), "标题");
    EXPECT_EQ(shown["date_and_sign"].StringValue(), "2025-12-01 09:00:00 签名");
    EXPECT_EQ(shown["content"].StringValue(), "正文\n\n结尾");
    EXPECT_EQ(shown["imageURL"].Count(), 2u);
    EXPECT_EQ(shown["messageID"].StringValue(), "m\"7");
    // Closing the page selects the tab of category 5 (策略, the fifth tab).
    m_nav->popViewControllerAnimated(false);
    m_driver.RunTurn();
    EXPECT_EQ(centre->selectedIndex(), 4);
}

TEST_F(MessageMainPageTest, APushWithoutContentOpensNothing) {
    auto centre = Show();
    Answer("CMS:GetColumns", 0, kColumns);
    centre->pushMessage(platform::Dictionary{
        {"pushinfo", platform::Dictionary{{"refContent", false}, {"content", "m1"}}}});
    Answer("CMS:GetSubColumns", 0, kSubscriptions);
    EXPECT_TRUE(Sent("CMS:ClientPMContent").empty());
    EXPECT_TRUE(Sent("CMS:SetReadFlag").empty());
}

TEST_F(MessageMainPageTest, AMessageTappedInAListOpensTheDetailWithItsMenu) {
    auto centre = ShowWithTabs();
    centre->MenuViewDelegateWithIndex(*centre->menuView(), 1);
    m_driver.RunTurn();
    Answer(
        "CMS.1022", 0,
        R"([[0,"","","",1],["h"],["h"],["a1","活动一","摘要","2025-12-02 10:00:00","","2","","0"]])");
    auto* list =
        dynamic_cast<messages::ZavMessageCenterTableViewController*>(centre->DisplayedAt(1).get());
    ASSERT_NE(list, nullptr);
    list->didSelectRowAtIndexPath(*list->table(), {0, 0});
    Answer(
        "CMS:ClientPMContent", 0,
        R"([[0,"",1,"",0],["h"],[{}],["a1","活动一","签名","摘要","正文","","结尾","","2025-12-02 10:00:00"]])");
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].first, "ZavMessageDetailExtendViewController");
    EXPECT_EQ(m_opened[0].second["title"].StringValue(), "活动一");
}

}  // namespace
