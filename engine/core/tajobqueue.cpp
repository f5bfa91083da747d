// Job queues and the delivery of completed jobs: CTASkepJobQueue, the
// default queue's filter and the post that bypasses it.
#include "tajobqueue.h"

#include <cstring>

#include "rovedcore.h"
#include "safevcrt.h"
#include "tajobtexts.h"
#include "talog.h"

namespace zav {
namespace roved {

CTASkepJobQueue::CTASkepJobQueue(CTAEngine* pEngine, LPCSTR lpszName, PFN_JOBNOTIFY pfnNotify,
                                 void* lpContext, BYTE bMerge, BYTE bSync)
    : m_nRef(1),
      m_pEngine(pEngine),
      m_strName(lpszName),
      m_bMerge(bMerge),
      m_bSync(bSync),
      m_pSyncJob(NULL),
      m_pfnNotify(pfnNotify),
      m_lpNotifyContext(lpContext),
      m_pfnFilter(NULL),
      m_bPartOfEngine(0),
      m_bAborted(0) {
    TALog(TALOG_DETAIL, "CTASkepJobQueue()");
}

CTASkepJobQueue::~CTASkepJobQueue() { TALog(TALOG_DETAIL, "~CTASkepJobQueue()"); }

LONG CTASkepJobQueue::AddRef() {
    TALog(TALOG_DETAIL, "CTASkepJobQueue::AddRef() 0x%p, refcount=%u", (void*)this,
          (unsigned)GetRefCount());
    return InterlockedIncrement(&m_nRef);
}

LONG CTASkepJobQueue::DelRef() {
    TALog(TALOG_DETAIL, "CTASkepJobQueue::DelRef() 0x%p, refcount=%u", (void*)this,
          (unsigned)GetRefCount());
    // The default queue is part of the engine object: the jobs bound to it
    // count their references, but it goes only with the engine.
    if (m_bPartOfEngine) return InterlockedDecrement(&m_nRef);
    // A named queue drops its count under the engine's map lock, so that a
    // lookup never revives a queue whose last reference is going.
    const LONG nRef =
        m_pEngine != NULL ? m_pEngine->DropJobQueueRef(this) : InterlockedDecrement(&m_nRef);
    if (nRef == 0) delete this;
    return nRef;
}

void CTASkepJobQueue::_release() {
    TALog(TALOG_DETAIL, "CTASkepJobQueue::_release() 0x%p, refcount=%u", (void*)this,
          (unsigned)GetRefCount());
    // The default queue is handed out without a reference: releasing it
    // does nothing.
    if (m_bPartOfEngine) return;
    DelRef();
}

int CTASkepJobQueue::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "JobNotify") == 0) {
        PFN_JOBNOTIFY pfn = va_arg(args, PFN_JOBNOTIFY);
        void* lpContext = va_arg(args, void*);
        if (m_pfnNotify == NULL) {
            m_pfnNotify = pfn;
            m_lpNotifyContext = lpContext;
        }
    } else {
        TALog(TALOG_DETAIL, "CTASkepJobQueue::_set NOT FOUND %s", lpszName);
    }
    return 0;
}

int CTASkepJobQueue::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    TALog(TALOG_DETAIL, "CTASkepJobQueue::_get, %s", lpszName);
    if (strcmp(lpszName, "ObjClsName") == 0) {
        if (LPCSTR* p = va_arg(args, LPCSTR*)) *p = "CTASkepJobQueue";
    } else {
        TALog(TALOG_DETAIL, "CTASkepJobQueue::_get NOT FOUND %s", lpszName);
    }
    return 0;
}

// The interface of a completed job: every job with an engine part gives its
// IJob part, wherever that part sits among the job's bases; a model job
// without one has none.
static IJob* JobInterface(CSkepJob* pJob) {
    CTAJob* pTAJob = CTAJob::FromSkepJob(pJob);
    return pTAJob != NULL ? pTAJob->ToIJob() : NULL;
}

IJob* CTASkepJobQueue::GetCompletedJob(DWORD dwWaitMillis, DWORD* pdwError) {
    CSkepJob* pJob = GetQueuedCompletionJob((LONG)dwWaitMillis, pdwError);
    if (pJob == NULL) return NULL;
    IJob* pIJob = JobInterface(pJob);
    // A job without an interface cannot be handed out: drop the queue's
    // reference rather than lose it.
    if (pIJob == NULL) SKEP_DELREF(pJob);
    return pIJob;
}

UINT CTASkepJobQueue::ReleaseQueuedJobs() {
    UINT nReleased = 0;
    for (;;) {
        CSkepJob* pJob = NULL;
        {
            CAutoLock lock(&m_lock);
            if (m_Jobs.IsEmpty()) break;
            pJob = static_cast<CSkepJob*>(m_Jobs.RemoveHead());
        }
        // Outside the lock: the last reference may delete the job.
        SKEP_DELREF(pJob);
        ++nReleased;
    }
    return nReleased;
}

