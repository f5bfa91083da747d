// The frame page over the generated pack: the page each item kind makes,
// the sub-pages of a "FrameSec" item and their switching by control, swipe
// and item ID, the navigation bar from the tool list, refresh, the shared
// self-selected list page, the tab's icon and titles, the routing of the
// pages' requests, and items the frame must survive (no children, a child
// that makes no page).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/main_screen.h"
#include "frame_fixture.h"
#include "nav_bar_kit.h"
#include "page_frame.h"
#include "tab_strip.h"
#include "ui/navigation_controller.h"

namespace {

using platform::Dictionary;
using platform::Value;
using shell::ZavFrameViewController;
using shell::ZavItemInfo;
using shell::ZavItemPtr;
using Kind = ZavFrameViewController::PageKind;

// A page made by the test table: it keeps its request and records the
// calls the frame makes on it.
class Recorded : public ui::ViewController, public shell::TabSubPage, public shell::SchemeAware {
public:
    explicit Recorded(shell::ScreenRequest request) : request(std::move(request)) {}
    void setVcdelegate(std::weak_ptr<shell::ZavVCProtocol> r) override { router = r; }
    void flush() override { calls.push_back("flush"); }
    void loadPage() override { calls.push_back("loadPage"); }
    void UpdateScheme() override { calls.push_back("UpdateScheme"); }
    void changeScheme() override { calls.push_back("changeScheme"); }
    void changeLanguage() override { calls.push_back("changeLanguage"); }
    void viewDidAppear(bool) override { calls.push_back("appear"); }
    void viewDidDisappear(bool) override { calls.push_back("disappear"); }
    shell::ScreenRequest request;
    std::weak_ptr<shell::ZavVCProtocol> router;
    std::vector<std::string> calls;
};

ZavItemPtr FrameItem(std::string id, std::string templ = {}, std::string type = {},
                     std::string runTag = {}, std::string tool = {}) {
    auto item = std::make_shared<ZavItemInfo>();
    item->itemID = std::move(id);
    item->title = item->itemID + " title";
    item->templateName = std::move(templ);
    item->type = std::move(type);
    item->runTag = std::move(runTag);
    if (!tool.empty()) {
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t comma; (comma = tool.find(',', start)) != std::string::npos; start = comma + 1)
            parts.push_back(tool.substr(start, comma - start));
        parts.push_back(tool.substr(start));
        item->toolbarUnit = parts;
    }
    return item;
}

ZavItemPtr WithChildren(ZavItemPtr parent, std::vector<ZavItemPtr> children) {
    for (auto& child : children) {
        child->parentItem = parent;
        parent->childItems.push_back(child);
    }
    return parent;
}

class PageFrameTest : public FrameScreenTest {
protected:
    void SetUp() override {
        FrameScreenTest::SetUp();
        for (const char* key :
             {"ZavZXListViewController", "EZavZXGController", "ZavTabViewController",
              "VovUruroMenuViewController", "ZavNewGGViewController", "ZavZXGController",
              "ZavAccountManagerViewController"})
            m_screens.Register(key, [this](const shell::ScreenRequest& r) {
                auto page = std::make_shared<Recorded>(r);
                m_made.push_back(page);
                return page;
            });
        m_hometitle->title = "Home of the day";
        m_layout.hometitle = m_hometitle;
        shell::TabPages().zxgvc.reset();
    }
    void TearDown() override {
        shell::TabPages().zxgvc.reset();
        FrameScreenTest::TearDown();
    }

    std::shared_ptr<ZavFrameViewController> Frame(ZavItemPtr item) {
        ZavFrameViewController::Options o;
        o.services.locator = &m_locator;
        o.services.layout = &m_layout;
        o.screens = &m_screens;
        o.settings = &m_settings;
        o.activateTradeAccount = [this](int hostType) { m_activated.push_back(hostType); };
        auto frame = std::make_shared<ZavFrameViewController>(std::move(o), std::move(item));
        m_nav = shell::MakeZavNavigationController(frame);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        return frame;
    }
    Recorded* Page(const ZavFrameViewController::Page& page) {
        return dynamic_cast<Recorded*>(page.vc.get());
    }

    shell::ScreenRegistry m_screens;
    shell::FrameConfigInfo m_layout;
    ZavItemPtr m_hometitle = std::make_shared<ZavItemInfo>();
    std::vector<std::shared_ptr<Recorded>> m_made;
    std::vector<int> m_activated;
    std::shared_ptr<ui::NavigationController> m_nav;
};

