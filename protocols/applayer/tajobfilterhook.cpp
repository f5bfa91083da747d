// CTAJobFilterHook.
#include "tajobfilterhook.h"

#include <cstring>

#include "rovedcore.h"
#include "taclient.h"
#include "tainettexts.h"

CTAJobFilterHook::CTAJobFilterHook()
    : m_pfnSaved(NULL), m_lpSavedContext(NULL), m_bInstalled(0), m_pClass(NULL) {}

BOOL CTAJobFilterHook::Install(CTAOriginJob* pJob, zav::roved::PFN_JOBFILTERPROC pfnProc,
                               void* lpContext) {
    CTAClient* pClient = pJob->GetClient();
    if (pClient == NULL) {
        pJob->FailWithCode(TAJOB_ERR_CLIENT_NULL, TATEXT_INET_CLIENT_NULL);
        return FALSE;
    }
    m_bInstalled = 1;
    m_pClass = pJob->GetRuntimeClass();
    pClient->ExchangeJobFilterProc(pfnProc, lpContext, &m_pfnSaved, &m_lpSavedContext);
    pClient->AddJob(m_pClass);
    return TRUE;
}

void CTAJobFilterHook::Remove(CTAClient* pClient) {
    if (!m_bInstalled) return;
    if (pClient != NULL) {
        pClient->RemoveJob(m_pClass);
        pClient->ExchangeJobFilterProc(m_pfnSaved, m_lpSavedContext, NULL, NULL);
    }
    m_bInstalled = 0;
    m_pfnSaved = NULL;
    m_lpSavedContext = NULL;
    m_pClass = NULL;
}

int CTAJobFilterHook::PassOn(zav::roved::IJob* pJob, zav::roved::IJob** ppNext) const {
    return m_pfnSaved != NULL ? m_pfnSaved(m_lpSavedContext, pJob, ppNext) : TAFILTER_PASS;
}

int CTAJobFilterHook::FindStep(const CTAOriginJob* pOwner, zav::roved::IJob* pJob,
                               const char* const* ppSteps, zav::roved::IJob** ppNext,
                               int* pnStatus) const {
    if (ppNext != NULL) *ppNext = NULL;
    *pnStatus = TAJOB_ERR_CLIENT_NULL;
    LPCSTR lpszClass = NULL;
    if (pOwner->GetEngine() == NULL || pOwner->GetClient() == NULL || pJob == NULL) return -1;
    pJob->_get("ObjClsName", &lpszClass);
    if (lpszClass == NULL) return -1;
    int nStep = -1;
    for (int i = 0; ppSteps[i] != NULL; ++i)
        if (strcmp(lpszClass, ppSteps[i]) == 0) nStep = i;
    if (nStep < 0) {
        *pnStatus = PassOn(pJob, ppNext);
        return -1;
    }
    DWORD dwType = 0;
    pJob->_get("ErrType", &dwType);
    *pnStatus = (int)dwType;
    return dwType != 0 ? -1 : nStep;
}
