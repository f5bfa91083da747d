// The tab strip over the generated pack: which tabs show, switching them by
// a tap on the menu and by a swipe of the pager, the column editor opened
// through the router and its result applied and kept, the pushed strip's
// back button and first tab, the shared self-selected list page, refresh by
// page kind, and calls that arrive after the router or the strip has gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "column_editor.h"
#include "frame_fixture.h"
#include "nav_bar_kit.h"
#include "tab_strip.h"
#include "ui/navigation_controller.h"

namespace {

using shell::ZavItemInfo;
using shell::ZavItemPtr;
using shell::ZavTabViewController;
using TabStripTitles = std::vector<std::string>;

// A sub-page that records what its strip asks of it.
class RecordingPage : public ui::ViewController, public shell::TabSubPage {
public:
    explicit RecordingPage(std::string name) : name(std::move(name)) {}
    void setVcdelegate(std::weak_ptr<shell::ZavVCProtocol> router) override {
        this->router = router;
    }
    void stopTimer() override { calls.push_back("stopTimer"); }
    void flush() override { calls.push_back("flush"); }
    void loadPage() override { calls.push_back("loadPage"); }
    void UpdateScheme() override { calls.push_back("UpdateScheme"); }
    // Whether the strip last told the page it is the one on show.
    void viewDidAppear(bool) override { shown = true; }
    void viewDidDisappear(bool) override { shown = false; }
    std::string name;
    bool shown = false;
    std::weak_ptr<shell::ZavVCProtocol> router;
    std::vector<std::string> calls;
};

// The router's part for the tab strip: it opens the column editor for
// "EditViewController" and hands its result to the strip named by
// "PARAM2"; other messages are kept.
class EditorRouter : public shell::ZavVCProtocol {
public:
    EditorRouter(core::ZAVCoreSDKDelegate& locator, ui::NavigationController& nav)
        : m_locator(locator), m_nav(nav) {}
    void OnPushVC(const platform::Value& message) override {
        messages.push_back(message);
        if (message["MSGTYPE"].String() != "EditViewController") return;
        auto editor = std::make_shared<shell::EditViewController>(m_locator);
        editor->setShowItemsList(Strings(message["PARAM0"]));
        editor->setHideItemsList(Strings(message["PARAM1"]));
        editor->setRetainItemsNum(1);
        const platform::Value strip = message["PARAM2"];
        editor->setSortCompleteCallBack([strip](const TabStripTitles& shown, const TabStripTitles& hidden) {
            if (auto live = ZavTabViewController::FromParam(strip)) live->reloadTab(shown, hidden);
        });
        m_nav.pushViewController(editor, true);
        this->editor = editor;
    }
    static TabStripTitles Strings(const platform::Value& list) {
        TabStripTitles out;
        for (const auto& v : list.Elements()) out.push_back(v.String());
        return out;
    }
    std::vector<platform::Value> messages;
    std::shared_ptr<shell::EditViewController> editor;

private:
    core::ZAVCoreSDKDelegate& m_locator;
    ui::NavigationController& m_nav;
};

ZavItemPtr TabStripItem(std::string id, std::string title, std::string runTag, std::string type = "",
                bool hidden = false) {
    auto item = std::make_shared<ZavItemInfo>();
    item->itemID = std::move(id);
    item->title = std::move(title);
    item->runTag = std::move(runTag);
    item->type = std::move(type);
    item->ishide = hidden;
    return item;
}

ZavItemPtr Strip(std::vector<ZavItemPtr> children) {
    auto strip = TabStripItem("HQ.Tabs", "行情", "");
    strip->templateName = "Tab";
    for (auto& child : children) {
        child->parentItem = strip;
        strip->childItems.push_back(child);
    }
    return strip;
}

// Children A, B (hidden by the layout), the editor switch and C.
ZavItemPtr StandardStrip() {
    return Strip({TabStripItem("a", "Alpha", "FIND"), TabStripItem("b", "Bravo", "HqZones", "", true),
                  TabStripItem("edit", "Edit", "ZDYTabEdit"), TabStripItem("c", "Charlie", "", "NetURL")});
}

TabStripTitles TitlesOf(const std::vector<ZavItemPtr>& items) {
    TabStripTitles out;
    for (const auto& item : items) out.push_back(item->title);
    return out;
}

class TabStripTest : public FrameScreenTest {
protected:
    void SetUp() override {
        FrameScreenTest::SetUp();
        m_layout = std::make_unique<shell::FrameConfigInfo>();
        shell::TabPages() = {};
        auto& makers = shell::TabPages();
        makers.find = [this] { return Page("find"); };
        makers.hqZone = [this](const ZavItemPtr& item) { return Page("zone:" + item->itemID); };
        makers.newsList = [this](const std::string& url, int type, double) {
            return Page("news:" + std::to_string(type) + ":" + url);
        };
        makers.makeZxg = [this] { return Page("zxg"); };
    }
    void TearDown() override {
        FrameScreenTest::TearDown();
        shell::TabPages() = {};
    }
    std::shared_ptr<RecordingPage> Page(const std::string& name) {
        auto page = std::make_shared<RecordingPage>(name);
        m_pages.push_back(page);
        return page;
    }
    std::shared_ptr<ZavTabViewController> Make(ZavItemPtr item, const std::string& first = "") {
        return std::make_shared<ZavTabViewController>(m_locator, std::move(item), first,
                                                      m_layout.get());
    }
    // The strip at the root of a navigation stack, with its router.
    std::shared_ptr<ZavTabViewController> Show(ZavItemPtr item) {
        auto strip = Make(std::move(item));
        m_nav = std::make_shared<ui::NavigationController>(strip);
        m_router = std::make_shared<EditorRouter>(m_locator, *m_nav);
        strip->setVcdelegate(m_router);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.AdvanceClock(500);
        return strip;
    }
    static RecordingPage* PageAt(const ZavTabViewController& strip, size_t i) {
        return dynamic_cast<RecordingPage*>(strip.cells()[i]->cellVC.get());
    }