TEST_F(PageFrameTest, SinglePageByTypeRunTagOrTemplate) {
    struct Case {
        ZavItemPtr item;
        const char* screen;
        Kind kind;
        Dictionary params;
    };
    const std::string caches = platform::Folders::Caches();
    const std::vector<Case> cases = {
        {FrameItem("A", "Tab", "LocalURL", "news/index.html"),
         "ZavZXListViewController",
         Kind::kWeb,
         {{"url", caches + "/home/webApp/app/news/index.html"},
          {"pageType", 1},
          {"menuTitleHeight", 0.0},
          {"hideTabBar", false}}},
        {FrameItem("B", "Tab", "NetURL", "https://example.test/x"),
         "ZavZXListViewController",
         Kind::kWeb,
         {{"url", "https://example.test/x"},
          {"pageType", 0},
          {"menuTitleHeight", 0.0},
          {"hideTabBar", false}}},
        {FrameItem("C", "Tab", "", "ZXG"), "EZavZXGController", Kind::kZxg, {}},
        {FrameItem("D", "Tab"), "ZavTabViewController", Kind::kTab, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->itemID);
        shell::TabPages().zxgvc.reset();
        m_made.clear();
        auto frame = Frame(c.item);
        ASSERT_EQ(m_made.size(), 1u);
        EXPECT_EQ(m_made[0]->request.key, c.screen);
        EXPECT_EQ(frame->singlePage().kind, c.kind);
        if (!c.params.Empty()) {
            EXPECT_EQ(Value(m_made[0]->request.params), Value(c.params));
        }
        EXPECT_EQ(m_made[0]->view()->superview(), frame->view());
        // The page's requests come to this frame.
        EXPECT_EQ(m_made[0]->router.lock().get(), static_cast<shell::ZavVCProtocol*>(frame.get()));
    }
    // Nothing registered and nothing matching: no page, no placeholder.
    m_made.clear();
    auto none = Frame(FrameItem("E", "Plain"));
    EXPECT_EQ(none->singlePage().vc, nullptr);
    auto find = Frame(FrameItem("F", "", "", "FIND"));
    EXPECT_EQ(find->singlePage().vc, nullptr);
    EXPECT_TRUE(m_made.empty());
}

TEST_F(PageFrameTest, SubPagesSwitchByControlSwipeAndItemID) {
    auto item = WithChildren(
        FrameItem("Trade", "FrameSec"),
        {FrameItem("Trade.Stock"), FrameItem("Trade.Credit"), FrameItem("Odd", "Unknown"),
         FrameItem("News", "", "NetURL", "https://example.test/n"), FrameItem("Columns", "Tab")});
    auto frame = Frame(item);
    ASSERT_EQ(frame->subPages().size(), 5u);
    EXPECT_EQ(frame->subPages()[0].kind, Kind::kTradeMenu);
    EXPECT_EQ(Page(frame->subPages()[1])->request.params["hostType"].IntValue(), 1);
    // A child without a page keeps its slot, so indexes stay in step.
    EXPECT_EQ(frame->subPages()[2].vc, nullptr);
    EXPECT_EQ(frame->subPages()[3].kind, Kind::kWeb);
    EXPECT_EQ(frame->subPages()[4].kind, Kind::kTab);
    // Every page but the trade menus (whose root page the frame is) sends
    // its requests to the frame: the tab page's columns and its column
    // editor reach it through the tab page.
    const shell::ZavVCProtocol* router = frame.get();
    EXPECT_TRUE(Page(frame->subPages()[0])->router.expired());
    EXPECT_EQ(Page(frame->subPages()[3])->router.lock().get(), router);
    EXPECT_EQ(Page(frame->subPages()[4])->router.lock().get(), router);
    ASSERT_NE(frame->segmentedControl(), nullptr);
    EXPECT_EQ(frame->segmentedControl()->numberOfSegments(), 5);
    const double width = frame->scrollView()->frame().size.width;
    EXPECT_EQ(Page(frame->subPages()[3])->view()->frame().origin.x, 3 * width);

    m_activated.clear();
    frame->segmentedControl()->setSelectedSegmentIndex(1);
    frame->segmentedControlSelected();
    EXPECT_EQ(frame->scrollView()->contentOffset().x, width);
    EXPECT_EQ(m_activated, std::vector<int>{1});
    EXPECT_EQ(Page(frame->subPages()[1])->calls.back(), "appear");
    EXPECT_EQ(Page(frame->subPages()[0])->calls.back(), "disappear");

    // A swipe that stops halfway selects the page it started on.
    frame->scrollView()->setContentOffset(ui::Point(2.5 * frame->view()->frame().size.width, 0));
    frame->scrollViewDidEndDecelerating(*frame->scrollView());
    EXPECT_EQ(frame->selectedIndex(), 2);
    frame->buttonFlush();  // the empty slot refreshes nothing

    frame->SelectSeg("Nobody");
    EXPECT_EQ(frame->selectedIndex(), 2);
    frame->SelectSeg("Trade.Stock");
    EXPECT_EQ(frame->selectedIndex(), 0);
    EXPECT_EQ(frame->scrollView()->contentOffset().x, 0);
    EXPECT_EQ(m_activated.back(), 0);
}

