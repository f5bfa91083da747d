// The load probe: requests and answers of functions 3000 and 3010, the
// trading variant of the fastest-host finder, and the load requests of the
// connect step's probe connections.
#include "tcloadprobe.h"

#include <string.h>

#include <new>

#include "bytereader.h"
#include "safevcrt.h"
#include "sockapi.h"
#include "tahostfinder.h"
#include "tapeercodec.h"
#include "tcbytes.h"
#include "tcclient.h"
#include "tcclimodel.h"
#include "tcjob.h"
#include "tcpeer.h"
#include "tctexts.h"

void TcBuildLoadRequest(LPBYTE p, DWORD dwRequestNo, BOOL bBranch, WORD wBranch) {
    memset(p, 0, TCLOAD_REQUEST);
    p[0] = TCPEER_KIND;
    TcPut32(p + 1, dwRequestNo);
    p[5] = 0;
    TcPut16(p + 6, 2);
    TcPut16(p + 8, 2);
    TcPut16(p + 10, bBranch ? TCFUNC_BRANCH_LOAD : TCFUNC_SITE_LOAD);
    TcPut16(p + 12, bBranch ? wBranch : 0);
}

BOOL TcParseLoadAnswer(const BYTE* lpBody, DWORD cbBody, DWORD* pdwConnections, DWORD* pdwMaximum,
                       DWORD* pdwWord2) {
    if (lpBody == NULL || cbBody < 12) return FALSE;
    CByteReader body(lpBody, cbBody);
    *pdwConnections = body.U32At(0);
    *pdwMaximum = body.U32At(4);
    *pdwWord2 = body.U32At(8);
    return TRUE;
}

// ---- CTcSiteFinder ----------------------------------------------------------------

CTcSiteFinder::CTcSiteFinder() : m_pModel(NULL), m_pClient(NULL), m_bBranch(0), m_wBranch(0) {}

CTcSiteFinder::~CTcSiteFinder() {
    if (m_pClient != NULL) SKEP_DELREF(m_pClient);
}

void CTcSiteFinder::Init(CTcCliModel* pModel, CTcClient* pClient) {
    m_pModel = pModel;
    if (pClient != NULL) SKEP_ADDREF(pClient);
    if (m_pClient != NULL) SKEP_DELREF(m_pClient);
    m_pClient = pClient;
    if (pModel == NULL) return;
    // The workers read only these copies, never the model or the client.
    m_bBranch = pModel->GetSettings().bBranchLoadProbe;
    m_wBranch = pClient != NULL ? pClient->GetRequestBranch() : 0;
    TCSITEINFO* pSite = new (std::nothrow) TCSITEINFO;
    if (pSite == NULL) return;
    if (pModel->GetSiteInfo(pClient != NULL ? pClient->m_dwServerGroup : 0, pSite))
        for (UINT i = 0; i < pSite->nHosts; ++i)
            AddSite(pSite->aHosts[i].szAddress, pSite->aHosts[i].wPort, pSite->aHosts[i].dwWeights);
    delete pSite;
}

DWORD CTcSiteFinder::WantAckNum() { return CTAHostFinder::WantAckNumOf(m_dwSiteCount); }

int CTcSiteFinder::RecvPacket(SOCKET hSocket, LPBYTE lpBuffer, DWORD cbCapacity,
                              LPSITEPROBE pRecord) {
    DWORD dwError = 0;
    // A receive may bring more than it waited for: what is held counts.
    const int nHeader = cbCapacity < TCPEER_ANSWER_HEADER
                            ? -1
                            : SockRecvWait(hSocket, lpBuffer, (int)cbCapacity, 0,
                                           TCPEER_ANSWER_HEADER, (int)m_dwRecvWait, &dwError);
    if (nHeader < TCPEER_ANSWER_HEADER) {
        pRecord->dwResult = SITEFINDER_ERR_UNPACK;
        return -1;
    }
    CByteReader header(lpBuffer, (size_t)nHeader);
    const DWORD cbPacked = header.U16At(12);
    const DWORD cbRaw = header.U16At(14);
    const BOOL bCompressed = (lpBuffer[4] & 0x10) != 0;
    const DWORD cbPacket = TCPEER_ANSWER_HEADER + cbPacked;
    if (cbPacket > cbCapacity || TCPEER_ANSWER_HEADER + cbRaw > cbCapacity) {
        pRecord->dwResult = SITEFINDER_ERR_UNPACK;
        return -1;
    }
    if ((DWORD)nHeader < cbPacket &&
        SockRecvWait(hSocket, lpBuffer, (int)cbCapacity, nHeader, (int)cbPacket, (int)m_dwRecvWait,
                     &dwError) < (int)cbPacket) {
        pRecord->dwResult = SITEFINDER_ERR_UNPACK;
        return -1;
    }
    if (!bCompressed) return (int)cbPacket;
    LPBYTE lpPlain = new (std::nothrow) BYTE[cbRaw != 0 ? cbRaw : 1];
    const BOOL bOk = lpPlain != NULL &&
                     TAZlibUncompress(lpPlain, cbRaw, lpBuffer + TCPEER_ANSWER_HEADER, cbPacked);
    if (bOk) memcpy(lpBuffer + TCPEER_ANSWER_HEADER, lpPlain, cbRaw);
    delete[] lpPlain;
    if (!bOk) {
        pRecord->dwResult = SITEFINDER_ERR_UNPACK;
        return -1;
    }
    return (int)(TCPEER_ANSWER_HEADER + cbRaw);
}

