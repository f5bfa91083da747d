// The bridge's session operations: open, activate, disconnect and quit the
// fixed sessions, where they are connected, host policy, login identities,
// data-service triggers and the two lookups.
#include <cstdio>

#include "branch_map.h"
#include "files/folders.h"
#include "session_mgr_bridge.h"
#include "text/text_encoding.h"

namespace {

// The notify operation and fixed cluster of each fixed session type.
struct FixedSession {
    void (SessionMgrBridge::*notify)(const platform::Value&);
    const char* lpszName;
    const char* lpszCluster;  // null: the caller's
};

const FixedSession kFixed[] = {
    {&SessionMgrBridge::OnHQNotify, "OnHQNotify:", "100"},
    {&SessionMgrBridge::OnHQ2Notify, "OnHQ2Notify:", "200"},
    {&SessionMgrBridge::OnKwNotify, "OnKwNotify:", "101"},
    {&SessionMgrBridge::OnJY5xHNotify, "OnJY5xHNotify:", "102"},
    {&SessionMgrBridge::OnXY5xHNotify, "OnXY5xHNotify:", "103"},
    {&SessionMgrBridge::OnTPJYNotify, "OnTPJYNotify:", "202"},
    {&SessionMgrBridge::OnTPSerNotify, "OnTPSerNotify:", nullptr},
    {&SessionMgrBridge::OnTPSer2Notify, "OnTPSer2Notify:", nullptr},
    {&SessionMgrBridge::OnCTPNotify, "OnCTPNotify:", "203"},
};

bool OpenedByConnect(int sessionType) {
    return (sessionType >= 0 && sessionType <= 5) || sessionType == 8;
}

}  // namespace

platform::Operation1 SessionMgrBridge::NotifyOperation(int sessionType) const {
    if (sessionType >= 0 && sessionType <= 8)
        return platform::Operation1(kFixed[sessionType].notify, kFixed[sessionType].lpszName);
    if (sessionType >= 1000 && sessionType <= 1999)
        return platform::Operation1(&SessionMgrBridge::OnTPMultiJYNotify, "OnTPMultiJYNotify:");
    return platform::Operation1(&SessionMgrBridge::OnTCMultiJYNotify, "OnTCMultiJYNotify:");
}

bool SessionMgrBridge::ConnectFixed(int sessionType, const SessionCallParamRef& cb,
                                    const std::string& cluster) {
    const std::string key = std::to_string(sessionType);
    if (m_dictConnectCB.count(key) != 0) return true;
    if (cb) m_dictConnectCB[key] = cb;
    if (!OpenedByConnect(sessionType)) return false;
    return m_pMgr->ConnectSession(shared_from_this(), NotifyOperation(sessionType), sessionType,
                                  cluster.c_str());
}

bool SessionMgrBridge::ConnectSession(int sessionType, const SessionCallParamRef& cb) {
    const char* lpszCluster =
        sessionType >= 0 && sessionType <= 8 ? kFixed[sessionType].lpszCluster : nullptr;
    return ConnectFixed(sessionType, cb, lpszCluster != nullptr ? lpszCluster : "");
}

bool SessionMgrBridge::ConnectSession(int sessionType, const SessionCallParamRef& cb,
                                      const std::string& clusterID) {
    return ConnectFixed(sessionType, cb, clusterID);
}

void SessionMgrBridge::DisConnectSession(int sessionType) {
    m_pMgr->DisConnectSession(sessionType);
}

void SessionMgrBridge::ActivationSession(int sessionType) {
    m_pMgr->ActivationSession(sessionType);
}

void SessionMgrBridge::Quit(int sessionType) {
    m_dictConnectCB.erase(std::to_string(sessionType));
    m_pMgr->QuitSession(sessionType);
    // The quit session answers nothing more: its waiting requesters hear
    // that now instead of being kept for ever.
    EndPendingJobs(sessionType);
}

