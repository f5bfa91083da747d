// CSkepPeer: the proxy handshake. Between the TCP connect to the first proxy
// and the connected state the peer asks up to two proxies for a tunnel:
// proxy 0 (HTTP CONNECT, SOCKS4, SOCKS4A or SOCKS5) to its next hop, then
// proxy 1 (the relay proxy) to the host. Each request is sent from the
// connecting transaction's request message and each reply read into its
// answer message; the step of the connecting transaction says which request
// or reply is under way (10-32 for proxy 0, 33-55 for proxy 1), so the I/O
// thread hands every completion back here.
//
// Replies are read only within the answer buffer: a reply that does not fit
// it, or that is malformed, ends the connect with the proxy error.
#include <cstring>

#include "safevcrt.h"
#include "safevcrt_text.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"
#include "skepproxyshake.h"

namespace {

// Resolving a SOCKS4 next hop runs under the direct-connect options step.
constexpr DWORD kStepResolving = 8;

DWORD ProxyStep(int nProxy, DWORD dwSub) {
    return SKEP_FIRST_PROXYEVT + SKEP_PROXYSUB_COUNT * (DWORD)nProxy + dwSub;
}

// A text field of the option block, which need not hold its NUL, into a
// field of the hop.
void CopyField(char* lpszOut, size_t cbOut, const char* lpszField, size_t cbField) {
    size_t n = strnlen(lpszField, cbField);
    if (n >= cbOut) n = cbOut - 1;
    memcpy(lpszOut, lpszField, n);
    lpszOut[n] = 0;
}

bool IsZeroAddress(const IPV6ADDR& addr) {
    static const IPV6ADDR kZero = {};
    return memcmp(&addr, &kZero, sizeof(addr)) == 0;
}

}  // namespace

void CSkepPeer::ProxyHop(int nProxy, SKEPPROXYHOP* pHop) {
    memset(pHop, 0, sizeof(*pHop));
    pHop->nType = m_PeerOpt.anProxyType[nProxy];
    pHop->bAuth = m_PeerOpt.abProxyAuth[nProxy] != 0 ? 1 : 0;
    CopyField(pHop->szUser, sizeof(pHop->szUser), m_PeerOpt.aszProxyUser[nProxy],
              sizeof(m_PeerOpt.aszProxyUser[nProxy]));
    CopyField(pHop->szPassword, sizeof(pHop->szPassword), m_PeerOpt.aszProxyPassword[nProxy],
              sizeof(m_PeerOpt.aszProxyPassword[nProxy]));
    CopyField(pHop->szDomain, sizeof(pHop->szDomain), m_PeerOpt.szProxyDomain,
              sizeof(m_PeerOpt.szProxyDomain));
    pHop->bResolves = m_PeerOpt.bProxyResolves;
    for (int k = nProxy + 1; k < 2; ++k) {
        if (m_PeerOpt.anProxyType[k] != 0) {
            CopyField(pHop->szHost, sizeof(pHop->szHost), m_PeerOpt.aszProxyHost[k],
                      sizeof(m_PeerOpt.aszProxyHost[k]));
            pHop->dwPort = m_PeerOpt.awProxyPort[k];
            return;
        }
    }
    SafeSnprintf(pHop->szHost, sizeof(pHop->szHost), "%.255s", m_szHostAddress);
    pHop->dwPort = m_dwPort;
}

void CSkepPeer::StartProxy(LPSKEPTRANSACTION pTransaction, int nProxy) {
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, pTransaction != NULL && pTransaction == m_pConning,
                       "pConnecting!=NULL"))
        return;
    SKEPPROXYHOP hop;
    ProxyHop(nProxy, &hop);
    if (hop.nType == SKEP_PROXY_SOCKS4) SetStep(pTransaction, kStepResolving);
    SKEPPROXYOUT out;
    const SKEPPROXYSTEP step = SkepProxyStart(hop, &out);
    memset(&hop, 0, sizeof(hop));
    FollowProxyStep(nProxy, step, out);
    // The request may have carried a login.
    memset(&out, 0, sizeof(out));
}

