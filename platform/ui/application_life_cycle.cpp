// The application's moves between the foreground and the background, as its
// window reports them; the delegate hears of each step in the order an
// application delegate expects.
#include "ui/local_notifications.h"

namespace ui {

void Application::EnterBackground() {
    if (m_state == State::kBackground) return;
    if (m_state == State::kActive) {
        m_state = State::kInactive;
        if (m_delegate) m_delegate->applicationWillResignActive(*this);
    }
    m_state = State::kBackground;
    if (m_delegate) m_delegate->applicationDidEnterBackground(*this);
}

void Application::BecomeActive() {
    if (m_state == State::kActive) return;
    if (m_state == State::kBackground) {
        m_state = State::kInactive;
        if (m_delegate) m_delegate->applicationWillEnterForeground(*this);
    }
    m_state = State::kActive;
    if (m_delegate) m_delegate->applicationDidBecomeActive(*this);
}

}  // namespace ui
