// The K-line chart at a desk: a wheel step zooms as the end of a pinch
// does, and Left and Right move the cross-hair from bar to bar as a finger
// dragging it would, the window following the cross-hair at its ends. The
// stock page's own chart (a static one, which asks for no older bars) does
// the same within the bars it holds.
#include <algorithm>

#include "clock/clock.h"
#include "ezav_fxt_view.h"

namespace charts {

namespace {

// Bars a wheel step adds or takes, as a two-finger pinch does.
constexpr int kWheelZoomBars = 20;

}  // namespace

bool EZavFxtView::wheelStep(ui::Point delta) {
    KLineCalc& c = m_calc;
    if (c.m_AnalyseData.empty() || delta.y == 0 || c.m_LeftNum < 0) return false;
    m_nlastreftime = clib::ClockWallSeconds();
    // The pinch starts from the window where it is; a spread (the wheel
    // turned away) shows fewer bars, a pinch in (towards) more.
    m_nLeftPos = c.m_LeftNum;
    freshFlag = false;
    isZoom = delta.y < 0 ? 2 : 1;
    int bars = kWheelZoomBars;
    // A static chart gets no older bars: it widens only over those it holds.
    if (!c.m_bdynaMode && isZoom == 1) bars = std::min(bars, c.m_LeftNum);
    if (!c.m_bdynaMode && isZoom == 2) bars = std::min(bars, std::max(0, c.m_DrawNum - 20));
    CloseFxtCrosss();
    if (bars == 0) {
        isZoom = 0;
        return true;
    }
    ZoomStep(bars, true);
    return true;
}

bool EZavFxtView::keyCommand(const ui::KeyEvent& key) {
    if (key.code != ui::KeyCode::kLeft && key.code != ui::KeyCode::kRight) return false;
    if (key.modifiers != ui::kModifierNone) return false;
    KLineCalc& c = m_calc;
    if (c.m_AnalyseData.empty() || c.m_LeftNum < 0) return false;
    const int32_t last = int32_t(c.m_AnalyseData.size()) - 1;
    // The first key shows the cross-hair on the bar the captions show;
    // later ones move it a bar.
    int32_t idx = std::clamp(c.cursor, 0, last);
    if (crossShown) idx = std::clamp(idx + (key.code == ui::KeyCode::kLeft ? -1 : 1), 0, last);
    // The window follows the cross-hair past either end.
    int32_t left = c.m_LeftNum;
    if (idx < left) left = idx;
    if (idx > left + c.m_DrawNum - 1) left = idx - c.m_DrawNum + 1;
    left = std::clamp(left, 0, std::max(0, c.m_ReadNum - c.m_DrawNum));
    if (left != c.m_LeftNum) {
        c.m_LeftNum = left;
        m_nLeftPos = left;
        c.calIt();
        WidenFlatRange();
        display();
        if (c.m_bdynaMode && c.m_LeftNum < 5 * c.m_DrawNum) RequestOlderBars();
    }
    m_nlastreftime = clib::ClockWallSeconds();
    PlaceCross(idx);
    c.cursor = idx;
    ShowCross(true);
    bringSubviewToFront(fxtCross.get());
    drawCaption();
    return true;
}

}  // namespace charts
