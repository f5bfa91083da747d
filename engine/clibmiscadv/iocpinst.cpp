// The completion port: epoll watched by up to three I/O threads that only
// mark sockets ready, and fetching threads that run the socket calls.
//
// Life of an operation: StartOperation appends the record to its socket's
// pending list and queues the socket on the ready list. A fetching thread
// takes the socket from the ready list, detaches its pending list and runs
// the calls without the port mutex; finished records go to the completed
// queue, the others back to the pending list, and the directions they still
// wait for are armed on epoll. A readiness report from an I/O thread raises
// the socket's event count and queues it again. A socket is worked on by one
// fetching thread at a time (its queued flag); the event count tells that
// thread whether anything happened while it ran the calls, in which case it
// runs them again before letting go of the socket.
#include <errno.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "iocpinst.h"
#include "safevcrt.h"
#include "sockcntx.h"

namespace {

// The eventfd's registration: never a slot of the map, whose numbers stay
// below 2^32 in the upper half.
const UINT64 kWakeData = ~(UINT64)0;
const int kMaxEvents = 4096;
// Longest single wait of a fetching thread polling epoll itself.
const int kFetcherPollMillis = 200;
const int kPollMillis = 500;

UINT64 SlotData(const SOCKCNTX* pCntx) {
    return ((UINT64)pCntx->dwSlot << 32) | pCntx->dwGeneration;
}

void Finish(LPIOCPOPERATION pRecord, BOOL bSuccess, DWORD dwBytes, DWORD dwError) {
    pRecord->bDone = 1;
    pRecord->bSuccess = bSuccess ? 1 : 0;
    pRecord->dwBytes = dwBytes;
    pRecord->dwError = dwError;
}

void DeadlineAfter(DWORD dwMillis, struct timespec* pDeadline) {
    clock_gettime(CLOCK_MONOTONIC, pDeadline);
    pDeadline->tv_sec += dwMillis / 1000;
    pDeadline->tv_nsec += (long)(dwMillis % 1000) * 1000000L;
    if (pDeadline->tv_nsec >= 1000000000L) {
        pDeadline->tv_sec++;
        pDeadline->tv_nsec -= 1000000000L;
    }
}

// Milliseconds until the deadline, rounded up (0 only once it has passed): a
// remainder below one millisecond still counts, so a wait never ends early.
int MillisUntil(const struct timespec& deadline) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const INT64 nNanos =
        (INT64)(deadline.tv_sec - now.tv_sec) * 1000000000LL + (deadline.tv_nsec - now.tv_nsec);
    if (nNanos <= 0) return 0;
    const INT64 nMillis = (nNanos + 999999) / 1000000;
    return nMillis > 0x7FFFFFFF ? 0x7FFFFFFF : (int)nMillis;
}

}  // namespace

CIocpInst::CIocpInst(UINT64 u64Owner, LONG nThreads, DWORD dwThreadFlag, DWORD dwCapacity)
    : m_u64Owner(u64Owner),
      m_dwCapacity(dwCapacity),
      m_nThreads(nThreads),
      m_dwThreadFlag(dwThreadFlag),
      m_hEpoll(-1),
      m_bBroken(FALSE),
      m_hWakeFd(-1),
      m_hFetchWakeFd(-1),
      m_bFetcherPolling(FALSE),
      m_bStop(0),
      m_nStarted(0),
      m_Posted(256),
      m_Ready(dwThreadFlag ? 10240 : 1024),
      m_pDoneFirst(NULL),
      m_pDoneLast(NULL),
      m_nWaiting(0),
      m_nMapUsers(0) {
    pthread_mutex_init(&m_mutex, NULL);
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&m_cond, &attr);
    pthread_condattr_destroy(&attr);
    if (!dwThreadFlag) return;

    m_hEpoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_hEpoll < 0) return;
    m_hFetchWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_hWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    struct epoll_event ev;
    std::memset(&ev, 0, sizeof(ev));
    ev.events = EPOLLIN;  // level-triggered and never read: once written, every wait returns
    ev.data.u64 = kWakeData;
    if (m_hWakeFd < 0 || epoll_ctl(m_hEpoll, EPOLL_CTL_ADD, m_hWakeFd, &ev) != 0) {
        if (m_hWakeFd >= 0) close(m_hWakeFd);
        close(m_hEpoll);
        m_hWakeFd = m_hEpoll = -1;
        return;
    }
    const LONG nWanted = nThreads < 0 ? 0 : (nThreads > 3 ? 3 : nThreads);
    for (LONG i = 0; i < nWanted; i++) {
        if (pthread_create(&m_ahThreads[i], NULL, CommThread, this) != 0) {
            // The threads already running keep going until the destructor.
            m_bBroken = TRUE;
            break;
        }
        m_nStarted++;
    }
}

