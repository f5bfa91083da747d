// The facade's sessions: start, open and quit by session type, events,
// logins and connection facts.
#include "session_mgr.h"

#include <cstring>

#include "feature/iximplv2.h"
#include "msg_notify.h"
#include "roved.h"
#include "rovedprops.h"
#include "safevcrt.h"
#include "session_types.h"
#include "ta5xhprops.h"
#include "xlog.h"

using namespace zav::mobile;
using namespace zav::roved::names;

namespace {

// The identity every session's engine client is given.
const char kDevice[] = "iphone";
const DWORD kClientType = 35;
const DWORD kConnOptionLazy = 64;

// A new empty store, or null when memory runs out. The stores are shared:
// a dataset bound to one keeps it alive after the session replaces or
// drops it, so it never reads a freed store.
std::shared_ptr<CWtCache> MakeCookieStore() {
    CWtCache* p = new (std::nothrow) CWtCache();
    if (p == nullptr) return nullptr;
    return std::shared_ptr<CWtCache>(p);
}

}  // namespace

SessionMgr::SessionMgr(SessionAppCore* pCore) : m_pCore(pCore) {}

SessionMgr::~SessionMgr() {
    // Sessions still open are the application core's to end; their
    // notifiers only hold the bridge.
    for (auto& kv : m_sessions) kv.second.pNotify->Release();
}

bool SessionMgr::Init(const char* lpszVersion) {
    if (m_pSessionManager != nullptr) return true;
    if (m_pCore == nullptr || m_pCore->Init(&m_appInfo) != 0) {
        XLOG(XLOG_WARN, 0, "AppCore 初始化失败");
        return false;
    }
    m_strVersion = lpszVersion != nullptr ? lpszVersion : "";
    m_pSessionManager = m_pCore->GetSessionManager();
    XLOG_CHECK(m_pSessionManager != NULL);
    return m_pSessionManager != nullptr;
}

SessionMgr::SessionEntry* SessionMgr::Find(int nType) {
    auto it = m_sessions.find(nType);
    return it == m_sessions.end() ? nullptr : &it->second;
}

ISession* SessionMgr::GetSession(int nType) {
    SessionEntry* p = Find(nType);
    return p != nullptr ? p->pSession : nullptr;
}

bool SessionMgr::ConnectSession(std::shared_ptr<platform::Object> pBridge,
                                platform::Operation1 notify, int nType, const char* lpszClusterID) {
    if (m_pSessionManager == nullptr) return false;
    if (Find(nType) != nullptr) return true;

    CMsgNotify* pNotify =
        new (std::nothrow) CMsgNotify(std::move(pBridge), std::move(notify), nType);
    if (pNotify == nullptr) return false;
    SessionTypeInfo info;
    IMBClient* pClient = nullptr;
    if (LookupSessionType(nType, &info)) {
        m_pCore->CreateMBClient(info.dwClientKind, info.strName.c_str());
        pClient = m_pCore->FindClientBySessionName(info.strName.c_str());
    }
    if (pClient == nullptr) {
        XLOG(XLOG_ERR, 0, "IMBClient 创建失败");
        pNotify->Release();
        return false;
    }
    ISession* pSession = pClient->GetSession();
    if (pSession == nullptr) {
        pNotify->Release();
        return false;
    }
    // The cluster id is at most 15 characters.
    char szCluster[16];
    SafeSnprintf(szCluster, sizeof(szCluster), "%s", lpszClusterID != nullptr ? lpszClusterID : "");
    if (info.bCookieStore) {
        m_cookies[nType] = MakeCookieStore();
    }

    pSession->SetOption("OpenJobName", info.lpszOpenJob);
    pSession->SetOption("LazyTimeOut", (DWORD)30);
    pSession->SetOption("UseJobCache", (DWORD)0);
    pSession->SetOption("PushQueueTag", (DWORD)1);
    if (nType == 0) {
        int nTimeOut = 0, nMaxTimeOuts = 0;
        if (ILocalCfg* pCfg = m_pCore->GetSystemCfg()) {
            nTimeOut = pCfg->GetInt("Public", "HQJobTimeOut", -1, 0);
            nMaxTimeOuts = pCfg->GetInt("Public", "HQMaxTimeOutTimes", -1, 0);
        }
        pSession->SetOption("JobTimeOut", nTimeOut < 1 ? 8000 : nTimeOut);
        pSession->SetOption("MaxTimeOutTimes", (DWORD)(nMaxTimeOuts < 1 ? 1 : nMaxTimeOuts));
    }
    pSession->SetOption("ClientInfo", kDevice, kDevice, kClientType, m_strVersion.c_str(), (DWORD)0,
                        info.lpszOEMName, "", "", (DWORD)info.dwEncryptLv);
    if (info.lpszClassName != nullptr) pSession->SetOption("ClassName", info.lpszClassName);
    DWORD dwConnOption = 16;
    if (nType == 7) {
        pSession->SetOption("UseJobCache", (DWORD)1);
        dwConnOption = kConnOptionLazy;
    }
    pSession->Open(pNotify, dwConnOption, szCluster);
    pSession->Connect();
    m_sessions[nType] = SessionEntry{pNotify, pClient, pSession};
    return true;
}

bool SessionMgr::DisConnectSession(int nType) {
    SessionEntry* p = Find(nType);
    if (p == nullptr || p->pSession == nullptr) return false;
    zav::roved::IJob* pJob = p->pSession->CreateJob(kJobCloseEx, 0, 5);
    if (pJob == nullptr) return false;
    p->pSession->SendJob(pJob);
    pJob->Release();
    return true;
}

