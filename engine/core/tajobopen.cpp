// The connect job: picks the hosts to try, opens one engine peer per host,
// lets each connected host answer the client's loader request, scores the
// answers and binds the best peer to the client.
#include "tajobopen.h"

#include <new>

#include "safevcrt.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"
#include "tahostfinder.h"
#include "tajobtexts.h"
#include "talog.h"
#include "tapeer.h"

IMPLEMENT_RTCLASS(CTAJob_Open, CTAOriginJob)

#define TATEXT_CONNECTING "\xd5\xfd\xd4\xda\xbd\xa8\xc1\xa2\xc1\xac\xbd\xd3"  // 正在建立连接
#define TATEXT_CONFIG "\xb7\xfe\xce\xf1\xc6\xf7\xc5\xe4\xd6\xc3\xb4\xed\xce\xf3"  // 服务器配置错误
// 配置错误,找不到当前主站设置
#define TATEXT_NO_HOST                                                                  \
    "\xc5\xe4\xd6\xc3\xb4\xed\xce\xf3,\xd5\xd2\xb2\xbb\xb5\xbd\xb5\xb1\xc7\xb0\xd6\xf7" \
    "\xd5\xbe\xc9\xe8\xd6\xc3"
// 环境故障,PEER资源不足
#define TATEXT_NO_PEER "\xbb\xb7\xbe\xb3\xb9\xca\xd5\xcf,PEER\xd7\xca\xd4\xb4\xb2\xbb\xd7\xe3"
// 网络故障,查找最快主站失败
#define TATEXT_NO_FASTEST                                                               \
    "\xcd\xf8\xc2\xe7\xb9\xca\xd5\xcf,\xb2\xe9\xd5\xd2\xd7\xee\xbf\xec\xd6\xf7\xd5\xbe" \
    "\xca\xa7\xb0\xdc"
// 服务器连接正常。
#define TATEXT_SERVER_OK "\xb7\xfe\xce\xf1\xc6\xf7\xc1\xac\xbd\xd3\xd5\xfd\xb3\xa3\xa1\xa3"

TACONNECTENTRY::TACONNECTENTRY()
    : pPeer(NULL),
      tmStart(0),
      tmConnected(0),
      tmLoaded(0),
      bDone(0),
      tmDone(0),
      bSuccess(0),
      dwResultType(0),
      dwResultCode(0),
      dwCurrent(0),
      dwMaximum(0),
      dwBaseTime(0),
      dwExclude(0),
      dwScore(0) {
    szResult[0] = 0;
}

void TACONNECTENTRY::Accept(LPCSTR lpszText, DWORD dwCurrentLoad, DWORD dwMaximumLoad,
                            DWORD dwBase) {
    bSuccess = 1;
    SafeSnprintf(szResult, sizeof(szResult), "%s", lpszText);
    dwCurrent = dwCurrentLoad;
    dwMaximum = dwMaximumLoad;
    dwBaseTime = dwBase;
    dwExclude = 0;
}

void TACONNECTENTRY::Refuse(DWORD dwType, DWORD dwCode, LPCSTR lpszText, BOOL bExclude) {
    bSuccess = 0;
    dwResultType = dwType;
    dwResultCode = dwCode;
    SafeSnprintf(szResult, sizeof(szResult), "%s", lpszText);
    dwExclude = bExclude ? 1 : 0;
}

const BYTE* TALoaderAnswerBody(CSkepPeer* pPeer, LPSKEPMSG pAnswer, DWORD cbMin) {
    CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
    LPBYTE lpOption = NULL, lpBody = NULL;
    DWORD cbOption = 0, cbBody = 0;
    if (pTAPeer == NULL || pAnswer == NULL ||
        !pTAPeer->SplitAnswer(pAnswer, &lpOption, &cbOption, &lpBody, &cbBody) || lpBody == NULL ||
        cbBody < cbMin)
        return NULL;
    return lpBody;
}

