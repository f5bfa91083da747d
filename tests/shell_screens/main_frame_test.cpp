// The main frame built from the generated layout through the client's
// start-up: its tabs, tab switches, the tab bar under pushed pages, the
// skin switch, the search and pop-up slots and the account drawer.
#include <algorithm>
#include <fstream>

#include "column_editor.h"
#include "configurable_base_page.h"
#include "main_frame_fixture.h"
#include "main_tab_host.h"
#include "page_frame.h"
#include "ui/recording_context.h"
#include "ui/text_field.h"
#include "zav_vc_protocol.h"

namespace frametest {
namespace {

using Texts = std::vector<std::string>;

shell::AKTabBarController& Bar(shell::TabHost& host) {
    return dynamic_cast<shell::MainTabHost&>(host).bar();
}

// A page that hides the tab bar while it is pushed.
std::shared_ptr<ui::ViewController> PushedPage(bool hidesBar) {
    auto page = std::make_shared<ui::ViewController>();
    page->setTitle("详情");
    page->setHidesBottomBarWhenPushed(hidesBar);
    return page;
}

TEST_F(FrameTest, TabsComeFromTheLayoutsFrameItems) {
    LaunchToFrame();
    const auto& bar = Bar(tabs());
    ASSERT_EQ(bar.tabs().size(), 5u);
    Texts titles, icons;
    for (const auto& tab : bar.tabs()) {
        titles.push_back(tab->tabTitle);
        EXPECT_NE(tab->imageNamed(tab->tabImageWithName), nullptr) << tab->tabTitle;
        EXPECT_TRUE(tab->tabImgTitle.empty());
    }
    EXPECT_EQ(titles, (Texts{"行情", "自选", "概览", "交易", "更多"}));
    // Frame items get frame pages; the "ViewLayout" item gets the settings
    // page, a base page with its item's bar. Each tab is its page in a
    // navigation controller.
    Texts ids;
    for (const auto& page : frame()->tabPages()) {
        if (auto* pageFrame = dynamic_cast<shell::ZavFrameViewController*>(page.get())) {
            ids.push_back("frame:" + pageFrame->item()->itemID);
        } else {
            auto* base = dynamic_cast<shell::ConfigurableBasePage*>(page.get());
            ASSERT_NE(base, nullptr);
            ids.push_back(base->itemID());
        }
    }
    EXPECT_EQ(ids, (Texts{"frame:HQ", "frame:ZXG", "frame:GL", "frame:Trade", "More"}));
    EXPECT_EQ(tabs().selectedTabIndex(), 0);
    EXPECT_EQ(currentTab()->viewControllers().front(), frame()->tabPages()[0]);
    // The frame is the tool bar object the screens reach.
    EXPECT_EQ(m_delegate->locator()->GetMainToolBarProtocol(), frame());
    EXPECT_EQ(m_delegate->locator()->GetCurTabController(), currentTab());
    // The first start's black skin: the dark bar image, the bar's colours.
    EXPECT_EQ(tabs().backgroundImageName(), "tab_back_0.png");
    EXPECT_EQ(tabs().selectedTextColor(), shell::SchemeColor("BOTTOMBAR", "BtnTxtColor_Sel"));
    EXPECT_EQ(ui::Image::Named(tabs().backgroundImageName()) != nullptr, true);
}

TEST_F(FrameTest, RegisteredPagesTakeTheirItemsAndTheTradeLoginIsMade) {
    LaunchToFrame({"ZavFrameViewController", "SettingViewController", "VovUruroLoginControllerV2"});
    Texts made;
    for (const auto& page : m_made)
        made.push_back(page->request.key + ":" +
                       (page->request.item ? page->request.item->itemID : std::string("-")));
    EXPECT_EQ(made, (Texts{"ZavFrameViewController:HQ", "ZavFrameViewController:ZXG",
                           "ZavFrameViewController:GL", "ZavFrameViewController:Trade",
                           "SettingViewController:More", "VovUruroLoginControllerV2:-"}));
    EXPECT_EQ(frame()->tabPages().size(), 5u);
}

TEST_F(FrameTest, TappingATabSwitchesPagesAndSelectionGuardsItsIndex) {
    LaunchToFrame();
    auto& bar = Bar(tabs());
    m_driver.Tap(*bar.tabs()[2]);
    Settle();
    EXPECT_EQ(tabs().selectedTabIndex(), 2);
    EXPECT_EQ(currentTab()->viewControllers().front(), frame()->tabPages()[2]);
    EXPECT_TRUE(frame()->tabPages()[2]->isVisible());
    EXPECT_FALSE(frame()->tabPages()[0]->isVisible());
    EXPECT_EQ(bar.tabBar()->selectedTab(), bar.tabs()[2].get());

    // Past the last tab nothing changes.
    frame()->selectTabByIndex(5);
    frame()->selectTabByIndexNotChangeView(99);
    EXPECT_EQ(tabs().selectedTabIndex(), 2);
    // Marking only leaves the page shown.
    frame()->selectTabByIndexNotChangeView(1);
    EXPECT_EQ(tabs().selectedTabIndex(), 1);
    EXPECT_EQ(currentTab()->viewControllers().front(), frame()->tabPages()[2]);

    frame()->selectJYTab();
    EXPECT_EQ(currentTab()->viewControllers().front(), frame()->tabPages()[3]);
    // By the ID of a frame item, and of a child of one.
    frame()->selectTab("GL");
    EXPECT_EQ(tabs().selectedTabIndex(), 2);
    frame()->selectTab("ZXGNews");  // a grandchild: no tab has it
    EXPECT_EQ(tabs().selectedTabIndex(), 2);
    frame()->selectTab("ZXGList");
    EXPECT_EQ(tabs().selectedTabIndex(), 1);
    frame()->selectTab("nothing");
    EXPECT_EQ(tabs().selectedTabIndex(), 1);
}

TEST_F(FrameTest, PushedPagesHideTheTabBarAndPoppingRestoresIt) {
    LaunchToFrame();
    auto& bar = Bar(tabs());
    auto nav = currentTab();
    const double fullHeight = m_driver.screenSize().height;
    EXPECT_FALSE(bar.isTabBarHide());
    EXPECT_DOUBLE_EQ(nav->view()->frame().height(), fullHeight - shell::MainFrame::kTabBarHeight);

    nav->pushViewController(PushedPage(false), true);
    Settle();
    EXPECT_FALSE(bar.isTabBarHide());
    nav->pushViewController(PushedPage(true), true);
    Settle();
    EXPECT_TRUE(bar.isTabBarHide());
    EXPECT_TRUE(bar.tabBar()->isHidden());
    EXPECT_DOUBLE_EQ(nav->view()->frame().height(), fullHeight);
    // The page itself reaches the foot of the screen where the bar was.
    {
        ui::View* page = nav->topViewController()->view();
        const ui::Rect onScreen = page->convertRectToView(page->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(onScreen.MaxY(), fullHeight);
    }
    // The bar compares only the page leaving the top with the one coming:
    // a page that shows it, pushed above one that hides it, brings it back.
    nav->pushViewController(PushedPage(false), false);
    Settle();
    EXPECT_FALSE(bar.isTabBarHide());

    nav->popToRootViewControllerAnimated(true);
    Settle();
    EXPECT_FALSE(bar.isTabBarHide());
    EXPECT_FALSE(bar.tabBar()->isHidden());
    EXPECT_DOUBLE_EQ(nav->view()->frame().height(), fullHeight - shell::MainFrame::kTabBarHeight);

    // A pop and a push at once, without animation (as a router does when it
    // replaces a page): the show's end must not undo the later hide.
    nav->pushViewController(PushedPage(true), false);
    Settle();
    nav->popToRootViewControllerAnimated(false);
    nav->pushViewController(PushedPage(true), false);
    Settle();
    EXPECT_TRUE(bar.isTabBarHide());
    EXPECT_TRUE(bar.tabBar()->isHidden());
    EXPECT_DOUBLE_EQ(nav->view()->frame().height(), fullHeight);
    nav->popToRootViewControllerAnimated(false);
    nav->pushViewController(PushedPage(false), false);
    Settle();
    EXPECT_FALSE(bar.isTabBarHide());
    EXPECT_FALSE(bar.tabBar()->isHidden());
    EXPECT_DOUBLE_EQ(nav->view()->frame().height(), fullHeight - shell::MainFrame::kTabBarHeight);
    nav->popToRootViewControllerAnimated(false);
    Settle();

    // After a change of skin (which rebuilds the tabs) a pushed page still
    // reaches the foot of the screen.
    frame()->changeScheme(1);
    frame()->selectTabByIndex(0);
    Settle();
    {
        auto again = frame()->GetCurTabController();
        again->pushViewController(PushedPage(true), false);
        Settle();
        ui::View* page = again->topViewController()->view();
        const ui::Rect onScreen = page->convertRectToView(page->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(onScreen.MaxY(), fullHeight);
        again->popToRootViewControllerAnimated(false);
        Settle();
    }
    frame()->changeScheme(0);
    Settle();

    // The frame's own hiding is independent of the stack.
    frame()->HideToolBar();
    Settle();
    EXPECT_TRUE(frame()->IsToolBarHide());
    EXPECT_TRUE(bar.tabBar()->isHidden());
    frame()->ShowToolBar();
    Settle();
    EXPECT_FALSE(frame()->IsToolBarHide());
    EXPECT_FALSE(bar.tabBar()->isHidden());
}

// A tab's page loads when its tab first shows (its first requests then
// find the quote session the start-up opens after the frame), and its
// navigation bar has the skin of that moment.
TEST_F(FrameTest, ATabsPageLoadsWhenItsTabFirstShows) {
    LaunchToFrame();
    const auto& pages = frame()->tabPages();
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_TRUE(pages[0]->isViewLoaded());
    for (size_t i = 1; i < pages.size(); ++i) EXPECT_FALSE(pages[i]->isViewLoaded()) << i;
    frame()->changeScheme(0);
    Settle();
    EXPECT_FALSE(pages[2]->isViewLoaded());
    frame()->selectTabByIndex(2);
    Settle();
    EXPECT_TRUE(pages[2]->isViewLoaded());
    EXPECT_EQ(currentTab()->navigationBar().backgroundColor(),
              shell::SchemeColor("TOPBAR", "BackColor"));
}

// A layout of the screen while the bar slides away (a window lays out
// whenever its views ask) leaves the bar where it belongs once it is back.
TEST_F(FrameTest, TabBarReturnsToItsPlaceAfterALayoutDuringItsSlide) {
    LaunchToFrame();
    auto& bar = Bar(tabs());
    auto nav = currentTab();
    const ui::Size screen = m_driver.screenSize();
    const ui::Rect home(0, screen.height - shell::MainFrame::kTabBarHeight, screen.width,
                        shell::MainFrame::kTabBarHeight);
    ASSERT_EQ(bar.tabBar()->frame(), home);
    ui::View* barView = bar.tabBar()->superview();
    ASSERT_NE(barView, nullptr);
    nav->pushViewController(PushedPage(true), true);
    m_driver.AdvanceClock(100);
    barView->setNeedsLayout();
    barView->layoutIfNeeded();
    Settle();
    EXPECT_TRUE(bar.isTabBarHide());
    nav->popViewControllerAnimated(true);
    m_driver.AdvanceClock(100);
    barView->setNeedsLayout();
    barView->layoutIfNeeded();
    Settle();
    EXPECT_FALSE(bar.isTabBarHide());
    EXPECT_FALSE(bar.tabBar()->isHidden());
    EXPECT_EQ(bar.tabBar()->frame(), home);
}

// The fill colours and image names drawn for the whole screen.
struct Painted {
    std::vector<ui::Color> fills;
    Texts images;
    std::vector<ui::Color> textColours;
};

Painted Paint(ui::TestDriver& driver) {
    Painted p;
    auto recording = driver.Record();
    for (const auto* call : recording->CallsOf(ui::DrawCall::Kind::kFillRect))
        p.fills.push_back(call->state.fillColor);
    for (const auto* call : recording->CallsOf(ui::DrawCall::Kind::kImage))
        p.images.push_back(call->imageName);
    for (const auto* call : recording->CallsOf(ui::DrawCall::Kind::kText))
        p.textColours.push_back(call->state.textColor);
    return p;
}

bool Has(const std::vector<ui::Color>& colours, ui::Color c) {
    return std::find(colours.begin(), colours.end(), c) != colours.end();
}

bool HasImageEnding(const Texts& names, const std::string& end) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return n.ends_with(end); });
}

// A desktop window resized: the frame lays out again for the new screen,
// the tab bar on the bottom edge of the new height and as wide as the new
// class, the selected page's sub-pages side by side across the new width
// with the shown one in view, the drawer five sixths of the new width; and
// back at the phone's size everything is where it was.
TEST_F(FrameTest, ANewScreenSizeLaysTheFrameOutAgain) {
    LaunchToFrame();
    const auto& bar = Bar(tabs());
    auto* pages = dynamic_cast<shell::ZavFrameViewController*>(frame()->tabPages()[0].get());
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(pages->scrollView(), nullptr);
    struct Laid {
        ui::Rect tabBar, pager, navigation, drawer;
        std::vector<ui::Rect> subPages;
        ui::Point shown;
    };
    auto laid = [&] {
        Laid l;
        l.tabBar = bar.tabBar()->convertRectToView(bar.tabBar()->bounds(), nullptr);
        l.pager = pages->scrollView()->frame();
        l.navigation = currentTab()->navigationBar().frame();
        l.drawer = frame()->drawer() ? frame()->drawer()->view()->frame() : ui::Rect();
        for (const auto& sub : pages->subPages())
            if (sub.vc && sub.vc->isViewLoaded()) l.subPages.push_back(sub.vc->view()->frame());
        l.shown = pages->scrollView()->contentOffset();
        return l;
    };
    const Laid phone = laid();
    EXPECT_EQ(phone.tabBar, ui::Rect(0, 617, 375, 50));
    ASSERT_FALSE(phone.subPages.empty());

    const struct { ui::Size screen; } cases[] = {{{414, 800}}, {{320, 568}}, {{375, 667}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height);
        const double W = c.screen.width, H = c.screen.height;
        m_driver.SetScreen(c.screen, 2);
        Settle();
        const Laid now = laid();
        EXPECT_EQ(now.tabBar, ui::Rect(0, H - 50, W, 50));
        EXPECT_EQ(now.navigation.width(), W);
        EXPECT_EQ(now.pager.width(), W);
        EXPECT_EQ(now.pager.height(), H - shell::ZavFrameViewController::kChromeHeight);
        for (size_t i = 0; i < now.subPages.size(); ++i)
            EXPECT_EQ(now.subPages[i], ui::Rect(double(i) * W, 0, W, now.pager.height())) << i;
        EXPECT_EQ(now.shown.x, W * pages->selectedIndex());
        if (frame()->drawer()) {
            EXPECT_EQ(now.drawer, ui::Rect(-(W - W / 6), 0, W - W / 6, H));
        }
    }
    const Laid back = laid();
    EXPECT_EQ(back.tabBar, phone.tabBar);
    EXPECT_EQ(back.pager, phone.pager);
    EXPECT_EQ(back.subPages, phone.subPages);

    // A landscape screen with the bar hidden meanwhile, as a full-screen
    // chart holds it: upright again, the bar is back on the bottom edge.
    m_driver.setTakesLandscapeShape(true);
    int owner = 0;
    frame()->HideToolBar();
    ASSERT_TRUE(m_driver.RequestLandscape(&owner));
    Settle();
    EXPECT_EQ(currentTab()->view()->frame(), ui::Rect(0, 0, 667, 375));
    ui::RootHost::ReleaseLandscape(&owner);
    frame()->ShowToolBar();
    Settle();
    EXPECT_FALSE(frame()->IsToolBarHide());
    EXPECT_FALSE(bar.tabBar()->isHidden());
    EXPECT_EQ(laid().tabBar, phone.tabBar);
    EXPECT_EQ(currentTab()->view()->frame(), ui::Rect(0, 0, 375, 617));
}

// A page pushed on a tab that sets no left button of its own goes back
// with the skin's back button (its "NavBar" picture), not the bar's plain
// "Back" text; the button pops it.
TEST_F(FrameTest, PushedPagesGoBackWithTheSkinsBackButton) {
    LaunchToFrame();
    auto nav = currentTab();
    nav->pushViewController(PushedPage(true), false);
    Settle();
    ASSERT_EQ(nav->navigationBar().leftButton(), nullptr);
    auto* back = dynamic_cast<ui::Button*>(nav->navigationBar().leftCustomView());
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->imageForState(ui::kControlStateNormal), nullptr);
    EXPECT_EQ(back->frame().size, (ui::Size{40, 40}));
    m_driver.Tap(*back);
    Settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(FrameTest, SkinSwitchRepaintsTheVisiblePagesInTheNewSkin) {
    LaunchToFrame({"SelTableViewController"});
    Settle();
    const ui::Color blackBar = shell::SchemeColor("TOPBAR", "BackColor");
    const ui::Color blackPage = shell::SchemeColor("Setting", "BackColor");
    const ui::Color blackTab = shell::SchemeColor("BOTTOMBAR", "BtnTxtColor_Sel");
    Painted before = Paint(m_driver);
    EXPECT_TRUE(Has(before.fills, blackBar));
    EXPECT_TRUE(Has(before.fills, blackPage));
    EXPECT_TRUE(Has(before.textColours, blackTab));
    EXPECT_TRUE(HasImageEnding(before.images, "tab_back_0.png"));

    frame()->changeScheme(0);
    Settle();
    const ui::Color whiteBar = shell::SchemeColor("TOPBAR", "BackColor");
    const ui::Color whitePage = shell::SchemeColor("Setting", "BackColor");
    const ui::Color whiteTab = shell::SchemeColor("BOTTOMBAR", "BtnTxtColor_Sel");
    ASSERT_NE(whiteBar, blackBar);
    Painted after = Paint(m_driver);
    EXPECT_TRUE(Has(after.fills, whiteBar));
    EXPECT_FALSE(Has(after.fills, blackBar));
    EXPECT_TRUE(Has(after.fills, whitePage));
    EXPECT_TRUE(Has(after.textColours, whiteTab));
    EXPECT_TRUE(HasImageEnding(after.images, "tab_back_1.png"));
    EXPECT_FALSE(HasImageEnding(after.images, "tab_back_0.png"));
    // Stored for the next start.
    EXPECT_EQ(m_delegate->ctrlSetting()->schemeType, 0u);
    EXPECT_EQ(core::ZavUtil::GetSkinScheme(), 0u);
    shell::ControllerCustomSetting reread;
    EXPECT_EQ(reread.schemeType, 0u);
    // The colour table's status strip follows the skin.
    const auto& strip = m_delegate->zavcore()->colorInfo->stateBar_Color();
    ASSERT_TRUE(strip.has_value());
    EXPECT_EQ(shell::ToUiColor(*strip), whiteBar);

    // Another tab drawn after the switch is in the new skin too.
    frame()->selectTabByIndex(4);
    Settle();
    EXPECT_TRUE(Has(Paint(m_driver).fills, whitePage));
}

TEST_F(FrameTest, SearchOpensOnlyOnceItIsRegisteredAndOnlyOnce) {
    LaunchToFrame();
    {
        platform::LogCapture log;
        frame()->PopSearchController();
        EXPECT_FALSE(frame()->IsSearchControllerPoped());
        EXPECT_TRUE(log.Contains("ZavSearchController"));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    RegisterRecorded("ZavSearchController");
    frame()->PopSearchController();
    frame()->PopSearchController();  // ignored while one is shown
    Settle();
    ASSERT_EQ(m_made.size(), 1u);
    EXPECT_TRUE(frame()->IsSearchControllerPoped());
    EXPECT_TRUE(m_made[0]->isVisible());
    EXPECT_EQ(tabs().controller()->view()->alpha(), 0);
    EXPECT_NE(m_made[0]->navigationController(), nullptr);

    frame()->CloseSearchController();
    Settle();
    EXPECT_FALSE(frame()->IsSearchControllerPoped());
    EXPECT_FALSE(m_made[0]->isVisible());
    EXPECT_EQ(tabs().controller()->view()->alpha(), 1);
    // Closing again only clears the flag.
    frame()->CloseSearchController();
    EXPECT_FALSE(frame()->IsSearchControllerPoped());
}

// Stands in for the stock search: its field takes the focus as it shows.
class FocusingSearchPage : public ui::ViewController {
public:
    std::shared_ptr<ui::TextField> field = ui::MakeView<ui::TextField>(ui::Rect(10, 80, 300, 40));
    void viewDidLoad() override { view()->addSubview(field); }
    void viewDidAppear(bool) override { field->becomeFirstResponder(); }
};

TEST_F(FrameTest, ADigitOrLetterTypedOnAQuoteTabOpensTheSearchWithIt) {
    LaunchToFrame();
    std::vector<std::shared_ptr<FocusingSearchPage>> searches;
    m_client->screens().Register("ZavSearchController", [&](const shell::ScreenRequest&) {
        searches.push_back(std::make_shared<FocusingSearchPage>());
        return searches.back();
    });
    auto type = [&](const std::string& text, unsigned modifiers = ui::kModifierNone) {
        return m_driver.PressKey(ui::KeyCode::kCharacter, modifiers, text);
    };
    // The trade and settings tabs are no quote screens.
    for (size_t tab : {size_t(3), size_t(4)}) {
        frame()->selectTabByIndex(tab);
        Settle();
        EXPECT_FALSE(type("6")) << tab;
        EXPECT_FALSE(frame()->IsSearchControllerPoped());
    }
    frame()->selectTabByIndex(1);
    Settle();
    // Punctuation and shortcuts open nothing.
    EXPECT_FALSE(type("."));
    EXPECT_FALSE(type("c", ui::kModifierControl));
    EXPECT_FALSE(frame()->IsSearchControllerPoped());
    // A screen pushed over the tab's page that is no quote screen (a phone
    // check, a form) keeps its keys, as does one presented over the tab; a
    // quote screen pushed there (a stock page) takes them as the tab's page.
    {
        auto nav = currentTab();
        nav->pushViewController(PushedPage(true), false);
        Settle();
        EXPECT_FALSE(type("6"));
        EXPECT_FALSE(frame()->IsSearchControllerPoped());
        struct QuotePage : ui::ViewController, shell::QuoteScreen {};
        nav->pushViewController(std::make_shared<QuotePage>(), false);
        Settle();
        EXPECT_TRUE(type("6"));
        EXPECT_TRUE(frame()->IsSearchControllerPoped());
        frame()->CloseSearchController();
        Settle();
        nav->topViewController()->presentViewController(PushedPage(false), false);
        Settle();
        EXPECT_FALSE(type("6"));
        EXPECT_FALSE(frame()->IsSearchControllerPoped());
        frame()->dismissViewControllerAnimated(false);
        nav->popToRootViewControllerAnimated(false);
        Settle();
        searches.clear();
    }

    EXPECT_TRUE(type("6"));
    ASSERT_TRUE(frame()->IsSearchControllerPoped());
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_TRUE(searches[0]->field->isFirstResponder());
    m_driver.TypeText("0a");
    EXPECT_EQ(searches[0]->field->text(), "60a");
    // The field gave up the focus: keys still type into the search open.
    searches[0]->field->resignFirstResponder();
    EXPECT_TRUE(type("1"));
    EXPECT_EQ(searches[0]->field->text(), "60a1");
    EXPECT_EQ(searches.size(), 1u);
    frame()->CloseSearchController();
    Settle();
}

TEST_F(FrameTest, PopupsShowOverOneDimmedCoverAndASecondIsIgnored) {
    LaunchToFrame();
    auto first = std::make_shared<ui::ViewController>();
    auto second = std::make_shared<ui::ViewController>();
    first->view()->setFrame(ui::Rect(0, 0, 200, 100));
    frame()->ZavPresentPopupViewController(first, 0);
    frame()->ZavPresentPopupViewController(second, 0);
    Settle();
    EXPECT_EQ(frame()->popupViewController(), first.get());
    ui::View* cover = frame()->popupCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->tag(), shell::MainFrame::kPopupCoverTag);
    EXPECT_DOUBLE_EQ(cover->alpha(), shell::MainFrame::kPopupCoverAlpha);
    EXPECT_EQ(cover->frame(), frame()->view()->bounds());

    frame()->ZavDismissPopupViewControllerWithanimationType(0);
    Settle();
    EXPECT_EQ(frame()->popupViewController(), nullptr);
    EXPECT_EQ(frame()->popupCover(), cover);  // stays, transparent
    EXPECT_DOUBLE_EQ(cover->alpha(), 0);

    frame()->ZavPresentPopupViewController(second, 0);
    Settle();
    EXPECT_EQ(frame()->popupViewController(), second.get());
    EXPECT_DOUBLE_EQ(cover->alpha(), shell::MainFrame::kPopupCoverAlpha);
    frame()->ZavDismissPopupViewControllerWithanimationType(0);
    Settle();

    // From a given page: no cover.
    auto page = frame()->tabPages()[0];
    frame()->ZavPresentPopupViewController(first, 0, page.get());
    Settle();
    EXPECT_EQ(page->popupViewController(), first.get());
    EXPECT_DOUBLE_EQ(cover->alpha(), 0);
    frame()->ZavDismissPopupViewControllerWithanimationType(0, page.get());
    Settle();
    EXPECT_EQ(page->popupViewController(), nullptr);
}

TEST_F(FrameTest, DrawerSlidesOverFiveSixthsAndItsCoveringButtonIsMadeOnce) {
    LaunchToFrame({"ZavAccountCenterViewController"});
    ASSERT_NE(frame()->drawer(), nullptr);
    const double width = m_driver.screenSize().width;
    const double drawerWidth = width - width / 6;
    EXPECT_DOUBLE_EQ(frame()->drawer()->view()->frame().x(), -drawerWidth);
    EXPECT_DOUBLE_EQ(frame()->drawer()->view()->frame().width(), drawerWidth);
    EXPECT_EQ(m_made[0]->request.params["width"].DoubleValue(), drawerWidth);

    auto nav = currentTab();
    nav->pushViewController(PushedPage(false), false);
    frame()->showLeftViewController(true);
    Settle();
    // Opening returns the tab to its root page.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_DOUBLE_EQ(frame()->drawer()->view()->frame().x(), 0);
    EXPECT_DOUBLE_EQ(tabs().controller()->view()->frame().x(), width - width / 6);
    ui::Button* cover = frame()->fakeButton();
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->isHidden());
    EXPECT_DOUBLE_EQ(cover->frame().width(), width / 6);
    frame()->showLeftViewController(true);
    Settle();
    EXPECT_EQ(frame()->fakeButton(), cover);

