#include "ui/gesture.h"

#include <algorithm>
#include <cmath>

#include "runloop/run_loop.h"
#include "ui/root_host.h"
#include "ui/view.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action) : m_action(std::move(action)) {}

GestureRecognizer::~GestureRecognizer() {
    // Those this one waits for forget it.
    for (const auto& weak : m_mustFail)
        if (auto other = weak.lock()) std::erase(other->m_waiters, this);
    // Those waiting for this one: it can no longer recognise.
    auto waiters = m_waiters;
    m_waiters.clear();
    for (GestureRecognizer* w : waiters) w->RequiredChanged();
}

Point GestureRecognizer::locationInView(const View* view) const {
    return view ? view->convertPointFromView(m_rootLocation, nullptr) : m_rootLocation;
}

void GestureRecognizer::Track(const Touch* touch) {
    m_rootLocation = touch->locationInView(nullptr);
}

void GestureRecognizer::requireGestureRecognizerToFail(
    const std::shared_ptr<GestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    m_mustFail.push_back(other);
    other->m_waiters.push_back(this);
}

bool GestureRecognizer::CanRecognizeTogether(const GestureRecognizer& a,
                                             const GestureRecognizer& b) {
    return (a.m_simultaneous && a.m_simultaneous(a, b)) ||
           (b.m_simultaneous && b.m_simultaneous(b, a));
}

bool GestureRecognizer::ExcludedBy(
    const std::vector<std::shared_ptr<GestureRecognizer>>& others) const {
    return std::any_of(others.begin(), others.end(), [this](const auto& o) {
        return o.get() != this && o->HasRecognized() && !CanRecognizeTogether(*o, *this);
    });
}

bool GestureRecognizer::AllRequiredFailed() const {
    for (const auto& weak : m_mustFail) {
        auto o = weak.lock();
        // Gone, switched off or detached: it will not recognise.
        if (!o || !o->isEnabled() || !o->view() || o->state() == State::kFailed) continue;
        if (o->state() == State::kPossible && !o->isWaitingForFailures() &&
            !o->IsFollowingTouches())
            continue;
        return false;
    }
    return true;
}

bool GestureRecognizer::AnyRequiredRecognized() const {
    return std::any_of(m_mustFail.begin(), m_mustFail.end(), [](const auto& weak) {
        auto o = weak.lock();
        return o && o->HasRecognized();
    });
}

void GestureRecognizer::SetState(State state) {
    const bool recognizes = state == State::kBegan || state == State::kEnded;
    if (m_pending) {
        // Held back: a continuous gesture's changes fold into its start;
        // its end is remembered; a cancel or failure drops it.
        if (state == State::kChanged) return;
        if (state == State::kEnded) {
            m_pendingEnds = true;
            return;
        }
        if (state == State::kCancelled || state == State::kFailed) {
            m_pending.reset();
            m_pendingEnds = false;
            Enter(State::kFailed);
        }
        return;
    }
    if (recognizes && !m_view) {
        // Off its view (a timer that ran late): nothing to report on.
        Enter(State::kFailed);
        return;
    }
    if (recognizes && !m_mustFail.empty() && !AllRequiredFailed()) {
        if (AnyRequiredRecognized()) {
            Enter(State::kFailed);
            return;
        }
        m_pending = state;
        m_pendingEnds = false;
        return;
    }
    Enter(state);
}

void GestureRecognizer::Enter(State state) {
    // The action or the views told may let go of this recogniser.
    auto keep = weak_from_this().lock();
    m_state = state;
    const bool recognizes = state == State::kBegan || state == State::kEnded;
    if (recognizes) m_recognized = true;
    // Recognising takes the touches from the views it covers.
    if (recognizes && m_cancelsTouches && m_view)
        if (RootHost* host = m_view->host()) host->CancelViewTouchesUnder(m_view);
    if ((recognizes || state == State::kChanged) && m_action) m_action(*this);
    if (recognizes || state == State::kFailed) TellWaiters();
}

