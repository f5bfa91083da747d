// The settings page as the last tab of the frame built from the generated
// layout: its sections and rows with their current values, the rows routed
// by class-name key or opened by their template and type, the cache row's
// confirmation and clearing; and the routing of every row code.
#include <filesystem>
#include <fstream>

#include "main_frame_fixture.h"
#include "main_tab_host.h"
#include "pack_paths.h"
#include "settings_page.h"
#include "ui/cell_accessory.h"
#include "ui/switch_view.h"
#include "ui/navigation_controller.h"

namespace frametest {
namespace {

using shell::SettingViewController;

TEST(SettingsPageRoutes, EachRowCodeOpensItsScreenByUserState) {
    struct Case {
        const char* code;
        bool loggedIn;
        bool hidePUL;
        bool hideInManager;
        const char* key;
    } cases[] = {
        {"PFSZ", false, false, false, "SelTableViewController_Color"},
        {"ZDYS", false, false, false, "SelTableViewController_Up_Down"},
        {"YYSZ", false, false, false, "SelTableViewController_Language"},
        {"SJSZ", false, false, false, "TimeSettingController"},
        {"BBXX", false, false, false, "VersionController"},
        {"WLZT", false, false, false, "AboutViewController"},
        {"ZZSZ", false, false, false, "ZavMainStationSettingsViewController"},
        {"SSGG", false, false, false, "GGLoginViewController"},
        {"YHFK", false, false, false, "ZavFeedbackController"},
        {"TGZX", false, false, false, "ZavNoticeTableViewController"},
        {"ZXKF", false, false, false, "KwLoginViewController"},
        {"XXZX", true, false, false, "ZavMessageCenterExViewController"},
        {"XXZX", false, false, false, "ZavMessageLoginViewController"},
        {"DYHTX", false, false, false, "ZavMessageLoginViewController"},
        {"WDSC", true, false, false, "ZavMyFavoriteTableViewController"},
        {"WDTG", true, false, false, "ChatViewController"},
        {"WDTG", false, false, false, "ZavMessageLoginViewController"},
        {"GRZL", true, false, false, "ZavUserInfoViewController"},
        // Not logged in: the row opens by its template and type.
        {"GRZL", false, false, false, ""},
        {"ZHGL", true, false, false, "ZavAccountManagerWithUserViewController"},
        {"ZHGL", true, true, false, "ZavAccountManagerViewController"},
        {"ZHGL", true, false, true, "ZavAccountManagerViewController"},
        {"ZHGL", false, false, false, "ZavAccountManagerViewController"},
        {"MoreHelp", true, false, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingViewController::RouteKeyOf(c.code, c.loggedIn, c.hidePUL, c.hideInManager),
                  c.key)
            << c.code << " logged in " << c.loggedIn;
}

class SettingsPageTest : public FrameTest {
protected:
    // A layout item: a row, a section or a page's parent item.
    static shell::ZavItemPtr row(const char* id, const char* title) {
        auto item = std::make_shared<shell::ZavItemInfo>();
        item->itemID = id;
        item->title = title;
        return item;
    }
    // The last tab, selected, with its settings page.
    SettingViewController* OpenSettingsTab() {
        frame()->selectTabByIndex(int(frame()->tabPages().size()) - 1);
        Settle();
        return dynamic_cast<SettingViewController*>(frame()->tabPages().back().get());
    }
    // The row whose title is the text.
    void TapRow(const std::string& title) {
        ui::View* row = m_driver.FindByText(title);
        ASSERT_NE(row, nullptr) << title;
        m_driver.Tap(*row);
        Settle();
    }
};

TEST_F(SettingsPageTest, MoreTabShowsTheLayoutsRowsWithTheirValues) {
    LaunchToFrame();
    SettingViewController* page = OpenSettingsTab();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentItem()->itemID, "More");
    EXPECT_EQ(page->title(), "更多");
    ui::TableView& table = *page->table();
    ASSERT_EQ(table.numberOfSections(), 4);
    for (const char* title :
         {"消息中心", "换肤设置", "涨跌颜色", "语言设置", "网络状态", "清除缓存", "帮助"})
        EXPECT_NE(m_driver.FindByText(title), nullptr) << title;
    // The current values: the first start's black skin, red for rising,
    // simplified characters, an empty cache.
    for (const char* value : {"经典黑", "涨红跌绿", "简体", "0.0M"})
        EXPECT_NE(m_driver.FindByText(value), nullptr) << value;
    // The table fills the page above the tab bar.
    EXPECT_DOUBLE_EQ(table.frame().height(), page->view()->bounds().height());
    EXPECT_GT(table.frame().height(), 400);

    // The skin's page colours: dark in the black skin.
    const ui::Color blackBack = shell::SchemeColor("Setting", "BackColor");
    EXPECT_EQ(table.backgroundColor(), blackBack);
    EXPECT_LT(blackBack.r, 0.5);

    // A skin change elsewhere shows on the row and the page, and the title
    // takes the new bar's colour.
    frame()->changeScheme(0);
    Settle();
    EXPECT_EQ(table.backgroundColor(), shell::SchemeColor("Setting", "BackColor"));
    EXPECT_NE(table.backgroundColor(), blackBack);
    EXPECT_NE(m_driver.FindByText("圣洁白"), nullptr);
    auto* title = dynamic_cast<ui::Label*>(page->navigationItem().titleView.get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "更多");
    EXPECT_EQ(title->textColor(), shell::SchemeColor("TOPBAR", "TxtColor"));
}

// The list is longer than the room above the tab bar: its end lies under
// the bar at rest, and scrolled to its end its last row stands wholly above
// the bar, because the table ends where the bar begins.
TEST_F(SettingsPageTest, MoreTabsLastRowScrollsWhollyAboveTheTabBar) {
    LaunchToFrame();
    SettingViewController* page = OpenSettingsTab();
    ASSERT_NE(page, nullptr);
    ui::TableView& table = *page->table();
    ui::View* tabBar = dynamic_cast<shell::MainTabHost&>(*frame()->tabHost()).bar().tabBar();
    ASSERT_NE(tabBar, nullptr);
    const double barTop = tabBar->convertRectToView(tabBar->bounds(), nullptr).y();
    const ui::Rect tableOnScreen = table.convertRectToView(table.bounds(), nullptr);
    EXPECT_DOUBLE_EQ(tableOnScreen.MaxY(), barTop) << "the table ends at the tab bar";

    const int lastSection = table.numberOfSections() - 1;
    const ui::IndexPath last{lastSection, table.numberOfRowsInSection(lastSection) - 1};
    auto lastRowOnScreen = [&] {
        const ui::Rect row = table.rectForRowAtIndexPath(last);
        return table.convertRectToView(row, nullptr);
    };
    ASSERT_GT(lastRowOnScreen().MaxY(), barTop) << "at rest the list runs on under the bar";

    table.setContentOffset(table.MaximumOffset());
    Settle();
    EXPECT_LE(lastRowOnScreen().MaxY(), barTop + 0.001);
    EXPECT_GT(lastRowOnScreen().y(), tableOnScreen.y());
    ui::TableViewCell* cell = table.cellForRowAtIndexPath(last);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel().text(), "关于");
}

TEST_F(SettingsPageTest, RowsOpenTheirScreensThroughTheRouters) {
    LaunchToFrame({"SelTableViewController", "ZavFindDetailViewController"});
    SettingViewController* page = OpenSettingsTab();
    ASSERT_NE(page, nullptr);
    auto nav = currentTab();

    // A row code: the class-name router's skin choice page, pushed.
    TapRow("换肤设置");
    ASSERT_FALSE(m_made.empty());
    EXPECT_EQ(m_made.back()->request.key, "SelTableViewController");
    EXPECT_EQ(m_made.back()->request.params["title"].StringValue(), "换肤设置");
    EXPECT_EQ(nav->topViewController(), m_made.back().get());
    nav->popToRootViewControllerAnimated(false);
    Settle();

    // A local web page by its template and type.
    TapRow("帮助");
    EXPECT_EQ(m_made.back()->request.key, "ZavFindDetailViewController");
    EXPECT_EQ(m_made.back()->request.params["url"].StringValue(),
              core::CachesPath("home/webApp/app") + "/help.html");
    EXPECT_EQ(m_made.back()->request.params["pageType"].IntegerValue(), 0);
    EXPECT_EQ(nav->topViewController(), m_made.back().get());
    EXPECT_TRUE(m_made.back()->hidesBottomBarWhenPushed());
    nav->popToRootViewControllerAnimated(false);
    Settle();

    // A row whose screen is not built yet opens nothing.
    const size_t before = nav->viewControllers().size();
    TapRow("网络状态");
    EXPECT_EQ(nav->viewControllers().size(), before);
}

TEST_F(SettingsPageTest, ClearingTheCacheAsksFirstThenEmptiesTheFolder) {
    LaunchToFrame();
    const std::string folder = core::CachesPath("home/tmp");
    std::filesystem::create_directories(folder + "/quotes");
    std::ofstream(folder + "/quotes/big.bin") << std::string(3 * 1048576 / 2, 'x');
    SettingViewController* page = OpenSettingsTab();
    ASSERT_NE(page, nullptr);
    page->viewWillAppear(false);
    Settle();
    EXPECT_NE(m_driver.FindByText("1.5M"), nullptr);

    TapRow("清除缓存");
    ui::AlertView* ask = ui::AlertView::Showing();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->message(), "是否清除本地缓存数据");
    // Cancel keeps it.
    m_driver.Tap(*ask->buttonAtIndex(0));
    Settle();
    EXPECT_TRUE(std::filesystem::exists(folder + "/quotes/big.bin"));

