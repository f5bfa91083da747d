// Counting events, event groups, the scoped lock and the light thread.

#include "mt.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "safevcrt.h"
#include "sysrsmanager.h"

namespace {

// Condition variables of the events time their waits on the monotonic clock.
void InitMonotonicCond(pthread_cond_t* pCond) {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(pCond, &attr);
    pthread_condattr_destroy(&attr);
}

// Deadline of a wait of nMilliseconds from now on the monotonic clock. Any
// negative time other than -1 lies in the past, like a time of 0.
timespec MakeDeadline(LONG nMilliseconds) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (nMilliseconds > 0) {
        ts.tv_sec += nMilliseconds / 1000;
        ts.tv_nsec += static_cast<long>(nMilliseconds % 1000) * 1000000L;
        if (ts.tv_nsec >= 1000000000L) {
            ts.tv_sec += 1;
            ts.tv_nsec -= 1000000000L;
        }
    }
    return ts;
}

// Adds n signals (at least one) to a count, stopping at INT32_MAX rather than
// overflowing.
void AddSignals(LONG* pCount, LONG n) {
    if (n < 1) n = 1;
    *pCount = (*pCount > INT32_MAX - n) ? INT32_MAX : *pCount + n;
}

// One wait on the condition variable: until woken for a time of -1,
// else until the deadline. 0 when woken (spuriously or not), else the error.
// A wait of no time (0, or negative other than -1) only looks: it never
// enters the kernel, where a timed wait whose deadline has passed can still
// give up the processor.
int WaitOnce(pthread_cond_t* pCond, pthread_mutex_t* pMutex, LONG nMilliseconds,
             const timespec& deadline) {
    if (nMilliseconds == -1) return pthread_cond_wait(pCond, pMutex);
    if (nMilliseconds <= 0) return ETIMEDOUT;
    return pthread_cond_timedwait(pCond, pMutex, &deadline);
}

}  // namespace

// ---------------------------------------------------------------------------
// CSingleEvent

CSingleEvent::CSingleEvent() : m_nCount(0) {
    pthread_mutex_init(&m_mutex, NULL);
    InitMonotonicCond(&m_cond);
}

