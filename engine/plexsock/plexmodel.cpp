// The PLEX socket model: one completion port, its I/O threads and the set of
// sockets made on it.
#include <cstring>

#include "plexsock.h"
#include "safevcrt.h"
#include "sockapi.h"

CPlexSockModel::CPlexSockModel(ISysRSManager* pOwner, DWORD dwThreads)
    : m_pOwner(pOwner),
      m_dwThreads(dwThreads > PLEX_MAX_THREADS ? PLEX_MAX_THREADS : dwThreads),
      m_hSockIOCP(NULL),
      m_dwStarted(0),
      m_nRunning(0),
      m_Sockets(10),
      m_nPendingIO(0) {
    std::memset(m_aThreads, 0, sizeof(m_aThreads));
    for (DWORD i = 0; i < PLEX_MAX_THREADS; i++) {
        m_aThreads[i].record.dwKind = PLEX_THREAD_KIND;
        SafeSnprintf(m_aThreads[i].record.szThreadName, sizeof(m_aThreads[i].record.szThreadName),
                     "%s", PLEX_THREAD_NAME);
        m_aThreads[i].pModel = this;
    }
    InitCriticalSectionEx(TRUE, &m_lock);
}

CPlexSockModel::~CPlexSockModel() {
    Shutdown();
    m_Sockets.RemoveAll();
    DeleteCriticalSection(&m_lock);
}

BOOL CPlexSockModel::Startup() {
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, m_hSockIOCP == NULL, "m_hSockIOCP==NULL")) return FALSE;
    DWORD dwError = 0;
    CIocpInst* pPort = CreateIoCompletionPort((UINT64)(UINT_PTR)this, 0, 2048, 1, &dwError);
    if (pPort == NULL) return FALSE;
    __atomic_store_n(&m_hSockIOCP, pPort, __ATOMIC_RELEASE);

    // The running count covers the threads that really started, so that
    // stopping never waits for one that never ran.
    for (DWORD i = 0; i < m_dwThreads; i++) {
        ThreadSlot* pSlot = &m_aThreads[i];
        __atomic_store_n(&pSlot->record.bStop, (BYTE)0, __ATOMIC_RELEASE);
        InterlockedIncrement(&m_nRunning);
        BOOL bThreadCreateOK;
        if (m_pOwner != NULL) {
            bThreadCreateOK = m_pOwner->CreateThread(&pSlot->record, IoThread, pSlot);
        } else {
            HANDLE hThreadId = 0;
            pSlot->record.hThread = ::CreateThread(IoThread, pSlot, &hThreadId);
            pSlot->record.hThreadId = hThreadId;
            bThreadCreateOK = pSlot->record.hThread != 0;
        }
        CLIBVERIFY(bThreadCreateOK);
        if (!bThreadCreateOK) InterlockedDecrement(&m_nRunning);
    }
    m_dwStarted = m_dwThreads;
    return TRUE;
}

void CPlexSockModel::Shutdown() {
    StopThreads();
    CIocpInst* pPort = __atomic_exchange_n(&m_hSockIOCP, (CIocpInst*)NULL, __ATOMIC_ACQ_REL);
    if (pPort != NULL) CloseCompletionPort(pPort);
}

