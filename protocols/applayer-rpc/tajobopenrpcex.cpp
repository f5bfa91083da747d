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
    // Each step's class, followed by the class of the step after it.
    static const char* const kSteps[] = {"CTAJob_OpenRPCEx", "CTAJob_RPCTouch",
                                         "CTAJob_RPCSessionKey", "CTAJob_RPCLogin", NULL};
    int nStatus = 0;
    const int nStep = FindStep(pJob, kSteps, ppNext, &nStatus);
    if (nStep < 0) return nStatus;
    LPCSTR lpszNext = kSteps[nStep + 1];
    if (lpszNext == NULL) {
        RemoveFilter();
        return 0;
    }
    zav::roved::IJob* pNext = m_pEngine->CreateJob(GetClient(), lpszNext, 0, 0, 0, NULL);
    if (pNext == NULL) return TAJOB_ERR_NO_MEMORY;
    if (ppNext != NULL) *ppNext = pNext;
    return 0;
}
