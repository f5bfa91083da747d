#include "zavsession.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <new>

#include "clock/clock.h"
#include "rovedprops.h"
#include "safevcrt.h"
#include "session_resolver.h"
#include "ta5xhprops.h"
#include "taappprops.h"
#include "tainetprops.h"
#include "xlog.h"

using zav::mobile::IEventHook;
using zav::mobile::SessionEventRecord;
using zav::roved::IJob;
using namespace zav::roved::names;

namespace {

// "系统重连中,请稍后!" in GBK: the answer of a request sent between links.
const char kReconnectingText[] =
    "\xCF\xB5\xCD\xB3\xD6\xD8\xC1\xAC\xD6\xD0,\xC7\xEB\xC9\xD4\xBA\xF3!";

void ZavsessionCopyText(char* pField, size_t nSize, const char* lpszText) {
    SafeSnprintf(pField, (int)nSize, "%s", lpszText == nullptr ? "" : lpszText);
}

}  // namespace

DWORD CZAVSession::Now() { return (DWORD)(clib::ClockMonotonicMillis() / 1000); }

CZAVSession::CZAVSession(zav::mobile::ISessionManager* pManager, const char* lpszName,
                         zav::mobile::IAppCore* pAppCore)
    : m_nRef(1),
      m_pEngine(pManager != nullptr ? pManager->GetEngine() : nullptr),
      m_pClient(nullptr),
      m_pNotify(nullptr),
      m_dwLastError(0),
      m_identity{"Client", "Client.v1", 37, "1.0.0", 1234, 1, 2, 1, 2, "ZAV", "", ""},
      m_pManager(pManager),
      m_bConnected(0),
      m_bHasConnected(0),
      m_bLoggedIn(0),
      m_bHasLoggedIn(0),
      m_dwConnOption(0),
      m_dwLazyTimeOut(600),
      m_mapOptions(10),
      m_wReconnectCount(0),
      m_wMaxReConTimes(3),
      m_dwHostID(0),
      m_bHostFixed(0),
      m_dwLastActivity(Now()),
      m_bySeparator(0),
      m_bTimedReconnect(1),
      m_dwTimedReconnectInterval(30),
      m_dwLastFailure(Now()),
      m_dwTimerInterval(3),
      m_bUseBalance(1),
      m_bQuitting(1),
      m_bExitComplete(0),
      m_wPushQueueTag(0),
      m_bTimerStarted(0),
      m_bJobCache(0),
      m_wTimeOutCount(0),
      m_wMaxTimeOutTimes(1),
      m_nJobTimeOut(-1),
      m_events(5),
      m_pAppCore(pAppCore),
      m_u64ServerTime(0) {
    m_szEthernetIp[0] = m_szInternetIp[0] = '\0';
    m_szHostID[0] = m_szClusterID[0] = '\0';
    ZavsessionCopyText(m_szName, sizeof(m_szName), lpszName);
    ZavsessionCopyText(m_szOpenJobName, sizeof(m_szOpenJobName), kJobOpenEx);
    ZavsessionCopyText(m_szClassName, sizeof(m_szClassName), "CT_INET");
    m_mapOptions.InitHashTable(17, FALSE);
    InitCriticalSectionEx(1, &m_cs);
}

CZAVSession::~CZAVSession() {
    for (IJob* pJob : m_waitingForLink) pJob->Release();
    // Jobs kept for sending after the next login hold a reference each.
    DropDeferred();
    EnterCriticalSection(&m_cs);
    while (!m_events.IsEmpty()) {
        SessionEventRecord rec = m_events.RemoveHead();
        if (rec.pJob != nullptr) rec.pJob->Release();
    }
    if (m_pClient != nullptr) m_pClient->Release();
    m_pClient = nullptr;
    if (m_pNotify != nullptr) m_pNotify->Release();
    m_pNotify = nullptr;
    m_hooks.SetSize(0);
    ClearOptionMap();
    LeaveCriticalSection(&m_cs);
    DeleteCriticalSection(&m_cs);
}

LONG CZAVSession::AddRef() { return InterlockedIncrement(&m_nRef); }

