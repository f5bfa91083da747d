// CTAJob and CTAOriginJob: the job's interface part, its engine fields, its
// properties and the turning of model events into execution, cancellation
// and time-out.
#include "tajob.h"

#include <cstring>

#include "rovedcore.h"
#include "safevcrt.h"
#include "safevcrt_time.h"
#include "tajobtexts.h"
#include "talog.h"

IMPLEMENT_RTCLASS_NOCREATE(CTAJob, CRTObject)
IMPLEMENT_RTCLASS_NOCREATE(CTAOriginJob, CTAJob)

// ---------------------------------------------------------------------------
// CTAJob: a stand-alone interface part only logs its operations.

CTAJob::CTAJob() { TALog(TALOG_DETAIL, "CTAJob()"); }

CTAJob::~CTAJob() { TALog(TALOG_DETAIL, "~CTAJob()"); }

BOOL CTAJob::DelayConstruct(CTAEngine* pEngine, CTAClient* pClient, DWORD, DWORD, UINT64) {
    TALog(TALOG_DETAIL, "CTAJob::DelayConstruct, 0x%p, 0x%p, 0x%p", (void*)this, (void*)pEngine,
          (void*)pClient);
    return FALSE;
}

void CTAJob::SetJobQueue(zav::roved::CTASkepJobQueue*) {
    TALog(TALOG_DETAIL, "CTAJob::SetJobQueue, 0x%p", (void*)this);
}

zav::roved::IJob* CTAJob::ToIJob() {
    TALog(TALOG_DETAIL, "CTAJob::ToIJob, 0x%p", (void*)this);
    return NULL;
}

CSkepJob* CTAJob::ToCSkepJob() {
    TALog(TALOG_DETAIL, "CTAJob::ToCSkepJob, 0x%p", (void*)this);
    return NULL;
}

void CTAJob::_release() { TALog(TALOG_DETAIL, "CTAJob::_release, 0x%p", (void*)this); }

int CTAJob::_set(const char*, va_list&) {
    TALog(TALOG_DETAIL, "CTAJob::_set, 0x%p", (void*)this);
    return 0;
}

int CTAJob::_get(const char*, va_list&) {
    TALog(TALOG_DETAIL, "CTAJob::_get, 0x%p", (void*)this);
    return 0;
}

BOOL CTAJob::Execute() {
    TALog(TALOG_DETAIL, "CTAJob::Execute, 0x%p", (void*)this);
    return FALSE;
}

BOOL CTAJob::Cancel() {
    TALog(TALOG_DETAIL, "CTAJob::Cancel, 0x%p", (void*)this);
    return FALSE;
}

// ---------------------------------------------------------------------------
// CTAOriginJob

CTAOriginJob::CTAOriginJob()
    : CSkepJob(NULL, 0, 0, 0),
      m_pEngine(NULL),
      m_pJobQueue(NULL),
      m_bComposite(0),
      m_bOneway(0),
      m_bCompress(0),
      m_bNoEncrypt(0),
      m_bNeedConnect(1),
      m_tmStart(0),
      m_wLastCmdNo(0),
      m_dwJobType(0),
      m_dwTimeOut(TAJOB_DEFAULT_TIMEOUT),
      m_bAnswerDone(0),
      m_dwRpcTransID(0),
      m_nRpcTransID(0) {
    TALog(TALOG_DETAIL, "CTAOriginJob()");
}

CTAOriginJob::~CTAOriginJob() {
    RemoveRpcTransID();
    // A queue reference the job still holds (an asynchronous queue, or a
    // synchronous call that never ran) goes with the job.
    if (m_pJobQueue != NULL) {
        m_pJobQueue->DelRef();
        m_pJobQueue = NULL;
    }
    TALog(TALOG_DETAIL, "~CTAOriginJob()");
}

CTAClient* CTAOriginJob::GetClient() const {
    return m_pCaller != NULL ? static_cast<CTAClient*>(m_pCaller) : NULL;
}

BOOL CTAOriginJob::DelayConstruct(CTAEngine* pEngine, CTAClient* pClient, DWORD dwKind,
                                  DWORD dwFlags, UINT64 u64Data) {
    if (!CLIBVERIFY(pClient != NULL)) return FALSE;
    m_pEngine = pEngine;
    SetJobInfo(pEngine, dwKind, dwFlags, u64Data);
    CSkepPeer* pPeer = pClient->GetPeer(NULL);
    AttachCaller(pClient, pPeer);
    if (pPeer != NULL) pPeer->Release();
    m_dwTimeOut = pClient->GetJobTimeOut();
    return TRUE;
}

void CTAOriginJob::SetJobQueue(zav::roved::CTASkepJobQueue* pQueue) {
    if (pQueue != NULL) pQueue->AddRef();
    zav::roved::CTASkepJobQueue* pOld = m_pJobQueue;
    m_pJobQueue = pQueue;
    if (pOld != NULL) pOld->DelRef();
}

void CTAOriginJob::Recycle() {
    if (m_pEngine != NULL)
        m_pEngine->ReleaseObject(static_cast<CTAJob*>(this));
    else
        delete this;
}

