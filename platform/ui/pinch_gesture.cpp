#include <algorithm>
#include <cmath>

#include "clock/clock.h"
#include "ui/finger_speed.h"
#include "ui/gesture.h"
#include "ui/view.h"

namespace ui {

namespace {

using namespace finger_speed;

}  // namespace

void PinchGestureRecognizer::setScale(double scale) {
    // Later changes of the fingers' distance scale from this value.
    const double span = m_tracks.Span();
    m_scale = scale;
    if (span > 0 && m_startSpan > 0) m_baseScale = scale * m_startSpan / span;
}

double PinchGestureRecognizer::velocity() const {
    if (m_samples.size() < 2) return 0;
    const Sample& last = m_samples.back();
    if (clib::ClockMonotonicMillis() - last.t > kRestMillis) return 0;
    size_t first = m_samples.size() - 1;
    while (first > 0 && last.t - m_samples[first - 1].t <= kSpeedWindowMillis) --first;
    const double dt = double(last.t - m_samples[first].t);
    return dt > 0 ? (last.scale - m_samples[first].scale) * 1000 / dt : 0;
}

Point PinchGestureRecognizer::centerInView(const View* view) const {
    return view ? view->convertPointFromView(m_center, nullptr) : m_center;
}

void PinchGestureRecognizer::TouchesBegan(const TouchSet& touches, const Event& event) {
    if (!Possible()) return;
    // Two fingers make the pinch; more are not followed.
    for (Touch* t : touches)
        if (m_tracks.size() < 2) m_tracks.Add({t});
    Track(touches.front());
    m_center = m_tracks.Centroid();
    if (m_tracks.size() == 2) {
        m_startSpan = m_tracks.Span();
        m_baseScale = m_scale = 1;
        m_samples.assign(1, {1.0, event.timestamp()});
    }
}

void PinchGestureRecognizer::TouchesMoved(const TouchSet& touches, const Event& event) {
    const bool mine = std::any_of(touches.begin(), touches.end(),
                                  [&](const Touch* t) { return m_tracks.Has(t->id()); });
    if (!mine) return;
    m_tracks.Update(touches);
    Track(touches.front());
    m_center = m_tracks.Centroid();
    if (m_tracks.size() < 2) return;
    const double span = m_tracks.Span();
    if (m_startSpan <= 0) {
        // Fingers that went down on one spot: the pinch counts from here.
        m_startSpan = span;
        return;
    }
    m_scale = m_baseScale * span / m_startSpan;
    if (m_samples.size() == kMaxSamples) m_samples.erase(m_samples.begin());
    m_samples.push_back({m_scale, event.timestamp()});
    if (Possible()) {
        if (std::abs(span - m_startSpan) > kSlop) SetState(State::kBegan);
    } else if (state() == State::kBegan || state() == State::kChanged || isWaitingForFailures()) {
        SetState(State::kChanged);
    }
}

void PinchGestureRecognizer::TouchesEnded(const TouchSet& touches, const Event&) {
    const bool mine = std::any_of(touches.begin(), touches.end(),
                                  [&](const Touch* t) { return m_tracks.Has(t->id()); });
    if (!mine) return;
    Track(touches.front());
    // A finger lifted: the pinch is over (the scale stays readable).
    m_tracks.Clear();
    if (state() == State::kBegan || state() == State::kChanged || isWaitingForFailures())
        SetState(State::kEnded);
    else if (Possible())
        SetState(State::kFailed);
}

void PinchGestureRecognizer::TouchesCancelled(const TouchSet& touches, const Event& event) {
    m_tracks.Clear();
    GestureRecognizer::TouchesCancelled(touches, event);
}

void PinchGestureRecognizer::Reset() {
    m_tracks.Clear();
    GestureRecognizer::Reset();
}

}  // namespace ui