LONG CZAVSession::Release() {
    const LONG n = InterlockedDecrement(&m_nRef);
    if (n == 0) delete this;
    return n;
}

void CZAVSession::OnDeferredDiscarded(DWORD dwEvent, UINT_PTR param) {
    // A cached send holds the reference taken when it was cached.
    if (dwEvent == SE_SENDCACHEDJOB && param != 0) reinterpret_cast<IJob*>(param)->Release();
}

// ---- Options ---------------------------------------------------------------

void CZAVSession::ClearOptionMap() {
    POSITION pos = m_mapOptions.GetCount() > 0 ? BEFORE_START_POSITION : nullptr;
    while (pos != nullptr) {
        CClibString strName;
        void* p = nullptr;
        m_mapOptions.GetNext(pos, strName, p);
        free(p);
    }
    m_mapOptions.RemoveAll();
}

void CZAVSession::SetOptionText(const char* lpszName, const char* lpszValue) {
    char* pCopy = strdup(lpszValue == nullptr ? "" : lpszValue);
    if (pCopy == nullptr) return;
    void* pOld = m_mapOptions.GetValue(lpszName);
    m_mapOptions.SetAt(lpszName, pCopy);
    free(pOld);
}

int CZAVSession::SetOption(const char* lpszName, ...) {
    if (lpszName == nullptr) return 0;
    va_list args;
    va_start(args, lpszName);
    SetOptionV(lpszName, args);
    va_end(args);
    return 0;
}

void CZAVSession::SetOptionV(const char* lpszName, va_list& args) {
    bool bChangeHost = false;
    {
        CAutoLock lock(&m_cs);
        if (strcmp(lpszName, "ConnOption") == 0) {
            m_dwConnOption = va_arg(args, DWORD);
        } else if (strcmp(lpszName, "HostID") == 0) {
            ZavsessionCopyText(m_szHostID, sizeof(m_szHostID), va_arg(args, const char*));
            m_dwHostID = (DWORD)strtoul(m_szHostID, nullptr, 10);
            m_bUseBalance = 0;
            m_bHostFixed = 1;
            bChangeHost = true;
        } else if (strcmp(lpszName, "ChangeNet") == 0) {
            bChangeHost = true;
        } else if (strcmp(lpszName, "LazyTimeOut") == 0) {
            const DWORD dw = va_arg(args, DWORD);
            m_dwLazyTimeOut = dw == 0 ? 60 : dw;
        } else if (strcmp(lpszName, "MaxReConTimes") == 0) {
            m_wMaxReConTimes = (WORD)va_arg(args, DWORD);
        } else if (strcmp(lpszName, "ClientInfo") == 0) {
            Identity& id = m_identity;
            ZavsessionCopyText(id.szDevice, sizeof(id.szDevice), va_arg(args, const char*));
            ZavsessionCopyText(id.szBuildName, sizeof(id.szBuildName), va_arg(args, const char*));
            id.dwClientType = va_arg(args, DWORD);
            ZavsessionCopyText(id.szClientVer, sizeof(id.szClientVer), va_arg(args, const char*));
            id.dwIdealPKIType = va_arg(args, DWORD);
            ZavsessionCopyText(id.szOEMName, sizeof(id.szOEMName), va_arg(args, const char*));
            ZavsessionCopyText(id.szLoginID, sizeof(id.szLoginID), va_arg(args, const char*));
            ZavsessionCopyText(id.szLoginPass, sizeof(id.szLoginPass), va_arg(args, const char*));
            id.dwEncryptLv = va_arg(args, DWORD);
        } else if (strcmp(lpszName, "SessionName") == 0) {
            ZavsessionCopyText(m_szName, sizeof(m_szName), va_arg(args, const char*));
        } else if (strcmp(lpszName, "OpenJobName") == 0) {
            ZavsessionCopyText(m_szOpenJobName, sizeof(m_szOpenJobName), va_arg(args, const char*));
        } else if (strcmp(lpszName, "ClassName") == 0) {
            ZavsessionCopyText(m_szClassName, sizeof(m_szClassName), va_arg(args, const char*));
        } else if (strcmp(lpszName, "Separator") == 0) {
            m_bySeparator = (BYTE)va_arg(args, DWORD);
        } else if (strcmp(lpszName, "TimingReConn") == 0) {
            m_bTimedReconnect = va_arg(args, DWORD) != 0;
        } else if (strcmp(lpszName, "TimingTime") == 0) {
            m_dwTimedReconnectInterval = va_arg(args, DWORD);
        } else if (strcmp(lpszName, "UseBalance") == 0) {
            m_bUseBalance = va_arg(args, DWORD) == 1;
            m_dwHostID = 0;
            m_bHostFixed = 0;
        } else if (strcmp(lpszName, "PushQueueTag") == 0) {
            m_wPushQueueTag = (WORD)va_arg(args, DWORD);
        } else if (strcmp(lpszName, "UseJobCache") == 0) {
            m_bJobCache = va_arg(args, DWORD) == 1;
        } else if (strcmp(lpszName, "JobTimeOut") == 0) {
            m_nJobTimeOut = va_arg(args, int);
        } else if (strcmp(lpszName, "MaxTimeOutTimes") == 0) {
            m_wMaxTimeOutTimes = (WORD)va_arg(args, DWORD);
        } else {
            SetOptionText(lpszName, va_arg(args, const char*));
        }
    }
    // Closes the link so that the session reconnects (to the new host).
    if (bChangeHost) PostEvent(SE_CHANGEHOST, 0);
}

