#include <algorithm>
#include <cmath>

#include "clock/clock.h"
#include "ui/finger_speed.h"
#include "ui/gesture.h"
#include "ui/view.h"

namespace ui {

namespace {

using namespace finger_speed;

Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point Plus(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }

// A root vector between two root points along a view's axes.
Point InView(const View* view, Point from, Point to) {
    if (!view) return Minus(to, from);
    return Minus(view->convertPointFromView(to, nullptr),
                 view->convertPointFromView(from, nullptr));
}

bool Tracked(const TouchTracks& tracks, const TouchSet& touches) {
    return std::any_of(touches.begin(), touches.end(),
                       [&](const Touch* t) { return tracks.Has(t->id()); });
}

}  // namespace

Point PanGestureRecognizer::translationInView(const View* view) const {
    return InView(view, m_origin, m_centroid);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    if (!view) {
        m_origin = Minus(m_centroid, translation);
        return;
    }
    const Point here = view->convertPointFromView(m_centroid, nullptr);
    m_origin = view->convertPointToView(Minus(here, translation), nullptr);
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (m_samples.size() < 2) return {};
    const Sample& last = m_samples.back();
    if (clib::ClockMonotonicMillis() - last.t > kRestMillis) return {};
    size_t first = m_samples.size() - 1;
    while (first > 0 && last.t - m_samples[first - 1].t <= kSpeedWindowMillis) --first;
    const double dt = double(last.t - m_samples[first].t);
    if (dt <= 0) return {};
    const Point way = InView(view, m_samples[first].p, last.p);
    return {way.x * 1000 / dt, way.y * 1000 / dt};
}

void PanGestureRecognizer::Rebase(int64_t time) {
    const Point now = m_tracks.Centroid();
    if (m_tracks.empty()) return;
    m_origin = Plus(m_origin, Minus(now, m_centroid));
    m_centroid = now;
    m_samples.assign(1, {now, time});
}

void PanGestureRecognizer::MovedTo(Point centroid, int64_t time) {
    m_centroid = centroid;
    if (m_samples.size() == kMaxSamples) m_samples.erase(m_samples.begin());
    m_samples.push_back({centroid, time});
    if (Possible()) {
        if (int(m_tracks.size()) < m_minTouches) return;
        const Point travel = Minus(centroid, m_origin);
        if (std::hypot(travel.x, travel.y) <= kSlop) return;
        if (ShouldBegin(travel))
            SetState(State::kBegan);
        else
            SetState(State::kFailed);
        return;
    }
    if (state() == State::kBegan || state() == State::kChanged || isWaitingForFailures())
        SetState(State::kChanged);
}

void PanGestureRecognizer::TouchesBegan(const TouchSet& touches, const Event& event) {
    const bool live =
        state() == State::kPossible || state() == State::kBegan || state() == State::kChanged;
    if (!live) return;
    if (Possible() && int(m_tracks.size() + touches.size()) > m_maxTouches) {
        m_tracks.Clear();
        SetState(State::kFailed);
        return;
    }
    const bool first = m_tracks.empty();
    for (Touch* t : touches)
        if (int(m_tracks.size()) < m_maxTouches) m_tracks.Add({t});
    Track(touches.front());
    if (first) {
        m_origin = m_centroid = m_tracks.Centroid();
        m_samples.assign(1, {m_centroid, event.timestamp()});
    } else {
        Rebase(event.timestamp());
    }
}

void PanGestureRecognizer::TouchesMoved(const TouchSet& touches, const Event& event) {
    if (!Tracked(m_tracks, touches)) return;
    m_tracks.Update(touches);
    Track(touches.front());
    MovedTo(m_tracks.Centroid(), event.timestamp());
}

void PanGestureRecognizer::TouchesEnded(const TouchSet& touches, const Event& event) {
    if (!Tracked(m_tracks, touches)) return;
    // Where the fingers lifted is the drag's last position.
    m_tracks.Update(touches);
    Track(touches.front());
    const Point lifted = m_tracks.Centroid();
    if (lifted != m_centroid) MovedTo(lifted, event.timestamp());
    m_tracks.Remove(touches);
    const bool recognized =
        state() == State::kBegan || state() == State::kChanged || isWaitingForFailures();
    if (recognized && int(m_tracks.size()) < m_minTouches) {
        m_tracks.Clear();
        SetState(State::kEnded);
    } else if (Possible() && m_tracks.empty()) {
        SetState(State::kFailed);
    } else {
        Rebase(event.timestamp());
    }
}

void PanGestureRecognizer::TouchesCancelled(const TouchSet& touches, const Event& event) {
    m_tracks.Clear();
    GestureRecognizer::TouchesCancelled(touches, event);
}

void PanGestureRecognizer::Reset() {
    m_tracks.Clear();
    GestureRecognizer::Reset();
}

}  // namespace ui
