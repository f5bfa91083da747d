// The news screen over the generated pack: its tabs from the pack's tab
// file, pages made only when they come into view and kept four at a time,
// the column editor's result written back; the pushed news list page's
// router; the web page alert.
#include "../shell_screens/screen_fixture.h"
#include "colour_info.h"
#include "column_editor.h"
#include "frame_theme.h"
#include "news_screens.h"
#include "page_style.h"
#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "zav_web_url_alertview.h"
#include "zav_zx_list_view_controller.h"
#include "zav_zx_main_page_view_controller.h"

namespace {

using Titles = std::vector<std::string>;

class NewsScreensTest : public ScreenTest {
protected:
    std::string TabFile() const { return m_caches + "/home/webApp/app/mainhtml/zxinfo/zxinfo.xml"; }
    // The news screen as the frame's tab shows it, its pages plain screens
    // that remember their address.
    std::shared_ptr<messages::ZavZXMainPageViewController> Show() {
        auto page = std::make_shared<messages::ZavZXMainPageViewController>(m_locator, TabFile());
        page->setPageMaker([this](const std::string& url, double) {
            auto vc = std::make_shared<ui::ViewController>();
            vc->setTitle(url);
            m_made.push_back(url);
            return vc;
        });
        m_nav = std::make_shared<ui::NavigationController>(page);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        return page;
    }
    std::shared_ptr<ui::NavigationController> m_nav;
    std::vector<std::string> m_made;
};

TEST_F(NewsScreensTest, TabsComeFromTheTabFileAndPagesAreMadeWhenSeen) {
    auto page = Show();
    EXPECT_EQ(page->menuTitles, (Titles{"要闻", "公司", "市场"}));
    ASSERT_NE(page->menuView(), nullptr);
    ASSERT_EQ(page->menuView()->buttons().size(), 3u);
    // Only the first page, at the first layout.
    ASSERT_EQ(m_made.size(), 1u);
    EXPECT_EQ(m_made[0], "mainhtml/zxinfo/list.html?column=yw");

    // The third title: the first page goes to the cache, the second is
    // never made.
    m_driver.Tap(*page->menuView()->buttons()[2]);
    m_driver.RunTurn();
    ASSERT_EQ(m_made.size(), 2u);
    EXPECT_EQ(m_made[1], "mainhtml/zxinfo/list.html?column=sc");
    EXPECT_EQ(page->selectedIndex(), 2);
    EXPECT_EQ(page->controllerCache().size(), 1u);
    EXPECT_EQ(page->selectedViewConTroller()->title(), m_made[1]);

    // Back to the first: the cached page comes back, nothing new is made.
    const std::shared_ptr<ui::ViewController> first = page->controllerCache().Find(0);
    m_driver.Tap(*page->menuView()->buttons()[0]);
    m_driver.RunTurn();
    EXPECT_EQ(m_made.size(), 2u);
    EXPECT_EQ(page->DisplayedAt(0), first);

    // The pager half-way between pages 1 and 2: page 1 is made, the current
    // page is page 2's, the selection page 1.
    const double w = page->detailScrollView()->frame().size.width;
    page->detailScrollView()->setContentOffset(ui::Point(1.5 * w, 0));
    EXPECT_EQ(page->selectedIndex(), 1);
    EXPECT_EQ(m_made.size(), 3u);
    EXPECT_EQ(page->selectedViewConTroller(), page->DisplayedAt(2).get());
}

// A skin change reaches the news screen as the frame passes it on: the
// strip is made in the new colours with its title still selected, and every
// page made so far, shown or kept, repaints and loads again with the new
// skin's style in its address.
TEST_F(NewsScreensTest, SkinChangeRestylesTheStripAndEveryPageMadeSoFar) {
    auto page = std::make_shared<messages::ZavZXMainPageViewController>(m_locator, TabFile());
    std::vector<std::shared_ptr<messages::ZavZXListViewController>> lists;
    page->setPageMaker([this, &lists](const std::string& url, double menuHeight) {
        auto list = std::make_shared<messages::ZavZXListViewController>(
            m_locator, messages::NewsWebEnvironment{});
        list->setInitData(m_caches + "/home/webApp/app/" + url, 0, menuHeight);
        lists.push_back(list);
        return list;
    });
    m_nav = std::make_shared<ui::NavigationController>(page);
    ui::ViewController::SetRootViewController(m_driver, m_nav);
    m_driver.RunTurn();
    m_driver.Tap(*page->menuView()->buttons()[2]);
    m_driver.RunTurn();
    ASSERT_EQ(lists.size(), 2u);  // the first kept, the third shown
    const ui::Color whiteStrip = page->menuView()->kViewBackgroundColor();
    std::vector<ui::Color> backs;

    for (int scheme : {1, 0}) {
        SCOPED_TRACE(scheme);
        SetSkin(scheme);
        page->UpdateScheme();
        m_driver.RunTurn();
        const ui::Color back =
            shell::TableColour(m_locator.GetColorInfo().get(),
                               core::ColourProperty::table_BackColor, ui::Color::Clear());
        backs.push_back(back);
        EXPECT_EQ(page->view()->backgroundColor(), back);
        EXPECT_EQ(page->detailScrollView()->backgroundColor(), back);
        EXPECT_EQ(page->menuView()->kViewBackgroundColor(),
                  shell::SchemeColor("SCSCROLL", "BtnbackColor"));
        EXPECT_EQ(page->menuView()->selecteIndex(), 2u);
        EXPECT_EQ(page->selectedViewConTroller(), lists[1].get());
        for (const auto& list : lists) {
            SCOPED_TRACE(list->url());
            EXPECT_EQ(list->view()->backgroundColor(), back);
            ASSERT_NE(list->webView(), nullptr);
            EXPECT_EQ(list->webView()->backgroundColor(), back);
            EXPECT_NE(
                list->webView()->loadedUrl().find(scheme == 1 ? "color=black" : "color=white"),
                std::string::npos);
        }
    }
    EXPECT_NE(backs[0], backs[1]);
    EXPECT_EQ(page->menuView()->kViewBackgroundColor(), whiteStrip);
    EXPECT_EQ(lists.size(), 2u);  // no page was made anew
}

TEST(NewsPageCache, KeepsFourAndTheFirstEntryOfAPosition) {
    messages::PageCache cache;
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    for (int i = 0; i < 6; ++i) pages.push_back(std::make_shared<ui::ViewController>());
    cache.Keep(0, pages[0]);
    cache.Keep(0, pages[1]);  // the entry of 0 stays
    EXPECT_EQ(cache.Find(0), pages[0]);
    for (int i = 1; i <= 4; ++i) cache.Keep(i, pages[size_t(i)]);
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.Find(0), nullptr);  // the oldest went
    EXPECT_EQ(cache.Find(4), pages[4]);
}