int CZAVSession::Execute(const char* lpszName, ...) {
    va_list args;
    va_start(args, lpszName);
    char* lpszBuffer = va_arg(args, char*);
    const DWORD dwSize = va_arg(args, DWORD);
    va_end(args);
    return GetOption(lpszName, lpszBuffer, dwSize);
}

int CZAVSession::GetOption(const char* lpszName, char* lpszBuffer, DWORD dwSize) {
    if (lpszName == nullptr || lpszBuffer == nullptr) return 0;
    const int nSize = (int)(dwSize % 65536);
    if (nSize == 0) return 0;
    CAutoLock lock(&m_cs);
    if (strcmp(lpszName, "ConnOption") == 0) {
        SafeSnprintf(lpszBuffer, nSize, "%u", m_dwConnOption);
    } else if (strcmp(lpszName, "LazyTimeOut") == 0) {
        SafeSnprintf(lpszBuffer, nSize, "%u", m_dwLazyTimeOut);
    } else if (strcmp(lpszName, "MaxReConTimes") == 0) {
        SafeSnprintf(lpszBuffer, nSize, "%u", (unsigned)m_wMaxReConTimes);
    } else if (strcmp(lpszName, "HostID") == 0) {
        SafeSnprintf(lpszBuffer, nSize, "%s", m_szHostID);
    } else if (strcmp(lpszName, "ServerNow") == 0) {
        const UINT64 u64 =
            m_u64ServerTime != 0 ? m_u64ServerTime : (UINT64)clib::ClockWallSeconds();
        SafeSnprintf(lpszBuffer, nSize, "%llu", (unsigned long long)u64);
    } else if (const char* pValue = static_cast<const char*>(m_mapOptions.GetValue(lpszName))) {
        SafeSnprintf(lpszBuffer, nSize, "%s", pValue);
    }
    return 0;
}

// ---- Open and the engine client ----------------------------------------------

int CZAVSession::Open(zav::mobile::IMsgNotify* pNotify, DWORD dwConnOption,
                      const char* lpszClusterID) {
    {
        CAutoLock lock(&m_cs);
        ZavsessionCopyText(m_identity.szLoginID, sizeof(m_identity.szLoginID), m_szName);
        ZavsessionCopyText(m_szClusterID, sizeof(m_szClusterID), lpszClusterID);
        SetOptionText("ClusterID", m_szClusterID);
    }
    if (m_pAppCore != nullptr) {
        char szHost[32] = "";
        BOOL bBalance = FALSE;
        if (m_pAppCore->GetSessionPolicy(m_szClusterID, szHost, sizeof(szHost), &bBalance)) {
            if (bBalance) {
                SetOption("UseBalance", 1u);
            } else {
                SetOption("HostID", (const char*)szHost);
            }
        }
    }
    {
        CAutoLock lock(&m_cs);
        // The session keeps a reference of its notifier until it goes.
        if (pNotify != nullptr) pNotify->AddRef();
        if (m_pNotify != nullptr) m_pNotify->Release();
        m_pNotify = pNotify;
        m_dwConnOption = dwConnOption;
    }
    WORD wCount = 0;
    const StateEntry* pTable = Table(&wCount);
    Init(pTable, wCount, SS_IDLE);
    if (EnsureClient() == nullptr) return 0;
    PostEvent(SE_OPENED, 0);
    CAutoLock lock(&m_cs);
    m_bQuitting = 0;
    return 1;
}

