// The one-key registration's binding poll: one repeating 1.0 s timer on the
// main run loop (so on the clock seam). Each tick sends one request, up to
// the limit; the tick after the last request ends the poll by time-out. The
// count of requests sent survives a pause and a new start (a poll that
// ended by time-out or by a login starts again from 0 only because its
// owner resets it). Requests do not wait for the answers of earlier ones.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class Timer;
}

namespace account {

class BindPoll {
public:
    static constexpr int64_t kTickMillis = 1000;
    static constexpr int32_t kMaxRequests = 15;

    // send: sends the next request. timeOut: the limit was reached; the
    // count is back at 0 and the timer rests.
    BindPoll(std::function<void()> send, std::function<void()> timeOut);
    ~BindPoll();
    BindPoll(const BindPoll&) = delete;
    BindPoll& operator=(const BindPoll&) = delete;

    // A first start ticks one interval later; a start of a resting timer
    // ticks at once.
    void Start();
    // The timer rests until the next start.
    void Pause();
    // The screen goes: the timer is dropped; the count stays.
    void Drop();

    int32_t sendCount() const { return m_sendCount; }
    void ResetCount() { m_sendCount = 0; }
    bool HasTimer() const { return m_timer != nullptr; }

private:
    void Tick();

    std::function<void()> m_send;
    std::function<void()> m_timeOut;
    std::shared_ptr<platform::Timer> m_timer;
    int32_t m_sendCount = 0;
};

}  // namespace account