TEST_F(NewsScreensTest, TheEditorsResultIsShownAndWrittenBack) {
    auto page = Show();
    page->btnMoreClick();
    m_driver.RunTurn();
    // The fixed tab is not offered.
    auto* editor = dynamic_cast<shell::EditViewController*>(m_nav->topViewController());
    ASSERT_NE(editor, nullptr);
    page->ApplyEdit({"市场", "公司"}, {"研报"});
    EXPECT_EQ(page->menuTitles, (Titles{"要闻", "市场", "公司"}));
    EXPECT_EQ(page->menuView()->buttons().size(), 3u);
    const messages::NewsTabs again = messages::LoadNewsTabs(TabFile());
    EXPECT_EQ(again.shown, (Titles{"要闻", "市场", "公司"}));
    EXPECT_EQ(again.fixed, (Titles{"要闻"}));
    EXPECT_EQ(again.hidden, (Titles{"研报"}));
    EXPECT_EQ(again.addresses.at("研报"), "mainhtml/zxinfo/list.html?column=yb");
}

struct ScreensRouter : shell::ZavVCProtocol {
    std::vector<std::string> types;
    void OnPushVC(const platform::Value& message) override {
        types.push_back(message["MSGTYPE"].StringValue());
    }
};

TEST_F(NewsScreensTest, PushedListPageRoutesItsPagesMessages) {
    shell::ScreenRegistry screens;
    messages::RegisterNewsScreens(screens, m_locator, {});
    auto router = std::make_shared<ScreensRouter>();
    shell::ScreenRequest request;
    request.key = messages::kNewsListScreenKey;
    request.params = {{"message", platform::Dictionary{{"MSGTYPE", "ZavOpenWebViewController"},
                                                       {"PARAM0", "标题"},
                                                       {"PARAM1", "https://h/a"},
                                                       {"PARAM2", "100"}}}};
    request.vcdelegate = router;
    auto first =
        std::dynamic_pointer_cast<messages::ZavZXListViewController>(screens.Make(request));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->bPushViewController());
    EXPECT_EQ(first->pageType(), 100);
    auto root = std::make_shared<ui::ViewController>();
    m_nav = std::make_shared<ui::NavigationController>(root);
    ui::ViewController::SetRootViewController(m_driver, m_nav);
    m_nav->pushViewController(first, false);
    m_driver.RunTurn();
    ASSERT_NE(first->webView(), nullptr);
    // A pushed page under the bars, its bottom bar hidden: 64 points less.
    EXPECT_EQ(first->webView()->frame().size.height, ui::kScreen47Inch.height - 64);

    first->OnPushVC(platform::Dictionary{
        {"MSGTYPE", "ZavOpenWebViewController"}, {"PARAM0", "二"}, {"PARAM1", "https://h/b"}});
    m_driver.AdvanceClock(1000);
    auto* second = dynamic_cast<messages::ZavZXListViewController*>(m_nav->topViewController());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->url(), "https://h/b");
    EXPECT_EQ(second->pageType(), 0);
    // Trade pages, the trade login and outside addresses go to the router;
    // a stock page or an article message does nothing on a pushed page.
    for (const char* type : {"JyURL", "LoginTrade", "ZavOpenUrl", "GGVIEW", "NetURLDetail"})
        second->OnPushVC(platform::Dictionary{{"MSGTYPE", type}});
    EXPECT_EQ(router->types, (Titles{"JyURL", "LoginTrade", "ZavOpenUrl"}));
    second->OnPushVC(platform::Dictionary{{"MSGTYPE", "ReturnToSuperior"}});
    m_driver.AdvanceClock(1000);
    EXPECT_EQ(m_nav->topViewController(), first.get());

    // An embedded page of a frame: no title, the creator's router.
    request.params = {
        {"url", "https://h/c"}, {"pageType", 0}, {"menuTitleHeight", 40.0}, {"hideTabBar", false}};
    auto embedded =
        std::dynamic_pointer_cast<messages::ZavZXListViewController>(screens.Make(request));
    ASSERT_TRUE(embedded);
    EXPECT_FALSE(embedded->bPushViewController());
    embedded->view()->setFrame(ui::Rect(0, 0, 375, 667));
    embedded->view();
    ASSERT_NE(embedded->webView(), nullptr);
    EXPECT_EQ(embedded->webView()->frame().size.height, 667 - 154);
}