void GestureRecognizer::TellWaiters() {
    auto waiters = m_waiters;
    for (GestureRecognizer* w : waiters)
        if (std::find(m_waiters.begin(), m_waiters.end(), w) != m_waiters.end())
            w->RequiredChanged();
}

void GestureRecognizer::RequiredChanged() {
    if (!m_pending) return;
    if (!m_view) {
        // Taken off its view (or the view is gone): it reports nothing.
        m_pending.reset();
        m_pendingEnds = false;
        m_state = State::kFailed;
        return;
    }
    if (AnyRequiredRecognized()) {
        m_pending.reset();
        m_pendingEnds = false;
        Enter(State::kFailed);
    } else if (AllRequiredFailed()) {
        Release();
    }
}

void GestureRecognizer::Release() {
    auto keep = weak_from_this().lock();
    const State held = *m_pending;
    const bool ends = held == State::kEnded || m_pendingEnds;
    m_pending.reset();
    m_pendingEnds = false;
    Enter(held);
    if (held == State::kBegan && ends) Enter(State::kEnded);
    // A finished gesture leaves the recogniser ready for the next one
    // (its fingers may have lifted long ago).
    if (ends) Reset();
}

void GestureRecognizer::FailIfPossible() {
    // A discrete gesture that is complete and only waits to report belongs
    // to touches that have ended; another recogniser's win does not undo it.
    if (m_pending && !(m_pending == State::kEnded || m_pendingEnds)) {
        m_pending.reset();
        m_pendingEnds = false;
        Enter(State::kFailed);
    } else if (m_state == State::kPossible && !m_pending) {
        Enter(State::kFailed);
    }
}

void GestureRecognizer::TouchesCancelled(const TouchSet&, const Event&) {
    if (m_state == State::kBegan || m_state == State::kChanged)
        SetState(State::kCancelled);
    else if (m_state == State::kPossible)
        SetState(State::kFailed);
}

void GestureRecognizer::Reset() {
    if (m_pending && (m_pending == State::kEnded || m_pendingEnds)) {
        // Recognised and waiting: keeps waiting past the touches' end.
        RequiredChanged();
        return;
    }
    m_pending.reset();
    m_pendingEnds = false;
    m_state = State::kPossible;
    m_recognized = false;
    TellWaiters();
}

void TouchTracks::Add(const TouchSet& touches) {
    for (const Touch* t : touches) m_points[t->id()] = t->locationInView(nullptr);
}

void TouchTracks::Update(const TouchSet& touches) {
    for (const Touch* t : touches) {
        auto it = m_points.find(t->id());
        if (it != m_points.end()) it->second = t->locationInView(nullptr);
    }
}

void TouchTracks::Remove(const TouchSet& touches) {
    for (const Touch* t : touches) m_points.erase(t->id());
}

Point TouchTracks::Centroid() const {
    Point sum;
    for (const auto& [id, p] : m_points) sum = {sum.x + p.x, sum.y + p.y};
    const double n = m_points.empty() ? 1 : double(m_points.size());
    return {sum.x / n, sum.y / n};
}

double TouchTracks::Span() const {
    if (m_points.size() < 2) return 0;
    auto it = m_points.begin();
    const Point a = it->second, b = std::next(it)->second;
    return std::hypot(a.x - b.x, a.y - b.y);
}

TapGestureRecognizer::~TapGestureRecognizer() { platform::RunLoop::Main().CancelDelayed(this); }

void TapGestureRecognizer::EndSeries() {
    m_seriesTaps = 0;
    platform::RunLoop::Main().CancelDelayed(this);
}