DWORD TAConnectScore(DWORD dwWeight, DWORD dwCurrent, DWORD dwMaximum, DWORD dwBaseTime,
                     INT64 nElapsed) {
    DWORD dwA = dwWeight & 0xFF, dwT = (dwWeight >> 8) & 0xFF, dwB = (dwWeight >> 16) & 0xFF;
    if (dwA > 100) dwA = 100;
    if (dwB > 100) dwB = 100;
    INT64 nTime = (INT64)dwBaseTime + nElapsed;
    if (dwT != 0) nTime = nTime > (INT64)dwT ? nTime - dwT : 0;
    if (nTime < 0) nTime = 0;
    const INT64 nLoad = (INT64)dwCurrent * 100 / (dwMaximum == 0 ? 1 : dwMaximum);
    const double t = (double)nTime / 10.0;
    double raw;
    if (nLoad < 81)
        raw = (double)nLoad + 9.0 * t;
    else if (nLoad < 91)
        raw = 2.0 * (double)nLoad + 8.0 * t;
    else
        raw = 3.0 * (double)nLoad + 7.0 * t;
    UINT64 u = raw >= 4294967295.0 ? 0xFFFFFFFFull : (UINT64)raw;
    u = u * (100 - dwA) / 100;
    u = u * (100 - dwB) / 100;
    return (DWORD)u;
}

CTAJob_Open::CTAJob_Open()
    : m_bConnectOnly(0),
      m_bUseBalance(0),
      m_dwConnectTimeout(0),
      m_dwSlidWindow(0),
      m_bIPv6Given(0),
      m_bUseIPv6(0),
      m_dwTaskMode(TASK_DIRECT_CONNECT),
      m_tmConnectStart(0),
      m_Entries(10),
      m_pChosen(NULL),
      m_bWatched(0) {
    m_bNeedConnect = 0;
    memset(&m_PeerOpt, 0, sizeof(m_PeerOpt));
    TALog(TALOG_DETAIL, "CTAJob_Open()");
}

CTAJob_Open::~CTAJob_Open() {
    TALog(TALOG_DETAIL, "~CTAJob_Open()");
    TALog(TALOG_DETAIL, "Loader Info.0x%p,%s", (void*)this, (LPCSTR)m_strLoaderInfo);
    CloseEntries(NULL);
    ReleaseEntries();
    while (!m_Entries.IsEmpty()) delete static_cast<TACONNECTENTRY*>(m_Entries.RemoveHead());
}

BOOL CTAJob_Open::DelayConstruct(CTAEngine* pEngine, CTAClient* pClient, DWORD dwKind,
                                 DWORD dwFlags, UINT64 u64Data) {
    if (!CTAOriginJob::DelayConstruct(pEngine, pClient, dwKind, dwFlags, u64Data)) return FALSE;
    m_PeerOpt = pEngine->GetDefaultPeerOptions();
    return TRUE;
}

const TACONNECTENTRY* CTAJob_Open::GetEntry(UINT nIndex) const {
    UINT n = 0;
    for (CClibPtrList::CNode* p = m_Entries.GetHeadPosition(); p != NULL; p = p->pNext, ++n)
        if (n == nIndex) return static_cast<const TACONNECTENTRY*>(p->data);
    return NULL;
}

// ---- Properties ------------------------------------------------------------

static void CopyText(char* pDest, size_t nSize, LPCSTR lpszText) {
    SafeSnprintf(pDest, (int)nSize, "%s", lpszText != NULL ? lpszText : "");
}