    // Closing by the covering button leaves the tab's stack as it is.
    nav->pushViewController(PushedPage(false), false);
    m_driver.Tap(ui::Point{width - width / 12, 300});
    Settle();
    EXPECT_TRUE(cover->isHidden());
    EXPECT_FALSE(frame()->isDrawerOpen());
    EXPECT_DOUBLE_EQ(frame()->drawer()->view()->frame().x(), -drawerWidth);
    EXPECT_EQ(tabs().controller()->view()->frame(), frame()->view()->bounds());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // At a desk Escape closes it as that button does.
    frame()->showLeftViewController(true);
    Settle();
    ASSERT_TRUE(frame()->isDrawerOpen());
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kEscape));
    Settle();
    EXPECT_FALSE(frame()->isDrawerOpen());
    EXPECT_TRUE(cover->isHidden());

    // A leftward swipe on the drawer closes it; the delegate's hook too.
    frame()->showLeftViewController(true);
    Settle();
    m_driver.Drag(ui::Point{250, 300}, ui::Point{50, 300}, 3);
    Settle();
    EXPECT_FALSE(frame()->isDrawerOpen());
    frame()->showLeftViewController(true);
    Settle();
    m_delegate->runCommand(platform::Value());
    Settle();
    EXPECT_FALSE(frame()->isDrawerOpen());
}

