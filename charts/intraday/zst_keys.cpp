// The intraday chart at a desk: Left and Right move the cross-hair from
// minute to minute over the minutes drawn, as a finger dragging it would,
// with the minute's figures in the caption.
#include <algorithm>
#include <cmath>

#include "ezav_cross_view.h"
#include "ezav_zst_view.h"

namespace charts {

bool EZavZstView::keyCommand(const ui::KeyEvent& key) {
    if (key.code != ui::KeyCode::kLeft && key.code != ui::KeyCode::kRight) return false;
    const auto& points = ShownPoints();
    if (key.modifiers != ui::kModifierNone || !m_bdynaMode || points.empty()) return false;
    const float L = static_cast<float>(m_nleftblank);
    const float right = static_cast<float>(viewWidth) - m_nrightblank;
    const int32_t minutes = m_bduorzst ? 5 * int32_t{m_5zstans.jyminlen} : int32_t{HostDistance()};
    if (minutes <= 0 || right <= L) return false;
    const int32_t last = std::min(static_cast<int32_t>(points.size()), minutes) - 1;
    // The first key shows the cross-hair on the latest minute; later ones
    // move it a minute.
    int32_t minute = last;
    if (zstCross->showFlag) {
        minute = std::clamp(MinuteIndexAt(zstCross->xPos + L), 0, last);
        minute = std::clamp(minute + (key.code == ui::KeyCode::kLeft ? -1 : 1), 0, last);
    }
    // The middle of the minute's stretch of the plot, which maps back to it.
    const float x = std::clamp(
        L + (static_cast<float>(minute) + 0.5f) * (right - L) / static_cast<float>(minutes), L,
        right);
    zstCross->xPos = x - L;
    zstCross->yPos = GetYFromXPos(x);
    zstCross->showFlag = true;
    showCrossInfo(x);
    zstCross->refreshShow();
    return true;
}

}  // namespace charts
