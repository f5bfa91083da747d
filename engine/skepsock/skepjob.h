// Jobs of the client model and the queue their completions are taken from.
//
// A job is bound to a caller (a client) and a peer, is registered with the
// model while it runs, receives job messages on an I/O thread of its port and
// completes exactly once: whichever of completion, failure, cancellation or
// time-out comes first stores its result; every later attempt is ignored.
#pragma once

#include "collection/coll.h"
#include "mt.h"
#include "skepcaller.h"

// Job flags.
#define SKEPJOB_OWNED 0x0001     // the model takes the completion (OnJobCompleteOwned)
#define SKEPJOB_WAITABLE 0x0002  // a thread may wait for this job (completion event)

// Result types.
#define SKEPJOB_RESULT_OK 0
#define SKEPJOB_RESULT_LOCAL 7  // an error found locally

#define SKEPJOB_TEXT_MAX 1024

class CSkepJob : public CSkepCaller {
public:
    // SKEPJOB_WAITABLE creates the completion event and clears
    // SKEPJOB_OWNED; SKEPJOB_OWNED holds one extra reference until the
    // completion has been handed to the model.
    CSkepJob(CSkepCliModel* pModel, DWORD dwKind, DWORD dwFlags, UINT64 u64Param);
    // Drops the completion event, the caller reference and the peer reference.
    ~CSkepJob() override;

    void AddRef() override { AddRefCaller(__FILE__, __LINE__); }
    void Release() override { DelRefCaller(__FILE__, __LINE__); }

    virtual LONG AddRefCaller(LPCSTR lpszFile, int nLine);
    // At zero the job deletes itself (DeleteThis).
    virtual LONG DelRefCaller(LPCSTR lpszFile, int nLine);
    // Called by the model's Cleanup just before OnComplete.
    virtual void OnCleanup() {}
    // The job has been registered longer than the model's job time-out; it
    // is no longer registered. It is not completed by this.
    virtual void OnTimeout() {}
    // Delivery of the completion, on an I/O thread of the job's port.
    virtual void OnComplete();

    // Replaces kind, flags and parameter (the waitable bit stays as it is).
    void SetJobInfo(CSkepCliModel* pModel, DWORD dwKind, DWORD dwFlags, UINT64 u64Param);
    // flags = (flags & ~clear) | set, the waitable bit excepted.
    void ModifyFlags(DWORD dwClear, DWORD dwSet);
    // Binds the job to a caller and a peer and takes the I/O slot of the
    // caller, or of the peer when there is no caller.
    void AttachCaller(CSkepClient* pCaller, CSkepPeer* pPeer);

    // Registers the job with its model and posts it a job message.
    void Post(UINT_PTR nParam1, UINT_PTR nParam2, UINT_PTR nParam3);
    // Posts a job message without registering.
    void PostMessage(UINT_PTR nParam1, UINT_PTR nParam2, UINT_PTR nParam3);