void SessionMgrBridge::HQQuit() { Quit(0); }
void SessionMgrBridge::HQ2Quit() { Quit(1); }
void SessionMgrBridge::KwQuit() { Quit(2); }
void SessionMgrBridge::TPJYQuit() { Quit(5); }
void SessionMgrBridge::CTPQuit() { Quit(8); }
void SessionMgrBridge::JYQuit(int sessionType) {
    if (sessionType == 3 || sessionType == 4) Quit(sessionType);
}

// ---- Where a session is connected ----------------------------------------------------

int64_t SessionMgrBridge::GetCurentConnectID(int sessionType) {
    return m_pMgr->GetCurentConnectID(sessionType);
}

int64_t SessionMgrBridge::GetGroupID(int sessionType) { return m_pMgr->GetGroupID(sessionType); }

platform::Value SessionMgrBridge::GetCurentConnectAddr(int sessionType) {
    int nCluster = 0, nHost = 0;
    m_pMgr->GetCurentConnectAddr(sessionType, &nCluster, &nHost);
    if (!m_rovedDoc.IsLoaded()) {
        std::optional<std::string> xml = GetRovedXML();
        if (!xml || !m_rovedDoc.Load(*xml)) return platform::Value();
    }
    return m_rovedDoc.HostAddress(nCluster, nHost);
}

platform::Value SessionMgrBridge::GetCfgAddr(const std::string& clusterID) {
    if (!m_rovedDoc.IsLoaded()) {
        std::optional<std::string> xml = GetRovedXML();
        if (!xml || !m_rovedDoc.Load(*xml)) return platform::Value();
    }
    return m_rovedDoc.ClusterAddresses((int)platform::TextIntegerValue(clusterID));
}

std::string SessionMgrBridge::GetInternetIP(int sessionType) {
    platform::TextConversion c = platform::Gb18030ToUtf8(m_pMgr->GetInternetIP(sessionType));
    return c.complete ? c.text : std::string();
}

void SessionMgrBridge::SetSessionPolicy(const std::string& clusterID, bool balance,
                                        const std::string& defHost) {
    m_pMgr->SetSessionPolicy(clusterID.c_str(), balance, defHost.c_str());
}

void SessionMgrBridge::ZAVSetNetworkStatus(int32_t status) {
    m_pMgr->SetNetworkStatus((DWORD)status);
}

// ---- Login identities ----------------------------------------------------------------

void SessionMgrBridge::LoginIdentity(const char* lpszSessionName, const std::string& zavID,
                                     const std::string& userID, const std::string& branchID,
                                     uint64_t qsID) {
    m_pMgr->LoginSuccess(lpszSessionName, zavID.c_str(), userID.c_str(), branchID.c_str(),
                         (DWORD)qsID);
}

void SessionMgrBridge::HQSetNeedInfo(const std::string& zavID, const std::string& userID,
                                     const std::string& branchID, uint64_t qsID) {
    if (!zavID.empty()) m_pMgr->AppInfo().SetUserPath(zavID.c_str());
    LoginIdentity("HQSession", zavID, userID, branchID, qsID);
}

void SessionMgrBridge::JYLoginSuccess(const std::string& zavID, const std::string& userID,
                                      const std::string& branchID, uint64_t qsID, int sessionType) {
    if (sessionType == 3) LoginIdentity("JY5xHSession", zavID, userID, branchID, qsID);
    if (sessionType == 4) LoginIdentity("XY5xHSession", zavID, userID, branchID, qsID);
}

void SessionMgrBridge::KwLoginSuccess(const std::string& zavID, const std::string& userID,
                                      const std::string& branchID, uint64_t qsID) {
    LoginIdentity("KwSession", zavID, userID, branchID, qsID);
}

void SessionMgrBridge::TPJYSerLoginSuccess(const std::string& zavID, const std::string& userID,
                                           const std::string& branchID, uint64_t qsID) {
    LoginIdentity("TPJYSession", zavID, userID, branchID, qsID);
}

void SessionMgrBridge::TPSerLoginSuccess(const std::string& zavID, const std::string& userID,
                                         const std::string& branchID, uint64_t qsID) {
    LoginIdentity("TPSerSession", zavID, userID, branchID, qsID);
}

