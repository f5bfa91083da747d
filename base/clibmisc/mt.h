// Synchronisation objects of the library: counting events, a group of
// counting events sharing one wait, a scoped lock over a CRITICAL_SECTION and
// a named thread object started and stopped through a resource manager.
//
// Waits take milliseconds as a signed count; -1 means no limit and 0 takes a
// signal that is already there or fails at once. Deadlines are measured on the
// monotonic clock, so changing the time of day neither shortens nor stretches
// a wait.
#pragma once

#include <pthread.h>

#include <memory>

#include "gnu2win.h"

// Number of events a CMultiEvent can hold.
#define MULTIEVENT_MAX 63

// A counting event: the count is the number of waits that will succeed
// without blocking, not a boolean state.
class CSingleEvent {
public:
    CSingleEvent();
    virtual ~CSingleEvent();

    CSingleEvent(const CSingleEvent&) = delete;
    CSingleEvent& operator=(const CSingleEvent&) = delete;

    // Adds n signals (at least one) and wakes one waiter, or every waiter when
    // bBroadcast is non-zero. Always TRUE.
    BOOL Set(BOOL bBroadcast = FALSE, LONG n = 1);
    // Consumes one signal, waiting up to nMilliseconds for one to arrive.
    // TRUE when a signal was consumed, FALSE on time-out.
    BOOL Wait(LONG nMilliseconds);
    // Drops every pending signal.
    void Reset();

private:
    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    LONG m_nCount;
};

// A group of counting events named by index 0..count-1, sharing one mutex and
// one condition variable: any Set wakes the waiters of the whole group, who
// look for their own signals and wait again when there are none.
class CMultiEvent {
public:
    // nCount is clamped to 0..MULTIEVENT_MAX; nFlag is kept for the owner.
    CMultiEvent(LONG nCount, LONG nFlag);
    virtual ~CMultiEvent();

    CMultiEvent(const CMultiEvent&) = delete;
    CMultiEvent& operator=(const CMultiEvent&) = delete;

    // Adds n signals (at least one) to event nIndex and wakes one or all
    // waiters. FALSE, changing nothing, for an index outside the group.
    BOOL Set(LONG nIndex, BOOL bBroadcast = FALSE, LONG n = 1);
    // Waits for any event; consumes one signal of the lowest-numbered event
    // that has one and returns its index. -1 on time-out, and at once when the
    // group is empty.
    LONG WaitAny(LONG nMilliseconds);
    // Like WaitAny over the nListed indices of pIndices, examined in list
    // order; indices outside the group are ignored. With nListed below 1 it
    // waits out the time and returns -1.
    LONG WaitList(const LONG* pIndices, LONG nListed, LONG nMilliseconds);

    LONG GetCount() const { return m_nEvents; }
    LONG GetFlag() const { return m_nFlag; }

private:
    template <typename Pick>
    LONG WaitFor(LONG nMilliseconds, Pick pick);

    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    LONG m_nEvents;
    LONG m_nFlag;
    LONG m_anSignals[MULTIEVENT_MAX + 1];
};

// Scoped lock over a CRITICAL_SECTION: entered at construction (or by Lock),
// left by Unlock or at destruction.
class CAutoLock {
public:
    explicit CAutoLock(CRITICAL_SECTION* pLock);
    virtual ~CAutoLock();

    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

    // Leaves the held section early; does nothing when none is held.
    void Unlock();
    // Enters pLock and remembers it (NULL remembers nothing). Only for an
    // object that holds no lock.
    void Lock(CRITICAL_SECTION* pLock);

private:
    void Enter(CRITICAL_SECTION* pLock);

    CRITICAL_SECTION* m_pLock;
};

// Working-thread counters of a group of threads (e.g. one engine pool); the
// resource manager changes them with interlocked operations.
typedef struct tagTHREADGROUP {
    LONG nWorking;  // threads of the group now working
    LONG nPeak;     // highest nWorking seen
} THREADGROUP, *LPTHREADGROUP;

// The thread record shared by a CLiteThread and the resource manager that
// starts it. The manager fills handle and identifier, keeps the activity
// fields up to date and lists the record in its thread registry.
typedef struct tagTHREADRECORD {
    DWORD dwKind;             // kind number; selects the manager's per-kind counters
    HANDLE hThread;           // 0 while no thread runs
    UINT64 u64LastActive;     // ms since 1970: start time, renewed on activity
    HANDLE hThreadId;         // identifier of the running thread
    DWORD dwState;            // 0 idle, 1 working
    UINT64 u64WorkStart;      // ms since 1970 when the current work began
    UINT64 au64WorkCount[2];  // owner's counters, cleared at every work start
    WORD wWorkCode;           // code of the current work
    char szWorkName[64];      // name of the current work
    BYTE abWorkFigures[12];   // owner's figures, cleared at every work start
    char szThreadName[64];    // name given to the thread object
    BYTE bStop;               // the engine's I/O threads leave their loop when set
    LPTHREADGROUP pGroup;     // null unless the owner sets it
} THREADRECORD, *LPTHREADRECORD;

class ISysRSManager;

// A named thread started and stopped through a resource manager and stopped
// cooperatively: its routine waits on the stop-request event (GetStopEvent)
// and sets the exited event (GetExitedEvent) when it leaves.
//
// The two events are owned jointly by the object and by the running thread,
// so a thread abandoned by Stop may outlive the object without touching freed
// memory. A routine that may be abandoned should reach its events through
// CurrentStopEvent / CurrentExitedEvent, which stay valid for as long as the
// routine runs.
class CLiteThread {
public:
    CLiteThread(DWORD dwKind, LPCSTR lpszName);
    virtual ~CLiteThread();

    CLiteThread(const CLiteThread&) = delete;
    CLiteThread& operator=(const CLiteThread&) = delete;

    // Has the manager create, register and start the thread running
    // lpRoutine(lpArgument). TRUE when the thread runs.
    BOOL Start(ISysRSManager* pISysRSManager, LPTHREAD_START_ROUTINE lpRoutine, LPVOID lpArgument);
    // Asks the thread to stop and waits up to nSeconds for it (0 or -1: until
    // it ends). TRUE when it ended or none ran; FALSE when it was abandoned.
    BOOL Stop(ISysRSManager* pISysRSManager, LONG nSeconds);

    LPTHREADRECORD GetRecord() { return &m_Record; }
    BOOL IsRunning() const { return m_Record.hThread != 0; }
    CSingleEvent& GetStopEvent() { return m_pEvents->evStop; }
    CSingleEvent& GetExitedEvent() { return m_pEvents->evExited; }

    // The events of the CLiteThread whose routine runs on the calling thread;
    // NULL on any other thread.
    static CSingleEvent* CurrentStopEvent();
    static CSingleEvent* CurrentExitedEvent();

private:
    struct Events {
        CSingleEvent evExited;  // set by the routine when it leaves
        CSingleEvent evStop;    // set by Stop
    };
    struct Launch;
    static void* Trampoline(void* lpLaunch);

    THREADRECORD m_Record;
    std::shared_ptr<Events> m_pEvents;
};
