// The proxy handshake's requests and replies (no I/O): see skepproxyshake.h.
//
// Replies are read only within the bytes held and the room given: a reply
// that does not fit, or that is malformed, fails the handshake.
#include "skepproxyshake.h"

#include <cstring>

#include "safevcrt.h"
#include "safevcrt_text.h"
#include "sockapi.h"
#include "sockcodes.h"
#include "skeptypes.h"

namespace {

// Text requests are formatted into a buffer of this size.
constexpr int kTextRequestSize = 2048;
constexpr char kEstablished[] = "200 connection established";

// The bytes of a SOCKS request, kept below SKEP_PROXY_MAX_REQUEST.
class SocksRequest {
public:
    explicit SocksRequest(SKEPPROXYOUT* pOut) : m_pOut(pOut) { m_pOut->cbRequest = 0; }
    void Byte(BYTE b) {
        if (m_pOut->cbRequest < sizeof(m_pOut->abRequest)) m_pOut->abRequest[m_pOut->cbRequest] = b;
        ++m_pOut->cbRequest;
    }
    void Bytes(const void* lpData, DWORD cb) {
        for (DWORD i = 0; i < cb; ++i) Byte(static_cast<const BYTE*>(lpData)[i]);
    }
    void Port(DWORD dwPort) {
        Byte((BYTE)(dwPort >> 8));
        Byte((BYTE)dwPort);
    }
    // Not empty and below the limit.
    bool Fits() const {
        return m_pOut->cbRequest > 0 && m_pOut->cbRequest < SKEP_PROXY_MAX_REQUEST;
    }

private:
    SKEPPROXYOUT* m_pOut;
};

SKEPPROXYSTEP Fail(SKEPPROXYOUT* pOut, DWORD dwType, DWORD dwError) {
    pOut->dwErrorType = dwType;
    pOut->dwError = dwError;
    return SKEPPROXY_FAILED;
}

SKEPPROXYSTEP Send(SKEPPROXYOUT* pOut, DWORD dwBuildSub, DWORD dwSendSub) {
    pOut->dwBuildSub = dwBuildSub;
    pOut->dwSendSub = dwSendSub;
    return SKEPPROXY_SEND;
}

// A SOCKS request that fits is sent, else the handshake fails.
SKEPPROXYSTEP SendSocks(const SocksRequest& req, SKEPPROXYOUT* pOut, DWORD dwBuildSub,
                        DWORD dwSendSub) {
    if (!req.Fits()) return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_BUILD);
    return Send(pOut, dwBuildSub, dwSendSub);
}

SKEPPROXYSTEP SendText(SKEPPROXYOUT* pOut, const char* lpszText, int cb, DWORD dwBuildSub,
                       DWORD dwSendSub) {
    if (cb <= 0) return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_BUILD);
    memcpy(pOut->abRequest, lpszText, (size_t)cb);
    pOut->cbRequest = (DWORD)cb;
    return Send(pOut, dwBuildSub, dwSendSub);
}

// The SOCKS5 connect request: a proxy that resolves names is sent the name
// unless it is a literal address; otherwise the name is resolved here.
SKEPPROXYSTEP Socks5Connect(const SKEPPROXYHOP& hop, SKEPPROXYOUT* pOut) {
    const IPV6ADDR addr = ResolveHost(hop.szHost, hop.bResolves == 0);
    SocksRequest req(pOut);
    req.Byte(5);
    req.Byte(1);
    req.Byte(0);
    if (IsUnresolvedAddress(addr)) {
        const DWORD cbHost = (DWORD)strlen(hop.szHost);
        req.Byte(3);
        req.Byte((BYTE)cbHost);
        req.Bytes(hop.szHost, cbHost);
    } else if (IsIPv4Address(addr)) {
        // (::1 shares the IPv4 form and stands for 127.0.0.1.)
        const DWORD dwIPv4 = IPv6AddrToIPv4(addr);
        req.Byte(1);
        req.Bytes(&dwIPv4, 4);
    } else {
        req.Byte(4);
        req.Bytes(addr.bytes, 16);
    }
    req.Port(hop.dwPort);
    return SendSocks(req, pOut, SKEP_PROXYSUB_SOCKS5_CONNECT_BUILD,
                     SKEP_PROXYSUB_SOCKS5_CONNECT_SEND);
}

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

bool SkepproxyshakeIsZeroAddress(const IPV6ADDR& addr) {
    static const IPV6ADDR kZero = {};
    return memcmp(&addr, &kZero, sizeof(addr)) == 0;
}

}  // namespace

