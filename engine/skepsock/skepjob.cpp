// CSkepJob: references, binding, results and the single completion.
#include <cstdarg>

#include "safevcrt.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"

// A result text from its format; no format leaves the text empty.
static void FormatResultText(char* lpszText, int nSize, LPCSTR lpszFormat, va_list args) {
    if (lpszFormat == NULL) {
        lpszText[0] = '\0';
        return;
    }
    SafeVsnprintf(lpszText, nSize, lpszFormat, args);
}

CSkepJob::CSkepJob(CSkepCliModel* pModel, DWORD dwKind, DWORD dwFlags, UINT64 u64Param)
    : m_nRef(1),
      m_pModel(pModel),
      m_pCaller(NULL),
      m_pPeer(NULL),
      m_dwKind(dwKind),
      m_dwFlags(dwFlags),
      m_u64Param(u64Param),
      m_posExecute(NULL),
      m_dwExecuteQueue(0),
      m_tmRegister(0),
      m_dwResultType(SKEPJOB_RESULT_OK),
      m_dwResultCode(0),
      m_pCompletionEvent(NULL),
      m_nCompleted(0),
      m_nDelivered(0),
      m_bDone(0),
      m_bOwnedRef(0) {
    m_szText[0] = 0;
    if (m_dwFlags & SKEPJOB_WAITABLE) {
        // A job someone waits for completes into the queue, never silently
        // into the model.
        m_dwFlags &= ~(DWORD)SKEPJOB_OWNED;
        m_pCompletionEvent = new CSingleEvent();
    }
    if (m_dwFlags & SKEPJOB_OWNED) {
        CLIBVERIFY_AT(__FILE__, __LINE__, m_pCompletionEvent == NULL, "m_pCompletionEvent==NULL");
        m_nRef = 2;
        m_bOwnedRef = 1;
    }
}

CSkepJob::~CSkepJob() {
    delete m_pCompletionEvent;
    m_pCompletionEvent = NULL;
    if (m_pCaller != NULL) SKEP_DELREF(m_pCaller);
    if (m_pPeer != NULL) m_pPeer->Release();
    m_pCaller = NULL;
    m_pPeer = NULL;
}

LONG CSkepJob::AddRefCaller(LPCSTR, int) { return InterlockedIncrement(&m_nRef); }

LONG CSkepJob::DelRefCaller(LPCSTR, int) {
    const LONG nRef = InterlockedDecrement(&m_nRef);
    if (nRef == 0) DeleteThis();
    CLIBVERIFY(nRef >= 0);
    return nRef;
}

BOOL CSkepJob::IsRegistered() {
    if (m_pModel == NULL) return m_posExecute != NULL;
    CAutoLock lock(m_pModel->GetLock());
    return m_posExecute != NULL;
}

void CSkepJob::SyncOwnedReference() {
    const BOOL bWant = (m_dwFlags & SKEPJOB_OWNED) != 0;
    if (bWant && !m_bOwnedRef) {
        m_bOwnedRef = 1;
        SKEP_ADDREF(this);
    } else if (!bWant && m_bOwnedRef) {
        m_bOwnedRef = 0;
        SKEP_DELREF(this);
    }
}

void CSkepJob::SetJobInfo(CSkepCliModel* pModel, DWORD dwKind, DWORD dwFlags, UINT64 u64Param) {
    m_pModel = pModel;
    m_dwKind = dwKind;
    m_u64Param = u64Param;
    const DWORD dwWaitable = m_dwFlags & SKEPJOB_WAITABLE;
    m_dwFlags = (dwFlags & ~(DWORD)SKEPJOB_WAITABLE) | dwWaitable;
    if (dwWaitable) m_dwFlags &= ~(DWORD)SKEPJOB_OWNED;
    SyncOwnedReference();
}

void CSkepJob::ModifyFlags(DWORD dwClear, DWORD dwSet) {
    dwClear &= ~(DWORD)SKEPJOB_WAITABLE;
    dwSet &= ~(DWORD)SKEPJOB_WAITABLE;
    m_dwFlags = (m_dwFlags & ~dwClear) | dwSet;
    if (m_dwFlags & SKEPJOB_WAITABLE) m_dwFlags &= ~(DWORD)SKEPJOB_OWNED;
    SyncOwnedReference();
}

