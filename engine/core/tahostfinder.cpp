// The engine's fastest-host probe: the probe request of the client's family,
// the answer read by the family's packet length and expanded within the
// probe buffer, and the score of a host's figures.
#include "tahostfinder.h"

#include <zlib.h>

#include <new>

#include "rovedcore.h"
#include "safevcrt.h"
#include "sockapi.h"
#include "taclient.h"

#define TAFINDER_TEXT_PROTOCOL "\xd0\xad\xd2\xe9\xb2\xbb\xd6\xa7\xb3\xd6"  // 协议不支持
#define TAFINDER_TEXT_UNPACK "\xbd\xe2\xb0\xfc\xca\xa7\xb0\xdc"            // 解包失败
// 查找最快主站发送失败,%d
#define TAFINDER_TEXT_SEND \
    "\xb2\xe9\xd5\xd2\xd7\xee\xbf\xec\xd6\xf7\xd5\xbe\xb7\xa2\xcb\xcd\xca\xa7\xb0\xdc,%d"
// 查找最快主站接收失败,%d
#define TAFINDER_TEXT_RECV \
    "\xb2\xe9\xd5\xd2\xd7\xee\xbf\xec\xd6\xf7\xd5\xbe\xbd\xd3\xca\xd5\xca\xa7\xb0\xdc,%d"

static void SetResult(LPSITEPROBE pRecord, DWORD dwCode, LPCSTR lpszText) {
    pRecord->dwResult = dwCode;
    SafeSnprintf(pRecord->szResult, sizeof(pRecord->szResult), "%s", lpszText);
}

CTAHostFinder::CTAHostFinder() : m_pEngine(NULL), m_pClient(NULL) {}

CTAHostFinder::~CTAHostFinder() {
    if (m_pClient != NULL) m_pClient->Release();
    // Workers may outlive the connect job that started them: the engine
    // (and the pools its clients live in) stays until the finder goes.
    if (m_pEngine != NULL) m_pEngine->CSkepCliModel::Release();
}

void CTAHostFinder::Setup(CTAEngine* pEngine, CTAClient* pClient) {
    if (pEngine != NULL) pEngine->CSkepCliModel::AddRef();
    if (m_pEngine != NULL) m_pEngine->CSkepCliModel::Release();
    m_pEngine = pEngine;
    if (pClient != NULL) pClient->AddRef();
    if (m_pClient != NULL) m_pClient->Release();
    m_pClient = pClient;
    if (pClient != NULL) SetFamily(pClient->GetFamilyType());
    if (pEngine == NULL || pClient == NULL) return;
    const TAPROXYINFO& proxy = pEngine->GetProxy();
    SetProxy(proxy.dwType, proxy.szServer, proxy.wPort, proxy.bAuthorization, proxy.szUsername,
             proxy.szPassword);
    SetProxyDNS(proxy.bDNS);
    SetProxyDomain(proxy.szDomain);
    SetProxyExclude(proxy.szExclude);
    const TAZAVPROXYINFO& relay = pEngine->GetRelayProxy();
    SetZavProxy(relay.dwType, relay.szServer, relay.wPort);
    CAutoLock lock(&pEngine->GetClusters()->m_lock);
    CTACluster* pCluster = pClient->GetCluster();
    if (pCluster == NULL) return;
    for (UINT i = 0; i < pCluster->GetHostCount(); ++i) {
        const CTAHost* pHost = pCluster->GetHostAt(i);
        AddSite(pHost->m_strAddr, pHost->m_wPort, pHost->m_dwWeightFactor);
    }
}

DWORD CTAHostFinder::WantAckNumOf(DWORD n) {
    DWORD dwWant;
    if (n < 3)
        dwWant = 2;
    else if (n < 8)
        dwWant = 2 * n / 3;
    else if (n < 18)
        dwWant = n / 2;
    else if (n <= 56)
        dwWant = n / 3;
    else
        dwWant = 18;
    return dwWant < n ? dwWant : n;
}

DWORD CTAHostFinder::WantAckNum() { return WantAckNumOf(m_dwSiteCount); }

DWORD CTAHostFinder::Score(DWORD dwWeight, DWORD dwAnswerTime, DWORD dwDelay, DWORD dwCurrent,
                           DWORD dwMaximum) {
    DWORD dwA = dwWeight & 0xFF, dwT = (dwWeight >> 8) & 0xFF, dwB = (dwWeight >> 16) & 0xFF;
    if (dwA > 100) dwA = 100;
    if (dwB > 100) dwB = 100;
    INT64 nTime = (INT64)dwAnswerTime + dwDelay;
    if (dwT != 0) nTime = nTime > (INT64)dwT ? nTime - dwT : 0;
    const INT64 nLoad = dwMaximum == 0 ? 0 : (INT64)dwCurrent * 100 / dwMaximum;
    const double t = (double)nTime / 10.0;
    double raw;
    if (nLoad >= 91)
        raw = 3.0 * (double)nLoad + 7.0 * t;
    else if (nTime < 81)
        raw = (double)nLoad + 9.0 * t;
    else
        raw = 2.0 * (double)nLoad + 8.0 * t;
    UINT64 u = raw >= 4294967295.0 ? 0xFFFFFFFFull : (UINT64)raw;
    u = u * (100 - dwA) / 100;
    u = u * (100 - dwB) / 100;
    return (DWORD)u;
}

DWORD CTAHostFinder::ScoreSite(const SITEENTRY* pSite, LPSITEPROBE pRecord) {
    return Score(pSite->dwWeight, pRecord->dwAnswerTime, pRecord->dwDelay, pRecord->dwCurrent,
                 pRecord->dwMaximum);
}