IJob* CTASkepJobQueue::GetSyncJob() {
    CSkepJob* pJob = NULL;
    {
        CAutoLock lock(&m_lock);
        if (!m_Jobs.IsEmpty()) {
            pJob = static_cast<CSkepJob*>(m_Jobs.GetHeadPosition()->data);
            SKEP_ADDREF(pJob);
        }
    }
    if (pJob == NULL) return NULL;
    IJob* pIJob = JobInterface(pJob);
    if (pIJob == NULL) SKEP_DELREF(pJob);
    return pIJob;
}

BOOL CTASkepJobQueue::BeginSyncCall(CTAOriginJob* pJob) {
    std::lock_guard<std::mutex> lock(m_callMutex);
    if (m_pSyncJob != NULL) return FALSE;
    m_pSyncJob = pJob;
    return TRUE;
}

BOOL CTASkepJobQueue::WaitSyncCall(CTAOriginJob* pJob) {
    std::unique_lock<std::mutex> lock(m_callMutex);
    m_callDone.wait(lock, [&] { return m_pSyncJob != pJob || m_bAborted; });
    if (m_pSyncJob != pJob) return TRUE;
    // The engine stopped: the call slot is given up without a completion.
    m_pSyncJob = NULL;
    return FALSE;
}

void CTASkepJobQueue::AbortSyncCalls() {
    {
        std::lock_guard<std::mutex> lock(m_callMutex);
        m_bAborted = 1;
    }
    m_callDone.notify_all();
}

void CTASkepJobQueue::ResumeSyncCalls() {
    std::lock_guard<std::mutex> lock(m_callMutex);
    m_bAborted = 0;
}

void CTASkepJobQueue::PostQueuedCompletionJob(CSkepJob* pJob) {
    TALog(TALOG_DETAIL, "CTASkepJobQueue::PostQueuedCompletionJob() Enter");
    if (pJob == NULL) {
        TALog(TALOG_DETAIL, "CTASkepJobQueue::PostQueuedCompletionJob() pCSkepJob == NULL leave");
        return;
    }
    CTAOriginJob* pOrigin = CTAOriginJob::FromSkepJob(pJob);
    if (pOrigin != NULL && pJob->GetKind() != TAJOB_KIND_TRADE) {
        CTAClient* pClient = pOrigin->GetClient();
        const CRuntimeClass* pOpen = TAFindJobClass("CTAJob_Open")->pClass;
        if (pOpen != NULL && pOrigin->IsKindOf(pOpen) && pJob->GetResultType() != 0 &&
            pClient != NULL)
            pClient->ChangeConnState(TACLIENT_CONNECTING, TACLIENT_IDLE);
        TALog(TALOG_DETAIL, TATEXT_RECEIVED " %s, 0x%p, 0x%p", pOrigin->GetClassName(),
              (void*)static_cast<IClient*>(pClient), (void*)pOrigin->ToIJob());
        if (CTABinaryJob* pBinary = dynamic_cast<CTABinaryJob*>(pOrigin))
            pBinary->LogOptionAndBody(pBinary->GetOption(), pBinary->GetOptionLength());
        if (pJob->GetResultType() != 0) {
            CClibString strName;
            pOrigin->GetName(strName);
            TALog(TALOG_ERROR, "Job %s, %s, ErrType=%d, ErrCode=%d, ErrInfo=%s",
                  pOrigin->GetClassName(), (LPCSTR)strName, (int)pJob->GetResultType(),
                  (int)pJob->GetResultCode(), pJob->GetResultText());
        }
    }
    if (m_bSync) {
        std::unique_lock<std::mutex> lock(m_callMutex);
        if (pOrigin != NULL && pOrigin == m_pSyncJob) {
            m_pSyncJob = NULL;
            lock.unlock();
            m_callDone.notify_all();
            TALog(TALOG_DETAIL, "CTASkepJobQueue::PostQueuedCompletionJob() SyncCall Signal leave");
            return;
        }
    }
    if (m_pfnFilter != NULL) {
        TALog(TALOG_DETAIL,
              "CTASkepJobQueue::PostQueuedCompletionJob() Filter Addr=%p, m_pEngine=%p, "
              "pCSkepJob=%p",
              (void*)m_pfnFilter, (void*)m_pEngine, (void*)pJob);
        m_pfnFilter(m_pEngine, pJob);
        TALog(TALOG_DETAIL, "CTASkepJobQueue::PostQueuedCompletionJob() Filter leave");
        return;
    }
    CSkepJobQueue::PostQueuedCompletionJob(pJob);
    Notify();
    TALog(TALOG_DETAIL, "CTASkepJobQueue::PostQueuedCompletionJob() Normal leave");
}

}  // namespace roved
}  // namespace zav

