#include "client_tour_desk_steps.h"

#include "ezav_fxt_view.h"
#include "stock_page_view.h"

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

ui::Point Middle(const ui::View& view) {
    return view.convertRectToView(view.bounds(), nullptr).Center();
}

}  // namespace

Step PageKLineWheel() {
    return Do("the wheel over the page's K-line", [](Walker& w) {
        charts::EZavFxtView* chart = nullptr;
        if (!w.WaitFor("the page's K-line with its bars", [&] {
                chart = PageKLine(w);
                return chart != nullptr && !chart->calc().m_AnalyseData.empty();
            }))
            return false;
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
        charts::EZavFxtView* chart = PageKLine(w);
        if (chart == nullptr) return w.Fail("no K-line on the page");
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

}  // namespace client::tour
