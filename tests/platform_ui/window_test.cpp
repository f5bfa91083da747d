// The window on Qt's offscreen platform: painted with one canvas pixel for
// each of the screen's pixels, read back with the scale those pixels have,
// and animation frames paced by the screen's refresh. Run once as is and
// once in a real X window (Xvfb) on a screen scaled by 2 with
// QT_SCALE_FACTOR=2 (the platform_ui_window_scale2 test): the offscreen
// platform keeps its windows' pixels at one a window pixel whatever the
// scale, so only a display server shows the difference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "clock/clock.h"
#include "runloop/run_loop.h"
#include "ui/button.h"
#include "ui/clipboard.h"
#include "ui/navigation_controller.h"
#include "ui/scroll_view.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"
#include "ui/window.h"
#include "wheel_recorder.h"

namespace {

using namespace ui;

// The window opens on Qt's offscreen platform unless told otherwise.
void Headless() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

// The screen's pixels a window pixel, as the environment sets it.
double ScreenPixelRatio() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor && std::atof(factor) > 0 ? std::atof(factor) : 1;
}

TEST(Window, PaintsAndReadsBackTheScreensOwnPixels) {
    Headless();
    const double ratio = ScreenPixelRatio();
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Window window(kScreen47Inch, scale, "pixels");
        auto root = MakeView<View>();
        root->setBackgroundColor(Color::White());
        // A black stripe one screen pixel wide: blurred, it turns grey and
        // spreads to its neighbours.
        const double pixel = 1 / (scale * ratio);
        auto stripe = MakeView<View>(Rect(10, 10, pixel, 30));
        stripe->setBackgroundColor(Color::Black());
        root->addSubview(stripe);
        window.setRootView(root);
        window.Show();
        ASSERT_TRUE(window.WaitUntilExposed(5000));
        window.RepaintNow();
        Bitmap grab = window.GrabScreen();
        EXPECT_EQ(grab.width(), std::lround(kScreen47Inch.width * scale * ratio));
        EXPECT_DOUBLE_EQ(grab.scale(), scale * ratio);
        EXPECT_EQ(grab.ColorAtPoint({10 + pixel / 2, 20}), Color::Black());
        EXPECT_EQ(grab.ColorAtPoint({10 - pixel / 2, 20}), Color::White());
        EXPECT_EQ(grab.ColorAtPoint({10 + 1.5 * pixel, 20}), Color::White());
        EXPECT_EQ(grab.ColorAtPoint({300, 300}), Color::White());
        window.setRootView(nullptr);
    }
}

TEST(Window, PaintsOnlyWhatChangedInTheScreensOwnPixels) {
    Headless();
    const double ratio = ScreenPixelRatio();
    Window window(kScreen47Inch, 2, "changes");
    auto root = MakeView<View>();
    root->setBackgroundColor(Color::White());
    auto box = MakeView<View>(Rect(100.5, 200, 20, 10));
    box->setBackgroundColor(Color::Red());
    root->addSubview(box);
    window.setRootView(root);
    window.Show();
    ASSERT_TRUE(window.WaitUntilExposed(5000));
    window.RepaintNow();
    box->setBackgroundColor(Color::Blue());
    window.RepaintNow();
    // Two canvas pixels a point at scale 2, times the screen's ratio.
    const double px = 2 * ratio;
    ASSERT_EQ(window.LastPaintedPixels().size(), 1u);
    EXPECT_EQ(window.LastPaintedPixels()[0], Rect(100.5 * px, 200 * px, 20 * px, 10 * px));
    Bitmap grab = window.GrabScreen();
    EXPECT_EQ(grab.ColorAtPoint({110, 205}), Color::Blue());
    EXPECT_EQ(grab.ColorAtPoint({99, 205}), Color::White());
    // Moved: its old and new places, nothing else (in the upper part, which
    // a 1600-pixel screen at ratio 2 shows).
    box->setCenter({200.5, 305});
    window.RepaintNow();
    double area = 0;
    for (const Rect& r : window.LastPaintedPixels()) area += r.width() * r.height();
    EXPECT_EQ(area, 2 * (20 * px) * (10 * px));
    grab = window.GrabScreen();
    EXPECT_EQ(grab.ColorAtPoint({110, 205}), Color::White());
    EXPECT_EQ(grab.ColorAtPoint({200, 305}), Color::Blue());
    window.setRootView(nullptr);
}

// Notes the clock seam's time whenever the window paints it, and makes
// each paint cost 5 ms of that clock.
class FrameLog : public View {
public:
    FrameLog(clib::ManualClock& clock, std::vector<int64_t>& frames)
        : m_clock(clock), m_frames(frames) {}
    void drawOverSubviews() override {
        m_frames.push_back(clib::ClockMonotonicMillis());
        m_clock.Advance(5);
    }

private:
    clib::ManualClock& m_clock;
    std::vector<int64_t>& m_frames;
};

