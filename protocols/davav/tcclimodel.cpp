// CTcCliModel: construction, clients, peers, sequence numbers, signatures
// and the reports of the trading client.
#include "tcclimodel.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <new>

#include "gnu2win.h"
#include "registry.h"
#include "security/ixkey.h"
#include "safevcrt.h"
#include "tamachine.h"
#include "tcclient.h"
#include "tcjob.h"
#include "tcpeer.h"

void TcDefaultModelSettings(TCMODELSETTINGS* p) {
    memset(p, 0, sizeof(*p));
    snprintf(p->szBlowfishKey, sizeof(p->szBlowfishKey), "%s", TC_DEFAULT_BLOWFISH_KEY);
    p->bHasCertificate = 0;
    p->bIXRequestCipher = 1;
    p->bAccountsAtLogin = 1;
    p->bReconnectPolicy = 2;
    p->bLoginMarker = 1;
    p->bTakeFirstSite = 1;
    p->bBranchLoadProbe = 0;
    p->dwSiteWait = 8000;
    p->dwSiteWantCount = 0;
    p->bMultiThreadFinder = 1;
    p->dwMaxReconnect = 3;
    p->bSendLogout116 = 0;
    p->bSkipField1235 = 0;
    p->dwHeartBeatInterval = 20;
    p->bSilentCheckOff = 0;
    p->bMsHeartBeat = 1;
    p->bHeartBeatOnlyIdle = 0;
    p->dwBalanceTimeout = 0;
    p->dwConnectTimeout = 0;
    p->bUnpackPatch = 0;
    p->dwPublicAddrWait = 10;
}

namespace {

// The folder argument cut to 259 characters, the executable's folder when
// empty, made a full path ending in "/".
void ResolveFolder(LPCSTR lpszArg, LPSTR lpszOut) {
    char szArg[260];
    snprintf(szArg, sizeof(szArg), "%s", lpszArg != NULL ? lpszArg : "");
    if (szArg[0] == 0) {
        GetModuleDirectory(NULL, lpszOut, 260);
    } else {
        MakeModulePath(szArg, lpszOut, 260);
    }
    const size_t n = strlen(lpszOut);
    if (n > 0 && n < 259 && lpszOut[n - 1] != '/') {
        lpszOut[n] = '/';
        lpszOut[n + 1] = 0;
    }
}

void CopyOrg(LPCSTR lpszArg, LPSTR lpszOut) {
    snprintf(lpszOut, 41, "%.40s", lpszArg != NULL ? lpszArg : TC_DEFAULT_ORG);
}

}  // namespace

