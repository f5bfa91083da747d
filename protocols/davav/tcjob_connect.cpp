// CTcJob: the connect step of connect, log-in and reconnect jobs. It picks a
// host of the client's server group by rule, connects every host at once and
// keeps the best, or searches with worker threads first; every connection
// it opens is a probe that asks its host's load, and the best answer wins.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "safevcrt.h"
#include "safevcrt_time.h"
#include "tajobopen.h"
#include "tcbytes.h"
#include "tcclimodel.h"
#include "tcjob.h"
#include "tcloadprobe.h"
#include "tcpeer.h"
#include "tctexts.h"

// The connect step scores by the engine connect job's bands.
DWORD TcProbeScore(UINT64 tmDelay, DWORD dwBackDelay, DWORD dwConnections, DWORD dwMaximum,
                   DWORD dwWeights) {
    return TAConnectScore(dwWeights, dwConnections, dwMaximum, dwBackDelay, (INT64)tmDelay);
}

namespace {

BOOL IsUsable(const TCPROBE* p) {
    return p->tmFinish != 0 && p->bOK && !p->bException && p->dwBackDelay != 0xFFFFFFFFu;
}

}  // namespace

TCPROBE* CTcJob::FindProbe(CSkepPeer* pPeer) {
    for (CClibPtrList::CNode* p = m_Probes.GetHeadPosition(); p != NULL; p = p->pNext) {
        TCPROBE* pProbe = static_cast<TCPROBE*>(p->data);
        if (pProbe->pPeer == pPeer) return pProbe;
    }
    return NULL;
}

void CTcJob::ClearProbes(CTcPeer* pKeep) {
    for (CClibPtrList::CNode* p = m_Probes.GetHeadPosition(); p != NULL; p = p->pNext) {
        TCPROBE* pProbe = static_cast<TCPROBE*>(p->data);
        if (pProbe->pPeer != NULL) {
            if (pProbe->pPeer != pKeep) ClosePeer(pProbe->pPeer, 2, TC_OWN_CLOSE_CODE);
            pProbe->pPeer->Release();
        }
        delete pProbe;
    }
    m_Probes.RemoveAll();
}

BOOL CTcJob::StartProbe(const TCHOSTINFO& host, DWORD dwConnectTimeout) {
    CTcCliModel* pModel = GetTcCliModel();
    TCPROBE* pProbe = new (std::nothrow) TCPROBE;
    CTcPeer* pPeer = pProbe != NULL ? pModel->CreatePeer(host.bShortProfile) : NULL;
    if (pPeer == NULL) {
        delete pProbe;
        return FALSE;
    }
    memset(pProbe, 0, sizeof(*pProbe));
    pProbe->dwHostID = host.dwID;
    snprintf(pProbe->szSite, sizeof(pProbe->szSite), "%.100s(%.100s:%d)", host.szName,
             host.szAddress, (int)host.wPort);
    pProbe->dwWeights = host.dwWeights;
    pProbe->pPeer = pPeer;
    pProbe->tmStart = (UINT64)GetTickMillis();
    if (m_Probes.AddTail(pProbe) == NULL) {
        pPeer->Release();
        delete pProbe;
        return FALSE;
    }
    if (dwConnectTimeout != 0) pPeer->SetConnectTimeout(dwConnectTimeout);
    pPeer->Connect(host.szName, host.szAddress, host.wPort, TCSTEP_PROBE_CONNECT, this);
    return TRUE;
}

void CTcJob::RunSearch(const TCSITEINFO& site) {
    CTcCliModel* pModel = GetTcCliModel();
    CTcClient* pClient = GetTcClient();
    SetTitle(TCTEXT_T_THREADS);
    pModel->Log(pClient, "%s", TCTEXT_L_THREADS_START);
    CTcSiteFinder* pFinder = new (std::nothrow) CTcSiteFinder();
    int nFound = -1;
    if (pFinder != NULL) {
        pFinder->Init(pModel, pClient);
        CClibString strLog;
        nFound = pFinder->FindNearSite(strLog);
        pModel->Log(pClient, "%s", (LPCSTR)strLog);
        pModel->Log(pClient, TCTEXT_L_THREADS_DONE, nFound);
        for (DWORD i = 0; i < pFinder->GetSiteCount(); ++i) {
            const SITEPROBE* p = pFinder->GetProbe(i);
            pModel->Log(pClient, "%d,%u,%u,%d,%u,%d,%d,%u,%u,%u,%s\r\n", (int)i,
                        (unsigned)p->dwDelay, (unsigned)p->dwScore, (int)p->bAnswered,
                        (unsigned)p->dwResult, (int)p->bExclude1, (int)p->bExclude2,
                        (unsigned)p->dwBaseTime, (unsigned)p->dwCurrent, (unsigned)p->dwMaximum,
                        p->szResult);
        }
        pFinder->SafeRelease();
    }
    if (nFound < 0 || (UINT)nFound >= site.nHosts) {
        FailWithCode(TCJOBERR_CONNECT, "%s", TCTEXT_CONNECT_FAILED);
        return;
    }
    if (!StartProbe(site.aHosts[nFound], 0))
        FailWithCode(TCJOBERR_CONNECT, "%s", TCTEXT_CONNECT_FAILED);
}