bool SessionMgr::ActivationSession(int nType) {
    SessionEntry* p = Find(nType);
    if (p == nullptr || p->pSession == nullptr) return false;
    p->pSession->Activate();
    return true;
}

bool SessionMgr::QuitSession(int nType) {
    auto it = m_sessions.find(nType);
    if (it == m_sessions.end()) return false;
    SessionEntry entry = it->second;
    m_sessions.erase(it);
    if (entry.pSession != nullptr) {
        // The name outlives the session only as a copy.
        const std::string strName = entry.pSession->GetName();
        entry.pSession->Quit(TRUE);
        m_pCore->DeleteMBClient(strName.c_str());
    }
    // A delivery running on the engine's thread keeps its own reference.
    entry.pNotify->Release();
    auto itCookie = m_cookies.find(nType);
    if (itCookie != m_cookies.end()) m_cookies.erase(itCookie);
    return true;
}

bool SessionMgr::PopSessionEvent(SessionEventRecord* pRecord, int nType) {
    memset(pRecord, 0, sizeof(*pRecord));
    SessionEntry* p = Find(nType);
    if (p == nullptr || p->pSession == nullptr) return false;
    return p->pSession->PopEvent(pRecord) != 0;
}

BYTE SessionMgr::HasLoggedIn(int nType) {
    SessionEntry* p = Find(nType);
    return p != nullptr && p->pSession != nullptr ? p->pSession->HasLoggedIn() : 0;
}

bool SessionMgr::LoginSuccess(const char* lpszSessionName, const char* lpszZavID,
                              const char* lpszUID, const char* lpszBranch, DWORD dwQSID) {
    if (m_pCore == nullptr || lpszSessionName == nullptr) return false;
    IMBClient* pClient = m_pCore->FindClientBySessionName(lpszSessionName);
    if (pClient == nullptr) return false;
    if (lpszZavID != nullptr && *lpszZavID != 0)
        pClient->SetLoginInfo(lpszZavID, lpszUID, lpszBranch, dwQSID);
    ISession* pSession = pClient->GetSession();
    if (pSession == nullptr) return false;
    pSession->LoginSucceeded();
    return true;
}

bool SessionMgr::LoginSuccessBySession(ISession* pSession, const char* lpszZavID,
                                       const char* lpszUID, const char* lpszBranch, DWORD dwQSID) {
    if (pSession == nullptr) return false;
    IMBClient* pClient = m_pCore != nullptr ? m_pCore->FindClientBySession(pSession) : nullptr;
    if (pClient != nullptr && lpszZavID != nullptr && *lpszZavID != 0)
        pClient->SetLoginInfo(lpszZavID, lpszUID, lpszBranch, dwQSID);
    pSession->LoginSucceeded();
    return true;
}

void SessionMgr::SetBranchID(const char* lpszSessionName, DWORD dwBranchID) {
    if (m_pCore == nullptr || lpszSessionName == nullptr) return;
    IMBClient* pClient = m_pCore->FindClientBySessionName(lpszSessionName);
    ISession* pSession = pClient != nullptr ? pClient->GetSession() : nullptr;
    zav::roved::IClient* pEngineClient = pSession != nullptr ? pSession->GetClient() : nullptr;
    if (pEngineClient != nullptr) SetProperty(pEngineClient, kBranchID, dwBranchID);
}

zav::roved::IClient* SessionMgr::EngineClient(int nType) {
    SessionEntry* p = Find(nType);
    return p != nullptr && p->pSession != nullptr ? p->pSession->GetClient() : nullptr;
}

int SessionMgr::GetCurentConnectID(int nType) {
    zav::roved::IClient* pClient = EngineClient(nType);
    if (pClient == nullptr) return -1;
    DWORD dwHost = 0;
    GetProperty(pClient, kHostID, &dwHost);
    return (int)dwHost;
}

int SessionMgr::GetGroupID(int nType) {
    zav::roved::IClient* pClient = EngineClient(nType);
    if (pClient == nullptr) return -1;
    DWORD dwCluster = 0, dwHost = 0;
    GetProperty(pClient, kClusterID, &dwCluster, &dwHost);
    return (int)dwCluster;
}

void SessionMgr::GetCurentConnectAddr(int nType, int* pnClusterID, int* pnHostID) {
    zav::roved::IClient* pClient = EngineClient(nType);
    if (pClient == nullptr) return;
    DWORD dwCluster = 0, dwHost = 0;
    GetProperty(pClient, kClusterID, &dwCluster, &dwHost);
    *pnClusterID = (int)dwCluster;
    *pnHostID = (int)dwHost;
}

std::string SessionMgr::GetInternetIP(int nType) {
    SessionEntry* p = Find(nType);
    if (p == nullptr || p->pSession == nullptr) return std::string();
    const char* lpsz = p->pSession->GetInternetIp();
    return lpsz != nullptr ? lpsz : "";
}

void SessionMgr::ResetCookieCache(int nType) {
    auto it = m_cookies.find(nType);
    if (it == m_cookies.end()) return;
    it->second = MakeCookieStore();
}

std::shared_ptr<CWtCache> SessionMgr::GetCookieCache(int nType) {
    auto it = m_cookies.find(nType);
    return it == m_cookies.end() ? nullptr : it->second;
}