// The drawer's rows are laid out for the width it was made at. Closed, it
// is out of sight and out of reach at every window size: a narrower window
// does not bring the right ends of its rows in over the screens, and a
// click there reaches the screen under it, not the drawer.
TEST_F(FrameTest, TheClosedDrawerIsOutOfSightAndReachAtEverySize) {
    LaunchToFrame({"ZavAccountCenterViewController"});
    ASSERT_NE(frame()->drawer(), nullptr);
    ui::View& drawer = *frame()->drawer()->view();
    const double made = drawer.frame().width();
    const ui::Color mark = ui::Color::FromBytes(255, 0, 255);
    auto edge = ui::MakeView<ui::Button>(ui::Rect(made - 40, 100, 40, 40));
    edge->setBackgroundColor(mark);
    int taps = 0;
    edge->addTarget([&](ui::Button&) { ++taps; }, ui::kControlEventTouchUpInside);
    drawer.addSubview(edge);
    auto marked = [&] {
        const ui::Bitmap shot = m_driver.Render();
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                if (shot.PixelAt(x, y) == mark) return true;
        return false;
    };
    const ui::Size sizes[] = {{375, 667}, {320, 568}, {300, 525}, {414, 800}, {375, 667}};
    for (const ui::Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        m_driver.SetScreen(size, 2);
        Settle();
        EXPECT_FALSE(marked());
        for (double x = 2; x < 60; x += 8) m_driver.Tap(ui::Point{x, 120});
        Settle();
        EXPECT_EQ(taps, 0);
        EXPECT_FALSE(frame()->isDrawerOpen());
    }
    // Open it shows and takes clicks; closed again it is gone again.
    frame()->showLeftViewController(true);
    Settle();
    EXPECT_TRUE(marked());
    m_driver.Tap(*edge);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kEscape));
    Settle();
    m_driver.SetScreen({320, 568}, 2);
    Settle();
    EXPECT_FALSE(marked());
    m_driver.SetScreen(ui::kScreen47Inch, 2);
    Settle();
}

