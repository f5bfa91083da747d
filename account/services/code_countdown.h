// The countdown of an SMS-code button: one repeating 1.0 s timer on the
// main run loop (so on the clock seam). Started, the button is disabled at
// once and keeps its title for the first second; then it shows "N秒" from
// the start count down to 1, and on the next tick it is enabled again with
// "获取验证码" and the timer rests, paused, until the next start, which
// fires it at once. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Timer;
}

namespace account {

class CodeCountdown {
public:
    static constexpr int64_t kTickMillis = 1000;
    static constexpr int32_t kDefaultSeconds = 180;
    static constexpr char kIdleTitle[] = "获取验证码";

    // show: the button's state, and its new title (empty: unchanged).
    // onEnd: run when a countdown ends.
    using Show = std::function<void(bool enabled, const std::string& title)>;
    explicit CodeCountdown(Show show, std::function<void()> onEnd = nullptr);
    ~CodeCountdown();
    CodeCountdown(const CodeCountdown&) = delete;
    CodeCountdown& operator=(const CodeCountdown&) = delete;

    void Start(int32_t seconds = kDefaultSeconds);
    // The screen goes: the timer is dropped and the button enabled again
    // with its first title, so that a screen shown again can ask anew.
    void Stop();

    bool Running() const { return m_running; }
    int32_t Remaining() const { return m_count; }

private:
    void Tick();

    Show m_show;
    std::function<void()> m_onEnd;
    std::shared_ptr<platform::Timer> m_timer;
    int32_t m_count = 0;
    bool m_running = false;
};

}  // namespace account
