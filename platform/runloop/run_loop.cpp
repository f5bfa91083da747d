#include "run_loop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "clock/clock.h"

namespace platform {

namespace {

int64_t Now() { return clib::ClockMonotonicMillis(); }

int64_t AddClamped(int64_t nBase, int64_t nDelta) {
    if (nDelta > 0 && nBase > kDistantFuture - nDelta) return kDistantFuture;
    if (nDelta < 0 && nBase < kDistantPast - nDelta) return kDistantPast;
    return nBase + nDelta;
}

pid_t CurrentThreadId() { return gettid(); }

}  // namespace

// What a loop shares with its timers and with the clock's change listener.
struct RunLoopCore {
    using Key = std::pair<int64_t, uint64_t>;  // due time, order of scheduling
    struct Entry {
        RunLoop::Task task;
        RunLoop::Owner owner = nullptr;
        Timer* pTimer = nullptr;  // kept alive by `timers`
    };

    RunLoopCore() {
        nWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        nTimerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        nPollFd = epoll_create1(EPOLL_CLOEXEC);
        for (int fd : {nWakeFd, nTimerFd}) {
            struct epoll_event event = {};
            event.events = EPOLLIN;
            event.data.fd = fd;
            epoll_ctl(nPollFd, EPOLL_CTL_ADD, fd, &event);
        }
    }
    ~RunLoopCore() {
        close(nPollFd);
        close(nTimerFd);
        close(nWakeFd);
    }

    void Wake() {
        const uint64_t one = 1;
        ssize_t n;
        do {
            n = write(nWakeFd, &one, sizeof(one));
        } while (n < 0 && errno == EINTR);
    }

    // Called with the lock held: marks a wake-up as owed, answering whether
    // the caller must write the descriptor once it has let the lock go.
    bool NeedWakeLocked() {
        if (bWakePending) return false;
        bWakePending = true;
        return true;
    }

    void DrainLocked() {
        uint64_t value;
        while (read(nWakeFd, &value, sizeof(value)) > 0) {
        }
        while (read(nTimerFd, &value, sizeof(value)) > 0) {
        }
        bWakePending = false;
    }

    // Arms the timer descriptor for the earliest due entry, so that another
    // event loop watching FileDescriptor() hears of it. Lock held.
    void RearmLocked() {
        const int64_t nDue = schedule.empty() ? kDistantFuture : schedule.begin()->first.first;
        if (nDue == nArmedFor) return;
        nArmedFor = nDue;
        struct itimerspec due = {};
        if (nDue != kDistantFuture) {
            const int64_t nWait = std::max<int64_t>(1, nDue == kDistantPast ? 1 : nDue - Now());
            due.it_value.tv_sec = nWait / 1000;
            due.it_value.tv_nsec = (nWait % 1000) * 1000000;
        }
        timerfd_settime(nTimerFd, 0, &due, nullptr);
    }

    void ScheduleLocked(int64_t nDue, Entry entry, uint64_t* pnSequence = nullptr) {
        const uint64_t nSequence = ++nNextSequence;
        if (pnSequence != nullptr) *pnSequence = nSequence;
        schedule.emplace(Key(nDue, nSequence), std::move(entry));
        if (schedule.begin()->first.second == nSequence) RearmLocked();
    }

    void UnscheduleTimerLocked(Timer& timer) {
        if (!timer.m_bScheduled) return;
        schedule.erase(Key(timer.m_nFireDate, timer.m_nSequence));
        timer.m_bScheduled = false;
    }

    // Moves a timer to a new fire date (the distant future leaves it
    // paused). Lock held.
    void PlaceTimerLocked(Timer& timer, int64_t nFireDate) {
        UnscheduleTimerLocked(timer);
        timer.m_nFireDate = nFireDate;
        if (bClosed || !timer.m_bValid || timer.m_nFireDate == kDistantFuture) return;
        Entry entry;
        entry.pTimer = &timer;
        ScheduleLocked(timer.m_nFireDate, std::move(entry), &timer.m_nSequence);
        timer.m_bScheduled = true;
    }

