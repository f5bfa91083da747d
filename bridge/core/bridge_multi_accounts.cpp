// Multi-account trade sessions (1000 to 1999): one entry per logged-in
// account, logged in in one step or in two (login, then the cache data),
// logged in again with the server's session token after every reconnection;
// the newer trade sessions from 2000, which the bridge only opens, calls
// and quits; and the machine-information text of the trade logins.
//
// The session token, the password and the login answers stay out of the
// logs: a line names the call, its result code and the session number.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "answer_dictionary.h"
#include "device/device_info.h"
#include "ix_common.h"
#include "log/system_log.h"
#include "session_mgr_bridge.h"
#include "text/text_encoding.h"

namespace {

using platform::Value;

const int kFirstMulti = 1000;
const int kFirstNewer = 2000;
const uint64_t kRequestSize = 2048;
const uint64_t kMaxRequestSize = IXCommon::kMaxSize;
// The error type of answers the session layer makes itself.
const int32_t kAccountsSessionAnswerType = 100;

// Trade fields of the two-step login.
enum : uint64_t {
    kFieldFundAccount = 120,
    kFieldAction = 125,
    kFieldPassword = 134,
    kFieldRelogin = 1214,
    kFieldSessionToken = 1248,
    kFieldMachineInfo = 1292,
};

int64_t ErrCode(const Value& answer) {
    // An answer without a numeric code is no success.
    return answer["ERR_CODE"].IsNumber() ? answer["ERR_CODE"].IntegerValue() : -1;
}

}  // namespace

// ---- The table ---------------------------------------------------------------------

MultiAccountLogin* SessionMgrBridge::FindMulti(int sessionType) {
    auto it = m_dictTPMultiJYLoginCB.find(sessionType);
    return it == m_dictTPMultiJYLoginCB.end() ? nullptr : &it->second;
}

int SessionMgrBridge::FindMultiByName(const std::string& sessionName) const {
    for (const auto& kv : m_dictTPMultiJYLoginCB)
        if (kv.second.strSessionName == sessionName) return kv.first;
    return -1;
}

int64_t SessionMgrBridge::GetTPMultiSessionTyppe() {
    int n = kFirstMulti;
    while (m_dictTPMultiJYLoginCB.count(n) != 0) ++n;
    return n;
}

int64_t SessionMgrBridge::GetSessionID_M(const std::string& sessionName) {
    return FindMultiByName(sessionName);
}

int64_t SessionMgrBridge::TPJYLogin_M(const std::string& prefix, const std::string& option,
                                      const SessionCallParamRef& cb, const std::string& clusterID,
                                      const std::string& sessionName) {
    if (sessionName.empty() || FindMultiByName(sessionName) != -1) return 0;
    const int n = (int)GetTPMultiSessionTyppe();
    // From 2000 on the numbers belong to the newer trade sessions: a login
    // there would take over one of them.
    if (n >= kFirstNewer) return 0;
    MultiAccountLogin& entry = m_dictTPMultiJYLoginCB[n];
    entry.strPrefix = prefix;
    entry.strOption = option;
    entry.cb = cb;
    entry.strSessionName = sessionName;
    return m_pMgr->ConnectSession(shared_from_this(), NotifyOperation(n), n, clusterID.c_str()) ? n
                                                                                                : 0;
}

std::optional<std::string> SessionMgrBridge::GetZJZH_M2(int sessionType) {
    MultiAccountLogin* p = FindMulti(sessionType);
    if (p == nullptr) return std::nullopt;
    return p->loginedZJZH;
}

std::optional<std::string> SessionMgrBridge::GetZJZH_M(const std::string& sessionName) {
    return GetZJZH_M2((int)GetSessionID_M(sessionName));
}

void SessionMgrBridge::TPJYQuit_M2(int sessionType) {
    if (sessionType < kFirstMulti) return;
    m_dictTPMultiJYLoginCB.erase(sessionType);
    Quit(sessionType);
}

void SessionMgrBridge::TPJYQuit_M(const std::string& sessionName) {
    TPJYQuit_M2((int)GetSessionID_M(sessionName));
}

int64_t SessionMgrBridge::CallKwL_M(const std::string& name, const std::string& option,
                                    const std::string& sessionName, const SessionCallParamRef& cb) {
    const int n = FindMultiByName(sessionName);
    return n < 0 ? 0 : CallKwL(name, option, n, cb);
}

int64_t SessionMgrBridge::CallKwLGBK_M(const std::string& name, const std::string& option,
                                       const std::string& sessionName,
                                       const SessionCallParamRef& cb) {
    const int n = FindMultiByName(sessionName);
    return n < 0 ? 0 : CallKwLGBK(name, option, n, cb);
}

