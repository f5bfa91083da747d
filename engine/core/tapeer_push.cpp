// CTAPeer: packets no job waits for. A server push becomes a job of the
// class the pushing-job table names; a closed connection becomes a
// "CTAJob_Closed" job. Both complete through the engine's default path.
#include "rovedcore.h"
#include "safevcrt.h"
#include "skepclimodel.h"
#include "taclient.h"
#include "tajob.h"
#include "tapeer.h"

namespace {

const CRuntimeClass* LinkedJobClass(LPCSTR lpszName) {
    const TAJOBCLASS* pEntry = TAFindJobClass(lpszName);
    return pEntry != NULL ? pEntry->pClass : NULL;
}

}  // namespace

const CRuntimeClass* CTAPeer::GetPushJobClass(LPSKEPTRANSACTION pTransaction) {
    CTAEngine* pEngine = GetEngine();
    LPSKEPMSG pMsg = pTransaction != NULL ? pTransaction->m_pAnsMsg : NULL;
    if (pEngine != NULL && pMsg != NULL) {
        const CTAPools* pPools = pEngine->GetPools();
        const CRuntimeClass* pClass =
            pPools->GetPushJobClass(m_dwFamily, pMsg->m_dwFragment, pMsg->m_wFunction);
        if (pClass == NULL)
            pClass = pPools->GetPushJobClass(TAFAMILY_NONE, pMsg->m_dwFragment, pMsg->m_wFunction);
        if (pClass != NULL) return pClass;
    }
    return LinkedJobClass("CTAJob_Pushing");
}

void CTAPeer::OnTransaction(CSkepPeer*, LPSKEPTRANSACTION pTransaction) {
    if (pTransaction == NULL) return;
    const DWORD dwKind = pTransaction->m_eTransaction;
    if (dwKind != SKEP_TRANSACTION_ANSWER && dwKind != SKEP_TRANSACTION_CLOSING) return;
    CTAEngine* pEngine = GetEngine();
    CSkepClient* pCaller = GetCaller();
    if (pCaller == NULL) return;
    CTAClient* pClient = dynamic_cast<CTAClient*>(pCaller);
    // Only the peer the client works with now speaks for it: a notice of a
    // connection it has left behind makes no job.
    CSkepPeer* pCurrent = pClient != NULL ? pClient->GetPeer(NULL) : NULL;
    // Nor does the close of a connection this peer has already replaced: the
    // notice can be dispatched after the next connect began on the same peer,
    // where it would end that connect's open sequence.
    BOOL bStale = FALSE;
    if (dwKind == SKEP_TRANSACTION_CLOSING) {
        Lock();
        bStale = pTransaction->m_dwConnection != GetConnection();
        Unlock();
    }
    if (pEngine != NULL && pClient != NULL && pCurrent == this && !bStale) {
        const CRuntimeClass* pClass = dwKind == SKEP_TRANSACTION_ANSWER
                                          ? GetPushJobClass(pTransaction)
                                          : LinkedJobClass("CTAJob_Closed");
        CRTObject* pObject = pClass != NULL ? pEngine->GetPools()->NewPoolObject(
                                                  pEngine->GetPools()->m_mapJobPools, pClass)
                                            : NULL;
        CTAJob* pJob = dynamic_cast<CTAJob*>(pObject);
        if (pJob == NULL) {
            if (pObject != NULL) pEngine->ReleaseObject(pObject);
        } else if (!pJob->DelayConstruct(pEngine, pClient, 0, 0, 0) ||
                   pJob->ToOriginJob() == NULL) {
            pEngine->ReleaseObject(pJob);
        } else {
            CTAOriginJob* pOrigin = pJob->ToOriginJob();
            pOrigin->OnPushedAnswer(
                pTransaction, dwKind == SKEP_TRANSACTION_ANSWER ? pTransaction->m_pAnsMsg : NULL);
            pOrigin->Release();
        }
    }
    if (pCurrent != NULL) pCurrent->Release();
    SKEP_DELREF(pCaller);
}
