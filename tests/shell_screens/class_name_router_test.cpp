// The router by class name: what each key asks the screen table for, where
// the page is pushed, the choice pages and their answers, and the skin
// record file.
#include <filesystem>
#include <fstream>
#include <set>

#include "main_frame_fixture.h"
#include "pack_paths.h"
#include "skin_record.h"
#include "user_info.h"
#include "zav_util.h"

namespace frametest {
namespace {

using platform::Dictionary;
using platform::Value;

// Every screen key the router may ask for.
const std::vector<std::string> kScreenKeys = {
    "ZavChangePasswordsViewController",
    "ZavAccountManagerViewController",
    "ZavAccountManagerWithUserViewController",
    "ZavAccountManagerWithLimitUserViewController",
    "ZavMessageLoginViewController",
    "ZavSubscribeAndNotificatioViewController",
    "ZavMessageMainPageViewController",
    "SettingViewController",
    "ZavUserInfoViewController",
    "ZavMyFavoriteTableViewController",
    "ZavNoticeTableViewController",
    "TimeSettingController",
    "VersionController",
    "SelTableViewController",
    "AboutViewController",
    "VovUruroAccountSetController",
    "GGLoginViewController",
    "ZavFeedbackController",
    "ZavMainStationSettingsViewController_V2",
    "ChatViewController",
};

class RouterTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        LaunchToFrame(kScreenKeys);
        m_made.clear();
    }
    shell::ClassNameRouter& router() { return *m_client->router(); }
    // Routes the key from the settings page and answers the request the
    // screen table saw, the page pushed (or nothing).
    RecordedPage* Route(const std::string& key) {
        const size_t before = m_made.size();
        router().pushViewControllerWithStringWithoutPop(key);
        Settle();
        if (m_made.size() == before) return nullptr;
        return m_made.back().get();
    }
    void LogIn() {
        auto user = m_delegate->zavcore()->zavuserinfo;
        user->m_zavid = "u100";
        user->m_token = "t";
        user->m_uid = "1";
    }
};