void CTAOriginJob::_release() {
    TALog(TALOG_DETAIL, "%s::_release() 0x%p, refcount=%u", GetClassName(), (void*)this,
          (unsigned)GetRefCount());
    DelRefCaller(__FILE__, __LINE__);
}

void CTAOriginJob::GetName(CClibString& strName) { strName.Format("0x%p", (void*)this); }

DWORD CTAOriginJob::GetTransactionFlags() const {
    DWORD dwFlags = 0;
    if (m_bComposite) dwFlags |= 1;
    if (m_bOneway) dwFlags |= 2;
    if (m_bCompress) dwFlags |= 4;
    if (m_bNoEncrypt) dwFlags |= 8;
    return dwFlags;
}

BOOL CTAOriginJob::MarkCompleted() {
    if (InterlockedIncrement(&m_nCompleted) != 1) return FALSE;
    __atomic_store_n(&m_bDone, 1, __ATOMIC_RELEASE);
    return TRUE;
}

void CTAOriginJob::SetRpcTransID(DWORD dwTransID) {
    RemoveRpcTransID();
    m_dwRpcTransID = dwTransID;
    __atomic_store_n(&m_nRpcTransID, 1, __ATOMIC_SEQ_CST);
}

void CTAOriginJob::RemoveRpcTransID() {
    if (InterlockedExchange(&m_nRpcTransID, 0) == 1 && m_pEngine != NULL)
        m_pEngine->GetRpcUsers()->RemoveTransID(m_dwRpcTransID);
}

void CTAOriginJob::OnComplete() {
    RemoveRpcTransID();
    CSkepJob::OnComplete();
}

void CTAOriginJob::ResetCompletion() {
    __atomic_store_n(&m_bDone, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&m_nDelivered, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&m_nCompleted, 0, __ATOMIC_SEQ_CST);
}

// ---- Properties ------------------------------------------------------------

// A flag given as text is set when its first character is 'Y'.
static BYTE TextFlag(LPCSTR lpsz) { return (lpsz != NULL && lpsz[0] == 'Y') ? 1 : 0; }

int CTAOriginJob::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "ErrCode") == 0) {
        m_dwResultCode = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "JobDataString") == 0) {
        m_strJobData.Assign(va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "ErrType") == 0) {
        m_dwResultType = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "ErrInfo") == 0) {
        LPCSTR lpszText = va_arg(args, LPCSTR);
        SafeSnprintf(m_szText, sizeof(m_szText), "%s", lpszText == NULL ? "" : lpszText);
    } else if (strcmp(lpszName, "JobType") == 0) {
        m_dwJobType = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "Composite") == 0) {
        m_bComposite = TextFlag(va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "Oneway") == 0) {
        m_bOneway = TextFlag(va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "Compress") == 0) {
        m_bCompress = TextFlag(va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "NoEncrypt") == 0) {
        m_bNoEncrypt = TextFlag(va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "AddRef") == 0) {
        const LONG nRef = AddRefCaller(__FILE__, __LINE__);
        TALog(TALOG_DETAIL, "%s::AddRefJobInstance() 0x%p, refcount=%u", GetClassName(),
              (void*)this, (unsigned)nRef);
    } else if (strcmp(lpszName, "JobTimeOut") == 0) {
        m_dwTimeOut = va_arg(args, DWORD);
    } else {
        TALog(TALOG_DETAIL, "CTAOriginJob::_set NOT FOUND %s", lpszName);
    }
    return 0;
}

BOOL TAGetJobProperty(const CSkepJob* pJob, CTAEngine* pEngine, CTAClient* pClient,
                      LPCSTR lpszClass, DWORD dwJobType, const char* lpszName, va_list& args) {
    if (strcmp(lpszName, "ErrCode") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = pJob->GetResultCode();
    } else if (strcmp(lpszName, "ErrType") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = pJob->GetResultType();
    } else if (strcmp(lpszName, "ErrInfo") == 0) {
        if (LPCSTR* p = va_arg(args, LPCSTR*)) *p = pJob->GetResultText();
    } else if (strcmp(lpszName, "JobType") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = dwJobType;
    } else if (strcmp(lpszName, "JobFlag") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = pJob->GetFlags();
    } else if (strcmp(lpszName, "JobData") == 0) {
        if (UINT64* p = va_arg(args, UINT64*)) *p = pJob->GetParam();
    } else if (strcmp(lpszName, "ObjClsName") == 0) {
        if (LPCSTR* p = va_arg(args, LPCSTR*)) *p = lpszClass;
    } else if (strcmp(lpszName, "Engine") == 0) {
        void** p = va_arg(args, void**);
        if (p != NULL && pEngine != NULL)
            *p = static_cast<zav::roved::IEngine*>(pEngine->GetHandle());
    } else if (strcmp(lpszName, "Client") == 0) {
        void** p = va_arg(args, void**);
        if (p != NULL && pClient != NULL) *p = static_cast<zav::roved::IClient*>(pClient);
    } else {
        return FALSE;
    }
    return TRUE;
}