int CTAJob_Open::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "UseCustomHost") == 0 || strcmp(lpszName, "UseCustomHostEx") == 0) {
        const BOOL bEx = lpszName[13] == 'E';
        LPCSTR lpszHostName = va_arg(args, LPCSTR);
        LPCSTR lpszAddr = va_arg(args, LPCSTR);
        const WORD wPort = (WORD)va_arg(args, unsigned);
        const DWORD dwWeight = va_arg(args, DWORD);
        LPCSTR lpszAddr6 = bEx ? va_arg(args, LPCSTR) : NULL;
        const int nUse6 = bEx ? va_arg(args, int) : 0;
        if (lpszHostName == NULL || lpszAddr == NULL || wPort == 0) return 0;
        if (bEx && !(nUse6 & 1)) return 0;
        CTAHost* pHost = m_CustomHosts.AddHost(m_CustomHosts.GetHostCount() + 1);
        if (pHost == NULL) return 0;
        pHost->m_strName.Assign(lpszHostName);
        pHost->m_strAddr.Assign(lpszAddr);
        pHost->m_wPort = wPort;
        pHost->m_dwWeightFactor = dwWeight;
        if (bEx) {
            pHost->m_strAddrIPV6.Assign(lpszAddr6 != NULL ? lpszAddr6 : "");
            pHost->m_bUseIPV6 = 1;
        }
    } else if (strcmp(lpszName, "HostID") == 0) {
        const DWORD dwID = va_arg(args, DWORD);
        CTAClient* pClient = GetClient();
        if (pClient == NULL || m_pEngine == NULL || m_CustomHosts.FindHost(dwID) != NULL) return 0;
        CAutoLock lock(&m_pEngine->GetClusters()->m_lock);
        CTACluster* pCluster = pClient->GetCluster();
        const CTAHost* pSource = pCluster != NULL ? pCluster->FindHost(dwID) : NULL;
        if (pSource == NULL) return 0;
        if (CTAHost* pHost = m_CustomHosts.AddHost(dwID)) pHost->CopyFrom(*pSource);
    } else if (strcmp(lpszName, "ConnectOnly") == 0) {
        m_bConnectOnly = va_arg(args, int) != 0;
    } else if (strcmp(lpszName, "UseBalance") == 0) {
        m_bUseBalance = va_arg(args, int) != 0;
    } else if (strcmp(lpszName, "ConnectTimeout") == 0) {
        m_dwConnectTimeout = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "YYS") == 0) {
        m_strYYS.Assign(va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "ProXY") == 0 || strcmp(lpszName, "ProXYEx") == 0) {
        const BOOL bEx = lpszName[5] == 'E';
        m_PeerOpt.anProxyType[0] = (LONG)va_arg(args, DWORD);
        CopyText(m_PeerOpt.aszProxyHost[0], sizeof(m_PeerOpt.aszProxyHost[0]),
                 va_arg(args, LPCSTR));
        m_PeerOpt.awProxyPort[0] = (WORD)va_arg(args, unsigned);
        m_PeerOpt.abProxyAuth[0] = va_arg(args, int) != 0;
        CopyText(m_PeerOpt.aszProxyUser[0], sizeof(m_PeerOpt.aszProxyUser[0]),
                 va_arg(args, LPCSTR));
        CopyText(m_PeerOpt.aszProxyPassword[0], sizeof(m_PeerOpt.aszProxyPassword[0]),
                 va_arg(args, LPCSTR));
        if (bEx)
            CopyText(m_PeerOpt.szProxyDomain, sizeof(m_PeerOpt.szProxyDomain),
                     va_arg(args, LPCSTR));
        m_PeerOpt.bProxyResolves = va_arg(args, int) != 0;
        CopyText(m_PeerOpt.szProxyExclusions, sizeof(m_PeerOpt.szProxyExclusions),
                 va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "ZAVProXY") == 0) {
        m_PeerOpt.anProxyType[1] = (LONG)va_arg(args, DWORD);
        CopyText(m_PeerOpt.aszProxyHost[1], sizeof(m_PeerOpt.aszProxyHost[1]),
                 va_arg(args, LPCSTR));
        m_PeerOpt.awProxyPort[1] = (WORD)va_arg(args, unsigned);
        m_PeerOpt.abProxyAuth[1] = 0;
        m_PeerOpt.aszProxyUser[1][0] = 0;
        m_PeerOpt.aszProxyPassword[1][0] = 0;
    } else if (strcmp(lpszName, "ConnectSlidWindowSize") == 0) {
        m_dwSlidWindow = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "UseIPV6") == 0) {
        m_bIPv6Given = 1;
        m_bUseIPv6 = (va_arg(args, int) & 1) != 0;
    } else {
        return CTAOriginJob::_set(lpszName, args);
    }
    return 0;
}

int CTAJob_Open::_get(const char* lpszName, va_list& args) {
    if (lpszName != NULL && strcmp(lpszName, "LoaderInfo") == 0) {
        if (LPCSTR* p = va_arg(args, LPCSTR*)) *p = m_strLoaderInfo;
        return 0;
    }
    return CTAOriginJob::_get(lpszName, args);
}

// ---- Entries ---------------------------------------------------------------

TACONNECTENTRY* CTAJob_Open::FindEntry(CSkepPeer* pPeer) {
    if (pPeer == NULL) return NULL;
    for (CClibPtrList::CNode* p = m_Entries.GetHeadPosition(); p != NULL; p = p->pNext) {
        TACONNECTENTRY* pEntry = static_cast<TACONNECTENTRY*>(p->data);
        if (pEntry->pPeer != NULL && static_cast<CSkepPeer*>(pEntry->pPeer) == pPeer) return pEntry;
    }
    return NULL;
}