TEST(Window, AnimationFramesKeepTheRefreshRateHoweverLongPaintingTakes) {
    Headless();
    clib::ManualClock clock;
    clib::ScopedClock scope(&clock);
    std::vector<int64_t> frames;
    {
        Window window(kScreen47Inch, 2, "frames");
        auto root = MakeView<FrameLog>(clock, frames);
        auto box = MakeView<View>(Rect(0, 0, 50, 50));
        root->addSubview(box);
        window.setRootView(root);
        window.Show();
        ASSERT_TRUE(window.WaitUntilExposed(5000));
        View::animate(1, [&] { box->setCenter({300, 500}); });
        window.RepaintNow();
        frames.clear();
        // 300 ms, a millisecond at a time.
        for (int ms = 0; ms < 300; ++ms) {
            clock.Advance(1);
            platform::RunLoop::Main().RunDue();
            window.ProcessPendingEvents();
        }
        window.setRootView(nullptr);
    }
    platform::RunLoop::Main().RunDue();
    // The offscreen screen refreshes 60 times a second: a frame every 16 or
    // 17 ms (16 ms after each 5 ms paint would be every 21 ms).
    ASSERT_GE(frames.size(), 17u);
    for (size_t i = 1; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(frames[i] - frames[i - 1], 16);
        EXPECT_LE(frames[i] - frames[i - 1], 17);
    }
}

// Qt's key, wheel, pointer and input-method events reach the tree as the
// tree's own: Tab focuses the field, keys and shortcuts edit it through the
// desktop's clipboard, the input method composes and commits and is told
// where the caret is, the pointer lights a button up, a wheel notch scrolls
// the scroll view under the pointer.
TEST(Window, KeysTheWheelAndTheInputMethodReachTheTree) {
    Headless();
    clib::ManualClock clock;
    clib::ScopedClock scope(&clock);
    Window window(kScreen47Inch, 2, "input");
    auto scroll = MakeView<ScrollView>(Rect(0, 0, 375, 667));
    scroll->setContentSize({375, 2000});
    auto field = MakeView<TextField>(Rect(20, 100, 300, 40));
    auto button = MakeView<Button>(Rect(20, 200, 100, 40));
    scroll->addSubview(field);
    scroll->addSubview(button);
    window.setRootView(scroll);
    window.Show();
    ASSERT_TRUE(window.WaitUntilExposed(5000));
    window.RepaintNow();

    window.SendKey(Window::KeyTab(), "\t");
    ASSERT_TRUE(field->isFirstResponder());
    window.SendKey('6', "6");
    window.SendKey('0', "0");
    window.SendKey(Window::KeyLeft(), "");
    window.SendKey(Window::KeyLeft(), "", kModifierShift);
    EXPECT_EQ(field->selectedRange(), (TextField::Range{0, 1}));
    window.SendKey('C', "\x03", kModifierControl);
    EXPECT_EQ(Clipboard::Current().text(), "6");
    window.SendKey(Window::KeyEnd(), "");
    window.SendKey('V', "\x16", kModifierControl);
    EXPECT_EQ(field->text(), "606");

    window.SendInputMethod("平安", 1, "");
    EXPECT_EQ(field->composingText(), "平安");
    // The caret's box in window pixels, back in points: where the field
    // says the caret is, to the pixel.
    const Rect asked = window.InputMethodCursorRectangle();
    const Rect caret = window.InputMethodCaretRect();
    EXPECT_NEAR(asked.x(), caret.x(), 0.5);
    EXPECT_NEAR(asked.y(), caret.y(), 0.5);
    EXPECT_NEAR(asked.height(), caret.height(), 1);
    window.SendInputMethod("", 0, "平安");
    EXPECT_EQ(field->text(), "606平安");

    window.SendMouse(Window::MouseAction::kHover, {60, 220}, false);
    EXPECT_TRUE(button->isHovered());
    window.SendMouse(Window::MouseAction::kHover, {60, 300}, false);
    EXPECT_FALSE(button->isHovered());
    window.SendMouse(Window::MouseAction::kHover, {60, 220}, false);
    window.SendMouse(Window::MouseAction::kLeave, {}, false);
    EXPECT_FALSE(button->isHovered());

    // A notch towards the user scrolls the content 40 points on.
    window.SendWheel({200, 400}, 0, -120);
    for (int ms = 0; ms < int(ScrollView::kWheelGlideMillis) + 20; ++ms) {
        clock.Advance(1);
        platform::RunLoop::Main().RunDue();
    }
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 40}));
    window.setRootView(nullptr);
}

