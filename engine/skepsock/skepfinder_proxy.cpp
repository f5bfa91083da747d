// CSiteFinder: the probe worker's proxy handshake. When a proxy is set the
// worker has dialled the proxy, not the site: before the probe it asks the
// proxy (and the relay proxy behind it, when both are set) for a tunnel to
// its site, with the same request and reply bytes the peers use
// (skepproxyshake.h), here synchronously on the worker: each send and
// receive waits with poll, and the whole handshake within the receive wait.
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstring>

#include "clock/clock.h"
#include "safevcrt.h"
#include "skepfinder.h"
#include "skepproxyshake.h"
#include "skeptypes.h"
#include "sockapi.h"

namespace {

// Waits up to the deadline for the socket to be ready for the events: 0,
// or SOCKERR_TIMEOUT.
DWORD WaitReady(SOCKET hSocket, short nEvents, INT64 tmDeadline) {
    for (;;) {
        const INT64 nLeft = tmDeadline - clib::ClockMonotonicMillis();
        if (nLeft <= 0) return SOCKERR_TIMEOUT;
        struct pollfd pfd = {hSocket, nEvents, 0};
        const int nReady = poll(&pfd, 1, nLeft > 1000 ? 1000 : (int)nLeft);
        if (nReady > 0) return 0;
        if (nReady < 0 && errno != EINTR) return (DWORD)errno;
    }
}

// Sends every byte before the deadline: 0 or the error.
DWORD SendWithin(SOCKET hSocket, const BYTE* lpData, DWORD cbData, INT64 tmDeadline) {
    while (cbData > 0) {
        DWORD dwError = 0;
        const int n = SockSend(hSocket, lpData, (int)cbData, &dwError);
        if (n > 0) {
            lpData += n;
            cbData -= (DWORD)n;
            continue;
        }
        if (n == 0) return SOCKERR_CLOSED;
        if (dwError != SOCKERR_WOULD_BLOCK) return dwError;
        if ((dwError = WaitReady(hSocket, POLLOUT, tmDeadline)) != 0) return dwError;
    }
    return 0;
}

// Receives at least one more byte into the free room before the deadline:
// 0, SOCKERR_CLOSED when the proxy closed, or the error.
DWORD RecvWithin(SOCKET hSocket, BYTE* lpBuffer, DWORD cbRoom, DWORD* pcbHeld, INT64 tmDeadline) {
    for (;;) {
        DWORD dwError = WaitReady(hSocket, POLLIN, tmDeadline);
        if (dwError != 0) return dwError;
        const int n = SockRecv(hSocket, lpBuffer + *pcbHeld, (int)(cbRoom - *pcbHeld), &dwError);
        if (n > 0) {
            *pcbHeld += (DWORD)n;
            return 0;
        }
        if (n == 0) return SOCKERR_CLOSED;
        if (dwError != SOCKERR_WOULD_BLOCK) return dwError;
    }
}

void ProxyCopyCut(char* lpszOut, size_t cbOut, LPCSTR lpszText) {
    size_t n = strnlen(lpszText, cbOut - 1);
    memcpy(lpszOut, lpszText, n);
    lpszOut[n] = 0;
}

}  // namespace

