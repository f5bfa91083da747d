#include "fake_session_mgr.h"

namespace {

std::string MgrBytes(const platform::Data& data) { return std::string(data.begin(), data.end()); }

std::string CacheText(const HQCacheReqParam& req, bool getCache, const std::string* pOper) {
    std::string s = std::to_string(req.pageID) + "/" + std::to_string(req.viewID) + "/" +
                    std::to_string(req.batchID) + "/" + (getCache ? "1" : "0");
    if (pOper != nullptr) s += "/" + *pOper;
    return s;
}

}  // namespace

std::vector<uint32_t> FakeSessionMgr::Pending() const {
    std::vector<uint32_t> out;
    for (const auto& kv : m_jobs) out.push_back(kv.first);
    return out;
}

bool FakeSessionMgr::Answer(uint32_t jobNumber, const platform::Dictionary& answer) {
    auto it = m_jobs.find(jobNumber);
    if (it == m_jobs.end()) return false;
    SessionCallParamRef cb = std::move(it->second);
    m_jobs.erase(it);
    cb->Call(platform::Value(answer));
    return true;
}

bool FakeSessionMgr::Connection(int sessionType, const platform::Value& text) {
    auto it = m_connect.find(sessionType);
    if (it == m_connect.end()) return false;
    SessionCallParamRef cb = it->second;
    return cb->CallWithOne(text);
}

bool FakeSessionMgr::Push(int sessionType, const platform::Dictionary& push) {
    auto it = m_push.find(sessionType);
    if (it == m_push.end()) return false;
    std::shared_ptr<PushNotifyProtocol> p = it->second.Receiver();
    return p && p->OnPushNotify(push, it->second.Param);
}

void FakeSessionMgr::Record(const std::string& op, int sessionType, const std::string& name,
                            const std::string& body) {
    Call call;
    call.op = op;
    call.sessionType = sessionType;
    call.name = name;
    call.body = body;
    m_calls.push_back(std::move(call));
}

int64_t FakeSessionMgr::Request(Call call, const SessionCallParamRef& cb) {
    call.jobNumber = ++m_nJob;
    m_calls.push_back(call);
    if (m_nAccept != 0 && cb) m_jobs[call.jobNumber] = cb;
    return m_nAccept;
}

void FakeSessionMgr::Quit(int sessionType) {
    m_connect.erase(sessionType);
    Record("Quit", sessionType);
}

bool FakeSessionMgr::Init(const std::string& version) {
    Record("Init", -1, version);
    return true;
}