BOOL CTcSiteFinder::ProbeSite(const IPV6ADDR*, const BYTE*, DWORD, LPSITEPROBE pRecord) {
    BYTE abRequest[TCLOAD_REQUEST];
    TcBuildLoadRequest(abRequest, 0, m_bBranch, m_wBranch);
    DWORD dwError = 0;
    if (!SendAll(pRecord->hSocket, abRequest, sizeof(abRequest), &dwError)) {
        pRecord->dwResult = dwError != 0 ? dwError : SOCKERR_CLOSED;
        SafeSnprintf(pRecord->szResult, sizeof(pRecord->szResult), "%s", TCTEXT_P_SEND_FAILED);
        return FALSE;
    }
    LPBYTE lpBuffer = new (std::nothrow) BYTE[TCLOAD_BUFFER];
    const int n =
        lpBuffer != NULL ? RecvPacket(pRecord->hSocket, lpBuffer, TCLOAD_BUFFER, pRecord) : -1;
    DWORD dwConnections = 0, dwMaximum = 0, dwWord2 = 0;
    const BOOL bOk =
        n >= TCPEER_ANSWER_HEADER &&
        TcParseLoadAnswer(lpBuffer + TCPEER_ANSWER_HEADER, (DWORD)n - TCPEER_ANSWER_HEADER,
                          &dwConnections, &dwMaximum, &dwWord2);
    delete[] lpBuffer;
    if (!bOk) {
        if (pRecord->dwResult == 0) pRecord->dwResult = SITEFINDER_ERR_UNPACK;
        SafeSnprintf(pRecord->szResult, sizeof(pRecord->szResult), "%s", TCTEXT_P_RECV_FAILED);
        return FALSE;
    }
    SafeSnprintf(pRecord->szResult, sizeof(pRecord->szResult), "%s", TCTEXT_P_OK);
    pRecord->dwResult = 0;
    pRecord->bExclude1 = 0;  // busy
    pRecord->dwMaximum = dwMaximum;
    pRecord->dwCurrent = dwConnections;
    if (m_bBranch) {
        pRecord->bExclude2 = 0;
        pRecord->dwBaseTime = dwWord2;
        if (dwWord2 == 0xFFFFFFFFu) pRecord->bExclude1 = 1;
    } else {
        pRecord->bExclude2 = (BYTE)(dwWord2 & 1);
        pRecord->dwBaseTime = 0;
    }
    return TRUE;
}

DWORD CTcSiteFinder::Metric(DWORD dwWeights, DWORD dwMeasured, DWORD dwBackDelay,
                            DWORD dwConnections, DWORD dwMaximum) {
    // The same bands as the engine's host finder.
    return CTAHostFinder::Score(dwWeights, dwMeasured, dwBackDelay, dwConnections, dwMaximum);
}

DWORD CTcSiteFinder::ScoreSite(const SITEENTRY* pSite, LPSITEPROBE pRecord) {
    const INT64 nMeasured =
        pRecord->tmEnd > pRecord->tmStart ? pRecord->tmEnd - pRecord->tmStart : 0;
    pRecord->dwDelay = (DWORD)nMeasured;
    return Metric(pSite->dwWeight, (DWORD)nMeasured, pRecord->dwBaseTime, pRecord->dwCurrent,
                  pRecord->dwMaximum);
}

// ---- Load requests of the connect step's probe connections --------------------------

namespace {

BOOL SendLoadRequest(CTcJob* pJob, CTcPeer* pPeer, DWORD dwStep, BOOL bBranch, WORD wBranch) {
    if (pPeer == NULL) return FALSE;
    LPSKEPTRANSACTION t = pPeer->NewRequest(dwStep, bBranch ? TCFUNC_BRANCH_LOAD : TCFUNC_SITE_LOAD,
                                            TCPEER_HEAP_CONTROL, 0, 0, __FILE__, __LINE__);
    LPBYTE lpBody = NULL;
    if (t == NULL || !pPeer->GetRequestBody(t->m_pReqMsg, NULL, &lpBody, NULL)) {
        if (t != NULL) pPeer->ReleaseRequest(t);
        return FALSE;
    }
    TcPut16(lpBody, bBranch ? wBranch : 0);
    t->m_pReqMsg->m_cbBody = 2;
    return pJob->SendRequest(t, pPeer);
}

}  // namespace

BOOL CTcJob::RequestSiteLoad(CTcPeer* pPeer) {
    SetTitle(TCTEXT_T_SITE_LOAD);
    return SendLoadRequest(this, pPeer, TCSTEP_SITE_LOAD, FALSE, 0);
}

BOOL CTcJob::RequestBranchLoad(CTcPeer* pPeer) {
    SetTitle(TCTEXT_T_BRANCH_LOAD);
    if (!CheckConnecting()) return FALSE;
    return SendLoadRequest(this, pPeer, TCSTEP_BRANCH_LOAD, TRUE,
                           GetTcClient()->GetRequestBranch());
}
