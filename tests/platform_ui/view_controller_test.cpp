// View controllers: the order of life-cycle calls through push, pop, modal
// presentation and tab switches, the navigation bar, and transitions on the
// clock seam.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/animation.h"
#include "ui/button.h"
#include "ui/navigation_controller.h"
#include "ui/tab_bar_controller.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

using Log = std::vector<std::string>;

// Logs its life-cycle calls as "A load", "A willAppear", ...
class Screen : public ViewController {
public:
    Screen(std::string name, Log& log) : m_name(std::move(name)), m_log(log) { setTitle(m_name); }
    void viewDidLoad() override { Add("load"); }
    void viewWillAppear(bool) override { Add("willAppear"); }
    void viewDidAppear(bool) override { Add("didAppear"); }
    void viewWillDisappear(bool) override { Add("willDisappear"); }
    void viewDidDisappear(bool) override { Add("didDisappear"); }

private:
    void Add(const char* what) { m_log.push_back(m_name + " " + what); }
    std::string m_name;
    Log& m_log;
};

struct NavScene {
    TestDriver driver;
    Log log;
    std::shared_ptr<Screen> a = std::make_shared<Screen>("A", log);
    std::shared_ptr<NavigationController> nav = std::make_shared<NavigationController>(a);
    NavScene() {
        ViewController::SetRootViewController(driver, nav);
        driver.RunTurn();
    }
    ~NavScene() { ViewController::ClearRootViewController(driver); }
    Log Take() { return std::exchange(log, {}); }
};

TEST(ViewControllers, PushAndPopCallTheLifeCycleInOrderAfterTheAnimation) {
    NavScene s;
    EXPECT_EQ(s.Take(), (Log{"A load", "A willAppear", "A didAppear"}));

    auto b = std::make_shared<Screen>("B", s.log);
    s.nav->pushViewController(b, true);
    EXPECT_EQ(s.Take(), (Log{"B load", "A willDisappear", "B willAppear"}));
    EXPECT_TRUE(s.nav->isTransitioning());
    EXPECT_EQ(b->navigationController(), s.nav.get());
    // The did calls wait for the animation to end on the clock.
    s.driver.AdvanceClock(349);
    EXPECT_EQ(s.Take(), Log{});
    s.driver.AdvanceClock(1);
    EXPECT_EQ(s.Take(), (Log{"A didDisappear", "B didAppear"}));
    EXPECT_EQ(s.driver.FindByText("B")->className(), "Label");  // the bar's title
    EXPECT_FALSE(s.a->view()->superview());                     // the covered screen left the tree
    EXPECT_EQ(b->view()->frame(), Rect(0, 0, 375, 603));

    // The back button pops.
    Button* back = s.nav->navigationBar().leftButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTitle(), "A");
    s.driver.Tap(*back);
    EXPECT_EQ(s.Take(), (Log{"B willDisappear", "A willAppear"}));
    s.driver.AdvanceClock(400);
    EXPECT_EQ(s.Take(), (Log{"B didDisappear", "A didAppear"}));
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(s.nav->navigationBar().leftButton(), nullptr);  // no back at the root
    EXPECT_EQ(s.nav->popViewControllerAnimated(true), nullptr);
}

