// CTAClient: connection state, cluster binding, the client's properties that
// the job base relies on, and the composite-job filter.
#include "taclient.h"

#include <cstring>

#include "rovedcore.h"
#include "safevcrt.h"
#include "talog.h"

IMPLEMENT_RTCLASS(CTAClient, CRTObject)

CTAClient::CTAClient()
    : CSkepClient(NULL),
      m_pEngine(NULL),
      m_dwConnState(TACLIENT_IDLE),
      m_dwClusterID(TA_ID_NONE),
      m_dwHostID(0),
      m_dwJobTimeOut(TAJOB_DEFAULT_TIMEOUT),
      m_pClientData(NULL),
      m_pfnFilter(NULL),
      m_lpFilterContext(NULL),
      m_mapJobFilter(10, 0),
      m_pJobBeginFilter(NULL) {
    InitCriticalSectionEx(1, &m_csClient);
    TALog(TALOG_DETAIL, "CTAClient()");
}

CTAClient::~CTAClient() {
    if (m_pJobBeginFilter != NULL) SKEP_DELREF(m_pJobBeginFilter);
    m_pJobBeginFilter = NULL;
    DeleteCriticalSection(&m_csClient);
    TALog(TALOG_DETAIL, "~CTAClient()");
}

void CTAClient::Bind(CTAEngine* pEngine, DWORD dwClusterID) {
    m_pEngine = pEngine;
    SetModel(pEngine);
    m_dwClusterID = dwClusterID;
    if (pEngine != NULL) m_dwJobTimeOut = pEngine->GetJobTimeout();
}

void CTAClient::DeleteThis() {
    if (m_pEngine != NULL)
        m_pEngine->ReleaseObject(static_cast<CRTObject*>(this));
    else
        delete this;
}

void CTAClient::_release() {
    TALog(TALOG_DETAIL, "CTAClient::_release() 0x%p, refcount=%u", (void*)this,
          (unsigned)GetRefCount());
    DelRefCaller(__FILE__, __LINE__);
}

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

int CTAClient::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "JobFilter") == 0) {
        const TAJOBCLASS* pEntry = TAFindJobClass(va_arg(args, LPCSTR));
        if (m_pEngine != NULL && pEntry != NULL && pEntry->pClass != NULL) {
            CAutoLock lock(&m_csClient);
            void* p = NULL;
            if (m_mapJobFilter.Lookup((void*)pEntry->pClass, p))
                m_mapJobFilter.RemoveKey((void*)pEntry->pClass);
            else
                m_mapJobFilter.SetAt((void*)pEntry->pClass, (void*)pEntry->pClass);
        }
    } else if (strcmp(lpszName, "JobFilterProc") == 0) {
        zav::roved::PFN_JOBFILTERPROC pfn = va_arg(args, zav::roved::PFN_JOBFILTERPROC);
        void* lpContext = va_arg(args, void*);
        if (m_pfnFilter == NULL) {
            m_lpFilterContext = lpContext;
            m_pfnFilter = pfn;
        }
    } else if (strcmp(lpszName, "ClientData") == 0) {
        m_pClientData = va_arg(args, void*);
    } else if (strcmp(lpszName, "ClusterID") == 0) {
        const DWORD dwID = va_arg(args, DWORD);
        if (m_pEngine != NULL) {
            CTAClusterList* pClusters = m_pEngine->GetClusters();
            CAutoLock lock(&pClusters->m_lock);
            if (pClusters->FindCluster(dwID) != NULL) m_dwClusterID = dwID;
        }
    } else if (strcmp(lpszName, "JobTimeOut") == 0) {
        m_dwJobTimeOut = va_arg(args, DWORD);
    } else {
        TALog(TALOG_DETAIL, "CTAClient::_set NOT FOUND %s", lpszName);
    }
    return 0;
}

int CTAClient::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    TALog(TALOG_DETAIL, "CTAClient::_get, %s", lpszName);
    if (strcmp(lpszName, "ClientData") == 0) {
        if (void** p = va_arg(args, void**)) *p = m_pClientData;
    } else if (strcmp(lpszName, "ClusterID") == 0) {
        DWORD* pdwCluster = va_arg(args, DWORD*);
        DWORD* pdwHost = va_arg(args, DWORD*);
        if (m_pEngine != NULL) {
            CTAClusterList* pClusters = m_pEngine->GetClusters();
            CAutoLock lock(&pClusters->m_lock);
            if (pClusters->FindCluster(m_dwClusterID) != NULL) {
                if (pdwCluster != NULL) *pdwCluster = m_dwClusterID;
                if (pdwHost != NULL) *pdwHost = m_dwHostID;
            }
        }
    } else if (strcmp(lpszName, "HostID") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_dwHostID;
    } else if (strcmp(lpszName, "Engine") == 0) {
        void** p = va_arg(args, void**);
        if (m_pEngine != NULL) {
            if (p != NULL) *p = static_cast<zav::roved::IEngine*>(m_pEngine->GetHandle());
            TALog(TALOG_DETAIL, "CTAClient::_get, Engine = 0x%p", (void*)m_pEngine->GetHandle());
        } else {
            TALog(TALOG_DETAIL, "CTAClient::_get %s, Engine = NULL", lpszName);
        }
    } else if (strcmp(lpszName, "ObjClsName") == 0) {
        if (LPCSTR* p = va_arg(args, LPCSTR*)) *p = GetRuntimeClass()->m_lpszClassName;
    } else {
        TALog(TALOG_DETAIL, "CTAClient::_get NOT FOUND %s", lpszName);
    }
    return 0;
}

// Composite jobs: the client's filter procedure decides, step by step,
// whether a completed job starts the next step, passes, or ends the
// composite job begun by the first filtered job.
BOOL CTAClient::FilterCompletionJob(CTAOriginJob* pJob) {
    if (OnCompletionHook(pJob)) return TRUE;
    if (m_pfnFilter == NULL) return FALSE;
    {
        CAutoLock lock(&m_csClient);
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
    const int nResult = m_pfnFilter(m_lpFilterContext, pJob->ToIJob(), &pNext);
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
    if (pBegin != pJob)
        pBegin->SetResult(pJob->GetResultType(), pJob->GetResultCode(), "%s",
                          pJob->GetResultText());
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
