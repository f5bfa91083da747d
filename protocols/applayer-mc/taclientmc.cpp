// CTAClientMC: family requests and the step-wise connect sequence.
#include "taclientmc.h"

#include <cstring>
#include <iterator>

#include "litexml/xml.h"
#include "rovedcore.h"
#include "safevcrt.h"
#include "skepfinder.h"
#include "tainetprops.h"
#include "tainettexts.h"
#include "tajobopen.h"
#include "tajobinettouch.h"
#include "tajobopenex.h"
#include "tajobpushing.h"
#include "tajobtfs.h"
#include "talog.h"
#include "tapeer.h"

IMPLEMENT_RTCLASS(CTAIdentityMC, CTAIdentity)
IMPLEMENT_RTCLASS(CTAClientMC, CTAClient)

namespace {

void PutWord(LPBYTE p, WORD w) { memcpy(p, &w, sizeof(w)); }
void PutDword(LPBYTE p, DWORD d) { memcpy(p, &d, sizeof(d)); }
DWORD TaclientmcGetDword(const BYTE* p) {
    DWORD d;
    memcpy(&d, p, sizeof(d));
    return d;
}

}  // namespace

void TAMCFillLoaderBody(LPBYTE p, const IPV6ADDR* pAddr, const BYTE* pMac, CTAIdentity* pIdentity) {
    memset(p, 0, TAMC_LOADER_BODY);
    if (pIdentity != NULL) PutWord(p, pIdentity->GetEntryPointID());
    if (pAddr != NULL) memcpy(p + 2, pAddr->bytes, 16);
    if (pMac != NULL) memcpy(p + 18, pMac, 6);
    if (pIdentity != NULL) {
        PutWord(p + 24, pIdentity->GetClientType());
        PutDword(p + 26, pIdentity->GetClientVer());
    }
}

LPSKEPTRANSACTION TAMCNewBodyRequest(CSkepPeer* pPeer, DWORD dwParam, WORD wFunction,
                                     LPBYTE* ppBody, DWORD cbBody) {
    CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
    if (pTAPeer == NULL) return NULL;
    LPSKEPTRANSACTION p = pTAPeer->NewRequestTransaction(dwParam, wFunction, 0, 0, 0);
    if (p == NULL) return NULL;
    DWORD cbRoom = 0;
    if (!pTAPeer->GetRequestBody(p->m_pReqMsg, NULL, NULL, ppBody, &cbRoom) || cbRoom < cbBody) {
        pTAPeer->ReleaseTransaction(p);
        return NULL;
    }
    p->m_pReqMsg->m_cbBody = cbBody;
    return p;
}

LPSKEPTRANSACTION TAMCNewOneByteRequest(CSkepPeer* pPeer, DWORD dwParam, WORD wFunction) {
    LPBYTE lpBody = NULL;
    LPSKEPTRANSACTION p = TAMCNewBodyRequest(pPeer, dwParam, wFunction, &lpBody, 1);
    if (p != NULL) lpBody[0] = 0;
    return p;
}

CTAClientMC::CTAClientMC() : m_steps(this) {
    m_pIdentityClass = RTCLASS(CTAIdentityMC);
    m_dwFamilyType = TAFAMILY_INET;
    m_dwFamilyParam = 4;
    m_bKind = 11;
}

CTAClientMC::~CTAClientMC() {}

int CTAClientMC::_set(const char* lpszName, va_list& args) {
    CAutoLock lock(GetClientLock());
    return CTAClient::_set(lpszName, args);
}

int CTAClientMC::_get(const char* lpszName, va_list& args) {
    CAutoLock lock(GetClientLock());
    return CTAClient::_get(lpszName, args);
}

void CTAClientMC::SetAccountFields(LPCSTR lpszBType, LPCSTR lpszAType, LPCSTR lpszSID,
                                   LPCSTR lpszRYYB, LPCSTR lpszLYYB) {
    CAutoLock lock(GetClientLock());
    m_strBType = lpszBType != NULL ? lpszBType : "";
    m_strAType = lpszAType != NULL ? lpszAType : "";
    m_strSID = lpszSID != NULL ? lpszSID : "";
    m_strRYYB = lpszRYYB != NULL ? lpszRYYB : "";
    m_strLYYB = lpszLYYB != NULL ? lpszLYYB : "";
}

void CTAClientMC::GetAccountFields(CClibString& strBType, CClibString& strAType,
                                   CClibString& strSID, CClibString& strRYYB,
                                   CClibString& strLYYB) {
    CAutoLock lock(GetClientLock());
    strBType = m_strBType;
    strAType = m_strAType;
    strSID = m_strSID;
    strRYYB = m_strRYYB;
    strLYYB = m_strLYYB;
}