CTcCliModel::CTcCliModel(LPCSTR lpszHome, LPCSTR lpszWork, LPCSTR lpszUorg, LPCSTR lpszUID,
                         DWORD dwModelArg, WORD wDefaultClientType, BYTE bIXRequestCipher,
                         const TCMODELSETTINGS* pSettings)
    : CSysRSManager(NULL),
      CSkepCliModel(this, dwModelArg),
      m_bCacheEnabled(0),
      m_wDefaultClientType(wDefaultClientType),
      m_fVersion(5.12f),
      m_wDefaultRelease(0),
      m_bField1206(12),
      m_bField1216(0),
      m_nDefaultServerCP(TC_DEFAULT_CODEPAGE),
      m_nLocalCP(TC_DEFAULT_CODEPAGE),
      m_mapCache(10, 0),
      m_dwSequence(0),
      m_bStopped(0),
      m_bRunning(0),
      m_pfnEventHook(NULL),
      m_nEventUser(0) {
    // Secure fields of the trading datasets are enciphered with the IX key:
    // it is installed before any request is written.
    IXKeyInit();
    InitializeCriticalSection(&m_csCache);
    InitializeCriticalSection(&m_csClients);
    InitializeCriticalSection(&m_csHook);
    InitializeCriticalSection(&m_csSites);
    m_szPublicAddrFolder[0] = 0;
    m_mapCache.InitHashTable(1024, TRUE);
    if (pSettings != NULL)
        m_Settings = *pSettings;
    else
        TcDefaultModelSettings(&m_Settings);
    m_Settings.szBlowfishKey[sizeof(m_Settings.szBlowfishKey) - 1] = 0;
    m_Settings.bIXRequestCipher = bIXRequestCipher;

    ResolveFolder(lpszHome, m_szHome);
    ResolveFolder(lpszWork, m_szWork);
    m_szCacheFolder[0] = 0;
    if (lpszWork != NULL) {
        m_bCacheEnabled = 1;
        if (strlen(m_szWork) + strlen(TC_CACHE_FOLDER) < sizeof(m_szCacheFolder))
            SafeSnprintf(m_szCacheFolder, (int)sizeof(m_szCacheFolder), "%s%s", m_szWork,
                         TC_CACHE_FOLDER);
        else
            snprintf(m_szCacheFolder, sizeof(m_szCacheFolder), "%s", m_szWork);
        CreateDirectory(m_szCacheFolder);
    }

    // The machine identity, with the GUID file in the home folder.
    CTAMachineInfo info;
    info.BuildMachineInfo();
    info.LoadMachineGuid(m_szHome);
    snprintf(m_szComputerName, sizeof(m_szComputerName), "%s", info.m_szComputerName);
    snprintf(m_szUserName, sizeof(m_szUserName), "%s", info.m_szUserName);
    snprintf(m_szMemory, sizeof(m_szMemory), "%s", info.m_szMemory);
    snprintf(m_szSystemName, sizeof(m_szSystemName), "%s", info.m_szSystemName);
    snprintf(m_szMacList, sizeof(m_szMacList), "%s", info.m_szMacList);
    snprintf(m_szAddrList, sizeof(m_szAddrList), "%s", info.m_szAddrList);
    snprintf(m_szMachineGuid, sizeof(m_szMachineGuid), "%s", info.m_szMachineGuid);

    CopyOrg(lpszUorg, m_szUorg);
    CopyOrg(lpszUID, m_szUID);

    char szKey[64];
    char szVersion[16];
    snprintf(szKey, sizeof(szKey), "Halvarin\\DaVav\\%.2f", (double)m_fVersion);
    snprintf(szVersion, sizeof(szVersion), "%.2f", (double)m_fVersion);
    CRegistry registry;
    registry.SetRegistryKey(szKey);
    registry.WriteProfileValue("Version", "Version", szVersion);
}

CTcCliModel::~CTcCliModel() {
    Shutdown();
    CClibPtrList::CNode* pNode = m_Clients.GetHeadPosition();
    CLIBVERIFY(pNode == NULL);
    ClearSiteInfo();
    DeleteCriticalSection(&m_csSites);
    DeleteCriticalSection(&m_csHook);
    DeleteCriticalSection(&m_csClients);
    DeleteCriticalSection(&m_csCache);
}

BOOL CTcCliModel::Startup(LPSTR lpszError, int nSize) {
    SetMaxBlockSize(65536);
    SetSpreadCounts(0, 10000);
    if (!CreateSpreadHeaps()) {
        if (lpszError != NULL && nSize > 0) snprintf(lpszError, (size_t)nSize, "heaps");
        return FALSE;
    }
    m_bStopped = 0;
    const BOOL bOk = CSkepCliModel::Startup(lpszError, nSize);
    __atomic_store_n(&m_bRunning, bOk ? 1 : 0, __ATOMIC_RELEASE);
    return bOk;
}

void CTcCliModel::OnJobComplete(CSkepJob* pJob) { (void)pJob; }

void CTcCliModel::Shutdown() {
    __atomic_store_n(&m_bRunning, 0, __ATOMIC_RELEASE);
    if (!m_bStopped) {
        m_bStopped = 1;
        StopDaemon(0);
        CSkepCliModel::Shutdown(0);
    }
    // Every store was saved at its last close. The cache lock is left before
    // the client model cleans up, which takes the peers' locks.
    {
        CAutoLock lock(&m_csCache);
        POSITION pos = m_mapCache.IsEmpty() ? NULL : BEFORE_START_POSITION;
        while (pos != NULL) {
            CClibString strName;
            void* pValue = NULL;
            m_mapCache.GetNext(pos, strName, pValue);
            delete static_cast<CTcCacheStorage*>(pValue);
        }
        m_mapCache.RemoveAll();
    }
    CSkepCliModel::Cleanup();
}

