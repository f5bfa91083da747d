// CTAClientRPC: family requests and the step-wise connect sequence.
#include "taclientrpc.h"

#include <cstring>

#include "litexml/xml.h"
#include "rovedcore.h"
#include "taclientmc.h"
#include "taconfig.h"
#include "tafamily.h"
#include "tajobinvokerpc.h"
#include "tajobopenrpcex.h"
#include "tajobpushing.h"
#include "tajobrpc.h"
#include "talog.h"

IMPLEMENT_RTCLASS(CTAIdentityRPC, CTAIdentity)
IMPLEMENT_RTCLASS(CTAClientRPC, CTAClient)

// The RPC connect sequence has no key exchange, so no session cipher ever
// protects an RPC connection; the identity's level starts at 0, since the
// peer refuses level-2 requests without one and no login could go out.
CTAIdentityRPC::CTAIdentityRPC() {
    SetEncryptLv(0);
    TALog(TALOG_DETAIL, "CTAIdentityRPC()");
}

CTAIdentityRPC::~CTAIdentityRPC() { TALog(TALOG_DETAIL, "~CTAIdentityRPC()"); }

CTAClientRPC::CTAClientRPC()
    : m_strDomain(TARPC_DEFAULT_DOMAIN),
      m_bPartition(0),
      m_bMSFlag(0),
      m_bFromExtern(1),
      m_bStopRequested(1),
      m_dwStepState(TARPC_STEP_CLOSED),
      m_bStepEnabled(0),
      m_dwServerID(0),
      m_nPending(0),
      m_pCluster(NULL) {
    m_pIdentityClass = RTCLASS(CTAIdentityRPC);
    m_dwFamilyType = TAFAMILY_INET;
    m_dwFamilyParam = 4;
    m_bKind = 11;
    InitializeCriticalSection(&m_csStep);
    TALog(TALOG_DETAIL, "CTAClientRPC()");
}

CTAClientRPC::~CTAClientRPC() {
    DeleteCriticalSection(&m_csStep);
    TALog(TALOG_DETAIL, "~CTAClientRPC()");
}

int CTAClientRPC::_set(const char* lpszName, va_list& args) {
    CAutoLock lock(GetClientLock());
    if (lpszName != NULL && strcmp(lpszName, "ServerID") == 0) {
        m_dwServerID = va_arg(args, DWORD);
        return 0;
    }
    if (lpszName != NULL && strcmp(lpszName, "Domain") == 0) {
        LPCSTR lpszText = va_arg(args, LPCSTR);
        m_strDomain = lpszText != NULL ? lpszText : "";
        return 0;
    }
    return CTAClient::_set(lpszName, args);
}

int CTAClientRPC::_get(const char* lpszName, va_list& args) {
    CAutoLock lock(GetClientLock());
    TALog(TALOG_DETAIL, "CTAClientRPC::_get, %s", lpszName != NULL ? lpszName : "");
    if (lpszName != NULL && strcmp(lpszName, "ServerID") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_dwServerID;
        return 0;
    }
    return CTAClient::_get(lpszName, args);
}

void CTAClientRPC::GetCallFields(TARPCCALLFIELDS& fields) {
    CAutoLock lock(GetClientLock());
    fields.strDomain = m_strDomain;
    fields.dwServerID = m_dwServerID;
    fields.bFromExtern = m_bFromExtern;
    fields.bPartition = m_bPartition;
    fields.bMSFlag = m_bMSFlag;
}

DWORD CTAClientRPC::GetServerID() {
    CAutoLock lock(GetClientLock());
    return m_dwServerID;
}

void CTAClientRPC::LoadChannelAttributes(DWORD dwKind, CXML* pDoc, HXMLNODE hHost) {
    (void)dwKind;
    if (pDoc == NULL) return;
    CAutoLock lock(GetClientLock());
    m_dwServerID = TAConfigNumber(pDoc, hHost, "ServerID", m_dwServerID);
    if (LPCSTR p = TAConfigAttr(pDoc, hHost, "Domain")) m_strDomain = p;
    m_bFromExtern = (BYTE)TAConfigNumber(pDoc, hHost, "FromExtern", m_bFromExtern);
    m_bPartition = (BYTE)TAConfigNumber(pDoc, hHost, "Partition", m_bPartition);
    m_bMSFlag = (BYTE)TAConfigNumber(pDoc, hHost, "MSFlag", m_bMSFlag);
}

