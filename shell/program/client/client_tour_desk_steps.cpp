#include "client_tour_desk_steps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "ezav_fxt_view.h"
#include "alert_settings_screen.h"
#include "main_frame.h"
#include "stock_page_view.h"
#include "ui/window.h"

namespace client::tour {

namespace {

// The stock page's own K-line, when it shows.
charts::EZavFxtView* PageKLine(Walker& w) {
    for (ui::View* v : w.OfClass("EZavFxtView"))
        if (auto* chart = dynamic_cast<charts::EZavFxtView*>(v);
            chart && !chart->calc().m_bdynaMode)
            return chart;
    return nullptr;
}

// Waits for the page's K-line to hold the bars of the series last chosen.
// A new period keeps the old bars on show until its first answer comes
// (the read count is 0 until then), and that answer hides the cross-hair
// and resets the zoom, so a step that acts before it would see its effect
// undone.
charts::EZavFxtView* PageKLineLoaded(Walker& w) {
    charts::EZavFxtView* chart = nullptr;
    if (!w.WaitFor("the page's K-line with the bars of its period", [&] {
            chart = PageKLine(w);
            return chart != nullptr && chart->calc().m_ReadNum > 0 &&
                   !chart->calc().m_AnalyseData.empty();
        }))
        return nullptr;
    return chart;
}

ui::Point Middle(const ui::View& view) {
    return view.convertRectToView(view.bounds(), nullptr).Center();
}

}  // namespace

Step PageKLineWheel() {
    return Do("the wheel over the page's K-line", [](Walker& w) {
        charts::EZavFxtView* chart = PageKLineLoaded(w);
        if (chart == nullptr) return false;
        const int before = chart->calc().m_DrawNum;
        // Away from the user: fewer bars, as fingers spread apart.
        w.hand().host().Wheel(Middle(*chart), {0, -40}, ui::WheelPhase::kStep);
        w.hand().Pass(200);
        if (chart->calc().m_DrawNum >= before)
            return w.Fail("the wheel did not zoom the K-line in (" +
                          std::to_string(chart->calc().m_DrawNum) + " bars)");
        w.hand().host().Wheel(Middle(*chart), {0, 40}, ui::WheelPhase::kStep);
        w.hand().Pass(200);
        if (chart->calc().m_DrawNum != before)
            return w.Fail("the wheel did not zoom the K-line back out");
        return true;
    });
}

Step PageKLineArrows() {
    return Do("the arrows on the page's K-line", [](Walker& w) {
        charts::EZavFxtView* chart = PageKLineLoaded(w);
        if (chart == nullptr) return false;
        w.hand().PressKey(ui::KeyCode::kLeft);
        w.hand().Pass(100);
        if (!chart->crossShown) return w.Fail("Left shows no cross-hair");
        const int32_t first = chart->calc().cursor;
        w.hand().PressKey(ui::KeyCode::kLeft);
        w.hand().Pass(100);
        if (chart->calc().cursor != first - 1 && first > 0)
            return w.Fail("Left moves the cross-hair to bar " +
                          std::to_string(chart->calc().cursor) + " from " + std::to_string(first));
        w.hand().PressKey(ui::KeyCode::kRight);
        w.hand().Pass(100);
        if (chart->calc().cursor != first) return w.Fail("Right does not move it back");
        return true;
    });
}

Step PageKeysStay() {
    return Do("the page keys on the stock page", [](Walker& w) {
        auto shown = [&w]() -> quotes::EZavGgMainView* {
            const std::vector<ui::View*> pages = w.OfClass("EZavGgMainView");
            return pages.empty() ? nullptr : dynamic_cast<quotes::EZavGgMainView*>(pages.back());
        };
        quotes::EZavGgMainView* page = shown();
        if (page == nullptr) return w.Fail("no stock page");
        const std::string code = page->m_zqcode;
        for (ui::KeyCode key : {ui::KeyCode::kPageDown, ui::KeyCode::kPageUp}) {
            w.hand().PressKey(key);
            w.hand().Pass(700);
            page = shown();
            if (page == nullptr || page->m_zqcode != code) return w.Fail("the page left " + code);
        }
        return true;
    });
}

Step Key(ui::KeyCode code, const std::string& name) {
    return Do("the key " + name, [code](Walker& w) {
        w.hand().PressKey(code);
        w.hand().Pass(500);
        return true;
    });
}

Step EscapeClosesTheKeypad(const std::string& quantity) {
    return Do("Escape on the order form's keypad", [quantity](Walker& w) {
        if (w.OfClass("ZavKeyBoardView").empty()) return w.Fail("no keypad shows");
        w.hand().PressKey(ui::KeyCode::kEscape);
        if (!w.WaitFor("the keypad gone", [&] { return w.OfClass("ZavKeyBoardView").empty(); }))
            return false;
        if (w.OfClass("PKTableViewCell").empty()) return w.Fail("the order form left");
        if (w.OfClassWithText("TextField", quantity) == nullptr)
            return w.Fail("the quantity " + quantity + " is gone");
        return true;
    });
}

Step AlertSettingsAnswered() {
    return Do("the alert settings' answers", [](Walker& w) {
        return w.WaitFor("the answers of the alert settings' queries", [&w] {
            // The navigation the user sees: the search's, when the stock
            // page came from it.
            shell::MainFrame* frame = w.frame();
            const auto nav = frame ? frame->FrontNavigation() : nullptr;
            const auto* screen =
                nav ? dynamic_cast<const quotes::ZavStockNotificationDetailViewController*>(
                          nav->topViewController())
                    : nullptr;
            return screen != nullptr && !screen->awaitingAnswers();
        });
    });
}

Step LeaveAlertSettings() {
    return Do("Escape on the alert settings", [](Walker& w) {
        auto settingsShow = [&] { return w.hand().FindVisibleText("股价涨到") != nullptr; };
        auto failureShows = [&] { return w.hand().FindVisibleText("提醒保存失败") != nullptr; };
        w.hand().PressKey(ui::KeyCode::kEscape);
        if (!w.WaitFor("the screen left or the failure told",
                       [&] { return !settingsShow() || failureShows(); }))
            return false;
        if (!failureShows()) return true;
        // Escape closes the alert; the screen and its values stay.
        w.hand().PressKey(ui::KeyCode::kEscape);
        if (!w.WaitFor("the alert closed", [&] { return !failureShows(); })) return false;
        if (!settingsShow()) return w.Fail("the settings left with the alert");
        if (w.OfClassWithText("TextField", "40.5") == nullptr)
            return w.Fail("the value typed is gone from the settings");
        w.hand().PressKey(ui::KeyCode::kEscape);
        if (!w.WaitFor("the failure told again", failureShows)) return false;
        ui::View* leave = w.hand().FindVisibleText("放弃保存");
        if (leave == nullptr || !w.hand().Tap(*leave)) return w.Fail("no way to leave unsaved");
        return w.WaitFor("the screen left unsaved", [&] { return !settingsShow(); });
    });
}

namespace {

// The screen size and scale the host opened with, for the way back.
std::optional<std::pair<ui::Size, double>>& OpeningScreen() {
    static std::optional<std::pair<ui::Size, double>> opening;
    return opening;
}

}  // namespace

Step ResizeWindow(int width, int height) {
    return Do("the window resized to " + std::to_string(width) + "x" + std::to_string(height),
              [width, height](Walker& w) {
                  ui::RootHost& host = w.hand().host();
                  auto* window = dynamic_cast<ui::Window*>(&host);
                  if (!OpeningScreen())
                      OpeningScreen() =
                          std::make_pair(window ? ui::Size{double(window->windowSize().width),
                                                           double(window->windowSize().height)}
                                                : host.screenSize(),
                                         host.scale());
                  const auto [opened, scale] = *OpeningScreen();
                  if (window) {
                      if (width == 0)
                          window->ResizeWindow(int(opened.width), int(opened.height));
                      else
                          window->ResizeWindow(width, height);
                  } else if (width == 0) {
                      host.SetScreen(opened, scale);
                  } else {
                      // The phone class a window that wide shows at the scale
                      // a desktop gives the opened screen (4/3), as tall as
                      // the window leaves room for.
                      const double points = width * 0.75;
                      const double screen = points < 347 ? 320 : points < 394 ? 375 : 414;
                      host.SetScreen({screen, height * screen / width}, scale);
                  }
                  w.hand().Pass(800);
                  if (window && width != 0 &&
                      (std::lround(window->windowSize().width) != width ||
                       std::lround(window->windowSize().height) != height))
                      return w.Fail("the window stays " +
                                    std::to_string(int(window->windowSize().width)) + "x" +
                                    std::to_string(int(window->windowSize().height)));
                  return true;
              });
}

namespace {

// Each view from `from` down that shows: not hidden, not faded out, with
// some part inside the clip and every clipping view around it; with its
// rectangle on the screen.
void EachShownView(ui::View& from, ui::Rect clip,
                   const std::function<void(ui::View&, ui::Rect)>& see) {
    if (from.isHidden() || from.alpha() <= 0.01) return;
    const ui::Rect rect = from.convertRectToView(from.bounds(), nullptr);
    const ui::Rect visible = rect.Intersection(clip);
    if (!visible.IsEmpty()) see(from, rect);
    const ui::Rect inner = from.clipsToBounds() ? visible : clip;
    for (const ui::ViewPtr& sub : from.subviews()) EachShownView(*sub, inner, see);
}

std::string Named(ui::View& v) { return v.className() + " \"" + v.accessibilityText() + "\""; }

}  // namespace

Step DrawerOutOfSight() {
    return Do("the drawer out of sight and reach", [](Walker& w) {
        shell::MainFrame* frame = w.frame();
        if (frame == nullptr || frame->drawer() == nullptr) return w.Fail("no account drawer");
        if (frame->isDrawerOpen()) return w.Fail("the drawer is open");
        ui::View& drawer = *frame->drawer()->view();
        ui::RootHost& host = w.hand().host();
        const ui::Rect screen{{0, 0}, host.screenSize()};
        for (const ui::View* v = &drawer; v != nullptr; v = v->superview())
            if (v->isHidden() || v->alpha() <= 0.01) return true;
        // A view of the drawer that paints something on the screen.
        std::string shown;
        EachShownView(drawer, screen, [&](ui::View& v, ui::Rect rect) {
            if (shown.empty() && !rect.Intersection(screen).IsEmpty() &&
                (!v.backgroundColor().IsClear() || v.subviews().empty()))
                shown = Named(v);
        });
        if (!shown.empty()) return w.Fail("the drawer shows " + shown + " on the screen");
        // Clicks along the left edge reach the screens, not the drawer.
        for (double y = 20; y < screen.height(); y += 40)
            for (double x : {2.0, 20.0, 40.0, 60.0}) {
                ui::View* hit = host.rootView()->hitTest({x, y}, nullptr);
                if (hit != nullptr && hit->isDescendantOfView(&drawer))
                    return w.Fail("a click at " + std::to_string(int(x)) + "," +
                                  std::to_string(int(y)) + " reaches the drawer's " +
                                  hit->className());
            }
        return true;
    });
}

Step DrawerFitsItsRows() {
    return Do("the open drawer's rows whole", [](Walker& w) {
        shell::MainFrame* frame = w.frame();
        if (frame == nullptr || frame->drawer() == nullptr) return w.Fail("no account drawer");
        if (!frame->isDrawerOpen()) return w.Fail("the drawer is closed");
        // Once it has slid in.
        w.hand().Pass(600);
        ui::View& drawer = *frame->drawer()->view();
        const ui::Rect inside = drawer.convertRectToView(drawer.bounds(), nullptr);
        const ui::Rect screen{{0, 0}, w.hand().host().screenSize()};
        if (inside.MaxX() > screen.MaxX() + 0.5)
            return w.Fail("the drawer reaches beyond the screen's right edge");
        // Every view of it that shows (the rows' titles, arrows, switch and
        // the footer's buttons) lies whole across its width.
        std::string cut;
        EachShownView(drawer, inside, [&](ui::View& v, ui::Rect rect) {
            if (cut.empty() &&
                (rect.MinX() < inside.MinX() - 0.5 || rect.MaxX() > inside.MaxX() + 0.5))
                cut = Named(v);
        });
        if (!cut.empty()) return w.Fail("the drawer cuts " + cut + " at its edge");
        return true;
    });
}

}  // namespace client::tour
