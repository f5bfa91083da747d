// CTAJob_OpenRPCEx.
#include "tajobopenrpcex.h"

#include <cstring>

#include "rovedcore.h"
#include "tainettexts.h"
#include "talog.h"

IMPLEMENT_RTCLASS(CTAJob_OpenRPCEx, CTAJob_OpenEx)

CTAJob_OpenRPCEx::CTAJob_OpenRPCEx() { TALog(TALOG_DETAIL, "CTAJob_OpenRPCEx()"); }

CTAJob_OpenRPCEx::~CTAJob_OpenRPCEx() { TALog(TALOG_DETAIL, "~CTAJob_OpenRPCEx()"); }

int CTAJob_OpenRPCEx::OnFilteredJob(zav::roved::IJob* pJob, zav::roved::IJob** ppNext) {
    if (ppNext != NULL) *ppNext = NULL;
    CTAClient* pClient = GetClient();
    if (m_pEngine == NULL || pClient == NULL || pJob == NULL) return TAJOB_ERR_CLIENT_NULL;
    LPCSTR lpszClass = NULL;
    pJob->_get("ObjClsName", &lpszClass);
    if (lpszClass == NULL) return TAJOB_ERR_CLIENT_NULL;
    // Each step's class, followed by the class of the step after it.
    static const char* const kSteps[] = {"CTAJob_OpenRPCEx", "CTAJob_RPCTouch",
                                         "CTAJob_RPCSessionKey", "CTAJob_RPCLogin", NULL};
    int nStep = -1;
    for (int i = 0; kSteps[i] != NULL; ++i)
        if (strcmp(lpszClass, kSteps[i]) == 0) nStep = i;
    if (nStep < 0)
        return m_pfnSaved != NULL ? m_pfnSaved(m_lpSavedContext, pJob, ppNext) : TAFILTER_PASS;
    DWORD dwType = 0;
    pJob->_get("ErrType", &dwType);
    if (dwType != 0) return (int)dwType;
    LPCSTR lpszNext = kSteps[nStep + 1];
    if (lpszNext == NULL) {
        RemoveFilter();
        return 0;
    }
    zav::roved::IJob* pNext = m_pEngine->CreateJob(pClient, lpszNext, 0, 0, 0, NULL);
    if (pNext == NULL) return TAJOB_ERR_NO_MEMORY;
    if (ppNext != NULL) *ppNext = pNext;
    return 0;
}
