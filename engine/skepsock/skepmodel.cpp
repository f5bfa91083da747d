// CSkepCliModel: start, the I/O threads and their dispatch, the heartbeat
// thread, shutdown and cleanup.
#include <cstring>

#include "mlang/mlang.h"
#include "safevcrt.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"

// Logged when a send completes with zero bytes while the peer is sending
// (GBK): "WINSOCK2.0 WSASend 不兼容 采用兼容模式".
static const char kZeroByteSendText[] =
    "WINSOCK2.0 WSASend \xB2\xBB\xBC\xE6\xC8\xDD \xB2\xC9\xD3\xC3\xBC\xE6\xC8\xDD\xC4\xA3\xCA\xBD";

#define SKEP_IO_WORK_NAME "<IO>"
#define SKEP_QUEUE_TIMER_MS 1000
#define SKEP_TICK_MS 100

CSkepCliModel::CSkepCliModel(ISysRSManager* pRSManager, DWORD dwReserved)
    : m_pRSManager(pRSManager),
      m_dwReserved(dwReserved),
      m_nRef(1),
      m_pThreads(NULL),
      m_dwThreadContexts(0),
      m_dwThreadCount(0),
      m_nRunningThreads(0),
      m_bPerThreadPorts(0),
      m_dwJobTimeout(15000),
      m_dwHeartBeatThread(0),
      m_dwSlowTimerPeriod(10),
      m_bTimeoutCheck(0),
      m_pDefaultJobQueue(NULL),
      m_mapClient2BinderRefs(10, 0),
      m_dwPortCount(0),
      m_nMaxPendingRequests(-1),
      m_PeerSet(1024),
      m_PendingOps(1024),
      m_HeartBeatThread(0, SKEP_HEARTBEAT_NAME),
      m_dwNextConnection(0),
      m_dwNextRequest(0),
      m_pTransactionHeap(NULL),
      m_pMsgHeap(NULL),
      m_pMessageHeap(NULL),
      m_pSignalHeap(NULL),
      m_tmLastQueueTimer(0),
      m_dwBytesSent(0),
      m_dwBytesRecvd(0) {
    InitCriticalSectionEx(1, &m_lock);
    SkepDefaultPeerOptions(&m_DefaultPeerOpt);
}

CSkepCliModel::~CSkepCliModel() {
    Cleanup();
    delete[] m_pThreads;
    m_pThreads = NULL;
    DeleteCriticalSection(&m_lock);
}

LONG CSkepCliModel::AddRef() { return InterlockedIncrement(&m_nRef); }

LONG CSkepCliModel::Release() {
    const LONG nRef = InterlockedDecrement(&m_nRef);
    if (nRef == 0) delete this;
    return nRef;
}

CIocpInst* CSkepCliModel::GetPort(DWORD dwSlot) {
    CAutoLock lock(&m_lock);
    const DWORD dwPort = PortOfSlot(dwSlot);
    return dwPort < (DWORD)m_ahIOCPs.GetSize() ? static_cast<CIocpInst*>(m_ahIOCPs[(int)dwPort])
                                               : NULL;
}

// ---------------------------------------------------------------------------
// Heaps

void CSkepCliModel::CreateHeaps() {
    DestroyHeaps();
    m_pTransactionHeap =
        m_pRSManager->CreateHeap("skep-transaction", 0, 0, 64, sizeof(SKEPTRANSACTION), -1);
    m_pMsgHeap = m_pRSManager->CreateHeap("skep-msg", 0, 0, 64, sizeof(SKEPMSG), -1);
    m_pMessageHeap = m_pRSManager->CreateHeap("skep-message", 0, 0, 64, sizeof(SKEPJOBMSG), -1);
    m_pSignalHeap = m_pRSManager->CreateHeap("skep-signal", 0, 0, 64, sizeof(SKEPSIGNAL), -1);
}

void CSkepCliModel::DestroyHeaps() {
    IHeapList** apHeaps[] = {&m_pTransactionHeap, &m_pMsgHeap, &m_pMessageHeap, &m_pSignalHeap};
    for (IHeapList** ppHeap : apHeaps) {
        if (*ppHeap != NULL) m_pRSManager->DestroyHeap(*ppHeap);
        *ppHeap = NULL;
    }
}

// ---------------------------------------------------------------------------
// Startup

