#include "bind_poll.h"

#include "runloop/run_loop.h"

namespace account {

BindPoll::BindPoll(std::function<void()> send, std::function<void()> timeOut)
    : m_send(std::move(send)), m_timeOut(std::move(timeOut)) {}

BindPoll::~BindPoll() { Drop(); }

void BindPoll::Start() {
    if (m_timer) {
        m_timer->SetFireDate(platform::kDistantPast);
        return;
    }
    m_timer = platform::RunLoop::Main().ScheduleTimer(kTickMillis, true,
                                                      [this](platform::Timer&) { Tick(); });
}

void BindPoll::Pause() {
    if (m_timer) m_timer->SetFireDate(platform::kDistantFuture);
}

void BindPoll::Drop() {
    if (!m_timer) return;
    m_timer->Invalidate();
    m_timer.reset();
}

void BindPoll::Tick() {
    if (m_sendCount >= kMaxRequests) {
        m_sendCount = 0;
        Pause();
        if (m_timeOut) m_timeOut();
        return;
    }
    ++m_sendCount;
    if (m_send) m_send();
}

}  // namespace account
