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

// Library errors of the handshake.
#define SKEP_LIBERR_PROXY_BUILD 1      // the request could not be built
#define SKEP_LIBERR_PROXY_TYPE 3       // unknown proxy type
#define SKEP_LIBERR_PROXY_NO_AUTH 4    // SOCKS5 asks for a login none is set for
#define SKEP_LIBERR_PROXY_STAGE 8      // a reply at an unexpected stage
#define SKEP_LIBERR_PROXY_REFUSED 9    // refused, or no valid answer
#define SKEP_LIBERR_SOCKS5_CONNECT 10  // the SOCKS5 connect request failed
#define SKEP_LIBERR_SOCKS5_METHOD 11   // unsupported method or bound address

namespace {

// Proxy types of the option block.
enum : LONG {
    kProxyHttp = 1,
    kProxySocks4 = 2,
    kProxySocks4a = 3,
    kProxySocks5 = 4,
    kProxyRelayConnect = 5,
    kProxyRelayProxyTo = 6,
};

// Sub-stages of a proxy's steps (step = 10 + 23 * proxy + sub-stage).
enum : DWORD {
    kStepsPerProxy = 23,
    kSubHttpBuild = 2,
    kSubSocks4Build = 3,
    kSubSocks4aBuild = 4,
    kSubGreetingBuild = 5,
    kSubLoginBuild = 6,
    kSubSocks5ConnectBuild = 7,
    kSubRelayBuild = 8,
    kSubHttpSend = 9,
    kSubHttpReply = 10,
    kSubSocks4Send = 11,
    kSubSocks4Reply = 12,
    kSubSocks4aSend = 13,
    kSubSocks4aReply = 14,
    kSubGreetingSend = 15,
    kSubGreetingReply = 16,
    kSubLoginSend = 17,
    kSubLoginReply = 18,
    kSubSocks5ConnectSend = 19,
    kSubSocks5ConnectReply = 20,
    kSubRelaySend = 21,
    kSubRelayReply = 22,
};

// Resolving a SOCKS4 next hop runs under the direct-connect options step.
constexpr DWORD kStepResolving = 8;
// A SOCKS request must stay below this size.
constexpr DWORD kMaxSocksRequest = 4096;
// Text requests are formatted into a buffer of this size.
constexpr int kTextRequestSize = 2048;
constexpr char kEstablished[] = "200 connection established";

DWORD ProxyStep(int nProxy, DWORD dwSub) {
    return SKEP_FIRST_PROXYEVT + kStepsPerProxy * (DWORD)nProxy + dwSub;
}

// A text field of the option block, which need not hold its NUL.
DWORD FieldLength(const char* lpszField, size_t cbField) {
    return (DWORD)strnlen(lpszField, cbField);
}

// The bytes of a SOCKS request, kept below kMaxSocksRequest.
class SocksRequest {
public:
    void Byte(BYTE b) {
        if (m_cb < sizeof(m_ab)) m_ab[m_cb] = b;
        ++m_cb;
    }
    void Bytes(const void* lpData, DWORD cb) {
        for (DWORD i = 0; i < cb; ++i) Byte(static_cast<const BYTE*>(lpData)[i]);
    }
    void Port(DWORD dwPort) {
        Byte((BYTE)(dwPort >> 8));
        Byte((BYTE)dwPort);
    }
    // Fits: not empty and below the limit.
    bool Fits() const { return m_cb > 0 && m_cb < kMaxSocksRequest; }
    const BYTE* Data() const { return m_ab; }
    DWORD Length() const { return m_cb; }

private:
    BYTE m_ab[kMaxSocksRequest];
    DWORD m_cb = 0;
};

// Offset of the first "\r\n\r\n" in lpText[dwFrom, cbText), or -1.
LONG FindBlankLine(const BYTE* lpText, DWORD cbText, DWORD dwFrom) {
    for (DWORD i = dwFrom; i + 4 <= cbText; ++i)
        if (memcmp(lpText + i, "\r\n\r\n", 4) == 0) return (LONG)i;
    return -1;
}

BYTE LowerAscii(BYTE b) { return b >= 'A' && b <= 'Z' ? (BYTE)(b - 'A' + 'a') : b; }

// The bytes begin with lpszPrefix, compared without regard to case.
bool StartsWithNoCase(const BYTE* lpText, DWORD cbText, const char* lpszPrefix) {
    const DWORD cb = (DWORD)strlen(lpszPrefix);
    if (cbText < cb) return false;
    for (DWORD i = 0; i < cb; ++i)
        if (LowerAscii(lpText[i]) != (BYTE)lpszPrefix[i]) return false;
    return true;
}

// lpText[0, cbText) contains the lower-case lpszWord in any mix of case.
bool ContainsNoCase(const BYTE* lpText, DWORD cbText, const char* lpszWord) {
    const DWORD cb = (DWORD)strlen(lpszWord);
    for (DWORD i = 0; i + cb <= cbText; ++i)
        if (StartsWithNoCase(lpText + i, cbText - i, lpszWord)) return true;
    return false;
}

bool IsBlank(BYTE b) { return b == ' ' || b == '\t'; }

// The value of the key "IP" among the "key: value" lines of
// lpText[dwFrom, dwTo), trimmed, as an address; the zero address when there
// is none.
IPV6ADDR RelayReportedAddress(const BYTE* lpText, DWORD dwFrom, DWORD dwTo) {
    IPV6ADDR addr;
    memset(&addr, 0, sizeof(addr));
    DWORD dwLine = dwFrom;
    while (dwLine < dwTo) {
        DWORD dwEnd = dwLine;
        while (dwEnd < dwTo &&
               !(dwEnd + 1 < dwTo && lpText[dwEnd] == '\r' && lpText[dwEnd + 1] == '\n'))
            ++dwEnd;
        const BYTE* lpColon =
            static_cast<const BYTE*>(memchr(lpText + dwLine, ':', dwEnd - dwLine));
        if (lpColon != NULL) {
            DWORD dwKey = dwLine, dwKeyEnd = (DWORD)(lpColon - lpText);
            while (dwKey < dwKeyEnd && IsBlank(lpText[dwKey])) ++dwKey;
            while (dwKeyEnd > dwKey && IsBlank(lpText[dwKeyEnd - 1])) --dwKeyEnd;
            DWORD dwValue = (DWORD)(lpColon - lpText) + 1, dwValueEnd = dwEnd;
            while (dwValue < dwValueEnd && IsBlank(lpText[dwValue])) ++dwValue;
            while (dwValueEnd > dwValue && IsBlank(lpText[dwValueEnd - 1])) --dwValueEnd;
            char szValue[64];
            if (dwKeyEnd - dwKey == 2 && memcmp(lpText + dwKey, "IP", 2) == 0 &&
                dwValueEnd - dwValue < sizeof(szValue)) {
                memcpy(szValue, lpText + dwValue, dwValueEnd - dwValue);
                szValue[dwValueEnd - dwValue] = '\0';
                return ParseIPAddress(szValue);
            }
        }
        dwLine = dwEnd + 2;
    }
    return addr;
}

bool IsZeroAddress(const IPV6ADDR& addr) {
    static const IPV6ADDR kZero = {};
    return memcmp(&addr, &kZero, sizeof(addr)) == 0;
}

}  // namespace

