#include "ui/gesture.h"

#include <cmath>

#include "runloop/run_loop.h"
#include "ui/view.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action) : m_action(std::move(action)) {}
GestureRecognizer::~GestureRecognizer() = default;

Point GestureRecognizer::locationInView(const View* view) const {
    return view ? view->convertPointFromView(m_rootLocation, nullptr) : m_rootLocation;
}

void GestureRecognizer::Track(const Touch* touch) {
    m_rootLocation = touch->locationInView(nullptr);
}

void GestureRecognizer::SetState(State state) {
    m_state = state;
    if (state == State::kBegan || state == State::kEnded) m_recognized = true;
    if ((state == State::kBegan || state == State::kChanged || state == State::kEnded) && m_action)
        m_action(*this);
}

void GestureRecognizer::TouchesCancelled(const TouchSet&, const Event&) {
    if (m_state == State::kBegan || m_state == State::kChanged)
        SetState(State::kCancelled);
    else
        m_state = State::kFailed;
}

void GestureRecognizer::Reset() {
    m_state = State::kPossible;
    m_recognized = false;
}

void TapGestureRecognizer::TouchesBegan(const TouchSet& touches, const Event& event) {
    if (state() != State::kPossible) return;
    if (int(event.allTouches().size()) > numberOfTouchesRequired()) {
        SetState(State::kFailed);
        return;
    }
    Track(touches.front());
    m_start = m_rootLocation;
}

void TapGestureRecognizer::TouchesMoved(const TouchSet& touches, const Event&) {
    if (state() != State::kPossible) return;
    Track(touches.front());
    if (std::hypot(m_rootLocation.x - m_start.x, m_rootLocation.y - m_start.y) > kSlop)
        SetState(State::kFailed);
}

void TapGestureRecognizer::TouchesEnded(const TouchSet& touches, const Event&) {
    if (state() != State::kPossible) return;
    Track(touches.front());
    if (touches.front()->tapCount() == numberOfTapsRequired()) SetState(State::kEnded);
}

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    platform::RunLoop::Main().CancelDelayed(this);
}

void LongPressGestureRecognizer::TouchesBegan(const TouchSet& touches, const Event&) {
    if (state() != State::kPossible || m_pressed) return;
    m_pressed = true;
    Track(touches.front());
    m_start = m_rootLocation;
    platform::RunLoop::Main().PostDelayed(
        int64_t(m_duration * 1000),
        [this] {
            if (m_pressed && state() == State::kPossible) SetState(State::kBegan);
        },
        this);
}

void LongPressGestureRecognizer::TouchesMoved(const TouchSet& touches, const Event&) {
    Track(touches.front());
    if (state() == State::kPossible) {
        if (std::hypot(m_rootLocation.x - m_start.x, m_rootLocation.y - m_start.y) > m_movement) {
            platform::RunLoop::Main().CancelDelayed(this);
            SetState(State::kFailed);
        }
    } else if (state() == State::kBegan || state() == State::kChanged) {
        SetState(State::kChanged);
    }
}

void LongPressGestureRecognizer::TouchesEnded(const TouchSet& touches, const Event&) {
    Track(touches.front());
    m_pressed = false;
    platform::RunLoop::Main().CancelDelayed(this);
    if (state() == State::kBegan || state() == State::kChanged)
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
