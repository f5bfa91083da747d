// The fastest-host probe: one worker per site, a shared queue of ended
// workers, the choice by score and the delayed release of a finder whose
// workers outlived the wait.
#include "skepfinder.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <new>

#include "clock/clock.h"
#include "localaddr.h"
#include "mlang/mlang.h"
#include "safevcrt.h"
#include "safevcrt_net.h"
#include "safevcrt_time.h"
#include "sockapi.h"

// Probe connects of the whole process at a time when a finder limits them.
#define SITEFINDER_CONNECT_SLOTS 8

static LONG g_nConnectSlots = 0;
static LONG g_nLiveThreads = 0;

static void CopyCut(char* pDest, size_t nSize, LPCSTR lpszText) {
    const size_t n = lpszText != NULL ? strnlen(lpszText, nSize - 1) : 0;
    if (n > 0) memcpy(pDest, lpszText, n);
    pDest[n] = 0;
}

static void ClearProxy(SITEPROXY* pProxy) { memset(pProxy, 0, sizeof(*pProxy)); }

static void ResetProbe(LPSITEPROBE p, CSiteFinder* pFinder, DWORD dwIndex) {
    memset(p, 0, sizeof(*p));
    p->pFinder = pFinder;
    p->dwIndex = dwIndex;
    p->hSocket = INVALID_SOCKET;
    p->dwMaximum = 0xFFFFFFFF;
    p->dwCurrent = 0xFFFFFFFF;
    p->dwDelay = 9999;
    p->dwBaseTime = 100;
    p->dwScore = 9999;
}

LONG CSiteFinder::GetLiveThreads() { return __atomic_load_n(&g_nLiveThreads, __ATOMIC_SEQ_CST); }

CSiteFinder::CSiteFinder()
    : m_bProxyDNS(0),
      m_dwSiteCount(0),
      m_bSleepMore(0),
      m_bConnectSlot(0),
      m_dwConnectWait(7),
      m_dwRecvWait(7),
      m_dwOverallWait(8),
      m_dwFinishedHead(0),
      m_dwFinishedCount(0),
      m_nFinding(0),
      m_nSafeClose(1) {
    ClearProxy(&m_Proxy);
    ClearProxy(&m_RelayProxy);
    m_szProxyDomain[0] = 0;
    m_szProxyExclude[0] = 0;
    memset(m_aSites, 0, sizeof(m_aSites));
    for (DWORD i = 0; i < SITEFINDER_MAX_SITES; ++i) ResetProbe(&m_aProbes[i], this, i);
    InitializeCriticalSection(&m_csFinished);
}

CSiteFinder::~CSiteFinder() {
    // Only a finder without running workers is deleted (SafeRelease): join
    // whatever ended and was not taken, then close what is left.
    for (DWORD i = 0; i < m_dwSiteCount; ++i) JoinWorker(&m_aProbes[i]);
    for (DWORD i = 0; i < m_dwSiteCount; ++i) {
        if (m_aProbes[i].hSocket != INVALID_SOCKET) SockClose(m_aProbes[i].hSocket);
        m_aProbes[i].hSocket = INVALID_SOCKET;
    }
    DeleteCriticalSection(&m_csFinished);
}

void CSiteFinder::SetProxy(DWORD dwType, LPCSTR lpszServer, WORD wPort, BYTE bAuthorization,
                           LPCSTR lpszUser, LPCSTR lpszPassword) {
    m_Proxy.dwType = dwType;
    CopyCut(m_Proxy.szServer, sizeof(m_Proxy.szServer), lpszServer);
    m_Proxy.wPort = wPort;
    m_Proxy.bAuthorization = bAuthorization;
    CopyCut(m_Proxy.szUser, sizeof(m_Proxy.szUser), lpszUser);
    CopyCut(m_Proxy.szPassword, sizeof(m_Proxy.szPassword), lpszPassword);
}

void CSiteFinder::SetProxyDomain(LPCSTR lpszDomain) {
    CopyCut(m_szProxyDomain, sizeof(m_szProxyDomain), lpszDomain);
}

void CSiteFinder::SetProxyExclude(LPCSTR lpszExclude) {
    CopyCut(m_szProxyExclude, sizeof(m_szProxyExclude), lpszExclude);
}

