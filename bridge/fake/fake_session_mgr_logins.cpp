// The stand-in's trade logins and multi-account sessions: every operation is
// recorded; login requests are pending requests a test answers.
#include <cstdio>

#include "fake_session_mgr.h"

int64_t FakeSessionMgr::TPSerLogin(const std::string& function, const std::string& option,
                                   const SessionCallParamRef& cb, const std::string& clusterID) {
    Call call;
    call.op = "TPSerLogin";
    call.sessionType = 6;
    call.name = function;
    call.body = option;
    call.cacheOptions = clusterID;
    return Request(call, cb) != 0 ? 6 : 0;
}

std::optional<std::string> FakeSessionMgr::GetToken(int sessionType) {
    auto it = m_tokens.find(sessionType);
    if (it == m_tokens.end()) return std::nullopt;
    return it->second;
}

int64_t FakeSessionMgr::TPSer2Login(const std::string& option, const SessionCallParamRef& cb,
                                    const std::string& clusterID) {
    Call call;
    call.op = "TPSer2Login";
    call.sessionType = 7;
    call.name = "ACL.anonymlogin";
    call.body = option;
    call.cacheOptions = clusterID;
    return Request(call, cb) != 0 ? 7 : 0;
}

platform::Array FakeSessionMgr::GetTPLogin2Info() {
    return {platform::Value(""), platform::Value(""), platform::Value("0"), platform::Value("")};
}

int64_t FakeSessionMgr::TPJYLogin(const std::string& function, const std::string& option,
                                  const SessionCallParamRef& cb) {
    Call call;
    call.op = "TPJYLogin";
    call.sessionType = 5;
    call.name = function;
    call.body = option;
    return Request(call, cb);
}

int64_t FakeSessionMgr::GetTPMultiSessionTyppe() {
    int n = 1000;
    while (m_multiNames.count(n) != 0) ++n;
    return n;
}

int64_t FakeSessionMgr::GetSessionID_M(const std::string& sessionName) {
    for (const auto& kv : m_multiNames)
        if (kv.second == sessionName) return kv.first;
    return -1;
}

int64_t FakeSessionMgr::TPJYLogin_M(const std::string& prefix, const std::string& option,
                                    const SessionCallParamRef& cb, const std::string& clusterID,
                                    const std::string& sessionName) {
    if (sessionName.empty() || GetSessionID_M(sessionName) != -1) return 0;
    const int n = (int)GetTPMultiSessionTyppe();
    m_multiNames[n] = sessionName;
    Call call;
    call.op = "TPJYLogin_M";
    call.sessionType = n;
    call.name = prefix;
    call.body = option;
    call.cacheOptions = clusterID;
    return Request(call, cb) != 0 ? n : 0;
}

std::optional<std::string> FakeSessionMgr::GetZJZH_M2(int sessionType) {
    auto it = m_multiZJZH.find(sessionType);
    if (it == m_multiZJZH.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> FakeSessionMgr::GetZJZH_M(const std::string& sessionName) {
    return GetZJZH_M2((int)GetSessionID_M(sessionName));
}

void FakeSessionMgr::TPJYQuit_M2(int sessionType) {
    if (sessionType < 1000) return;
    m_multiNames.erase(sessionType);
    m_multiZJZH.erase(sessionType);
    Quit(sessionType);
}

void FakeSessionMgr::TPJYQuit_M(const std::string& sessionName) {
    TPJYQuit_M2((int)GetSessionID_M(sessionName));
}

int64_t FakeSessionMgr::CallKwL_M(const std::string& name, const std::string& option,
                                  const std::string& sessionName, const SessionCallParamRef& cb) {
    const int n = (int)GetSessionID_M(sessionName);
    return n < 0 ? 0 : CallKwL(name, option, n, cb);
}

int64_t FakeSessionMgr::CallKwLGBK_M(const std::string& name, const std::string& option,
                                     const std::string& sessionName,
                                     const SessionCallParamRef& cb) {
    const int n = (int)GetSessionID_M(sessionName);
    return n < 0 ? 0 : CallKwLGBK(name, option, n, cb);
}

int64_t FakeSessionMgr::GetTCMultiSessionTyppe() {
    int n = 2000;
    while (m_tcOpen.count(n) != 0) ++n;
    return n;
}

int64_t FakeSessionMgr::TCJYConnectSession(const SessionCallParamRef& cb,
                                           const std::string& clusterID) {
    const int n = (int)GetTCMultiSessionTyppe();
    if (cb) {
        m_tcOpen[n] = true;
        m_connect[n] = cb;
    }
    Record("TCJYConnectSession", n, clusterID);
    return m_nAccept != 0 ? n : 0;
}

int64_t FakeSessionMgr::TCJYCall5xHCheck(uint32_t funcID, const std::string& data, int sessionID,
                                         const SessionCallParamRef& cb) {
    return m_tcOpen.count(sessionID) != 0 ? Call5xHCheck(funcID, data, sessionID, cb) : 0;
}

int64_t FakeSessionMgr::TCJYCall5xHJob(uint32_t funcID, const std::string& data, int sessionID,
                                       const SessionCallParamRef& cb) {
    return m_tcOpen.count(sessionID) != 0 ? Call5xHJob(funcID, data, sessionID, cb) : 0;
}

void FakeSessionMgr::TCJYSessionQuit(int sessionID) {
    if (m_tcOpen.erase(sessionID) == 0) return;
    Quit(sessionID);
}

std::string FakeSessionMgr::GetMachineInfo(const std::string& mobile, const std::string& udid,
                                           const std::string& token, const std::string& qsbs,
                                           const std::string& ver, const std::string& buildVer) {
    return "2;;;;;" + mobile + ";" + udid + ";IOS 0.0;***wwipreplaceflag****;;;" + token + ";" +
           qsbs + ";" + ver + ";" + buildVer + ";";
}