void CTAClientRPC::CopyFamilyFields(CTAClient* pSource) {
    CTAClientRPC* p = dynamic_cast<CTAClientRPC*>(pSource);
    if (p == NULL || p == this) return;
    TARPCCALLFIELDS fields;
    p->GetCallFields(fields);
    CAutoLock lock(GetClientLock());
    m_strDomain = fields.strDomain;
    m_dwServerID = fields.dwServerID;
    m_bFromExtern = fields.bFromExtern;
    m_bPartition = fields.bPartition;
    m_bMSFlag = fields.bMSFlag;
}

void CTAClientRPC::SetCluster(const CTACluster* pCluster) {
    CTAClient::SetCluster(pCluster);
    m_pCluster = const_cast<CTACluster*>(pCluster);
}

CTACluster* CTAClientRPC::GetCluster() {
    return m_pCluster != NULL ? m_pCluster : CTAClient::GetCluster();
}

DWORD CTAClientRPC::GetStepState() {
    CAutoLock lock(&m_csStep);
    return m_dwStepState;
}

// ---- Family requests ---------------------------------------------------------

BOOL CTAClientRPC::BuildProbeRequest(const IPV6ADDR* pAddr, const BYTE* pMac, LPBYTE pBuffer,
                                     DWORD dwRoom, WORD* pwFunction, DWORD* pdwLength) {
    return TAMCBuildProbeRequest(GetIdentity(), pAddr, pMac, pBuffer, dwRoom, pwFunction,
                                 pdwLength);
}

BOOL CTAClientRPC::ParseProbeAnswer(const BYTE* pBody, DWORD dwLength, void* pSite) {
    return TAMCParseProbeAnswer(pBody, dwLength, pSite);
}

LPSKEPTRANSACTION CTAClientRPC::LoaderRequestBuilderAS(CSkepPeer* pPeer, DWORD dwParam) {
    return TAMCNewLoaderRequest(GetIdentity(), pPeer, dwParam);
}

void CTAClientRPC::OnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry) {
    TAMCOnLoaderAnswer(pPeer, pAnswer, pEntry);
}

LPSKEPTRANSACTION CTAClientRPC::HeartBeatRequestBuilder(CSkepPeer* pPeer, DWORD dwParam) {
    return TAMCNewOneByteRequest(pPeer, dwParam, TARPC_FUNC_HEARTBEAT);
}

LPSKEPTRANSACTION CTAClientRPC::NewCloseRequest(CSkepPeer* pPeer, DWORD dwParam) {
    if (pPeer == NULL) return NULL;
    return TAMCNewOneByteRequest(pPeer, dwParam, TAMC_FUNC_LOGOUT);
}

void CTAClientRPC::OnCloseAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer) {
    TAMCSplitAnswer(pPeer, pAnswer);
}

// ---- Connect sequence ----------------------------------------------------------

BOOL CTAClientRPC::Start() {
    CAutoLock lock(&m_csStep);
    m_dwStepState = TARPC_STEP_OPEN;
    m_bStopRequested = 0;
    m_bStepEnabled = 1;
    return StepConnect();
}

BOOL CTAClientRPC::Stop() {
    CTAEngine* pEngine = GetEngine();
    if (pEngine == NULL) return FALSE;
    m_bStopRequested = 1;
    zav::roved::IJob* pJob = pEngine->CreateJob(this, "CTAJob_Close", 0, 0, 0, NULL);
    if (pJob == NULL) return FALSE;
    pJob->Execute();
    pJob->Release();
    return TRUE;
}

BOOL CTAClientRPC::IsReady() {
    CAutoLock lock(&m_csStep);
    if (m_bStopRequested) return FALSE;
    if (m_dwStepState == TARPC_STEP_READY) return TRUE;
    TALog(TALOG_DETAIL, "CTAClientRPC::IsReady() Not");
    if (m_dwStepState == TARPC_STEP_CLOSED) {
        m_dwStepState = TARPC_STEP_OPEN;
        StepConnect();
    }
    return FALSE;
}