void CSiteFinder::SetZavProxy(DWORD dwType, LPCSTR lpszServer, WORD wPort) {
    ClearProxy(&m_RelayProxy);
    m_RelayProxy.dwType = dwType;
    CopyCut(m_RelayProxy.szServer, sizeof(m_RelayProxy.szServer), lpszServer);
    m_RelayProxy.wPort = wPort;
}

BOOL CSiteFinder::AddSite(LPCSTR lpszHost, WORD wPort, DWORD dwWeight) {
    if (m_dwSiteCount >= SITEFINDER_MAX_SITES) return FALSE;
    SITEENTRY& site = m_aSites[m_dwSiteCount];
    CopyCut(site.szHost, sizeof(site.szHost), lpszHost);
    site.wPort = wPort;
    site.dwWeight = dwWeight;
    ++m_dwSiteCount;
    return TRUE;
}

void CSiteFinder::DialTarget(LPCSTR lpszSite, WORD wSitePort, LPCSTR* plpszHost,
                             WORD* pwPort) const {
    if (m_Proxy.dwType != 0) {
        *plpszHost = m_Proxy.szServer;
        *pwPort = m_Proxy.wPort;
    } else if (m_RelayProxy.dwType != 0) {
        *plpszHost = m_RelayProxy.szServer;
        *pwPort = m_RelayProxy.wPort;
    } else {
        *plpszHost = lpszSite;
        *pwPort = wSitePort;
    }
}

// A TCP socket of the family of the address dialled.
static SOCKET DialSocket(LPCSTR lpszDial) {
    const IPV6ADDR addr = ParseIPAddress(lpszDial);
    const BOOL bIPv4 = IsIPv4Address(addr) || strchr(lpszDial, ':') == NULL;
    return SockCreate(bIPv4 ? AF_INET : AF_INET6, TRUE, 0, NULL);
}

DWORD CSiteFinder::DialWithin(SOCKET hSocket, LPCSTR lpszHost, WORD wPort) {
    const IPV6ADDR addr = ResolveHost(lpszHost, TRUE);
    if (IsUnresolvedAddress(addr)) return SOCKERR_HOST_UNRESOLVED;
    struct sockaddr_storage target;
    socklen_t cbTarget = 0;
    IPv6AddrToSockAddr(addr, wPort, IsIPv4Address(addr) ? AF_INET : AF_INET6,
                       reinterpret_cast<struct sockaddr*>(&target), &cbTarget);
    SockSetNonBlocking(hSocket, TRUE, NULL);
    DWORD dwError = 0;
    if (SockConnect(hSocket, reinterpret_cast<struct sockaddr*>(&target), (int)cbTarget, &dwError))
        return 0;
    if (dwError != EINPROGRESS && dwError != SOCKERR_WOULD_BLOCK) return dwError;
    // poll, not select: descriptors above 1023 are common with 256 probe
    // sockets beside the client's own.
    struct pollfd pfd = {hSocket, POLLOUT, 0};
    const INT64 tmLimit = clib::ClockMonotonicMillis() + (INT64)m_dwConnectWait * 1000;
    for (;;) {
        const INT64 nLeft = tmLimit - clib::ClockMonotonicMillis();
        if (nLeft <= 0) return SOCKERR_WOULD_BLOCK;
        const int nReady = poll(&pfd, 1, nLeft > 1000 ? 1000 : (int)nLeft);
        if (nReady < 0 && errno == EINTR) continue;
        if (nReady > 0) {
            int nSoError = 0;
            socklen_t cb = sizeof(nSoError);
            if (getsockopt(hSocket, SOL_SOCKET, SO_ERROR, &nSoError, &cb) != 0) nSoError = errno;
            return (DWORD)nSoError;
        }
        if (nReady < 0) return (DWORD)errno;
    }
}