TEST_F(FrameTest, WithoutARegisteredDrawerTheAccountButtonOpensNothing) {
    LaunchToFrame();
    EXPECT_EQ(frame()->drawer(), nullptr);
    frame()->showLeftViewController(true);
    Settle();
    EXPECT_FALSE(frame()->isDrawerOpen());
    EXPECT_EQ(frame()->fakeButton(), nullptr);
}

TEST_F(FrameTest, LanguageChangeRetitlesTheTabs) {
    LaunchToFrame();
    core::ZavUtil::SetFTFlag(true);
    frame()->onChangeLanguage();
    Settle();
    EXPECT_EQ(Bar(tabs()).tabs()[1]->tabTitle, "自選");
    EXPECT_EQ(Bar(tabs()).tabs()[3]->tabTitle, "交易");
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// A frame page that records the children it was asked to show.
class SegPage : public RecordedPage, public shell::FrameTabPage {
public:
    using RecordedPage::RecordedPage;
    void SelectSeg(std::string_view id) override { shown.emplace_back(id); }
    void popToRootViewController() override { ++popsToRoot; }
    void changeScheme() override { RecordedPage::changeScheme(); }
    void changeLanguage() override { RecordedPage::changeLanguage(); }
    std::vector<std::string> shown;
    int popsToRoot = 0;
};

// A frame of its own over a small layout file, made the host's root.
class OwnLayoutTest : public FrameTest {
protected:
    void Build(const std::string& frameItems) {
        LaunchToFrame();
        const std::string path = platform::Folders::Caches() + "/home/syscfg/UIConfig.xml";
        std::ofstream(path, std::ios::binary)
            << "<Root><UI><Nav><Frame>" << frameItems << "</Frame></Nav></UI></Root>";
        m_layout = std::make_unique<shell::FrameConfigInfo>();
        m_screens.Register("ZavFrameViewController", [this](const shell::ScreenRequest& r) {
            auto page = std::make_shared<SegPage>(r);
            m_pages.push_back(page);
            return page;
        });
        m_screens.Register("Known", [](const shell::ScreenRequest& r) {
            return std::make_shared<RecordedPage>(r);
        });
        shell::MainFrame::Options o;
        o.services.locator = m_delegate->locator();
        o.services.layout = m_layout.get();
        o.settings = m_delegate->ctrlSetting();
        o.screens = &m_screens;
        o.setTradeSegments = [this](std::vector<std::pair<std::string, int>> s) {
            m_segments = std::move(s);
        };
        m_frame = std::make_shared<shell::MainFrame>(std::move(o));
        ui::ViewController::SetRootViewController(m_driver, m_frame);
        m_frame->GotoMainView();
        Settle();
    }
    void TearDown() override {
        if (m_frame) m_frame->Detach();
        ui::ViewController::ClearRootViewController(m_driver);
        m_frame.reset();
        FrameTest::TearDown();
    }
    std::unique_ptr<shell::FrameConfigInfo> m_layout;
    shell::ScreenRegistry m_screens;
    std::shared_ptr<shell::MainFrame> m_frame;
    std::vector<std::shared_ptr<SegPage>> m_pages;
    std::vector<std::pair<std::string, int>> m_segments;
};

TEST_F(OwnLayoutTest, ItemsWithoutAPageGetNoTabAndSelectionFollowsTheTabs) {
    Build(R"(<Item Template="ViewLayout" ID="Me" Title="我的" subTitle="个人"/>
             <Item Template="Custom" ID="Ext" Title="扩展" RunTag="NoSuchPage"/>
             <Item Template="Custom" ID="Ext2" Title="扩展" RunTag="Known"/>
             <Item Template="Custom" ID="Trade" Title="交易" RunTag="NoSuchPage">
               <Item ID="Trade.GG" Title="港股通"/><Item ID="Trade.X" Title="其他"/>
               <Item ID="Trade.Stock" Title="普通交易"/>
             </Item>
             <Item Template="FrameSec" ID="Page" Title="页" Tool="Back,,,,Find">
               <Item ID="PageChild" Title="子页"/>
             </Item>)");
    // The settings page (a base page until it is registered), the known
    // custom page and a frame page, in that order.
    ASSERT_EQ(m_frame->tabPages().size(), 3u);
    EXPECT_NE(dynamic_cast<shell::ConfigurableBasePage*>(m_frame->tabPages()[0].get()), nullptr);
    // An item without an image: its title in the icon's place, its
    // subtitle under it, the icon of a page of its own.
    const auto& bar = Bar(*m_frame->tabHost());
    EXPECT_EQ(bar.tabs()[0]->tabImgTitle, "我的");
    EXPECT_EQ(bar.tabs()[0]->tabTitle, "个人");
    EXPECT_FALSE(bar.tabs()[0]->tabImageWithName.empty());
    const std::vector<std::string> texts = m_driver.Record()->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "我的"), texts.end());
    EXPECT_EQ(dynamic_cast<RecordedPage*>(m_frame->tabPages()[1].get())->request.key, "Known");
    ASSERT_EQ(m_pages.size(), 1u);
    EXPECT_EQ(m_frame->tabPages()[2], m_pages[0]);
    EXPECT_EQ(m_pages[0]->request.item->itemID, "Page");
    // The trade kinds of a "Trade" item, even one that got no tab.
    EXPECT_EQ(m_segments,
              (std::vector<std::pair<std::string, int>>{{"港股通", 3}, {"普通交易", 0}}));

    // A child's ID selects its item's tab and asks its page to show it.
    m_frame->selectTab("PageChild");
    EXPECT_EQ(m_frame->tabHost()->selectedTabIndex(), 2);
    EXPECT_EQ(m_pages[0]->shown, (std::vector<std::string>{"PageChild"}));
    m_frame->selectTab("Ext2");
    EXPECT_EQ(m_frame->tabHost()->selectedTabIndex(), 1);
    m_frame->selectTab("Page");
    EXPECT_EQ(m_frame->tabHost()->selectedTabIndex(), 2);
    EXPECT_EQ(m_pages[0]->shown.size(), 1u);
    // Items without a tab select nothing.
    m_frame->selectTab("Ext");
    m_frame->selectTab("Trade.GG");
    m_frame->selectJYTab();
    EXPECT_EQ(m_frame->tabHost()->selectedTabIndex(), 2);

    // A skin change redraws frame pages and returns them to their roots.
    m_frame->changeScheme(0);
    EXPECT_EQ(m_pages[0]->schemeChanges, 1);
    EXPECT_EQ(m_pages[0]->popsToRoot, 1);
}