// ---------------------------------------------------------------------------
// The engine's side of delivery

using zav::roved::CTASkepJobQueue;

void CTAEngine::PostCompletionJobNoFilter(CSkepJob* pJob) {
    TALog(TALOG_DETAIL, "CTAEngine::PostCompletionJobNoFilter");
    m_DefaultQueue.PostPlain(pJob);
    if (m_pfnJobNotify != NULL) {
        TALog(TALOG_DETAIL, "CTAEngine::PostCompletionJobNoFilter JobNotify");
        m_pfnJobNotify(m_lpJobNotifyContext);
    }
    TALog(TALOG_DETAIL, "CTAEngine::PostCompletionJobNoFilter Leave");
}

DWORD CTAEngine::JobQueueFilter(CTAEngine* pEngine, CSkepJob* pJob) {
    TALog(TALOG_DETAIL, "CTAEngine::JobQueueFilter()");
    if (pEngine == NULL) {
        TALog(TALOG_DETAIL, "CTAEngine::JobQueueFilter() Leave. NULL == pCTAEngine");
        return 0;
    }
    const DWORD dwResult = pEngine->FilterJob(pJob);
    TALog(TALOG_DETAIL, "CTAEngine::JobQueueFilter() Leave. JobQueueFilter Return %u",
          (unsigned)dwResult);
    return dwResult;
}

DWORD CTAEngine::FilterJob(CSkepJob* pJob) {
    CTAOriginJob* pOrigin = CTAOriginJob::FromSkepJob(pJob);
    if (pJob->GetKind() == TAJOB_KIND_TRADE || pOrigin == NULL) {
        // Jobs with only an engine part (the trading jobs) go straight to
        // the default queue.
        PostCompletionJobNoFilter(pJob);
        return 1;
    }
    pOrigin->OnBeforeDeliver();
    CTAClient* pClient = pOrigin->GetClient();
    if (pClient == NULL) {
        TALog(TALOG_DETAIL, "CTAEngine::jobQueueFilter() NULL == pCTAClient");
        return 0;
    }
    if (pClient->FilterCompletionJob(pOrigin)) {
        TALog(TALOG_DETAIL, "CTAEngine::jobQueueFilter() FilterCompletionJob == TRUE");
        return 1;
    }
    TALog(TALOG_DETAIL, "CTAEngine::jobQueueFilter() pOriginJob->GetJobQueue()");
    CTASkepJobQueue* pQueue = pOrigin->GetJobQueue();
    if (pQueue == NULL) {
        PostCompletionJobNoFilter(pJob);
        TALog(TALOG_DETAIL, "CTAEngine::jobQueueFilter() Leave");
        return 0;
    }
    CTASkepJobQueue* pFound = LookupJobQueue(pQueue->GetName());
    if (pFound == pQueue) {
        pFound->PostQueuedCompletionJob(pJob);
        pFound->DelRef();
        TALog(TALOG_DETAIL, "CTAEngine::jobQueueFilter() pOriginJob->PostQueuedCompletionJob");
        return 1;
    }
    // The queue left the map (a different queue of the same name does not
    // count as it).
    if (pFound != NULL) pFound->DelRef();
    const BOOL bMerge = pQueue->DidMerge();
    pOrigin->SetJobQueue(NULL);
    if (bMerge) {
        TALog(TALOG_DETAIL, "CTAEngine::jobQueueFilter() pCTASkepJobQueue->DidMerge() == TRUE");
        return 0;
    }
    // Nobody will take the job: its delivery ends here. The model's own
    // reference goes when its completion returns; nothing else is held for
    // the queue, so the job is left to that.
    TALog(TALOG_DETAIL, "CTAEngine::jobQueueFilter() Leave");
    return 0;
}

CTASkepJobQueue* CTAEngine::LookupJobQueue(LPCSTR lpszName) {
    if (lpszName == NULL) return NULL;
    CAutoLock lock(&m_csQueues);
    void* p = m_mapQueues.GetValue(lpszName);
    if (p == NULL) return NULL;
    CTASkepJobQueue* pQueue = static_cast<CTASkepJobQueue*>(p);
    pQueue->AddRef();
    return pQueue;
}

LONG CTAEngine::DropJobQueueRef(CTASkepJobQueue* pQueue) {
    CAutoLock lock(&m_csQueues);
    const LONG nRef = pQueue->DecrementRef();
    if (nRef == 0 && m_mapQueues.GetValue(pQueue->GetName()) == pQueue)
        m_mapQueues.RemoveKey(pQueue->GetName());
    return nRef;
}