// ---- Clients and peers -------------------------------------------------------

CTcClient* CTcCliModel::CreateClient(DWORD dwArg) {
    CTcClient* pClient = new (std::nothrow) CTcClient(this, dwArg);
    if (pClient == NULL) return NULL;
    CAutoLock lock(&m_csClients);
    m_Clients.AddTail(pClient);
    return pClient;
}

void CTcCliModel::ReleaseClient(CTcClient* pClient) {
    if (pClient == NULL) return;
    {
        CAutoLock lock(&m_csClients);
        CClibPtrList::CNode* pNode = m_Clients.Find(pClient);
        if (pNode == NULL) return;
        m_Clients.RemoveAt(pNode);
    }
    pClient->DetachPeer();
    pClient->Release();
}

int CTcCliModel::GetClientCount() {
    CAutoLock lock(&m_csClients);
    return (int)m_Clients.GetCount();
}

CTcPeer* CTcCliModel::CreatePeer(BYTE bShortProfile) {
    CTcPeer* pPeer = new (std::nothrow) CTcPeer(this, bShortProfile);
    if (pPeer == NULL) return NULL;
    pPeer->SetBlowfishKey(m_Settings.szBlowfishKey);
    return pPeer;
}

DWORD CTcCliModel::NewSequenceNo() {
    DWORD dw = (DWORD)InterlockedIncrement(&m_dwSequence);
    if (dw == 0) dw = (DWORD)InterlockedIncrement(&m_dwSequence);
    return dw;
}

BOOL CTcCliModel::VerifyServerSignature(DWORD dwQsid, LPCSTR lpszOemTag, const BYTE* lpData,
                                        DWORD cbData, const BYTE* lpSignature, DWORD cbSignature) {
    char szName[32];
    snprintf(szName, sizeof(szName), "%d", (int)dwQsid);
    if (VerifyByCert(szName, lpData, cbData, lpSignature, cbSignature)) return TRUE;
    return lpszOemTag != NULL && VerifyByCert(lpszOemTag, lpData, cbData, lpSignature, cbSignature);
}

// ---- Reports -----------------------------------------------------------------

void CTcCliModel::SetEventHook(TCHOOKEVENT pfnHook, UINT_PTR nUser) {
    CAutoLock lock(&m_csHook);
    m_pfnEventHook = pfnHook;
    m_nEventUser = nUser;
}

void CTcCliModel::ReportEvent(DWORD dwEvent, CTcClient* pClient, UINT_PTR p1, UINT_PTR p2,
                              const void* lpData) {
    TCHOOKEVENT pfn;
    UINT_PTR nUser;
    {
        CAutoLock lock(&m_csHook);
        pfn = m_pfnEventHook;
        nUser = m_nEventUser;
    }
    if (pfn != NULL) pfn(nUser, dwEvent, pClient, p1, p2, lpData);
}

void CTcCliModel::OnPushRecord(CTcClient* pClient, const TCPUSHRECORD& record) {
    ReportEvent(TCEVENT_PUSH_RECORD, pClient, 0, 0, &record);
}

void CTcCliModel::OnServerMessage(CTcClient* pClient, LPCSTR lpszText) {
    ReportEvent(TCEVENT_SERVER_MESSAGE, pClient, 0, 0, lpszText);
}

void CTcCliModel::OnPushedAnswer(CTcClient* pClient, const TCPUSHEDANSWER& answer) {
    ReportEvent(TCEVENT_PUSHED_ANSWER, pClient, answer.bFuncType, answer.wStructID, &answer);
    // The answer becomes a job of its own, read with the client's
    // dictionary of its function type.
    CTcPeer* pPeer = pClient != NULL ? pClient->GetTcPeer() : NULL;
    CTcJob* pJob = pClient != NULL ? new (std::nothrow)
                                         CTcJob(pClient, pPeer, answer.bFuncType, answer.wStructID,
                                                answer.lpDataset, answer.cbDataset)
                                   : NULL;
    if (pPeer != NULL) pPeer->Release();
    if (pJob == NULL) return;
    PostPushedJob(pClient, pJob);
    pJob->Release();
}