std::shared_ptr<CWtCache> SessionMgrBridge::GetTPJYCData2(const std::string& sessionName,
                                                          int dataType) {
    const int n = FindMultiByName(sessionName);
    return n < 0 ? nullptr : GetTPJYCData(n, dataType);
}

// ---- The login request and answer fields -------------------------------------------

std::optional<std::string> SessionMgrBridge::ReadLoginField(int sessionType, bool bResult,
                                                            const char* lpszStruct, bool bBound,
                                                            int nField, const char* lpszKey,
                                                            bool bSecure) {
    MultiAccountLogin* p = FindMulti(sessionType);
    if (p == nullptr) return std::nullopt;
    const std::string text = bResult ? p->loginResult.value_or("") : p->strOption;
    std::unique_ptr<IXCommon> pReader(bBound ? new (std::nothrow) IXCommon(*this, sessionType)
                                             : new (std::nothrow) IXCommon());
    if (!pReader || !pReader->ReadInitIXStr(lpszStruct, text) || !pReader->MoveToFirst())
        return std::nullopt;
    if (lpszKey != nullptr)
        return pReader->GetItemValue(lpszKey, bSecure, IXTextEncoding::kGb18030, kLoginValueSize);
    return pReader->GetItemValue2((uint64_t)nField, bSecure, IXTextEncoding::kGb18030,
                                  kLoginValueSize);
}

std::optional<std::string> SessionMgrBridge::GetLoginZJZH(int sessionType) {
    return ReadLoginField(sessionType, false, "100", true, kFieldFundAccount, nullptr, false);
}

std::optional<std::string> SessionMgrBridge::GetResultZJZH(int sessionType) {
    return ReadLoginField(sessionType, true, "100", true, kFieldFundAccount, nullptr, false);
}

std::optional<std::string> SessionMgrBridge::GetLoginUserID(int sessionType) {
    return ReadLoginField(sessionType, false, "0", false, 0, "user_id", false);
}

std::optional<std::string> SessionMgrBridge::GetLoginPwd(int sessionType) {
    return ReadLoginField(sessionType, false, "100", true, kFieldPassword, nullptr, true);
}

std::optional<std::string> SessionMgrBridge::GetLogin1292(int sessionType) {
    return ReadLoginField(sessionType, false, "100", true, kFieldMachineInfo, nullptr, false);
}

// ---- Connection and login ------------------------------------------------------------

void SessionMgrBridge::OnTPMultiJYConnected(const Value& text, const Value& id) {
    const int n = (int)id.IntegerValue();
    if (!text.IsNull()) {
        if (m_pMgr->HasLoggedIn(n)) return;
        platform::Dictionary failure;
        failure.Set("ERR_INFO", text);
        failure.Set("CON_ERR", Value(n));
        if (MultiAccountLogin* p = FindMulti(n)) {
            p->loginedZJZH.reset();
            CallMultiCaller(n, std::move(failure));
        }
        TPJYQuit_M2(n);
        return;
    }
    m_pMgr->ResetCookieCache(n);
    _TPJYLogin_M(n);
}

int64_t SessionMgrBridge::_TPJYLogin_M(int sessionType) {
    MultiAccountLogin* p = FindMulti(sessionType);
    if (p == nullptr) return 0;
    p->loginedZJZH.reset();
    const std::string request = ReplaceAddressPlaceholder(p->strOption, GetInternetIP(sessionType));
    const std::string prefix = p->strPrefix;
    if (prefix.find(":login") != std::string::npos) {
        return LoginKwLGBK(prefix, request, sessionType,
                           OwnRecord(&SessionMgrBridge::OnTPMultiJYQQLogin,
                                     "OnTPMultiJYQQLogin:Sessionid:", Value(sessionType)));
    }
    SessionCallParamRef record = OwnRecord(&SessionMgrBridge::OnTPMultiJYLogin,
                                           "OnTPMultiJYLogin:Sessionid:", Value(sessionType));
    if (!p->reloginToken || p->reloginToken->empty())
        return LoginKwLGBK(prefix + ":100", request, sessionType, record);

    // A re-login: the first request's fields with the session token.
    IXCommon reader;
    if (!reader.ReadInitIXStr("100", request) || !reader.MoveToFirst()) return 0;
    IXCommon writer;
    const uint64_t nSize = std::min<uint64_t>(request.size() + kRequestSize, kMaxRequestSize);
    if (!writer.WriteInit("100", nSize)) return 0;
    const int64_t nFields = reader.GetFieldNum();
    for (int64_t i = 0; i < nFields; ++i) {
        const int64_t nID = reader.GetFieldIDAt((uint64_t)i);
        if (nID <= 0) continue;
        writer.SetItemValue2(
            (uint64_t)nID,
            reader.GetItemValue2((uint64_t)nID, false, IXTextEncoding::kUtf8, kLoginValueSize),
            false);
    }
    if (std::optional<std::string> zjzh = GetResultZJZH(sessionType))
        writer.SetItemValue2(kFieldFundAccount, zjzh, false);
    writer.SetItemValue2(kFieldRelogin, std::string("1"), false);
    writer.SetItemValue2(kFieldSessionToken, p->reloginToken, false);
    std::optional<std::string> text = LoginRequestText(writer);
    if (!text) {
        platform::SystemLogf(
            "_TPJYLogin_M: the re-login request could not be written, SessionID: %d", sessionType);
        return 0;
    }
    return LoginKwLGBK(prefix + ":100", *text, sessionType, record);
}