void CTcJob::RunConnect() {
    SetTitle(TCTEXT_T_CONNECT);
    if (!CheckConnecting()) return;
    CTcClient* pClient = GetTcClient();
    CTcCliModel* pModel = GetTcCliModel();
    TCSITEINFO* pSite = new (std::nothrow) TCSITEINFO;
    if (pSite == NULL || !pModel->GetSiteInfo(pClient->m_dwServerGroup, pSite)) {
        delete pSite;
        FailWithCode(TCJOBERR_NO_GROUP, "%s", TCTEXT_NO_GROUP);
        return;
    }
    if (pSite->nHosts == 0) {
        delete pSite;
        FailWithCode(TCJOBERR_NO_HOSTS, "%s", TCTEXT_NO_HOSTS);
        return;
    }
    ClearProbes(NULL);
    const TCMODELSETTINGS& s = pModel->GetSettings();
    const DWORD dwKind = GetKind();
    const BOOL bSearch = dwKind == TCJOB_CONNECT ||
                         (dwKind == TCJOB_LOGIN && pSite->bFastestSearch) ||
                         (dwKind == TCJOB_RECONNECT && s.bReconnectPolicy == 1);
    if (bSearch && s.bMultiThreadFinder) {
        RunSearch(*pSite);
    } else if (bSearch) {
        SetTitle(TCTEXT_T_FAST);
        pModel->Log(pClient, "%s", TCTEXT_L_FAST_START);
        const DWORD dwTimeout = s.dwBalanceTimeout != 0   ? s.dwBalanceTimeout
                                : s.dwConnectTimeout != 0 ? s.dwConnectTimeout
                                                          : 5000;
        for (UINT i = 0; i < pSite->nHosts; ++i) StartProbe(pSite->aHosts[i], dwTimeout);
        if (m_Probes.GetCount() == 0) FailWithCode(TCJOBERR_CONNECT, "%s", TCTEXT_CONNECT_FAILED);
    } else {
        const int nHosts = (int)pSite->nHosts;
        int nIndex = 0;
        for (int i = 0; i < nHosts; ++i)
            if (pSite->aHosts[i].dwID == pSite->dwPreferredHost) {
                nIndex = i;
                break;
            }
        if (dwKind == TCJOB_RECONNECT) {
            if (pClient->m_nLastHostIndex >= 0 && pClient->m_nLastHostIndex < nHosts)
                nIndex = pClient->m_nLastHostIndex;
            if (nHosts >= 2 && pClient->m_nReconnectFailures >= 1) {
                if (s.bReconnectPolicy == 2)
                    nIndex = (nIndex + 1 + rand() % (nHosts - 1)) % nHosts;
                else if (s.bReconnectPolicy == 3)
                    nIndex = (nIndex + 1) % nHosts;
            }
        }
        pClient->m_nLastHostIndex = nIndex;
        char szTitle[300];
        snprintf(szTitle, sizeof(szTitle), TCTEXT_T_CONNECT_HOST, pSite->aHosts[nIndex].szName);
        SetTitle(szTitle);
        if (!StartProbe(pSite->aHosts[nIndex], 0))
            FailWithCode(TCJOBERR_CONNECT, "%s", TCTEXT_CONNECT_FAILED);
    }
    delete pSite;
}