CSingleEvent::~CSingleEvent() {
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

BOOL CSingleEvent::Set(BOOL bBroadcast, LONG n) {
    pthread_mutex_lock(&m_mutex);
    AddSignals(&m_nCount, n);
    if (bBroadcast)
        pthread_cond_broadcast(&m_cond);
    else
        pthread_cond_signal(&m_cond);
    pthread_mutex_unlock(&m_mutex);
    return TRUE;
}

BOOL CSingleEvent::Wait(LONG nMilliseconds) {
    const timespec deadline = MakeDeadline(nMilliseconds);
    pthread_mutex_lock(&m_mutex);
    for (;;) {
        if (m_nCount > 0) {
            --m_nCount;
            pthread_mutex_unlock(&m_mutex);
            return TRUE;
        }
        // A wake-up that finds no signal (spurious, or taken by another
        // waiter) waits again with the same deadline; the deadline itself
        // ends the wait without another look at the count.
        if (WaitOnce(&m_cond, &m_mutex, nMilliseconds, deadline) != 0) {
            pthread_mutex_unlock(&m_mutex);
            return FALSE;
        }
    }
}

void CSingleEvent::Reset() {
    pthread_mutex_lock(&m_mutex);
    m_nCount = 0;
    pthread_mutex_unlock(&m_mutex);
}

// ---------------------------------------------------------------------------
// CMultiEvent

CMultiEvent::CMultiEvent(LONG nCount, LONG nFlag)
    : m_nEvents(nCount < 0 ? 0 : (nCount > MULTIEVENT_MAX ? MULTIEVENT_MAX : nCount)),
      m_nFlag(nFlag) {
    memset(m_anSignals, 0, sizeof(m_anSignals));
    pthread_mutex_init(&m_mutex, NULL);
    InitMonotonicCond(&m_cond);
}

CMultiEvent::~CMultiEvent() {
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

BOOL CMultiEvent::Set(LONG nIndex, BOOL bBroadcast, LONG n) {
    if (nIndex < 0 || nIndex >= m_nEvents) return FALSE;
    pthread_mutex_lock(&m_mutex);
    AddSignals(&m_anSignals[nIndex], n);
    if (bBroadcast)
        pthread_cond_broadcast(&m_cond);
    else
        pthread_cond_signal(&m_cond);
    pthread_mutex_unlock(&m_mutex);
    return TRUE;
}

// The wait loop shared by WaitAny and WaitList: pick() runs under the mutex
// and returns the index of an event with a signal, or -1.
template <typename Pick>
LONG CMultiEvent::WaitFor(LONG nMilliseconds, Pick pick) {
    const timespec deadline = MakeDeadline(nMilliseconds);
    pthread_mutex_lock(&m_mutex);
    for (;;) {
        const LONG nIndex = pick();
        if (nIndex >= 0) {
            --m_anSignals[nIndex];
            pthread_mutex_unlock(&m_mutex);
            return nIndex;
        }
        if (WaitOnce(&m_cond, &m_mutex, nMilliseconds, deadline) != 0) {
            pthread_mutex_unlock(&m_mutex);
            return -1;
        }
    }
}

LONG CMultiEvent::WaitAny(LONG nMilliseconds) {
    if (m_nEvents == 0) return -1;
    return WaitFor(nMilliseconds, [this]() -> LONG {
        for (LONG i = 0; i < m_nEvents; ++i)
            if (m_anSignals[i] > 0) return i;
        return -1;
    });
}

LONG CMultiEvent::WaitList(const LONG* pIndices, LONG nListed, LONG nMilliseconds) {
    if (m_nEvents == 0) return -1;
    if (pIndices == NULL) nListed = 0;
    return WaitFor(nMilliseconds, [this, pIndices, nListed]() -> LONG {
        for (LONG i = 0; i < nListed; ++i) {
            const LONG nIndex = pIndices[i];
            if (nIndex >= 0 && nIndex < m_nEvents && m_anSignals[nIndex] > 0) return nIndex;
        }
        return -1;
    });
}

// ---------------------------------------------------------------------------
// CAutoLock

CAutoLock::CAutoLock(CRITICAL_SECTION* pLock) : m_pLock(NULL) { Enter(pLock); }

CAutoLock::~CAutoLock() { Unlock(); }

void CAutoLock::Unlock() {
    if (m_pLock != NULL) {
        CRITICAL_SECTION* pLock = m_pLock;
        m_pLock = NULL;
        LeaveCriticalSection(pLock);
    }
}

void CAutoLock::Lock(CRITICAL_SECTION* pLock) { Enter(pLock); }

// A value below 0x10000 is a small integer passed by mistake, not a lock: it
// is reported and not entered, since entering it would fault on the first
// page of the address space.
void CAutoLock::Enter(CRITICAL_SECTION* pLock) {
    if (pLock == NULL) return;
    if (reinterpret_cast<DWORD_PTR>(pLock) < 0x10000) {
        ClibVerifyFailed("clibmisc/mt", 554,
                         "(HIDWORD((DWORD_PTR)m_pLock)|HIWORD((DWORD_PTR)m_pLock))!=0");
        return;
    }
    m_pLock = pLock;
    EnterCriticalSection(pLock);
}

// ---------------------------------------------------------------------------
// CLiteThread

// What a starting thread receives: the routine and its argument, and its own
// share of the events, held until the routine returns.
struct CLiteThread::Launch {
    std::shared_ptr<Events> pEvents;
    LPTHREAD_START_ROUTINE lpRoutine;
    LPVOID lpArgument;
};

namespace {
// The events of the CLiteThread whose routine runs on this thread.
thread_local std::shared_ptr<void> tls_pEvents;
thread_local CSingleEvent* tls_pStopEvent = NULL;
thread_local CSingleEvent* tls_pExitedEvent = NULL;
}  // namespace

CLiteThread::CLiteThread(DWORD dwKind, LPCSTR lpszName) : m_pEvents(std::make_shared<Events>()) {
    memset(&m_Record, 0, sizeof(m_Record));
    m_Record.dwKind = dwKind;
    if (lpszName != NULL) {
        strncpy(m_Record.szThreadName, lpszName, sizeof(m_Record.szThreadName) - 1);
    }
}

CLiteThread::~CLiteThread() {}

void* CLiteThread::Trampoline(void* lpLaunch) {
    std::unique_ptr<Launch> pLaunch(static_cast<Launch*>(lpLaunch));
    tls_pStopEvent = &pLaunch->pEvents->evStop;
    tls_pExitedEvent = &pLaunch->pEvents->evExited;
    tls_pEvents = std::move(pLaunch->pEvents);
    LPTHREAD_START_ROUTINE lpRoutine = pLaunch->lpRoutine;
    LPVOID lpArgument = pLaunch->lpArgument;
    pLaunch.reset();

    void* pResult = lpRoutine(lpArgument);

    tls_pStopEvent = NULL;
    tls_pExitedEvent = NULL;
    tls_pEvents.reset();
    return pResult;
}

CSingleEvent* CLiteThread::CurrentStopEvent() { return tls_pStopEvent; }

CSingleEvent* CLiteThread::CurrentExitedEvent() { return tls_pExitedEvent; }

BOOL CLiteThread::Start(ISysRSManager* pISysRSManager, LPTHREAD_START_ROUTINE lpRoutine,
                        LPVOID lpArgument) {
    // Without a manager there is nobody to create the thread: reported, and
    // the start fails rather than calling through a null pointer.
    if (pISysRSManager == NULL) {
        ClibVerifyFailed("clibmisc/rsmanager", 21, "pISysRSManager!=NULL");
        return FALSE;
    }
    auto pLaunch = std::make_unique<Launch>(Launch{m_pEvents, lpRoutine, lpArgument});
    if (!pISysRSManager->CreateThread(&m_Record, &CLiteThread::Trampoline, pLaunch.get()))
        return FALSE;
    pLaunch.release();  // now owned by the new thread
    return TRUE;
}

BOOL CLiteThread::Stop(ISysRSManager* pISysRSManager, LONG nSeconds) {
    if (m_Record.hThread == 0) return TRUE;
    // Without a manager the thread can be neither joined nor abandoned:
    // reported, and the thread is left running.
    if (pISysRSManager == NULL) {
        ClibVerifyFailed("clibmisc/rsmanager", 26, "pISysRSManager!=NULL");
        return FALSE;
    }
    m_pEvents->evStop.Set(FALSE, 1);
    BOOL bEnded = TRUE;
    if (nSeconds != 0 && nSeconds != -1) {
        const LONG nMilliseconds = nSeconds > INT32_MAX / 1000   ? INT32_MAX
                                   : nSeconds < INT32_MIN / 1000 ? INT32_MIN
                                                                 : nSeconds * 1000;
        bEnded = m_pEvents->evExited.Wait(nMilliseconds);
    }
    if (bEnded) {
        pISysRSManager->JoinThread(&m_Record);
    } else {
        // The thread keeps running on its own share of the events; this
        // object gets a fresh pair so that a later Start cannot be confused
        // by signals the abandoned thread still sends.
        pISysRSManager->AbandonThread(&m_Record, (DWORD)-1);
        m_pEvents = std::make_shared<Events>();
    }
    m_pEvents->evExited.Reset();
    m_pEvents->evStop.Reset();
    m_Record.hThread = 0;
    return bEnded;
}