void SessionMgrBridge::CallMultiCaller(int sessionType, platform::Dictionary result) {
    MultiAccountLogin* p = FindMulti(sessionType);
    if (p == nullptr) return;
    if (!p->strSessionName.empty()) result.Set("KEY_SESSIONNAME", Value(p->strSessionName));
    result.Set("KEY_SESSIONID", Value(sessionType));
    SessionCallParamRef cb = p->cb;
    if (cb) cb->Call(Value(std::move(result)));
}

void SessionMgrBridge::OnTPMultiJYQQLogin(const Value& answer, const Value& sessionID) {
    const int n = (int)sessionID.IntegerValue();
    platform::SystemLogf("OnTPMultiJYQQLogin: ERR_CODE=%lld SessionID: %d",
                         (long long)ErrCode(answer), n);
    MultiAccountLogin* p = FindMulti(n);
    if (p == nullptr) return;
    IXCommon reader;
    const bool bSucceeded = ErrCode(answer) == 0 && answer["KEY_DATA"].IsString() &&
                            reader.ReadInitIXStr("0", answer["KEY_DATA"].String()) &&
                            reader.GetReturnNo() == 0;
    if (bSucceeded) {
        if (std::optional<std::string> user = GetLoginUserID(n)) p->loginedZJZH = std::move(user);
        TPJYSerLoginSuccess_M(n, "guest", "guest", "guest", 0);
    }
    CallMultiCaller(n, answer.Dict());
    if (!bSucceeded) TPJYQuit_M2(n);
}

void SessionMgrBridge::OnTPMultiJYLogin(const Value& answer, const Value& sessionID) {
    const int n = (int)sessionID.IntegerValue();
    platform::SystemLogf("OnTPMultiJYLogin: ERR_CODE=%lld SessionID: %d",
                         (long long)ErrCode(answer), n);
    MultiAccountLogin* p = FindMulti(n);
    if (p == nullptr) return;
    if (ErrCode(answer) == 0) {
        const bool bData = answer["KEY_DATA"].IsString();
        if (bData) p->loginResult = answer["KEY_DATA"].String();
        IXCommon reader(*this, n);
        if (bData && reader.ReadInitIXStr("100", *p->loginResult) && reader.GetReturnNo() == 0) {
            reader.MoveToFirst();
            const std::optional<std::string> token = reader.GetItemValue2(
                kFieldSessionToken, false, IXTextEncoding::kUtf8, kLoginValueSize);
            const std::optional<std::string> zjzh = reader.GetItemValue2(
                kFieldFundAccount, false, IXTextEncoding::kGb18030, kLoginValueSize);
            if (token && !token->empty()) p->reloginToken = token;

            // The second step: the session's cache data.
            IXCommon writer(*this, n);
            std::optional<std::string> text;
            if (writer.WriteInit("112", kRequestSize)) {
                if (zjzh) writer.SetItemValue2(kFieldFundAccount, zjzh, false);
                writer.SetItemValue2(kFieldAction, std::string("9"), false);
                if (std::optional<std::string> pwd = GetLoginPwd(n))
                    writer.SetItemValue2(kFieldPassword, pwd, true);
                const std::string machine =
                    ReplaceAddressPlaceholder(GetLogin1292(n).value_or(""), GetInternetIP(n));
                if (!machine.empty()) writer.SetItemValue2(kFieldMachineInfo, machine, false);
                text = LoginRequestText(writer);
            }
            if (text) {
                LoginKwLGBK(p->strPrefix + ":112", *text, n,
                            OwnRecord(&SessionMgrBridge::OnTPMultiJYFetchCacheData,
                                      "OnTPMultiJYFetchCacheData:Sessionid:", Value(n)));
                return;
            }
            // Without its second step the login cannot complete: the caller
            // hears it as failed (the session layer's failure), not as the
            // successful first step, and does not wait for ever.
            platform::SystemLogf(
                "OnTPMultiJYLogin: the cache-data request could not be written, "
                "SessionID: %d",
                n);
            platform::TextConversion info = platform::Gb18030ToUtf8(m_pMgr->ErrorText(1));
            platform::Dictionary failed = MakeAnswerDictionary(
                1, kAccountsSessionAnswerType, info.complete ? info.text : std::string());
            failed.Set("KEY_DATA", answer["KEY_DATA"]);
            CallMultiCaller(n, std::move(failed));
            TPJYQuit_M2(n);
            return;
        }
    }
    CallMultiCaller(n, answer.Dict());
    TPJYQuit_M2(n);
}