void CSkepPeer::ProxyNextHop(int nProxy, LPSTR lpszHost, int nSize, DWORD* pdwPort) {
    for (int k = nProxy + 1; k < 2; ++k) {
        if (m_PeerOpt.anProxyType[k] != 0) {
            SafeSnprintf(lpszHost, nSize, "%.32s", m_PeerOpt.aszProxyHost[k]);
            *pdwPort = m_PeerOpt.awProxyPort[k];
            return;
        }
    }
    SafeSnprintf(lpszHost, nSize, "%.255s", m_szHostAddress);
    *pdwPort = m_dwPort;
}

void CSkepPeer::StartProxy(LPSKEPTRANSACTION pTransaction, int nProxy) {
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, pTransaction != NULL && pTransaction == m_pConning,
                       "pConnecting!=NULL"))
        return;
    char szHost[256];
    DWORD dwPort = 0;
    ProxyNextHop(nProxy, szHost, sizeof(szHost), &dwPort);
    const BOOL bAuth = m_PeerOpt.abProxyAuth[nProxy] != 0;
    const char* lpUser = m_PeerOpt.aszProxyUser[nProxy];
    const DWORD cbUser = FieldLength(lpUser, sizeof(m_PeerOpt.aszProxyUser[nProxy]));

    switch (m_PeerOpt.anProxyType[nProxy]) {
        case kProxyHttp: {
            SetStep(pTransaction, ProxyStep(nProxy, kSubHttpBuild));
            char szRequest[kTextRequestSize];
            int cb = SafeSnprintf(szRequest, sizeof(szRequest), "%s %s:%d %s", "CONNECT", szHost,
                                  (int)dwPort, "HTTP/1.1\r\n");
            if (bAuth) {
                // Basic credentials: user ":" password, base64-encoded.
                char szLogin[80];
                SafeSnprintf(szLogin, sizeof(szLogin), "%.32s:%.32s", lpUser,
                             m_PeerOpt.aszProxyPassword[nProxy]);
                char szEncoded[128] = "";
                if (Base64Encode(szLogin, -1, szEncoded, sizeof(szEncoded)) < 0) szEncoded[0] = 0;
                cb += SafeSnprintf(szRequest + cb, (int)sizeof(szRequest) - cb,
                                   "Proxy-Authorization: Basic %s\r\n", szEncoded);
                memset(szLogin, 0, sizeof(szLogin));
                memset(szEncoded, 0, sizeof(szEncoded));
                char szDomain[129];
                SafeSnprintf(szDomain, sizeof(szDomain), "%.128s", m_PeerOpt.szProxyDomain);
                if (szDomain[0] != 0)
                    cb += SafeSnprintf(szRequest + cb, (int)sizeof(szRequest) - cb,
                                       "WWW-Authenticate: Negotiate\r\n"
                                       "WWW-Authenticate: NTLM\r\n"
                                       "WWW-Authenticate: Basic realm=%s\r\n",
                                       szDomain);
            }
            cb += SafeSnprintf(szRequest + cb, (int)sizeof(szRequest) - cb, "\r\n");
            SendProxyData(pTransaction, ProxyStep(nProxy, kSubHttpSend),
                          reinterpret_cast<const BYTE*>(szRequest), (DWORD)cb);
            memset(szRequest, 0, sizeof(szRequest));
            return;
        }
        case kProxySocks4:
        case kProxySocks4a: {
            const BOOL bNamed = m_PeerOpt.anProxyType[nProxy] == kProxySocks4a;
            SocksRequest req;
            req.Byte(4);
            req.Byte(1);
            req.Port(dwPort);
            if (bNamed) {
                // 0.0.0.x with x not 0: the proxy resolves the name that
                // follows the user id.
                SetStep(pTransaction, ProxyStep(nProxy, kSubSocks4aBuild));
                const BYTE abMarker[4] = {0, 0, 0, 1};
                req.Bytes(abMarker, 4);
            } else {
                SetStep(pTransaction, kStepResolving);
                const IPV6ADDR addr = ResolveHost(szHost, TRUE);
                // The request carries an IPv4 address only.
                if (IsUnresolvedAddress(addr) || !IsIPv4Address(addr)) {
                    Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, SOCKERR_HOST_UNRESOLVED);
                    return;
                }
                SetStep(pTransaction, ProxyStep(nProxy, kSubSocks4Build));
                const DWORD dwIPv4 = IPv6AddrToIPv4(addr);
                req.Bytes(&dwIPv4, 4);
            }
            if (bAuth) req.Bytes(lpUser, cbUser);
            req.Byte(0);
            if (bNamed) {
                req.Bytes(szHost, (DWORD)strlen(szHost));
                req.Byte(0);
            }
            if (!req.Fits()) {
                Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_BUILD);
                return;
            }
            SendProxyData(pTransaction,
                          ProxyStep(nProxy, bNamed ? kSubSocks4aSend : kSubSocks4Send), req.Data(),
                          req.Length());
            return;
        }
        case kProxySocks5: {
            SetStep(pTransaction, ProxyStep(nProxy, kSubGreetingBuild));
            // Methods: 0 (none), and 2 (user name and password) with a login.
            const BYTE abNoLogin[] = {5, 1, 0};
            const BYTE abLogin[] = {5, 2, 0, 2};
            if (bAuth)
                SendProxyData(pTransaction, ProxyStep(nProxy, kSubGreetingSend), abLogin,
                              sizeof(abLogin));
            else
                SendProxyData(pTransaction, ProxyStep(nProxy, kSubGreetingSend), abNoLogin,
                              sizeof(abNoLogin));
            return;
        }
        case kProxyRelayConnect:
        case kProxyRelayProxyTo: {
            SetStep(pTransaction, ProxyStep(nProxy, kSubRelayBuild));
            char szRequest[kTextRequestSize];
            const int cb = SafeSnprintf(
                szRequest, sizeof(szRequest), "%s%s:%d%s",
                m_PeerOpt.anProxyType[nProxy] == kProxyRelayConnect ? "CONNECT " : "PROXYTO ",
                szHost, (int)dwPort, " HTTP/1.1\r\nUser-Agent: RaziD/0.1\r\n\r\n");
            SendProxyData(pTransaction, ProxyStep(nProxy, kSubRelaySend),
                          reinterpret_cast<const BYTE*>(szRequest), (DWORD)cb);
            return;
        }
        default:
            Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_TYPE);
            return;
    }
}