SOCKET CSiteFinder::ConnectSocket(LPCSTR lpszHost, WORD wPort, DWORD* pdwError) {
    DWORD dwError = SOCKERR_HOST_UNRESOLVED;
    SOCKET hSocket = INVALID_SOCKET;
    if (lpszHost != NULL) {
        LPCSTR lpszDial = NULL;
        WORD wDial = 0;
        DialTarget(lpszHost, wPort, &lpszDial, &wDial);
        hSocket = DialSocket(lpszDial);
        dwError = hSocket == INVALID_SOCKET ? SOCKERR_INVALID_HANDLE
                                            : DialWithin(hSocket, lpszDial, wDial);
        DWORD dwErrorType = 0;
        if (dwError == 0 && HasProxy())
            dwError = ProxyTunnel(hSocket, lpszHost, wPort, &dwErrorType);
        if (dwError != 0 && hSocket != INVALID_SOCKET) {
            SockClose(hSocket);
            hSocket = INVALID_SOCKET;
        }
    }
    if (pdwError != NULL) *pdwError = dwError;
    return hSocket;
}

BOOL CSiteFinder::SendAll(SOCKET hSocket, const BYTE* lpData, DWORD cbData, DWORD* pdwError) {
    return SockSendAll(hSocket, lpData, (int)cbData, pdwError) == 0;
}

void CSiteFinder::GetProbeParams(LPSITEPROBE pRecord, IPV6ADDR* pAddr, BYTE abMac[6],
                                 DWORD* pdwParam) {
    memset(pAddr, 0, sizeof(*pAddr));
    memset(abMac, 0, 6);
    *pdwParam = 0;
    struct sockaddr_storage local;
    socklen_t cbLocal = sizeof(local);
    if (getsockname(pRecord->hSocket, reinterpret_cast<struct sockaddr*>(&local), &cbLocal) == 0) {
        *pAddr = SockAddrToIPv6Addr(reinterpret_cast<struct sockaddr*>(&local));
        GetLocalMac(*pAddr, abMac);
    }
}

// ---------------------------------------------------------------------------
// Ended workers

void CSiteFinder::PushFinished(DWORD dwIndex) {
    {
        CAutoLock lock(&m_csFinished);
        m_adwFinished[(m_dwFinishedHead + m_dwFinishedCount) % SITEFINDER_MAX_SITES] = dwIndex;
        ++m_dwFinishedCount;
    }
    m_evFinished.Set();
}

LONG CSiteFinder::TakeFinished(LONG nMilliseconds) {
    if (!m_evFinished.Wait(nMilliseconds)) return -1;
    CAutoLock lock(&m_csFinished);
    if (m_dwFinishedCount == 0) return -1;
    const DWORD dwIndex = m_adwFinished[m_dwFinishedHead];
    m_dwFinishedHead = (m_dwFinishedHead + 1) % SITEFINDER_MAX_SITES;
    --m_dwFinishedCount;
    return (LONG)dwIndex;
}

LONG CSiteFinder::JoinWorker(LPSITEPROBE pRecord) {
    if (pRecord->hThread == 0 || pRecord->bJoined) return pRecord->nExit;
    WaitThreadExit(pRecord->hThread, NULL);
    pRecord->bJoined = 1;
    return pRecord->nExit;
}

// ---------------------------------------------------------------------------
// The probe

void* CSiteFinder::ProbeWorker(void* lpParam) {
    LPSITEPROBE pRecord = static_cast<LPSITEPROBE>(lpParam);
    CSiteFinder* pFinder = pRecord->pFinder;
    pFinder->RunSite(pRecord);
    __atomic_store_n(&pRecord->nRunning, 0, __ATOMIC_RELEASE);
    pFinder->PushFinished(pRecord->dwIndex);
    __atomic_sub_fetch(&g_nLiveThreads, 1, __ATOMIC_SEQ_CST);
    return NULL;
}

static LPCSTR OutcomeText(int nId) {
    LPCSTR lpsz = GetMLangString(NULL, nId);
    if (lpsz != NULL && lpsz[0] != 0) return lpsz;
    switch (nId) {
        case SITEFINDER_TEXT_NO_SOCKET:
            return "probe socket not made";
        case SITEFINDER_TEXT_DIRECT:
            return "connect";
        case SITEFINDER_TEXT_RELAY_PROXY:
            return "connect through relay proxy";
        default:
            return "connect through proxy";
    }
}

