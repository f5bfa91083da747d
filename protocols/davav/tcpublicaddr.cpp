// The public-address query: asks a quote host which address this client's
// connections come from. It runs once per process, on a thread of its own,
// so that no I/O thread ever waits for it; its result is remembered for all
// peers. The thread holds neither the model nor a client (it may outlive
// both): it works on a copy of its arguments and writes only the
// process-wide record below, and every wait of it is bounded.
#include "tcpublicaddr.h"

#include <netinet/in.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "bytereader.h"
#include "mt.h"
#include "profile.h"
#include "safevcrt.h"
#include "sockapi.h"
#include "tcclimodel.h"
#include "tcloadprobe.h"

namespace {

// 0x0C, u32 0, 0, u16 16, u16 16, u16 4072, 14 zero bytes.
const BYTE kRequest[26] = {0x0C, 0, 0, 0, 0, 0, 16, 0, 16, 0, 0xE8, 0x0F};

pthread_mutex_t g_Lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_Done = PTHREAD_COND_INITIALIZER;
BOOL g_bStarted = FALSE;
BOOL g_bRunning = FALSE;
BOOL g_bKnown = FALSE;
IPV6ADDR g_Address;

struct QueryArgs {
    char szHost[256];
    WORD wPort;
    char szFolder[260];
    DWORD dwWaitSeconds;
};

void* QueryThread(void* lpParam) {
    QueryArgs* pArgs = static_cast<QueryArgs*>(lpParam);
    IPV6ADDR addr;
    const BOOL bOk = TcQueryPublicAddress(pArgs->szHost, pArgs->wPort, pArgs->szFolder,
                                          pArgs->dwWaitSeconds, &addr);
    delete pArgs;
    pthread_mutex_lock(&g_Lock);
    if (bOk) {
        g_Address = addr;
        g_bKnown = TRUE;
    }
    g_bRunning = FALSE;
    pthread_cond_broadcast(&g_Done);
    pthread_mutex_unlock(&g_Lock);
    return NULL;
}

}  // namespace

BOOL TcQueryPublicAddress(LPCSTR lpszHost, WORD wPort, LPCSTR lpszFolder, DWORD dwWaitSeconds,
                          IPV6ADDR* pAddress) {
    char szHost[260];
    snprintf(szHost, sizeof(szHost), "%s", lpszHost != NULL ? lpszHost : "");
    DWORD dwPort = wPort;
    // A public host the server named is used as it is; otherwise the
    // quote hosts of connect.cfg.
    if (!IsPublicAddress(ParseIPAddress(szHost)) && lpszFolder != NULL) {
        char szFile[260];
        const size_t n = strlen(lpszFolder);
        if (n + strlen("connect.cfg") < sizeof(szFile)) {
            snprintf(szFile, sizeof(szFile), "%sconnect.cfg", lpszFolder);
            const int nHosts = (int)GetPrivateProfileInt("HQHOST", "HostNum", 0, szFile);
            const int nPrimary = (int)GetPrivateProfileInt("HQHOST", "PrimaryHost", 0, szFile);
            int nIndex = -1;
            if (nPrimary >= 0 && nPrimary < nHosts)
                nIndex = nPrimary;
            else if (nHosts >= 1)
                nIndex = rand() % nHosts;
            if (nIndex >= 0) {
                char szKey[32], szAddress[260];
                snprintf(szKey, sizeof(szKey), "IPAddress%02d", nIndex + 1);
                GetPrivateProfileString("HQHOST", szKey, "", szAddress, sizeof(szAddress), szFile);
                snprintf(szKey, sizeof(szKey), "Port%02d", nIndex + 1);
                const DWORD dwFilePort = GetPrivateProfileInt("HQHOST", szKey, 7709, szFile);
                if (szAddress[0] != 0) {
                    snprintf(szHost, sizeof(szHost), "%s", szAddress);
                    dwPort = dwFilePort;
                }
            }
        }
    }
    // The connection is opened as the trading host search opens its probes:
    // within the finder's connect wait, so that a silent host cannot hold
    // the thread for the system's SYN time-out, and through a proxy when
    // the finder has one. The model gives its finders no proxy settings, so
    // this one needs no set-up from it (and the thread keeps no reference
    // to the model). The socket's family is the dialled host's.
    CTcSiteFinder* pFinder = new (std::nothrow) CTcSiteFinder();
    if (pFinder == NULL) return FALSE;
    DWORD dwError = 0;
    const SOCKET hSocket = pFinder->ConnectSocket(szHost, (WORD)dwPort, &dwError);
    pFinder->SafeRelease();
    if (hSocket == INVALID_SOCKET) return FALSE;
    BOOL bOk = SockSendAll(hSocket, kRequest, sizeof(kRequest), &dwError) == 0;
    BYTE abHeader[16];
    if (bOk) bOk = SockRecvWait(hSocket, abHeader, 16, 0, 16, (int)dwWaitSeconds, &dwError) == 16;
    char* lpBody = NULL;
    if (bOk) {
        const int cbBody = CByteReader(abHeader, sizeof(abHeader)).U16At(12);
        if (cbBody >= TC_PUBLIC_ADDRESS_BUFFER) bOk = FALSE;
        // The text always stays terminated: the buffer is one byte longer
        // than any length the header can give.
        lpBody = bOk ? new (std::nothrow) char[TC_PUBLIC_ADDRESS_BUFFER] : NULL;
        bOk = bOk && lpBody != NULL;
        if (bOk) {
            memset(lpBody, 0, TC_PUBLIC_ADDRESS_BUFFER);
            bOk = cbBody == 0 || SockRecvWait(hSocket, lpBody, cbBody, 0, cbBody,
                                              (int)dwWaitSeconds, &dwError) == cbBody;
        }
    }
    SockClose(hSocket);
    if (bOk) {
        const IPV6ADDR addr = ParseIPAddress(lpBody);
        *pAddress = addr;
    }
    delete[] lpBody;
    return bOk;
}