    TapRow("清除缓存");
    ask = ui::AlertView::Showing();
    ASSERT_NE(ask, nullptr);
    m_driver.Tap(*ask->buttonAtIndex(1));
    Settle();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_NE(m_driver.FindByText("0.0M"), nullptr);
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(ui::AlertView::Showing()->message(), "清除缓存成功");
}

// The trade rows of a drawer's section: the lock row's switch stands off
// without a trade login and turns back off with the login prompt; command
// rows carry no chevron, rows that open a page do.
TEST_F(SettingsPageTest, TradeLockSwitchStaysOffWithoutALoginAndPagesHaveChevrons) {
    LaunchToFrame();
    auto section = row("Trade", "交易");
    section->childItems = {row("LockTrade", "交易锁定"), row("QuitTrade", "退出交易"),
                           row("SJSZ", "刷新与锁定时间")};
    auto parent = row("Center", "个人中心");
    parent->childItems = {section};
    auto page = std::make_shared<SettingViewController>(
        shell::FrameServices{m_delegate->locator(), m_delegate->fci(), nullptr}, parent,
        SettingViewController::Hooks{});
    page->bFromLeftView = true;
    currentTab()->pushViewController(page, false);
    Settle();
    ui::TableView& table = *page->table();
    auto mark = [&](int r) {
        ui::TableViewCell* cell = table.cellForRowAtIndexPath({0, r});
        return cell ? ui::CellAccessoryOf(*cell) : ui::CellAccessoryType::kCheckmark;
    };
    EXPECT_EQ(mark(0), ui::CellAccessoryType::kNone);
    EXPECT_EQ(mark(1), ui::CellAccessoryType::kNone);
    EXPECT_EQ(mark(2), ui::CellAccessoryType::kDisclosureIndicator);
    ui::Switch* lock = page->lockSwitch();
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->isOn());
    EXPECT_DOUBLE_EQ(lock->frame().x() + lock->frame().width(), table.bounds().width() - 12);
    m_driver.Tap(*lock);
    Settle();
    EXPECT_FALSE(page->lockSwitch()->isOn());
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(ui::AlertView::Showing()->message(), "请先登录交易");
}