void CSiteFinder::RunSite(LPSITEPROBE pRecord) {
    DWORD dwResult = SITEFINDER_ERR_PROTOCOL;
    pRecord->szResult[0] = 0;
    if (m_bConnectSlot) {
        const INT64 tmWaitStart = clib::ClockMonotonicMillis();
        for (;;) {
            if (__atomic_add_fetch(&g_nConnectSlots, 1, __ATOMIC_SEQ_CST) <=
                SITEFINDER_CONNECT_SLOTS)
                break;
            __atomic_sub_fetch(&g_nConnectSlots, 1, __ATOMIC_SEQ_CST);
            if (clib::ClockMonotonicMillis() - tmWaitStart >= (INT64)m_dwConnectWait * 1000) {
                pRecord->dwResult = SITEFINDER_ERR_PROTOCOL;
                CopyCut(pRecord->szResult, sizeof(pRecord->szResult),
                        "\xb5\xc8\xb4\xfdTCPIP.SYS\xb3\xac\xca\xb1");  // 等待TCPIP.SYS超时
                return;
            }
            if (__atomic_load_n(&m_nFinding, __ATOMIC_ACQUIRE) == 0) {
                pRecord->dwResult = SITEFINDER_ERR_PROTOCOL;
                // 等待TCPIP.SYS过程查找已经完成
                CopyCut(pRecord->szResult, sizeof(pRecord->szResult),
                        "\xb5\xc8\xb4\xfdTCPIP.SYS\xb9\xfd\xb3\xcc\xb2\xe9\xd5\xd2\xd2\xd1\xbe\xad"
                        "\xcd\xea\xb3\xc9");
                return;
            }
            usleep(10000);
        }
    }
    pRecord->tmStart = GetTickMillis();
    int nTextId;
    if (pRecord->hSocket == INVALID_SOCKET) {
        dwResult = 0;
        nTextId = SITEFINDER_TEXT_NO_SOCKET;
    } else {
        nTextId = m_Proxy.dwType != 0
                      ? (m_Proxy.dwType == 5 || m_Proxy.dwType == 6 ? SITEFINDER_TEXT_RELAY_PROXY
                                                                    : SITEFINDER_TEXT_PROXY)
                  : m_RelayProxy.dwType != 0 ? (m_RelayProxy.dwType == 5 || m_RelayProxy.dwType == 6
                                                    ? SITEFINDER_TEXT_RELAY_PROXY
                                                    : SITEFINDER_TEXT_PROXY)
                                             : SITEFINDER_TEXT_DIRECT;
        const SITEENTRY& site = m_aSites[pRecord->dwIndex];
        LPCSTR lpszHost = NULL;
        WORD wPort = 0;
        DialTarget(site.szHost, site.wPort, &lpszHost, &wPort);
        dwResult = DialWithin(pRecord->hSocket, lpszHost, wPort);
    }
    if (m_bConnectSlot) __atomic_sub_fetch(&g_nConnectSlots, 1, __ATOMIC_SEQ_CST);
    pRecord->tmEnd = GetTickMillis();
    pRecord->dwResult = dwResult;
    CopyCut(pRecord->szResult, sizeof(pRecord->szResult), OutcomeText(nTextId));
    if (dwResult != 0 || pRecord->hSocket == INVALID_SOCKET) return;
    // Through a proxy the probe goes only once the proxy has been asked for
    // a tunnel to the site.
    if (HasProxy() && !ProxyHandshake(pRecord)) return;
    IPV6ADDR local;
    BYTE abMac[6];
    DWORD dwParam = 0;
    GetProbeParams(pRecord, &local, abMac, &dwParam);
    if (ProbeSite(&local, abMac, dwParam, pRecord)) pRecord->nExit = 1;
}

static void LogStep(CClibString& strLog, INT64 tmStartSeconds, LPCSTR lpszFormat, ...)
    __attribute__((format(printf, 3, 4)));

static void LogStep(CClibString& strLog, INT64 tmStartSeconds, LPCSTR lpszFormat, ...) {
    char szLine[512];
    const int nAt = SafeSnprintf(szLine, sizeof(szLine), "\tT+%d  ",
                                 (int)(GetTickMillis() / 1000 - tmStartSeconds));
    va_list args;
    va_start(args, lpszFormat);
    SafeVsnprintf(szLine + (nAt > 0 ? nAt : 0), sizeof(szLine) - (nAt > 0 ? nAt : 0), lpszFormat,
                  args);
    va_end(args);
    strLog.AppendCStr(szLine);
}

