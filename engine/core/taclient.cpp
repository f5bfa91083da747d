// CTAClient: life cycle, connection state, cluster binding, the family
// operations' refusals and the composite-job filter.
#include "taclient.h"

#include <cstring>

#include "rovedcore.h"
#include "safevcrt.h"
#include "taidentity.h"
#include "tajobtexts.h"
#include "talog.h"

IMPLEMENT_RTCLASS_NOCREATE(CTAClient, CRTObject)

namespace {
const DWORD kNoFamily = 65535;
}

CTAClient::CTAClient()
    : CSkepClient(NULL),
      m_pClientData(NULL),
      m_pIdentityClass(NULL),
      m_dwFamilyType(kNoFamily),
      m_dwFamilyParam(0),
      m_bKind(0),
      m_pIdentity(NULL),
      m_dwKeepAlive(1),
      m_dwClusterID(TA_ID_NONE),
      m_dwHostID(0),
      m_dwConnState(TACLIENT_IDLE),
      m_pfnFilter(NULL),
      m_lpFilterContext(NULL),
      m_mapJobFilter(10, 0),
      m_pJobBeginFilter(NULL),
      m_mapRoutes(10, 0),
      m_bKeyExchanged(0),
      m_dwJobTimeOut(TAJOB_DEFAULT_TIMEOUT),
      m_pEngine(NULL),
      m_dwNumber(0),
      m_InternetAddr() {
    m_szUID[0] = 0;
    m_szMachineInfo[0] = 0;
    InitCriticalSectionEx(1, &m_csClient);
    InitCriticalSectionEx(1, &m_csRoute);
    m_mapRoutes.InitHashTable(TACLIENT_ROUTE_BUCKETS, FALSE);
    TALog(TALOG_DETAIL, "CTAClient()");
}

CTAClient::~CTAClient() {
    if (m_pJobBeginFilter != NULL) SKEP_DELREF(m_pJobBeginFilter);
    m_pJobBeginFilter = NULL;
    ClearRouteInfo();
    DeleteCriticalSection(&m_csRoute);
    DeleteCriticalSection(&m_csClient);
    TALog(TALOG_DETAIL, "~CTAClient()");
}

void CTAClient::AttachPeer(CTAEngine* pEngine, DWORD dwNumber) {
    m_pEngine = pEngine;
    SetModel(pEngine);
    m_dwNumber = dwNumber;
    // Clients spread over the model's I/O ports by their number.
    SetIoSlot(dwNumber);
    if (pEngine != NULL) m_dwJobTimeOut = pEngine->GetJobTimeout();
}

void CTAClient::SetCluster(const CTACluster* pCluster) {
    if (pCluster != NULL) m_dwClusterID = pCluster->m_dwID;
}

CTACluster* CTAClient::GetCluster() {
    return m_pEngine != NULL ? m_pEngine->GetClusters()->FindCluster(m_dwClusterID) : NULL;
}

void CTAClient::Detach() { CSkepClient::AttachPeer(nullptr, nullptr); }

void CTAClient::Recycle() {
    CTAIdentity* pIdentity = m_pIdentity;
    m_pIdentity = NULL;
    CTAEngine* pEngine = m_pEngine;
    if (pIdentity != NULL && pIdentity->DelRef() == 0) {
        if (pEngine != NULL)
            pEngine->ReleaseObject(pIdentity);
        else
            delete pIdentity;
    }
    if (pEngine != NULL)
        pEngine->ReleaseObject(static_cast<CRTObject*>(this));
    else
        delete this;
}

void CTAClient::_release() {
    TALog(TALOG_DETAIL, "CTAClient::_release() 0x%p, refcount=%u", (void*)this,
          (unsigned)GetRefCount());
    DelRefCaller(__FILE__, __LINE__);
}

// ---- Family operations: the base builds nothing ------------------------------

BOOL CTAClient::BuildProbeRequest(const IPV6ADDR*, const BYTE*, LPBYTE, DWORD, WORD*, DWORD*) {
    return FALSE;
}
BOOL CTAClient::ParseProbeAnswer(const BYTE*, DWORD, void*) { return FALSE; }
LPSKEPTRANSACTION CTAClient::NewLoaderRequest(CSkepPeer*, DWORD) { return NULL; }
void CTAClient::OnLoaderAnswer(CSkepPeer*, LPSKEPMSG, void*) {}
LPSKEPTRANSACTION CTAClient::NewHeartBeatRequest(CSkepPeer*, DWORD) { return NULL; }
void CTAClient::OnHeartBeatAnswer(CSkepPeer*, LPSKEPMSG) {}
LPSKEPTRANSACTION CTAClient::NewCloseRequest(CSkepPeer*, DWORD) { return NULL; }
void CTAClient::OnCloseAnswer(CSkepPeer*, LPSKEPMSG) {}

// ---- Connection state ----------------------------------------------------------

DWORD CTAClient::GetConnState() {
    CAutoLock lock(&m_csClient);
    return m_dwConnState;
}