void CTAJob_Open::EndEntry(TACONNECTENTRY* pEntry, BOOL bSuccess, DWORD dwType, DWORD dwCode,
                           LPCSTR lpszText) {
    pEntry->bDone = 1;
    pEntry->tmDone = GetTickMillis();
    pEntry->bSuccess = bSuccess ? 1 : 0;
    pEntry->dwResultType = dwType;
    pEntry->dwResultCode = dwCode;
    SafeSnprintf(pEntry->szResult, sizeof(pEntry->szResult), "%s", lpszText);
}

void CTAJob_Open::CloseEntries(TACONNECTENTRY* pKeep) {
    for (CClibPtrList::CNode* p = m_Entries.GetHeadPosition(); p != NULL; p = p->pNext) {
        TACONNECTENTRY* pEntry = static_cast<TACONNECTENTRY*>(p->data);
        if (pEntry != pKeep && pEntry->pPeer != NULL) pEntry->pPeer->Close(2, 6, FALSE);
    }
}

void CTAJob_Open::ReleaseEntries() {
    for (CClibPtrList::CNode* p = m_Entries.GetHeadPosition(); p != NULL; p = p->pNext) {
        TACONNECTENTRY* pEntry = static_cast<TACONNECTENTRY*>(p->data);
        if (pEntry->pPeer != NULL) pEntry->pPeer->Release();
        pEntry->pPeer = NULL;
    }
}

BOOL CTAJob_Open::PassesBranch(const CTAHost& host) const {
    return m_strYYS.GetLength() == 0 || strcmp(host.m_strYYS, m_strYYS) == 0;
}

void CTAJob_Open::SettleClientState() {
    CTAClient* pClient = GetClient();
    if (pClient == NULL) return;
    CSkepPeer* pPeer = pClient->GetPeer(NULL);
    const BOOL bStands = pPeer != NULL && pPeer->GetState() == SKEP_PEER_CONNECTED;
    if (pPeer != NULL) pPeer->Release();
    pClient->ChangeConnState(TACLIENT_CONNECTING, bStands ? TACLIENT_CONNECTED : TACLIENT_IDLE);
}

// ---- The connect step ------------------------------------------------------

BOOL CTAJob_Open::StartPeer(const CTAHost& host, TACONNECTENTRY* pEntry) {
    CTAClient* pClient = GetClient();
    CTAPools* pPools = m_pEngine->GetPools();
    CRTObject* pObject = pPools->NewPeerObject(RTCLASS(CTAPeer));
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(pObject);
    if (pPeer == NULL) {
        if (pObject != NULL) m_pEngine->ReleaseObject(pObject);
        FailWithCode(TAJOB_ERR_NO_PEER, TATEXT_NO_PEER);
        return FALSE;
    }
    pPeer->SetPooled();
    pPeer->SetModel(m_pEngine);
    const BOOL bNewEntry = pEntry == NULL;
    if (bNewEntry) {
        pEntry = new (std::nothrow) TACONNECTENTRY();
        if (pEntry == NULL || m_Entries.AddTail(pEntry) == NULL) {
            delete pEntry;
            pPeer->Release();
            FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
            return FALSE;
        }
        pEntry->host.CopyFrom(host);
    }
    pPeer->SetFamilyInfo(pClient->GetFamilyType(), pClient->GetFamilyParam(),
                         pClient->GetKindByte());
    pPeer->SetIoSlot(pClient->GetIoSlot());
    pPeer->SetBlowfishKey(m_pEngine->GetSettings().szPeerBlowfishKey);
    pPeer->SetOptions(m_PeerOpt);
    pEntry->pPeer = pPeer;
    pEntry->tmStart = GetTickMillis();
    pEntry->bDone = 0;
    pEntry->bSuccess = 0;
    if (m_dwTaskMode == TASK_PARALLEL_CONNECT) {
        DWORD dwTimeout = m_dwConnectTimeout;
        if (dwTimeout == 0) dwTimeout = m_PeerOpt.dwBalanceTimeout;
        if (dwTimeout == 0) dwTimeout = m_PeerOpt.dwConnectTimeout;
        if (dwTimeout == 0) dwTimeout = 5000;
        pPeer->SetConnectTimeout(dwTimeout);
    } else if (m_dwConnectTimeout != 0) {
        pPeer->SetConnectTimeout(m_dwConnectTimeout);
    }
    const BOOL bIPv6 = m_bIPv6Given ? m_bUseIPv6 : host.m_bUseIPV6;
    LPCSTR lpszAddr = bIPv6 ? (LPCSTR)host.m_strAddrIPV6 : (LPCSTR)host.m_strAddr;
    if (m_dwTaskMode == TASK_PARALLEL_CONNECT)
        TALog(TALOG_DETAIL, "Connect Start.0x%p,%s:%s:%u", (void*)this, (LPCSTR)host.m_strName,
              lpszAddr, (unsigned)host.m_wPort);
    pPeer->Connect(host.m_strName, lpszAddr, host.m_wPort, 0, this);
    return TRUE;
}