void CSkepPeer::FollowProxyStep(int nProxy, int nStep, const SKEPPROXYOUT& out) {
    LPSKEPMSG pAns = m_pConning->m_pAnsMsg;
    switch ((SKEPPROXYSTEP)nStep) {
        case SKEPPROXY_FAILED:
            Abort(SKEP_PEER_CONNECT_FAILED, out.dwErrorType, out.dwError);
            return;
        case SKEPPROXY_MORE:
            PostProxyReceive();
            return;
        case SKEPPROXY_SEND:
            // The reply that led to this request is dropped; bytes after it
            // stay for the next reply.
            if (out.cbReply > 0) {
                memmove(pAns->m_lpBuffer, pAns->m_lpBuffer + out.cbReply,
                        pAns->m_cbUsed - out.cbReply);
                pAns->m_cbUsed -= out.cbReply;
            }
            SetStep(m_pConning, ProxyStep(nProxy, out.dwBuildSub));
            SendProxyData(m_pConning, ProxyStep(nProxy, out.dwSendSub), out.abRequest,
                          out.cbRequest);
            return;
        case SKEPPROXY_DONE:
            if (out.bRelayAddr && IsZeroAddress(m_RelayAddr)) m_RelayAddr = out.relayAddr;
            ProxyReplyAccepted(nProxy, out.cbReply);
            return;
    }
}

DWORD CSkepPeer::SendProxyData(LPSKEPTRANSACTION pTransaction, DWORD dwStep, const BYTE* lpData,
                               DWORD cbData) {
    LPSKEPMSG pReq = pTransaction->m_pReqMsg;
    LPSKEPMSG pAns = pTransaction->m_pAnsMsg;
    // A request that does not fit the request buffer gets a larger one: a
    // cut request would ask the proxy for something else.
    if (pReq == NULL || pAns == NULL || cbData == 0 ||
        (cbData > pReq->m_cbBufMax && !m_pModel->ReserveMessageBuffer(pReq, cbData, 0))) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_BUILD);
        return SKEP_LIBERR_PROXY_BUILD;
    }
    memcpy(pReq->m_lpBuffer, lpData, cbData);
    pReq->m_cbUsed = cbData;
    pReq->m_cbSentOrRecvd = 0;
    pReq->m_bDone = 0;
    // Reply bytes already held (sent after the previous reply) stay.
    pAns->m_cbSentOrRecvd = 0;
    SetStep(pTransaction, dwStep);
    return PostProxyChunk();
}

DWORD CSkepPeer::PostProxyChunk() {
    LPSKEPMSG pReq = m_pConning->m_pReqMsg;
    DWORD cbChunk = pReq->m_cbUsed - pReq->m_cbSentOrRecvd;
    if (cbChunk > m_PeerOpt.dwMaxSendChunk) cbChunk = m_PeerOpt.dwMaxSendChunk;
    return PostProxyTransfer(TRUE, pReq->m_lpBuffer + pReq->m_cbSentOrRecvd, cbChunk);
}

void CSkepPeer::PostProxyReceive() {
    LPSKEPMSG pAns = m_pConning->m_pAnsMsg;
    // A reply that fills the answer buffer without being complete is not one
    // this handshake can take.
    if (pAns->m_cbUsed >= pAns->m_cbBufMax) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_REFUSED);
        return;
    }
    DWORD cbWant = pAns->m_cbBufMax - pAns->m_cbUsed;
    if (cbWant > m_PeerOpt.dwMaxRecvChunk) cbWant = m_PeerOpt.dwMaxRecvChunk;
    PostProxyTransfer(FALSE, pAns->m_lpBuffer + pAns->m_cbUsed, cbWant);
}