void SessionMgrBridge::OnTPMultiJYFetchCacheData(const Value& answer, const Value& sessionID) {
    const int n = (int)sessionID.IntegerValue();
    platform::SystemLogf("OnTPMultiJYFetchCacheData: ERR_CODE=%lld SessionID: %d",
                         (long long)ErrCode(answer), n);
    platform::Dictionary result = answer.Dict();
    bool bSucceeded = false;
    if (ErrCode(answer) == 0) {
        // Reading the answer bound to the session's store keeps its cache
        // fields for the session's later requests.
        IXCommon reader(*this, n);
        if (answer["KEY_DATA"].IsString() &&
            reader.ReadInitIXStr("112", answer["KEY_DATA"].String())) {
            const int64_t nFields = reader.GetFieldNum();
            platform::SystemLogf("GetFieldNum=%d", (int)nFields);
            for (int64_t i = 0; i < nFields; ++i) {
                platform::SystemLogf(
                    "%s",
                    reader.GetFieldKeyAt((uint64_t)i, IXTextEncoding::kUtf8).value_or("").c_str());
                platform::SystemLogf("%d", (int)reader.GetFieldIDAt((uint64_t)i));
            }
            platform::SystemLogf("GetReturnNo=%d", (int)reader.GetReturnNo());
            bSucceeded = reader.GetReturnNo() == 0;
        }
    }
    MultiAccountLogin* p = FindMulti(n);
    if (p == nullptr) return;
    if (bSucceeded) {
        // The caller receives the login step's answer.
        if (p->loginResult) result.Set("KEY_DATA", Value(*p->loginResult));
        if (std::optional<std::string> zjzh = GetResultZJZH(n)) p->loginedZJZH = std::move(zjzh);
        TPJYSerLoginSuccess_M(n, "guest", "guest", "guest", 0);
    }
    CallMultiCaller(n, std::move(result));
    if (!bSucceeded) TPJYQuit_M2(n);
}

// ---- Newer trade sessions (2000 on) ------------------------------------------------

int64_t SessionMgrBridge::GetTCMultiSessionTyppe() {
    int n = kFirstNewer;
    while (m_dictTCMultiConnectCB.count(std::to_string(n)) != 0) ++n;
    return n;
}

int64_t SessionMgrBridge::TCJYConnectSession(const SessionCallParamRef& cb,
                                             const std::string& clusterID) {
    const int n = (int)GetTCMultiSessionTyppe();
    const std::string key = std::to_string(n);
    if (m_dictTCMultiConnectCB.count(key) != 0) return 0;
    if (cb) m_dictTCMultiConnectCB[key] = cb;
    return m_pMgr->ConnectSession(shared_from_this(), NotifyOperation(n), n, clusterID.c_str()) ? n
                                                                                                : 0;
}

int64_t SessionMgrBridge::TCJYCall5xHCheck(uint32_t funcID, const std::string& data, int sessionID,
                                           const SessionCallParamRef& cb) {
    if (m_dictTCMultiConnectCB.count(std::to_string(sessionID)) == 0) return 0;
    return Call5xHCheck(funcID, data, sessionID, cb);
}

int64_t SessionMgrBridge::TCJYCall5xHJob(uint32_t funcID, const std::string& data, int sessionID,
                                         const SessionCallParamRef& cb) {
    if (m_dictTCMultiConnectCB.count(std::to_string(sessionID)) == 0) return 0;
    return Call5xHJob(funcID, data, sessionID, cb);
}

void SessionMgrBridge::TCJYSessionQuit(int sessionID) {
    if (m_dictTCMultiConnectCB.erase(std::to_string(sessionID)) == 0) return;
    Quit(sessionID);
}

// ---- Machine information -------------------------------------------------------------

std::string SessionMgrBridge::GetMachineInfo(const std::string& mobile, const std::string& udid,
                                             const std::string& token, const std::string& qsbs,
                                             const std::string& ver, const std::string& buildVer) {
    char szSystem[64];
    snprintf(szSystem, sizeof(szSystem), "IOS %.1f", atof(platform::SystemVersion().c_str()));
    return "2;;;;;" + mobile + ";" + udid + ";" + szSystem + ";" + kAddressPlaceholder + ";;;" +
           token + ";" + qsbs + ";" + ver + ";" + buildVer + ";";
}