zav::roved::IClient* CZAVSession::EnsureClient() {
    if (zav::roved::IClient* pClient = GetClient()) return pClient;
    // The engine is called without the session lock: copies of what it needs.
    char szClass[32];
    DWORD dwCluster;
    BYTE bySeparator;
    Identity id;
    {
        CAutoLock lock(&m_cs);
        ZavsessionCopyText(szClass, sizeof(szClass), m_szClassName);
        dwCluster = (DWORD)strtoul(m_szClusterID, nullptr, 10);
        bySeparator = m_bySeparator;
        id = m_identity;
    }
    zav::roved::IClient* pClient =
        m_pEngine == nullptr ? nullptr : m_pEngine->CreateClient(szClass, dwCluster);
    if (pClient == nullptr) {
        SetError(SS_ERR_NO_CLIENT);
        return nullptr;
    }
    if (bySeparator != 0) SetProperty(pClient, kSeparator, (int)bySeparator);
    SetProperty(pClient, kIdentityInfo, id.szDevice, id.szBuildName, id.dwClientType,
                id.szClientVer, id.dwEntryPointID, id.dwPersistentFlag, id.dwEncryptLv,
                id.dwWeakAlgoRirm, id.dwIdealPKIType, id.szOEMName, id.szLoginID, id.szLoginPass);
    explicit_bzero(&id, sizeof(id));  // the copy held the password
    zav::roved::IClient* pExpected = nullptr;
    if (!__atomic_compare_exchange_n(&m_pClient, &pExpected, pClient, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE)) {
        pClient->Release();  // another caller made one first
        return pExpected;
    }
    return pClient;
}

// ---- Jobs --------------------------------------------------------------------

IJob* CZAVSession::CreateJob(const char* lpszClass, UINT64 u64JobData, DWORD dwJobType) {
    zav::roved::IClient* pClient = GetClient();
    if (m_pEngine == nullptr || pClient == nullptr || lpszClass == nullptr) return nullptr;
    IJob* pJob = m_pEngine->CreateJob(pClient, lpszClass, dwJobType, 0, u64JobData, nullptr);
    if (pJob == nullptr) return nullptr;
    SetProperty(pJob, kJobType, dwJobType);
    if (strcmp(lpszClass, kJobOpenEx) != 0 && strcmp(lpszClass, kJobOpen) != 0) {
        int nTimeOut;
        {
            CAutoLock lock(&m_cs);
            nTimeOut = m_nJobTimeOut;
        }
        if (nTimeOut != -1) SetProperty(pJob, kJobTimeOut, nTimeOut);
        return pJob;
    }
    // An open job asks for IPv6 when the system resolver has an IPv6 server.
    char szServers[1024];
    SessionListNameServers(szServers, sizeof(szServers));
    XLOG(XLOG_NOTICE, 0, "Local DNS Setting is %s", szServers);
    if (strchr(szServers, ':') != nullptr) {
        SetProperty(pJob, kUseIPV6, 1);
        XLOG(XLOG_NOTICE, 0, "设置IPV6标记");
    }
    return pJob;
}

IJob* CZAVSession::CreateSyncJob(const char* lpszClass, UINT64 u64JobData, DWORD dwJobType) {
    zav::roved::IClient* pClient = GetClient();
    if (m_pEngine == nullptr || pClient == nullptr || lpszClass == nullptr) return nullptr;
    zav::roved::IJobQueue* pQueue = m_pManager != nullptr ? m_pManager->GetSyncQueue() : nullptr;
    IJob* pJob = m_pEngine->CreateJob(pClient, lpszClass, dwJobType, 0, u64JobData, pQueue);
    if (pJob != nullptr) SetProperty(pJob, kJobType, dwJobType);
    return pJob;
}