CIocpInst::~CIocpInst() {
    // First no socket may reach the port any more (this waits for closes
    // and starts under way on its sockets), then its threads stop.
    CSockCntxsMapper::Instance().DetachPort(this);
    __atomic_store_n(&m_bStop, 1, __ATOMIC_RELEASE);
    if (m_hWakeFd >= 0) {
        const UINT64 u64One = 1;
        ssize_t n = write(m_hWakeFd, &u64One, sizeof(u64One));
        (void)n;
    }
    for (LONG i = 0; i < m_nStarted; i++) pthread_join(m_ahThreads[i], NULL);
    m_nStarted = 0;
    if (m_hEpoll >= 0) close(m_hEpoll);
    if (m_hWakeFd >= 0) close(m_hWakeFd);
    if (m_hFetchWakeFd >= 0) close(m_hFetchWakeFd);
    m_hEpoll = m_hWakeFd = m_hFetchWakeFd = -1;
    DropQueues();
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

void CIocpInst::DropQueues() {
    pthread_mutex_lock(&m_mutex);
    SOCKCNTX* pCntx = NULL;
    while (m_Ready.Pop(&pCntx)) {
        pCntx->dwQueued = 0;
        CSockCntxsMapper::Instance().ReleaseContext(pCntx);
    }
    while (m_pDoneFirst != NULL) {
        LPIOCPOPERATION pRecord = m_pDoneFirst;
        m_pDoneFirst = pRecord->pNext;
        pRecord->pNext = NULL;
        CSockCntxsMapper::Instance().ReleaseContext(pRecord->pCntx);
        pRecord->pCntx = NULL;
    }
    m_pDoneLast = NULL;
    PostedPacket packet;
    while (m_Posted.Pop(&packet)) {
    }
    pthread_mutex_unlock(&m_mutex);
}

void* CIocpInst::CommThread(void* lpParam) {
    ThreadStartupHook();
    static_cast<CIocpInst*>(lpParam)->KqueueLoop();
    ThreadCleanupHook();
    return NULL;
}

void CIocpInst::KqueueLoop() {
    // On the loop's own stack: the loop cannot fail for want of memory.
    struct epoll_event aEvents[kMaxEvents];
    struct epoll_event* pEvents = aEvents;
    while (!__atomic_load_n(&m_bStop, __ATOMIC_ACQUIRE)) {
        const int n = epoll_wait(m_hEpoll, pEvents, kMaxEvents, kPollMillis);
        TakeEvents(pEvents, n);
    }
}

void CIocpInst::TakeEvents(const struct epoll_event* pEvents, int nEvents) {
    // Contexts are looked up and released outside the port mutex (the last
    // reference may close a descriptor); reports are recorded under it.
    CSockCntxsMapper& mapper = CSockCntxsMapper::Instance();
    for (int nFirst = 0; nFirst < nEvents; nFirst += 64) {
        SOCKCNTX* apCntx[64];
        DWORD adwEvents[64];
        int nFound = 0;
        for (int i = nFirst; i < nEvents && i < nFirst + 64; i++) {
            const UINT64 u64Data = pEvents[i].data.u64;
            if (u64Data == kWakeData) continue;
            // A report for a context that is gone: its registration went with
            // it (removed, or closed with its descriptor).
            SOCKCNTX* pCntx = mapper.FindSlot((DWORD)(u64Data >> 32), (DWORD)u64Data);
            if (pCntx == NULL) continue;
            apCntx[nFound] = pCntx;
            adwEvents[nFound++] = pEvents[i].events;
        }
        if (nFound == 0) continue;
        pthread_mutex_lock(&m_mutex);
        for (int i = 0; i < nFound; i++) OnReadiness(apCntx[i], adwEvents[i]);
        pthread_mutex_unlock(&m_mutex);
        for (int i = 0; i < nFound; i++) mapper.ReleaseContext(apCntx[i]);
    }
}

BOOL CIocpInst::PollAsFetcher(int nMillis) {
    // The epoll descriptor is readable while reports wait in it; the fetch
    // wake-up is written by whoever queues work while this thread polls.
    m_bFetcherPolling = TRUE;
    pthread_mutex_unlock(&m_mutex);
    struct pollfd aFds[2] = {{m_hEpoll, POLLIN, 0}, {m_hFetchWakeFd, POLLIN, 0}};
    // A bounded wait: the caller looks at its queues again after each one, so
    // a wake-up that was missed costs one period instead of the thread.
    const int nWait = nMillis < 0 || nMillis > kFetcherPollMillis ? kFetcherPollMillis : nMillis;
    const int nReady = poll(aFds, 2, nWait);
    struct epoll_event aEvents[64];
    int nEvents = 0;
    if (nReady > 0 && (aFds[1].revents & POLLIN)) {
        UINT64 u64Count = 0;
        ssize_t n = read(m_hFetchWakeFd, &u64Count, sizeof(u64Count));
        (void)n;
    }
    if (nReady > 0 && (aFds[0].revents & POLLIN)) nEvents = epoll_wait(m_hEpoll, aEvents, 64, 0);
    TakeEvents(aEvents, nEvents);
    pthread_mutex_lock(&m_mutex);
    m_bFetcherPolling = FALSE;
    return nReady > 0;
}

void CIocpInst::WakeFetcher() {
    if (!m_bFetcherPolling || m_hFetchWakeFd < 0) return;
    const UINT64 u64One = 1;
    ssize_t n = write(m_hFetchWakeFd, &u64One, sizeof(u64One));
    (void)n;
}

void CIocpInst::OnReadiness(SOCKCNTX* pCntx, DWORD dwEpollEvents) {
    // One-shot: the report disarmed the registration as a whole.
    pCntx->dwArmed = 0;
    if (pCntx->bClosed) return;
    DWORD dwReady = 0;
    if (dwEpollEvents & EPOLLOUT) dwReady |= SOCKREADY_WRITABLE;
    if (dwEpollEvents & EPOLLIN) dwReady |= SOCKREADY_READABLE;
    if (dwEpollEvents & EPOLLRDHUP) dwReady |= SOCKREADY_EOF | SOCKREADY_READABLE;
    // Error and hang-up: every call gets to learn the socket's fate itself.
    if (dwEpollEvents & (EPOLLERR | EPOLLHUP))
        dwReady |= SOCKREADY_EOF | SOCKREADY_READABLE | SOCKREADY_WRITABLE;
    pCntx->dwReady |= dwReady;
    pCntx->dwEvents++;
    QueueContext(pCntx);
}

void CIocpInst::QueueContext(SOCKCNTX* pCntx) {
    if (pCntx->dwQueued) return;
    CSockCntxsMapper::AddRefContext(pCntx);
    if (!m_Ready.Push(pCntx)) {
        // Out of memory: the socket stays unqueued and is tried again at its
        // next event or operation.
        CSockCntxsMapper::Instance().ReleaseContext(pCntx);
        return;
    }
    pCntx->dwQueued = 1;
    if (m_nWaiting > 0) pthread_cond_signal(&m_cond);
    WakeFetcher();
}

BOOL CIocpInst::Register(SOCKCNTX* pCntx) {
    // The socket is added to epoll when its first operation has to wait:
    // a socket that is not connected yet reports a hang-up, which would only
    // be noise before the connect is under way.
    return pCntx != NULL;
}

void CIocpInst::Unregister(SOCKCNTX* pCntx) {
    pthread_mutex_lock(&m_mutex);
    if (pCntx->bRegistered && m_hEpoll >= 0) {
        struct epoll_event ev;
        std::memset(&ev, 0, sizeof(ev));
        CLIBVERIFY_AT(__FILE__, __LINE__,
                      epoll_ctl(m_hEpoll, EPOLL_CTL_DEL, pCntx->hSocket, &ev) == 0 ||
                          errno == ENOENT || errno == EBADF,
                      "pIocpInst->UnbindFromKqueue(pCntx->m_hSocket,EVFILT_READ)");
    }
    pCntx->bRegistered = 0;
    pCntx->dwArmed = 0;
    pthread_mutex_unlock(&m_mutex);
}

BOOL CIocpInst::Arm(SOCKCNTX* pCntx, DWORD dwWanted) {
    if ((dwWanted & ~pCntx->dwArmed) == 0) return TRUE;
    if (m_hEpoll < 0) {
        errno = EBADF;
        return FALSE;
    }
    struct epoll_event ev;
    std::memset(&ev, 0, sizeof(ev));
    ev.events = pCntx->dwArmed | dwWanted | EPOLLONESHOT;
    // The peer's half close is level-triggered: asked for only while a
    // receive waits, or a send waiting for room would be woken over and over.
    if (ev.events & EPOLLIN) ev.events |= EPOLLRDHUP;
    ev.data.u64 = SlotData(pCntx);
    int nResult;
    if (pCntx->bRegistered) {
        nResult = epoll_ctl(m_hEpoll, EPOLL_CTL_MOD, pCntx->hSocket, &ev);
    } else {
        nResult = epoll_ctl(m_hEpoll, EPOLL_CTL_ADD, pCntx->hSocket, &ev);
        if (nResult != 0 && errno == EEXIST)
            nResult = epoll_ctl(m_hEpoll, EPOLL_CTL_MOD, pCntx->hSocket, &ev);
        if (nResult == 0) pCntx->bRegistered = 1;
    }
    if (nResult != 0) {
        const int nError = errno;
        CLIBVERIFY_AT(__FILE__, __LINE__, FALSE,
                      "pIocpInst->BindToKqueue(pCntx->m_hSocket,EVFILT_READ)");
        errno = nError;
        return FALSE;
    }
    pCntx->dwArmed |= dwWanted;
    return TRUE;
}

BOOL CIocpInst::StartOperation(SOCKCNTX* pCntx, LPIOCPOPERATION pRecord, DWORD dwType,
                               LPBYTE lpBuffer, DWORD dwLength, UINT64 u64Flags, DWORD* pdwError) {
    if (pdwError != NULL) *pdwError = 0;
    if (pCntx == NULL || pRecord == NULL) {
        if (pdwError != NULL) *pdwError = SOCKERR_INVALID_HANDLE;
        return FALSE;
    }
    CSockCntxsMapper::AddRefContext(pCntx);
    pthread_mutex_lock(&m_mutex);
    pRecord->pCntx = pCntx;
    pRecord->pNext = NULL;
    pRecord->dwType = dwType;
    pRecord->lpBuffer = lpBuffer;
    pRecord->dwLength = dwLength;
    pRecord->u64Flags = u64Flags;
    pRecord->bDone = 0;
    pRecord->u64Key = pCntx->u64Key;
    pRecord->bSuccess = 1;
    pRecord->dwBytes = 0;
    pRecord->dwError = 0;
    if (pCntx->bClosed) {
        // Closed between the caller's look-up and now: it still completes,
        // once, as aborted.
        Finish(pRecord, FALSE, 0, SOCKERR_ABORTED);
        AppendCompleted(pRecord);
        WakeWaiters(1);
    } else {
        if (pCntx->pPendingLast != NULL)
            pCntx->pPendingLast->pNext = pRecord;
        else
            pCntx->pPendingFirst = pRecord;
        pCntx->pPendingLast = pRecord;
        pCntx->dwEvents++;
        QueueContext(pCntx);
    }
    pthread_mutex_unlock(&m_mutex);
    return TRUE;
}

BOOL CIocpInst::PostPacket(DWORD dwBytes, UINT64 u64Key) {
    pthread_mutex_lock(&m_mutex);
    const BOOL bOK = m_Posted.Push(PostedPacket{dwBytes, u64Key});
    if (bOK) WakeWaiters(1);
    pthread_mutex_unlock(&m_mutex);
    return bOK;
}

BOOL CIocpInst::PostCompletion(LPIOCPOPERATION pRecord, DWORD dwBytes, UINT64 u64Key) {
    if (pRecord == NULL) return PostPacket(dwBytes, u64Key);
    pthread_mutex_lock(&m_mutex);
    pRecord->pCntx = NULL;
    pRecord->pNext = NULL;
    pRecord->dwType = IOCP_OP_POSTED;
    pRecord->lpBuffer = NULL;
    pRecord->dwLength = 0;
    pRecord->u64Flags = 0;
    pRecord->u64Key = u64Key;
    Finish(pRecord, TRUE, dwBytes, 0);
    AppendCompleted(pRecord);
    WakeWaiters(1);
    pthread_mutex_unlock(&m_mutex);
    return TRUE;
}

void CIocpInst::AppendCompleted(LPIOCPOPERATION pRecord) {
    pRecord->pNext = NULL;
    if (m_pDoneLast != NULL)
        m_pDoneLast->pNext = pRecord;
    else
        m_pDoneFirst = pRecord;
    m_pDoneLast = pRecord;
}

void CIocpInst::WakeWaiters(LONG nCount) {
    for (LONG i = 0; i < nCount && i < m_nWaiting; i++) pthread_cond_signal(&m_cond);
    if (nCount > 0) WakeFetcher();
}

LONG CIocpInst::FinishList(LPIOCPOPERATION* ppFirst, LPIOCPOPERATION* ppLast, DWORD dwError) {
    LONG nFinished = 0;
    for (LPIOCPOPERATION pRecord = *ppFirst; pRecord != NULL;) {
        LPIOCPOPERATION pNext = pRecord->pNext;
        if (!pRecord->bDone) Finish(pRecord, FALSE, 0, dwError);
        AppendCompleted(pRecord);
        nFinished++;
        pRecord = pNext;
    }
    *ppFirst = *ppLast = NULL;
    return nFinished;
}

void CIocpInst::AbortOperations(SOCKCNTX* pCntx) {
    pthread_mutex_lock(&m_mutex);
    pCntx->bClosed = 1;
    const LONG nFinished = FinishList(&pCntx->pPendingFirst, &pCntx->pPendingLast, SOCKERR_ABORTED);
    if (nFinished > 0) {
        pthread_cond_broadcast(&m_cond);
        WakeFetcher();
    }
    pthread_mutex_unlock(&m_mutex);
}

void CIocpInst::RunOperations(SOCKCNTX* pCntx, LPIOCPOPERATION pList, DWORD* pdwReady,
                              DWORD* pdwWanted) {
    const SOCKET hSocket = pCntx->hSocket;
    // Once a send could not go out whole, later sends of the list wait:
    // their bytes must not overtake the rest of the earlier one.
    BOOL bSendsBlocked = FALSE;
    for (LPIOCPOPERATION pRecord = pList; pRecord != NULL; pRecord = pRecord->pNext) {
        if (pRecord->bDone) continue;
        switch (pRecord->dwType) {
            case IOCP_OP_CONNECT: {
                // The readiness bits cannot tell a connect under way from a
                // finished one, so the socket itself is asked.
                struct pollfd pfd = {hSocket, POLLOUT, 0};
                if (poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLOUT | POLLERR | POLLHUP))) {
                    int nError = 0;
                    socklen_t nLen = sizeof(nError);
                    if (getsockopt(hSocket, SOL_SOCKET, SO_ERROR, &nError, &nLen) != 0)
                        nError = errno;
                    else if (nError == 0 && !(pfd.revents & POLLOUT))
                        nError = ENOTCONN;
                    Finish(pRecord, nError == 0, 0, (DWORD)nError);
                    if (nError == 0) *pdwReady |= SOCKREADY_WRITABLE;
                } else {
                    *pdwWanted |= EPOLLOUT;
                }
                break;
            }
            case IOCP_OP_SEND: {
                if (bSendsBlocked || !(*pdwReady & SOCKREADY_WRITABLE)) {
                    *pdwWanted |= EPOLLOUT;
                    bSendsBlocked = TRUE;
                    break;
                }
                ssize_t n;
                do {
                    n = send(hSocket, pRecord->lpBuffer, pRecord->dwLength,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
                } while (n < 0 && errno == EINTR);
                if (n >= 0) {
                    Finish(pRecord, TRUE, (DWORD)n, 0);
                    if ((DWORD)n < pRecord->dwLength) bSendsBlocked = TRUE;
                } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    *pdwReady &= ~SOCKREADY_WRITABLE;
                    *pdwWanted |= EPOLLOUT;
                    bSendsBlocked = TRUE;
                } else {
                    Finish(pRecord, FALSE, 0, (DWORD)errno);
                }
                break;
            }
            case IOCP_OP_RECV: {
                if (!(*pdwReady & (SOCKREADY_READABLE | SOCKREADY_EOF))) {
                    *pdwWanted |= EPOLLIN;
                    break;
                }
                // After the peer's close the socket is read on until recv
                // gives 0, so bytes that came before the close are delivered.
                ssize_t n;
                do {
                    n = recv(hSocket, pRecord->lpBuffer, pRecord->dwLength, MSG_DONTWAIT);
                } while (n < 0 && errno == EINTR);
                if (n >= 0) {
                    Finish(pRecord, TRUE, (DWORD)n, 0);
                } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    *pdwReady &= ~(SOCKREADY_READABLE | SOCKREADY_EOF);
                    *pdwWanted |= EPOLLIN;
                } else {
                    Finish(pRecord, FALSE, 0, (DWORD)errno);
                }
                break;
            }
            default:
                break;
        }
        if (pRecord->bDone) pRecord->u64Key = pCntx->u64Key;
    }
}

