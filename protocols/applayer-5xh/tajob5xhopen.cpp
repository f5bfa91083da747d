#include "tajob5xhopen.h"

#include <cstring>

#include "roved.h"
#include "rovedcore.h"
#include "taclient5xh.h"
#include "taidentity.h"
#include "tainettexts.h"
#include "tajobtexts.h"
#include "talog.h"

IMPLEMENT_RTCLASS(CTAJob_5xhOpen, CTAJob_Open)

CTAJob_5xhOpen::CTAJob_5xhOpen() { TALog(TALOG_DETAIL, "CTAJob_5xhOpen()"); }

CTAJob_5xhOpen::~CTAJob_5xhOpen() {
    RemoveFilter();
    if (GetResultType() != 0 && m_pPeer != NULL) m_pPeer->Close(2, 6, FALSE);
    TALog(TALOG_DETAIL, "~CTAJob_5xhOpen()");
}

void CTAJob_5xhOpen::OnExecute() {
    if (m_FilterHook.Install(this, &CTAJob_5xhOpen::FilterProc, this)) CTAJob_Open::OnExecute();
}

void CTAJob_5xhOpen::RemoveFilter() { m_FilterHook.Remove(GetClient()); }

int CTAJob_5xhOpen::FilterProc(void* lpContext, zav::roved::IJob* pJob, zav::roved::IJob** ppNext) {
    CTAJob_5xhOpen* pThis = static_cast<CTAJob_5xhOpen*>(lpContext);
    return pThis != NULL ? pThis->OnFilteredJob(pJob, ppNext) : TAFILTER_PASS;
}

BOOL CTAJob_5xhOpen::ServerKeyTrusted() {
    CTAClient* pClient = GetClient();
    CTAIdentity* pIdentity = pClient != NULL ? pClient->GetIdentity() : NULL;
    const BYTE bLevel = pIdentity != NULL ? pIdentity->GetEncryptLv() : 0;
    if (bLevel < 2) return TRUE;
    CTAClient5XH* p5xh = dynamic_cast<CTAClient5XH*>(pClient);
    // A signed key must verify against the root certificate of the name; a
    // key without a signature passes only where no root certificate of the
    // name is shipped and unsigned servers are allowed.
    BYTE abKey[SKEP_ROOTCERT_KEY];
    BYTE abSign[SKEP_ROOTCERT_KEY];
    DWORD cbKey = 0, cbSign = 0;
    if (m_pEngine == NULL || p5xh == NULL ||
        !p5xh->GetServerKeyProof(abKey, &cbKey, abSign, &cbSign))
        return FALSE;
    return m_pEngine->VerifyByCert(pIdentity->GetOEMName(), abKey, cbKey,
                                   cbSign != 0 ? abSign : NULL, cbSign, bLevel);
}

int CTAJob_5xhOpen::OnFilteredJob(zav::roved::IJob* pJob, zav::roved::IJob** ppNext) {
    static const char* const kSteps[] = {"CTAJob_5xhOpen", "CTAJob_5xhSSLTouch",
                                         "CTAJob_5xhSSLShake", NULL};
    int nStatus = 0;
    const int nStep = m_FilterHook.FindStep(this, pJob, kSteps, ppNext, &nStatus);
    if (nStep < 0) return nStatus;
    if (nStep == 1 && !ServerKeyTrusted()) {
        TALog(TALOG_ERROR, "CTAJob_5xhOpen : server key not trusted");
        // The touch's result becomes the composite job's, with its text.
        CTAJob::FromIJob(pJob)->ToOriginJob()->SetResult(SKEPJOB_RESULT_LOCAL, TAJOB_ERR_BAD_SERVER,
                                                         "%s", TATEXT_INET_BAD_SERVER);
        return TAJOB_ERR_BAD_SERVER;
    }
    if (nStep == 2) {
        RemoveFilter();
        return 0;
    }
    zav::roved::IJob* pNext = m_pEngine->CreateJob(GetClient(), kSteps[nStep + 1], 0, 0, 0, NULL);
    if (pNext == NULL) return TAJOB_ERR_NO_MEMORY;
    if (ppNext != NULL) *ppNext = pNext;
    return 0;
}
