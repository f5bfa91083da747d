// The hook calls a session has in progress, so that removing a hook can wait
// for them.
//
// A session calls its hooks without its lock, on a copy of the hook array,
// from the engine's completion thread and from the callers' threads. The
// object behind a hook is usually destroyed right after it removes itself;
// the removal therefore waits until no other thread is inside a call of that
// hook. A call made on the removing thread itself (a hook that removes itself
// or another hook from within its call) is not waited for: it is further up
// the same stack and ends after the removal.
//
// Each caller keeps one CHookCall on its stack and marks in it the hook it is
// calling; marks are made while the session lock is held and the hook is
// found still registered, so a removal that has taken the hook out of the
// array sees every call that could still reach it. The registry's own mutex
// is a leaf: nothing is called while it is held.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class CHookCallRegistry;

// One caller's hook calls, one at a time, in the registry while it lives.
class CHookCall {
public:
    explicit CHookCall(CHookCallRegistry* pRegistry);
    ~CHookCall();
    CHookCall(const CHookCall&) = delete;
    CHookCall& operator=(const CHookCall&) = delete;

    // The hook being called from now on (the session lock is held).
    void Enter(const void* pHook);
    // The call has returned; wakes removals waiting for the hook.
    void Leave();

private:
    friend class CHookCallRegistry;
    CHookCallRegistry* m_pRegistry;
    std::thread::id m_thread;
    const void* m_pHook;
    CHookCall* m_pPrev;
    CHookCall* m_pNext;
};

class CHookCallRegistry {
public:
    CHookCallRegistry() = default;
    CHookCallRegistry(const CHookCallRegistry&) = delete;
    CHookCallRegistry& operator=(const CHookCallRegistry&) = delete;

    // Returns once no thread but the caller's is inside a call of the hook.
    void WaitForCallsOf(const void* pHook);
    // How many removals are waiting for calls in progress (diagnostics).
    int RemovalsWaiting();

private:
    friend class CHookCall;
    bool IsCalledElsewhere(const void* pHook, std::thread::id self) const;

    std::mutex m_lock;
    std::condition_variable m_changed;
    CHookCall* m_pFirst = nullptr;
    int m_nWaiting = 0;
};