    std::unique_ptr<shell::FrameConfigInfo> m_layout;
    std::vector<std::shared_ptr<RecordingPage>> m_pages;
    std::shared_ptr<ui::NavigationController> m_nav;
    std::shared_ptr<EditorRouter> m_router;
};

TEST_F(TabStripTest, ShownAndHiddenTabsFromTheLayoutOrTheTabState) {
    const struct {
        const char* name;
        std::optional<std::vector<std::string>> state;
        bool editChild;
        TabStripTitles shown, hidden;
        bool more;
    } cases[] = {
        {"layout", std::nullopt, true, {"Alpha", "Charlie"}, {"Bravo"}, true},
        {"state", std::vector<std::string>{"c", "a"}, true, {"Charlie", "Alpha"}, {"Bravo"}, true},
        {"unknown ids",
         std::vector<std::string>{"x", "y"},
         true,
         {},
         {"Alpha", "Bravo", "Charlie"},
         true},
        {"no editor", std::nullopt, false, {"Alpha", "Charlie"}, {"Bravo"}, false},
    };
    for (const auto& c : cases) {
        ZavItemPtr item =
            c.editChild
                ? StandardStrip()
                : Strip({TabStripItem("a", "Alpha", "FIND"), TabStripItem("b", "Bravo", "HqZones", "", true),
                         TabStripItem("c", "Charlie", "", "NetURL")});
        m_layout = std::make_unique<shell::FrameConfigInfo>();
        if (c.state) m_layout->setTabPersistents("HQ.Tabs", *c.state);
        auto strip = Make(item);
        EXPECT_EQ(TitlesOf(strip->shownItems()), c.shown) << c.name;
        EXPECT_EQ(TitlesOf(strip->hiddenItems()), c.hidden) << c.name;
        EXPECT_EQ(strip->titleArr, c.shown) << c.name;
        EXPECT_EQ(strip->haveMoreBtn, c.more) << c.name;
        EXPECT_TRUE(strip->isMenuAutoLayout);
    }
}

TEST_F(TabStripTest, TapOnATitleAndSwipeOfThePagerSwitchTabs) {
    auto strip = Show(Strip({TabStripItem("a", "Alpha", "FIND"), TabStripItem("b", "Bravo", "HqZones"),
                             TabStripItem("c", "Charlie", "", "NetURL"), TabStripItem("d", "Delta", "ZXG")}));
    ASSERT_EQ(strip->cells().size(), 4u);
    // The selected tab and its neighbour are made; the others wait.
    EXPECT_EQ(PageAt(*strip, 0)->name, "find");
    EXPECT_EQ(PageAt(*strip, 1)->name, "zone:b");
    EXPECT_TRUE(strip->cells()[2]->isDestory);
    EXPECT_TRUE(PageAt(*strip, 0)->shown);
    EXPECT_EQ(PageAt(*strip, 0)->router.lock().get(), strip.get());

    shell::MenuView* menu = strip->menuView();
    m_driver.Tap(*menu->buttons()[2]);
    m_driver.AdvanceClock(400);
    const double width = strip->pager()->bounds().width();
    EXPECT_EQ(strip->selectedIndex(), 2u);
    EXPECT_DOUBLE_EQ(strip->pager()->contentOffset().x, 2 * width);
    EXPECT_EQ(PageAt(*strip, 2)->name, "news:0:");
    EXPECT_TRUE(PageAt(*strip, 2)->shown);
    EXPECT_EQ(PageAt(*strip, 2)->view()->frame().x(), 2 * width);
    // Tab 0 is two away now: its page stopped and dropped.
    EXPECT_TRUE(strip->cells()[0]->isDestory);
    EXPECT_EQ(m_pages[0]->calls, std::vector<std::string>{"stopTimer"});

    // A swipe to the left turns to the next tab; the menu follows.
    const ui::Rect pager = strip->pager()->convertRectToView(strip->pager()->bounds(), nullptr);
    const double y = pager.MidY();
    m_driver.Drag({pager.MaxX() - 30, y}, {pager.x() + 30, y}, 8);
    m_driver.AdvanceClock(1000);
    EXPECT_EQ(strip->selectedIndex(), 3u);
    EXPECT_DOUBLE_EQ(strip->pager()->contentOffset().x, 3 * width);
    EXPECT_EQ(menu->selecteIndex(), 3u);
    EXPECT_DOUBLE_EQ(menu->floodView()->frame().x(), menu->buttons()[3]->frame().x());
    EXPECT_EQ(PageAt(*strip, 3)->name, "zxg");
}

TEST_F(TabStripTest, MoreButtonOpensTheEditorAndItsResultIsAppliedAndKept) {
    auto strip = Show(StandardStrip());
    ASSERT_NE(strip->moreButton(), nullptr);
    m_driver.Tap(*strip->moreButton());
    m_driver.AdvanceClock(500);
    ASSERT_EQ(m_router->messages.size(), 1u);
    const platform::Value& message = m_router->messages[0];
    EXPECT_EQ(EditorRouter::Strings(message["PARAM0"]), (TabStripTitles{"Alpha", "Charlie"}));
    EXPECT_EQ(EditorRouter::Strings(message["PARAM1"]), TabStripTitles{"Bravo"});
    EXPECT_EQ(ZavTabViewController::FromParam(message["PARAM2"]), strip);
    auto editor = m_router->editor;
    ASSERT_EQ(m_nav->topViewController(), editor.get());

    // Alpha out, Bravo in: shown Charlie, Bravo.
    m_driver.Tap(*m_nav->navigationBar().rightCustomView());
    editor->deleteSuperAlbum(static_cast<ui::Button&>(*editor->shownGrid()->viewWithTag(100)));
    m_driver.AdvanceClock(1200);
    editor->btnHideItemsClick(static_cast<ui::Button&>(*editor->hiddenGrid()->viewWithTag(200)));
    m_driver.AdvanceClock(1200);
    EXPECT_EQ(editor->workingShown(), (TabStripTitles{"Charlie", "Bravo"}));
    m_driver.Tap(*m_nav->navigationBar().leftCustomView());
    m_driver.AdvanceClock(1000);

    EXPECT_EQ(m_nav->topViewController(), strip.get());
    EXPECT_EQ(strip->titleArr, (TabStripTitles{"Charlie", "Bravo"}));
    EXPECT_EQ(TitlesOf(strip->hiddenItems()), TabStripTitles{"Alpha"});
    EXPECT_EQ(strip->menuView()->buttons()[0]->currentTitle(), "Charlie");
    EXPECT_EQ(PageAt(*strip, 1)->name, "zone:b");
    EXPECT_TRUE(strip->hiddenItems()[0]->ishide);
    // Kept: a new start shows the same order.
    shell::FrameConfigInfo restarted;
    EXPECT_EQ(restarted.getTabPersistents("HQ.Tabs"), (std::vector<std::string>{"c", "b"}));
    m_layout = std::make_unique<shell::FrameConfigInfo>();
    EXPECT_EQ(Make(StandardStrip())->titleArr, (TabStripTitles{"Charlie", "Bravo"}));
}

TEST_F(TabStripTest, LateCallsAfterTheRouterOrTheStripIsGoneDoNothing) {
    auto strip = Show(StandardStrip());
    RecordingPage* page = PageAt(*strip, 0);
    m_router.reset();
    // The router is gone: the strip and its pages reach nobody.
    m_driver.Tap(*strip->moreButton());
    strip->OnPushVC(platform::Value("anything"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->router.lock() != nullptr);  // the strip itself
    page->router.lock()->OnPushVC(platform::Value("late"));

    // An editor result for a strip that has gone reaches nobody either.
    platform::Value param;
    {
        auto gone = Make(StandardStrip());
        param = platform::Value(
            std::shared_ptr<platform::Object>(std::make_shared<shell::TabStripRef>(gone)));
        EXPECT_EQ(ZavTabViewController::FromParam(param), gone);
    }
    EXPECT_EQ(ZavTabViewController::FromParam(param), nullptr);
    // A page that outlives its strip holds no dangling router.
    std::weak_ptr<shell::ZavVCProtocol> held = page->router;
    auto survivor = m_pages[0];
    ui::ViewController::ClearRootViewController(m_driver);
    m_nav.reset();
    strip.reset();
    m_driver.AdvanceClock(1000);
    EXPECT_TRUE(held.expired());
    shell::PushToRouter(survivor->router, platform::Value("after"));
}

TEST_F(TabStripTest, PushedStripShowsItsTitleBackButtonAndFirstTab) {
    m_nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(m_driver, m_nav);
    m_driver.RunTurn();
    auto strip = Make(Strip({TabStripItem("a", "Alpha", "FIND"), TabStripItem("b", "Bravo", "HqZones"),
                             TabStripItem("c", "Charlie", "", "NetURL")}),
                      "Charlie");
    strip->setTitle("Markets");
    m_nav->pushViewController(strip, true);
    m_driver.AdvanceClock(50);
    EXPECT_EQ(strip->selectedIndex(), 0u);
    m_driver.AdvanceClock(100);
    EXPECT_EQ(strip->selectedIndex(), 2u);
    EXPECT_EQ(strip->menuView()->selecteIndex(), 2u);
    auto* title = dynamic_cast<ui::Label*>(strip->navigationItem().titleView.get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Markets");
    EXPECT_EQ(title->tag(), shell::kNavTitleLabelTag);
    ASSERT_NE(strip->backButton(), nullptr);
    EXPECT_EQ(strip->backButton()->frame().size, (ui::Size{40, 40}));
    EXPECT_NE(strip->backButton()->imageForState(ui::kControlStateNormal), nullptr);
    // The skin picture is shown in the button's 20-point room (left half,
    // 10 points from the top and bottom), not at its file's size.
    EXPECT_EQ(strip->backButton()->imageEdgeInsets(), (ui::EdgeInsets{10, 0, 10, 20}));
    const ui::Rect picture = strip->backButton()->imageRect();
    EXPECT_GE(picture.MinX(), 0);
    EXPECT_LE(picture.MaxX(), 20);
    EXPECT_GE(picture.MinY(), 10);
    EXPECT_LE(picture.MaxY(), 30);
    m_driver.AdvanceClock(500);
    m_driver.Tap(*strip->backButton());
    m_driver.AdvanceClock(500);
    EXPECT_EQ(m_nav->viewControllers().size(), 1u);
}

TEST_F(TabStripTest, SelfSelectedPageIsSharedAndRefreshFollowsThePageKind) {
    int configured = 0;
    shell::TabPages().configureZxg = [&](ui::ViewController&, ui::Rect) { ++configured; };
    auto first = Show(Strip({TabStripItem("z", "Mine", "ZXG"), TabStripItem("a", "Alpha", "FIND")}));
    auto second = Make(Strip({TabStripItem("z2", "Mine too", "ZXG")}));
    second->view();
    EXPECT_EQ(first->cells()[0]->cellVC, second->cells()[0]->cellVC);
    EXPECT_EQ(configured, 1);

    auto* zxg = PageAt(*first, 0);
    first->flush();
    EXPECT_EQ(zxg->calls, std::vector<std::string>{"flush"});
    first->selectIndex(1);
    first->flush();  // the Find page is left alone
    EXPECT_TRUE(PageAt(*first, 1)->calls.empty());
    first->changeScheme();
    EXPECT_EQ(zxg->calls.back(), "UpdateScheme");
}

}  // namespace