DWORD CZAVSession::SendJob(IJob* pJob) {
    if (pJob == nullptr) return SetError(SS_ERR_FAILED);
    DWORD dwJobType = 0;
    GetProperty(pJob, kJobType, &dwJobType);
    SessionEventRecord rec = {SE_SENDJOB, this, pJob};
    if (CallHooks(true, &rec) == 1) {
        // A hook took the job over (answered it or stopped it).
        if (GetState() == SS_DORMANT) return SetError(PostEvent(SE_ACTIVATE, 0));
        return SetError(0);
    }
    DWORD dwState;
    bool bCache;
    {
        CAutoLock lock(&m_cs);
        if (!m_bLoggedIn && !m_bHasLoggedIn && dwJobType != SS_JOBTYPE_PRELOGIN) {
            lock.Unlock();
            return SetError(SS_ERR_NOT_LOGGED_IN);
        }
        dwState = GetState();
        const bool bReconnecting = dwState == SS_CONNECTING && !m_bConnected && m_bHasLoggedIn;
        if (dwState == SS_CONNECTING && !m_bConnected && !bReconnecting) {
            // The first link (or a new one after a logout) is being opened:
            // executed now, the job would fail unsent and its answer would
            // find the session connecting, where no one takes it.
            SetProperty(pJob, kAddRef);
            m_waitingForLink.push_back(pJob);
            return SetError(0);
        }
        if (dwState != SS_DORMANT && !bReconnecting) {
            lock.Unlock();
            return SetError(PostEvent(SE_SENDJOB, reinterpret_cast<UINT_PTR>(pJob)));
        }
        bCache = m_bJobCache != 0;
    }
    // Between links.
    if (!bCache) {
        SetProperty(pJob, kErrType, 100u);
        SetProperty(pJob, kErrCode, 20000u);
        SetProperty(pJob, kErrInfo, kReconnectingText);
        SessionEventRecord answer = {SE_JOBDONE, this, pJob};
        DeliverEvent(&answer, 0);
    } else {
        SetProperty(pJob, kAddRef);
        const DWORD dw =
            DeferEvent(SE_SENDCACHEDJOB, SS_LOGGEDIN, reinterpret_cast<UINT_PTR>(pJob));
        if (dw != 0) {
            pJob->Release();  // the reference taken for the cache
            return SetError(dw);
        }
    }
    if (dwState != SS_CONNECTING) {
        XLOG(XLOG_INFO, 0, "[Connect]业务触发重连 Client=%p", (void*)GetClient());
        return SetError(PostEvent(SE_ACTIVATE, 0));
    }
    return 0;
}

// ---- Session operations ----------------------------------------------------

DWORD CZAVSession::Quit(BOOL bDetach) {
    if (bDetach) {
        if (m_pManager != nullptr) m_pManager->DetachSession(this);
        CAutoLock lock(&m_cs);
        m_bQuitting = 1;
    }
    return PostEvent(SE_QUIT, 0);
}

DWORD CZAVSession::Connect() { return PostEvent(SE_CONNECT, 0); }
DWORD CZAVSession::Activate() { return PostEvent(SE_ACTIVATE, 0); }

DWORD CZAVSession::LoginSucceeded() {
    bool bCache;
    {
        CAutoLock lock(&m_cs);
        m_bLoggedIn = 1;
        m_bHasLoggedIn = 1;
        bCache = m_bJobCache != 0;
    }
    const DWORD dw = PostEvent(SE_LOGINOK, 0);
    if (!bCache) return dw;
    // Sends the jobs kept while the session was reconnecting.
    RunDeferredAs(SS_LOGGEDIN);
    return 0;
}

DWORD CZAVSession::Logout() {
    {
        CAutoLock lock(&m_cs);
        m_bLoggedIn = 0;
    }
    return PostEvent(SE_LOGOUT, 0);
}

