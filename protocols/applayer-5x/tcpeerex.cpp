// CTcPeerEx: trading packets through the 5X client's engine peer.
#include "tcpeerex.h"

#include "safevcrt.h"
#include "taclient5x.h"
#include "tapeer.h"

CTcPeerEx::CTcPeerEx(CTAClient5X* pOwner) : CTcPeer(NULL, 0), m_pOwner(pOwner), m_pTarget(NULL) {
    InitializeCriticalSection(&m_csTarget);
}

CTcPeerEx::~CTcPeerEx() {
    SetTarget(NULL);
    DeleteCriticalSection(&m_csTarget);
}

void CTcPeerEx::SetTarget(CTAPeer* pPeer) {
    // The server profile's host file is the target's host. The target's
    // destination is read under its lock (a connect writes it there) and
    // written under the adapter's, where the adapter's readers take it.
    char szLabel[sizeof(m_szHostLabel)], szAddress[sizeof(m_szHostAddress)];
    DWORD dwPort = 0;
    if (pPeer != NULL) {
        pPeer->AddRef();
        CAutoLock lock(pPeer->GetLock());
        SafeSnprintf(szLabel, sizeof(szLabel), "%s", pPeer->GetHostLabel());
        SafeSnprintf(szAddress, sizeof(szAddress), "%s", pPeer->GetHostAddress());
        dwPort = pPeer->GetPort();
    }
    CTAPeer* pOld;
    {
        // Target and destination change together.
        CAutoLock lockTarget(&m_csTarget);
        pOld = m_pTarget;
        m_pTarget = pPeer;
        if (pPeer != NULL) {
            CAutoLock lock(GetLock());
            SafeSnprintf(m_szHostLabel, sizeof(m_szHostLabel), "%s", szLabel);
            SafeSnprintf(m_szHostAddress, sizeof(m_szHostAddress), "%s", szAddress);
            m_dwPort = dwPort;
        }
    }
    if (pOld != NULL) pOld->Release();
}

CTAPeer* CTcPeerEx::GetTarget() {
    CAutoLock lock(&m_csTarget);
    if (m_pTarget != NULL) m_pTarget->AddRef();
    return m_pTarget;
}

namespace {

// Runs fn on the target with a reference held for the call; fallback
// without one.
template <typename Result, typename Fn>
Result OnTarget(CTcPeerEx* pAdapter, Result fallback, Fn fn) {
    CTAPeer* pTarget = pAdapter->GetTarget();
    if (pTarget == NULL) return fallback;
    Result r = fn(pTarget);
    pTarget->Release();
    return r;
}

}  // namespace

void CTcPeerEx::OnPeerEvent(LPSKEPTRANSACTION pTransaction) {
    OnTarget(this, 0, [pTransaction](CTAPeer* p) {
        p->OnTransaction(p, pTransaction);
        return 0;
    });
}

BOOL CTcPeerEx::EncodeRequest(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pReqMsg) {
    return OnTarget(this, FALSE,
                    [&](CTAPeer* p) { return p->EncodeRequest(pTransaction, pReqMsg); });
}

BOOL CTcPeerEx::DecodeAnswer(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pMsg) {
    return OnTarget(this, FALSE, [&](CTAPeer* p) { return p->DecodeAnswer(pTransaction, pMsg); });
}

LONG CTcPeerEx::PacketLength(DWORD cbCapacity, const BYTE* lpBuffer, DWORD cbHeld) {
    return OnTarget(this, (LONG)-1,
                    [&](CTAPeer* p) { return p->PacketLength(cbCapacity, lpBuffer, cbHeld); });
}

BOOL CTcPeerEx::AnswerIds(LPSKEPTRANSACTION pRecving, LPSKEPTRANSACTION* ppTransaction,
                          WORD* pwFunction, DWORD* pdwFragment, DWORD* pdwCompletion) {
    return OnTarget(this, FALSE, [&](CTAPeer* p) {
        return p->AnswerIds(pRecving, ppTransaction, pwFunction, pdwFragment, pdwCompletion);
    });
}

CTcCliModel* CTcPeerEx::GetCliModel() const {
    return m_pOwner != NULL ? m_pOwner->GetTcCliModel() : NULL;
}

LPSKEPTRANSACTION CTcPeerEx::NewRequest(DWORD dwStep, WORD wFunction, DWORD dwHeap,
                                        BYTE bOptionLength, DWORD dwCipher, LPCSTR, int) {
    return OnTarget(this, (LPSKEPTRANSACTION)NULL, [&](CTAPeer* p) {
        return p->NewRequestTransaction(dwStep, wFunction, dwHeap, bOptionLength, dwCipher);
    });
}

void CTcPeerEx::ReleaseRequest(LPSKEPTRANSACTION pTransaction) {
    OnTarget(this, 0, [pTransaction](CTAPeer* p) {
        p->ReleaseTransaction(pTransaction);
        return 0;
    });
}