int CTAOriginJob::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (TAGetJobProperty(this, m_pEngine, GetClient(), GetClassName(), m_dwJobType, lpszName, args))
        return 0;
    if (strcmp(lpszName, "JobDataString") == 0) {
        if (LPCSTR* p = va_arg(args, LPCSTR*)) *p = m_strJobData;
    } else {
        TALog(TALOG_DETAIL, "CTAOriginJob::_get NOT FOUND %s", lpszName);
    }
    return 0;
}

// ---- Execute and Cancel ------------------------------------------------------

BOOL CTAOriginJob::Execute() {
    TALog(TALOG_DETAIL, "%s::Execute() 0x%p, 0x%p", GetClassName(), (void*)GetClient(),
          (void*)static_cast<zav::roved::IJob*>(this));
    zav::roved::CTASkepJobQueue* pQueue = m_pJobQueue;
    // Only a synchronous queue holds its caller's job in the call slot: an
    // asynchronous queue would keep the slot forever, since only a
    // synchronous completion empties it.
    const BOOL bSync = pQueue != NULL && pQueue->IsSync();
    if (bSync && !pQueue->BeginSyncCall(this)) {
        FailWithCode(TAJOB_ERR_NOT_ALLOWED, TATEXT_NOT_ALLOWED);
        return FALSE;
    }
    Post(TAJOB_EVENT_EXECUTE, 0, 0);
    if (bSync) {
        TALog(TALOG_DETAIL, "%s::Execute() SYNC CALL", GetClassName());
        pQueue->WaitSyncCall(this);
        m_pJobQueue = NULL;
        pQueue->DelRef();
    }
    return TRUE;
}

BOOL CTAOriginJob::Cancel() {
    PostMessage(TAJOB_EVENT_CANCEL, 0, 0);
    return TRUE;
}

void CTAOriginJob::PostTimeout() { PostMessage(TAJOB_EVENT_TIMEOUT, 0, 0); }

// ---- Model events ----------------------------------------------------------------

void CTAOriginJob::OnMessage(BOOL bCleanup, UINT_PTR nParam1, UINT_PTR nParam2, UINT_PTR nParam3) {
    OnJobEvent(bCleanup ? 1 : 0, (DWORD)nParam1, nParam2, nParam3);
}

BOOL CTAOriginJob::CheckConnection() {
    CTAClient* pClient = GetClient();
    if (!m_bNeedConnect) {
        if (m_pPeer != NULL && pClient != NULL && pClient->GetConnState() == TACLIENT_CONNECTED) {
            FailWithCode(TAJOB_ERR_CONNECTED, TATEXT_CONNECTED);
            return TRUE;
        }
    } else if (m_pPeer == NULL && (pClient == NULL || !pClient->IsConnectOnly())) {
        FailWithCode(TAJOB_ERR_NOT_CONNECTED, TATEXT_NOT_CONNECTED);
        return TRUE;
    }
    return FALSE;
}

void CTAOriginJob::OnJobEvent(DWORD dwFlags, DWORD dwEvent, UINT_PTR a, UINT_PTR b) {
    if ((dwFlags & 1) || GetCompletionCount() != 0) return;
    CTAClient* pClient = GetClient();
    if (pClient != NULL) {
        // Follow the client to the peer it is bound to now.
        CSkepPeer* pPeer = pClient->GetPeer(NULL);
        if (pPeer != NULL && pPeer != m_pPeer) AttachCaller(pClient, pPeer);
        if (pPeer != NULL) pPeer->Release();
    }
    if (CheckConnection()) return;
    switch (dwEvent) {
        case TAJOB_EVENT_TIMEOUT:
            OnTimedOut();
            FailWithCode(TAJOB_ERR_TIMEDOUT, TATEXT_TIMEDOUT);
            break;
        case TAJOB_EVENT_CANCEL:
            OnCancelled();
            FailWithCode(TAJOB_ERR_CANCELLED, TATEXT_CANCELLED);
            break;
        case TAJOB_EVENT_EXECUTE:
            m_tmStart = GetTickMillis();
            OnExecute();
            OnExecuted();
            break;
        default:
            OnOtherEvent(dwFlags, dwEvent, a, b);
            break;
    }
}

void CTAOriginJob::OnTransaction(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    if (GetCompletionCount() != 0) return;
    if (CheckConnection()) return;
    OnAnswer(pPeer, pTransaction);
    if (m_bAnswerDone) CompleteWithMessage("%s", "");
}

BOOL CTAOriginJob::CheckTransError(LPSKEPTRANSACTION pTransaction, DWORD* pdwType, DWORD* pdwCode,
                                   LPSTR lpszText, int nSize) {
    if (pTransaction == NULL || pTransaction->m_dwErrorType == 0) return TRUE;
    if (pdwType != NULL) *pdwType = pTransaction->m_dwErrorType;
    if (pdwCode != NULL) *pdwCode = pTransaction->m_dwErrorCode;
    if (lpszText != NULL && nSize > 0)
        SafeSnprintf(lpszText, nSize, TATEXT_TRANSPORT, (int)pTransaction->m_dwErrorType,
                     (int)pTransaction->m_dwErrorCode);
    return FALSE;
}