void CTcJob::OnProbeEvent(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    TCPROBE* pProbe = FindProbe(pPeer);
    if (pProbe == NULL || pProbe->tmFinish != 0) return;
    CTcCliModel* pModel = GetTcCliModel();
    if (pTransaction->m_dwParam == TCSTEP_PROBE_CONNECT) {
        if (pTransaction->m_eTransaction != SKEP_TRANSACTION_CONNECTING) return;
        const BOOL bError = pTransaction->m_dwErrorType != 0 || pTransaction->m_dwErrorCode != 0;
        if (!bError) {
            const BOOL bSent = pModel->GetSettings().bBranchLoadProbe
                                   ? RequestBranchLoad(pProbe->pPeer)
                                   : RequestSiteLoad(pProbe->pPeer);
            if (bSent || HasResult()) return;
        }
        pProbe->tmFinish = (UINT64)GetTickMillis();
        pProbe->bOK = 0;
        if (bError) {
            pProbe->dwType = pTransaction->m_dwErrorType;
            pProbe->dwCode = pTransaction->m_dwErrorCode;
            snprintf(pProbe->szText, sizeof(pProbe->szText), TCTEXT_PROBE_COMM,
                     (int)pTransaction->m_dwErrorType, (int)pTransaction->m_dwErrorCode);
        } else {
            // Connected, but the load request could not be made or sent:
            // a failure of its own, never the empty result of a success
            // (a lone host would otherwise end the log-in without a peer).
            pProbe->dwType = SKEPJOB_RESULT_LOCAL;
            pProbe->dwCode = TCJOBERR_COMM;
            snprintf(pProbe->szText, sizeof(pProbe->szText), "%s", TCTEXT_COMM);
        }
        EvaluateProbes();
        return;
    }
    if (pTransaction->m_eTransaction != SKEP_TRANSACTION_REQUEST) return;
    pProbe->tmFinish = (UINT64)GetTickMillis();
    if (pProbe->tmFinish == 0) pProbe->tmFinish = 1;
    pProbe->bOK = 0;
    if (TcCheckAnswer(pProbe->pPeer, pTransaction, &pProbe->dwType, &pProbe->dwCode, pProbe->szText,
                      sizeof(pProbe->szText))) {
        const BYTE* lpBody = NULL;
        DWORD cbBody = 0, dwWord2 = 0;
        CTcPeer::GetAnswerBody(pTransaction->m_pAnsMsg, &lpBody, &cbBody);
        const WORD wFunction = pTransaction->m_pAnsMsg->m_wFunction;
        if ((wFunction != TCFUNC_BRANCH_LOAD && wFunction != TCFUNC_SITE_LOAD) ||
            !TcParseLoadAnswer(lpBody, cbBody, &pProbe->dwConnections, &pProbe->dwMaximum,
                               &dwWord2)) {
            pProbe->dwType = SKEPJOB_RESULT_LOCAL;
            pProbe->dwCode = TCJOBERR_INTERNAL;
            snprintf(pProbe->szText, sizeof(pProbe->szText), "%s", TCTEXT_INTERNAL);
        } else if (wFunction == TCFUNC_BRANCH_LOAD) {
            pProbe->dwBackDelay = dwWord2;
            if (dwWord2 == 0xFFFFFFFFu) {
                pProbe->dwType = SKEPJOB_RESULT_LOCAL;
                pProbe->dwCode = TCJOBERR_BUSY;
                pProbe->bException = 1;
                snprintf(pProbe->szText, sizeof(pProbe->szText), "%s", TCTEXT_HOST_BUSY);
            } else {
                pProbe->bOK = 1;
                snprintf(pProbe->szText, sizeof(pProbe->szText), "%s", TCTEXT_HOST_OK);
            }
        } else {
            pProbe->dwBackDelay = 100;
            pProbe->bOK = 1;
            snprintf(pProbe->szText, sizeof(pProbe->szText), "%s", TCTEXT_HOST_OK);
            if (dwWord2 & 1) {
                pProbe->bException = 1;
                pProbe->dwType = SKEPJOB_RESULT_LOCAL;
                pProbe->dwCode = TCJOBERR_BUSY;
                snprintf(pProbe->szText, sizeof(pProbe->szText), "%s", TCTEXT_HOST_BUSY);
            }
        }
    }
    EvaluateProbes();
}