TEST(Window, EscapeGoesBackOnTheScreensAndNeverClosesTheWindow) {
    Headless();
    clib::ManualClock clock;
    clib::ScopedClock scope(&clock);
    Window window(kScreen47Inch, 2, "escape");
    auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    ViewController::SetRootViewController(window, nav);
    auto pushed = std::make_shared<ViewController>();
    auto chart = MakeView<WheelRecorder>(Rect(0, 100, 375, 200));
    pushed->view()->addSubview(chart);
    nav->pushViewController(pushed, false);
    window.Show();
    ASSERT_TRUE(window.WaitUntilExposed(5000));
    window.RepaintNow();

    // A notch away from the user over the chart: the chart's, not a scroll.
    window.SendWheel({100, 250}, 0, 120);
    EXPECT_EQ(chart->steps, std::vector<double>{-40});

    window.SendKey(Window::KeyEscape(), "");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(window.IsVisible());
    // Nothing left to go back to: the key changes nothing.
    window.SendKey(Window::KeyEscape(), "");
    EXPECT_TRUE(window.IsVisible());
    ViewController::ClearRootViewController(window);
}

// A root screen with a bar on its bottom edge, as the tab bar lies, and a
// button in its top left corner.
class EdgeScreen : public ViewController {
public:
    void viewDidLoad() override {
        bar = MakeView<View>();
        bar->setBackgroundColor(Color::Red());
        view()->addSubview(bar);
        button = MakeView<Button>(Rect(10, 10, 80, 40));
        button->addTarget([this](Button&) { ++taps; }, kControlEventTouchUpInside);
        view()->addSubview(button);
        view()->setBackgroundColor(Color::White());
    }
    void viewWillLayoutSubviews() override {
        const Rect b = view()->bounds();
        bar->setFrame(Rect(0, b.height() - 50, b.width(), 50));
    }
    ViewPtr bar;
    std::shared_ptr<Button> button;
    int taps = 0;
};

// The window on a desktop: it opens with the whole screen class inside the
// desktop's free area, a resize lays the screen out again (the width picks
// the class, the height is filled: the bar stays on the bottom edge), a
// window wider than the class shows it centred with taps still landing on
// the views under them, and a screen that asks for landscape turns the
// window, which stands up again at its old size afterwards.
TEST(Window, OnTheDesktopItFitsResizesAndTurns) {
    Headless();
    Window window(kScreen47Inch, 2, "desktop", Window::Sizing::kFitsDesktop);
    const Size area = Window::DesktopArea();
    const double opened = window.scale();
    EXPECT_EQ(window.screenSize(), kScreen47Inch);
    EXPECT_LE(opened, 2);
    EXPECT_LE(window.windowSize().width, area.width);
    EXPECT_LE(window.windowSize().height, area.height);
    // As large as fits: at scale 2, or filling the area one way.
    EXPECT_TRUE(opened == 2 || window.windowSize().height >= area.height - 1 ||
                window.windowSize().width >= area.width - 1);
    auto screen = std::make_shared<EdgeScreen>();
    ViewController::SetRootViewController(window, screen);
    window.Show();
    ASSERT_TRUE(window.WaitUntilExposed(5000));

    // As wide as the 414 class at the opening scale and shorter (a window
    // larger than the desktop would show black where it leaves it).
    window.ResizeWindow(int(std::lround(414 * opened)), int(std::lround(600 * opened)));
    window.RepaintNow();
    EXPECT_EQ(window.screenSize().width, 414);
    EXPECT_NEAR(window.screenSize().height, 600, 2);
    const Rect bar = screen->bar->frame();
    EXPECT_EQ(bar.MaxY(), window.screenSize().height);
    EXPECT_EQ(bar.width(), 414);
    Bitmap grab = window.GrabScreen();
    EXPECT_EQ(grab.ColorAtPoint({200, window.screenSize().height - 10}), Color::Red());
    EXPECT_EQ(grab.ColorAtPoint({200, window.screenSize().height - 60}), Color::White());

    // Much wider than tall: the class is centred; a click on the button
    // reaches it.
    window.ResizeWindow(int(std::lround(1200 * opened)), int(std::lround(600 * opened)));
    window.RepaintNow();
    EXPECT_EQ(window.screenSize().width, 414);
    EXPECT_GT(window.canvasOrigin().x, 0);
    window.SendMouse(Window::MouseAction::kPress, {50, 30}, false);
    window.SendMouse(Window::MouseAction::kRelease, {50, 30}, false);
    EXPECT_EQ(screen->taps, 1);

    // Landscape while asked for, then upright at the size it had.
    window.ResizeWindow(int(std::lround(375 * opened)), int(std::lround(667 * opened)));
    const Size upright = window.windowSize();
    const Size uprightScreen = window.screenSize();
    int owner = 0;
    ASSERT_TRUE(window.RequestLandscape(&owner));
    window.RepaintNow();
    EXPECT_GT(window.windowSize().width, window.windowSize().height);
    EXPECT_EQ(window.screenSize().height, 375);
    EXPECT_EQ(screen->bar->frame().width(), window.screenSize().width);
    EXPECT_EQ(window.portraitScreenSize().width, 375);
    RootHost::ReleaseLandscape(&owner);
    window.RepaintNow();
    EXPECT_FALSE(window.isLandscape());
    EXPECT_EQ(window.windowSize(), upright);
    EXPECT_EQ(window.screenSize(), uprightScreen);
    ViewController::ClearRootViewController(window);
}

}  // namespace