std::optional<std::string> FakeSessionMgr::GetSystemCfg(const std::string& section,
                                                        const std::string& key) {
    auto it = m_systemCfg.find(section + "/" + key);
    if (it == m_systemCfg.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

int64_t FakeSessionMgr::CallKwL(const std::string& name, const std::string& option, int sessionType,
                                const SessionCallParamRef& cb) {
    return Request({"CallKwL", sessionType, name, option, "", 0}, cb);
}

int64_t FakeSessionMgr::CallKwL(const std::string& name, const std::string& option,
                                const HQCacheReqParam& req, bool getCache, int sessionType,
                                const SessionCallParamRef& cb) {
    return Request({"CallKwL", sessionType, name, option, CacheText(req, getCache, nullptr), 0},
                   cb);
}

int64_t FakeSessionMgr::CallKwLGBK(const std::string& name, const std::string& option,
                                   int sessionType, const SessionCallParamRef& cb) {
    return Request({"CallKwLGBK", sessionType, name, option, "", 0}, cb);
}

int64_t FakeSessionMgr::LoginKwL(const std::string& name, const std::string& option,
                                 int sessionType, const SessionCallParamRef& cb) {
    return Request({"LoginKwL", sessionType, name, option, "", 0}, cb);
}

int64_t FakeSessionMgr::LoginKwLGBK(const std::string& name, const std::string& option,
                                    int sessionType, const SessionCallParamRef& cb) {
    return Request({"LoginKwLGBK", sessionType, name, option, "", 0}, cb);
}

int64_t FakeSessionMgr::CallKwCheck(const std::string& name, const std::string& option,
                                    const SessionCallParamRef& cb) {
    return Request({"CallKwCheck", 2, name, option, "", 0}, cb);
}

int64_t FakeSessionMgr::Call5xHCheck(uint32_t funcID, const std::string& data, int sessionType,
                                     const SessionCallParamRef& cb) {
    return Request({"Call5xHCheck", sessionType, std::to_string(funcID), data, "", 0}, cb);
}

int64_t FakeSessionMgr::Call5xHJob(uint32_t funcID, const std::string& data, int sessionType,
                                   const SessionCallParamRef& cb) {
    return Request({"Call5xHJob", sessionType, std::to_string(funcID), data, "", 0}, cb);
}

int64_t FakeSessionMgr::DownLoadFile(const std::string& localPath, const std::string& remoteFile,
                                     int sessionType, const SessionCallParamRef& cb) {
    return Request({"DownLoadFile", sessionType, remoteFile, localPath, "", 0}, cb);
}

int64_t FakeSessionMgr::UpLoadFile(const std::string& localPath, const std::string& remoteFile,
                                   int cover, int sessionType, const SessionCallParamRef& cb) {
    return Request(
        {"UpLoadFile", sessionType, remoteFile, localPath, std::to_string(cover & 0xFF), 0}, cb);
}

int64_t FakeSessionMgr::CallRaw(uint32_t cmdNo, const std::string& entry,
                                const platform::Data& data, int sessionType,
                                const SessionCallParamRef& cb) {
    return Request({"CallRaw", sessionType, std::to_string(cmdNo), MgrBytes(data), entry, 0}, cb);
}

int64_t FakeSessionMgr::CallRedirectJob(uint32_t reqNo, uint32_t, uint32_t,
                                        const platform::Data& data, int sessionType,
                                        const SessionCallParamRef& cb) {
    return Request({"CallRedirectJob", sessionType, std::to_string(reqNo), MgrBytes(data), "", 0},
                   cb);
}

int64_t FakeSessionMgr::CallRedirectJob(uint32_t reqNo, uint32_t, uint32_t,
                                        const platform::Data& data, const HQCacheReqParam& req,
                                        bool getCache, int sessionType,
                                        const SessionCallParamRef& cb) {
    return Request({"CallRedirectJob", sessionType, std::to_string(reqNo), MgrBytes(data),
                    CacheText(req, getCache, nullptr), 0},
                   cb);
}

int64_t FakeSessionMgr::CallRedirectJob(uint32_t reqNo, uint32_t, uint32_t,
                                        const platform::Data& data, const HQCacheReqParam& req,
                                        bool getCache, const std::string& operType, int sessionType,
                                        const SessionCallParamRef& cb) {
    return Request({"CallRedirectJob", sessionType, std::to_string(reqNo), MgrBytes(data),
                    CacheText(req, getCache, &operType), 0},
                   cb);
}

bool FakeSessionMgr::ConnectSession(int sessionType, const SessionCallParamRef& cb) {
    return ConnectSession(sessionType, cb, std::string());
}

bool FakeSessionMgr::ConnectSession(int sessionType, const SessionCallParamRef& cb,
                                    const std::string& clusterID) {
    Record("ConnectSession", sessionType, clusterID);
    if (m_connect.count(sessionType) != 0) return true;
    if (cb) m_connect[sessionType] = cb;
    return (sessionType >= 0 && sessionType <= 5) || sessionType == 8;
}

int64_t FakeSessionMgr::GetCurentConnectID(int sessionType) {
    if (auto at = m_hostOf.find(sessionType); at != m_hostOf.end()) return at->second.second;
    return m_connect.count(sessionType) != 0 ? 1 : -1;
}

int64_t FakeSessionMgr::GetGroupID(int sessionType) {
    if (auto at = m_hostOf.find(sessionType); at != m_hostOf.end()) return at->second.first;
    return m_connect.count(sessionType) != 0 ? 1 : -1;
}

platform::Value FakeSessionMgr::GetCurentConnectAddr(int sessionType) {
    if (m_connect.count(sessionType) == 0) return platform::Value();
    return platform::Value(platform::Dictionary{{"ip", "127.0.0.1"}, {"port", "7709"}});
}

platform::Value FakeSessionMgr::GetCfgAddr(const std::string&) { return platform::Value(); }

std::string FakeSessionMgr::GetInternetIP(int) { return m_internetIP; }

void FakeSessionMgr::SetSessionPolicy(const std::string& clusterID, bool balance,
                                      const std::string& defHost) {
    Record("SetSessionPolicy", -1, clusterID, (balance ? "1/" : "0/") + defHost);
}

void FakeSessionMgr::ZAVSetNetworkStatus(int32_t status) {
    Record("ZAVSetNetworkStatus", -1, std::to_string(status));
}

void FakeSessionMgr::HQSetNeedInfo(const std::string& zavID, const std::string& userID,
                                   const std::string&, uint64_t) {
    Record("HQSetNeedInfo", 0, zavID, userID);
}

void FakeSessionMgr::JYLoginSuccess(const std::string& zavID, const std::string& userID,
                                    const std::string&, uint64_t, int sessionType) {
    Record("JYLoginSuccess", sessionType, zavID, userID);
}

void FakeSessionMgr::KwLoginSuccess(const std::string& zavID, const std::string& userID,
                                    const std::string&, uint64_t) {
    Record("KwLoginSuccess", 2, zavID, userID);
}

void FakeSessionMgr::TPJYSerLoginSuccess(const std::string& zavID, const std::string& userID,
                                         const std::string&, uint64_t) {
    Record("TPJYSerLoginSuccess", 5, zavID, userID);
}

void FakeSessionMgr::TPSerLoginSuccess(const std::string& zavID, const std::string& userID,
                                       const std::string&, uint64_t) {
    Record("TPSerLoginSuccess", 6, zavID, userID);
}

void FakeSessionMgr::TPJYSerLoginSuccess_M(int sessionType, const std::string& zavID,
                                           const std::string& userID, const std::string&,
                                           uint64_t) {
    Record("TPJYSerLoginSuccess_M", sessionType, zavID, userID);
}

void FakeSessionMgr::TCJYLoginSuccess(const std::string& zavID, const std::string& userID,
                                      const std::string&, uint64_t, int sessionID) {
    Record("TCJYLoginSuccess", sessionID, zavID, userID);
}

void FakeSessionMgr::JYSetBranchID(uint32_t branchID, int sessionType) {
    Record("JYSetBranchID", sessionType, std::to_string(branchID));
}

void FakeSessionMgr::TCJYSetBranchID(uint32_t branchID, int sessionID) {
    Record("TCJYSetBranchID", sessionID, std::to_string(branchID));
}

bool FakeSessionMgr::SelfStockDS(const SelfStockNotifyParam& param, int sessionType, bool, bool,
                                 const std::string& option) {
    m_selfstock = param;
    Record("SelfStockDS", sessionType, option);
    return m_nAccept != 0;
}

bool FakeSessionMgr::StockDSMerge(const SelfStockNotifyParam& param, int sessionType,
                                  const std::string& option) {
    m_selfstock = param;
    Record("StockDSMerge", sessionType, option);
    return m_nAccept != 0;
}

bool FakeSessionMgr::Update(const UpdateNotifyParam& param, int sessionType) {
    m_update = param;
    Record("Update", sessionType);
    return m_nAccept != 0;
}

void FakeSessionMgr::HQDataMaintainSubscribeStock(const std::string& code, int market) {
    Record("HQDataMaintainSubscribeStock", -1, code, std::to_string(market));
}

void FakeSessionMgr::HQDataMaintainUnSubscribeStock(const std::string& code, int market) {
    Record("HQDataMaintainUnSubscribeStock", -1, code, std::to_string(market));
}

int64_t FakeSessionMgr::UseMapFindYYBID(uint64_t, const std::string& zjzh) {
    return zjzh.empty() ? -1 : m_nBranchID;
}

platform::Array FakeSessionMgr::GetSecuZDT(const std::string& code, const std::string& name, int,
                                           double) {
    if (code.empty() || name.empty()) return {platform::Value("0.000"), platform::Value("0.000")};
    return m_zdt;
}