SKEPPROXYSTEP SkepProxyStart(const SKEPPROXYHOP& hop, SKEPPROXYOUT* pOut) {
    pOut->cbRequest = 0;
    pOut->cbReply = 0;
    pOut->bRelayAddr = 0;
    const DWORD cbUser = (DWORD)strnlen(hop.szUser, sizeof(hop.szUser));
    switch (hop.nType) {
        case SKEP_PROXY_HTTP: {
            char szRequest[kTextRequestSize];
            int cb = SafeSnprintf(szRequest, sizeof(szRequest), "%s %s:%d %s", "CONNECT",
                                  hop.szHost, (int)hop.dwPort, "HTTP/1.1\r\n");
            if (hop.bAuth) {
                // Basic credentials: user ":" password, base64-encoded.
                char szLogin[80];
                SafeSnprintf(szLogin, sizeof(szLogin), "%.32s:%.32s", hop.szUser, hop.szPassword);
                char szEncoded[128] = "";
                if (Base64Encode(szLogin, -1, szEncoded, sizeof(szEncoded)) < 0) szEncoded[0] = 0;
                cb += SafeSnprintf(szRequest + cb, (int)sizeof(szRequest) - cb,
                                   "Proxy-Authorization: Basic %s\r\n", szEncoded);
                memset(szLogin, 0, sizeof(szLogin));
                memset(szEncoded, 0, sizeof(szEncoded));
                if (hop.szDomain[0] != 0)
                    cb += SafeSnprintf(szRequest + cb, (int)sizeof(szRequest) - cb,
                                       "WWW-Authenticate: Negotiate\r\n"
                                       "WWW-Authenticate: NTLM\r\n"
                                       "WWW-Authenticate: Basic realm=%.128s\r\n",
                                       hop.szDomain);
            }
            cb += SafeSnprintf(szRequest + cb, (int)sizeof(szRequest) - cb, "\r\n");
            const SKEPPROXYSTEP step =
                SendText(pOut, szRequest, cb, SKEP_PROXYSUB_HTTP_BUILD, SKEP_PROXYSUB_HTTP_SEND);
            memset(szRequest, 0, sizeof(szRequest));
            return step;
        }
        case SKEP_PROXY_SOCKS4:
        case SKEP_PROXY_SOCKS4A: {
            const bool bNamed = hop.nType == SKEP_PROXY_SOCKS4A;
            SocksRequest req(pOut);
            req.Byte(4);
            req.Byte(1);
            req.Port(hop.dwPort);
            if (bNamed) {
                // 0.0.0.x with x not 0: the proxy resolves the name that
                // follows the user id.
                const BYTE abMarker[4] = {0, 0, 0, 1};
                req.Bytes(abMarker, 4);
            } else {
                const IPV6ADDR addr = ResolveHost(hop.szHost, TRUE);
                // The request carries an IPv4 address only.
                if (IsUnresolvedAddress(addr) || !IsIPv4Address(addr))
                    return Fail(pOut, SKEP_ERRTYPE_SYSTEM, SOCKERR_HOST_UNRESOLVED);
                const DWORD dwIPv4 = IPv6AddrToIPv4(addr);
                req.Bytes(&dwIPv4, 4);
            }
            if (hop.bAuth) req.Bytes(hop.szUser, cbUser);
            req.Byte(0);
            if (bNamed) {
                req.Bytes(hop.szHost, (DWORD)strlen(hop.szHost));
                req.Byte(0);
            }
            return bNamed ? SendSocks(req, pOut, SKEP_PROXYSUB_SOCKS4A_BUILD,
                                      SKEP_PROXYSUB_SOCKS4A_SEND)
                          : SendSocks(req, pOut, SKEP_PROXYSUB_SOCKS4_BUILD,
                                      SKEP_PROXYSUB_SOCKS4_SEND);
        }
        case SKEP_PROXY_SOCKS5: {
            // Methods: 0 (none), and 2 (user name and password) with a login.
            SocksRequest req(pOut);
            req.Byte(5);
            req.Byte(hop.bAuth ? 2 : 1);
            req.Byte(0);
            if (hop.bAuth) req.Byte(2);
            return SendSocks(req, pOut, SKEP_PROXYSUB_GREETING_BUILD, SKEP_PROXYSUB_GREETING_SEND);
        }
        case SKEP_PROXY_RELAY_CONNECT:
        case SKEP_PROXY_RELAY_PROXYTO: {
            char szRequest[kTextRequestSize];
            const int cb = SafeSnprintf(
                szRequest, sizeof(szRequest), "%s%s:%d%s",
                hop.nType == SKEP_PROXY_RELAY_CONNECT ? "CONNECT " : "PROXYTO ", hop.szHost,
                (int)hop.dwPort, " HTTP/1.1\r\nUser-Agent: RaziD/0.1\r\n\r\n");
            return SendText(pOut, szRequest, cb, SKEP_PROXYSUB_RELAY_BUILD,
                            SKEP_PROXYSUB_RELAY_SEND);
        }
        default:
            return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_TYPE);
    }
}