BOOL CTAClientRPC::RunStepJob(LPCSTR lpszClass) {
    CTAEngine* pEngine = GetEngine();
    if (pEngine == NULL) return FALSE;
    zav::roved::IJob* pJob = pEngine->CreateJob(this, lpszClass, 0, 0, 0, NULL);
    if (pJob == NULL) return FALSE;
    if (strcmp(lpszClass, "CTAJob_Open") == 0) pJob->_set("UseBalance", 1);
    TALog(TALOG_DETAIL, "Execute RCP::StepConnect %s", lpszClass);
    pJob->Execute();
    pJob->Release();
    return TRUE;
}

BOOL CTAClientRPC::StepConnect() {
    CAutoLock lock(&m_csStep);
    if (GetEngine() == NULL) return FALSE;
    static const LPCSTR kJobs[] = {
        "CTAJob_Open", "CTAJob_RPCTouch", "CTAJob_RPCSessionKey", "CTAJob_RPCLogin",
        NULL,          "CTAJob_Close"};
    if (m_dwStepState >= sizeof(kJobs) / sizeof(kJobs[0]) || kJobs[m_dwStepState] == NULL)
        return TRUE;
    return RunStepJob(kJobs[m_dwStepState]);
}

BOOL CTAClientRPC::OnStepJobDone(CTAOriginJob* pJob) {
    if (pJob == NULL) return FALSE;
    LPCSTR lpszClass = pJob->GetClassName();
    if (strcmp(lpszClass, "CTAJob_RPCInvoke") == 0) {
        // Whatever the invoke's result: its user and transaction go.
        if (GetEngine() != NULL) static_cast<CTAJob_RPCInvoke*>(pJob)->EndCall("RemoveTransID");
        return FALSE;
    }
    CAutoLock lock(&m_csStep);
    if (!m_bStepEnabled) return FALSE;
    const BOOL bFailed = pJob->GetResultType() != 0;
    if (strcmp(lpszClass, "CTAJob_Closed") == 0) {
        CTAEngine* pEngine = GetEngine();
        if (pEngine == NULL) return FALSE;
        pEngine->CallCheckPoint(pJob);
        if (m_bStopRequested) return FALSE;
        m_dwStepState = TARPC_STEP_CLOSED;
        return TRUE;
    }
    if (strcmp(lpszClass, "CTAJob_Close") == 0) {
        if (m_dwStepState != TARPC_STEP_CLOSING) return FALSE;
        m_dwStepState = TARPC_STEP_CLOSED;
        return TRUE;
    }
    static const struct {
        LPCSTR lpszClass;
        DWORD dwState;
    } kSteps[] = {
        {"CTAJob_Open", TARPC_STEP_OPEN},
        {"CTAJob_RPCTouch", TARPC_STEP_TOUCH},
        {"CTAJob_RPCSessionKey", TARPC_STEP_SESSIONKEY},
        {"CTAJob_RPCLogin", TARPC_STEP_LOGIN},
    };
    for (const auto& step : kSteps) {
        if (strcmp(lpszClass, step.lpszClass) != 0) continue;
        if (m_dwStepState != step.dwState) return FALSE;
        m_dwStepState = bFailed ? TARPC_STEP_CLOSING : step.dwState + 1;
        StepConnect();
        return TRUE;
    }
    return FALSE;
}

// ---- Registration ------------------------------------------------------------

void TARegisterRpcClasses() {
    TARegisterClientClass("CT_RPC", RTCLASS(CTAClientRPC), RTCLASS(CTAIdentityRPC));
    TARegisterJobClass("CTAJob_OpenRPCEx", RTCLASS(CTAJob_OpenRPCEx));
    TARegisterJobClass("CTAJob_RPCTouch", RTCLASS(CTAJob_RPCTouch));
    TARegisterJobClass("CTAJob_RPCSessionKey", RTCLASS(CTAJob_RPCSessionKey));
    TARegisterJobClass("CTAJob_RPCLogin", RTCLASS(CTAJob_RPCLogin));
    TARegisterJobClass("CTAJob_RPCInvoke", RTCLASS(CTAJob_RPCInvoke));
    TARegisterJobClass("CTAJob_PushingX7ByRoute", RTCLASS(CTAJob_PushingX7ByRoute));
    TARegisterJobClass("CTAJob_PushingX7ByRoam", RTCLASS(CTAJob_PushingX7ByRoam));
    TARegisterJobClass("CTAJob_PushingX7ByChain", RTCLASS(CTAJob_PushingX7ByChain));
}