void CTAClient::SetConnState(DWORD dwState) {
    CAutoLock lock(&m_csClient);
    m_dwConnState = dwState;
}

BOOL CTAClient::ChangeConnState(DWORD dwFrom, DWORD dwTo) {
    CAutoLock lock(&m_csClient);
    if (m_dwConnState != dwFrom) return FALSE;
    m_dwConnState = dwTo;
    return TRUE;
}

// ---- Job filter ----------------------------------------------------------------

void CTAClient::AddJob(const CRuntimeClass* pClass) {
    if (pClass == NULL) return;
    CAutoLock lock(&m_csClient);
    void* p = NULL;
    if (!m_mapJobFilter.Lookup((void*)pClass, p))
        m_mapJobFilter.SetAt((void*)pClass, (void*)pClass);
}

void CTAClient::RemoveJob(const CRuntimeClass* pClass) {
    if (pClass == NULL) return;
    CAutoLock lock(&m_csClient);
    m_mapJobFilter.RemoveKey((void*)pClass);
}

BOOL CTAClient::HasJobFilter(const CRuntimeClass* pClass) {
    CAutoLock lock(&m_csClient);
    void* p = NULL;
    return pClass != NULL && m_mapJobFilter.Lookup((void*)pClass, p);
}

void CTAClient::ExchangeJobFilterProc(zav::roved::PFN_JOBFILTERPROC pfnNew, void* lpNewContext,
                                      zav::roved::PFN_JOBFILTERPROC* ppfnOld,
                                      void** plpOldContext) {
    CAutoLock lock(&m_csClient);
    if (ppfnOld != NULL) *ppfnOld = m_pfnFilter;
    if (plpOldContext != NULL) *plpOldContext = m_lpFilterContext;
    m_pfnFilter = pfnNew;
    m_lpFilterContext = lpNewContext;
}

// Composite jobs: the client's filter procedure decides, step by step,
// whether a completed job starts the next step, passes, or ends the
// composite job begun by the first filtered job.
BOOL CTAClient::FilterCompletionJob(CTAOriginJob* pJob) {
    if (OnCompletionHook(pJob)) return TRUE;
    zav::roved::PFN_JOBFILTERPROC pfnFilter = NULL;
    void* lpContext = NULL;
    {
        CAutoLock lock(&m_csClient);
        pfnFilter = m_pfnFilter;
        lpContext = m_lpFilterContext;
        if (pfnFilter == NULL) return FALSE;
        if (m_pJobBeginFilter == NULL) {
            void* p = NULL;
            if (!m_mapJobFilter.Lookup((void*)pJob->GetRuntimeClass(), p)) return FALSE;
            SKEP_ADDREF(pJob);
            m_pJobBeginFilter = pJob;
            TALog(TALOG_DETAIL,
                  "%s::FilterCompletionJob(), m_pJobBeginFilter AddRefJobInstance() %s",
                  GetRuntimeClass()->m_lpszClassName, pJob->GetClassName());
        }
    }
    zav::roved::IJob* pNext = NULL;
    const int nResult = pfnFilter(lpContext, pJob->ToIJob(), &pNext);
    if (nResult == 0 && pNext != NULL) {
        pNext->Execute();
        pNext->Release();
        return TRUE;
    }
    if (nResult == TAFILTER_PASS) return FALSE;

    CTAOriginJob* pBegin = NULL;
    {
        CAutoLock lock(&m_csClient);
        pBegin = m_pJobBeginFilter;
        m_pJobBeginFilter = NULL;
    }
    if (pBegin == NULL) return TRUE;
    if (nResult != 0 && pJob->GetResultType() == SKEPJOB_RESULT_OK) {
        // The procedure ended the composite job with a status of its own
        // (a next step that could not be made) after a step that succeeded:
        // that success is not the composite job's.
        pBegin->SetResult(SKEPJOB_RESULT_LOCAL, (DWORD)nResult, "%s",
                          (DWORD)nResult == TAJOB_ERR_NO_MEMORY ? TATEXT_NO_MEMORY : "");
    } else if (pBegin != pJob) {
        pBegin->SetResult(pJob->GetResultType(), pJob->GetResultCode(), "%s",
                          pJob->GetResultText());
    }
    zav::roved::CTASkepJobQueue* pQueue = pBegin->GetJobQueue();
    CTAEngine* pEngine = m_pEngine;
    if (pEngine != NULL) {
        if (pQueue == NULL) {
            pEngine->PostCompletionJobNoFilter(pBegin);
        } else if (zav::roved::CTASkepJobQueue* pFound =
                       pEngine->LookupJobQueue(pQueue->GetName())) {
            if (pFound == pQueue)
                pFound->PostQueuedCompletionJob(pBegin);
            else if (pQueue->DidMerge())
                pEngine->PostCompletionJobNoFilter(pBegin);
            pFound->DelRef();
        } else if (pQueue->DidMerge()) {
            pEngine->PostCompletionJobNoFilter(pBegin);
        }
    }
    SKEP_DELREF(pBegin);
    return TRUE;
}
