// The run loop: one thread's queue of calls, delayed calls and timers.
//
// Calls posted from any thread run on the loop's thread in the order they
// were posted. Delayed calls and timers are due by the monotonic time of the
// clock seam (clib::Clock()), so a test that moves a manual clock moves them
// too. The loop runs on its own (Run, RunUntil) or is driven by another event
// loop: FileDescriptor() becomes readable when a call was posted or something
// falls due, and RunDue() then runs what is due without blocking.
//
// The process's main loop belongs to the main thread; IsMainThread() tells
// whether the caller is on it.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace platform {

class RunLoop;
struct RunLoopCore;

// Fire dates for timers: the distant future pauses a timer, the distant
// past makes it fire on the loop's next turn.
inline constexpr int64_t kDistantFuture = std::numeric_limits<int64_t>::max();
inline constexpr int64_t kDistantPast = std::numeric_limits<int64_t>::min();

// A timer on a run loop. It fires on the loop's thread at its fire date (a
// monotonic time of the clock seam); a repeating timer then moves its fire
// date on by its interval, skipping the firings it missed. The handle may be
// used from any thread and may outlive its loop.
class Timer {
public:
    using Callback = std::function<void(Timer&)>;

    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Moves the next firing; kDistantFuture pauses the timer, kDistantPast
    // (or any time already passed) fires it on the next turn.
    void SetFireDate(int64_t nMonotonicMillis);
    // Fires the timer nDelayMillis from now.
    void SetFireIn(int64_t nDelayMillis);
    int64_t FireDate() const;
    int64_t Interval() const { return m_nInterval; }
    bool Repeats() const { return m_bRepeats; }
    // Stops the timer for good; the loop drops its callback.
    void Invalidate();
    bool IsValid() const;

private:
    friend class RunLoop;
    friend struct RunLoopCore;
    Timer(std::shared_ptr<RunLoopCore> pCore, int64_t nInterval, bool bRepeats, Callback callback);

    std::shared_ptr<RunLoopCore> m_pCore;
    const int64_t m_nInterval;
    const bool m_bRepeats;
    Callback m_callback;  // touched only on the loop's thread once scheduled
    // Guarded by the core's lock.
    int64_t m_nFireDate = kDistantFuture;
    uint64_t m_nSequence = 0;  // its place among entries due at the same time
    bool m_bScheduled = false;
    bool m_bValid = true;
};

class RunLoop {
public:
    using Task = std::function<void()>;
    // Delayed calls remember an owner so that they can be cancelled together.
    using Owner = const void*;

    enum class RunResult { kConditionMet, kTimedOut, kStopped };

    // A loop belongs to the thread that creates it.
    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The main thread's loop, made on first use.
    static RunLoop& Main();

    bool IsLoopThread() const;

    // Queues a call for the loop's thread and returns at once; from any
    // thread. Calls run in the order they were posted.
    void Post(Task task);
    // Queues a call to run nDelayMillis from now (0 or less: on the next
    // turn, after the calls posted before it). From any thread.
    void PostDelayed(int64_t nDelayMillis, Task task, Owner owner = nullptr);
    // Drops every delayed call of the owner that has not run yet; answers how
    // many. Calls posted without a delay are not touched.
    size_t CancelDelayed(Owner owner);

    // Schedules a timer whose first firing is nIntervalMillis from now.
    std::shared_ptr<Timer> ScheduleTimer(int64_t nIntervalMillis, bool bRepeats,
                                         Timer::Callback callback);

    // Runs until Stop(). False (at once) when called off the loop's thread.
    bool Run();
    // Runs until done() answers true (checked before waiting and after every
    // call), the monotonic clock reaches nDeadlineMillis, or Stop().
    RunResult RunUntil(const std::function<bool()>& done, int64_t nDeadlineMillis = kDistantFuture);
    // Runs until the monotonic clock reaches nDeadlineMillis or Stop().
    RunResult RunUntilTime(int64_t nDeadlineMillis);
    // Makes the innermost Run or RunUntil return after its current call; from
    // any thread. A stop asked while the loop is not running ends its next run
    // at once.
    void Stop();

    // For another event loop: readable when calls wait or something is due.
    int FileDescriptor() const;
    // Runs the posted calls and what is due, without blocking; answers the
    // number of calls and timer firings run. On the loop's thread only.
    size_t RunDue();
    // Milliseconds until the next delayed call or timer is due: 0 when
    // something waits already, -1 when nothing is scheduled.
    int64_t MillisUntilDue() const;

private:
    // One turn: the calls posted before it, then the delayed calls and timers
    // due. Stops early (setting *pbEnded) once pDone answers true or a stop
    // was asked.
    size_t RunTurn(const std::function<bool()>* pDone, bool* pbEnded);

    std::shared_ptr<RunLoopCore> m_pCore;
};

// Whether the caller runs on the process's main thread.
bool IsMainThread();

}  // namespace platform
