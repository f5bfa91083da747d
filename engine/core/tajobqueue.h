// The engine's job queues: where completed jobs wait for the session layer.
//
// The default queue "__Default_JQ__" is part of the engine; its filter sends
// each completed job to its composite job, its named queue or the default
// queue itself. Named queues are made by IEngine::CreateJobQueue; a
// synchronous one hands a job's completion straight back to the thread that
// waits in IJob::Execute instead of queueing it.
#pragma once

#include <condition_variable>
#include <cstdarg>
#include <mutex>

#include "collection/clibstr.h"
#include "mt.h"
#include "roved.h"
#include "skepjob.h"

class CTAEngine;
class CTAOriginJob;

#define TA_DEFAULT_QUEUE_NAME "__Default_JQ__"

namespace zav {
namespace roved {

typedef DWORD (*PFN_JOBQUEUEFILTER)(CTAEngine* pEngine, CSkepJob* pJob);

class CTASkepJobQueue : public CSkepJobQueue, public IJobQueue {
public:
    CTASkepJobQueue(CTAEngine* pEngine, LPCSTR lpszName, PFN_JOBNOTIFY pfnNotify, void* lpContext,
                    BYTE bMerge, BYTE bSync);
    ~CTASkepJobQueue() override;

    void PostQueuedCompletionJob(CSkepJob* pJob) override;

    LONG AddRef();
    // At zero a named queue leaves the engine's map and is deleted.
    LONG DelRef();

    // zav::IObject and IJobQueue.
    void Release() override { _release(); }
    void _release() override;
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    IJob* GetCompletedJob(DWORD dwWaitMillis, DWORD* pdwError) override;
    IJob* GetSyncJob() override;
    // Takes every completed job out of the queue and drops the queue's
    // reference to each; the number dropped.
    UINT ReleaseQueuedJobs();
    using IObject::_get;
    using IObject::_set;

    // The synchronous-call slot: TRUE when the job took it; FALSE when
    // another job's call is in progress.
    BOOL BeginSyncCall(CTAOriginJob* pJob);
    // Waits until the job's call has completed (its job left the slot):
    // TRUE; FALSE when the engine stopped first and ended every waiting call.
    BOOL WaitSyncCall(CTAOriginJob* pJob);
    // Wakes every waiting synchronous caller and keeps every later call from
    // waiting, until ResumeSyncCalls (the engine stops and starts).
    void AbortSyncCalls();
    void ResumeSyncCalls();
    // The default queue: part of the engine object, never deleted through
    // its references.
    void SetPartOfEngine() { m_bPartOfEngine = 1; }

    void SetEngine(CTAEngine* pEngine) { m_pEngine = pEngine; }
    void SetFilter(PFN_JOBQUEUEFILTER pfnFilter) { m_pfnFilter = pfnFilter; }
    // Posts with the base's post: no filter, no synchronous call.
    void PostPlain(CSkepJob* pJob) { CSkepJobQueue::PostQueuedCompletionJob(pJob); }
    void Notify() {
        if (m_pfnNotify != NULL) m_pfnNotify(m_lpNotifyContext);
    }
    LPCSTR GetName() const { return m_strName; }
    BOOL DidMerge() const { return m_bMerge != 0; }
    BOOL IsSync() const { return m_bSync != 0; }
    LONG DecrementRef() { return InterlockedDecrement(&m_nRef); }
    LONG GetRefCount() const { return __atomic_load_n(&m_nRef, __ATOMIC_SEQ_CST); }

    static CTASkepJobQueue* FromIJobQueue(IJobQueue* p) { return static_cast<CTASkepJobQueue*>(p); }

private:
    LONG m_nRef;
    CTAEngine* m_pEngine;
    CClibString m_strName;
    BYTE m_bMerge;
    BYTE m_bSync;
    // The call slot and its wake-up. Each caller waits for its own job to
    // leave the slot, so a completion can neither be taken by another
    // caller's wait nor be missed.
    std::mutex m_callMutex;
    std::condition_variable m_callDone;
    CTAOriginJob* m_pSyncJob;
    PFN_JOBNOTIFY m_pfnNotify;
    void* m_lpNotifyContext;
    PFN_JOBQUEUEFILTER m_pfnFilter;
    BYTE m_bPartOfEngine;
    BYTE m_bAborted;
};

}  // namespace roved
}  // namespace zav