LONG CIocpInst::ProcessContext(SOCKCNTX* pCntx) {
    LONG nFinished = 0;
    do {
        pCntx->dwProcessed = pCntx->dwEvents;
        LPIOCPOPERATION pList = pCntx->pPendingFirst;
        pCntx->pPendingFirst = pCntx->pPendingLast = NULL;
        DWORD dwReady = pCntx->dwReady;
        DWORD dwWanted = 0;

        pthread_mutex_unlock(&m_mutex);
        RunOperations(pCntx, pList, &dwReady, &dwWanted);
        pthread_mutex_lock(&m_mutex);

        // A report that came meanwhile may have set bits the run cleared;
        // they stay, and the loop runs the calls again.
        if (pCntx->dwProcessed == pCntx->dwEvents) pCntx->dwReady = dwReady;

        // Finished records go to the completed queue in list order; the
        // others go back in front of records started meanwhile.
        LPIOCPOPERATION pKeepFirst = NULL, pKeepLast = NULL;
        for (LPIOCPOPERATION pRecord = pList; pRecord != NULL;) {
            LPIOCPOPERATION pNext = pRecord->pNext;
            if (pRecord->bDone) {
                AppendCompleted(pRecord);
                nFinished++;
            } else {
                pRecord->pNext = NULL;
                if (pKeepLast != NULL)
                    pKeepLast->pNext = pRecord;
                else
                    pKeepFirst = pRecord;
                pKeepLast = pRecord;
            }
            pRecord = pNext;
        }
        if (pKeepFirst != NULL) {
            pKeepLast->pNext = pCntx->pPendingFirst;
            if (pCntx->pPendingFirst == NULL) pCntx->pPendingLast = pKeepLast;
            pCntx->pPendingFirst = pKeepFirst;
        }

        if (pCntx->bClosed) {
            nFinished += FinishList(&pCntx->pPendingFirst, &pCntx->pPendingLast, SOCKERR_ABORTED);
        } else if (pKeepFirst != NULL && dwWanted != 0 && !Arm(pCntx, dwWanted)) {
            // Nothing would ever wake these records: they fail now.
            nFinished += FinishList(&pCntx->pPendingFirst, &pCntx->pPendingLast, (DWORD)errno);
        }
    } while (pCntx->dwProcessed != pCntx->dwEvents);
    pCntx->dwQueued = 0;
    return nFinished;
}