void SessionMgrBridge::TPJYSerLoginSuccess_M(int sessionType, const std::string& zavID,
                                             const std::string& userID, const std::string& branchID,
                                             uint64_t qsID) {
    char szName[256];
    snprintf(szName, sizeof(szName), "TPMultiJYSession%d", sessionType - 1000);
    LoginIdentity(szName, zavID, userID, branchID, qsID);
}

void SessionMgrBridge::TCJYLoginSuccess(const std::string& zavID, const std::string& userID,
                                        const std::string& branchID, uint64_t qsID, int sessionID) {
    if (m_dictTCMultiConnectCB.count(std::to_string(sessionID)) == 0) return;
    char szName[256];
    snprintf(szName, sizeof(szName), "TCMultiJYSession%d", sessionID - 2000);
    LoginIdentity(szName, zavID, userID, branchID, qsID);
}

void SessionMgrBridge::JYSetBranchID(uint32_t branchID, int sessionType) {
    if (sessionType == 3) m_pMgr->SetBranchID("JY5xHSession", branchID);
    if (sessionType == 4) m_pMgr->SetBranchID("XY5xHSession", branchID);
}

void SessionMgrBridge::TCJYSetBranchID(uint32_t branchID, int sessionID) {
    if (m_dictTCMultiConnectCB.count(std::to_string(sessionID)) == 0) return;
    char szName[256];
    snprintf(szName, sizeof(szName), "TCMultiJYSession%d", sessionID - 2000);
    m_pMgr->SetBranchID(szName, branchID);
}

void SessionMgrBridge::SetTCMultiConnectCallBack(int sessionID, const SessionCallParamRef& cb) {
    if (cb) m_dictTCMultiConnectCB[std::to_string(sessionID)] = cb;
}

// ---- Data-service triggers and lookups -----------------------------------------------

bool SessionMgrBridge::SelfStockDS(const SelfStockNotifyParam& param, int sessionType,
                                   bool localChanged, bool forceUp, const std::string& option) {
    m_selfstockCB = param;
    return m_pMgr->SelfStockDS(sessionType, localChanged, forceUp, option.c_str());
}

bool SessionMgrBridge::StockDSMerge(const SelfStockNotifyParam& param, int sessionType,
                                    const std::string& option) {
    m_selfstockCB = param;
    return m_pMgr->StockDSMerge(sessionType, option.c_str());
}

bool SessionMgrBridge::Update(const UpdateNotifyParam& param, int sessionType) {
    m_updateCB = param;
    return m_pMgr->Update(sessionType);
}

void SessionMgrBridge::HQDataMaintainSubscribeStock(const std::string& code, int market) {
    if (code.empty()) return;
    m_pMgr->HQDataMaintainSubscribeStock(code.c_str(), (short)market);
}

void SessionMgrBridge::HQDataMaintainUnSubscribeStock(const std::string& code, int market) {
    if (code.empty()) return;
    m_pMgr->HQDataMaintainUnSubscribeStock(code.c_str(), (short)market);
}

int64_t SessionMgrBridge::UseMapFindYYBID(uint64_t qsID, const std::string& zjzh) {
    if (zjzh.empty()) return -1;
    const std::string path = platform::Folders::Caches() + "/home/jycfg/eTrade.xml";
    std::unique_ptr<BranchMap> pMap(new (std::nothrow) BranchMap());
    if (!pMap || !LoadBranchMap(path.c_str(), *pMap, (int)qsID)) return -1;
    return FindBranchIDByAccount(*pMap, zjzh.c_str());
}

platform::Array SessionMgrBridge::GetSecuZDT(const std::string& code, const std::string& name,
                                             int market, double price) {
    float fUp = 0, fDown = 0;
    if (!code.empty() && !name.empty())
        m_pMgr->GetSecuZDT(name.c_str(), code.c_str(), (short)market, (float)price, &fUp, &fDown);
    char szUp[32], szDown[32];
    snprintf(szUp, sizeof(szUp), "%.3f", (double)fUp);
    snprintf(szDown, sizeof(szDown), "%.3f", (double)fDown);
    return platform::Array{platform::Value(szUp), platform::Value(szDown)};
}
