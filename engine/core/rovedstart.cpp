// Engine start and stop, the heartbeat pass and the time chain.
#include "rovedcore.h"
#include "safevcrt.h"
#include "safevcrt_time.h"
#include "tajobtexts.h"
#include "tajobopen.h"
#include "talog.h"

BOOL CTAEngine::StartupEx(char* lpszError, DWORD dwCapacity) {
    const int nCapacity = dwCapacity > 0x7FFFFFFFu ? 0x7FFFFFFF : (int)dwCapacity;
    SetMaxBlockSize(65536);
    SetSpreadCounts(0, 10000);
    SetHeapLimit1(375);
    SetHeapLimit2(1500);
    if (!CreateSpreadHeaps()) {
        if (lpszError != NULL) SafeSnprintf(lpszError, nCapacity, "%s", TATEXT_RS_INIT);
        Cleanup();
        return FALSE;
    }
    if (!CSkepCliModel::Startup(lpszError, nCapacity)) return FALSE;
    if (!StartDaemon()) {
        if (lpszError != NULL) SafeSnprintf(lpszError, nCapacity, "%s", TATEXT_RS_DAEMON);
        Cleanup();
        return FALSE;
    }
    TALog(TALOG_DETAIL, "CTAEngine::StartupEx");
    SetDefaultJobQueue(&m_DefaultQueue);
    ForEachQueue([](zav::roved::CTASkepJobQueue* pQueue) { pQueue->ResumeSyncCalls(); });
    // The default queue filters completions before the channels start: the
    // first step job of a channel client may complete at once, on an I/O
    // thread, and must reach its client's step hook.
    m_DefaultQueue.SetEngine(this);
    m_DefaultQueue.SetFilter(&CTAEngine::JobQueueFilter);
    StartChannels();
    __atomic_store_n(&m_dwStatus, 1, __ATOMIC_RELEASE);
    return TRUE;
}

void CTAEngine::ShutdownEx(DWORD dwWaitSeconds) {
    const LONG nSeconds = dwWaitSeconds > 0x7FFFFFFFu ? 0x7FFFFFFF : (LONG)dwWaitSeconds;
    StopDaemon(nSeconds);
    // Time jobs still waiting are delivered now with the result they have.
    DeliverTimeJobs(0, TRUE);
    // Connect jobs still racing leave the watch list (the heartbeat thread
    // may still read it: it is emptied under its lock).
    CheckConnectWatch(0, 0, TRUE);
    // Jobs still running end now, while the model can still deliver them.
    EndRunningJobs();
    Shutdown(nSeconds);
    // A job the I/O threads started after the passes above may have joined
    // the time chain or the watch list, each holding it (and through it its
    // client and the engine) until taken off: with the threads gone, the
    // passes are made once more.
    DeliverTimeJobs(0, TRUE);
    CheckConnectWatch(0, 0, TRUE);
    // What the I/O threads left behind ends and is delivered on this thread.
    EndLeftJobs();
    // A synchronous caller whose job could not be delivered any more waits
    // no longer.
    ForEachQueue([](zav::roved::CTASkepJobQueue* pQueue) { pQueue->AbortSyncCalls(); });
    SetDefaultJobQueue(NULL);
    __atomic_store_n(&m_dwStatus, 0, __ATOMIC_RELEASE);
    TALog(TALOG_DETAIL, "CTAEngine::ShutdownEx");
}

void CTAEngine::ClearupEx() {
    TALog(TALOG_DETAIL, "CTAEngine::ClearupEx");
    ClearRpcUser();
    Cleanup();
    ReleaseQueuedJobs();
}

UINT CTAEngine::ReleaseQueuedJobs() { return m_DefaultQueue.ReleaseQueuedJobs(); }

void CTAEngine::OnSlowTimer() { OnHeartBeatTimer(); }