void CSkepJob::AttachCaller(CSkepClient* pCaller, CSkepPeer* pPeer) {
    if (pCaller != NULL) SKEP_ADDREF(pCaller);
    if (pPeer != NULL) pPeer->AddRef();
    CSkepClient* pOldCaller = m_pCaller;
    CSkepPeer* pOldPeer = m_pPeer;
    m_pCaller = pCaller;
    m_pPeer = pPeer;
    if (pCaller != NULL)
        SetIoSlot(pCaller->GetIoSlot());
    else if (pPeer != NULL)
        SetIoSlot(pPeer->GetIoSlot());
    if (pOldCaller != NULL) SKEP_DELREF(pOldCaller);
    if (pOldPeer != NULL) pOldPeer->Release();
}

void CSkepJob::Post(UINT_PTR nParam1, UINT_PTR nParam2, UINT_PTR nParam3) {
    if (!CLIBVERIFY(m_pModel != NULL)) return;
    m_pModel->RegisterJob(this);
    m_pModel->PostJobMessage(this, nParam1, nParam2, nParam3);
}

void CSkepJob::PostMessage(UINT_PTR nParam1, UINT_PTR nParam2, UINT_PTR nParam3) {
    if (!CLIBVERIFY(m_pModel != NULL)) return;
    m_pModel->PostJobMessage(this, nParam1, nParam2, nParam3);
}

void CSkepJob::SetResult(DWORD dwType, DWORD dwCode, LPCSTR lpszFormat, ...) {
    m_dwResultType = dwType;
    m_dwResultCode = dwCode;
    va_list args;
    va_start(args, lpszFormat);
    FormatResultText(m_szText, sizeof(m_szText), lpszFormat, args);
    va_end(args);
}

// The first completing call stores its result and hands the job to the model;
// the interlocked counter makes every later call, on any thread, a no-op.
LONG CSkepJob::CompleteV(BOOL bStore, DWORD dwType, DWORD dwCode, LPCSTR lpszFormat, va_list args) {
    const LONG nCount = InterlockedIncrement(&m_nCompleted);
    if (nCount != 1) return nCount;
    if (bStore) {
        m_dwResultType = dwType;
        m_dwResultCode = dwCode;
        FormatResultText(m_szText, sizeof(m_szText), lpszFormat, args);
    }
    if (m_pModel != NULL) {
        m_pModel->CompleteJob(this);
    } else {
        // Without a model there are no queues: the job is delivered here.
        if (InterlockedExchange(&m_nDelivered, 1) == 0) OnComplete();
    }
    return nCount;
}

LONG CSkepJob::FailWithCode(DWORD dwCode, LPCSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    const LONG n = CompleteV(TRUE, SKEPJOB_RESULT_LOCAL, dwCode, lpszFormat, args);
    va_end(args);
    return n;
}

LONG CSkepJob::CompleteWithResult(DWORD dwType, DWORD dwCode, LPCSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    const LONG n = CompleteV(TRUE, dwType, dwCode, lpszFormat, args);
    va_end(args);
    return n;
}

LONG CSkepJob::CompleteWithCode(DWORD dwCode, LPCSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    const LONG n = CompleteV(TRUE, SKEPJOB_RESULT_OK, dwCode, lpszFormat, args);
    va_end(args);
    return n;
}

LONG CSkepJob::CompleteWithMessage(LPCSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    const LONG n = CompleteV(TRUE, SKEPJOB_RESULT_OK, 0, lpszFormat, args);
    va_end(args);
    return n;
}

LONG CSkepJob::Complete() {
    va_list args{};
    return CompleteV(FALSE, 0, 0, NULL, args);
}

void CSkepJob::OnComplete() {
    __atomic_store_n(&m_bDone, 1, __ATOMIC_RELEASE);
    SKEP_ADDREF(this);
    if (m_dwFlags & SKEPJOB_OWNED) {
        if (m_pModel != NULL) m_pModel->OnJobCompleteOwned(this);
        if (m_bOwnedRef) {
            m_bOwnedRef = 0;
            SKEP_DELREF(this);
        }
    } else {
        if (m_pModel != NULL) m_pModel->OnJobComplete(this);
        if (m_pCompletionEvent != NULL) m_pCompletionEvent->Set(TRUE, 1);
    }
    SKEP_DELREF(this);
}

BOOL CSkepJob::WaitCompletion(LONG nMilliseconds) {
    if (m_pCompletionEvent == NULL) return FALSE;
    if (!m_pCompletionEvent->Wait(nMilliseconds)) return FALSE;
    // Leave the signal for any other waiter.
    m_pCompletionEvent->Set(TRUE, 1);
    return TRUE;
}