// The message centre row's badge: asked for on each appearance of a
// logged-in user, sized by the count, hidden at 0 and after a logout; a
// refused answer is a notice, a short one changes nothing.
TEST_F(SettingsPageTest, MessageCentreBadgeFollowsTheUnreadCount) {
    LaunchToFrame();
    auto section = row("User", "账户");
    section->childItems = {row("GRZL", "个人资料"), row("XXZX", "消息中心")};
    auto parent = row("Center", "个人中心");
    parent->childItems = {section};
    std::vector<int64_t> iconBadges;
    SettingViewController::Hooks hooks;
    hooks.setIconBadge = [&iconBadges](int64_t n) { iconBadges.push_back(n); };
    auto page = std::make_shared<SettingViewController>(
        shell::FrameServices{m_delegate->locator(), m_delegate->fci(), nullptr}, parent,
        std::move(hooks));
    page->bFromLeftView = true;
    std::vector<std::string> notices;
    m_delegate->locator()->statusBarNotice = [&notices](std::string_view text) {
        notices.emplace_back(text);
    };
    auto queries = [&] {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.name == "CMS:QueryMsgCount") out.push_back(c);
        return out;
    };

    // Not logged in: no question, no badge.
    currentTab()->pushViewController(page, false);
    Settle();
    EXPECT_TRUE(queries().empty());
    ASSERT_NE(page->unreadBadge(), nullptr);
    EXPECT_TRUE(page->unreadBadge()->isHidden());
    currentTab()->popToRootViewControllerAnimated(false);
    Settle();

    core::ZavUserInfo& user = *m_delegate->locator()->GetZavUserInfo();
    user.m_zavid = "Z13800000009";
    user.m_uid = "13800000009";
    user.m_token = "t";
    struct Case {
        const char* answerCode;
        const char* data;
        bool shown;
        double width;
        const char* text;
    } cases[] = {
        {"0", R"([[0,""],[],[],["0","10"]])", true, 19, "10"},
        {"0", R"([[0,""],[],[],["0",11]])", true, 26, "11"},
        {"0", R"([[0,""],[],[],["0","100"]])", true, 30, "99+"},
        {"0", R"([[0,""],[],[],["0","0"]])", false, 0, ""},
        {"0", R"([[0,""],[],[],["0","7"]])", true, 19, "7"},
        // Short, malformed or refused answers keep the last count.
        {"0", R"([[0,""],[],[]])", true, 19, "7"},
        {"0", R"([[0,""],[],[],["0"]])", true, 19, "7"},
        {"0", "not json", true, 19, "7"},
        {"0", "", true, 19, "7"},
        {"-1", "", true, 19, "7"},
    };
    size_t asked = 0;
    for (const Case& c : cases) {
        currentTab()->pushViewController(page, false);
        Settle();
        const std::vector<FakeSessionMgr::Call> sent = queries();
        ASSERT_EQ(sent.size(), ++asked) << "each appearance asks once";
        EXPECT_EQ(sent.back().body, R"([{"r_account":"","category":"0"}])");
        EXPECT_EQ(sent.back().sessionType, m_delegate->locator()->ctrlSetting().sessionType);
        platform::Dictionary answer{{"ERR_CODE", c.answerCode}, {"KEY_DATA", c.data}};
        if (std::string(c.answerCode) != "0") answer.Set("ERR_INFO", "消息服务忙");
        ASSERT_TRUE(m_fake->Answer(sent.back().jobNumber, answer));
        m_driver.RunTurn();
        ui::Button* badge = page->unreadBadge();
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(!badge->isHidden(), c.shown) << c.data;
        if (c.shown) {
            EXPECT_DOUBLE_EQ(badge->frame().width(), c.width) << c.data;
            EXPECT_EQ(badge->currentTitle(), c.text) << c.data;
        }
        currentTab()->popToRootViewControllerAnimated(false);
        Settle();
    }
    EXPECT_EQ(notices, std::vector<std::string>{"消息服务忙"});
    EXPECT_EQ(iconBadges.back(), 7);

    // Logged out: the badge goes, the icon keeps the last count.
    user.m_zavid.clear();
    currentTab()->pushViewController(page, false);
    Settle();
    EXPECT_EQ(queries().size(), asked);
    EXPECT_TRUE(page->unreadBadge()->isHidden());
    EXPECT_EQ(iconBadges.back(), 7);
}