void CTAEngine::OnHeartBeatTimer() {
    TALog(TALOG_DETAIL, "CTAEngine::OnHeartBeatTimer Enter");
    CSkepCliModel::OnSlowTimer();
    const INT64 nNowSeconds = GetTickMillis() / 1000;
    DeliverTimeJobs(nNowSeconds, FALSE);
    CheckChannels(nNowSeconds);
    CheckConnectWatch(nNowSeconds, (INT64)(m_settings.nTimeLimit / 1000) + 1, FALSE);
    TALog(TALOG_DETAIL, "CTAEngine::OnHeartBeatTimer Leave");
}

BOOL CTAEngine::AddTimeJob(CTAOriginJob* pJob) {
    if (pJob == NULL) return FALSE;
    CAutoLock lock(&m_csTimeChain);
    if (m_TimeChain.AddTail(pJob) == NULL) return FALSE;
    SKEP_ADDREF(pJob);
    return TRUE;
}

UINT CTAEngine::GetTimeJobCount() {
    CAutoLock lock(&m_csTimeChain);
    return m_TimeChain.GetCount();
}

// Due jobs leave the chain in the order they were added and are posted to
// the default queue with the chain's lock held; the completion path never
// takes that lock again.
UINT CTAEngine::DeliverTimeJobs(INT64 nNowSeconds, BOOL bAll) {
    UINT nDelivered = 0;
    CAutoLock lock(&m_csTimeChain);
    CClibPtrList::CNode* pNode = m_TimeChain.GetHeadPosition();
    while (pNode != NULL) {
        CClibPtrList::CNode* pNext = pNode->pNext;
        CTAOriginJob* pJob = static_cast<CTAOriginJob*>(pNode->data);
        if (bAll || pJob->IsTimeDue(nNowSeconds)) {
            m_TimeChain.RemoveAt(pNode);
            // A job cancelled while it waited has been delivered already.
            if (pJob->MarkCompleted()) {
                m_DefaultQueue.PostQueuedCompletionJob(pJob);
                ++nDelivered;
            }
            SKEP_DELREF(pJob);
        }
        pNode = pNext;
    }
    return nDelivered;
}

void CTAEngine::AddConnectWatch(CTAJob_Open* pJob) {
    if (pJob == NULL) {
        ClibVerifyFailed(__FILE__, __LINE__, "pCTAJob_Open");
        return;
    }
    CAutoLock lock(&m_csConnectWatch);
    SKEP_ADDREF(pJob);
    if (m_ConnectWatch.AddTail(pJob) == NULL) SKEP_DELREF(pJob);
}

void CTAEngine::RemoveConnectWatch(CTAJob_Open* pJob) {
    if (pJob == NULL) {
        ClibVerifyFailed(__FILE__, __LINE__, "pCTAJob");
        return;
    }
    CAutoLock lock(&m_csConnectWatch);
    for (CClibPtrList::CNode* pNode = m_ConnectWatch.GetHeadPosition(); pNode != NULL;) {
        CClibPtrList::CNode* pNext = pNode->pNext;
        if (pNode->data == pJob) {
            m_ConnectWatch.RemoveAt(pNode);
            SKEP_DELREF(pJob);
        }
        pNode = pNext;
    }
}

UINT CTAEngine::GetConnectWatchCount() {
    CAutoLock lock(&m_csConnectWatch);
    return m_ConnectWatch.GetCount();
}

// The event is posted to the job (it runs on an I/O thread), so the job's
// decision may take the watch-list lock again to leave the list.
void CTAEngine::CheckConnectWatch(INT64 nNowSeconds, INT64 nLimitSeconds, BOOL bDropAll) {
    CAutoLock lock(&m_csConnectWatch);
    for (CClibPtrList::CNode* pNode = m_ConnectWatch.GetHeadPosition(); pNode != NULL;) {
        CClibPtrList::CNode* pNext = pNode->pNext;
        CTAJob_Open* pJob = static_cast<CTAJob_Open*>(pNode->data);
        if (bDropAll || nNowSeconds - pJob->GetConnectStartSeconds() > nLimitSeconds) {
            m_ConnectWatch.RemoveAt(pNode);
            if (!bDropAll) pJob->PostMessage(TAJOB_EVENT_DECIDE, 0, 0);
            SKEP_DELREF(pJob);
        }
        pNode = pNext;
    }
}