void CTcJob::EvaluateProbes() {
    CTcCliModel* pModel = GetTcCliModel();
    CTcClient* pClient = GetTcClient();
    const TCMODELSETTINGS& s = pModel->GetSettings();
    TCPROBE* pBest = NULL;
    DWORD dwUsable = 0, dwFinished = 0;
    const DWORD dwCount = m_Probes.GetCount();
    for (CClibPtrList::CNode* p = m_Probes.GetHeadPosition(); p != NULL; p = p->pNext) {
        TCPROBE* pProbe = static_cast<TCPROBE*>(p->data);
        if (pProbe->tmFinish != 0) ++dwFinished;
        if (!IsUsable(pProbe)) continue;
        ++dwUsable;
        pProbe->dwScore = TcProbeScore(pProbe->tmFinish - pProbe->tmStart, pProbe->dwBackDelay,
                                       pProbe->dwConnections, pProbe->dwMaximum, pProbe->dwWeights);
        if (pBest == NULL || pProbe->dwScore < pBest->dwScore) pBest = pProbe;
    }
    if (dwFinished < dwCount) {
        if (dwUsable == 0) return;
        if (!s.bTakeFirstSite) {
            DWORD dwWant;
            if (s.dwSiteWantCount == 0)
                dwWant = dwCount < 6 ? 3 : dwCount / 2;
            else
                dwWant = s.dwSiteWantCount < 3 ? 3 : s.dwSiteWantCount;
            if (dwWant > dwCount) dwWant = dwCount;
            const UINT64 tmSince = (UINT64)GetTickMillis() - m_tmStepStart;
            if (s.dwSiteWait != 0) {
                if (dwUsable <= dwWant && tmSince < s.dwSiteWait) return;
            } else if (dwUsable < dwWant) {
                return;
            }
        }
    }
    // The outcome in the connect log.
    if (dwCount == 0) {
        pModel->Log(pClient, "%s", TCTEXT_L_NO_PROBES);
    } else if (dwCount == 1) {
        const TCPROBE* p = static_cast<const TCPROBE*>(m_Probes.GetHeadPosition()->data);
        if (pBest != NULL)
            pModel->Log(pClient, TCTEXT_L_ONE_OK, p->szSite);
        else
            pModel->Log(pClient, TCTEXT_L_ONE_FAILED, p->szSite, (int)p->dwType, (int)p->dwCode,
                        p->szText);
    } else {
        if (pBest != NULL)
            pModel->Log(pClient, TCTEXT_L_MANY_OK, pBest->szSite);
        else
            pModel->Log(pClient, "%s", TCTEXT_L_MANY_FAILED);
        for (CClibPtrList::CNode* n = m_Probes.GetHeadPosition(); n != NULL; n = n->pNext) {
            const TCPROBE* p = static_cast<const TCPROBE*>(n->data);
            const BOOL bDone = p->tmFinish != 0;
            pModel->Log(pClient, "%u,%u,%u,%s,%u,%u,%u,%u,%u,%s,%s,%u,%u,%s\r\n",
                        (unsigned)p->dwHostID, bDone && IsUsable(p) ? (unsigned)p->dwScore : 99999u,
                        bDone ? (unsigned)(p->tmFinish - p->tmStart) : 99999u, p->bOK ? "OK" : "--",
                        (unsigned)(p->dwWeights & 0xFF), (unsigned)((p->dwWeights >> 8) & 0xFF),
                        (unsigned)p->dwConnections, (unsigned)p->dwMaximum,
                        (unsigned)p->dwBackDelay, p->bException ? "YES" : "NO", p->szSite,
                        (unsigned)p->dwType, (unsigned)p->dwCode, p->szText);
        }
    }
    CTcPeer* pKeep = NULL;
    if (pBest == NULL) {
        if (dwCount == 1) {
            const TCPROBE* p = static_cast<const TCPROBE*>(m_Probes.GetHeadPosition()->data);
            CompleteWithResult(p->dwType, p->dwCode, "%s", p->szText);
        } else {
            FailWithCode(TCJOBERR_CONNECT, "%s", TCTEXT_CONNECT_FAILED);
        }
    } else if (GetKind() == TCJOB_LOGIN || GetKind() == TCJOB_RECONNECT) {
        pKeep = pBest->pPeer;
        m_dwSiteId = pBest->dwHostID;
        pClient->AttachPeer(pKeep, NULL);
        TCCONNQUALITY& q = pClient->m_Quality;
        q.dwHostID = pBest->dwHostID;
        q.dwDelay = (DWORD)(pBest->tmFinish - pBest->tmStart);
        q.dwBackDelay = pBest->dwBackDelay;
        q.dwConnections = pBest->dwConnections;
        q.dwMaximum = pBest->dwMaximum;
        q.dwScore = pBest->dwScore;
        AttachCaller(pClient, pKeep);
        ClearProbes(pKeep);
        RequestServerInfo(pClient->GetClientType(), pClient->m_dwOptionWord);
        return;
    } else {
        m_dwSiteId = pBest->dwHostID;
        CompleteWithMessage("%s", "");
    }
    ClearProbes(pKeep);
}