DWORD CSiteFinder::ProxyTunnel(SOCKET hSocket, LPCSTR lpszHost, WORD wPort, DWORD* pdwErrorType) {
    // The proxies in the order they are passed: the ordinary one, then the
    // relay proxy.
    const SITEPROXY* apChain[2];
    int nChain = 0;
    if (m_Proxy.dwType != 0) apChain[nChain++] = &m_Proxy;
    if (m_RelayProxy.dwType != 0) apChain[nChain++] = &m_RelayProxy;

    const INT64 tmDeadline = clib::ClockMonotonicMillis() + (INT64)m_dwRecvWait * 1000;
    BYTE abHeld[SKEP_PROXY_MAX_REQUEST];
    DWORD cbHeld = 0;
    SKEPPROXYOUT out;
    SKEPPROXYHOP hop;
    DWORD dwErrorType = 0, dwError = 0;
    for (int k = 0; k < nChain && dwError == 0; ++k) {
        memset(&hop, 0, sizeof(hop));
        hop.nType = (LONG)apChain[k]->dwType;
        hop.bAuth = apChain[k]->bAuthorization;
        ProxyCopyCut(hop.szUser, sizeof(hop.szUser), apChain[k]->szUser);
        ProxyCopyCut(hop.szPassword, sizeof(hop.szPassword), apChain[k]->szPassword);
        ProxyCopyCut(hop.szDomain, sizeof(hop.szDomain), m_szProxyDomain);
        hop.bResolves = m_bProxyDNS;
        // Each proxy is asked for the next one, the last for the site.
        if (k + 1 < nChain) {
            ProxyCopyCut(hop.szHost, sizeof(hop.szHost), apChain[k + 1]->szServer);
            hop.dwPort = apChain[k + 1]->wPort;
        } else {
            ProxyCopyCut(hop.szHost, sizeof(hop.szHost), lpszHost);
            hop.dwPort = wPort;
        }
        SKEPPROXYSTEP step = SkepProxyStart(hop, &out);
        DWORD dwReplySub = 0;
        for (;;) {
            if (step == SKEPPROXY_FAILED) {
                dwErrorType = out.dwErrorType;
                dwError = out.dwError;
                break;
            }
            if (step == SKEPPROXY_SEND || step == SKEPPROXY_DONE) {
                // The reply taken; bytes after it belong to what comes next.
                memmove(abHeld, abHeld + out.cbReply, cbHeld - out.cbReply);
                cbHeld -= out.cbReply;
            }
            if (step == SKEPPROXY_DONE) break;
            if (step == SKEPPROXY_SEND) {
                dwReplySub = out.dwSendSub + 1;
                dwError = SendWithin(hSocket, out.abRequest, out.cbRequest, tmDeadline);
            } else if (cbHeld >= sizeof(abHeld)) {
                // A reply that fills the buffer without ending is no reply.
                dwErrorType = SKEP_ERRTYPE_LIBRARY;
                dwError = SKEP_LIBERR_PROXY_REFUSED;
            } else {
                dwError = RecvWithin(hSocket, abHeld, sizeof(abHeld), &cbHeld, tmDeadline);
            }
            if (dwError != 0) {
                if (dwErrorType == 0) dwErrorType = SKEP_ERRTYPE_SYSTEM;
                break;
            }
            step = SkepProxyReply(hop, dwReplySub, abHeld, cbHeld, sizeof(abHeld), &out);
        }
    }
    // The login may have travelled in these.
    memset(&hop, 0, sizeof(hop));
    memset(&out, 0, sizeof(out));
    if (dwError == 0 && cbHeld > 0) {
        // The site speaks only when asked: bytes before the probe are not
        // its answer.
        dwErrorType = SKEP_ERRTYPE_LIBRARY;
        dwError = SKEP_LIBERR_PROXY_REFUSED;
    }
    *pdwErrorType = dwErrorType;
    return dwError;
}

BOOL CSiteFinder::ProxyHandshake(LPSITEPROBE pRecord) {
    const SITEENTRY& site = m_aSites[pRecord->dwIndex];
    DWORD dwErrorType = 0;
    const DWORD dwError = ProxyTunnel(pRecord->hSocket, site.szHost, site.wPort, &dwErrorType);
    if (dwError == 0) return TRUE;
    if (dwErrorType == SKEP_ERRTYPE_LIBRARY) {
        pRecord->dwResult = SITEFINDER_ERR_PROXY;
        SafeSnprintf(pRecord->szResult, sizeof(pRecord->szResult), "proxy handshake failed, %u",
                     (unsigned)dwError);
    } else {
        pRecord->dwResult = dwError;
        SafeSnprintf(pRecord->szResult, sizeof(pRecord->szResult),
                     "proxy handshake failed, socket error %u", (unsigned)dwError);
    }
    return FALSE;
}
