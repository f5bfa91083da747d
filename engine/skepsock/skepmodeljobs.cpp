// Jobs in the client model: registration in the execute queue of a port, job
// messages, completion into the complete queue, delivery, and the time-out of
// jobs that have run too long.
#include <cstring>

#include "safevcrt.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"

static CClibPtrList* QueueAt(CClibPtrArray& queues, DWORD dwIndex) {
    return dwIndex < (DWORD)queues.GetSize() ? static_cast<CClibPtrList*>(queues[(int)dwIndex])
                                             : NULL;
}

BOOL CSkepCliModel::RegisterJob(CSkepJob* pJob) {
    if (!CLIBVERIFY(pJob != NULL)) return FALSE;
    CAutoLock lock(&m_lock);
    if (pJob->m_posExecute != NULL) return FALSE;
    const DWORD dwQueue = PortOfSlot(pJob->GetIoSlot());
    CClibPtrList* pQueue = QueueAt(m_apExecuteQueues, dwQueue);
    if (!CLIBVERIFY(pQueue != NULL)) return FALSE;
    pJob->m_tmRegister = GetTickMillis();
    SKEP_ADDREF(pJob);
    pJob->m_posExecute = pQueue->AddTail(pJob);
    pJob->m_dwExecuteQueue = dwQueue;
    return TRUE;
}

UINT CSkepCliModel::GetRegisteredJobCount() {
    CAutoLock lock(&m_lock);
    UINT n = 0;
    for (int i = 0; i < m_apExecuteQueues.GetSize(); ++i)
        n += static_cast<CClibPtrList*>(m_apExecuteQueues[i])->GetCount();
    return n;
}

void CSkepCliModel::PostJobMessage(CSkepJob* pJob, UINT_PTR nParam1, UINT_PTR nParam2,
                                   UINT_PTR nParam3) {
    if (!CLIBVERIFY(pJob != NULL)) return;
    DWORD dwPort;
    {
        // The message is made and queued under the model lock: a Cleanup
        // running meanwhile frees the queues and destroys the heaps under it.
        CAutoLock lock(&m_lock);
        dwPort = PortOfSlot(pJob->GetIoSlot());
        CClibPtrList* pQueue = QueueAt(m_apMessageQueues, dwPort);
        if (!CLIBVERIFY(pQueue != NULL)) return;
        LPSKEPJOBMSG pMsg =
            m_pMessageHeap == NULL ? NULL : static_cast<LPSKEPJOBMSG>(m_pMessageHeap->Alloc());
        if (!CLIBVERIFY(pMsg != NULL)) return;
        memset(pMsg, 0, sizeof(*pMsg));
        pMsg->m_eTransaction = SKEP_TRANSACTION_JOBMSG;
        pMsg->m_dwStep = SKEP_STEP_SIGNAL_MESSAGES;
        pMsg->m_tmCreate = GetTimeMillis();
        pMsg->m_nRef = 1;
        pMsg->m_bOwnsRef = 1;
        pJob->AddRef();
        pMsg->m_pTarget = pJob;
        pMsg->m_aParams[0] = nParam1;
        pMsg->m_aParams[1] = nParam2;
        pMsg->m_aParams[2] = nParam3;
        pMsg->m_tmPost = pMsg->m_tmCreate;
        pQueue->AddTail(pMsg);
    }
    PostSignal(dwPort, NULL, SKEP_STEP_SIGNAL_MESSAGES);
}

void CSkepCliModel::CompleteJob(CSkepJob* pJob) {
    if (!CLIBVERIFY(pJob != NULL)) return;
    DWORD dwPort;
    BOOL bQueued = FALSE, bUnregistered = FALSE;
    {
        // The port is chosen under the lock: a Cleanup running meanwhile
        // frees the ports and queues under it.
        CAutoLock lock(&m_lock);
        dwPort = PortOfSlot(pJob->GetIoSlot());
        if (CClibPtrList* pQueue = QueueAt(m_apCompleteQueues, dwPort)) {
            SKEP_ADDREF(pJob);
            pQueue->AddTail(pJob);
            bQueued = TRUE;
        }
        if (pJob->m_posExecute != NULL) {
            CClibPtrList* pExecute = QueueAt(m_apExecuteQueues, pJob->m_dwExecuteQueue);
            if (CLIBVERIFY(pExecute != NULL))
                pExecute->RemoveAt(static_cast<CClibPtrList::CNode*>(pJob->m_posExecute));
            pJob->m_posExecute = NULL;
            bUnregistered = TRUE;
        }
    }
    if (bQueued) {
        PostSignal(dwPort, NULL, SKEP_STEP_SIGNAL_JOBS);
    } else {
        // A model that is not running has no queue and no I/O thread: the
        // completion is delivered on this thread, so it is never lost.
        DeliverJob(pJob);
    }
    if (bUnregistered) SKEP_DELREF(pJob);
}