    // Stores a result without completing.
    void SetResult(DWORD dwType, DWORD dwCode, LPCSTR lpszFormat, ...)
        __attribute__((format(printf, 4, 5)));
    // The completing operations return the completion counter after the
    // call: 1 for the call that completed the job, more for every later one.
    LONG FailWithCode(DWORD dwCode, LPCSTR lpszFormat, ...) __attribute__((format(printf, 3, 4)));
    LONG CompleteWithResult(DWORD dwType, DWORD dwCode, LPCSTR lpszFormat, ...)
        __attribute__((format(printf, 4, 5)));
    LONG CompleteWithCode(DWORD dwCode, LPCSTR lpszFormat, ...)
        __attribute__((format(printf, 3, 4)));
    LONG CompleteWithMessage(LPCSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    // Completes with the result stored so far.
    LONG Complete();

    // Waits for a waitable job's completion; FALSE on time-out or for a job
    // that is not waitable.
    BOOL WaitCompletion(LONG nMilliseconds);

    CSkepCliModel* GetModel() const { return m_pModel; }
    CSkepClient* GetCaller() const { return m_pCaller; }
    CSkepPeer* GetPeer() const { return m_pPeer; }
    DWORD GetKind() const { return m_dwKind; }
    DWORD GetFlags() const { return m_dwFlags; }
    UINT64 GetParam() const { return m_u64Param; }
    DWORD GetResultType() const { return m_dwResultType; }
    DWORD GetResultCode() const { return m_dwResultCode; }
    LPCSTR GetResultText() const { return m_szText; }
    BOOL IsDone() const { return __atomic_load_n(&m_bDone, __ATOMIC_ACQUIRE); }
    // Whether the job sits in an execute queue (read under the model lock).
    BOOL IsRegistered();
    // When the job entered its execute queue (ms), and leaving that queue
    // (both under the model lock).
    INT64 GetRegisterTime() const { return m_tmRegister; }
    void ClearExecutePosition() { m_posExecute = NULL; }
    LONG GetCompletionCount() const { return __atomic_load_n(&m_nCompleted, __ATOMIC_SEQ_CST); }
    LONG GetRefCount() const { return __atomic_load_n(&m_nRef, __ATOMIC_SEQ_CST); }
    CSingleEvent* GetCompletionEvent() const { return m_pCompletionEvent; }

protected:
    friend class CSkepCliModel;

    // Takes or drops the extra reference of an owned job as its flag says.
    void SyncOwnedReference();
    LONG CompleteV(BOOL bStore, DWORD dwType, DWORD dwCode, LPCSTR lpszFormat, va_list args);

    LONG m_nRef;
    CSkepCliModel* m_pModel;
    CSkepClient* m_pCaller;
    CSkepPeer* m_pPeer;
    DWORD m_dwKind;
    DWORD m_dwFlags;
    UINT64 m_u64Param;
    void* m_posExecute;      // node in the execute queue (model lock); NULL: not registered
    DWORD m_dwExecuteQueue;  // index of that queue
    INT64 m_tmRegister;
    DWORD m_dwResultType;
    DWORD m_dwResultCode;
    char m_szText[SKEPJOB_TEXT_MAX];
    CSingleEvent* m_pCompletionEvent;
    LONG m_nCompleted;
    LONG m_nDelivered;  // OnComplete has been called by the model
    BYTE m_bDone;
    BYTE m_bOwnedRef;  // the extra reference of an owned job is held
};

// Error codes of GetQueuedCompletionJob.
#define SKEPJQ_ERROR_CLOSED 17000
#define SKEPJQ_ERROR_TIMEOUT 17010

class CSkepJobQueue {
public:
    CSkepJobQueue();
    // Drops the references on jobs still queued.
    virtual ~CSkepJobQueue();

    CSkepJobQueue(const CSkepJobQueue&) = delete;
    CSkepJobQueue& operator=(const CSkepJobQueue&) = delete;

    // Appends a completed job (with a reference for the queue) and wakes the
    // waiters. Nothing for a closed queue or no job.
    virtual void PostQueuedCompletionJob(CSkepJob* pJob);
    // Closes the queue: every wait, present and future, returns
    // SKEPJQ_ERROR_CLOSED; jobs already queued stay queued.
    virtual void Close();
    // Drops every queued job.
    virtual void ClearAll();
    // The first queued job (the caller takes over the queue's reference), or
    // NULL with SKEPJQ_ERROR_CLOSED or SKEPJQ_ERROR_TIMEOUT. nTimeout in ms,
    // -1: no limit.
    virtual CSkepJob* GetQueuedCompletionJob(LONG nTimeout, DWORD* pdwError);

    BOOL IsClosed();
    UINT GetCount();

protected:
    enum { kEventClosed = 0, kEventPosted = 1 };

    CRITICAL_SECTION m_lock;
    DWORD m_bClosed;
    CClibPtrList m_Jobs;
    CMultiEvent m_Events;
};