BOOL CTcCliModel::StartPublicAddressQuery(CTcClient*, LPCSTR lpszHost, WORD wPort) {
    pthread_mutex_lock(&g_Lock);
    if (g_bStarted) {
        pthread_mutex_unlock(&g_Lock);
        return FALSE;
    }
    g_bStarted = TRUE;
    QueryArgs* pArgs = new (std::nothrow) QueryArgs;
    if (pArgs == NULL) {
        pthread_mutex_unlock(&g_Lock);
        return FALSE;
    }
    snprintf(pArgs->szHost, sizeof(pArgs->szHost), "%s", lpszHost != NULL ? lpszHost : "");
    pArgs->wPort = wPort;
    GetModuleDirectory(NULL, pArgs->szFolder, sizeof(pArgs->szFolder));
    const size_t n = strlen(pArgs->szFolder);
    if (n > 0 && n < sizeof(pArgs->szFolder) - 1 && pArgs->szFolder[n - 1] != '/') {
        pArgs->szFolder[n] = '/';
        pArgs->szFolder[n + 1] = 0;
    }
    if (m_szPublicAddrFolder[0] != 0)
        snprintf(pArgs->szFolder, sizeof(pArgs->szFolder), "%s", m_szPublicAddrFolder);
    pArgs->dwWaitSeconds = m_Settings.dwPublicAddrWait != 0 ? m_Settings.dwPublicAddrWait : 10;
    pthread_t thread;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    g_bRunning = pthread_create(&thread, &attr, &QueryThread, pArgs) == 0;
    pthread_attr_destroy(&attr);
    if (!g_bRunning) delete pArgs;
    pthread_mutex_unlock(&g_Lock);
    return TRUE;
}

BOOL CTcCliModel::GetRememberedPublicAddress(IPV6ADDR* pAddr) {
    pthread_mutex_lock(&g_Lock);
    const BOOL bKnown = g_bKnown;
    if (bKnown) *pAddr = g_Address;
    pthread_mutex_unlock(&g_Lock);
    return bKnown;
}

void CTcCliModel::RememberPublicAddress(const IPV6ADDR& addr) {
    pthread_mutex_lock(&g_Lock);
    g_Address = addr;
    g_bKnown = TRUE;
    pthread_mutex_unlock(&g_Lock);
}

BOOL CTcCliModel::WaitPublicAddressQuery(DWORD dwMilliseconds) {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    ts.tv_sec += dwMilliseconds / 1000;
    ts.tv_nsec += (long)(dwMilliseconds % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
        ++ts.tv_sec;
        ts.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&g_Lock);
    int rc = 0;
    while (g_bRunning && rc == 0) rc = pthread_cond_timedwait(&g_Done, &g_Lock, &ts);
    const BOOL bDone = !g_bRunning;
    pthread_mutex_unlock(&g_Lock);
    return bDone;
}

void CTcCliModel::ResetPublicAddressForTest() {
    pthread_mutex_lock(&g_Lock);
    while (g_bRunning) pthread_cond_wait(&g_Done, &g_Lock);
    g_bStarted = FALSE;
    g_bKnown = FALSE;
    memset(&g_Address, 0, sizeof(g_Address));
    pthread_mutex_unlock(&g_Lock);
}
