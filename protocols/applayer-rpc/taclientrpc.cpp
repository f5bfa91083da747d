// CTAClientRPC: family requests and the step-wise connect sequence.
#include "taclientrpc.h"

#include <cstring>
#include <iterator>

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
#include "tarpcprops.h"

IMPLEMENT_RTCLASS(CTAIdentityRPC, CTAIdentity)
IMPLEMENT_RTCLASS(CTAClientRPC, CTAClient)

CTAIdentityRPC::CTAIdentityRPC() { TALog(TALOG_DETAIL, "CTAIdentityRPC()"); }

CTAIdentityRPC::~CTAIdentityRPC() { TALog(TALOG_DETAIL, "~CTAIdentityRPC()"); }

static const char* const kRpcSteps[TASTEP_FAMILY_STEPS] = {
    "CTAJob_RPCTouch", "CTAJob_RPCSessionKey", "CTAJob_RPCLogin"};

CTAClientRPC::CTAClientRPC()
    : m_strDomain(TARPC_DEFAULT_DOMAIN),
      m_bPartition(0),
      m_bMSFlag(0),
      m_bFromExtern(1),
      m_steps(this, kRpcSteps, "RCP", "CTAClientRPC"),
      m_dwServerID(0),
      m_nPending(0),
      m_pCluster(NULL) {
    m_pIdentityClass = RTCLASS(CTAIdentityRPC);
    m_dwFamilyType = TAFAMILY_INET;
    m_dwFamilyParam = 4;
    m_bKind = 11;
    TALog(TALOG_DETAIL, "CTAClientRPC()");
}

CTAClientRPC::~CTAClientRPC() { TALog(TALOG_DETAIL, "~CTAClientRPC()"); }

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

DWORD CTAClientRPC::GetStepState() { return m_steps.GetState(); }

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

BOOL CTAClientRPC::Start() { return m_steps.Start(); }

BOOL CTAClientRPC::Stop() { return m_steps.Stop(); }

BOOL CTAClientRPC::IsReady() { return m_steps.IsReady(); }

BOOL CTAClientRPC::StepConnect() { return m_steps.StepConnect(); }

BOOL CTAClientRPC::OnStepJobDone(CTAOriginJob* pJob) {
    if (pJob != NULL && strcmp(pJob->GetClassName(), "CTAJob_RPCInvoke") == 0) {
        // Whatever the invoke's result: its user and transaction go; the
        // job itself is delivered.
        if (GetEngine() != NULL) static_cast<CTAJob_RPCInvoke*>(pJob)->EndCall("RemoveTransID");
        return FALSE;
    }
    return m_steps.OnJobDone(pJob);
}

// ---- Registration ------------------------------------------------------------

void TARegisterRpcClasses() {
    using namespace zav::roved::names;
    TARegisterClientClass("CT_RPC", RTCLASS(CTAClientRPC), RTCLASS(CTAIdentityRPC));
    const TAJOBCLASS kJobs[] = {
        {kJobOpenRPCEx, RTCLASS(CTAJob_OpenRPCEx)},
        {kJobRPCTouch, RTCLASS(CTAJob_RPCTouch)},
        {kJobRPCSessionKey, RTCLASS(CTAJob_RPCSessionKey)},
        {kJobRPCLogin, RTCLASS(CTAJob_RPCLogin)},
        {kJobRPCInvoke, RTCLASS(CTAJob_RPCInvoke)},
    };
    TARegisterJobClasses(kJobs, std::size(kJobs));
    TARegisterPushingX7Jobs();
}