BOOL CIocpInst::FetchCompletion(DWORD* pdwBytes, UINT64* pu64Key, LPIOCPOPERATION* ppRecord,
                                DWORD dwTimeout, DWORD* pdwError) {
    DWORD dwBytes = 0, dwError = 0;
    UINT64 u64Key = 0;
    LPIOCPOPERATION pRecord = NULL;
    BOOL bResult = FALSE;
    CSockCntxsMapper& mapper = CSockCntxsMapper::Instance();
    struct timespec deadline;
    if (dwTimeout != 0xFFFFFFFF && dwTimeout != 0) DeadlineAfter(dwTimeout, &deadline);

    pthread_mutex_lock(&m_mutex);
    for (;;) {
        PostedPacket packet;
        if (m_Posted.Pop(&packet)) {
            dwBytes = packet.dwBytes;
            u64Key = packet.u64Key;
            bResult = TRUE;
            break;
        }
        if (m_pDoneFirst != NULL) {
            pRecord = m_pDoneFirst;
            m_pDoneFirst = pRecord->pNext;
            if (m_pDoneFirst == NULL) m_pDoneLast = NULL;
            pRecord->pNext = NULL;
            dwBytes = pRecord->dwBytes;
            u64Key = pRecord->u64Key;
            dwError = pRecord->dwError;
            bResult = pRecord->bSuccess;
            break;
        }
        SOCKCNTX* pCntx = NULL;
        LONG nFinished = 0;
        while (nFinished == 0 && m_Ready.Pop(&pCntx)) {
            if (pCntx->dwProcessed == pCntx->dwEvents) {
                pCntx->dwQueued = 0;
            } else {
                nFinished = ProcessContext(pCntx);
            }
            mapper.ReleaseContext(pCntx);
        }
        if (nFinished > 0) {
            // This thread takes the first; each further record wakes one.
            WakeWaiters(nFinished - 1);
            continue;
        }
        if (dwTimeout == 0) {
            dwError = SOCKERR_PORT_TIMEOUT;
            break;
        }
        // One idle fetching thread waits on epoll itself, so a socket that
        // becomes ready wakes the thread that runs its calls directly, not
        // through the port's own thread. The others wait on the condition.
        if (!m_bFetcherPolling && m_hFetchWakeFd >= 0 && CanBind()) {
            const int nMillis = dwTimeout == 0xFFFFFFFF ? -1 : MillisUntil(deadline);
            if (!PollAsFetcher(nMillis) && nMillis >= 0 && MillisUntil(deadline) == 0 &&
                m_Posted.IsEmpty() && m_pDoneFirst == NULL && m_Ready.IsEmpty()) {
                dwError = SOCKERR_PORT_TIMEOUT;
                break;
            }
            continue;
        }
        m_nWaiting++;
        int nWait = 0;
        if (dwTimeout == 0xFFFFFFFF)
            pthread_cond_wait(&m_cond, &m_mutex);
        else
            nWait = pthread_cond_timedwait(&m_cond, &m_mutex, &deadline);
        m_nWaiting--;
        if (nWait == ETIMEDOUT && m_Posted.IsEmpty() && m_pDoneFirst == NULL && m_Ready.IsEmpty()) {
            dwError = SOCKERR_PORT_TIMEOUT;
            break;
        }
    }
    pthread_mutex_unlock(&m_mutex);

    if (pRecord != NULL && pRecord->pCntx != NULL) {
        mapper.ReleaseContext(pRecord->pCntx);
        pRecord->pCntx = NULL;
    }
    if (pdwBytes != NULL) *pdwBytes = dwBytes;
    if (pu64Key != NULL) *pu64Key = u64Key;
    if (ppRecord != NULL) *ppRecord = pRecord;
    if (pdwError != NULL) *pdwError = dwError;
    return bResult;
}