void CTAJob_Open::Connect() {
    CTAClient* pClient = GetClient();
    if (pClient == NULL || m_pEngine == NULL) {
        FailWithCode(TAJOB_ERR_CONFIG, TATEXT_CONFIG);
        return;
    }
    if (!pClient->ChangeConnState(TACLIENT_IDLE, TACLIENT_CONNECTING)) {
        FailWithCode(TAJOB_ERR_CONNECTED, TATEXT_CONNECTING);
        return;
    }
    if (pClient->IsConnectOnly()) m_bConnectOnly = 1;
    if (m_pPeer != NULL) {
        pClient->CSkepClient::AttachPeer(NULL, NULL);
        AttachCaller(pClient, NULL);
    }
    CloseEntries(NULL);
    ReleaseEntries();
    while (!m_Entries.IsEmpty()) delete static_cast<TACONNECTENTRY*>(m_Entries.RemoveHead());
    m_pChosen = NULL;

    // The host list of this run.
    m_Hosts.ClearHosts();
    BYTE bClusterBalance = 0;
    {
        CAutoLock lock(&m_pEngine->GetClusters()->m_lock);
        CTACluster* pCluster = pClient->GetCluster();
        const CTACluster* pSource = m_CustomHosts.GetHostCount() > 0 ? &m_CustomHosts : pCluster;
        if (pCluster != NULL) bClusterBalance = pCluster->m_bBalance;
        if (pSource != NULL) {
            m_Hosts.m_dwDefHost = pSource->m_dwDefHost;
            for (UINT i = 0; i < pSource->GetHostCount(); ++i) {
                const CTAHost* pHost = pSource->GetHostAt(i);
                if (CTAHost* pCopy = m_Hosts.AddHost(pHost->m_dwID)) pCopy->CopyFrom(*pHost);
            }
        } else {
            FailWithCode(TAJOB_ERR_CONFIG, TATEXT_CONFIG);
            return;
        }
    }
    if (!m_bUseBalance && bClusterBalance) m_bUseBalance = 1;
    const TAENGINESETTINGS& s = m_pEngine->GetSettings();
    if (!m_bUseBalance)
        m_dwTaskMode = TASK_DIRECT_CONNECT;
    else if (!s.bUseMT && m_Hosts.GetHostCount() < 25)
        m_dwTaskMode = TASK_PARALLEL_CONNECT;
    else
        m_dwTaskMode = TASK_FIND_FASTEST;
    m_tmConnectStart = GetTickMillis() / 1000;
    m_pEngine->AddConnectWatch(this);
    m_bWatched = 1;
    if (m_dwTaskMode == TASK_DIRECT_CONNECT && m_Hosts.GetHostCount() == 0)
        m_dwTaskMode = s.bUseMT ? TASK_FIND_FASTEST : TASK_PARALLEL_CONNECT;

    if (m_dwTaskMode == TASK_DIRECT_CONNECT) {
        const CTAHost* pHost = m_Hosts.FindHost(m_Hosts.m_dwDefHost);
        if (pHost == NULL) pHost = m_Hosts.GetHostAt(0);
        if (pHost == NULL) {
            FailWithCode(TAJOB_ERR_NO_HOST, TATEXT_NO_HOST);
        } else {
            StartPeer(*pHost, NULL);
        }
    } else if (m_dwTaskMode == TASK_PARALLEL_CONNECT) {
        UINT nStarted = 0;
        for (UINT i = 0; i < m_Hosts.GetHostCount(); ++i) {
            const CTAHost* pHost = m_Hosts.GetHostAt(i);
            if (!PassesBranch(*pHost)) continue;
            if (!StartPeer(*pHost, NULL)) break;
            ++nStarted;
        }
        if (nStarted == 0 && GetCompletionCount() == 0)
            FailWithCode(TAJOB_ERR_NO_HOST, TATEXT_NO_HOST);
    } else {
        RunProbe();
    }
    if (GetCompletionCount() != 0) {
        // Peers already started end with the job.
        CloseEntries(NULL);
        ReleaseEntries();
        m_pEngine->RemoveConnectWatch(this);
    }
}