TEST(ViewControllers, BarItemViewsAndStackChangeNotices) {
    NavScene s;
    std::vector<size_t> stacks;
    s.nav->didChangeStack = [&](NavigationController& nav) {
        stacks.push_back(nav.viewControllers().size());
    };
    // Custom views stand at the bar's edges, centred in its height, in
    // place of the buttons; a later item without one brings the button
    // back.
    auto b = std::make_shared<Screen>("B", s.log);
    auto left = MakeView<View>(Rect(0, 0, 60, 20));
    auto right = MakeView<View>(Rect(0, 0, 20, 20));
    b->navigationItem().leftBarButtonItem = std::make_shared<BarButtonItem>();
    b->navigationItem().leftBarButtonItem->customView = left;
    b->navigationItem().rightBarButtonItem = std::make_shared<BarButtonItem>();
    b->navigationItem().rightBarButtonItem->customView = right;
    s.nav->pushViewController(b, true);
    s.driver.AdvanceClock(400);
    NavigationBar& bar = s.nav->navigationBar();
    EXPECT_EQ(left->superview(), &bar);
    EXPECT_EQ(bar.leftButton(), nullptr);
    EXPECT_EQ(bar.rightButton(), nullptr);
    const double middle = NavigationBar::kStatusBarHeight + (NavigationBar::kBarHeight - 20) / 2;
    // Custom views keep their size, 8 points in from the bar's edges.
    EXPECT_EQ(left->frame(), Rect(8, middle, 60, 20));
    EXPECT_EQ(right->frame(), Rect(375 - 8 - 20, middle, 20, 20));
    s.nav->popViewControllerAnimated(false);
    s.driver.RunTurn();
    EXPECT_EQ(left->superview(), nullptr);
    EXPECT_EQ(right->superview(), nullptr);
    // Told as each push and pop starts, with the new stack.
    EXPECT_EQ(stacks, (std::vector<size_t>{2, 1}));
}

TEST(ViewControllers, ATitleViewKeepsClearOfTheBarItems) {
    // A title view stays centred on the bar while it fits between the
    // items; a wider one moves aside into the free room, and one wider than
    // the room is narrowed to it, 6 points off each custom item.
    struct Case {
        double leftWidth, rightWidth, titleWidth;
        Rect expected;
    };
    const double top = NavigationBar::kStatusBarHeight + (NavigationBar::kBarHeight - 29) / 2;
    for (const Case& c : {
             Case{30, 30, 200, Rect(87.5, top, 200, 29)},          // fits: centred
             Case{30, 30, 355, Rect(44, top, 375 - 44 - 44, 29)},  // too wide: narrowed
             Case{100, 30, 200, Rect(114, top, 200, 29)},          // moved off the left item
             Case{0, 30, 355, Rect(0, top, 375 - 44, 29)},         // no left item
         }) {
        NavScene s;
        auto b = std::make_shared<Screen>("B", s.log);
        NavigationItem& item = b->navigationItem();
        item.titleView = MakeView<View>(Rect(0, 0, c.titleWidth, 29));
        if (c.leftWidth > 0) {
            item.leftBarButtonItem = std::make_shared<BarButtonItem>();
            item.leftBarButtonItem->customView = MakeView<View>(Rect(0, 0, c.leftWidth, 20));
        } else {
            item.hidesBackButton = true;
        }
        item.rightBarButtonItem = std::make_shared<BarButtonItem>();
        item.rightBarButtonItem->customView = MakeView<View>(Rect(0, 0, c.rightWidth, 20));
        s.nav->pushViewController(b, false);
        s.driver.RunTurn();
        EXPECT_EQ(item.titleView->frame(), c.expected)
            << c.leftWidth << " " << c.rightWidth << " " << c.titleWidth;
    }
}

