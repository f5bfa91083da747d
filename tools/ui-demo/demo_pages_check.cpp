#include "demo_pages_check.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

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

    // The quote grid, scrolled down and sideways: the header row and the
    // name column stay.
    TapAt(window, rowMiddle(7));
    if (!menu.gridPage || !WaitFor(window, settled(menu.gridPage.get()), 5000))
        return Fail("the quote grid page did not open");
    ui::GridView& grid = *menu.gridPage->grid;
    if (!Shot(window, dir, "grid")) return false;
    grid.setContentOffset({150, 200});
    window.RepaintNow();
    const ui::Rect corner =
        grid.cellAtIndex({ui::GridIndex::kHeaderRow, 0})->convertRectToView({0, 0, 1, 1}, nullptr);
    if (corner.origin != grid.convertPointToView(grid.contentOffset(), nullptr))
        return Fail("the grid's header row and name column did not stay");
    if (!Shot(window, dir, "grid-scrolled")) return false;
    nav.popViewControllerAnimated(false);
    if (!WaitFor(window, settled(&menu), 5000)) return Fail("back did not return to the menu");

    // The table in editing mode, a row's delete button shown.
    TapAt(window, rowMiddle(8));
    if (!menu.editPage || !WaitFor(window, settled(menu.editPage.get()), 5000))
        return Fail("the editing table page did not open");
    ui::TableView& edited = *menu.editPage->table;
    ui::TableViewCell* second = edited.cellForRowAtIndexPath({0, 1});
    if (!second || second->editingControl() != ui::TableViewCell::EditingControl::kDelete)
        return Fail("the editing table shows no delete controls");
    TapAt(window, second->convertPointToView({19, second->bounds().height() / 2}, nullptr));
    if (!second->isShowingDeleteConfirmation()) return Fail("the delete control did nothing");
    if (!Shot(window, dir, "edit-table")) return false;
    nav.popViewControllerAnimated(false);
    if (!WaitFor(window, settled(&menu), 5000)) return Fail("back did not return to the menu");

    // The order form: Tab into the first field, digits, Tab on, the name
    // composed by the input method (shown underlined, with the caret after
    // it) and then committed.
    menu.Open(10);
    if (!menu.formPage || !WaitFor(window, settled(menu.formPage.get()), 5000))
        return Fail("the form page did not open");
    FormPage& form = *menu.formPage;
    window.SendKey(ui::Window::KeyTab(), "\t");
    for (char c : std::string("000001")) window.SendKey(c, std::string(1, c));
    if (form.code->text() != "000001") return Fail("Tab and typing did not reach the code field");
    window.SendKey(ui::Window::KeyTab(), "\t");
    if (!form.name->isFirstResponder()) return Fail("Tab did not move on to the name field");
    window.SendInputMethod("平安", 2, "");
    const ui::Rect caret = window.InputMethodCursorRectangle();
    const ui::Rect field = form.name->convertRectToView(form.name->bounds(), nullptr);
    if (!field.Contains(caret.Center()))
        return Fail("the input method's cursor rectangle is not in the name field");
    if (!Shot(window, dir, "form")) return false;
    window.SendInputMethod("", 0, "平安");
    if (form.name->text() != "平安") return Fail("the input method's text was not committed");
    nav.popViewControllerAnimated(false);

    // The styling page: attributed text, styled boxes, a radial gradient
    // and crisp thin lines.
    menu.Open(11);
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

    // The chart in the scrolling page: two fingers apart zoom it in (fewer
    // candles) and leave the page where it is; a drag up scrolls the page.
    TapAt(window, rowMiddle(9));
    if (!menu.zoomPage || !WaitFor(window, settled(menu.zoomPage.get()), 5000))
        return Fail("the chart page did not open");
    ZoomPage& zoom = *menu.zoomPage;
    const int candles = zoom.chart->candles();
    const ui::Point mid = ui::TestDriver::CenterOf(*zoom.chart);
    for (int step = 0; step <= 8; ++step) {
        const double half = 30 + step * 4;
        const std::vector<std::pair<int, ui::Point>> fingers = {{1, {mid.x - half, mid.y}},
                                                                {2, {mid.x + half, mid.y}}};
        if (step == 0)
            window.TouchesDown(fingers);
        else if (step < 8)
            window.TouchesMove(fingers);
        else
            window.TouchesUp(fingers);
    }
    window.Exec(50);
    if (zoom.chart->candles() >= candles) return Fail("the pinch did not zoom the chart");
    if (zoom.page->contentOffset() != ui::Point{0, 0}) return Fail("the pinch scrolled the page");
    if (!Shot(window, dir, "pinch-zoomed-chart")) return false;
    const ui::Point low{mid.x, mid.y + 300};  // on the quote lines
    window.TouchDown(1, low);
    for (int step = 1; step <= 5; ++step) window.TouchMove(1, {low.x, low.y - step * 40});
    window.TouchUp(1, {low.x, low.y - 200});
    if (zoom.page->contentOffset().y <= 0) return Fail("a drag up did not scroll the page");
    nav.popViewControllerAnimated(false);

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
            "pages check: menu, text field, quote grid, editing table, form, styling, web page, "
            "chart pinch, alert and notification shown and driven\n");
    return ok ? 0 : 1;
}

}  // namespace demo