void CPlexSockModel::StopThreads() {
    CIocpInst* pPort = GetPort();
    if (pPort == NULL) return;
    const DWORD dwStarted = m_dwStarted;
    m_dwStarted = 0;
    for (DWORD i = 0; i < dwStarted; i++) {
        if (m_aThreads[i].record.hThread == 0) continue;
        __atomic_store_n(&m_aThreads[i].record.bStop, (BYTE)1, __ATOMIC_RELEASE);
        PostQueuedCompletionStatus(pPort, 0, 0, NULL, NULL);
    }
    for (DWORD i = 0; i < dwStarted; i++) {
        LPTHREADRECORD pRecord = &m_aThreads[i].record;
        if (pRecord->hThread == 0) continue;
        if (m_pOwner != NULL) {
            m_pOwner->JoinThread(pRecord);
        } else {
            WaitThreadExit(pRecord->hThread, NULL);
            pRecord->hThread = 0;
            pRecord->hThreadId = 0;
        }
    }

    // Every socket is cancelled; what they still had pending is finished
    // here, as no thread is left to do it.
    EnterCriticalSection(&m_lock);
    POSITION pos = m_Sockets.IsEmpty() ? NULL : BEFORE_START_POSITION;
    while (pos != NULL) {
        void* p = NULL;
        m_Sockets.GetNext(pos, p);
        if (p != NULL) static_cast<IPlexSock*>(p)->Shutdown();
    }
    LeaveCriticalSection(&m_lock);
    while (GetPendingIO() >= 1) {
        DWORD dwBytes = 0, dwError = 0;
        UINT64 u64Key = 0;
        LPIOCPOPERATION pRecord = NULL;
        const BOOL bOK =
            GetQueuedCompletionStatus(pPort, &dwBytes, &u64Key, &pRecord, -1, &dwError);
        if (pRecord != NULL) Dispatch(bOK, dwBytes, u64Key, pRecord, dwError);
    }
}

void* CPlexSockModel::IoThread(void* lpSlot) {
    ThreadSlot* pSlot = static_cast<ThreadSlot*>(lpSlot);
    ThreadStartupHook();
    pSlot->pModel->RunThread(pSlot);
    ThreadCleanupHook();
    return NULL;
}

void CPlexSockModel::RunThread(ThreadSlot* pSlot) {
    LPTHREADRECORD pRecord = &pSlot->record;
    CIocpInst* pPort = GetPort();
    for (;;) {
        if (m_pOwner != NULL) m_pOwner->SetThreadIdle(pRecord);
        DWORD dwBytes = 0, dwError = 0;
        UINT64 u64Key = 0;
        LPIOCPOPERATION pOp = NULL;
        const BOOL bOK = GetQueuedCompletionStatus(pPort, &dwBytes, &u64Key, &pOp, 10000, &dwError);
        if (bOK && pOp == NULL) break;  // the stop packet
        if (pOp != NULL) {
            if (m_pOwner != NULL) m_pOwner->BeginThreadWork(pRecord, 0, "<IO>");
            Dispatch(bOK, dwBytes, u64Key, pOp, dwError);
            if (m_pOwner != NULL) m_pOwner->EndThreadWork(pRecord);
            if (__atomic_load_n(&pRecord->bStop, __ATOMIC_ACQUIRE)) break;
            continue;
        }
        if (m_pOwner == NULL) continue;
        if (dwError == SOCKERR_PORT_TIMEOUT)
            m_pOwner->TouchThread(pRecord);
        else
            m_pOwner->OnThreadError(dwError);
    }
    InterlockedDecrement(&m_nRunning);
}

void CPlexSockModel::Dispatch(BOOL bSuccess, DWORD dwBytes, UINT64 u64Key, LPIOCPOPERATION pRecord,
                              DWORD dwError) {
    CPlexSock* pSock = reinterpret_cast<CPlexSock*>((UINT_PTR)u64Key);
    if (pSock != NULL) pSock->OnIoComplete(bSuccess, dwBytes, dwError, pRecord);
}

void CPlexSockModel::AddSocket(IPlexSock* pSock) {
    EnterCriticalSection(&m_lock);
    m_Sockets.Add(pSock);
    LeaveCriticalSection(&m_lock);
}

void CPlexSockModel::RemoveSocket(IPlexSock* pSock) {
    EnterCriticalSection(&m_lock);
    m_Sockets.Remove(pSock);
    LeaveCriticalSection(&m_lock);
}

BOOL CPlexSockModel::IsRunning() { return GetPort() != NULL && GetRunningThreads() > 0; }

void CPlexSockModel::BeginIO() { InterlockedIncrement(&m_nPendingIO); }

void CPlexSockModel::EndIO() { InterlockedDecrement(&m_nPendingIO); }
