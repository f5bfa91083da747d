// CTAJob_RPCTouch, CTAJob_RPCSessionKey and CTAJob_RPCLogin.
#include "tajobrpc.h"

#include <cstring>

#include "taclientrpc.h"
#include "taidentity.h"
#include "tajobtexts.h"
#include "talog.h"
#include "tapeer.h"
#include "tarpctexts.h"

IMPLEMENT_RTCLASS(CTAJob_RPCTouch, CTABinaryJob)
IMPLEMENT_RTCLASS(CTAJob_RPCSessionKey, CTABinaryJob)
IMPLEMENT_RTCLASS(CTAJob_RPCLogin, CTABinaryJob)

namespace {

// A request transaction of the job's peer whose first cbBody body bytes are
// cleared and counted; NULL with the job failed (10002) when none can be had.
LPSKEPTRANSACTION NewStepRequest(CTABinaryJob* pJob, CTAPeer* pPeer, WORD wFunction,
                                 DWORD dwSizeClass, DWORD dwLevel, DWORD cbBody, LPBYTE* ppBody) {
    LPSKEPTRANSACTION pRequest =
        pPeer != NULL ? pPeer->NewRequestTransaction(0, wFunction, dwSizeClass, 0, dwLevel) : NULL;
    DWORD cbRoom = 0;
    if (pRequest != NULL &&
        (!pPeer->GetRequestBody(pRequest->m_pReqMsg, NULL, NULL, ppBody, &cbRoom) ||
         cbRoom < cbBody)) {
        pPeer->ReleaseTransaction(pRequest);
        pRequest = NULL;
    }
    if (pRequest == NULL) {
        pJob->FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return NULL;
    }
    memset(*ppBody, 0, cbBody);
    pRequest->m_pReqMsg->m_cbBody = cbBody;
    return pRequest;
}

// Touch and session-key answers: the first 16 body bytes are the client's
// address as the server sees it, kept when the peer knows none yet. An
// answer too short for them fails with 10014.
void ReadAddressAnswer(CTABinaryJob* pJob, CSkepPeer* pPeer, const BYTE* pBody, DWORD cbBody) {
    if (pJob->GetResultType() != 0 || pJob->GetCompletionCount() != 0) return;
    if (pBody == NULL || cbBody < TARPC_ADDRESS_ANSWER) {
        pJob->FailWithCode(TAJOB_ERR_FORMAT, TATEXT_INET_FORMAT);
        return;
    }
    CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
    if (pTAPeer == NULL) return;
    static const IPV6ADDR kNone = {{0}};
    if (CompareIPv6Addr(pTAPeer->GetInternetAddress(), kNone) != 0) return;
    IPV6ADDR addr;
    memcpy(addr.bytes, pBody, 16);
    pTAPeer->SetInternetAddress(addr);
}

}  // namespace

// ---------------------------------------------------------------------------
// CTAJob_RPCTouch

CTAJob_RPCTouch::CTAJob_RPCTouch() { TALog(TALOG_DETAIL, "CTAJob_RPCTouch()"); }

CTAJob_RPCTouch::~CTAJob_RPCTouch() { TALog(TALOG_DETAIL, "~CTAJob_RPCTouch()"); }

void CTAJob_RPCTouch::OnExecute() {
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(m_pPeer);
    LPBYTE p = NULL;
    LPSKEPTRANSACTION pRequest =
        NewStepRequest(this, pPeer, TARPC_FUNC_TOUCH, 0, 0, TARPC_TOUCH_BODY, &p);
    if (pRequest == NULL) return;
    memcpy(p + 16, pPeer->GetLocalAddress().bytes, 16);
    memcpy(p + 32, pPeer->GetLocalMac(), 6);
    CTAClient* pClient = GetClient();
    if (CTAIdentity* pIdentity = pClient != NULL ? pClient->GetIdentity() : NULL) {
        TACopyField((LPSTR)p, 16, pIdentity->GetDevice());
        TACopyField((LPSTR)p + 38, 16, pIdentity->GetBuildName());
        const WORD wType = pIdentity->GetClientType();
        const DWORD dwVer = pIdentity->GetClientVer();
        memcpy(p + 54, &wType, 2);
        memcpy(p + 56, &dwVer, 4);
    }
    SendRequest(pRequest, pPeer);
}

void CTAJob_RPCTouch::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTABinaryJob::OnAnswer(pPeer, pTransaction);
    if (m_bAnswerDone) ReadAddressAnswer(this, pPeer, m_pBody, m_dwBodyLen);
}

// ---------------------------------------------------------------------------
// CTAJob_RPCSessionKey

CTAJob_RPCSessionKey::CTAJob_RPCSessionKey() { TALog(TALOG_DETAIL, "CTAJob_RPCSessionKey()"); }

CTAJob_RPCSessionKey::~CTAJob_RPCSessionKey() { TALog(TALOG_DETAIL, "~CTAJob_RPCSessionKey()"); }

void CTAJob_RPCSessionKey::OnExecute() {
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(m_pPeer);
    LPBYTE p = NULL;
    LPSKEPTRANSACTION pRequest =
        NewStepRequest(this, pPeer, TARPC_FUNC_SESSIONKEY, 3, 0, TARPC_SESSIONKEY_BODY, &p);
    if (pRequest == NULL) return;
    memcpy(p, pPeer->GetInternetAddress().bytes, 16);
    SendRequest(pRequest, pPeer);
}

void CTAJob_RPCSessionKey::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTABinaryJob::OnAnswer(pPeer, pTransaction);
    if (m_bAnswerDone) ReadAddressAnswer(this, pPeer, m_pBody, m_dwBodyLen);
}

// ---------------------------------------------------------------------------
// CTAJob_RPCLogin

CTAJob_RPCLogin::CTAJob_RPCLogin() { TALog(TALOG_DETAIL, "CTAJob_RPCLogin()"); }

CTAJob_RPCLogin::~CTAJob_RPCLogin() { TALog(TALOG_DETAIL, "~CTAJob_RPCLogin()"); }

void CTAJob_RPCLogin::OnExecute() {
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(m_pPeer);
    CTAClient* pClient = GetClient();
    CTAIdentity* pIdentity = pClient != NULL ? pClient->GetIdentity() : NULL;
    const DWORD dwLevel = pIdentity != NULL ? pIdentity->GetEncryptLv() : 0;
    LPBYTE p = NULL;
    LPSKEPTRANSACTION pRequest =
        NewStepRequest(this, pPeer, TARPC_FUNC_LOGIN, 0, dwLevel, TARPC_LOGIN_BODY, &p);
    if (pRequest == NULL) return;
    CTAClientRPC* pRpc = dynamic_cast<CTAClientRPC*>(pClient);
    const DWORD dwServerID = pRpc != NULL ? pRpc->GetServerID() : 0;
    memcpy(p, &dwServerID, 4);
    if (pIdentity != NULL) {
        TACopyField((LPSTR)p + 4, TARPC_LOGIN_FIELD, pIdentity->GetLoginID());
        // The password lives only in this buffer, overwritten before return.
        char szPassword[TARPC_PASSWORD_ROOM];
        memset(szPassword, 0, sizeof(szPassword));
        DWORD dwSize = sizeof(szPassword) - 1;
        pIdentity->GetLoginPass(szPassword, &dwSize);
        TACopyField((LPSTR)p + 20, TARPC_LOGIN_FIELD, szPassword);
        memset(szPassword, 0xFF, sizeof(szPassword));
        explicit_bzero(szPassword, sizeof(szPassword));
    }
    SendRequest(pRequest, pPeer);
}