TEST_F(PageFrameTest, SegmentedControlWidthFollowsTheDevice) {
    struct Case {
        platform::MainScreen screen;
        double extra;
    };
    const std::vector<Case> cases = {
        {{platform::InterfaceIdiom::kPhone, 320, 568}, 0},
        {{platform::InterfaceIdiom::kPhone, 375, 667}, 50},
        {{platform::InterfaceIdiom::kUnanswered, 320, 568}, 0},
        {{platform::InterfaceIdiom::kPad, 768, 1024}, 50},
    };
    auto fitted = ui::MakeView<ui::SegmentedControl>();
    fitted->insertSegmentWithTitle("One title", 0);
    fitted->insertSegmentWithTitle("Two title", 1);
    fitted->sizeToFit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.LongSide());
        platform::SetMainScreen(c.screen);
        auto frame =
            Frame(WithChildren(FrameItem("S", "FrameSec"), {FrameItem("One"), FrameItem("Two")}));
        ASSERT_NE(frame->segmentedControl(), nullptr);
        EXPECT_EQ(frame->segmentedControl()->frame().size.width,
                  fitted->frame().size.width + c.extra);
        EXPECT_EQ(frame->segmentedControl()->frame().size.height, fitted->frame().size.height - 4);
    }
    platform::SetMainScreen({});
}

TEST_F(PageFrameTest, OneChildOrNoChildren) {
    auto one =
        Frame(WithChildren(FrameItem("S", "FrameSec"), {FrameItem("News", "", "NetURL", "u")}));
    EXPECT_EQ(one->segmentedControl(), nullptr);
    EXPECT_EQ(one->title(), "News title");
    EXPECT_EQ(Page(one->subPages()[0])->calls.back(), "appear");

    // An item without children must not take the frame down on any call.
    auto empty = Frame(FrameItem("S", "FrameSec"));
    EXPECT_TRUE(empty->subPages().empty());
    empty->segmentedControlSelected();
    empty->scrollViewDidEndDecelerating(*empty->scrollView());
    empty->SelectSeg("S");
    empty->buttonFlush();
    empty->changeScheme();
    empty->changeLanguage();
    empty->viewDidAppear(false);
    empty->viewDidDisappear(false);
}