// The bar's buttons of the news screen, by the news item's tool list and
// whether the screen was pushed; each side tapped to show what it does.
struct SearchBar : core::MainToolBarProtocol {
    int searches = 0;
    void PopSearchController() override { ++searches; }
};

// A tab's page that counts its reloads.
struct CountedPage : ui::ViewController, shell::TabSubPage {
    int flushes = 0;
    void flush() override { ++flushes; }
};

TEST_F(NewsScreensTest, BarButtonsFollowTheNewsItemsToolList) {
    SearchBar searchBar;
    m_locator.setMainToolBarPro(&searchBar);
    struct Case {
        std::string tools;  // "" for no record
        bool pushed;
        std::string left, right;  // "back", "account", "search", "refresh" or ""
    };
    const std::vector<Case> cases = {
        {"Grzx,,HomeTitle,,ReFresh", false, "account", "refresh"},
        {"Grzx,,HomeTitle,,Find", false, "account", "search"},
        {"Grzx,,HomeTitle,,ReFresh", true, "back", "refresh"},
        {"Back,,HomeTitle,,Find", false, "", "search"},
        {"Grzx,,HomeTitle,,More", false, "account", ""},
        {"Grzx,,HomeTitle,ReFresh", false, "", ""},
        {"Grzx,,HomeTitle,,ReFresh,", false, "", ""},
        {"", true, "back", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tools + (c.pushed ? " pushed" : ""));
        auto page = std::make_shared<messages::ZavZXMainPageViewController>(m_locator, TabFile());
        std::vector<std::shared_ptr<CountedPage>> made;
        page->setPageMaker([&made](const std::string&, double) {
            made.push_back(std::make_shared<CountedPage>());
            return made.back();
        });
        if (!c.tools.empty()) {
            shell::FrameControllerInfo record;
            record.itemID = "ZX";
            std::string tool;
            for (char ch : c.tools + ",") {
                if (ch != ',') {
                    tool += ch;
                    continue;
                }
                record.toolDes.push_back(tool);
                tool.clear();
            }
            page->setBarRecord(record);
        }
        int accountCentres = 0;
        page->setAccountCenterOpener([&accountCentres] { ++accountCentres; });
        page->setIsPush(c.pushed);
        auto root = std::make_shared<ui::ViewController>();
        m_nav = std::make_shared<ui::NavigationController>(c.pushed ? root : page);
        if (c.pushed) m_nav->pushViewController(page, false);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        searchBar.searches = 0;

        // What a tap on a side's button did.
        auto tapped = [&](const std::shared_ptr<ui::BarButtonItem>& item,
                          ui::View* button) -> std::string {
            if (!item) return "";
            if (button == nullptr) button = item->customView.get();
            m_driver.Tap(*button);
            m_driver.RunTurn();
            if (m_nav->topViewController() != page.get()) return "back";
            if (accountCentres == 1) return "account";
            if (searchBar.searches == 1) return "search";
            if (page->refreshIndicator() && !page->refreshIndicator()->isHidden()) return "refresh";
            return "nothing";
        };
        const std::shared_ptr<ui::BarButtonItem> right = page->navigationItem().rightBarButtonItem;
        EXPECT_EQ(tapped(right, page->refreshButton()), c.right);
        if (c.right == "refresh") {
            EXPECT_EQ(made.front()->flushes, 1);
        }
        EXPECT_EQ(tapped(page->navigationItem().leftBarButtonItem, nullptr), c.left);
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
    m_locator.setMainToolBarPro(nullptr);
}

// The refresh button reloads the page in view and gives its place to the
// spinner for exactly a second.
TEST_F(NewsScreensTest, RefreshButtonSpinsForASecondWhileThePageReloads) {
    auto page = std::make_shared<messages::ZavZXMainPageViewController>(m_locator, TabFile());
    std::vector<std::shared_ptr<CountedPage>> made;
    page->setPageMaker([&made](const std::string&, double) {
        made.push_back(std::make_shared<CountedPage>());
        return made.back();
    });
    shell::FrameControllerInfo record;
    record.toolDes = {"Grzx", "", "HomeTitle", "", "ReFresh"};
    page->setBarRecord(record);
    m_nav = std::make_shared<ui::NavigationController>(page);
    ui::ViewController::SetRootViewController(m_driver, m_nav);
    m_driver.RunTurn();
    ASSERT_NE(page->refreshButton(), nullptr);
    ASSERT_NE(page->refreshIndicator(), nullptr);
    EXPECT_TRUE(page->refreshIndicator()->isHidden());

    m_driver.Tap(*page->refreshButton());
    m_driver.RunTurn();
    EXPECT_EQ(made.front()->flushes, 1);
    EXPECT_FALSE(page->refreshIndicator()->isHidden());
    EXPECT_TRUE(page->refreshIndicator()->isAnimating());
    EXPECT_TRUE(page->refreshButton()->isHidden());
    m_driver.AdvanceClock(messages::ZavZXMainPageViewController::kStopFlushMillis - 1);
    EXPECT_FALSE(page->refreshIndicator()->isHidden());
    m_driver.AdvanceClock(1);
    EXPECT_TRUE(page->refreshIndicator()->isHidden());
    EXPECT_FALSE(page->refreshIndicator()->isAnimating());
    EXPECT_FALSE(page->refreshButton()->isHidden());
}

// A notification naming a news tab: pushed as a news screen with a back
// button that shows the tab once it appears; with the news screen on top,
// that screen switches tabs in place; a name that is no tab changes
// nothing.
TEST_F(NewsScreensTest, ANotificationNamingATabOpensItsNewsScreen) {
    shell::ScreenRegistry screens;
    messages::NewsScreensOptions options;
    options.tabFile = TabFile();
    options.webAppFolder = m_caches + "/home/webApp/app";
    options.barRecord = [](const std::string& id) {
        std::optional<shell::FrameControllerInfo> record;
        if (id == "ZX")
            record = shell::FrameControllerInfo{
                "ZX", "", "资讯", "", "", "ZX", {"Grzx", "", "HomeTitle", "", "ReFresh"}};
        return record;
    };
    messages::RegisterNewsScreens(screens, m_locator, options);
    struct RouterPage : ui::ViewController, ScreensRouter {};
    auto root = std::make_shared<RouterPage>();
    m_nav = std::make_shared<ui::NavigationController>(root);
    ui::ViewController::SetRootViewController(m_driver, m_nav);
    m_driver.RunTurn();

    messages::OpenNewsTab(screens, *m_nav, "市场");
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(m_nav->viewControllers().size(), 2u);
    auto* news = dynamic_cast<messages::ZavZXMainPageViewController*>(m_nav->topViewController());
    ASSERT_NE(news, nullptr);
    EXPECT_TRUE(news->isPush());
    EXPECT_EQ(news->selectedIndex(), 2);
    EXPECT_TRUE(news->selectedItemsTitle().empty());
    EXPECT_NE(news->refreshButton(), nullptr);
    // The left button goes back.
    ASSERT_TRUE(news->navigationItem().leftBarButtonItem);

    messages::OpenNewsTab(screens, *m_nav, "公司");
    m_driver.RunTurn();
    EXPECT_EQ(m_nav->viewControllers().size(), 2u);
    EXPECT_EQ(news->selectedIndex(), 1);
    messages::OpenNewsTab(screens, *m_nav, "不存在");
    m_driver.RunTurn();
    EXPECT_EQ(m_nav->viewControllers().size(), 2u);
    EXPECT_EQ(news->selectedIndex(), 1);

    m_driver.Tap(*news->navigationItem().leftBarButtonItem->customView);
    m_driver.AdvanceClock(1000);
    EXPECT_EQ(m_nav->topViewController(), root.get());
}

struct Clicks : messages::ZavWebURLAlertviewDelegate {
    std::vector<int> indexes;
    void didClickButtonAtIndex(int index) override { indexes.push_back(index); }
};

TEST_F(NewsScreensTest, WebPageAlertButtonsAndOutsideTaps) {
    auto root = std::make_shared<ui::ViewController>();
    ui::ViewController::SetRootViewController(m_driver, root);
    m_driver.RunTurn();
    const std::string page = m_caches + "/home/webApp/app/mainhtml/mianze/mianze.html";
    const ui::Size screen{320, 568};
    auto clicks = std::make_shared<Clicks>();

    auto alert = std::make_shared<messages::ZavWebURLAlertview>("免责条款", page, "我知道了",
                                                                "取消", screen);
    EXPECT_NEAR(alert->alertview()->frame().size.width, 266.67, 0.01);
    EXPECT_NEAR(alert->alertview()->frame().size.height, 424.57, 0.01);
    EXPECT_EQ(alert->loadedUrl(), "file://" + page + "?color=white");
    ASSERT_NE(alert->okButton(), nullptr);
    alert->setDelegate(clicks);
    ASSERT_TRUE(alert->show());
    m_driver.AdvanceClock(400);
    EXPECT_TRUE(alert->isShowing());
    m_driver.Tap(*alert->okButton());
    m_driver.RunTurn();
    EXPECT_EQ(clicks->indexes, (std::vector<int>{1}));
    EXPECT_FALSE(alert->isShowing());

    // One button as wide as the box; a tap outside closes without a word.
    alert =
        std::make_shared<messages::ZavWebURLAlertview>("免责条款", page, "我知道了", "", screen);
    EXPECT_EQ(alert->okButton(), nullptr);
    EXPECT_NEAR(alert->cancelButton()->frame().size.width, alert->alertview()->frame().size.width,
                0.01);
    alert->setDelegate(clicks);
    ASSERT_TRUE(alert->show());
    m_driver.AdvanceClock(400);
    m_driver.Tap(ui::Point(5, 5));
    m_driver.RunTurn();
    EXPECT_FALSE(alert->isShowing());
    EXPECT_EQ(clicks->indexes.size(), 1u);

    // The box takes the skin's message-box colours and the page its style.
    std::vector<ui::Color> backs;
    for (int scheme : {1, 0}) {
        SCOPED_TRACE(scheme);
        SetSkin(scheme);
        alert = std::make_shared<messages::ZavWebURLAlertview>("免责条款", page, "我知道了", "",
                                                               screen);
        backs.push_back(alert->alertview()->backgroundColor());
        EXPECT_EQ(backs.back(), shell::SchemeColor("MsgBox", "BackColor"));
        EXPECT_EQ(alert->loadedUrl(),
                  "file://" + page + (scheme == 1 ? "?color=black" : "?color=white"));
    }
    EXPECT_NE(backs[0], backs[1]);
    // The colour joins the page's query, ahead of its fragment.
    for (const auto& [address, loaded] : std::vector<std::pair<std::string, std::string>>{
             {page + "#terms", page + "?color=white#terms"},
             {page + "?v=2#terms", page + "?v=2&color=white#terms"}}) {
        alert = std::make_shared<messages::ZavWebURLAlertview>("免责条款", address, "我知道了", "",
                                                               screen);
        EXPECT_EQ(alert->loadedUrl(), "file://" + loaded);
    }
}

}  // namespace
