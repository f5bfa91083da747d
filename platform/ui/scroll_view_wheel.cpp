// The scroll view under the wheel and the touchpad.
#include <algorithm>
#include <cmath>

#include "clock/clock.h"
#include "ui/scroll_view.h"

namespace ui {

namespace {

// A stroke's speed is measured over its last moves; fingers that rested
// this long before lifting throw nothing.
constexpr int64_t kWheelSpeedWindowMillis = 100;
constexpr int64_t kWheelRestMillis = 50;

}  // namespace

// The part of a move the content has room for, between its edges.
Point ScrollView::WheelRoom(Point delta) const {
    const Point o = contentOffset(), min = MinimumOffset(), max = MaximumOffset();
    return {std::clamp(o.x + delta.x, min.x, std::max(min.x, max.x)) - o.x,
            std::clamp(o.y + delta.y, min.y, std::max(min.y, max.y)) - o.y};
}

bool ScrollView::ScrollByWheel(Point delta, WheelPhase phase) {
    if (!m_scrollEnabled) return false;
    // A stroke or step that is mostly along one axis belongs to a view that
    // can move that way: not past the edge it is at.
    auto canMove = [&](Point base) {
        const Point min = MinimumOffset(), max = MaximumOffset();
        const bool alongX = std::abs(delta.x) > std::abs(delta.y);
        const double d = alongX ? delta.x : delta.y;
        const double at = alongX ? base.x : base.y;
        const double lo = alongX ? min.x : min.y, hi = alongX ? max.x : max.y;
        return d != 0 && hi > lo && (d < 0 ? at > lo : at < hi);
    };
    switch (phase) {
        case WheelPhase::kStep: {
            // Steps in a row aim on from where the glide was going.
            const bool gliding = m_motion != Motion::kNone;
            const Point base = gliding ? Point{m_x.end, m_y.end} : contentOffset();
            if (!canMove(base)) return false;
            const Point min = MinimumOffset(), max = MaximumOffset();
            const Point target{std::clamp(base.x + delta.x, min.x, std::max(min.x, max.x)),
                               std::clamp(base.y + delta.y, min.y, std::max(min.y, max.y))};
            const Point o = contentOffset();
            const double ms = double(kWheelGlideMillis);
            Axis x{o.x, target.x, 0, target.x == o.x ? 0 : ms, false};
            Axis y{o.y, target.y, 0, target.y == o.y ? 0 : ms, false};
            if (!m_decelerating) {
                m_decelerating = true;
                if (m_delegate) m_delegate->scrollViewWillBeginDecelerating(*this);
            }
            StartMotion(x, y, Motion::kDecelerating);
            ShowIndicators();
            return true;
        }
        case WheelPhase::kBegan:
            if (!canMove(contentOffset())) return false;
            StopMotion();
            m_wheelSampleCount = 0;
            return true;
        case WheelPhase::kMoved: {
            const Point step = WheelRoom(delta);
            if (m_wheelSampleCount == int(std::size(m_wheelSamples))) {
                std::move(m_wheelSamples + 1, m_wheelSamples + m_wheelSampleCount, m_wheelSamples);
                --m_wheelSampleCount;
            }
            m_wheelSamples[m_wheelSampleCount++] = {delta, clib::ClockMonotonicMillis()};
            if (step.x != 0 || step.y != 0) {
                const Point o = contentOffset();
                setContentOffset({o.x + step.x, o.y + step.y});
                ShowIndicators();
            }
            return true;
        }
        case WheelPhase::kEnded:
            break;
    }
    // The fingers lifted: the content runs on at the stroke's last speed.
    const int64_t now = clib::ClockMonotonicMillis();
    Point velocity;
    if (m_wheelSampleCount >= 2 &&
        now - m_wheelSamples[m_wheelSampleCount - 1].t <= kWheelRestMillis) {
        const int64_t last = m_wheelSamples[m_wheelSampleCount - 1].t;
        int first = m_wheelSampleCount - 1;
        while (first > 0 && last - m_wheelSamples[first - 1].t <= kWheelSpeedWindowMillis) --first;
        // The first sample's move happened before its time: the way is
        // what came after it.
        Point way;
        for (int i = first + 1; i < m_wheelSampleCount; ++i) {
            way.x += m_wheelSamples[i].p.x;
            way.y += m_wheelSamples[i].p.y;
        }
        const double dt = double(last - m_wheelSamples[first].t);
        if (dt > 0) velocity = {way.x / dt, way.y / dt};
    }
    m_wheelSampleCount = 0;
    const Point o = contentOffset(), min = MinimumOffset(), max = MaximumOffset();
    const Axis x = Settle(o.x, velocity.x, min.x, std::max(min.x, max.x), 0, o.x);
    const Axis y = Settle(o.y, velocity.y, min.y, std::max(min.y, max.y), 0, o.y);
    if (x.duration <= 0 && y.duration <= 0) return true;
    m_decelerating = true;
    if (m_delegate) m_delegate->scrollViewWillBeginDecelerating(*this);
    StartMotion(x, y, Motion::kDecelerating);
    return true;
}

}  // namespace ui
