#include "clock.h"

#include <sys/time.h>

#include <algorithm>

namespace clib {

namespace {

class SystemClock : public IClock {
public:
    int64_t WallMillis() override {
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
    int64_t MonotonicMillis() override {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
};

// The system clock is never destroyed: threads the process has not joined
// (the engine's, a replay's) may still read the time while static objects
// are torn down at exit, and a destroyed clock has lost its virtual table.
union ImmortalSystemClock {
    SystemClock clock;
    constexpr ImmortalSystemClock() : clock() {}
    ~ImmortalSystemClock() {}
};
constinit ImmortalSystemClock g_system;
std::atomic<IClock*> g_pClock{&g_system.clock};

using ListenerList = std::vector<std::pair<ManualClock::Listener, void*>>;

std::mutex& ChangeListenerLock() {
    static std::mutex lock;
    return lock;
}
ListenerList& ChangeListeners() {
    static ListenerList listeners;
    return listeners;
}

void NotifyChangeListeners() {
    ListenerList listeners;
    {
        std::lock_guard<std::mutex> guard(ChangeListenerLock());
        listeners = ChangeListeners();
    }
    for (auto& [pfn, pContext] : listeners) pfn(pContext);
}

}  // namespace

IClock& Clock() { return *g_pClock.load(std::memory_order_acquire); }

IClock* ClockInstall(IClock* pClock) {
    IClock* pPrevious =
        g_pClock.exchange(pClock != nullptr ? pClock : &g_system.clock, std::memory_order_acq_rel);
    NotifyChangeListeners();
    return pPrevious == &g_system.clock ? nullptr : pPrevious;
}

void ClockLocalTime(struct tm* pTm, int* pnMillis) {
    if (pTm == nullptr) return;
    const int64_t nWall = ClockWallMillis();
    const time_t tSeconds = time_t(nWall / 1000);
    localtime_r(&tSeconds, pTm);
    if (pnMillis != nullptr) *pnMillis = int(nWall % 1000);
}

void ManualClock::Advance(int64_t nMillis) {
    if (nMillis <= 0) return;
    m_nWall.fetch_add(nMillis, std::memory_order_acq_rel);
    m_nMonotonic.fetch_add(nMillis, std::memory_order_acq_rel);
    Notify();
}

void ManualClock::SetWall(int64_t nWallMillis) {
    m_nWall.store(nWallMillis, std::memory_order_release);
    Notify();
}

void ManualClock::AddListener(Listener pfn, void* pContext) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_listeners.emplace_back(pfn, pContext);
}

void ManualClock::RemoveListener(Listener pfn, void* pContext) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_listeners.erase(
        std::remove(m_listeners.begin(), m_listeners.end(), std::make_pair(pfn, pContext)),
        m_listeners.end());
}

void ManualClock::Notify() {
    std::vector<std::pair<Listener, void*>> listeners;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        listeners = m_listeners;
    }
    for (auto& [pfn, pContext] : listeners) pfn(pContext);
    NotifyChangeListeners();
}

void ClockAddChangeListener(ManualClock::Listener pfn, void* pContext) {
    std::lock_guard<std::mutex> guard(ChangeListenerLock());
    ChangeListeners().emplace_back(pfn, pContext);
}

void ClockRemoveChangeListener(ManualClock::Listener pfn, void* pContext) {
    std::lock_guard<std::mutex> guard(ChangeListenerLock());
    auto& listeners = ChangeListeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), std::make_pair(pfn, pContext)),
                    listeners.end());
}

}  // namespace clib
