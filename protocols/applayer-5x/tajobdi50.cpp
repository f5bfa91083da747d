// CTAJob_DI50: the engine-job half of the 5X trading jobs (creation on a 5X
// client, execute, cancel and time-out events, the answer check, delivery
// to the engine's queues) and the trading job's accessors over the 5X
// client's engine peer, adapter and trading client.
#include "tajobdi50.h"

#include <cstring>

#include "rovedcore.h"
#include "safevcrt.h"
#include "ta5xtexts.h"
#include "taclient5x.h"
#include "tajobtexts.h"
#include "talog.h"
#include "tapeer.h"
#include "tcclimodel.h"

IMPLEMENT_RTCLASS(CTAJob_DI50, CTAJob)

CTAJob_DI50::CTAJob_DI50()
    : CTcJob(static_cast<CTcClient*>(NULL), 0, 0, static_cast<const CTcParameterSet*>(NULL), 0,
             TCCALL_NO_RUN),
      m_pEngine(NULL),
      m_pClient5X(NULL),
      m_dwJobType(0) {
    TALog(TALOG_DETAIL, "CTAJob_DI50()");
}

CTAJob_DI50::~CTAJob_DI50() { TALog(TALOG_DETAIL, "~CTAJob_DI50()"); }

BOOL CTAJob_DI50::DelayConstruct(CTAEngine* pEngine, CTAClient* pClient, DWORD, DWORD dwFlags,
                                 UINT64 u64Data) {
    CTAClient5X* p5X = dynamic_cast<CTAClient5X*>(pClient);
    if (!CLIBVERIFY(p5X != NULL)) return FALSE;
    m_pEngine = pEngine;
    m_pClient5X = p5X;
    // Whatever kind is asked for: the engine hands kind 101 straight to its
    // queue.
    SetJobInfo(pEngine, TAJOB_KIND_TRADE, dwFlags, u64Data);
    CSkepPeer* pPeer = pClient->GetPeer(NULL);
    AttachCaller(pClient, pPeer);
    p5X->GetTcPeer()->SetTarget(dynamic_cast<CTAPeer*>(pPeer));
    if (pPeer != NULL) pPeer->Release();
    return TRUE;
}

void CTAJob_DI50::DeleteThis() {
    if (m_pEngine != NULL)
        m_pEngine->ReleaseObject(static_cast<CTAJob*>(this));
    else
        delete this;
}

void CTAJob_DI50::_release() {
    TALog(TALOG_DETAIL, "%s::_release() 0x%p, refcount=%u", GetClassName(), (void*)this,
          (unsigned)GetRefCount());
    DelRefCaller(__FILE__, __LINE__);
}

BOOL CTAJob_DI50::Execute() {
    Post(TAJOB_EVENT_EXECUTE, 0, 0);
    return TRUE;
}

BOOL CTAJob_DI50::Cancel() {
    PostMessage(TAJOB_EVENT_CANCEL, 0, 0);
    return TRUE;
}

void CTAJob_DI50::OnMessage(BOOL bCleanup, UINT_PTR nParam1, UINT_PTR, UINT_PTR) {
    OnJobEvent(bCleanup ? 1 : 0, (DWORD)nParam1);
}

void CTAJob_DI50::OnJobEvent(DWORD dwFlags, DWORD dwEvent) {
    if ((dwFlags & 1) || GetCompletionCount() != 0) return;
    if (m_pClient5X != NULL) {
        // Follow the client to the peer it is bound to now.
        CSkepPeer* pPeer = m_pClient5X->GetPeer(NULL);
        if (pPeer != NULL && pPeer != m_pPeer) AttachCaller(m_pClient5X, pPeer);
        if (pPeer != NULL) pPeer->Release();
    }
    if (m_pPeer == NULL) {
        FailWithCode(TAJOB_ERR_NOT_CONNECTED, "%s", TATEXT_NOT_CONNECTED);
        return;
    }
    switch (dwEvent) {
        case TAJOB_EVENT_TIMEOUT:
            FailWithCode(TAJOB_ERR_TIMEDOUT, "%s", TATEXT_TIMEDOUT);
            break;
        case TAJOB_EVENT_CANCEL:
            FailWithCode(TAJOB_ERR_CANCELLED, "%s", TATEXT_CANCELLED);
            break;
        case TAJOB_EVENT_EXECUTE:
            if (GetTcCliModel() == NULL || GetTcClient() == NULL) {
                FailWithCode(TA5X_ERR_NO_DAVAV, "%s", TA5X_TEXT_NO_DAVAV);
                break;
            }
            m_pClient5X->GetTcPeer()->SetTarget(dynamic_cast<CTAPeer*>(m_pPeer));
            Run();
            break;
        default:
            break;
    }
}

void CTAJob_DI50::OnTransaction(CSkepPeer*, LPSKEPTRANSACTION pTransaction) {
    if (GetCompletionCount() != 0) return;
    if (m_pPeer == NULL) {
        FailWithCode(TAJOB_ERR_NOT_CONNECTED, "%s", TATEXT_NOT_CONNECTED);
        return;
    }
    OnAnswerDone(pTransaction);
}

