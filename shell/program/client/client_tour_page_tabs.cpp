#include "client_tour_page_tabs.h"

#include <algorithm>

#include "page_tab_bar.h"

namespace client::tour {

namespace {

// How many drags of the page at most before the tab must show.
constexpr int kMostDrags = 12;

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

}  // namespace

Step PageTab(const std::string& title) {
    return Do("the stock page's tab " + title, [title](Walker& w) {
        int index = -1;
        quotes::PageTabBar* bar = BarWith(w, title, &index);
        for (int drag = 0; bar == nullptr && drag < kMostDrags; ++drag) {
            const std::vector<ui::View*> pages = w.OfClass("EZavGgMainView");
            if (pages.empty()) return w.Fail("no stock page to scroll");
            const ui::Rect r = pages.front()->convertRectToView(pages.front()->bounds(), nullptr);
            const double x = r.x() + r.width() / 2;
            w.hand().Drag({x, r.y() + r.height() * 0.8}, {x, r.y() + r.height() * 0.3});
            w.hand().Pass(300);
            bar = BarWith(w, title, &index);
        }
        if (bar == nullptr) return w.Fail("the tab " + title + " does not show");
        if (!w.hand().TapAt(*bar, bar->segmentRect(index).Center()))
            return w.Fail("the tab " + title + " cannot be tapped");
        return w.WaitFor("the tab " + title + " chosen",
                         [&] { return bar->selectedSegmentIndex() == index; });
    });
}

}  // namespace client::tour