TEST_F(OwnLayoutTest, NoFrameItemsMakeAnEmptyFrameThatStillAnswers) {
    Build("");
    EXPECT_TRUE(m_frame->tabPages().empty());
    EXPECT_EQ(m_frame->GetCurTabController(), nullptr);
    EXPECT_EQ(m_frame->tabHost()->selectedTabIndex(), -1);
    m_frame->selectTabByIndex(0);
    m_frame->selectTabByIndexNotChangeView(0);
    m_frame->selectTab("HQ");
    m_frame->selectJYTab();
    m_frame->HideToolBar();
    m_frame->showLeftViewController(true);
    m_frame->changeScheme(1);
    m_frame->onChangeLanguage();
    Settle();
    EXPECT_FALSE(m_driver.Record()->calls().empty());
    // A second build does nothing.
    m_frame->GotoMainView();
    EXPECT_TRUE(m_frame->tabPages().empty());
}

// The column editor a tab strip opens slides in over the whole screen: its
// table reaches the foot of the screen, where the tab bar was.
TEST_F(FrameTest, ColumnEditorCoversTheScreenWhereTheTabBarWas) {
    LaunchToFrame();
    auto* page =
        dynamic_cast<shell::ZavFrameViewController*>(currentTab()->viewControllers().front().get());
    ASSERT_NE(page, nullptr);
    platform::Array shown{platform::Value("沪深"), platform::Value("港股"), platform::Value("基金"),
                          platform::Value("债券")};
    page->OnPushVC(platform::Value(platform::Dictionary{
        {"MSGTYPE", platform::Value("EditViewController")},
        {"PARAM0", platform::Value(shown)},
        {"PARAM1", platform::Value(platform::Array{platform::Value("期权")})}}));
    Settle();
    auto* editor = dynamic_cast<shell::EditViewController*>(currentTab()->topViewController());
    ASSERT_NE(editor, nullptr);
    const double screen = m_driver.screenSize().height;
    const ui::Rect view = editor->view()->convertRectToView(editor->view()->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(view.y() + view.height(), screen);
    const ui::Rect table = editor->table()->convertRectToView(editor->table()->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(table.y() + table.height(), screen);
}

}  // namespace
}  // namespace frametest