DWORD CSkepPeer::PostProxyTransfer(BOOL bSend, LPBYTE lpNext, DWORD cb) {
    LPSKEPTRANSACTION p = m_pConning;
    p->m_Transfer.lpNext = lpNext;
    p->m_Transfer.dwRemaining = cb;
    m_pModel->QueueOperation(this, p);
    DWORD dwError = 0;
    const BOOL bPosted = bSend ? SockSendEx(m_hSocket, &p->m_Transfer, &p->m_Ovl, &dwError)
                               : SockRecvEx(m_hSocket, &p->m_Transfer, &p->m_Ovl, &dwError);
    if (bPosted) return 0;
    m_pModel->UnqueueOperation(p);
    Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, dwError);
    return dwError != 0 ? dwError : SOCKERR_CLOSED;
}

void CSkepPeer::OnProxySent(BOOL bSuccess, DWORD dwBytes, DWORD dwError) {
    if (!bSuccess) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, dwError);
        return;
    }
    if (dwBytes == 0) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, SOCKERR_CLOSED);
        return;
    }
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, m_pConning != NULL, "pConnecting!=NULL")) return;
    LPSKEPMSG pReq = m_pConning->m_pReqMsg;
    const DWORD cbLeft = pReq->m_cbUsed - pReq->m_cbSentOrRecvd;
    pReq->m_cbSentOrRecvd += dwBytes < cbLeft ? dwBytes : cbLeft;
    SetLastActivity(GetTickMillis());
    if (pReq->m_cbSentOrRecvd < pReq->m_cbUsed) {
        PostProxyChunk();
        return;
    }
    pReq->m_bDone = 1;
    // The request is out: its reply comes next.
    SetStep(m_pConning, m_pConning->m_dwStep + 1);
    if (m_pConning->m_pAnsMsg->m_cbUsed > 0)
        OnProxyReply(FALSE, TRUE, 0, 0);
    else
        PostProxyReceive();
}

void CSkepPeer::OnProxyReply(BOOL bFromIo, BOOL bSuccess, DWORD dwBytes, DWORD dwError) {
    if (bFromIo && !bSuccess) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, dwError);
        return;
    }
    if (bFromIo && dwBytes == 0) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, SOCKERR_CLOSED);
        return;
    }
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, m_pConning != NULL, "pConnecting!=NULL")) return;
    LPSKEPMSG pAns = m_pConning->m_pAnsMsg;
    if (bFromIo) {
        const DWORD cbFree = pAns->m_cbBufMax - pAns->m_cbUsed;
        pAns->m_cbUsed += dwBytes < cbFree ? dwBytes : cbFree;
        SetLastActivity(GetTickMillis());
    }

    const DWORD dwStep = m_pConning->m_dwStep;
    if (dwStep < SKEP_FIRST_PROXYEVT || dwStep > SKEP_LAST_PROXYEVT) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_STAGE);
        return;
    }
    const DWORD dwSub = (dwStep - SKEP_FIRST_PROXYEVT) % SKEP_PROXYSUB_COUNT;
    const int nProxy = (int)((dwStep - SKEP_FIRST_PROXYEVT) / SKEP_PROXYSUB_COUNT);
    SKEPPROXYHOP hop;
    ProxyHop(nProxy, &hop);
    SKEPPROXYOUT out;
    const SKEPPROXYSTEP step =
        SkepProxyReply(hop, dwSub, pAns->m_lpBuffer, pAns->m_cbUsed, pAns->m_cbBufMax, &out);
    memset(&hop, 0, sizeof(hop));
    FollowProxyStep(nProxy, step, out);
    memset(&out, 0, sizeof(out));
}

void CSkepPeer::ProxyReplyAccepted(int nProxy, DWORD cbReply) {
    LPSKEPMSG pAns = m_pConning->m_pAnsMsg;
    // Bytes after the reply belong to the next hop.
    memmove(pAns->m_lpBuffer, pAns->m_lpBuffer + cbReply, pAns->m_cbUsed - cbReply);
    pAns->m_cbUsed -= cbReply;
    for (int k = nProxy + 1; k < 2; ++k) {
        if (m_PeerOpt.anProxyType[k] != 0) {
            StartProxy(m_pConning, k);
            return;
        }
    }
    EnterConnected();
}
