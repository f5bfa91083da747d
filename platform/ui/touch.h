// Touches and touch events as views receive them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/geometry.h"

namespace ui {

class View;
class GestureRecognizer;

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded, kCancelled };

// How far (points) a finger may move from where it went down and still
// count as resting: past it, a touch is a drag.
inline constexpr double kTouchSlop = 10;
// A second tap counts as the same series (tapCount goes up) within this
// time (milliseconds) and distance (points) of the last.
inline constexpr int64_t kMultiTapMillis = 350;
inline constexpr double kMultiTapDistance = 20;

class Touch {
public:
    // The position in a view's coordinates (nullptr: the root's).
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    // 1 for a single tap, 2 for the second tap of a double tap, ...
    int tapCount() const { return m_tapCount; }
    TouchPhase phase() const { return m_phase; }
    // The view the touch began in.
    View* view() const { return m_view; }
    // Monotonic milliseconds of the clock seam at the last change.
    int64_t timestamp() const { return m_timestamp; }
    int id() const { return m_id; }
    // Whether the finger is now farther than kTouchSlop from where it went
    // down: it drags, and what it went down on was not tapped.
    bool movedPastSlop() const;

    // For the dispatcher.
    Point m_rootLocation;
    Point m_previousRootLocation;
    Point m_startRootLocation;
    bool m_viewCancelled = false;  // a recogniser took it from the view
    bool m_dragOffered = false;    // its views were asked who drags it
    // Recognisers of the views a drag was handed over from that recognise
    // together with the new view's: they keep following the touch.
    std::vector<std::weak_ptr<GestureRecognizer>> m_sharedWith;
    bool m_gone = false;  // its view left the tree: it ended there
    int m_tapCount = 1;
    TouchPhase m_phase = TouchPhase::kBegan;
    View* m_view = nullptr;
    View* m_root = nullptr;
    int64_t m_timestamp = 0;
    int m_id = 0;
};

using TouchSet = std::vector<Touch*>;

class Event {
public:
    // Every touch down now, or in the phase that ends now.
    const TouchSet& allTouches() const { return m_all; }
    // The touches of allTouches that began in the view.
    TouchSet touchesForView(const View* view) const;
    int64_t timestamp() const { return m_timestamp; }

    TouchSet m_all;
    int64_t m_timestamp = 0;
};

}  // namespace ui