void CTAJob_Open::RunProbe() {
    CTAHostFinder* pFinder = new (std::nothrow) CTAHostFinder();
    if (pFinder == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return;
    }
    const DWORD dwWait = (DWORD)(m_pEngine->GetSettings().nTimeLimit / 1000);
    pFinder->SetConnectWait(dwWait);
    pFinder->SetOverallWait(dwWait);
    pFinder->Setup(m_pEngine, GetClient());
    CClibString strLog;
    const int nPicked = pFinder->FindNearSite(strLog);
    TALog(TALOG_DETAIL, "%s", (LPCSTR)strLog);
    // One entry per probed site, matched to the job's hosts by position;
    // a host the branch filter leaves out is recorded as excluded.
    for (DWORD i = 0; i < pFinder->GetSiteCount() && i < m_Hosts.GetHostCount(); ++i) {
        const SITEPROBE* pProbe = pFinder->GetProbe(i);
        TACONNECTENTRY* pEntry = new (std::nothrow) TACONNECTENTRY();
        if (pEntry == NULL || m_Entries.AddTail(pEntry) == NULL) {
            delete pEntry;
            break;
        }
        pEntry->host.CopyFrom(*m_Hosts.GetHostAt(i));
        pEntry->tmStart = pProbe->tmStart;
        pEntry->tmConnected = pProbe->tmEnd;
        pEntry->tmLoaded = pProbe->tmEnd;
        pEntry->bDone = 1;
        pEntry->tmDone = pProbe->tmEnd;
        pEntry->bSuccess = pProbe->bAnswered;
        pEntry->dwResultType = pProbe->bAnswered ? 0 : 1;
        pEntry->dwResultCode = pProbe->dwResult;
        SafeSnprintf(pEntry->szResult, sizeof(pEntry->szResult), "%.259s", pProbe->szResult);
        pEntry->dwCurrent = pProbe->dwCurrent;
        pEntry->dwMaximum = pProbe->dwMaximum;
        pEntry->dwBaseTime = pProbe->dwBaseTime;
        pEntry->dwExclude = (pProbe->bExclude1 || pProbe->bExclude2 || !PassesBranch(pEntry->host));
        pEntry->dwScore = pProbe->dwScore;
    }
    pFinder->SafeRelease();
    TACONNECTENTRY* pPicked =
        nPicked >= 0 ? const_cast<TACONNECTENTRY*>(GetEntry((UINT)nPicked)) : NULL;
    if (pPicked == NULL || pPicked->dwExclude) {
        FailWithCode(TAJOB_ERR_NO_FASTEST, TATEXT_NO_FASTEST);
        return;
    }
    StartPeer(pPicked->host, pPicked);
}

// ---- Answers ---------------------------------------------------------------