void CSkepPeer::SendSocks5Connect(int nProxy) {
    char szHost[256];
    DWORD dwPort = 0;
    ProxyNextHop(nProxy, szHost, sizeof(szHost), &dwPort);
    // A proxy that resolves names is sent the name unless it is a literal
    // address; otherwise the name is resolved here.
    const IPV6ADDR addr = ResolveHost(szHost, m_PeerOpt.bProxyResolves == 0);
    SetStep(m_pConning, ProxyStep(nProxy, kSubSocks5ConnectBuild));
    SocksRequest req;
    req.Byte(5);
    req.Byte(1);
    req.Byte(0);
    if (IsUnresolvedAddress(addr)) {
        const DWORD cbHost = (DWORD)strlen(szHost);
        req.Byte(3);
        req.Byte((BYTE)cbHost);
        req.Bytes(szHost, cbHost);
    } else if (IsIPv4Address(addr)) {
        // (::1 shares the IPv4 form and stands for 127.0.0.1.)
        const DWORD dwIPv4 = IPv6AddrToIPv4(addr);
        req.Byte(1);
        req.Bytes(&dwIPv4, 4);
    } else {
        req.Byte(4);
        req.Bytes(addr.bytes, 16);
    }
    req.Port(dwPort);
    if (!req.Fits()) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_BUILD);
        return;
    }
    SendProxyData(m_pConning, ProxyStep(nProxy, kSubSocks5ConnectSend), req.Data(), req.Length());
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
    m_tmLastActivity = GetTimeMillis();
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
        m_tmLastActivity = GetTimeMillis();
    }

    const DWORD dwStep = m_pConning->m_dwStep;
    const DWORD dwSub = (dwStep - SKEP_FIRST_PROXYEVT) % kStepsPerProxy;
    const int nProxy = (int)((dwStep - SKEP_FIRST_PROXYEVT) / kStepsPerProxy);
    if (dwStep < SKEP_FIRST_PROXYEVT || dwStep > SKEP_LAST_PROXYEVT || dwSub < kSubHttpReply ||
        (dwSub & 1) != 0) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_STAGE);
        return;
    }

    const BYTE* b = pAns->m_lpBuffer;
    const DWORD cbHeld = pAns->m_cbUsed;
    DWORD cbReply = 0;  // 0 while the reply is incomplete
    DWORD dwFail = 0;   // a library error ends the connect
    switch (dwSub) {
        case kSubHttpReply: {
            const LONG nBlank = FindBlankLine(b, cbHeld, 0);
            if (nBlank < 0) break;
            cbReply = (DWORD)nBlank + 4;
            if (!ContainsNoCase(b, cbReply, kEstablished)) dwFail = SKEP_LIBERR_PROXY_REFUSED;
            break;
        }
        case kSubSocks4Reply:
        case kSubSocks4aReply:
            if (cbHeld < 8) break;
            cbReply = 8;
            if (b[1] != 90) dwFail = SKEP_LIBERR_PROXY_REFUSED;
            break;
        case kSubGreetingReply: {
            if (cbHeld < 2) break;
            if (b[0] != 5) {
                dwFail = SKEP_LIBERR_SOCKS5_METHOD;
                break;
            }
            const BYTE bMethod = b[1];
            if (bMethod == 2 && !m_PeerOpt.abProxyAuth[nProxy]) {
                dwFail = SKEP_LIBERR_PROXY_NO_AUTH;
            } else if (bMethod != 0 && bMethod != 2) {
                dwFail = SKEP_LIBERR_SOCKS5_METHOD;
            }
            if (dwFail != 0) break;
            memmove(pAns->m_lpBuffer, b + 2, cbHeld - 2);
            pAns->m_cbUsed = cbHeld - 2;
            if (bMethod == 0) {
                SendSocks5Connect(nProxy);
                return;
            }
            SetStep(m_pConning, ProxyStep(nProxy, kSubLoginBuild));
            // Version 1 of the login exchange: user name, then password, each
            // after its length.
            SocksRequest req;
            const char* lpUser = m_PeerOpt.aszProxyUser[nProxy];
            const char* lpPassword = m_PeerOpt.aszProxyPassword[nProxy];
            const DWORD cbUser = FieldLength(lpUser, sizeof(m_PeerOpt.aszProxyUser[nProxy]));
            const DWORD cbPassword =
                FieldLength(lpPassword, sizeof(m_PeerOpt.aszProxyPassword[nProxy]));
            req.Byte(1);
            req.Byte((BYTE)cbUser);
            req.Bytes(lpUser, cbUser);
            req.Byte((BYTE)cbPassword);
            req.Bytes(lpPassword, cbPassword);
            SendProxyData(m_pConning, ProxyStep(nProxy, kSubLoginSend), req.Data(), req.Length());
            return;
        }
        case kSubLoginReply:
            if (cbHeld < 2) break;
            if (b[1] != 0) {
                dwFail = SKEP_LIBERR_PROXY_REFUSED;
                break;
            }
            memmove(pAns->m_lpBuffer, b + 2, cbHeld - 2);
            pAns->m_cbUsed = cbHeld - 2;
            SendSocks5Connect(nProxy);
            return;
        case kSubSocks5ConnectReply: {
            // Version, reply code, reserved, address type, bound address
            // (4 bytes, 16 bytes, or a length byte and a name) and port.
            if (cbHeld < 2) break;
            if (b[0] != 5 || b[1] != 0) {
                dwFail = SKEP_LIBERR_SOCKS5_CONNECT;
                break;
            }
            if (cbHeld < 4) break;
            DWORD cbWhole = 0;
            if (b[3] == 1) {
                cbWhole = 10;
            } else if (b[3] == 3) {
                if (cbHeld < 5) break;
                cbWhole = 7 + (DWORD)b[4];
            } else {
                // An IPv6 bound address is not taken; other types are not
                // SOCKS5 at all.
                dwFail = b[3] == 4 ? SKEP_LIBERR_SOCKS5_METHOD : SKEP_LIBERR_SOCKS5_CONNECT;
                break;
            }
            if (cbHeld >= cbWhole) cbReply = cbWhole;
            break;
        }
        case kSubRelayReply: {
            const LONG nBlank = FindBlankLine(b, cbHeld, 0);
            if (nBlank < 0) break;
            DWORD dwEnd = (DWORD)nBlank + 4;
            // A second blank line closes a block of "key: value" lines, among
            // them the address the relay sees the client at.
            const LONG nSecond = FindBlankLine(b, cbHeld, dwEnd);
            if (nSecond >= 0) {
                if (IsZeroAddress(m_RelayAddr))
                    m_RelayAddr = RelayReportedAddress(b, dwEnd, (DWORD)nSecond);
                dwEnd = (DWORD)nSecond + 4;
            }
            if (!ContainsNoCase(b, dwEnd, kEstablished)) {
                dwFail = SKEP_LIBERR_PROXY_REFUSED;
                break;
            }
            // A reply that does not begin with a status line is followed by
            // five more bytes of its own.
            const DWORD cbWhole = dwEnd + (StartsWithNoCase(b, cbHeld, "http/") ? 0 : 5);
            if (cbWhole > pAns->m_cbBufMax)
                dwFail = SKEP_LIBERR_PROXY_REFUSED;
            else if (cbHeld >= cbWhole)
                cbReply = cbWhole;
            break;
        }
        default:
            dwFail = SKEP_LIBERR_PROXY_STAGE;
            break;
    }
    if (dwFail != 0) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, dwFail);
        return;
    }
    if (cbReply == 0) {
        PostProxyReceive();
        return;
    }
    ProxyReplyAccepted(nProxy, cbReply);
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
