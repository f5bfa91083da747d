#include "code_countdown.h"

#include <cstdio>

#include "log/system_log.h"
#include "runloop/run_loop.h"

namespace account {

CodeCountdown::CodeCountdown(Show show, std::function<void()> onEnd)
    : m_show(std::move(show)), m_onEnd(std::move(onEnd)) {}

CodeCountdown::~CodeCountdown() {
    if (m_timer) m_timer->Invalidate();
}

void CodeCountdown::Start(int32_t seconds) {
    m_count = seconds;
    m_running = true;
    if (m_show) m_show(false, std::string());
    if (m_timer) {
        m_timer->SetFireDate(platform::kDistantPast);
        return;
    }
    m_timer = platform::RunLoop::Main().ScheduleTimer(kTickMillis, true,
                                                      [this](platform::Timer&) { Tick(); });
}

void CodeCountdown::Stop() {
    if (!m_timer) return;
    m_timer->Invalidate();
    m_timer.reset();
    m_running = false;
    m_count = 0;
    if (m_show) m_show(true, kIdleTitle);
}

void CodeCountdown::Tick() {
    if (m_count < 1) {
        m_running = false;
        if (m_timer) m_timer->SetFireDate(platform::kDistantFuture);
        if (m_show) m_show(true, kIdleTitle);
        if (m_onEnd) m_onEnd();
        return;
    }
    char title[32];
    std::snprintf(title, sizeof title, "%d秒", int(m_count));
    if (m_show) m_show(false, title);
    --m_count;
    platform::SystemLogf("剩余%d秒可重新获取", int(m_count));
}

}  // namespace account