SKEPPROXYSTEP SkepProxyReply(const SKEPPROXYHOP& hop, DWORD dwSub, const BYTE* b, DWORD cbHeld,
                             DWORD cbRoom, SKEPPROXYOUT* pOut) {
    pOut->cbRequest = 0;
    pOut->cbReply = 0;
    pOut->bRelayAddr = 0;
    if (dwSub < SKEP_PROXYSUB_HTTP_REPLY || dwSub >= SKEP_PROXYSUB_COUNT || (dwSub & 1) != 0)
        return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_STAGE);
    switch (dwSub) {
        case SKEP_PROXYSUB_HTTP_REPLY: {
            const LONG nBlank = FindBlankLine(b, cbHeld, 0);
            if (nBlank < 0) return SKEPPROXY_MORE;
            pOut->cbReply = (DWORD)nBlank + 4;
            if (!ContainsNoCase(b, pOut->cbReply, kEstablished))
                return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_REFUSED);
            return SKEPPROXY_DONE;
        }
        case SKEP_PROXYSUB_SOCKS4_REPLY:
        case SKEP_PROXYSUB_SOCKS4A_REPLY:
            if (cbHeld < 8) return SKEPPROXY_MORE;
            if (b[1] != 90) return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_REFUSED);
            pOut->cbReply = 8;
            return SKEPPROXY_DONE;
        case SKEP_PROXYSUB_GREETING_REPLY: {
            if (cbHeld < 2) return SKEPPROXY_MORE;
            if (b[0] != 5) return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_SOCKS5_METHOD);
            const BYTE bMethod = b[1];
            if (bMethod == 2 && !hop.bAuth)
                return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_NO_AUTH);
            if (bMethod != 0 && bMethod != 2)
                return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_SOCKS5_METHOD);
            SKEPPROXYSTEP step;
            if (bMethod == 0) {
                step = Socks5Connect(hop, pOut);
            } else {
                // Version 1 of the login exchange: user name, then password,
                // each after its length.
                const DWORD cbUser = (DWORD)strnlen(hop.szUser, sizeof(hop.szUser));
                const DWORD cbPassword = (DWORD)strnlen(hop.szPassword, sizeof(hop.szPassword));
                SocksRequest req(pOut);
                req.Byte(1);
                req.Byte((BYTE)cbUser);
                req.Bytes(hop.szUser, cbUser);
                req.Byte((BYTE)cbPassword);
                req.Bytes(hop.szPassword, cbPassword);
                step = SendSocks(req, pOut, SKEP_PROXYSUB_LOGIN_BUILD, SKEP_PROXYSUB_LOGIN_SEND);
            }
            pOut->cbReply = 2;
            return step;
        }
        case SKEP_PROXYSUB_LOGIN_REPLY: {
            if (cbHeld < 2) return SKEPPROXY_MORE;
            if (b[1] != 0) return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_REFUSED);
            const SKEPPROXYSTEP step = Socks5Connect(hop, pOut);
            pOut->cbReply = 2;
            return step;
        }
        case SKEP_PROXYSUB_SOCKS5_CONNECT_REPLY: {
            // Version, reply code, reserved, address type, bound address
            // (4 bytes, 16 bytes, or a length byte and a name) and port.
            if (cbHeld < 2) return SKEPPROXY_MORE;
            if (b[0] != 5 || b[1] != 0)
                return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_SOCKS5_CONNECT);
            if (cbHeld < 4) return SKEPPROXY_MORE;
            DWORD cbWhole = 0;
            if (b[3] == 1) {
                cbWhole = 10;
            } else if (b[3] == 3) {
                if (cbHeld < 5) return SKEPPROXY_MORE;
                cbWhole = 7 + (DWORD)b[4];
            } else {
                // An IPv6 bound address is not taken; other types are not
                // SOCKS5 at all.
                return Fail(pOut, SKEP_ERRTYPE_LIBRARY,
                            b[3] == 4 ? SKEP_LIBERR_SOCKS5_METHOD : SKEP_LIBERR_SOCKS5_CONNECT);
            }
            if (cbHeld < cbWhole) return SKEPPROXY_MORE;
            pOut->cbReply = cbWhole;
            return SKEPPROXY_DONE;
        }
        case SKEP_PROXYSUB_RELAY_REPLY: {
            const LONG nBlank = FindBlankLine(b, cbHeld, 0);
            if (nBlank < 0) return SKEPPROXY_MORE;
            DWORD dwEnd = (DWORD)nBlank + 4;
            // A second blank line closes a block of "key: value" lines, among
            // them the address the relay sees the client at.
            const LONG nSecond = FindBlankLine(b, cbHeld, dwEnd);
            if (nSecond >= 0) {
                pOut->relayAddr = RelayReportedAddress(b, dwEnd, (DWORD)nSecond);
                pOut->bRelayAddr = SkepproxyshakeIsZeroAddress(pOut->relayAddr) ? 0 : 1;
                dwEnd = (DWORD)nSecond + 4;
            }
            if (!ContainsNoCase(b, dwEnd, kEstablished))
                return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_REFUSED);
            // A reply that does not begin with a status line is followed by
            // five more bytes of its own.
            const DWORD cbWhole = dwEnd + (StartsWithNoCase(b, cbHeld, "http/") ? 0 : 5);
            if (cbWhole > cbRoom)
                return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_REFUSED);
            if (cbHeld < cbWhole) return SKEPPROXY_MORE;
            pOut->cbReply = cbWhole;
            return SKEPPROXY_DONE;
        }
        default:
            return Fail(pOut, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_STAGE);
    }
}