void CTAJob_Open::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTAClient* pClient = GetClient();
    if (pClient == NULL || pTransaction == NULL) return;
    if (!m_bConnectOnly && pClient->GetConnState() == TACLIENT_CONNECTED) {
        CSkepPeer* pCurrent = pClient->GetPeer(NULL);
        if (pCurrent != NULL) {
            pCurrent->Release();
            CloseEntries(NULL);
            ReleaseEntries();
            m_pEngine->RemoveConnectWatch(this);
            FailWithCode(TAJOB_ERR_CONNECTED, TATEXT_CONNECTED);
            return;
        }
    }
    const DWORD dwParam = pTransaction->m_dwParam;
    if (dwParam > 1) return;
    TACONNECTENTRY* pEntry = FindEntry(pPeer);
    if (pEntry == NULL || pEntry->bDone) return;
    if (dwParam == 0)
        pEntry->tmConnected = GetTickMillis();
    else
        pEntry->tmLoaded = GetTickMillis();
    DWORD dwType = 0, dwCode = 0;
    char szText[SKEPJOB_TEXT_MAX];
    szText[0] = 0;
    if (!CheckTransError(pTransaction, &dwType, &dwCode, szText, sizeof(szText))) {
        EndEntry(pEntry, FALSE, dwType, dwCode, szText);
        Decide(FALSE);
        return;
    }
    LPCSTR lpszAddr = pPeer->GetHostAddress();
    if (dwParam == 1 && !DecodeAnswer(pTransaction, pPeer, pTransaction->m_pAnsMsg, &dwType,
                                      &dwCode, szText, sizeof(szText))) {
        EndEntry(pEntry, FALSE, dwType, dwCode, szText);
        Decide(FALSE);
        return;
    }
    if (dwParam == 0) {
        TALog(TALOG_DETAIL, "Connect OK.0x%p,%s:%s:%u", (void*)this, (LPCSTR)pEntry->host.m_strName,
              lpszAddr, (unsigned)pEntry->host.m_wPort);
        if (!pClient->NeedLoader()) {
            EndEntry(pEntry, TRUE, 0, 0, TATEXT_SERVER_OK);
            pEntry->Accept(TATEXT_SERVER_OK, 0, 100, 100);
            Decide(FALSE);
            return;
        }
        LPSKEPTRANSACTION pRequest = pClient->NewLoaderRequest(pPeer, 1);
        if (pRequest == NULL) {
            CloseEntries(NULL);
            ReleaseEntries();
            m_pEngine->RemoveConnectWatch(this);
            FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
            return;
        }
        SendRequest(pRequest, pPeer);
        return;
    }
    TALog(TALOG_DETAIL, "Loader OK.0x%p,%s:%s:%u", (void*)this, (LPCSTR)pEntry->host.m_strName,
          lpszAddr, (unsigned)pEntry->host.m_wPort);
    EndEntry(pEntry, TRUE, 0, 0, "");
    pClient->OnLoaderAnswer(pPeer, pTransaction->m_pAnsMsg, pEntry);
    Decide(FALSE);
}

void CTAJob_Open::OnJobEvent(DWORD dwFlags, DWORD dwEvent, UINT_PTR a, UINT_PTR b) {
    if (dwEvent == TAJOB_EVENT_DECIDE && !(dwFlags & 1)) {
        CTAClient* pClient = GetClient();
        if (GetCompletionCount() == 0 && pClient != NULL &&
            pClient->GetConnState() != TACLIENT_CONNECTED) {
            Decide(TRUE);
            return;
        }
    }
    CTAOriginJob::OnJobEvent(dwFlags, dwEvent, a, b);
}

// ---- The decision ------------------------------------------------------------