void TapGestureRecognizer::TouchesBegan(const TouchSet& touches, const Event& event) {
    if (state() != State::kPossible) return;
    const Touch* touch = touches.front();
    if (isWaitingForFailures()) {
        // A tap that waits to be reported still watches the next touch, so
        // that it can be a tap of its own once the wait is over.
        m_start = touch->locationInView(nullptr);
        m_tracking = true;
        return;
    }
    if (m_seriesTaps > 0) {
        // A touch that does not continue the series ends it.
        const bool continues = touch->tapCount() == m_seriesTaps + 1;
        EndSeries();
        if (!continues) {
            SetState(State::kFailed);
            return;
        }
    }
    if (int(event.allTouches().size()) > numberOfTouchesRequired()) {
        SetState(State::kFailed);
        return;
    }
    Track(touch);
    m_start = m_rootLocation;
    m_tracking = true;
}

void TapGestureRecognizer::TouchesMoved(const TouchSet& touches, const Event&) {
    if (!m_tracking || state() != State::kPossible) return;
    const Point p = touches.front()->locationInView(nullptr);
    if (std::hypot(p.x - m_start.x, p.y - m_start.y) <= kSlop) return;
    m_tracking = false;
    // Waiting, it only stops watching this touch.
    if (!isWaitingForFailures()) SetState(State::kFailed);
}

void TapGestureRecognizer::TouchesEnded(const TouchSet& touches, const Event&) {
    if (!m_tracking) return;
    m_tracking = false;
    if (!Possible()) return;
    Track(touches.front());
    const int taps = touches.front()->tapCount();
    if (taps == numberOfTapsRequired()) {
        EndSeries();
        SetState(State::kEnded);
    } else if (taps < numberOfTapsRequired()) {
        // More taps to come: the series fails when the next one is late
        // (the dispatcher still counts a tap exactly at the limit).
        m_seriesTaps = taps;
        platform::RunLoop::Main().CancelDelayed(this);
        platform::RunLoop::Main().PostDelayed(
            kMultiTapMillis + 1, [this] { SeriesTimedOut(); }, this);
    }
}

void TapGestureRecognizer::TouchesCancelled(const TouchSet& touches, const Event& event) {
    m_tracking = false;
    EndSeries();
    GestureRecognizer::TouchesCancelled(touches, event);
}

void TapGestureRecognizer::SeriesTimedOut() {
    m_seriesTaps = 0;
    if (Possible()) SetState(State::kFailed);
    // With no finger down nothing else brings it back.
    if (!m_tracking) Reset();
}

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    platform::RunLoop::Main().CancelDelayed(this);
}

void LongPressGestureRecognizer::TouchesBegan(const TouchSet& touches, const Event&) {
    if (!Possible() || m_pressed) return;
    m_pressed = true;
    Track(touches.front());
    m_start = m_rootLocation;
    platform::RunLoop::Main().PostDelayed(
        int64_t(m_duration * 1000),
        [this] {
            if (m_pressed && Possible()) SetState(State::kBegan);
        },
        this);
}

void LongPressGestureRecognizer::TouchesMoved(const TouchSet& touches, const Event&) {
    if (!m_pressed) return;
    Track(touches.front());
    if (Possible()) {
        if (std::hypot(m_rootLocation.x - m_start.x, m_rootLocation.y - m_start.y) > m_movement) {
            platform::RunLoop::Main().CancelDelayed(this);
            SetState(State::kFailed);
        }
    } else if (state() == State::kBegan || state() == State::kChanged) {
        SetState(State::kChanged);
    }
}

void LongPressGestureRecognizer::TouchesEnded(const TouchSet& touches, const Event&) {
    if (!m_pressed) return;
    Track(touches.front());
    m_pressed = false;
    platform::RunLoop::Main().CancelDelayed(this);
    if (state() == State::kBegan || state() == State::kChanged || isWaitingForFailures())
        SetState(State::kEnded);
    else if (state() == State::kPossible)
        SetState(State::kFailed);
}

void LongPressGestureRecognizer::Reset() {
    m_pressed = false;
    platform::RunLoop::Main().CancelDelayed(this);
    GestureRecognizer::Reset();
}

}  // namespace ui