UINT CSkepCliModel::DeliverCompletedJobs(DWORD dwPort, BOOL bCleanup) {
    for (UINT nDelivered = 0;; ++nDelivered) {
        CSkepJob* pJob = NULL;
        {
            CAutoLock lock(&m_lock);
            CClibPtrList* pQueue = QueueAt(m_apCompleteQueues, dwPort);
            if (pQueue == NULL || pQueue->IsEmpty()) return nDelivered;
            pJob = static_cast<CSkepJob*>(pQueue->RemoveHead());
            if (bCleanup && pJob->m_posExecute != NULL) {
                CClibPtrList* pExecute = QueueAt(m_apExecuteQueues, pJob->m_dwExecuteQueue);
                if (pExecute != NULL)
                    pExecute->RemoveAt(static_cast<CClibPtrList::CNode*>(pJob->m_posExecute));
                pJob->m_posExecute = NULL;
                SKEP_DELREF(pJob);  // the execute queue's; the complete queue's remains
            }
        }
        if (bCleanup) pJob->OnCleanup();
        DeliverJob(pJob);
        SKEP_DELREF(pJob);
    }
}

// A job is delivered once: during Cleanup a job taken from its execute queue
// is delivered at once, and may complete (into the complete queue) from its
// OnCleanup as well.
void CSkepCliModel::DeliverJob(CSkepJob* pJob) {
    if (InterlockedExchange(&pJob->m_nDelivered, 1) == 0) pJob->OnComplete();
}

void CSkepCliModel::DispatchJobMessages(DWORD dwPort, BOOL bCleanup) {
    for (;;) {
        LPSKEPJOBMSG pMsg = NULL;
        {
            CAutoLock lock(&m_lock);
            CClibPtrList* pQueue = QueueAt(m_apMessageQueues, dwPort);
            if (pQueue == NULL || pQueue->IsEmpty()) return;
            pMsg = static_cast<LPSKEPJOBMSG>(pQueue->RemoveHead());
        }
        DispatchJobMessage(pMsg, bCleanup);
    }
}

void CSkepCliModel::DispatchJobMessage(LPSKEPJOBMSG pMsg, BOOL bCleanup) {
    pMsg->m_tmDispatch = GetTimeMillis();
    CSkepCaller* pTarget = pMsg->m_pTarget;
    if (pTarget != NULL) {
        pTarget->AddRef();
        pTarget->OnMessage(bCleanup, pMsg->m_aParams[0], pMsg->m_aParams[1], pMsg->m_aParams[2]);
        pTarget->Release();
        if (pMsg->m_bOwnsRef) pTarget->Release();
    }
    ReleaseTransaction(pMsg);
}

void CSkepCliModel::OnQueueTimer(DWORD dwQueue) {
    const INT64 tmNow = GetTickMillis();
    const INT64 tmLimit = (INT64)GetJobTimeout();
    CClibPtrList expired(10);
    {
        CAutoLock lock(&m_lock);
        CClibPtrList* pQueue = QueueAt(m_apExecuteQueues, dwQueue);
        if (pQueue == NULL) return;
        for (CClibPtrList::CNode* pNode = pQueue->GetHeadPosition(); pNode != NULL;) {
            CClibPtrList::CNode* pNext = pNode->pNext;
            CSkepJob* pJob = static_cast<CSkepJob*>(pNode->data);
            if (tmNow - pJob->m_tmRegister > tmLimit) {
                pQueue->RemoveAt(pNode);
                pJob->m_posExecute = NULL;
                expired.AddTail(pJob);  // takes over the execute queue's reference
            }
            pNode = pNext;
        }
    }
    while (!expired.IsEmpty()) {
        CSkepJob* pJob = static_cast<CSkepJob*>(expired.RemoveHead());
        pJob->OnTimeout();
        SKEP_DELREF(pJob);
    }
}

void CSkepCliModel::OnJobComplete(CSkepJob* pJob) {
    if (m_pDefaultJobQueue != NULL) m_pDefaultJobQueue->PostQueuedCompletionJob(pJob);
}