TEST_F(RouterTest, EachKeyAsksForItsScreenWithItsParameters) {
    const struct {
        const char* key;
        const char* screen;
        Dictionary params;
    } cases[] = {
        {"ZavChangePasswordsViewController", "ZavChangePasswordsViewController", {}},
        {"ZavAccountManagerViewController", "ZavAccountManagerViewController", {}},
        {"ZavAccountManagerWithUserViewController", "ZavAccountManagerWithUserViewController", {}},
        {"ZavMessageLoginViewController",
         "ZavMessageLoginViewController",
         {{"bGoToAccountCenter", true}}},
        {"ZavSubscribeAndNotificatioViewController",
         "ZavSubscribeAndNotificatioViewController",
         {}},
        {"ZavMessageCenterExViewController",
         "ZavMessageLoginViewController",
         {{"bGoToMessageCenter", true}}},
        {"SettingViewController", "SettingViewController", {{"bFromLeftView", true}}},
        {"ZavUserInfoViewController", "ZavUserInfoViewController", {}},
        {"ZavMyFavoriteTableViewController", "ZavMyFavoriteTableViewController", {}},
        {"ZavNoticeTableViewController", "ZavNoticeTableViewController", {{"bFromPush", true}}},
        {"TimeSettingController", "TimeSettingController", {}},
        {"VersionController", "VersionController", {{"title", "关于"}}},
        {"SelTableViewController_Up_Down",
         "SelTableViewController",
         {{"title", "涨跌颜色"},
          {"selectItems", Value(platform::Array{"涨红跌绿", "涨绿跌红"})},
          {"type", 1000},
          {"selected", 0}}},
        {"AboutViewController", "AboutViewController", {{"title", "网络状态"}, {"infos", Value()}}},
        {"VovUruroAccountSetController", "VovUruroAccountSetController", {}},
        {"ZavFeedbackController", "ZavFeedbackController", {}},
        {"ZavMainStationSettingsViewController",
         "ZavMainStationSettingsViewController_V2",
         {{"gnname", "主站设置"}, {"sType", 2}}},
        {"KwLoginViewController",
         "ChatViewController",
         {{"name", "智能客服"}, {"connectType", 6}, {"tid", ""}, {"bLogin", false}, {"sType", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto nav = currentTab();
        nav->popToRootViewControllerAnimated(false);
        RecordedPage* page = Route(c.key);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->request.key, c.screen);
        EXPECT_EQ(page->request.params, c.params);
        // Pushed on the selected tab, the tab bar hidden.
        EXPECT_EQ(nav->topViewController(), page);
        EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    }
}

TEST_F(RouterTest, KeysThatDependOnStateSettingsAndTheBroker) {
    // Logged in: the message centre, the adviser chat.
    EXPECT_EQ(Route("ChatViewController"), nullptr);
    LogIn();
    ASSERT_EQ(m_delegate->locator()->getLoginType(), 2);
    EXPECT_EQ(Route("ZavMessageCenterExViewController")->request.key,
              "ZavMessageMainPageViewController");
    RecordedPage* chat = Route("ChatViewController");
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->request.params, (Dictionary{{"name", "我的投顾"},
                                                {"connectType", 6},
                                                {"tid", "u100"},
                                                {"bLogin", true},
                                                {"sType", 1}}));
    EXPECT_TRUE(Route("KwLoginViewController")->request.params["bLogin"].BoolValue());

    m_delegate->ctrlSetting()->bLimitPUL = true;
    EXPECT_EQ(Route("ZavAccountManagerWithUserViewController")->request.key,
              "ZavAccountManagerWithLimitUserViewController");

    for (const auto& [broker, type] : {std::pair{119, 0}, {120, 0}, {121, 2}, {0, 2}}) {
        m_broker = broker;
        EXPECT_EQ(Route("ZavMainStationSettingsViewController")->request.params["sType"], type)
            << broker;
    }
    // The settings page of the drawer is made from the layout's bottom item.
    EXPECT_EQ(Route("SettingViewController")->request.item,
              m_delegate->fci()->grzxBottomParentItem);
}

TEST_F(RouterTest, UnknownKeysUnregisteredScreensAndRoot) {
    auto nav = currentTab();
    EXPECT_EQ(Route("NoSuchController"), nullptr);
    EXPECT_EQ(Route(""), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // A key whose screen no subsystem registered logs one line.
    m_client->screens().Unregister("TimeSettingController");
    {
        platform::LogCapture log;
        EXPECT_EQ(Route("TimeSettingController"), nullptr);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("TimeSettingController"));
    }
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    Route("VersionController");
    Route("ZavFeedbackController");
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    Route("root");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // Held pages: the Hong Kong quote login made once.
    RecordedPage* gg = Route("GGLoginViewController");
    Route("root");
    EXPECT_EQ(m_made.size(), 3u);
    router().pushViewControllerWithStringWithoutPop("GGLoginViewController");
    Settle();
    EXPECT_EQ(m_made.size(), 3u);
    EXPECT_EQ(nav->topViewController(), gg);
    // A skin change has it made again in the new skin, then held again.
    Route("root");
    const uint32_t skin = core::ZavUtil::GetSkinScheme();
    core::ZavUtil::SetSkinScheme(skin == 0 ? 1 : 0);
    RecordedPage* again = Route("GGLoginViewController");
    EXPECT_EQ(m_made.size(), 4u);
    EXPECT_NE(again, gg);
    Route("root");
    EXPECT_EQ(Route("GGLoginViewController"), nullptr);
    EXPECT_EQ(m_made.size(), 4u);
    EXPECT_EQ(nav->topViewController(), again);
    core::ZavUtil::SetSkinScheme(skin);
}

TEST_F(RouterTest, TheDrawersRowsOpenOnTheTabsRootPageAndCloseTheDrawer) {
    // The drawer is made with the frame: start again with it registered.
    m_client.reset();
    m_delegate.reset();
    LaunchToFrame({"ZavAccountCenterViewController", "SettingViewController"});
    auto nav = currentTab();
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    frame()->showLeftViewController(true);
    Settle();
    m_client->router()->pushViewControllerWithString("SettingViewController");
    Settle();
    EXPECT_FALSE(frame()->isDrawerOpen());
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->viewControllers()[0], frame()->tabPages()[0]);
    EXPECT_EQ(nav->topViewController(), m_made.back().get());
    EXPECT_EQ(m_made.back()->request.key, "SettingViewController");
}

