#include "demo_pages_check.h"

#include <chrono>
#include <cstdio>
#include <functional>

#include "ui/alert_view.h"
#include "ui/status_banner.h"
#include "ui/test_driver.h"
#ifdef DEMO_HAS_WEB
#include "ui/web/web_view.h"
#endif

namespace demo {

namespace {

// Lets the window's event loop run until the condition holds or the bound
// (ms) passes.
bool WaitFor(ui::Window& window, const std::function<bool()>& condition, int boundMillis) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMillis);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        window.Exec(20);
    }
    return true;
}

void TapAt(ui::Window& window, ui::Point p) {
    window.TouchDown(1, p);
    window.TouchUp(1, p);
}

bool Shot(ui::Window& window, const std::string& dir, const std::string& name) {
    window.RepaintNow();
    if (dir.empty()) return true;
    const std::string path = dir + "/" + name + ".png";
    if (window.GrabScreen().SavePng(path)) return true;
    std::fprintf(stderr, "pages check: cannot write %s\n", path.c_str());
    return false;
}

bool Fail(const char* what) {
    std::fprintf(stderr, "pages check: %s\n", what);
    return false;
}

bool Run(ui::Window& window, Pages& pages, const std::string& dir) {
    MenuPage& menu = *pages.menu;
    ui::NavigationController& nav = *pages.navigation;
    auto settled = [&](ui::ViewController* top) {
        return [&nav, top] { return nav.topViewController() == top && !nav.isTransitioning(); };
    };
    window.Show();
    if (!window.WaitUntilExposed(10000)) return Fail("the window was not shown");
    window.RepaintNow();
    if (menu.table->visibleCells().size() != MenuPage::Rows().size())
        return Fail("the menu table does not show its rows");
    if (!Shot(window, dir, "menu")) return false;

    // The text field page, opened by a tap on its row; digits typed.
    auto rowMiddle = [&](int row) {
        ui::Rect r = menu.table->rectForRowAtIndexPath({0, row});
        return menu.table->convertPointToView(r.Center(), nullptr);
    };
    TapAt(window, rowMiddle(1));
    if (!menu.textPage || !WaitFor(window, settled(menu.textPage.get()), 5000))
        return Fail("the text field page did not open");
    TapAt(window, ui::TestDriver::CenterOf(*menu.textPage->field));
    for (char c : std::string("600000")) window.SendKey(c, std::string(1, c));
    if (menu.textPage->field->text() != "600000") return Fail("typing did not reach the field");
    if (!Shot(window, dir, "text-field")) return false;
    nav.popViewControllerAnimated(true);
    if (!WaitFor(window, settled(&menu), 5000)) return Fail("back did not return to the menu");

    // The styling page: attributed text, styled boxes, a radial gradient
    // and crisp thin lines.
    menu.Open(7);
    if (!menu.stylePage || !WaitFor(window, settled(menu.stylePage.get()), 5000))
        return Fail("the styling page did not open");
    if (!Shot(window, dir, "style")) return false;
    nav.popViewControllerAnimated(false);
    if (!WaitFor(window, settled(&menu), 5000)) return Fail("back did not return to the menu");

#ifdef DEMO_HAS_WEB
    // The web page: its script asks the client on load and shows the answer.
    TapAt(window, rowMiddle(2));
    if (!menu.webPage || !WaitFor(window, settled(menu.webPage.get()), 5000))
        return Fail("the web page did not open");
    ui::WebView& web = *menu.webPage->web;
    if (!WaitFor(
            window, [&] { return web.title() == "回答:ping 600000"; }, 30000))
        return Fail("the web page got no answer through the script bridge");
    if (!WaitFor(
            window, [&] { return web.snapshot() != nullptr; }, 5000))
        return Fail("the web page was not drawn");
    window.Exec(600);  // its last picture after the answer
    if (!Shot(window, dir, "web-page")) return false;
    // What the display shows is the page (its background), not the menu.
    const ui::Color shown = window.GrabScreen().ColorAtPoint({200, 500});
    if (shown.RedByte() != 244 || shown.GreenByte() != 246 || shown.BlueByte() != 250)
        return Fail("the display does not show the web page");
    nav.popViewControllerAnimated(false);
#endif

    menu.Open(4);
    if (!WaitFor(
            window, [] { return ui::AlertView::Showing() != nullptr; }, 5000))
        return Fail("the alert did not show");
    window.Exec(300);  // faded in
    if (!Shot(window, dir, "alert")) return false;
    ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);

    // A local notification while in the background: a banner two seconds
    // later, the badge in the window's title; a tap on the banner opens it.
    menu.Open(6);
    ui::View* banner = nullptr;
    auto findBanner = [&] {
        for (auto& v : window.rootView()->subviews())
            if (v->className() == "StatusBarBanner") banner = v.get();
        return banner != nullptr;
    };
    if (!WaitFor(window, findBanner, 10000)) return Fail("the notification's banner did not show");
    if (window.title().find("(1)") == std::string::npos)
        return Fail("the badge does not show in the window's title");
    if (!Shot(window, dir, "notification")) return false;
    auto& button = static_cast<ui::StatusBarBanner&>(*banner).titleButton();
    TapAt(window, ui::TestDriver::CenterOf(button));
    if (!WaitFor(
            window, [] { return ui::AlertView::Showing() != nullptr; }, 5000))
        return Fail("tapping the banner did not open the notification");
    ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
    if (window.title().find('(') != std::string::npos)
        return Fail("opening the notification did not lower the badge");
    return true;
}

}  // namespace

int PagesCheck(ui::Window& window, Pages& pages, const std::string& screenshotDir) {
    ui::ViewController::SetRootViewController(window, pages.navigation);
    ShowStatusBarStrip(window);
    const bool ok = Run(window, pages, screenshotDir);
    ui::ViewController::ClearRootViewController(window);
    if (ok)
        std::printf(
            "pages check: menu, text field, web page, styling, alert and notification shown and "
            "driven\n");
    return ok ? 0 : 1;
}

}  // namespace demo
