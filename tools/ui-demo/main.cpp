// ui-demo: opens the window with the demo's navigation stack (a table of
// pages: the chart scene, a text field, a web page, a date picker, an
// alert, an action sheet, a local notification and a scrolling page whose
// chart zooms with a pinch).
//
//   ui-demo [--screen 320|375|414] [--scale N]
//   ui-demo --self-check [--screenshot FILE]
//   ui-demo --pages-check [--screenshot-dir DIR]
//
// The self-check opens the window, reads back what the display server
// shows, presses the button through the window's touch input, checks that
// the counter changed on screen, saves a screenshot and exits (0 when all
// went well). It is the window smoke test run under Xvfb. The pages check
// drives the navigation stack (demo_pages_check.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo_pages.h"
#include "demo_pages_check.h"
#include "demo_scene.h"
#include "runloop/run_loop.h"
#include "ui/local_notifications.h"
#include "ui/test_driver.h"
#include "ui/window.h"

extern "C" const char* __lsan_default_suppressions() {
    // Fontconfig, the X client libraries and the web engine keep their
    // state for the life of the process.
    return "leak:libfontconfig.so\nleak:libX11.so\nleak:libxcb\nleak:libQt6XcbQpa\nleak:libdbus\n"
           "leak:libQt6WebEngineCore.so\n";
}

// The web engine (Debian's build, running inside this process) frees some
// objects through a base class of another size than it made them with.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

namespace {

bool SameColor(const ui::Color& a, const ui::Color& b) {
    return std::abs(a.RedByte() - b.RedByte()) <= 4 &&
           std::abs(a.GreenByte() - b.GreenByte()) <= 4 &&
           std::abs(a.BlueByte() - b.BlueByte()) <= 4;
}

int SelfCheck(ui::Window& window, demo::Scene& scene, const std::string& screenshot) {
    window.Show();
    if (!window.WaitUntilExposed(10000)) {
        std::fprintf(stderr, "self-check: the window was not shown\n");
        return 1;
    }
    window.RepaintNow();
    ui::Bitmap before = window.GrabScreen();
    ui::Point buttonMiddle = ui::TestDriver::CenterOf(*scene.button);
    ui::Color background = before.ColorAtPoint({5, 600});
    ui::Color button = before.ColorAtPoint({buttonMiddle.x - 70, buttonMiddle.y});
    if (!SameColor(background, demo::kBackground) || !SameColor(button, demo::kButtonColor)) {
        std::fprintf(stderr, "self-check: unexpected colours on screen: background %s, button %s\n",
                     ui::ToString(background).c_str(), ui::ToString(button).c_str());
        return 1;
    }
    window.TouchDown(1, buttonMiddle);
    window.TouchUp(1, buttonMiddle);
    window.RepaintNow();
    ui::Bitmap after = window.GrabScreen();
    if (scene.presses != 1 || scene.counter->text() != "已点击 1 次") {
        std::fprintf(stderr, "self-check: the press did not reach the button\n");
        return 1;
    }
    // The banner now covers the top of the window.
    ui::Color top = after.ColorAtPoint({2, 2});
    if (SameColor(top, before.ColorAtPoint({2, 2}))) {
        std::fprintf(stderr, "self-check: the banner did not show\n");
        return 1;
    }
    if (!screenshot.empty() && !after.SavePng(screenshot)) {
        std::fprintf(stderr, "self-check: cannot write %s\n", screenshot.c_str());
        return 1;
    }
    // Ctrl-drag is a pinch: two fingers mirrored about the screen's middle
    // line.
    // Dragging from the chart's left towards the middle brings them closer:
    // more candles.
    int candles = scene.chart->candles();
    ui::Point from = ui::TestDriver::CenterOf(*scene.chart);
    from.x -= 150;
    window.SendMouse(ui::Window::MouseAction::kPress, from, true);
    window.SendMouse(ui::Window::MouseAction::kMove, {from.x + 75, from.y}, true);
    window.SendMouse(ui::Window::MouseAction::kRelease, {from.x + 75, from.y}, true);
    if (scene.chart->candles() <= candles) {
        std::fprintf(stderr, "self-check: the pinch did not reach the chart (%d candles)\n",
                     scene.chart->candles());
        return 1;
    }

    // Keys reach the handler; the demo closes its window on Escape.
    std::string typed;
    bool closed = false;
    window.setKeyHandler([&](int key, const std::string& text) {
        if (key == ui::Window::KeyEscape())
            window.Quit();
        else
            typed += text;
        return true;
    });
    window.setCloseHandler([&] { closed = true; });
    // Qt's event loop drives the main run loop: a delayed call posted to it
    // runs inside Exec, types and closes the window, which ends Exec.
    bool ran = false;
    platform::RunLoop::Main().PostDelayed(20, [&] {
        ran = true;
        window.SendKey('A', "a");
        window.SendKey(ui::Window::KeyEscape(), "");
    });
    if (window.Exec(10000) != 0 || !ran) {
        std::fprintf(stderr, "self-check: the run loop did not run under Qt's event loop\n");
        return 1;
    }
    if (typed != "a" || !closed || window.IsVisible()) {
        std::fprintf(stderr, "self-check: keys or close not handled (typed '%s', closed %d)\n",
                     typed.c_str(), int(closed));
        return 1;
    }
    std::printf(
        "self-check: window %dx%d shown, press, pinch, keys and close handled, screenshot %s\n",
        after.width(), after.height(), screenshot.empty() ? "not saved" : screenshot.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ui::Size screen = ui::kScreen47Inch;
    double scale = 1;
    bool selfCheck = false;
    bool pagesCheck = false;
    std::string screenshot;
    std::string screenshotDir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--screen" && i + 1 < argc) {
            int width = std::atoi(argv[++i]);
            screen = width == 320   ? ui::kScreen4Inch
                     : width == 414 ? ui::kScreen55Inch
                                    : ui::kScreen47Inch;
        } else if (arg == "--scale" && i + 1 < argc) {
            scale = std::max(1.0, std::atof(argv[++i]));
        } else if (arg == "--self-check") {
            selfCheck = true;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (arg == "--pages-check") {
            pagesCheck = true;
        } else if (arg == "--screenshot-dir" && i + 1 < argc) {
            screenshotDir = argv[++i];
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--screen 320|375|414] [--scale N] [--self-check] [--screenshot FILE]\n"
                "       [--pages-check] [--screenshot-dir DIR]\n",
                argv[0]);
            return 2;
        }
    }
    ui::Window window(screen, scale, "行情演示");
    int rc = 0;
    if (selfCheck) {
        auto scene = demo::MakeScene(screen.width);
        window.setRootView(scene->root);
        rc = SelfCheck(window, *scene, screenshot);
        window.setRootView(nullptr);
        return rc;
    }
    demo::Pages pages = demo::MakePages(screen.width);
    // The application's badge number shows in the window's title.
    ui::Application::Shared().setBadgeHandler([&window](int badge) {
        window.setTitle(badge > 0 ? "行情演示 (" + std::to_string(badge) + ")" : "行情演示");
    });
    if (pagesCheck) return demo::PagesCheck(window, pages, screenshotDir);
    ui::ViewController::SetRootViewController(window, pages.navigation);
    demo::ShowStatusBarStrip(window);
    window.Show();
    rc = window.Exec();
    ui::ViewController::ClearRootViewController(window);
    return rc;
}