TEST_F(RouterTest, ChoicePagesApplyTheirAnswers) {
    // Rise and fall colours: the marked row follows the colour table.
    RecordedPage* riseFall = Route("SelTableViewController_Up_Down");
    riseFall->request.onChoice(1000, 1);
    EXPECT_EQ(m_delegate->zavcore()->colorInfo->breverse_redgreen(), 1);
    EXPECT_EQ(Route("SelTableViewController_Up_Down")->request.params["selected"], 1);
    riseFall->request.onChoice(1000, 7);
    EXPECT_EQ(m_delegate->zavcore()->colorInfo->breverse_redgreen(), 1);

    // Language: made once, its marked row kept from then.
    RecordedPage* language = Route("SelTableViewController_Language");
    EXPECT_EQ(language->request.params["selected"], 0);
    core::ZavUtil::SetFTFlag(true);
    Route("root");
    Route("SelTableViewController_Language");
    EXPECT_EQ(router().languagePage(), language);
    EXPECT_EQ(language->request.params["selected"], 0);
    language->request.onChoice(1001, 0);
    EXPECT_FALSE(core::ZavUtil::GetFTFlag());
    EXPECT_EQ(language->languageChanges, 1);
    // A row past the two leaves the flag but still redraws.
    language->request.onChoice(1001, 5);
    EXPECT_FALSE(core::ZavUtil::GetFTFlag());
    EXPECT_EQ(language->languageChanges, 2);

    // Skin: row 0 is black, row 1 white; the page is new each time.
    Route("root");
    RecordedPage* skin = Route("SelTableViewController_Color");
    EXPECT_EQ(skin->request.params["selected"], 0);  // the first start is black
    skin->request.onChoice(1002, 1);
    EXPECT_EQ(core::ZavUtil::GetSkinScheme(), 0u);
    EXPECT_EQ(tabs().backgroundImageName(), "tab_back_1.png");
    EXPECT_EQ(m_delegate->ctrlSetting()->schemeType, 0u);
    EXPECT_EQ(skin->schemeChanges, 1);
    EXPECT_EQ(language->schemeChanges, 1);
    Route("root");
    RecordedPage* again = Route("SelTableViewController_Color");
    EXPECT_NE(again, skin);
    EXPECT_EQ(again->request.params["selected"], 1);
    again->request.onChoice(1002, 0);
    EXPECT_EQ(core::ZavUtil::GetSkinScheme(), 1u);
    EXPECT_EQ(tabs().backgroundImageName(), "tab_back_0.png");
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(RouterTest, SkinChangesAreRecordedInTheSkinRecord) {
    const std::string path = core::CachesPath("home/user/bindinfo.xml");
    WriteAll(path, "<Nodes><Other a=\"1\"/><curSkin description=\"black\"/></Nodes>");
    frame()->changeScheme(0);
    EXPECT_NE(ReadAll(path).find("description=\"white\""), std::string::npos);
    EXPECT_NE(ReadAll(path).find("<Other a=\"1\""), std::string::npos);
    frame()->changeScheme(2);
    EXPECT_NE(ReadAll(path).find("description=\"black\""), std::string::npos);

    const struct {
        const char* name;
        const char* before;
        bool written;
        const char* holds;
    } cases[] = {
        {"element added", "<Nodes><Other/></Nodes>", true, "<curSkin description=\"white\""},
        {"no attribute", "<Nodes><curSkin/></Nodes>", false, "<curSkin/>"},
        {"other root", "<Root><curSkin description=\"black\"/></Root>", false, "black"},
        {"malformed", "<Nodes><curSkin", false, "<Nodes><curSkin"},
        {"empty", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(path, c.before);
        EXPECT_EQ(shell::ChangeBindInfo(path, 0), c.written);
        const std::string after = ReadAll(path);
        EXPECT_NE(after.find(c.holds), std::string::npos) << after;
        if (!c.written) {
            EXPECT_EQ(after, c.before);
        }
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(shell::ChangeBindInfo(path, 1));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RouterTest, EveryKeyIsListedOnce) {
    const auto& keys = shell::ClassNameRouter::Keys();
    std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size());
    EXPECT_EQ(keys.size(), 23u);
    // Every key but "root" and the chat without a login pushes a page.
    LogIn();
    for (const std::string& key : keys) {
        if (key == "root") continue;
        Route("root");
        EXPECT_NE(Route(key), nullptr) << key;
    }
}

}  // namespace
}  // namespace frametest