int CTAEngine::CallCheckPoint(CTAOriginJob* pJob) {
    if (m_pfnCheckPoint == NULL) return TRUE;
    return m_pfnCheckPoint(m_lpCheckPointContext, pJob != NULL ? pJob->ToIJob() : NULL);
}

void CTAEngine::CheckJobTimeOut(DWORD dwQueue) {
    const INT64 tmNow = GetTickMillis();
    const DWORD dwModelLimit = GetJobTimeout();
    CClibPtrList expired(10);
    {
        CAutoLock lock(CSkepCliModel::GetLock());
        if ((int)dwQueue >= m_apExecuteQueues.GetSize()) return;
        CClibPtrList* pQueue = static_cast<CClibPtrList*>(m_apExecuteQueues[(int)dwQueue]);
        if (pQueue == NULL) return;
        for (CClibPtrList::CNode* pNode = pQueue->GetHeadPosition(); pNode != NULL;) {
            CClibPtrList::CNode* pNext = pNode->pNext;
            CSkepJob* pJob = static_cast<CSkepJob*>(pNode->data);
            CTAOriginJob* pOrigin = CTAOriginJob::FromSkepJob(pJob);
            // A job without the engine's job base (a trading job) times out
            // after the model's job time-out.
            const BOOL bDue = pOrigin != NULL
                                  ? pOrigin->IsPastTimeOut(tmNow, dwModelLimit)
                                  : tmNow - pJob->GetRegisterTime() > (INT64)dwModelLimit;
            if (bDue) {
                pQueue->RemoveAt(pNode);
                pJob->ClearExecutePosition();
                expired.AddTail(pJob);  // takes over the execute queue's reference
            }
            pNode = pNext;
        }
    }
    // The jobs are called after the lock is left.
    while (!expired.IsEmpty()) {
        CSkepJob* pJob = static_cast<CSkepJob*>(expired.RemoveHead());
        pJob->OnTimeout();
        SKEP_DELREF(pJob);
    }
}

// An I/O thread takes its quit request before the completions queued
// behind it, so the jobs the stop ended while the threads ran mostly wait in
// the complete queues; and a completion a thread was delivering meanwhile
// may have started a composite job's next step after they were ended. Left
// so, a composite job would never end: its client would keep its first job,
// and the job its client, for good. With the threads gone, the jobs started
// since are ended and every completion is delivered here, while the default
// queue is still in place, until none is left. A filter may start a step for
// each job it is given (a step that failed ends the composite job), so the
// rounds are bounded: one that never stops cannot hold the engine's stop.
void CTAEngine::EndLeftJobs() {
    for (int nRound = 0; nRound < 16; ++nRound) {
        EndRunningJobs();
        UINT nDelivered = 0;
        for (DWORD q = 0; q < GetPortCount(); ++q) nDelivered += DeliverCompletedJobs(q, FALSE);
        if (nDelivered == 0) return;
    }
}

void CTAEngine::EndRunningJobs() {
    CClibPtrList running(10);
    {
        CAutoLock lock(CSkepCliModel::GetLock());
        for (int q = 0; q < m_apExecuteQueues.GetSize(); ++q) {
            CClibPtrList* pQueue = static_cast<CClibPtrList*>(m_apExecuteQueues[q]);
            if (pQueue == NULL) continue;
            for (auto* pNode = pQueue->GetHeadPosition(); pNode != nullptr; pNode = pNode->pNext) {
                CSkepJob* pJob = static_cast<CSkepJob*>(pNode->data);
                if (running.AddTail(pJob) != nullptr) SKEP_ADDREF(pJob);
            }
        }
    }
    while (!running.IsEmpty()) {
        CSkepJob* pJob = static_cast<CSkepJob*>(running.RemoveHead());
        pJob->FailWithCode(TAJOB_ERR_CANCELLED, TATEXT_CANCELLED);
        SKEP_DELREF(pJob);
    }
}