void CTAClientMC::LoadChannelAttributes(DWORD dwKind, CXML* pDoc, HXMLNODE hHost) {
    (void)dwKind;
    if (pDoc == NULL) return;
    SetAccountFields(pDoc->GetAttributeValue(hHost, "BTYPE"),
                     pDoc->GetAttributeValue(hHost, "ATYPE"), pDoc->GetAttributeValue(hHost, "SID"),
                     pDoc->GetAttributeValue(hHost, "RYYB"),
                     pDoc->GetAttributeValue(hHost, "LYYB"));
}

void CTAClientMC::CopyFamilyFields(CTAClient* pSource) {
    CTAClientMC* p = dynamic_cast<CTAClientMC*>(pSource);
    if (p == NULL || p == this) return;
    CClibString a, b, c, d, e;
    p->GetAccountFields(a, b, c, d, e);
    SetAccountFields(a, b, c, d, e);
}

DWORD CTAClientMC::GetStepState() { return m_steps.GetState(); }

// ---- Family requests ---------------------------------------------------------

BOOL TAMCBuildProbeRequest(CTAIdentity* pIdentity, const IPV6ADDR* pAddr, const BYTE* pMac,
                           LPBYTE pBuffer, DWORD dwRoom, WORD* pwFunction, DWORD* pdwLength) {
    if (pBuffer == NULL || dwRoom < TAMC_LOADER_BODY) return FALSE;
    TAMCFillLoaderBody(pBuffer, pAddr, pMac, pIdentity);
    if (pwFunction != NULL) *pwFunction = TAMC_FUNC_LOADER;
    if (pdwLength != NULL) *pdwLength = TAMC_LOADER_BODY;
    return TRUE;
}

BOOL CTAClientMC::BuildProbeRequest(const IPV6ADDR* pAddr, const BYTE* pMac, LPBYTE pBuffer,
                                    DWORD dwRoom, WORD* pwFunction, DWORD* pdwLength) {
    return TAMCBuildProbeRequest(GetIdentity(), pAddr, pMac, pBuffer, dwRoom, pwFunction,
                                 pdwLength);
}

BOOL CTAClientMC::ParseProbeAnswer(const BYTE* pBody, DWORD dwLength, void* pSite) {
    return TAMCParseProbeAnswer(pBody, dwLength, pSite);
}

BOOL TAMCParseProbeAnswer(const BYTE* pBody, DWORD dwLength, void* pSite) {
    LPSITEPROBE p = static_cast<LPSITEPROBE>(pSite);
    if (p == NULL) return FALSE;
    p->dwResult = 0;
    SafeSnprintf(p->szResult, sizeof(p->szResult), "%s", TATEXT_INET_PROBE_DONE);
    if (pBody == NULL || dwLength < TAMC_PROBE_ANSWER_MIN) return FALSE;
    p->dwMaximum = TaclientmcGetDword(pBody + 1);
    p->dwCurrent = TaclientmcGetDword(pBody + 5);
    p->dwBaseTime = 100;
    p->dwAnswerTime = 0;
    p->dwDelay = 0;
    p->bExclude1 = 0;
    p->bExclude2 = 0;
    return TRUE;
}

LPSKEPTRANSACTION TAMCNewLoaderRequest(CTAIdentity* pIdentity, CSkepPeer* pPeer, DWORD dwParam) {
    LPBYTE lpBody = NULL;
    LPSKEPTRANSACTION p =
        TAMCNewBodyRequest(pPeer, dwParam, TAMC_FUNC_LOADER, &lpBody, TAMC_LOADER_BODY);
    if (p == NULL) return NULL;
    CTAPeer* pTAPeer = static_cast<CTAPeer*>(dynamic_cast<CTAPeer*>(pPeer));
    TAMCFillLoaderBody(lpBody, &pTAPeer->GetInternetAddress(), pTAPeer->GetLocalMac(), pIdentity);
    return p;
}

LPSKEPTRANSACTION CTAClientMC::NewLoaderRequest(CSkepPeer* pPeer, DWORD dwParam) {
    return TAMCNewLoaderRequest(GetIdentity(), pPeer, dwParam);
}

void CTAClientMC::OnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry) {
    TAMCOnLoaderAnswer(pPeer, pAnswer, pEntry);
}

void TAMCOnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry) {
    TACONNECTENTRY* e = static_cast<TACONNECTENTRY*>(pEntry);
    if (e == NULL) return;
    // An answer too short for its two load words does not count as a host
    // that answered.
    const BYTE* lpBody = TALoaderAnswerBody(pPeer, pAnswer, TAMC_LOADER_ANSWER_MIN);
    if (lpBody == NULL) {
        e->Refuse(7, TAJOB_ERR_FORMAT, TATEXT_INET_FORMAT, FALSE);
        return;
    }
    e->Accept(TATEXT_INET_LOADER_OK, TaclientmcGetDword(lpBody + 5), TaclientmcGetDword(lpBody + 1),
              100);
}