int CTAHostFinder::RecvPacket(SOCKET hSocket, LPBYTE lpBuffer, DWORD cbCapacity,
                              LPSITEPROBE pRecord) {
    DWORD cbHeld = 0;
    for (;;) {
        const DWORD dwNeed = ProbeAnswerLength(m_dwFamily, lpBuffer, cbCapacity, cbHeld);
        if (dwNeed == 0 || dwNeed >= cbCapacity) {
            if (pRecord->dwResult == 0) pRecord->dwResult = SITEFINDER_ERR_UNPACK;
            return -1;
        }
        if (cbHeld >= dwNeed) return (int)cbHeld;
        DWORD dwError = 0;
        const int n = SockRecvWait(hSocket, lpBuffer, (int)cbCapacity, (int)cbHeld, (int)dwNeed,
                                   (int)m_dwRecvWait, &dwError);
        if (n <= 0) {
            pRecord->dwResult = dwError != 0 ? dwError : SOCKERR_CLOSED;
            return -1;
        }
        cbHeld = (DWORD)n;
    }
}

BOOL CTAHostFinder::ProbeSite(const IPV6ADDR* pAddr, const BYTE* pMac, DWORD dwParam,
                              LPSITEPROBE pRecord) {
    (void)dwParam;
    if (m_pClient == NULL) {
        SetResult(pRecord, SITEFINDER_ERR_PROTOCOL, TAFINDER_TEXT_PROTOCOL);
        return FALSE;
    }
    LPBYTE lpBuffer = new (std::nothrow) BYTE[TAHOSTFINDER_BUFFER];
    LPBYTE lpPacked = new (std::nothrow) BYTE[TAHOSTFINDER_BUFFER];
    BOOL bOk = FALSE;
    do {
        if (lpBuffer == NULL || lpPacked == NULL) {
            SetResult(pRecord, SITEFINDER_ERR_PROTOCOL, TAFINDER_TEXT_PROTOCOL);
            break;
        }
        // The request.
        DWORD cbHeader = 0, cbOption = 0, cbBody = 0;
        WORD wFunction = 0;
        if (!InitProbeRequest(m_dwFamily, lpBuffer, TAHOSTFINDER_BUFFER, m_pClient->GetKindByte(),
                              &cbHeader, &cbOption) ||
            !m_pClient->BuildProbeRequest(pAddr, pMac, lpBuffer + cbHeader + cbOption,
                                          TAHOSTFINDER_BUFFER - cbHeader - cbOption, &wFunction,
                                          &cbBody) ||
            cbBody > 0xFFFF || cbBody > TAHOSTFINDER_BUFFER - cbHeader - cbOption ||
            !FinishProbeRequest(m_dwFamily, lpBuffer, TAHOSTFINDER_BUFFER, wFunction,
                                (WORD)cbBody)) {
            SetResult(pRecord, SITEFINDER_ERR_PROTOCOL, TAFINDER_TEXT_PROTOCOL);
            break;
        }
        DWORD dwError = 0;
        if (!SendAll(pRecord->hSocket, lpBuffer, cbHeader + cbOption + cbBody, &dwError)) {
            pRecord->dwResult = dwError;
            SafeSnprintf(pRecord->szResult, sizeof(pRecord->szResult), TAFINDER_TEXT_SEND,
                         (int)dwError);
            break;
        }
        // The answer.
        pRecord->dwResult = 0;
        const int nHeld = RecvPacket(pRecord->hSocket, lpBuffer, TAHOSTFINDER_BUFFER, pRecord);
        if (nHeld <= 0) {
            SafeSnprintf(pRecord->szResult, sizeof(pRecord->szResult), TAFINDER_TEXT_RECV,
                         (int)pRecord->dwResult);
            if (pRecord->dwResult == 0) pRecord->dwResult = SOCKERR_CLOSED;
            break;
        }
        DWORD dwCompression = 0, dwCipher = 0, cbPacked = 0, cbRaw = 0;
        if (!ParseProbeAnswer(m_dwFamily, lpBuffer, (DWORD)nHeld, &dwCompression, &dwCipher,
                              &cbHeader, &cbOption, &cbPacked, &cbRaw) ||
            (dwCompression != 0 && dwCompression != 3) || dwCipher != 0 ||
            cbHeader + cbOption + cbPacked > (DWORD)nHeld) {
            SetResult(pRecord, SITEFINDER_ERR_UNPACK, TAFINDER_TEXT_UNPACK);
            break;
        }
        LPBYTE lpBody = lpBuffer + cbHeader + cbOption;
        DWORD cbBodyNow = cbPacked;
        if (dwCompression == 3) {
            // Expanded in place of the packed bytes: the raw length the
            // header claims must fit what is left of the probe buffer.
            const DWORD cbRoom = TAHOSTFINDER_BUFFER - cbHeader - cbOption;
            if (cbRaw > cbRoom) {
                SetResult(pRecord, SITEFINDER_ERR_UNPACK, TAFINDER_TEXT_UNPACK);
                break;
            }
            memcpy(lpPacked, lpBody, cbPacked);
            uLongf cbOut = cbRaw;
            if (uncompress(lpBody, &cbOut, lpPacked, cbPacked) != Z_OK || cbOut != cbRaw) {
                SetResult(pRecord, SITEFINDER_ERR_UNPACK, TAFINDER_TEXT_UNPACK);
                break;
            }
            cbBodyNow = (DWORD)cbOut;
        }
        if (!m_pClient->ParseProbeAnswer(lpBody, cbBodyNow, pRecord)) {
            SetResult(pRecord, SITEFINDER_ERR_PROTOCOL, TAFINDER_TEXT_PROTOCOL);
            break;
        }
        pRecord->dwResult = 0;
        bOk = TRUE;
    } while (0);
    delete[] lpBuffer;
    delete[] lpPacked;
    return bOk;
}