// The bar's refresh button (of the layout's "Me" record) reloads the rows
// and turns the spinner in its place for a second.
TEST_F(SettingsPageTest, RefreshShowsTheSpinnerForASecond) {
    LaunchToFrame();
    shell::FrameControllerInfo me;
    me.itemID = "Me";
    me.toolDes = {"", "", "HomeTitle", "", "ReFresh"};
    m_delegate->fci()->fciDict["Me"] = me;
    auto parent = std::make_shared<shell::ZavItemInfo>();
    parent->itemID = "Center";
    auto page = std::make_shared<SettingViewController>(
        shell::FrameServices{m_delegate->locator(), m_delegate->fci(), nullptr}, parent,
        SettingViewController::Hooks{});
    currentTab()->pushViewController(page, false);
    Settle();
    ASSERT_NE(page->refreshButton(), nullptr);
    ASSERT_NE(page->spinner(), nullptr);
    EXPECT_TRUE(page->spinner()->isHidden());
    m_driver.Tap(*page->refreshButton());
    EXPECT_FALSE(page->spinner()->isHidden());
    EXPECT_TRUE(page->refreshButton()->isHidden());
    m_driver.AdvanceClock(SettingViewController::kFlushSpinMillis - 1);
    EXPECT_FALSE(page->spinner()->isHidden());
    m_driver.AdvanceClock(1);
    EXPECT_TRUE(page->spinner()->isHidden());
    EXPECT_FALSE(page->refreshButton()->isHidden());
}

}  // namespace
}  // namespace frametest