void CZAVSession::ReleaseWaitingJobs(bool bOpened) {
    std::vector<IJob*> jobs;
    {
        CAutoLock lock(&m_cs);
        jobs.swap(m_waitingForLink);
    }
    for (IJob* pJob : jobs) {
        if (bOpened) {
            pJob->Execute();
        } else {
            SetProperty(pJob, kErrType, 100u);
            SetProperty(pJob, kErrCode, 20000u);
            SetProperty(pJob, kErrInfo, kReconnectingText);
            SessionEventRecord answer = {SE_JOBDONE, this, pJob};
            DeliverEvent(&answer, 0);
        }
        pJob->Release();
    }
}

DWORD CZAVSession::Exit() { return PostEvent(SE_EXIT, 0); }
DWORD CZAVSession::Close() { return PostEvent(SE_CLOSE, 0); }

DWORD CZAVSession::GetState() { return GetCurrentState(); }

namespace {

// The posts in progress on this thread and the open and close jobs their
// handlers made, to be started when the outermost post returns.
struct ThreadPosts {
    int nDepth = 0;
    std::vector<IJob*> jobs;
};
thread_local ThreadPosts t_posts;

}  // namespace

void CZAVSession::StartAfterPost(IJob* pJob) { t_posts.jobs.push_back(pJob); }

DWORD CZAVSession::PostEvent(DWORD dwEvent, UINT_PTR param) {
    ++t_posts.nDepth;
    const DWORD dw = CSStateMachine::PostEvent(dwEvent, param);
    --t_posts.nDepth;
    {
        CAutoLock lock(&m_cs);
        if (m_bExitComplete) m_bQuitting = 1;
    }
    if (t_posts.nDepth == 0) {
        // A job may post again when it starts (a failed start completes at
        // once): take the list first.
        std::vector<IJob*> jobs;
        jobs.swap(t_posts.jobs);
        for (IJob* pJob : jobs) {
            pJob->Execute();
            pJob->Release();
        }
    }
    return dw;
}

DWORD CZAVSession::SetError(DWORD dwCode) {
    CAutoLock lock(&m_cs);
    m_dwLastError = dwCode;
    return dwCode;
}

DWORD CZAVSession::GetLastError() {
    CAutoLock lock(&m_cs);
    return m_dwLastError;
}

WORD CZAVSession::GetReconnectCount() {
    CAutoLock lock(&m_cs);
    return m_wReconnectCount;
}

WORD CZAVSession::GetTimeOutCount() {
    CAutoLock lock(&m_cs);
    return m_wTimeOutCount;
}

BYTE CZAVSession::IsLoggedIn() {
    CAutoLock lock(&m_cs);
    return m_bLoggedIn;
}
BYTE CZAVSession::HasLoggedIn() {
    CAutoLock lock(&m_cs);
    return m_bHasLoggedIn;
}
BYTE CZAVSession::IsConnected() {
    CAutoLock lock(&m_cs);
    return m_bConnected;
}
BYTE CZAVSession::HasConnected() {
    CAutoLock lock(&m_cs);
    return m_bHasConnected;
}
BYTE CZAVSession::IsQuitting() {
    CAutoLock lock(&m_cs);
    return m_bQuitting;
}

// ---- Hooks -----------------------------------------------------------------

void CZAVSession::AddEventHook(IEventHook* pHook) {
    if (pHook == nullptr) return;
    CAutoLock lock(&m_cs);
    for (int i = 0; i < m_hooks.GetSize(); ++i) {
        if (m_hooks[i] == pHook) return;
    }
    m_hooks.SetAtGrow(m_hooks.GetSize(), pHook);
}

void CZAVSession::RemoveEventHook(IEventHook* pHook) {
    if (pHook == nullptr) return;
    {
        CAutoLock lock(&m_cs);
        for (int i = 0; i < m_hooks.GetSize(); ++i) {
            if (m_hooks[i] != pHook) continue;
            for (int j = i + 1; j < m_hooks.GetSize(); ++j) m_hooks[j - 1] = m_hooks[j];
            m_hooks.SetSize(m_hooks.GetSize() - 1);
            break;
        }
    }
    // Calls that found the hook registered may still run on other threads;
    // its object usually goes as soon as this returns.
    m_hookCalls.WaitForCallsOf(pHook);
}