BOOL CTAJob_DI50::CheckDI50Answer(LPSKEPTRANSACTION pTransaction) {
    if (pTransaction->m_dwErrorType != 0 || pTransaction->m_dwErrorCode != 0) {
        CompleteWithResult(pTransaction->m_dwErrorType, pTransaction->m_dwErrorCode,
                           TA5X_TEXT_TRANSPORT, (int)pTransaction->m_dwErrorType,
                           (int)pTransaction->m_dwErrorCode);
        return FALSE;
    }
    LPSKEPMSG pMsg = pTransaction->m_pAnsMsg;
    if (pMsg == NULL || pMsg->m_cbUsed == 0) {
        FailWithCode(TAJOB_ERR_DECODE, "%s", TA5X_TEXT_NO_ANSWER);
        return FALSE;
    }
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(m_pPeer);
    if (pPeer == NULL || !pPeer->DecodeAnswer(pTransaction, pMsg)) {
        CompleteWithResult(SKEPJOB_RESULT_LOCAL, TAJOB_ERR_DECODE, "%s", TATEXT_DECODE);
        return FALSE;
    }
    DWORD dwType = 0, dwCode = 0;
    char szText[260] = "";
    if (!pPeer->CheckAnswerHeader(pTransaction->m_wFunction, pMsg, &dwType, &dwCode, szText,
                                  sizeof(szText))) {
        CompleteWithResult(dwType, dwCode, "%s", szText);
        return FALSE;
    }
    return TRUE;
}

void CTAJob_DI50::OnComplete() {
    if (m_pEngine != NULL && m_pEngine->GetTradeModel() != NULL)
        CTcJob::OnComplete();
    else
        CSkepJob::OnComplete();
}

BOOL CTAJob_DI50::SendRequest(LPSKEPTRANSACTION pTransaction, CTcPeer* pPeer) {
    if (m_pPeer == NULL) {
        if (pPeer != NULL) pPeer->ReleaseRequest(pTransaction);
        FailWithCode(TAJOB_ERR_NOT_CONNECTED, "%s", TATEXT_NOT_CONNECTED);
        return FALSE;
    }
    if (GetCallFlags() & TCCALL_COMPRESS) pTransaction->m_wFlags |= 4;
    if (GetCallFlags() & TCCALL_NO_CIPHER) pTransaction->m_wFlags |= 8;
    return m_pPeer->SendRequest(pTransaction, this);
}

// ---- Everything the trading steps need, over the engine peer ------------------

void CTAJob_DI50::ClosePeer(CSkepPeer*, DWORD dwReason, DWORD dwCode) {
    CTcJob::ClosePeer(EnginePeer(), dwReason, dwCode);
}
const BYTE* CTAJob_DI50::GetServerKeyDigest(CSkepPeer*) {
    return CTcJob::GetServerKeyDigest(EnginePeer());
}
BOOL CTAJob_DI50::BlowfishDecrypt(CSkepPeer*, LPBYTE lpData, DWORD cbData) {
    return CTcJob::BlowfishDecrypt(EnginePeer(), lpData, cbData);
}
BOOL CTAJob_DI50::SetSessionKey(CSkepPeer*, LPBYTE lpData, DWORD cbData) {
    return CTcJob::SetSessionKey(EnginePeer(), lpData, cbData);
}
void CTAJob_DI50::GetPeerLocalAddress(CSkepPeer*, IPV6ADDR* pAddr) {
    CTcJob::GetPeerLocalAddress(EnginePeer(), pAddr);
}
void CTAJob_DI50::GetPeerMac(CSkepPeer*, BYTE abMac[6]) { CTcJob::GetPeerMac(EnginePeer(), abMac); }
void CTAJob_DI50::GetPeerRelayAddress(CSkepPeer*, IPV6ADDR* pAddr) {
    CTcJob::GetPeerRelayAddress(EnginePeer(), pAddr);
}
DWORD CTAJob_DI50::GetPublicKeyType(CSkepPeer*) { return CTcJob::GetPublicKeyType(EnginePeer()); }
BYTE CTAJob_DI50::GetKeySizeCode(CSkepPeer*) { return CTcJob::GetKeySizeCode(EnginePeer()); }
void CTAJob_DI50::SetKeyPair(CSkepPeer*, const BYTE* lpPublicKey, const BYTE* lpPrivateKey) {
    CTcJob::SetKeyPair(EnginePeer(), lpPublicKey, lpPrivateKey);
}
BOOL CTAJob_DI50::ExchangePubKey(CSkepPeer*, LPBYTE lpBuffer, WORD* pcbLength, LPBYTE lpSignature,
                                 DWORD* pcbSignature) {
    return CTcJob::ExchangePubKey(EnginePeer(), lpBuffer, pcbLength, lpSignature, pcbSignature);
}
CTcPeer* CTAJob_DI50::GetPeer() { return m_pClient5X != NULL ? m_pClient5X->GetTcPeer() : NULL; }
CTcClient* CTAJob_DI50::GetTcClient() {
    return m_pClient5X != NULL ? m_pClient5X->GetTcClient() : NULL;
}
CTcCliModel* CTAJob_DI50::GetTcCliModel() {
    return m_pEngine != NULL ? static_cast<CTcCliModel*>(m_pEngine->GetTradeModel()) : NULL;
}