TEST(ViewControllers, APushDuringATransitionFinishesTheFirstAndPopToRootSkipsTheMiddle) {
    NavScene s;
    s.Take();
    auto b = std::make_shared<Screen>("B", s.log);
    auto c = std::make_shared<Screen>("C", s.log);
    s.nav->pushViewController(b, true);
    s.driver.AdvanceClock(100);
    s.nav->pushViewController(c, true);
    EXPECT_EQ(s.Take(), (Log{"B load", "A willDisappear", "B willAppear", "A didDisappear",
                             "B didAppear", "C load", "B willDisappear", "C willAppear"}));
    s.driver.AdvanceClock(1000);  // the first animation's end changes nothing
    EXPECT_EQ(s.Take(), (Log{"B didDisappear", "C didAppear"}));

    auto popped = s.nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped.size(), 2u);
    // B never shows on the way down.
    EXPECT_EQ(s.Take(), (Log{"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}));
    EXPECT_EQ(s.nav->topViewController(), s.a.get());
}

TEST(ViewControllers, ModalPresentationCoversAndUncoversTheScreenInOrder) {
    NavScene s;
    s.Take();
    auto m = std::make_shared<Screen>("M", s.log);
    bool presented = false;
    s.a->presentViewController(m, true, [&] { presented = true; });
    // The navigation controller (the top container) presents.
    EXPECT_EQ(s.Take(), (Log{"M load", "A willDisappear", "M willAppear"}));
    EXPECT_EQ(s.nav->presentedViewController(), m.get());
    EXPECT_EQ(m->presentingViewController(), s.nav.get());
    s.driver.AdvanceClock(350);
    EXPECT_TRUE(presented);
    EXPECT_EQ(s.Take(), (Log{"A didDisappear", "M didAppear"}));
    EXPECT_EQ(m->view()->frame(), Rect(0, 0, 375, 667));

    // A second presentation while one shows is refused.
    auto other = std::make_shared<Screen>("X", s.log);
    s.nav->presentViewController(other, false);
    EXPECT_EQ(s.nav->presentedViewController(), m.get());

    m->dismissViewControllerAnimated(true);
    EXPECT_EQ(s.Take(), (Log{"M willDisappear", "A willAppear"}));
    s.driver.AdvanceClock(350);
    EXPECT_EQ(s.Take(), (Log{"M didDisappear", "A didAppear"}));
    EXPECT_EQ(s.nav->presentedViewController(), nullptr);
    EXPECT_FALSE(m->view()->superview());
}

// Asserts nothing itself: an animation end that reached a controller already
// freed would be a use-after-free that AddressSanitizer reports.
TEST(ViewControllers, AControllerGoneBeforeItsAnimationEndsIsNotTouched) {
    Log log;
    {
        NavScene s;
        auto m = std::make_shared<Screen>("M", s.log);
        s.nav->presentViewController(m, true);
        ViewController::ClearRootViewController(s.driver);
        s.nav.reset();
        s.a.reset();
        s.driver.AdvanceClock(1000);  // the animation's end finds nothing
    }
}

TEST(ViewControllers, TabsSwitchWithTheLifeCycleAndTheDelegateMayRefuse) {
    TestDriver driver;
    Log log;
    auto one = std::make_shared<Screen>("1", log);
    auto two = std::make_shared<Screen>("2", log);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({one, two});
    ViewController::SetRootViewController(driver, tabs);
    driver.RunTurn();
    EXPECT_EQ(log, (Log{"1 load", "1 willAppear", "1 didAppear"}));
    log.clear();
    EXPECT_EQ(one->tabBarController(), tabs.get());

    bool allow = false;
    tabs->shouldSelectViewController = [&](TabBarController&, ViewController&) { return allow; };
    driver.Tap(*driver.FindByText("2"));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    allow = true;
    driver.Tap(*driver.FindByText("2"));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(log,
              (Log{"2 load", "1 willDisappear", "2 willAppear", "1 didDisappear", "2 didAppear"}));
    EXPECT_EQ(two->view()->frame(), Rect(0, 0, 375, 667 - 49));
    ViewController::ClearRootViewController(driver);
}

TEST(ViewControllers, PopupsComeInAndLeaveByTheirTypeAndBlockTouchesUnderThem) {
    NavScene s;
    s.Take();
    int taps = 0;
    auto under = MakeView<Button>(Rect(0, 0, 375, 100));
    under->setTitle("under", kControlStateNormal);
    under->addTarget([&](Button&) { ++taps; }, kControlEventTouchUpInside);
    s.a->view()->addSubview(under);

    struct Case {
        int type;
        Point start, end;  // the page's centre before coming in and after leaving
    };
    // The page is 200 x 100 over the 375 x 667 screen: centred at (187.5, 333.5).
    const Case cases[] = {
        {1, {187.5, 333.5 + 383.5}, {187.5, 333.5 - 383.5}},
        {4, {187.5, 333.5 - 383.5}, {187.5, 333.5 + 383.5}},
        {6, {187.5 - 287.5, 333.5}, {187.5 + 287.5, 333.5}},
        {8, {187.5 + 287.5, 333.5}, {187.5 + 287.5, 333.5}},
        {0, {187.5, 333.5}, {187.5, 333.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto popup = std::make_shared<Screen>("P", s.log);
        popup->view()->setFrame(Rect(0, 0, 200, 100));
        // The model value is final at once; the drawn one starts off its
        // place.
        s.nav->presentPopupViewController(popup, c.type);
        EXPECT_EQ(popup->view()->center(), (Point{187.5, 333.5}));
        animation::SetInterpolates(true);
        EXPECT_EQ(animation::Presentation(*popup->view()).center, c.start);
        animation::SetInterpolates(false);
        s.nav->presentPopupViewController(std::make_shared<Screen>("Q", s.log), c.type);
        EXPECT_EQ(s.nav->popupViewController(), popup.get());
        s.driver.AdvanceClock(350);
        EXPECT_EQ(s.Take(), (Log{"P load", "P willAppear", "P didAppear"}));
        s.driver.Tap({10, 100});  // on the button under the overlay
        EXPECT_EQ(taps, 0);
        s.nav->dismissPopupViewControllerWithAnimationType(c.type);
        EXPECT_EQ(popup->view()->center(), c.end);
        EXPECT_EQ(s.nav->popupViewController(), nullptr);
        s.driver.AdvanceClock(350);
        EXPECT_EQ(s.Take(), (Log{"P willDisappear", "P didDisappear"}));
        EXPECT_FALSE(popup->view()->superview());
    }
    s.driver.Tap({10, 100});
    EXPECT_EQ(taps, 1);
}

// A picker over a small form: the second pop-up lies over what the first
// covers, is tapped there, and goes without taking the first along.
TEST(ViewControllers, APopupFromAPopupLiesOverWhatTheFirstCovers) {
    NavScene s;
    s.Take();
    auto form = std::make_shared<Screen>("F", s.log);
    form->view()->setFrame(Rect(0, 0, 300, 120));
    s.nav->presentPopupViewController(form, 0);
    s.driver.AdvanceClock(400);
    auto picker = std::make_shared<Screen>("K", s.log);
    picker->view()->setFrame(Rect(0, 0, 300, 400));
    int taps = 0;
    auto row = MakeView<Button>(Rect(0, 350, 300, 50));
    row->addTarget([&](Button&) { ++taps; }, kControlEventTouchUpInside);
    picker->view()->addSubview(row);
    form->presentPopupViewController(picker, 0);
    s.driver.AdvanceClock(400);
    // Centred on the screen the form is centred on, beyond the form's card.
    const Rect shown = picker->view()->convertRectToView(picker->view()->bounds(), nullptr);
    EXPECT_EQ(shown, Rect(37.5, 133.5, 300, 400));
    s.driver.Tap({187.5, 133.5 + 375});
    EXPECT_EQ(taps, 1);
    form->dismissPopupViewControllerWithAnimationType(0);
    s.driver.AdvanceClock(400);
    EXPECT_FALSE(picker->view()->superview());
    EXPECT_EQ(s.nav->popupViewController(), form.get());
    EXPECT_TRUE(form->view()->superview());
}

// A page that lays its close button out at its top right corner from its
// bounds, as the client's cards do.
class Card : public ViewController {
public:
    Card(Size size, uint32_t mask) : m_size(size), m_mask(mask) {}
    void loadView() override {
        setView(MakeView<ControllerView>(this));
        view()->setFrame(Rect({0, 0}, m_size));
        view()->setAutoresizingMask(m_mask);
        close = MakeView<View>();
        view()->addSubview(close);
    }
    void viewDidLayoutSubviews() override {
        close->setFrame(Rect(view()->bounds().width() - 30, 10, 25, 25));
    }
    ViewPtr close;

private:
    Size m_size;
    uint32_t m_mask;
};

// A pop-up shown while the screen changes size (a desk's window made small
// and large again) is placed again in the middle, whole, and lays itself
// out: a card made as wide as the screen less its margins keeps them
// (flexible in width) or is narrowed to them once the screen is narrower
// than the card, a page as large as the screen follows it, a card that
// still fits keeps its size. Back at the first size each is as it was. A
// page on its way out is not brought back.
TEST(ViewControllers, APopupStaysWholeAndLaysItselfOutAtEachSizeOfTheScreen) {
    struct Case {
        const char* what;
        Size size;
        uint32_t mask;
        Rect small;  // its frame on the 320 x 568 screen
        Rect large;  // on the 414 x 736 screen
    };
    const uint32_t kFlexible = kAutoresizingFlexibleWidth, kFixed = kAutoresizingNone;
    const Case cases[] = {
        {"flexible card", {355, 300}, kFlexible, {10, 134, 300, 300}, {10, 218, 394, 300}},
        {"card too wide", {355, 300}, kFixed, {10, 134, 300, 300}, {29.5, 218, 355, 300}},
        {"card that fits", {300, 190}, kFixed, {10, 189, 300, 190}, {57, 273, 300, 190}},
        {"whole screen", {375, 667}, kFixed, {0, 0, 320, 568}, {0, 0, 414, 736}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavScene s;
        auto card = std::make_shared<Card>(c.size, c.mask);
        s.nav->presentPopupViewController(card, 2);
        s.driver.AdvanceClock(400);
        const Rect opened = card->view()->frame();
        for (const auto& [screen, expected] :
             {std::pair{kScreen4Inch, c.small}, std::pair{kScreen55Inch, c.large},
              std::pair{kScreen47Inch, opened}}) {
            s.driver.SetScreen(screen, 2);
            s.driver.RunTurn();
            EXPECT_EQ(card->view()->frame(), expected) << screen.width;
            const Rect close = card->close->convertRectToView(card->close->bounds(), nullptr);
            EXPECT_TRUE(Rect({0, 0}, screen).Contains(close)) << screen.width;
        }
        s.nav->dismissPopupViewControllerWithAnimationType(2);
        s.driver.SetScreen(kScreen4Inch, 2);
        s.driver.RunTurn();
        EXPECT_GE(card->view()->frame().y(), kScreen4Inch.height) << "still below the screen";
        s.driver.AdvanceClock(400);
        EXPECT_FALSE(card->view()->superview());
    }
}

// A title view the bar narrowed in a small screen gets its own width back
// when the screen grows again (a window made small and large again), and a
// width its owner gives it later is its own.
TEST(ViewControllers, ATitleViewNarrowedByASmallScreenGetsItsWidthBack) {
    NavScene s;
    auto b = std::make_shared<Screen>("B", s.log);
    NavigationItem& item = b->navigationItem();
    item.titleView = MakeView<View>(Rect(0, 0, 340, 29));
    item.hidesBackButton = true;
    s.nav->pushViewController(b, false);
    // The width it has at each screen in turn.
    auto widths = [&](std::initializer_list<Size> screens) {
        std::vector<double> out;
        for (Size screen : screens) {
            s.driver.SetScreen(screen, 2);
            s.driver.RunTurn();
            out.push_back(item.titleView->bounds().width());
        }
        return out;
    };
    EXPECT_EQ(widths({kScreen47Inch, kScreen4Inch, kScreen47Inch}),
              (std::vector<double>{340, 320, 340}));
    EXPECT_EQ(item.titleView->center().x, 187.5);
    item.titleView->setBounds(Rect(0, 0, 200, 29));
    EXPECT_EQ(widths({kScreen4Inch, kScreen55Inch}), (std::vector<double>{200, 200}));
}

// A root screen's view loads at the screen's size, so what viewDidLoad
// lays out by the view's size fits the screen, whatever its class.
TEST(ViewControllers, ARootScreenLoadsAtTheScreensSize) {
    struct Sized : ViewController {
        Size loaded;
        void viewDidLoad() override { loaded = view()->bounds().size; }
    };
    for (Size screen : {Size{320, 568}, Size{375, 667}, Size{414, 736}}) {
        TestDriver driver(screen);
        auto c = std::make_shared<Sized>();
        ViewController::SetRootViewController(driver, c);
        EXPECT_EQ(c->loaded, screen);
        ViewController::ClearRootViewController(driver);
    }
}

// An owner that resizes the navigation as it hears of a push (a tab bar
// hiding for the coming screen): the screen comes in at the new size, not
// at the old one until its slide ends.
TEST(ViewControllers, APushedScreenTakesTheSizeTheOwnerGivesAsItHearsOfIt) {
    NavScene s;
    EXPECT_EQ(s.a->view()->frame(), Rect(0, 0, 375, 603));
    s.nav->willShowViewController = [](NavigationController& nav, ViewController&, bool) {
        nav.view()->setFrame(Rect(0, 0, 375, 617));
    };
    auto b = std::make_shared<Screen>("B", s.log);
    s.nav->pushViewController(b, true);
    EXPECT_TRUE(s.nav->isTransitioning());
    EXPECT_EQ(b->view()->frame().size, (Size{375, 553}));
}

TEST(ViewControllers, PoppedAndDismissedScreensAreReleased) {
    NavScene s;
    std::weak_ptr<ViewController> pushed, presented, popup;
    {
        auto b = std::make_shared<Screen>("B", s.log);
        pushed = b;
        s.nav->pushViewController(b, true);
        s.driver.AdvanceClock(400);
        auto m = std::make_shared<Screen>("M", s.log);
        presented = m;
        b->presentViewController(m, true);
        s.driver.AdvanceClock(400);
        auto p = std::make_shared<Screen>("P", s.log);
        popup = p;
        m->presentPopupViewController(p, 1);
        s.driver.AdvanceClock(400);
    }
    presented.lock()->dismissPopupViewControllerWithAnimationType(1);
    s.driver.AdvanceClock(400);
    EXPECT_TRUE(popup.expired());
    presented.lock()->dismissViewControllerAnimated(true);
    s.driver.AdvanceClock(400);
    EXPECT_TRUE(presented.expired());
    s.nav->popViewControllerAnimated(true);
    s.driver.AdvanceClock(400);
    EXPECT_TRUE(pushed.expired());
}

}  // namespace

namespace {

// Sets its bar items up when its view loads, as screens do.
class DressedScreen : public ui::ViewController {
public:
    void viewDidLoad() override {
        auto right = ui::MakeView<ui::Button>(ui::Rect(0, 0, 47, 24));
        right->addTarget([this](ui::Button&) { ++taps; }, ui::kControlEventTouchUpInside);
        auto item = std::make_shared<ui::BarButtonItem>();
        item->customView = right;
        navigationItem().rightBarButtonItem = item;
        navigationItem().titleView = ui::MakeView<ui::Label>(ui::Rect(0, 0, 0, 20));
    }
    int taps = 0;
};

class MarkedBar : public ui::NavigationBar {
public:
    std::string className() const override { return "MarkedBar"; }
};

TEST(ViewControllers, BarShowsTheItemsAPushedScreenSetsUpAndViewsOfItsOwn) {
    ui::TestDriver driver;
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    nav->setNavigationBar(ui::MakeView<MarkedBar>());
    ui::ViewController::SetRootViewController(driver, nav);
    driver.RunTurn();
    EXPECT_EQ(nav->navigationBar().className(), "MarkedBar");

    auto screen = std::make_shared<DressedScreen>();
    nav->pushViewController(screen, true);
    driver.AdvanceClock(500);
    // The items set up by viewDidLoad show at once: the screen's own view
    // at the right edge, centred on the bar, and the title view sized to
    // the room between the buttons.
    ui::View* right = nav->navigationBar().rightCustomView();
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->frame(), ui::Rect(375 - 8 - 47, 20 + 10, 47, 24));
    EXPECT_EQ(nav->navigationBar().rightButton(), nullptr);
    EXPECT_GT(screen->navigationItem().titleView->frame().width(), 0);
    driver.Tap(*right);
    EXPECT_EQ(screen->taps, 1);
    // Set once the view stands, another bar is refused.
    nav->setNavigationBar(ui::MakeView<ui::NavigationBar>());
    EXPECT_EQ(nav->navigationBar().className(), "MarkedBar");
}

// A navigation controller with a back item maker gives every pushed screen
// without a left button of its own the item made for it (once while the
// screen is on the stack); a tap on it pops. The root screen and a screen
// with its own left button get none.
TEST(ViewControllers, PushedScreensGoBackWithTheItemTheControllerMakes) {
    ui::TestDriver driver;
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(driver, nav);
    driver.RunTurn();
    int made = 0;
    nav->setBackItemMaker([&made](std::function<void()> back) {
        ++made;
        auto button = ui::MakeView<ui::Button>(ui::Rect(0, 0, 40, 40));
        button->addTarget([back](ui::Button&) { back(); }, ui::kControlEventTouchUpInside);
        auto item = std::make_shared<ui::BarButtonItem>();
        item->customView = button;
        return item;
    });
    EXPECT_EQ(nav->navigationBar().leftCustomView(), nullptr) << "the root goes nowhere";
    auto plain = std::make_shared<ui::ViewController>();
    nav->pushViewController(plain, false);
    driver.RunTurn();
    ui::View* back = nav->navigationBar().leftCustomView();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(nav->navigationBar().leftButton(), nullptr) << "no plain \"Back\" text";
    nav->UpdateBar();
    EXPECT_EQ(nav->navigationBar().leftCustomView(), back);
    EXPECT_EQ(made, 1);
    // A screen with a left button of its own keeps it.
    auto dressed = std::make_shared<DressedScreen>();
    dressed->navigationItem().leftBarButtonItem = std::make_shared<ui::BarButtonItem>();
    dressed->navigationItem().leftBarButtonItem->title = "关闭";
    nav->pushViewController(dressed, false);
    driver.RunTurn();
    EXPECT_EQ(nav->navigationBar().leftCustomView(), nullptr);
    ASSERT_NE(nav->navigationBar().leftButton(), nullptr);
    nav->popViewControllerAnimated(false);
    driver.RunTurn();
    ASSERT_EQ(nav->navigationBar().leftCustomView(), back);
    driver.Tap(*back);
    driver.AdvanceClock(500);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// A bar and a screen laid out where they already stand ask for no further
// layout: otherwise every screen in a navigation controller was laid out
// again on each turn of the loop, at rest too.
TEST(ViewControllers, ANavigationControllerAtRestRunsNoLayoutPasses) {
    ui::TestDriver driver;
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(driver, nav);
    nav->pushViewController(std::make_shared<DressedScreen>(), false);
    driver.AdvanceClock(500);
    const int settled = driver.passCount();
    driver.RunTurn();
    EXPECT_EQ(driver.passCount(), settled);
    // A screen whose content moved lays itself out once.
    nav->topViewController()->view()->setNeedsLayout();
    driver.RunTurn();
    EXPECT_LE(driver.passCount() - settled, 2);
    const int again = driver.passCount();
    driver.RunTurn();
    EXPECT_EQ(driver.passCount(), again);
    ui::ViewController::ClearRootViewController(driver);
}

}  // namespace