LPSKEPTRANSACTION CTAClientMC::NewHeartBeatRequest(CSkepPeer* pPeer, DWORD dwParam) {
    return TAMCNewOneByteRequest(pPeer, dwParam, TAMC_FUNC_HEARTBEAT);
}

LPSKEPTRANSACTION CTAClientMC::NewCloseRequest(CSkepPeer* pPeer, DWORD dwParam) {
    if (pPeer == NULL) return NULL;
    return TAMCNewOneByteRequest(pPeer, dwParam, TAMC_FUNC_LOGOUT);
}

void CTAClientMC::OnCloseAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer) {
    TAMCSplitAnswer(pPeer, pAnswer);
}

void TAMCSplitAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer) {
    CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
    LPBYTE lpOption = NULL, lpBody = NULL;
    DWORD cbOption = 0, cbBody = 0;
    if (pTAPeer != NULL && pAnswer != NULL)
        pTAPeer->SplitAnswer(pAnswer, &lpOption, &cbOption, &lpBody, &cbBody);
}

// ---- Connect sequence ----------------------------------------------------------

static const char* const kInetSteps[TASTEP_FAMILY_STEPS] = {
    "CTAJob_InetTouch", "CTAJob_InetSSLShake", "CTAJob_CheckACC"};

CTAClientMC::Steps::Steps(CTAClientMC* pClient)
    : CTAStepSequence(pClient, kInetSteps, "INet", "CTAClientMC") {}

BOOL CTAClientMC::Steps::RunFamilyStep(DWORD dwState) {
    if (dwState != TAMC_STEP_CHECK) return CTAStepSequence::RunFamilyStep(dwState);
    CTAIdentity* pIdentity = m_pClient->GetIdentity();
    if (pIdentity == NULL) return FALSE;
    if (pIdentity->GetLoginID()[0] != 0) {
        // A client that logs in by id has no account to check.
        SetState(TAMC_STEP_READY);
        return TRUE;
    }
    zav::roved::IJob* pJob =
        m_pClient->GetEngine()->CreateJob(m_pClient, "CTAJob_CheckACC", 0, 0, 0, NULL);
    if (pJob == NULL) return FALSE;
    TAMCSetupCheck(static_cast<CTAJob_CheckACC*>(CTAJob::FromIJob(pJob)->ToOriginJob()),
                   static_cast<CTAClientMC*>(m_pClient));
    TALog(TALOG_DETAIL, "Execute INet::StepConnect %s", "CTAJob_CheckACC");
    pJob->Execute();
    pJob->Release();
    return TRUE;
}

BOOL CTAClientMC::Start() { return m_steps.Start(); }

// TRUE with an engine, even when no close job could be made.
BOOL CTAClientMC::Stop() { return m_steps.Stop() || GetEngine() != NULL; }

BOOL CTAClientMC::IsReady() { return m_steps.IsReady(); }

BOOL CTAClientMC::StepConnect() { return m_steps.StepConnect(); }

BOOL CTAClientMC::OnStepJobDone(CTAOriginJob* pJob) { return m_steps.OnJobDone(pJob); }

// ---- Registration ------------------------------------------------------------

void TARegisterInetClasses() {
    using namespace zav::roved::names;
    TARegisterClientClass("CT_INET", RTCLASS(CTAClientMC), RTCLASS(CTAIdentityMC));
    const TAJOBCLASS kJobs[] = {
        {kJobOpenEx, RTCLASS(CTAJob_OpenEx)},
        {kJobInetTouch, RTCLASS(CTAJob_InetTouch)},
        {kJobInetSSLShake, RTCLASS(CTAJob_InetSSLShake)},
        {kJobInetKwL, RTCLASS(CTAJob_InetKwL)},
        {kJobInetTJS, RTCLASS(CTAJob_InetTJS)},
        {kJobIX, RTCLASS(CTAJob_IX)},
        {kJobRedirect, RTCLASS(CTAJob_Redirect)},
        {kJobVersion, RTCLASS(CTAJob_Version)},
        {kJobCheckACC, RTCLASS(CTAJob_CheckACC)},
        {kJobTFSDelete, RTCLASS(CTAJob_TFSDelete)},
        {kJobTFSDownLoad, RTCLASS(CTAJob_TFSDownLoad)},
        {kJobTFSDownLoadEx, RTCLASS(CTAJob_TFSDownLoadEx)},
        {kJobTFSUpLoad, RTCLASS(CTAJob_TFSUpLoad)},
        {kJobTFSUpLoadEx, RTCLASS(CTAJob_TFSUpLoadEx)},
    };
    TARegisterJobClasses(kJobs, std::size(kJobs));
    TARegisterPushingX7Jobs();
}