// Calls already running are not waited for: the manager clears its sessions'
// hooks at shut-down under its lock, which a hook in progress may need. An
// owner that destroys a hook removes it first, and that removal waits.
void CZAVSession::ClearEventHooks() {
    CAutoLock lock(&m_cs);
    m_hooks.SetSize(0);
}

void CZAVSession::CopyHooks(CClibPtrArray* pCopy) {
    CAutoLock lock(&m_cs);
    pCopy->Copy(m_hooks);
}

bool CZAVSession::EnterHookCall(CHookCall* pCall, IEventHook* pHook) {
    CAutoLock lock(&m_cs);
    for (int i = 0; i < m_hooks.GetSize(); ++i) {
        if (m_hooks[i] != pHook) continue;
        pCall->Enter(pHook);
        return true;
    }
    return false;
}

DWORD CZAVSession::CallHooks(bool bSend, SessionEventRecord* pRecord) {
    CClibPtrArray hooks;
    CopyHooks(&hooks);
    DWORD dwFirst = 0;
    ForEachHook(hooks, [&](IEventHook* pHook) {
        SessionEventRecord rec = *pRecord;
        const DWORD dw = bSend ? pHook->OnSendBefore(this, &rec) : pHook->OnRecvAfter(this, &rec);
        if (dw == 1) {
            if (bSend) {
                XLOG(XLOG_NOTICE, 0, "OnSendBefore Ret Stop Point=%p,HookName=%s", (void*)pHook,
                     pHook->GetHookName());
            } else {
                XLOG(XLOG_NOTICE, 0, "OnRecvAfter Ret Stop Point=%d,HookName=%s",
                     (int)(uintptr_t)pHook, pHook->GetHookName());
            }
        }
        if (dwFirst == 0) dwFirst = dw;
    });
    return dwFirst;
}

// ---- Delivery --------------------------------------------------------------

void CZAVSession::DeliverEvent(const SessionEventRecord* pRecord, int nFlag) {
    (void)nFlag;
    if (pRecord == nullptr || pRecord->pJob == nullptr) return;
    SessionEventRecord rec = *pRecord;
    if (rec.dwEvent == SE_JOBDONE || rec.dwEvent == SE_PUSH) {
        if (CallHooks(false, &rec) == 1) return;  // a hook took the answer over
    }
    DWORD dwErrType = 0, dwErrCode = 0;
    GetProperty(rec.pJob, kErrType, &dwErrType);
    GetProperty(rec.pJob, kErrCode, &dwErrCode);
    bool bTooManyTimeOuts = false;
    WORD wTag;
    {
        CAutoLock lock(&m_cs);
        if (dwErrType == 7 && dwErrCode == 10001) {
            ++m_wTimeOutCount;
            bTooManyTimeOuts = m_wTimeOutCount >= m_wMaxTimeOutTimes;
        } else {
            m_wTimeOutCount = 0;
        }
        wTag = m_wPushQueueTag;
    }
    if (bTooManyTimeOuts) PostEvent(SE_IDLECLOSE, reinterpret_cast<UINT_PTR>(rec.pJob));

    zav::mobile::IMsgNotify* pNotify;
    {
        CAutoLock lock(&m_cs);
        if (wTag != 0) {
            SetProperty(rec.pJob, kAddRef);
            if (m_events.AddTail(rec) == nullptr) rec.pJob->Release();
        }
        pNotify = m_pNotify;
        if (pNotify != nullptr) pNotify->AddRef();
    }
    if (wTag == 0 && m_pManager != nullptr) m_pManager->PushEvent(&rec);
    if (pNotify != nullptr) {
        pNotify->Notify();
        pNotify->Release();
    } else {
        XLOG_CHECK(pNotify != nullptr);
    }
}

int CZAVSession::PopEvent(SessionEventRecord* pRecord) {
    if (pRecord == nullptr) return 0;
    CAutoLock lock(&m_cs);
    if (m_bQuitting || m_events.IsEmpty()) return 0;
    *pRecord = m_events.RemoveHead();
    return 1;
}