int CSiteFinder::FindNearSite(CClibString& strLog) {
    if (__atomic_load_n(&m_nFinding, __ATOMIC_ACQUIRE) != 0 ||
        __atomic_load_n(&m_nSafeClose, __ATOMIC_ACQUIRE) == 0) {
        ClibVerifyFailed(__FILE__, __LINE__, "!m_bFinding&&m_bSafeClose");
        return -1;
    }
    strLog.Empty();
    strLog.Format("FindNearSite by core(%s %s)\r\n", __DATE__, __TIME__);
    {
        CAutoLock lock(&m_csFinished);
        m_dwFinishedHead = 0;
        m_dwFinishedCount = 0;
    }
    m_evFinished.Reset();
    const INT64 tmStart = GetTickMillis() / 1000;
    struct tm now;
    int nMillis = 0;
    clib::ClockLocalTime(&now, &nMillis);
    LogStep(
        strLog, tmStart,
        "Ready,SiteNum=%d,SleepMore=%d,WantAckNum=%d,Pole=%04d-%02d-%02d/%02d:%02d:%02d.%03d\r\n",
        (int)m_dwSiteCount, (int)m_bSleepMore, (int)WantAckNum(), now.tm_year + 1900,
        now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec, nMillis);

    for (DWORD i = 0; i < m_dwSiteCount; ++i) {
        ResetProbe(&m_aProbes[i], this, i);
        LPCSTR lpszHost = NULL;
        WORD wPort = 0;
        DialTarget(m_aSites[i].szHost, m_aSites[i].wPort, &lpszHost, &wPort);
        m_aProbes[i].hSocket = DialSocket(lpszHost);
    }
    LogStep(strLog, tmStart, "SocketsCreated\r\n");

    __atomic_store_n(&m_nFinding, 1, __ATOMIC_RELEASE);
    __atomic_store_n(&m_nSafeClose, 0, __ATOMIC_RELEASE);
    for (DWORD i = 0; i < m_dwSiteCount; ++i) {
        LPSITEPROBE pRecord = &m_aProbes[i];
        __atomic_store_n(&pRecord->nRunning, 1, __ATOMIC_RELEASE);
        __atomic_add_fetch(&g_nLiveThreads, 1, __ATOMIC_SEQ_CST);
        if (CreateThread(&CSiteFinder::ProbeWorker, pRecord, &pRecord->hThread) == 0) {
            // A site whose worker cannot start ends unanswered at once.
            __atomic_sub_fetch(&g_nLiveThreads, 1, __ATOMIC_SEQ_CST);
            __atomic_store_n(&pRecord->nRunning, 0, __ATOMIC_RELEASE);
            pRecord->hThread = 0;
            PushFinished(i);
        }
        if (m_bSleepMore) usleep(10000);
    }
    LogStep(strLog, tmStart, "ThreadsCreated\r\n");

    DWORD dwWant = WantAckNum();
    if (dwWant > m_dwSiteCount) dwWant = m_dwSiteCount;
    DWORD dwFound = 0, dwEnded = 0;
    const INT64 tmWaitStart = clib::ClockMonotonicMillis();
    const INT64 nOverall = (INT64)m_dwOverallWait * 1000;
    while (dwEnded < m_dwSiteCount) {
        const INT64 nElapsed = clib::ClockMonotonicMillis() - tmWaitStart;
        if (nElapsed > nOverall) break;
        if (dwFound >= dwWant && nElapsed >= 300) break;
        const LONG nIndex = TakeFinished(100);
        if (nIndex < 0) continue;
        LPSITEPROBE pRecord = &m_aProbes[nIndex];
        ++dwEnded;
        LogStep(strLog, tmStart, "Thread[%d] Signed,%d/%d Finished,%dms Passed...\r\n", (int)nIndex,
                (int)dwFound, (int)dwWant, (int)(clib::ClockMonotonicMillis() - tmWaitStart));
        const LONG nExit = JoinWorker(pRecord);
        LogStep(strLog, tmStart, "Thread[%d] Finished(%d)\r\n", (int)nIndex, (int)nExit);
        if (nExit == 1) {
            pRecord->bAnswered = 1;
            ++dwFound;
        }
    }

    __atomic_store_n(&m_nFinding, 0, __ATOMIC_RELEASE);
    // Workers that have not been taken yet close later: their records do
    // not count, and the finder is released only once they have ended.
    DWORD dwDelayed = 0;
    for (DWORD i = 0; i < m_dwSiteCount; ++i) {
        LPSITEPROBE pRecord = &m_aProbes[i];
        if (pRecord->hThread != 0 && !pRecord->bJoined) {
            pRecord->bAnswered = 0;
            ++dwDelayed;
        }
    }
    __atomic_store_n(&m_nSafeClose, dwDelayed == 0 ? 1 : 0, __ATOMIC_RELEASE);
    LogStep(strLog, tmStart, "Found=%d,Want=%d,DelayCloseNum=%d,Total=%d!\r\n", (int)dwFound,
            (int)dwWant, (int)dwDelayed, (int)m_dwSiteCount);
    if (dwDelayed == 0) {
        LogStep(strLog, tmStart, "CloseAllSockets...\r\n");
        CloseAllSockets(tmStart, strLog);
        LogStep(strLog, tmStart, "CloseAllSockets Done!\r\n");
    }

    int nBest = -1;
    DWORD dwBest = 0xFFFFFFFF;
    for (DWORD i = 0; i < m_dwSiteCount; ++i) {
        LPSITEPROBE p = &m_aProbes[i];
        if (!p->bAnswered || p->dwResult != 0 || p->bExclude1 || p->bExclude2 ||
            p->dwAnswerTime == 0xFFFFFFFF || p->dwMaximum == 0xFFFFFFFF ||
            p->dwCurrent == 0xFFFFFFFF)
            continue;
        p->dwScore = ScoreSite(&m_aSites[i], p);
        if (p->dwScore < dwBest) {
            dwBest = p->dwScore;
            nBest = (int)i;
        }
    }
    return nBest;
}