    mutable std::mutex lock;
    std::deque<RunLoop::Task> posted;
    std::map<Key, Entry> schedule;
    // Every valid timer, scheduled or paused: the loop keeps its timers alive
    // until they are invalidated, whether or not the caller keeps a handle.
    std::map<Timer*, std::shared_ptr<Timer>> timers;
    uint64_t nNextSequence = 0;
    int64_t nArmedFor = kDistantFuture;
    bool bWakePending = false;
    std::atomic<bool> bStop{false};  // read after every call without the lock
    bool bClosed = false;
    pid_t nOwnerThread = 0;
    int nWakeFd = -1;
    int nTimerFd = -1;
    int nPollFd = -1;
};

namespace {

// Every live loop hears when a manual clock moves, so that a loop waiting for
// a deadline reads the time again. The registry's lock is held while waking,
// so a loop being destroyed is never woken afterwards.
std::mutex g_loopsLock;
std::vector<RunLoopCore*> g_loops;

void WakeAllLoops(void*) {
    std::lock_guard<std::mutex> guard(g_loopsLock);
    for (RunLoopCore* pCore : g_loops) pCore->Wake();
}

void RegisterLoop(RunLoopCore* pCore) {
    std::lock_guard<std::mutex> guard(g_loopsLock);
    if (g_loops.empty()) clib::ClockAddChangeListener(&WakeAllLoops, nullptr);
    g_loops.push_back(pCore);
}

void UnregisterLoop(RunLoopCore* pCore) {
    std::lock_guard<std::mutex> guard(g_loopsLock);
    g_loops.erase(std::remove(g_loops.begin(), g_loops.end(), pCore), g_loops.end());
}

}  // namespace

// ---- Timer ----

Timer::Timer(std::shared_ptr<RunLoopCore> pCore, int64_t nInterval, bool bRepeats,
             Callback callback)
    : m_pCore(std::move(pCore)),
      m_nInterval(std::max<int64_t>(nInterval, 0)),
      m_bRepeats(bRepeats),
      m_callback(std::move(callback)) {}

Timer::~Timer() = default;

void Timer::SetFireDate(int64_t nMonotonicMillis) {
    bool bWake = false;
    {
        std::lock_guard<std::mutex> guard(m_pCore->lock);
        if (!m_bValid) return;
        m_pCore->PlaceTimerLocked(*this, nMonotonicMillis);
        bWake = m_pCore->NeedWakeLocked();
    }
    if (bWake) m_pCore->Wake();
}

void Timer::SetFireIn(int64_t nDelayMillis) { SetFireDate(AddClamped(Now(), nDelayMillis)); }

int64_t Timer::FireDate() const {
    std::lock_guard<std::mutex> guard(m_pCore->lock);
    return m_nFireDate;
}

void Timer::Invalidate() {
    std::shared_ptr<Timer> pDropped;  // released after the lock
    {
        std::lock_guard<std::mutex> guard(m_pCore->lock);
        if (!m_bValid) return;
        m_bValid = false;
        m_pCore->UnscheduleTimerLocked(*this);
        auto it = m_pCore->timers.find(this);
        if (it != m_pCore->timers.end()) {
            pDropped = std::move(it->second);
            m_pCore->timers.erase(it);
        }
    }
}

bool Timer::IsValid() const {
    std::lock_guard<std::mutex> guard(m_pCore->lock);
    return m_bValid;
}

// ---- RunLoop ----

RunLoop::RunLoop() : m_pCore(std::make_shared<RunLoopCore>()) {
    m_pCore->nOwnerThread = CurrentThreadId();
    RegisterLoop(m_pCore.get());
}

RunLoop::~RunLoop() {
    UnregisterLoop(m_pCore.get());
    std::deque<Task> posted;
    std::map<RunLoopCore::Key, RunLoopCore::Entry> schedule;
    std::map<Timer*, std::shared_ptr<Timer>> timers;
    {
        std::lock_guard<std::mutex> guard(m_pCore->lock);
        m_pCore->bClosed = true;
        posted.swap(m_pCore->posted);
        schedule.swap(m_pCore->schedule);
        timers.swap(m_pCore->timers);
        for (auto& [pTimer, pKept] : timers) {
            pTimer->m_bValid = false;
            pTimer->m_bScheduled = false;
        }
    }
    // The calls and timers are destroyed here, outside the lock, in case
    // their destructors reach the loop.
}

RunLoop& RunLoop::Main() {
    // Made once and never destroyed: calls may be posted to it until the
    // process ends. It belongs to the main thread whoever asks first.
    static RunLoop* s_pMain = [] {
        RunLoop* pLoop = new RunLoop();
        pLoop->m_pCore->nOwnerThread = getpid();
        return pLoop;
    }();
    return *s_pMain;
}

bool RunLoop::IsLoopThread() const { return CurrentThreadId() == m_pCore->nOwnerThread; }

bool IsMainThread() { return gettid() == getpid(); }

void RunLoop::Post(Task task) {
    bool bWake = false;
    {
        std::lock_guard<std::mutex> guard(m_pCore->lock);
        if (m_pCore->bClosed) return;
        m_pCore->posted.push_back(std::move(task));
        bWake = m_pCore->NeedWakeLocked();
    }
    if (bWake) m_pCore->Wake();
}

void RunLoop::PostDelayed(int64_t nDelayMillis, Task task, Owner owner) {
    const int64_t nDue = AddClamped(Now(), std::max<int64_t>(nDelayMillis, 0));
    bool bWake = false;
    {
        std::lock_guard<std::mutex> guard(m_pCore->lock);
        if (m_pCore->bClosed) return;
        RunLoopCore::Entry entry;
        entry.task = std::move(task);
        entry.owner = owner;
        m_pCore->ScheduleLocked(nDue, std::move(entry));
        bWake = m_pCore->NeedWakeLocked();
    }
    if (bWake) m_pCore->Wake();
}

size_t RunLoop::CancelDelayed(Owner owner) {
    std::vector<Task> dropped;  // destroyed after the lock
    {
        std::lock_guard<std::mutex> guard(m_pCore->lock);
        auto& schedule = m_pCore->schedule;
        for (auto it = schedule.begin(); it != schedule.end();) {
            if (it->second.pTimer == nullptr && it->second.owner == owner) {
                dropped.push_back(std::move(it->second.task));
                it = schedule.erase(it);
            } else {
                ++it;
            }
        }
        m_pCore->RearmLocked();
    }
    return dropped.size();
}

std::shared_ptr<Timer> RunLoop::ScheduleTimer(int64_t nIntervalMillis, bool bRepeats,
                                              Timer::Callback callback) {
    std::shared_ptr<Timer> pTimer(
        new Timer(m_pCore, nIntervalMillis, bRepeats, std::move(callback)));
    bool bWake = false;
    {
        std::lock_guard<std::mutex> guard(m_pCore->lock);
        if (m_pCore->bClosed) {
            pTimer->m_bValid = false;
            return pTimer;
        }
        m_pCore->timers.emplace(pTimer.get(), pTimer);
        m_pCore->PlaceTimerLocked(*pTimer, AddClamped(Now(), pTimer->m_nInterval));
        bWake = m_pCore->NeedWakeLocked();
    }
    if (bWake) m_pCore->Wake();
    return pTimer;
}

namespace {

// The next fire date of a repeating timer that fired for nFireDate at nNow:
// the first date after nNow on its grid, so missed firings are skipped.
int64_t NextFireDate(int64_t nFireDate, int64_t nInterval, int64_t nNow) {
    if (nInterval <= 0) return AddClamped(nNow, 1);
    // Unsigned arithmetic: nFireDate may be the distant past.
    const uint64_t nLate = uint64_t(nNow) - uint64_t(nFireDate);
    if (nFireDate == kDistantPast || nLate / uint64_t(nInterval) > (uint64_t(1) << 40))
        return AddClamped(nNow, nInterval);
    const uint64_t nSteps = nLate / uint64_t(nInterval) + 1;
    return int64_t(uint64_t(nFireDate) + nSteps * uint64_t(nInterval));
}

}  // namespace

size_t RunLoop::RunDue() { return RunTurn(nullptr, nullptr); }

size_t RunLoop::RunTurn(const std::function<bool()>* pDone, bool* pbEnded) {
    RunLoopCore& core = *m_pCore;
    size_t nRun = 0;
    auto ended = [&]() { return core.bStop.load(std::memory_order_acquire); };
    auto finished = [&]() {
        if (pbEnded == nullptr) return false;  // driven from outside: run all that is due
        if ((pDone != nullptr && (*pDone)()) || ended()) {
            if (pbEnded != nullptr) *pbEnded = true;
            return true;
        }
        return false;
    };

    // The calls posted before this turn, in their order; calls they post
    // wait for the next turn so a call that posts itself cannot starve the
    // loop.
    std::deque<Task> batch;
    {
        std::lock_guard<std::mutex> guard(core.lock);
        core.DrainLocked();
        batch.swap(core.posted);
    }
    while (!batch.empty()) {
        Task task = std::move(batch.front());
        batch.pop_front();
        task();
        ++nRun;
        if (!batch.empty() && finished()) {
            // Put the rest back in front of anything posted meanwhile.
            std::lock_guard<std::mutex> guard(core.lock);
            while (!batch.empty()) {
                core.posted.push_front(std::move(batch.back()));
                batch.pop_back();
            }
            if (core.NeedWakeLocked()) core.Wake();
            return nRun;
        }
    }

    // Delayed calls and timers due at the start of this part of the turn.
    const int64_t nNow = Now();
    for (;;) {
        if (nRun > 0 && finished()) break;
        Task task;
        std::shared_ptr<Timer> pTimer;
        {
            std::lock_guard<std::mutex> guard(core.lock);
            if (core.schedule.empty() || core.schedule.begin()->first.first > nNow) break;
            auto it = core.schedule.begin();
            const int64_t nFireDate = it->first.first;
            if (it->second.pTimer != nullptr) {
                Timer* pRaw = it->second.pTimer;
                core.schedule.erase(it);
                pRaw->m_bScheduled = false;
                pTimer = core.timers.at(pRaw);
                if (pRaw->m_bRepeats) {
                    core.PlaceTimerLocked(*pRaw, NextFireDate(nFireDate, pRaw->m_nInterval, nNow));
                } else {
                    // A one-shot timer is spent once it fires.
                    pRaw->m_bValid = false;
                    core.timers.erase(pRaw);
                }
            } else {
                task = std::move(it->second.task);
                core.schedule.erase(it);
            }
        }
        if (pTimer) {
            if (pTimer->m_callback) pTimer->m_callback(*pTimer);
        } else
            task();
        ++nRun;
    }
    {
        std::lock_guard<std::mutex> guard(core.lock);
        core.RearmLocked();
    }
    if (pbEnded != nullptr && !*pbEnded) finished();
    return nRun;
}

int64_t RunLoop::MillisUntilDue() const {
    std::lock_guard<std::mutex> guard(m_pCore->lock);
    if (!m_pCore->posted.empty()) return 0;
    if (m_pCore->schedule.empty()) return -1;
    const int64_t nDue = m_pCore->schedule.begin()->first.first;
    const int64_t nNow = Now();
    return nDue <= nNow ? 0 : nDue - nNow;
}

int RunLoop::FileDescriptor() const { return m_pCore->nPollFd; }

void RunLoop::Stop() {
    bool bWake = false;
    {
        std::lock_guard<std::mutex> guard(m_pCore->lock);
        m_pCore->bStop = true;
        bWake = m_pCore->NeedWakeLocked();
    }
    if (bWake) m_pCore->Wake();
}

bool RunLoop::Run() {
    if (!IsLoopThread()) return false;
    RunUntil([] { return false; }, kDistantFuture);
    return true;
}

RunLoop::RunResult RunLoop::RunUntilTime(int64_t nDeadlineMillis) {
    return RunUntil([] { return false; }, nDeadlineMillis);
}

RunLoop::RunResult RunLoop::RunUntil(const std::function<bool()>& done, int64_t nDeadlineMillis) {
    RunLoopCore& core = *m_pCore;
    auto takeStop = [&]() { return core.bStop.exchange(false, std::memory_order_acq_rel); };
    if (!IsLoopThread()) return RunResult::kStopped;
    for (;;) {
        if (takeStop()) return RunResult::kStopped;
        if (done()) return RunResult::kConditionMet;
        bool bEnded = false;
        RunTurn(&done, &bEnded);
        if (bEnded) {
            if (takeStop()) return RunResult::kStopped;
            return RunResult::kConditionMet;
        }
        const int64_t nNow = Now();
        if (nNow >= nDeadlineMillis) return RunResult::kTimedOut;
        // Sleep until something is posted, the next entry falls due, the
        // deadline passes or a manual clock moves (which wakes the loop).
        int64_t nWait = MillisUntilDue();
        if (nDeadlineMillis != kDistantFuture) {
            const int64_t nLeft = nDeadlineMillis - nNow;
            nWait = nWait < 0 ? nLeft : std::min(nWait, nLeft);
        }
        if (nWait == 0) continue;
        const int nTimeout = nWait < 0 ? -1 : int(std::min<int64_t>(nWait, 60000));
        struct epoll_event events[2];
        epoll_wait(core.nPollFd, events, 2, nTimeout);
    }
}

}  // namespace platform
