// A pop-up in the window, presented by a page inside a tab's navigation (as
// the client's pages present their login and unlock pop-ups, behind the
// page's mask), and an alert: the whole window dims, the navigation's bar
// and the tab bar included, no click outside the panel reaches what lies
// under it, and the panel sits in the middle of the window; all of it
// again once the window is made small (400 by 700), and when it is made
// small while the panel shows. Runs on Qt's offscreen platform and, with
// the other Window tests, in an Xvfb window scaled by 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "runloop/run_loop.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"
#include "ui/popup_mask.h"
#include "ui/tab_bar_controller.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace windowpopup {

using namespace ui;

void OffscreenUnlessTold() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

// A small white panel, as the login card is.
class PopupPanel : public ViewController {
public:
    void loadView() override {
        setView(MakeView<View>(Rect(0, 0, 240, 160)));
        view()->setBackgroundColor(Color::White());
    }
};

// A page with a light background of its own.
class LightPage : public ViewController {
public:
    void viewDidLoad() override { view()->setBackgroundColor(Color::FromWhite(0.9)); }
};

double Brightness(const Color& c) { return c.r + c.g + c.b; }

// Points near every edge and corner of the screen, outside a panel in the
// middle: the navigation's bar, the tab bar, the sides.
std::vector<Point> EdgePoints(Size screen) {
    const double w = screen.width, h = screen.height;
    return {{5, 5},          {w / 2, 25}, {w - 5, 5},      {5, h / 2},     {w - 5, h / 2},
            {w - 20, h / 4}, {5, h - 5},  {w / 2, h - 20}, {w - 5, h - 5}, {w * 0.9, h * 0.9}};
}

// The window on a manual clock showing two tabs, the first a navigation
// holding a page, as the client's frame lies.
struct TabsWindow {
    bool offscreen = (OffscreenUnlessTold(), true);
    clib::ManualClock clock;
    clib::ScopedClock scope{&clock};
    Window window{kScreen47Inch, 2, "pop-up", Window::Sizing::kFitsDesktop};
    std::shared_ptr<LightPage> page = std::make_shared<LightPage>();
    std::shared_ptr<TabBarController> tabs = std::make_shared<TabBarController>();

    TabsWindow() {
        tabs->setViewControllers(
            {std::make_shared<NavigationController>(page), std::make_shared<LightPage>()});
        ViewController::SetRootViewController(window, tabs);
        window.Show();
    }
    ~TabsWindow() { ViewController::ClearRootViewController(window); }
    // Animations and the layout done, the window painted.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            clock.Advance(1000);
            platform::RunLoop::Main().RunDue();
            window.RepaintNow();
        }
    }
    // A click on the second tab's button.
    void ClickOtherTab() {
        const Size screen = window.screenSize();
        const Point at{screen.width * 3 / 4, screen.height - TabBarController::kTabBarHeight / 2};
        window.SendMouse(Window::MouseAction::kPress, at, false);
        window.SendMouse(Window::MouseAction::kRelease, at, false);
    }
};

TEST(Window, APopUpFromAPageDimsAndBlocksTheWholeWindowAtAnySize) {
    TabsWindow rig;
    Window& window = rig.window;
    ViewController* page = rig.page.get();
    ASSERT_TRUE(window.WaitUntilExposed(5000));
    auto settle = [&rig] { rig.Settle(); };
    settle();

    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{400, 700}}) {
        const std::string size = width == 0 ? std::string("as opened")
                                            : std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        if (width != 0) window.ResizeWindow(width, height);
        settle();
        const Size screen = window.screenSize();
        const Bitmap before = window.GrabScreen();

        // As the client's pages do: the page's mask, then its pop-up.
        PopupMask mask(20000);
        mask.Show(*page->view());
        auto panel = std::make_shared<PopupPanel>();
        page->presentPopupViewController(panel, 0);
        settle();
        const Bitmap after = window.GrabScreen();
        for (const Point& p : EdgePoints(screen)) {
            const double was = Brightness(before.ColorAtPoint(p));
            const double now = Brightness(after.ColorAtPoint(p));
            EXPECT_GT(was, 0.3) << p.x << "," << p.y;
            EXPECT_LT(now, was * 0.6 + 0.01) << "undimmed at " << p.x << "," << p.y;
        }
        // In the middle of the window, whole.
        const Rect card = panel->view()->convertRectToView(panel->view()->bounds(), nullptr);
        EXPECT_NEAR(card.Center().x, screen.width / 2, 1);
        EXPECT_NEAR(card.Center().y, screen.height / 2, 1);
        EXPECT_EQ(after.ColorAtPoint(card.Center()), Color::White());
        // A click on the other tab's button reaches nothing.
        rig.ClickOtherTab();
        EXPECT_EQ(rig.tabs->selectedIndex(), 0);

        // Made small while it shows: it still covers all (the page's light
        // grey, 2.7, shows at about half).
        if (width == 0) {
            window.ResizeWindow(400, 700);
            settle();
            const Bitmap small = window.GrabScreen();
            const Size now = window.screenSize();
            for (const Point& p : EdgePoints(now))
                EXPECT_LT(Brightness(small.ColorAtPoint(p)), 1.62)
                    << "undimmed at " << p.x << "," << p.y << " after the resize";
            const Rect moved = panel->view()->convertRectToView(panel->view()->bounds(), nullptr);
            EXPECT_NEAR(moved.Center().x, now.width / 2, 1);
            EXPECT_NEAR(moved.Center().y, now.height / 2, 1);
        }
        page->dismissPopupViewControllerWithAnimationType(0);
        mask.Hide();
        settle();
        // Gone: the tab takes clicks again.
        EXPECT_EQ(page->popupViewController(), nullptr);
        rig.ClickOtherTab();
        EXPECT_EQ(rig.tabs->selectedIndex(), 1);
        rig.tabs->setSelectedIndex(0);
        settle();
    }
}

TEST(Window, AnAlertKeepsTheWholeWindowDimmedAndBlockedWhenTheWindowIsResized) {
    TabsWindow rig;
    Window& window = rig.window;
    ASSERT_TRUE(window.WaitUntilExposed(5000));
    auto settle = [&rig] { rig.Settle(); };
    settle();
    // The small window's picture without the alert, then back to the size
    // the window opened at.
    const Size opened = window.windowSize();
    window.ResizeWindow(400, 700);
    settle();
    const Bitmap before = window.GrabScreen();
    window.ResizeWindow(int(opened.width), int(opened.height));
    settle();

    auto alert = std::make_shared<AlertView>("提示", "交易已经退出", nullptr, "ok");
    alert->show();
    settle();
    window.ResizeWindow(400, 700);
    settle();
    const Size screen = window.screenSize();
    const Bitmap grab = window.GrabScreen();
    for (const Point& p : EdgePoints(screen)) {
        const double was = Brightness(before.ColorAtPoint(p));
        EXPECT_LT(Brightness(grab.ColorAtPoint(p)), was * 0.7 + 0.01)
            << "undimmed at " << p.x << "," << p.y;
    }
    const Rect panel = alert->convertRectToView(alert->bounds(), nullptr);
    EXPECT_NEAR(panel.Center().x, screen.width / 2, 1);
    EXPECT_NEAR(panel.Center().y, screen.height / 2, 1);
    rig.ClickOtherTab();
    EXPECT_EQ(rig.tabs->selectedIndex(), 0);
    alert->dismissWithClickedButtonIndex(0, false);
    settle();
}

}  // namespace windowpopup