void CTAJob_Open::Decide(BOOL bForced) {
    if (GetCompletionCount() != 0) return;
    const INT64 tmNow = GetTickMillis();
    // The elapsed time of an entry whose clock went backwards: the largest
    // non-negative one of the others.
    INT64 nFallback = -1;
    for (CClibPtrList::CNode* p = m_Entries.GetHeadPosition(); p != NULL; p = p->pNext) {
        const TACONNECTENTRY* e = static_cast<const TACONNECTENTRY*>(p->data);
        const INT64 n = e->tmDone - e->tmConnected;
        if (e->bDone && n >= 0 && n > nFallback) nFallback = n;
    }
    UINT nCount = 0, nSucceeded = 0, nScored = 0, nDone = 0;
    TACONNECTENTRY* pBest = NULL;
    m_strLoaderInfo.Empty();
    for (CClibPtrList::CNode* p = m_Entries.GetHeadPosition(); p != NULL; p = p->pNext) {
        TACONNECTENTRY* e = static_cast<TACONNECTENTRY*>(p->data);
        ++nCount;
        if (e->bDone) ++nDone;
        if (!e->bDone || e->pPeer == NULL || !e->bSuccess) continue;
        ++nSucceeded;
        if (e->dwExclude != 0 || e->dwBaseTime == 0xFFFFFFFF) continue;
        INT64 nElapsed = e->tmDone - e->tmConnected;
        if (nElapsed < 0) nElapsed = nFallback >= 0 ? nFallback : tmNow - e->tmConnected;
        e->dwScore = TAConnectScore(e->host.m_dwWeightFactor, e->dwCurrent, e->dwMaximum,
                                    e->dwBaseTime, nElapsed);
        ++nScored;
        if (pBest == NULL || e->dwScore < pBest->dwScore) pBest = e;
        char szLine[160];
        SafeSnprintf(szLine, sizeof(szLine), "%u|%u|%u|%u|%u|%u|%u|%u|%u\r\n",
                     (unsigned)e->host.m_dwID, (unsigned)(e->host.m_dwWeightFactor & 0xFF),
                     (unsigned)((e->host.m_dwWeightFactor >> 16) & 0xFF),
                     (unsigned)((e->host.m_dwWeightFactor >> 8) & 0xFF), (unsigned)nElapsed,
                     (unsigned)e->dwCurrent, (unsigned)e->dwMaximum, (unsigned)e->dwBaseTime,
                     (unsigned)e->dwScore);
        m_strLoaderInfo.AppendCStr(szLine);
    }

    if (m_dwTaskMode == TASK_PARALLEL_CONNECT && nSucceeded != nCount && !bForced) {
        const TAENGINESETTINGS& s = m_pEngine->GetSettings();
        const INT64 nSinceStart = tmNow - m_tmStart;
        BOOL bNow;
        if (nDone == nCount) {
            // Every host has ended: no further answer can come.
            bNow = TRUE;
        } else if (pBest == NULL) {
            bNow = nSinceStart > (INT64)s.nTimeLimit;
        } else if (s.bJustNet) {
            bNow = TRUE;
        } else {
            UINT nNeed;
            if (s.nReachLimit != 0)
                nNeed = (UINT)(s.nReachLimit > 3 ? s.nReachLimit : 3);
            else
                nNeed = nCount < 6 ? 3 : nCount / 2;
            if (nNeed > nCount) nNeed = nCount;
            if (s.nTimeLimit != 0)
                bNow = nScored > nNeed || nSinceStart >= (INT64)s.nTimeLimit;
            else
                bNow = nScored >= nNeed;
        }
        if (!bNow) return;
    }

    m_pChosen = pBest;
    CTAClient* pClient = GetClient();
    if (pBest == NULL && nCount == 1) {
        TACONNECTENTRY* e = static_cast<TACONNECTENTRY*>(m_Entries.GetHeadPosition()->data);
        m_pEngine->RemoveConnectWatch(this);
        if (e->dwResultType != 0 && e->dwResultCode != 0)
            CompleteWithResult(e->dwResultType, e->dwResultCode, "%s", e->szResult);
        else
            FailWithCode(TAJOB_ERR_NO_FASTEST, TATEXT_NO_FASTEST);
    } else if (pBest == NULL || pBest->pPeer == NULL || pBest->dwMaximum == 0) {
        m_pEngine->RemoveConnectWatch(this);
        FailWithCode(TAJOB_ERR_NO_FASTEST, TATEXT_NO_FASTEST);
    } else if (m_bConnectOnly) {
        pBest->pPeer->Close(2, 6, FALSE);
        pBest->pPeer->Release();
        pBest->pPeer = NULL;
        if (!pClient->OnHostChosen(pBest->host.m_dwID)) {
            m_pEngine->RemoveConnectWatch(this);
            SettleClientState();
            CompleteWithMessage("%s", "");
        }
    } else {
        CTAPeer* pPeer = pBest->pPeer;
        pClient->CSkepClient::AttachPeer(pPeer, NULL);
        AttachCaller(pClient, pPeer);
        pClient->SetConnState(TACLIENT_CONNECTED);
        pClient->SetHostID(pBest->host.m_dwID);
        TALog(TALOG_DETAIL, "CTAJob_Open::SetHostID().0x%p,%u,%s,%s:%u", (void*)this,
              (unsigned)pBest->host.m_dwID, (LPCSTR)pBest->host.m_strName, pPeer->GetHostAddress(),
              (unsigned)pBest->host.m_wPort);
        m_pEngine->RemoveConnectWatch(this);
        CompleteWithMessage("%s", "");
    }
    CloseEntries(pBest);
    ReleaseEntries();
}