BOOL CSkepCliModel::Startup(LPSTR lpszError, int nSize) {
    if (lpszError != NULL && nSize > 0) lpszError[0] = 0;
    if (!CLIBVERIFY(m_pRSManager != NULL)) return FALSE;
    const DWORD dwThreads = m_dwThreadCount == 0 ? 1 : m_dwThreadCount;
    {
        // A running model is not started twice: its threads use the contexts.
        CAutoLock lock(&m_lock);
        if (!CLIBVERIFY_AT(__FILE__, __LINE__, m_ahIOCPs.GetSize() == 0, "m_ahIOCPs.GetSize()==0"))
            return FALSE;
    }

    // 1. Thread contexts.
    delete[] m_pThreads;
    m_pThreads = new SKEPIOTHREAD[dwThreads];
    m_dwThreadContexts = dwThreads;
    for (DWORD i = 0; i < dwThreads; ++i) {
        memset(&m_pThreads[i], 0, sizeof(m_pThreads[i]));
        m_pThreads[i].pModel = this;
        m_pThreads[i].nIndex = (LONG)i;
        SafeSnprintf(m_pThreads[i].Record.szThreadName, sizeof(m_pThreads[i].Record.szThreadName),
                     "%s", SKEP_IOTHREAD_NAME);
    }

    // 2-4. Ports and their queues. The heaps come first, so that nothing a
    // thread does can find them missing.
    CreateHeaps();
    {
        CAutoLock lock(&m_lock);
        CLIBVERIFY(m_mapClient2BinderRefs.IsEmpty());
        m_mapClient2BinderRefs.RemoveAll();
    }
    const DWORD dwPorts = m_bPerThreadPorts ? dwThreads : 1;
    for (DWORD i = 0; i < dwPorts; ++i) {
        DWORD dwError = 0;
        CIocpInst* pPort = m_bPerThreadPorts
                               ? CreateIoCompletionPort((UINT64)(UINT_PTR)this, 1, 512, 1, &dwError)
                               : CreateIoCompletionPort((UINT64)(UINT_PTR)this, (LONG)dwThreads,
                                                        10240, 1, &dwError);
        if (pPort == NULL) {
            if (lpszError != NULL)
                SafeSnprintf(lpszError, nSize, GetMLangString(NULL, SKEP_STR_PORT_FAILED),
                             (int)dwError);
            Cleanup();
            return FALSE;
        }
        CAutoLock lock(&m_lock);
        const int n = m_ahIOCPs.GetSize();
        m_ahIOCPs.SetSize(n + 1);
        m_ahIOCPs[n] = pPort;
        m_apExecuteQueues.SetSize(n + 1);
        m_apExecuteQueues[n] = new CClibPtrList(1024);
        m_apCompleteQueues.SetSize(n + 1);
        m_apCompleteQueues[n] = new CClibPtrList(1024);
        m_apMessageQueues.SetSize(n + 1);
        m_apMessageQueues[n] = new CClibPtrList(1024);
        m_dwPortCount = (DWORD)(n + 1);
    }
    {
        CAutoLock lock(&m_lock);
        CLIBVERIFY(m_PeerSet.IsEmpty());
        CLIBVERIFY(m_PendingOps.IsEmpty());
    }

    // 5. I/O threads.
    InterlockedExchange(&m_nRunningThreads, (LONG)dwThreads);
    for (DWORD i = 0; i < dwThreads; ++i) {
        const BOOL bCreateThreadOK =
            m_pRSManager->CreateThread(&m_pThreads[i].Record, IoThreadProc, &m_pThreads[i]);
        if (!CLIBVERIFY(bCreateThreadOK)) InterlockedDecrement(&m_nRunningThreads);
    }

    // 6. Heartbeat thread.
    if (m_dwHeartBeatThread) {
        m_tmLastQueueTimer = GetTickMillis();
        if (!m_HeartBeatThread.Start(m_pRSManager, HeartBeatProc, this)) {
            if (lpszError != NULL)
                SafeSnprintf(lpszError, nSize, "%s",
                             GetMLangString(NULL, SKEP_STR_HEARTBEAT_FAILED));
            Cleanup();
            return FALSE;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// I/O threads

void* CSkepCliModel::IoThreadProc(void* lpContext) {
    LPSKEPIOTHREAD pThread = static_cast<LPSKEPIOTHREAD>(lpContext);
    ThreadStartupHook();
    pThread->pModel->IoThreadLoop(pThread);
    ThreadCleanupHook();
    return NULL;
}

void CSkepCliModel::IoThreadLoop(LPSKEPIOTHREAD pThread) {
    const DWORD dwPort = m_bPerThreadPorts ? (DWORD)pThread->nIndex : 0;
    CIocpInst* pPort = static_cast<CIocpInst*>(m_ahIOCPs[(int)dwPort]);
    LPTHREADRECORD pRecord = &pThread->Record;
    INT64 tmLastQueueTimer = GetTickMillis();
    for (;;) {
        m_pRSManager->SetThreadIdle(pRecord);
        DWORD dwBytes = 0, dwError = 0;
        UINT64 u64Key = 0;
        LPIOCPOPERATION pOvl = NULL;
        const BOOL bSuccess =
            GetQueuedCompletionStatus(pPort, &dwBytes, &u64Key, &pOvl,
                                      m_bPerThreadPorts ? SKEP_QUEUE_TIMER_MS : -1, &dwError);
        if (bSuccess && pOvl == NULL) {
            // The quit request.
            InterlockedDecrement(&m_nRunningThreads);
            m_evThreadExited.Set(TRUE, 1);
            return;
        }
        if (m_bPerThreadPorts && GetTickMillis() - tmLastQueueTimer > SKEP_QUEUE_TIMER_MS) {
            tmLastQueueTimer = GetTickMillis();
            OnQueueTimer(dwPort);
        }
        if (pOvl == NULL) {
            if (dwError == SOCKERR_PORT_TIMEOUT) {
                m_pRSManager->TouchThread(pRecord);
            } else {
                m_pRSManager->OnThreadError(dwError);
                OnIoError(dwError);
            }
            continue;
        }
        m_pRSManager->BeginThreadWork(pRecord, 0, SKEP_IO_WORK_NAME);
        // The operation header is the first member of every posted record.
        DispatchRecord(pThread, dwPort, reinterpret_cast<LPSKEPTRANSACTION>(pOvl), bSuccess,
                       dwBytes, dwError);
        m_pRSManager->EndThreadWork(pRecord);
    }
}

void CSkepCliModel::DispatchRecord(LPSKEPIOTHREAD, DWORD dwPort, LPSKEPTRANSACTION pRecord,
                                   BOOL bSuccess, DWORD dwBytes, DWORD dwError) {
    // The record may be posted again by what runs below, so its peer and its
    // place in the pending list are taken off first.
    CSkepPeer* pPeer;
    void* posPending;
    {
        CAutoLock lock(&m_lock);
        pPeer = pRecord->m_pOvlPeer;
        posPending = pRecord->m_posPendingOvl;
        pRecord->m_pOvlPeer = NULL;
        pRecord->m_posPendingOvl = NULL;
    }
    if (pPeer != NULL) pPeer->Lock();
    const DWORD dwStep = pRecord->m_dwStep;
    const BOOL bNeedsPeer = dwStep != SKEP_STEP_SIGNAL_JOBS && dwStep != SKEP_STEP_SIGNAL_MESSAGES;
    if (pRecord->m_bCanceled) {
        // Ended by a close: nothing more to do.
    } else if (bNeedsPeer && !CLIBVERIFY_AT(__FILE__, __LINE__, pPeer != NULL, "pPeer!=NULL")) {
    } else if (dwStep == SKEP_STEP_SENDING) {
        if (bSuccess && dwBytes == 0 && pPeer->m_pSending != NULL) {
            SafeVCRTLog(NULL, kZeroByteSendText);
            dwBytes = pRecord->m_Transfer.dwPosted;
        }
        InterlockedExchangeAdd(reinterpret_cast<LONG*>(&m_dwBytesSent), (LONG)dwBytes);
        pPeer->OnSendDone(pRecord, bSuccess, dwBytes, dwError);
    } else if (dwStep == SKEP_STEP_RECVING) {
        InterlockedExchangeAdd(reinterpret_cast<LONG*>(&m_dwBytesRecvd), (LONG)dwBytes);
        pPeer->OnRecvDone(TRUE, bSuccess, dwBytes, dwError);
    } else if (dwStep == SKEP_STEP_SIGNAL_PEER) {
        DeliverPeerTransactions(pPeer);
    } else if (dwStep == SKEP_STEP_SIGNAL_JOBS) {
        DeliverCompletedJobs(dwPort, FALSE);
    } else if (dwStep == SKEP_STEP_SIGNAL_MESSAGES) {
        DispatchJobMessages(dwPort, FALSE);
    } else if (dwStep == SKEP_STEP_CONNECT_POSTED || dwStep == 11 || dwStep == 34) {
        pPeer->OnConnectDone(pRecord, bSuccess, dwError);
    } else if (dwStep >= SKEP_FIRST_PROXYEVT && dwStep <= SKEP_LAST_PROXYEVT) {
        // Odd sub-stages 9-21 of a proxy are sends, even ones 10-22 replies.
        const DWORD dwSub = (dwStep - SKEP_FIRST_PROXYEVT) % 23;
        if (dwSub >= 9 && (dwSub & 1))
            pPeer->OnProxySent(bSuccess, dwBytes, dwError);
        else
            pPeer->OnProxyReply(TRUE, bSuccess, dwBytes, dwError);
    } else {
        CLIBVERIFY_AT(__FILE__, __LINE__, FALSE, "unknown step of a posted record");
    }
    if (pPeer != NULL) pPeer->Unlock();
    FinishOperation(pRecord, pPeer, posPending);
}

void CSkepCliModel::DeliverPeerTransactions(CSkepPeer* pPeer) {
    LPSKEPTRANSACTION pTransaction;
    while ((pTransaction = pPeer->TakeCompleted()) != NULL) {
        pPeer->Unlock();
        pTransaction->m_tmDeliver = GetTimeMillis();
        if (!pTransaction->m_bNoDelivery) {
            pPeer->CountDelivered();
            CSkepCaller* pTarget =
                pTransaction->m_pCaller != NULL ? pTransaction->m_pCaller : pPeer;
            pTarget->AddRef();
            pTarget->OnTransaction(pPeer, pTransaction);
            pTarget->Release();
        }
        DetachTransaction(pTransaction);
        pPeer->Lock();
    }
}

// ---------------------------------------------------------------------------
// Heartbeat thread

void* CSkepCliModel::HeartBeatProc(void* lpModel) {
    CSingleEvent* pStop = CLiteThread::CurrentStopEvent();
    CSingleEvent* pExited = CLiteThread::CurrentExitedEvent();
    static_cast<CSkepCliModel*>(lpModel)->HeartBeatLoop(pStop);
    if (pExited != NULL) pExited->Set(TRUE, 1);
    return NULL;
}

void CSkepCliModel::HeartBeatLoop(CSingleEvent* pStop) {
    if (!CLIBVERIFY(pStop != NULL)) return;
    const DWORD dwSlowTicks = m_dwSlowTimerPeriod == 0 ? 1 : m_dwSlowTimerPeriod * 10;
    for (DWORD dwTick = 0;; ++dwTick) {
        if (pStop->Wait(SKEP_TICK_MS)) return;
        if (dwTick % dwSlowTicks == 0) OnSlowTimer();
        if (!m_bPerThreadPorts) {
            const INT64 tmNow = GetTickMillis();
            if (tmNow - m_tmLastQueueTimer >= SKEP_QUEUE_TIMER_MS + 1) {
                m_tmLastQueueTimer = tmNow;
                OnQueueTimer(0);
            }
        }
        OnTick();
        if (dwTick % 10 == 0) OnSecondTimer();
    }
}

void CSkepCliModel::OnSlowTimer() {
    CClibPtrList peers(1024);
    CollectPeers(&peers, TRUE);
    for (CClibPtrList::CNode* p = peers.GetHeadPosition(); p != NULL; p = p->pNext)
        static_cast<CSkepPeer*>(p->data)->OnHeartBeatTimer();
    ReleasePeers(&peers);
}

void CSkepCliModel::OnSecondTimer() {
    if (!m_bTimeoutCheck) return;
    CClibPtrList peers(1024);
    CollectPeers(&peers, TRUE);
    const INT64 tmNow = GetTickMillis();
    for (CClibPtrList::CNode* p = peers.GetHeadPosition(); p != NULL; p = p->pNext)
        static_cast<CSkepPeer*>(p->data)->OnTimeoutCheck(tmNow);
    ReleasePeers(&peers);
}

// ---------------------------------------------------------------------------
// Shutdown and cleanup

void CSkepCliModel::StopIoThreads(LONG nSeconds, BOOL* pbTimedOut) {
    *pbTimedOut = FALSE;
    DWORD dwStarted = 0;
    for (DWORD i = 0; i < m_dwThreadContexts; ++i)
        if (m_pThreads[i].Record.hThread != 0) ++dwStarted;
    if (dwStarted == 0) return;
    // One quit request per thread, to the port each thread waits on.
    for (DWORD i = 0; i < m_dwThreadContexts; ++i) {
        if (m_pThreads[i].Record.hThread == 0) continue;
        const DWORD dwPort = m_bPerThreadPorts ? i : 0;
        DWORD dwError = 0;
        if (dwPort < (DWORD)m_ahIOCPs.GetSize())
            PostQueuedCompletionStatus(static_cast<CIocpInst*>(m_ahIOCPs[(int)dwPort]), 0, 0, NULL,
                                       &dwError);
    }
    const INT64 tmStart = GetTickMillis();
    while (GetRunningThreads() > 0) {
        m_evThreadExited.Wait(200);
        if (nSeconds != 0 && !*pbTimedOut && GetTickMillis() - tmStart >= (INT64)nSeconds * 1000) {
            *pbTimedOut = TRUE;
            OnShutdownTimeout();
        }
    }
    InterlockedExchange(&m_nRunningThreads, 0);
    for (DWORD i = 0; i < m_dwThreadContexts; ++i)
        if (m_pThreads[i].Record.hThread != 0) m_pRSManager->JoinThread(&m_pThreads[i].Record);
    m_evThreadExited.Reset();
}

BOOL CSkepCliModel::Shutdown(LONG nSeconds) {
    if (m_pRSManager == NULL) return FALSE;
    BOOL bTimedOut = FALSE;
    StopIoThreads(nSeconds, &bTimedOut);
    const BOOL bResult = m_HeartBeatThread.Stop(m_pRSManager, nSeconds);
    return bResult ? bResult : OnShutdownTimeout();
}

void CSkepCliModel::Cleanup() {
    if (m_pRSManager == NULL) return;
    // 1. No thread of the model runs from here on.
    Shutdown(0);

    // 2. Every peer ends its transactions, which are delivered here.
    CClibPtrList peers(1024);
    CollectPeers(&peers, FALSE);
    for (CClibPtrList::CNode* p = peers.GetHeadPosition(); p != NULL; p = p->pNext)
        static_cast<CSkepPeer*>(p->data)->Close(SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_CLEANUP, FALSE);
    for (CClibPtrList::CNode* p = peers.GetHeadPosition(); p != NULL; p = p->pNext) {
        CSkepPeer* pPeer = static_cast<CSkepPeer*>(p->data);
        pPeer->Lock();
        DeliverPeerTransactions(pPeer);
        pPeer->Unlock();
    }

    // 3-4. Running and completed jobs are delivered, job messages dispatched
    // with the cleanup flag. What runs here may complete further jobs or post
    // further messages, so the queues are drained until all are empty.
    for (BOOL bMore = TRUE; bMore;) {
        bMore = FALSE;
        for (DWORD q = 0; q < m_dwPortCount; ++q) {
            for (;;) {
                CSkepJob* pJob = NULL;
                {
                    CAutoLock lock(&m_lock);
                    CClibPtrList* pQueue = static_cast<CClibPtrList*>(m_apExecuteQueues[(int)q]);
                    if (pQueue->IsEmpty()) break;
                    pJob = static_cast<CSkepJob*>(pQueue->RemoveHead());
                    pJob->m_posExecute = NULL;
                }
                bMore = TRUE;
                CleanupJob(pJob);
            }
        }
        for (DWORD q = 0; q < m_dwPortCount; ++q) {
            CAutoLock lock(&m_lock);
            if (!static_cast<CClibPtrList*>(m_apCompleteQueues[(int)q])->IsEmpty()) bMore = TRUE;
            lock.Unlock();
            DeliverCompletedJobs(q, TRUE);
        }
        for (DWORD q = 0; q < m_dwPortCount; ++q) {
            CAutoLock lock(&m_lock);
            if (!static_cast<CClibPtrList*>(m_apMessageQueues[(int)q])->IsEmpty()) bMore = TRUE;
            lock.Unlock();
            DispatchJobMessages(q, TRUE);
        }
    }

    // 5. Drain and close the ports.
    const UINT nPending = GetPendingOperationCount();
    for (int i = 0; i < m_ahIOCPs.GetSize(); ++i) {
        CIocpInst* pPort = static_cast<CIocpInst*>(m_ahIOCPs[i]);
        for (UINT n = 0; n < nPending; ++n) {
            DWORD dwBytes = 0, dwError = 0;
            UINT64 u64Key = 0;
            LPIOCPOPERATION pOvl = NULL;
            if (!GetQueuedCompletionStatus(pPort, &dwBytes, &u64Key, &pOvl, 10, &dwError) &&
                pOvl == NULL)
                break;
        }
    }
    FreeQueues();

    // 6. Records still counted as posted.
    for (;;) {
        LPSKEPTRANSACTION pRecord;
        CSkepPeer* pPeer;
        {
            CAutoLock lock(&m_lock);
            if (m_PendingOps.IsEmpty()) break;
            pRecord = static_cast<LPSKEPTRANSACTION>(m_PendingOps.RemoveHead());
            pRecord->m_posPendingOvl = NULL;
            pPeer = pRecord->m_pOvlPeer;
            pRecord->m_pOvlPeer = NULL;
        }
        const DWORD eKind = pRecord->m_eTransaction;
        CLIBVERIFY(eKind == SKEP_TRANSACTION_NULL || eKind == SKEP_TRANSACTION_SIGNAL ||
                   eKind == SKEP_TRANSACTION_RECVING || pRecord->m_bCanceled);
        ReleaseTransaction(pRecord);
        if (pPeer != NULL) pPeer->Release();
    }

    // 7. Clients still bound.
    CClibPtrList clients(1024);
    {
        CAutoLock lock(&m_lock);
        POSITION pos = m_mapClient2BinderRefs.IsEmpty() ? NULL : BEFORE_START_POSITION;
        while (pos != NULL) {
            void* pKey = NULL;
            DWORD dwCount = 0;
            m_mapClient2BinderRefs.GetNext(pos, pKey, dwCount);
            CSkepClient* pClient = static_cast<CSkepClient*>(pKey);
            SKEP_ADDREF(pClient);
            clients.AddTail(pClient);
        }
    }
    while (!clients.IsEmpty()) {
        CSkepClient* pClient = static_cast<CSkepClient*>(clients.RemoveHead());
        pClient->DetachPeer();
        SKEP_DELREF(pClient);
    }
    {
        CAutoLock lock(&m_lock);
        CLIBVERIFY(m_mapClient2BinderRefs.IsEmpty());
    }

    // 8. The default queue, the peers of step 2 and the heaps.
    if (m_pDefaultJobQueue != NULL) m_pDefaultJobQueue->ClearAll();
    ReleasePeers(&peers);
    CAutoLock lock(&m_lock);
    DestroyHeaps();
}

// A job taken from a queue by Cleanup: no longer registered, told of the
// cleanup, delivered (once), and the queue's reference dropped.
void CSkepCliModel::CleanupJob(CSkepJob* pJob) {
    {
        CAutoLock lock(&m_lock);
        pJob->m_posExecute = NULL;
    }
    pJob->OnCleanup();
    DeliverJob(pJob);
    SKEP_DELREF(pJob);
}

void CSkepCliModel::FreeQueues() {
    // The queues leave the model under its lock: from then on a completion
    // finds no queue and is delivered on its own thread. Whatever reached a
    // queue after the last drain is delivered here.
    CClibPtrArray ports, executes, completes, messages;
    {
        CAutoLock lock(&m_lock);
        CClibPtrArray* aPairs[4][2] = {{&m_ahIOCPs, &ports},
                                       {&m_apExecuteQueues, &executes},
                                       {&m_apCompleteQueues, &completes},
                                       {&m_apMessageQueues, &messages}};
        for (auto& pair : aPairs) {
            pair[1]->SetSize(pair[0]->GetSize());
            for (int i = 0; i < pair[0]->GetSize(); ++i) (*pair[1])[i] = (*pair[0])[i];
            pair[0]->SetSize(0);
        }
        m_dwPortCount = 0;
    }
    for (int i = 0; i < executes.GetSize(); ++i) {
        CClibPtrList* pQueue = static_cast<CClibPtrList*>(executes[i]);
        while (!pQueue->IsEmpty()) CleanupJob(static_cast<CSkepJob*>(pQueue->RemoveHead()));
        delete pQueue;
    }
    for (int i = 0; i < completes.GetSize(); ++i) {
        CClibPtrList* pQueue = static_cast<CClibPtrList*>(completes[i]);
        while (!pQueue->IsEmpty()) CleanupJob(static_cast<CSkepJob*>(pQueue->RemoveHead()));
        delete pQueue;
    }
    for (int i = 0; i < messages.GetSize(); ++i) {
        CClibPtrList* pQueue = static_cast<CClibPtrList*>(messages[i]);
        while (!pQueue->IsEmpty()) {
            LPSKEPJOBMSG pMsg = static_cast<LPSKEPJOBMSG>(pQueue->RemoveHead());
            DispatchJobMessage(pMsg, TRUE);
        }
        delete pQueue;
    }
    for (int i = 0; i < ports.GetSize(); ++i)
        CloseCompletionPort(static_cast<CIocpInst*>(ports[i]));
}
