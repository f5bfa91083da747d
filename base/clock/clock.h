// The clock seam: every layer reads time through here, so a test can replace
// the process's clock with one it moves by hand and check a time-out at its
// exact edge instead of sleeping.
//
// Three readings: wall time (milliseconds since 1970-01-01 UTC), monotonic
// time (milliseconds from an arbitrary start, never going back) and local
// calendar time (the wall time in the system's time zone). The system clock
// is installed by default; ClockInstall swaps in another for the whole
// process. Readers are lock-free; installing is meant for test set-up.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <vector>

namespace clib {

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    virtual int64_t WallMillis() = 0;
    // Milliseconds from an arbitrary start; never decreases.
    virtual int64_t MonotonicMillis() = 0;
};

// The clock in force (the system clock unless a test installed another).
IClock& Clock();
// Installs pClock for the whole process (nullptr restores the system clock)
// and returns the one it replaces. The caller keeps pClock alive while it is
// installed.
IClock* ClockInstall(IClock* pClock);

// Shorthands over Clock().
inline int64_t ClockWallMillis() { return Clock().WallMillis(); }
inline int64_t ClockMonotonicMillis() { return Clock().MonotonicMillis(); }
inline time_t ClockWallSeconds() { return time_t(Clock().WallMillis() / 1000); }
// Local calendar fields of the clock's wall time; *pnMillis (when given)
// receives the millisecond within the second.
void ClockLocalTime(struct tm* pTm, int* pnMillis = nullptr);

// A clock that moves only when told. Wall and monotonic time advance
// together. Listeners run after every change (outside the clock's lock), so
// a layer that sleeps until a deadline can wake and look at the new time.
class ManualClock : public IClock {
public:
    using Listener = void (*)(void* pContext);

    explicit ManualClock(int64_t nWallMillis = 1700000000000LL,
                         int64_t nMonotonicMillis = 1000000LL)
        : m_nWall(nWallMillis), m_nMonotonic(nMonotonicMillis) {}

    int64_t WallMillis() override { return m_nWall.load(std::memory_order_acquire); }
    int64_t MonotonicMillis() override { return m_nMonotonic.load(std::memory_order_acquire); }

    // Moves both readings forward by nMillis (a negative step is ignored).
    void Advance(int64_t nMillis);
    // Sets the wall reading (monotonic time does not move).
    void SetWall(int64_t nWallMillis);

    void AddListener(Listener pfn, void* pContext);
    void RemoveListener(Listener pfn, void* pContext);

private:
    void Notify();

    std::atomic<int64_t> m_nWall;
    std::atomic<int64_t> m_nMonotonic;
    std::mutex m_lock;
    std::vector<std::pair<Listener, void*>> m_listeners;
};

// Process-wide change listeners: told whenever a manual clock in the process
// moves or a clock is installed, so a layer waiting for a deadline (a run
// loop) can wake and read the time again without knowing which clock is in
// force. They run on the thread that moved the clock, outside any lock.
void ClockAddChangeListener(ManualClock::Listener pfn, void* pContext);
void ClockRemoveChangeListener(ManualClock::Listener pfn, void* pContext);

// Installs a clock for the life of a scope (tests), restoring the previous one.
class ScopedClock {
public:
    explicit ScopedClock(IClock* pClock) : m_pPrevious(ClockInstall(pClock)) {}
    ~ScopedClock() { ClockInstall(m_pPrevious); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    IClock* m_pPrevious;
};

}  // namespace clib
