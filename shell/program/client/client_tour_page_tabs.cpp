#include "client_tour_page_tabs.h"

#include <algorithm>
#include <cmath>

#include "page_tab_bar.h"

namespace client::tour {

namespace {

// How many drags of the page at most before the tab is in place.
constexpr int kMostDrags = 12;
// How long the finger rests before it lifts, so that the page stops where
// the drag left it instead of running on.
constexpr int64_t kRestMillis = 150;
// How long the page is given to come to rest before a tap, how long a tap
// to choose its tab, and how many taps at most.
constexpr int64_t kRestBoundMillis = 2000;
constexpr int64_t kChosenMillis = 2000;
constexpr int kMostTaps = 3;

// The visible tab bar holding the title, and the tab's index.
quotes::PageTabBar* BarWith(Walker& w, const std::string& title, int* index) {
    for (ui::View* v : w.OfClass("PageTabBar")) {
        auto* bar = static_cast<quotes::PageTabBar*>(v);
        const std::vector<std::string>& titles = bar->titles();
        const auto at = std::find(titles.begin(), titles.end(), title);
        if (at == titles.end()) continue;
        *index = int(at - titles.begin());
        return bar;
    }
    return nullptr;
}

ui::Rect RootRect(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

}  // namespace

Step PageTab(const std::string& title) {
    return Do("the stock page's tab " + title, [title](Walker& w) {
        // The page is dragged until the bar sits in its upper half, where
        // the tab's section shows below it, or until a drag no longer moves
        // it (the page's end).
        int index = -1;
        quotes::PageTabBar* bar = nullptr;
        double lastTop = NAN;
        for (int drag = 0;; ++drag) {
            const std::vector<ui::View*> pages = w.OfClass("EZavGgMainView");
            if (pages.empty()) return w.Fail("no stock page to scroll");
            const ui::Rect page = RootRect(*pages.front());
            bar = BarWith(w, title, &index);
            double lift = page.height() / 2;  // the bar is still below
            if (bar != nullptr) {
                const ui::Rect r = RootRect(*bar);
                const bool placed =
                    r.MinY() >= page.MinY() && r.MaxY() <= page.MinY() + page.height() / 2;
                if (placed || std::abs(r.MinY() - lastTop) < 1) break;
                lastTop = r.MinY();
                lift = r.MinY() - (page.MinY() + page.height() / 4);
            }
            if (drag == kMostDrags) break;
            // Half a page at most a drag, up or down as the bar lies.
            lift = std::clamp(lift, -page.height() / 2, page.height() / 2);
            const double x = page.MidX();
            const double from =
                lift > 0 ? page.MinY() + page.height() * 0.8 : page.MinY() + page.height() * 0.2;
            w.hand().Drag({x, from}, {x, from - lift}, 8, kRestMillis);
            w.hand().Pass(300);
        }
        if (bar == nullptr) return w.Fail("the tab " + title + " does not show");
        // A tap on a page still gliding after the drag only stops it, as a
        // finger does: the page is let come to rest first, and a tap that
        // met it moving is made again.
        for (int tap = 0; tap < kMostTaps; ++tap) {
            ui::Rect before = RootRect(*bar);
            w.hand().WaitUntil(
                [&] {
                    const ui::Rect now = RootRect(*bar);
                    const bool still = now == before;
                    before = now;
                    return still;
                },
                kRestBoundMillis);
            if (!w.hand().TapAt(*bar, bar->segmentRect(index).Center()))
                return w.Fail("the tab " + title + " cannot be tapped");
            if (w.hand().WaitUntil([&] { return bar->selectedSegmentIndex() == index; },
                                   kChosenMillis))
                return true;
        }
        return w.WaitFor("the tab " + title + " chosen",
                         [&] { return bar->selectedSegmentIndex() == index; });
    });
}

}  // namespace client::tour
