#include <cmath>

#include "runloop/run_loop.h"
#include "ui/gesture.h"
#include "ui/view.h"

namespace ui {

SwipeGestureRecognizer::~SwipeGestureRecognizer() { platform::RunLoop::Main().CancelDelayed(this); }

int64_t SwipeGestureRecognizer::LimitMillis() const { return std::llround(m_duration * 1000); }

void SwipeGestureRecognizer::Fail() {
    platform::RunLoop::Main().CancelDelayed(this);
    m_tracks.Clear();
    SetState(State::kFailed);
}

void SwipeGestureRecognizer::TouchesBegan(const TouchSet& touches, const Event& event) {
    if (!Possible()) return;
    if (!m_started) {
        m_started = true;
        m_recognizedDirection = 0;
        m_startTime = event.timestamp();
        // Still short of the distance once the limit has passed: no swipe.
        platform::RunLoop::Main().PostDelayed(
            LimitMillis() + 1,
            [this] {
                if (Possible()) Fail();
            },
            this);
    }
    m_tracks.Add(touches);
    Track(touches.front());
    if (int(m_tracks.size()) > m_touches) {
        Fail();
        return;
    }
    if (int(m_tracks.size()) == m_touches) m_start = m_tracks.Centroid();
}

void SwipeGestureRecognizer::TouchesMoved(const TouchSet& touches, const Event& event) {
    if (!Possible() || m_tracks.empty()) return;
    m_tracks.Update(touches);
    Track(touches.front());
    if (event.timestamp() - m_startTime > LimitMillis()) {
        Fail();
        return;
    }
    if (int(m_tracks.size()) < m_touches) return;
    // The stroke along the view's own axes.
    const View* v = view();
    const Point a = v ? v->convertPointFromView(m_start, nullptr) : m_start;
    const Point c = m_tracks.Centroid();
    const Point b = v ? v->convertPointFromView(c, nullptr) : c;
    const double dx = b.x - a.x, dy = b.y - a.y;
    struct Way {
        Direction direction;
        double along, across;
    };
    const Way ways[] = {{kRight, dx, dy}, {kLeft, -dx, dy}, {kUp, -dy, dx}, {kDown, dy, dx}};
    for (const Way& w : ways) {
        // Far enough that way and mostly straight.
        if ((m_directions & w.direction) && w.along >= m_distance &&
            std::abs(w.across) <= w.along / 2) {
            platform::RunLoop::Main().CancelDelayed(this);
            m_recognizedDirection = w.direction;
            m_tracks.Clear();
            SetState(State::kEnded);
            return;
        }
    }
    // Gone the distance some other way.
    if (std::hypot(dx, dy) >= m_distance) Fail();
}

void SwipeGestureRecognizer::TouchesEnded(const TouchSet& touches, const Event& event) {
    if (!Possible() || m_tracks.empty()) return;
    // The lift-off point may finish the stroke; a finger that lifts short
    // of it ends the swipe.
    TouchesMoved(touches, event);
    if (Possible()) Fail();
}

void SwipeGestureRecognizer::Reset() {
    platform::RunLoop::Main().CancelDelayed(this);
    m_tracks.Clear();
    m_started = false;
    GestureRecognizer::Reset();
}

}  // namespace ui