TEST_F(PageFrameTest, NavigationBarFromTheToolList) {
    auto frame =
        Frame(FrameItem("H", "", "NetURL", "https://example.test/h", "Back,,HomeTitle,,ReFresh"));
    EXPECT_EQ(frame->title(), "Home of the day");
    auto& bar = frame->navigationItem();
    ASSERT_TRUE(bar.leftBarButtonItem);
    EXPECT_TRUE(dynamic_cast<ui::Button*>(bar.leftBarButtonItem->customView.get()));
    ASSERT_TRUE(bar.rightBarButtonItem);
    ui::View* right = bar.rightBarButtonItem->customView.get();
    EXPECT_EQ(right->frame().size, ui::Size(40, 40));
    ASSERT_EQ(right->subviews().size(), 2u);
    EXPECT_EQ(right->subviews()[0].get(), frame->spinner());
    EXPECT_EQ(right->subviews()[1].get(), frame->refreshButton());

    // Refresh: the spinner stands in for the button for one second.
    m_driver.Tap(*frame->refreshButton());
    EXPECT_FALSE(frame->spinner()->isHidden());
    EXPECT_TRUE(frame->refreshButton()->isHidden());
    const auto& calls = Page(frame->singlePage())->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "loadPage"), calls.end());
    m_driver.AdvanceClock(1000);
    EXPECT_TRUE(frame->spinner()->isHidden());
    EXPECT_FALSE(frame->refreshButton()->isHidden());

    // Slot 3 set and 4 empty: still the pair container, its second button
    // bare; a child without a tool list takes its parent's.
    auto child = FrameItem("Child", "Tab");
    auto parent = WithChildren(FrameItem("P", "FrameSec", "", "", "Back,,,ZXGEdit,"), {child});
    auto sec = Frame(parent);
    ui::View* pair = sec->navigationItem().rightBarButtonItem->customView.get();
    EXPECT_EQ(pair->frame().size, ui::Size(80, 40));
    ASSERT_EQ(pair->subviews().size(), 2u);
    EXPECT_EQ(pair->subviews()[1]->frame().origin.x, 40);
    m_driver.Tap(*pair->subviews()[0]);
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(m_nav->viewControllers().size(), 2u);
    EXPECT_EQ(Page({Kind::kNone, m_nav->viewControllers()[1]})->request.key, "ZavZXGController");
    EXPECT_TRUE(m_nav->topViewController()->hidesBottomBarWhenPushed());
}

TEST_F(PageFrameTest, TwoFramesShareOneSelfSelectedListPage) {
    auto first = Frame(FrameItem("Z1", "", "", "ZXG"));
    const ui::Rect placed = first->singlePage().vc->view()->frame();
    auto sec = Frame(WithChildren(FrameItem("S", "FrameSec"), {FrameItem("N", "", "NetURL", "u"),
                                                               FrameItem("Z2", "", "", "ZXG")}));
    ASSERT_EQ(m_made.size(), 2u);  // the web page and one list page
    EXPECT_EQ(sec->subPages()[1].vc, first->singlePage().vc);
    EXPECT_EQ(sec->subPages()[1].vc->view()->frame(), placed);
}

TEST_F(PageFrameTest, TabIconAndTitles) {
    auto item = FrameItem("T");
    item->subtitle = "Sub";
    auto frame = Frame(item);
    EXPECT_EQ(frame->tabImageName(), "tab_self");
    EXPECT_EQ(frame->tabTitle(), "Sub");
    EXPECT_EQ(frame->tabImageTitle(), std::optional<std::string>("T title"));
    item->image = "tab_hq";
    EXPECT_EQ(frame->tabImageName(), "tab_hq");
    EXPECT_EQ(frame->tabTitle(), "T title");
    EXPECT_EQ(frame->tabImageTitle(), std::nullopt);
}

TEST_F(PageFrameTest, StockRouteFromAPagePushesOnTheFramesNavigation) {
    auto frame = Frame(FrameItem("D", "Tab"));
    auto* page = Page(frame->singlePage());
    ASSERT_NE(page, nullptr);
    const platform::Array one = {Value(Dictionary{{"ZQCODE", "000001"}, {"ZQSETCODE", 0}})};
    shell::PushToRouter(page->router, Value(Dictionary{{"MSGTYPE", "GGVIEW"}, {"PARAM0", one}}));
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(m_nav->viewControllers().size(), 2u);
    auto* stock = dynamic_cast<Recorded*>(m_nav->topViewController());
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->request.key, "ZavNewGGViewController");
    EXPECT_EQ(stock->request.params["ShowGG"], Value(one));
    EXPECT_TRUE(stock->hidesBottomBarWhenPushed());
}

TEST_F(PageFrameTest, LateRequestAfterTheFrameIsGoneReachesNobody) {
    auto frame = Frame(FrameItem("D", "Tab"));
    std::shared_ptr<ui::ViewController> page = frame->singlePage().vc;
    std::weak_ptr<shell::ZavVCProtocol> router = dynamic_cast<Recorded*>(page.get())->router;
    ui::ViewController::ClearRootViewController(m_driver);
    m_nav.reset();
    frame.reset();
    m_driver.RunTurn();
    EXPECT_TRUE(router.expired());
    shell::PushToRouter(router, Value(Dictionary{{"MSGTYPE", "GGVIEW"}}));
    EXPECT_EQ(m_made.size(), 1u);
}

}  // namespace