void CTcCliModel::OnPeerClosed(CTcClient* pClient, DWORD dwOldState, BOOL bOwnClose, DWORD dwReason,
                               DWORD dwCode) {
    TCCLOSEINFO info = {dwReason, dwCode};
    ReportEvent(TCEVENT_PEER_CLOSED, pClient, dwOldState, bOwnClose ? 1 : 0, &info);
}

void CTcCliModel::RequestReconnect(CTcClient* pClient, DWORD dwReason, INT64 tmNow) {
    ReportEvent(TCEVENT_RECONNECT, pClient, dwReason, (UINT_PTR)tmNow, NULL);
}

// ---- Server groups -------------------------------------------------------------

BOOL CTcCliModel::GetSiteInfo(DWORD dwGroup, TCSITEINFO* pSite) {
    CAutoLock lock(&m_csSites);
    for (CClibPtrList::CNode* p = m_Sites.GetHeadPosition(); p != NULL; p = p->pNext) {
        const TCSITEINFO* pInfo = static_cast<const TCSITEINFO*>(p->data);
        if (pInfo->dwGroup != dwGroup) continue;
        if (pSite != NULL) memcpy(pSite, pInfo, sizeof(*pSite));
        return TRUE;
    }
    return FALSE;
}

BOOL CTcCliModel::SetSiteInfo(const TCSITEINFO& site) {
    TCSITEINFO* pCopy = new (std::nothrow) TCSITEINFO;
    if (pCopy == NULL) return FALSE;
    memcpy(pCopy, &site, sizeof(site));
    if (pCopy->nHosts > TC_MAX_GROUP_HOSTS) pCopy->nHosts = TC_MAX_GROUP_HOSTS;
    CAutoLock lock(&m_csSites);
    for (CClibPtrList::CNode* p = m_Sites.GetHeadPosition(); p != NULL; p = p->pNext) {
        if (static_cast<TCSITEINFO*>(p->data)->dwGroup != site.dwGroup) continue;
        delete static_cast<TCSITEINFO*>(p->data);
        p->data = pCopy;
        return TRUE;
    }
    if (m_Sites.AddTail(pCopy) == NULL) {
        delete pCopy;
        return FALSE;
    }
    return TRUE;
}

void CTcCliModel::ClearSiteInfo() {
    CAutoLock lock(&m_csSites);
    for (CClibPtrList::CNode* p = m_Sites.GetHeadPosition(); p != NULL; p = p->pNext)
        delete static_cast<TCSITEINFO*>(p->data);
    m_Sites.RemoveAll();
}

// ---- Job reports ---------------------------------------------------------------

void CTcCliModel::ReportJob(DWORD dwEvent, CTcClient* pClient, void* pJob, UINT_PTR p2,
                            const void* lpData) {
    ReportEvent(dwEvent, pClient, (UINT_PTR)pJob, p2, lpData);
}

void CTcCliModel::PostPushedJob(CTcClient* pClient, CTcJob* pJob) {
    ReportEvent(TCEVENT_PUSHED_JOB, pClient, (UINT_PTR)pJob, 0, NULL);
}

void CTcCliModel::Log(CTcClient* pClient, LPCSTR lpszFormat, ...) {
    // Room for a whole host search report (a line per host) in one text.
    char szText[10240];
    va_list args;
    va_start(args, lpszFormat);
    vsnprintf(szText, sizeof(szText), lpszFormat, args);
    va_end(args);
    ReportEvent(TCEVENT_LOG, pClient, 0, 0, szText);
}

void CTcCliModel::SetPublicAddressFolder(LPCSTR lpszFolder) {
    snprintf(m_szPublicAddrFolder, sizeof(m_szPublicAddrFolder), "%s",
             lpszFolder != NULL ? lpszFolder : "");
}