void CZAVSession::Deliver(DWORD dwEvent, IJob* pJob) {
    SessionEventRecord rec = {dwEvent, this, pJob};
    DeliverEvent(&rec, 0);
}

void CZAVSession::DeliverNotice(DWORD dwEvent, const char* lpszInfo) {
    IJob* pJob = CreateJob(kJobNull, 0, SS_JOBTYPE_NOTICE);
    if (pJob == nullptr) return;
    SetProperty(pJob, kErrType, 0u);
    SetProperty(pJob, kErrCode, 0u);
    SetProperty(pJob, kErrInfo, lpszInfo);
    Deliver(dwEvent, pJob);
    pJob->Release();
}

// ---- Completed jobs --------------------------------------------------------

DWORD CZAVSession::EventOfJob(const char* lpszClass, IJob* pJob) {
    static const struct {
        const char* lpszClass;
        DWORD dwEvent;
    } kEvents[] = {
        {kJobTime, SE_TIMER},          {kJobOpenEx, SE_CONNECTDONE}, {kJobOpen, SE_CONNECTDONE},
        {kJob5xhOpen, SE_CONNECTDONE}, {kJobClosed, SE_CLOSED},      {kJobCloseEx, SE_CLOSEDONE},
        {kJobClose, SE_CLOSEDONE},
    };
    if (lpszClass == nullptr) return SE_JOBDONE;
    for (const auto& e : kEvents) {
        if (strcmp(lpszClass, e.lpszClass) == 0) return e.dwEvent;
    }
    if (strcmp(lpszClass, kJobPushingX7ByRoute) == 0 ||
        strcmp(lpszClass, kJobPushingX7ByRoam) == 0 ||
        strcmp(lpszClass, kJobPushingX7ByChain) == 0) {
        DWORD dwPushType = 0;
        if (pJob != nullptr) GetProperty(pJob, kPushType, &dwPushType);
        return dwPushType == 102 ? SE_KICKOUT : SE_PUSH;
    }
    return SE_JOBDONE;
}

void CZAVSession::OnJobEvent(IJob* pJob) {
    if (pJob == nullptr) return;
    const char* lpszClass = "";
    GetProperty(pJob, kObjClsName, &lpszClass);
    const DWORD dwEvent = EventOfJob(lpszClass, pJob);
    if (dwEvent == SE_KICKOUT || dwEvent == SE_PUSH)
        SetProperty(pJob, kJobType, (DWORD)SS_JOBTYPE_NORMAL);
    if (dwEvent == SE_TIMER) {
        OnTimer(pJob);
        return;
    }
    if (dwEvent == SE_CLOSEDONE || dwEvent == SE_CLOSED) {
        // The link is down: a connect asked for while the close was on its
        // way opens now.
        bool bOpen;
        {
            CAutoLock lock(&m_cs);
            m_bClosing = 0;
            bOpen = m_bOpenAfterClose != 0;
            m_bOpenAfterClose = 0;
        }
        if (bOpen && GetState() == SS_CONNECTING) StartOpen();
    }
    XLOG(XLOG_INFO, 0, "Event Client=%p;Event=%d;ObjClsName=%s", (void*)GetClient(), (int)dwEvent,
         lpszClass);
    if (dwEvent == SE_CLOSED) {
        char szCluster[32];
        DWORD dwHost;
        {
            CAutoLock lock(&m_cs);
            ZavsessionCopyText(szCluster, sizeof(szCluster), m_szClusterID);
            dwHost = m_dwHostID;
        }
        XLOG(XLOG_INFO, 0, "[Connect]网络断开(Cluster=%s,HostID=%d);", szCluster, (int)dwHost);
    }
    const DWORD dwPosted = PostEvent(dwEvent, reinterpret_cast<UINT_PTR>(pJob));
    // A request that was on its way when the link went down completes with
    // the loss's error, often after the loss has moved the session to a
    // state without a link (reconnecting, dormant, idle), whose rows take
    // no completed job. Its caller waits for that answer all the same.
    if (dwEvent == SE_JOBDONE && dwPosted == SSM_NO_ROW) Deliver(SE_JOBDONE, pJob);
}