void CSiteFinder::CloseAllSockets(INT64 tmStart, CClibString& strLog) {
    for (DWORD i = 0; i < m_dwSiteCount; ++i) {
        LogStep(strLog, tmStart, "Socket[%d] Closing...\r\n", (int)i);
        if (m_aProbes[i].hSocket != INVALID_SOCKET) SockClose(m_aProbes[i].hSocket);
        m_aProbes[i].hSocket = INVALID_SOCKET;
        LogStep(strLog, tmStart, "Socket[%d] Closed!\r\n", (int)i);
    }
    LogStep(strLog, tmStart, "AllClosed!\r\n");
}

// ---------------------------------------------------------------------------
// Release

void CSiteFinder::SafeRelease() {
    if (__atomic_load_n(&m_nSafeClose, __ATOMIC_ACQUIRE) != 0) {
        DeleteSelf();
        return;
    }
    __atomic_add_fetch(&g_nLiveThreads, 1, __ATOMIC_SEQ_CST);
    HANDLE hThread = 0;
    if (CreateThread(&CSiteFinder::DelayedReleaseThread, this, &hThread) == 0) {
        // No thread for the wait: wait here.
        __atomic_sub_fetch(&g_nLiveThreads, 1, __ATOMIC_SEQ_CST);
        DelayedRelease();
        return;
    }
    pthread_detach((pthread_t)hThread);
}

void* CSiteFinder::DelayedReleaseThread(void* lpParam) {
    static_cast<CSiteFinder*>(lpParam)->DelayedRelease();
    __atomic_sub_fetch(&g_nLiveThreads, 1, __ATOMIC_SEQ_CST);
    return NULL;
}

void CSiteFinder::DelayedRelease() {
    for (;;) {
        DWORD dwLeft = 0;
        for (DWORD i = 0; i < m_dwSiteCount; ++i)
            if (m_aProbes[i].hThread != 0 && !m_aProbes[i].bJoined) ++dwLeft;
        if (dwLeft == 0) break;
        const LONG nIndex = TakeFinished(1000);
        if (nIndex < 0) continue;
        JoinWorker(&m_aProbes[nIndex]);
        m_aProbes[nIndex].bAnswered = 0;
    }
    __atomic_store_n(&m_nSafeClose, 1, __ATOMIC_RELEASE);
    for (DWORD i = 0; i < m_dwSiteCount; ++i) {
        if (m_aProbes[i].hSocket != INVALID_SOCKET) SockClose(m_aProbes[i].hSocket);
        m_aProbes[i].hSocket = INVALID_SOCKET;
    }
    DeleteSelf();
}
