// The trade-service logins the bridge drives itself: the check-user login of
// session 6 and the anonymous login of session 7 (first login with the
// caller's request, every later connection a re-login with the server's
// token), the caller-built login of session 5, and the records of the
// bridge's own answer operations.
//
// Tokens, the callers' requests and the login answers stay out of the logs:
// a line names the call and its result code only.
#include <cstdlib>

#include "ix_common.h"
#include "log/system_log.h"
#include "session_mgr_bridge.h"

namespace {

using platform::Value;

const char kCheckUser[] = "ACL.checkuser";
const char kAnonymLogin[] = "ACL.anonymlogin";
// What the callers expect a request buffer to need; the dataset grows past
// it when the request is longer.
const uint64_t kLoginsRequestSize = 2048;

// Forwards a record's call to one of the bridge's answer operations while
// the bridge lives.
class OwnAnswer final : public platform::Object {
public:
    using Handler = void (SessionMgrBridge::*)(const Value&, const Value&);
    OwnAnswer(std::weak_ptr<platform::Object> pBridge, Handler handler)
        : m_pBridge(std::move(pBridge)), m_handler(handler) {}
    void Answer(const Value& answer, const Value& param) {
        auto p = std::dynamic_pointer_cast<SessionMgrBridge>(m_pBridge.lock());
        if (p) ((*p).*m_handler)(answer, param);
    }

private:
    std::weak_ptr<platform::Object> m_pBridge;
    Handler m_handler;
};

// Whether a login answer succeeded: error code 0 and an IX answer of the
// struct with return number 0.
bool LoginSucceeded(const Value& answer, const char* lpszStruct, IXCommon* pReader) {
    if (!answer["ERR_CODE"].IsNumber() || answer["ERR_CODE"].IntegerValue() != 0) return false;
    const Value& data = answer["KEY_DATA"];
    if (!data.IsString() || !pReader->ReadInitIXStr(lpszStruct, data.String())) return false;
    if (pReader->GetReturnNo() != 0) return false;
    pReader->MoveToFirst();
    return true;
}

std::optional<std::string> ReadUtf8(const IXCommon& reader, const char* lpszKey) {
    return reader.GetItemValue(lpszKey, false, IXTextEncoding::kUtf8, kLoginValueSize);
}

// Fields of row 1 of a stored request, decoded as GB18030; the empty text
// (or the fallback) for a missing one.
platform::Array ReadRequestFields(const std::string& option, const char* lpszStruct,
                                  const char* const* apKeys, const char* const* apMissing,
                                  size_t n) {
    IXCommon reader;
    const bool bRead =
        !option.empty() && reader.ReadInitIXStr(lpszStruct, option) && reader.MoveToFirst();
    platform::Array out;
    for (size_t i = 0; i < n; ++i) {
        std::optional<std::string> v;
        if (bRead)
            v = reader.GetItemValue(apKeys[i], false, IXTextEncoding::kGb18030, kLoginValueSize);
        out.emplace_back(v ? *v : std::string(apMissing[i]));
    }
    return out;
}

platform::Dictionary FailureDictionary(const Value& text, int sessionType) {
    platform::Dictionary d;
    d.Set("ERR_INFO", text);
    d.Set("CON_ERR", Value(sessionType));
    return d;
}

}  // namespace

const char kAddressPlaceholder[] = "***wwipreplaceflag****";

std::optional<std::string> LoginRequestText(IXCommon& ix) {
    if (!ix.AddEOL() || !ix.SetEOR()) return std::nullopt;
    std::optional<std::string> text = ix.GetIXStr(IXTextEncoding::kUtf8);
    if (!text) return std::nullopt;
    const size_t n = text->find('\0');
    if (n != std::string::npos) text->resize(n);
    if (text->empty()) return std::nullopt;
    return text;
}

std::string ReplaceAddressPlaceholder(std::string text, const std::string& address) {
    const std::string placeholder = kAddressPlaceholder;
    size_t at = 0;
    while ((at = text.find(placeholder, at)) != std::string::npos) {
        text.replace(at, placeholder.size(), address);
        at += address.size();
    }
    return text;
}

SessionCallParamRef SessionMgrBridge::OwnRecord(AnswerHandler handler, const char* lpszName,
                                                Value param) {
    auto pAnswer = std::make_shared<OwnAnswer>(weak_from_this(), handler);
    return std::make_shared<SessionCallParam>(
        pAnswer, platform::Operation2(&OwnAnswer::Answer, lpszName), std::move(param));
}

// ---- Session 6: the check-user login ---------------------------------------------

int64_t SessionMgrBridge::TPSerLogin(const std::string& function, const std::string& option,
                                     const SessionCallParamRef& cb, const std::string& clusterID) {
    if (m_dictTPSerLoginCB) return 0;
    m_dictTPSerLoginCB.emplace();
    m_dictTPSerLoginCB->strFunction = function;
    m_dictTPSerLoginCB->strOption = option;
    m_dictTPSerLoginCB->cb = cb;
    return m_pMgr->ConnectSession(shared_from_this(), NotifyOperation(6), 6, clusterID.c_str()) ? 6
                                                                                                : 0;
}

void SessionMgrBridge::TPSerQuit() {
    m_dictTPSerLoginCB.reset();
    Quit(6);
}

platform::Array SessionMgrBridge::GetTPLoginInfo() {
    static const char* const kKeys[] = {"InputZH", "InputZHLB",         "MachineInfo",
                                        "SSOMode", "MobileMachineInfo", "PTOKEN"};
    static const char* const kMissing[] = {"", "", "", "", "", ""};
    return ReadRequestFields(m_dictTPSerLoginCB ? m_dictTPSerLoginCB->strOption : std::string(),
                             kCheckUser, kKeys, kMissing, 6);
}

std::optional<std::string> SessionMgrBridge::GetToken(int sessionType) {
    const std::optional<TradeServiceLogin>* p = sessionType == 6   ? &m_dictTPSerLoginCB
                                                : sessionType == 7 ? &m_dictTPSer2LoginCB
                                                                   : nullptr;
    if (p == nullptr || !*p || !(*p)->token) return std::nullopt;
    return (*p)->token;
}

void SessionMgrBridge::OnTPSerConnected(const Value& text) {
    if (!text.IsNull()) {
        // Logged in once: the session reconnects by itself and the next
        // connection logs in again.
        if (m_pMgr->HasLoggedIn(6)) return;
        SessionCallParamRef cb = m_dictTPSerLoginCB ? m_dictTPSerLoginCB->cb : nullptr;
        if (cb) cb->Call(Value(FailureDictionary(text, 6)));
        TPSerQuit();
        return;
    }
    if (!m_dictTPSerLoginCB) return;
    SessionCallParamRef record = OwnRecord(&SessionMgrBridge::OnTPSerLogin, "OnTPSerLogin:Option:");
    const std::string address = GetInternetIP(6);
    std::optional<std::string> request;
    if (m_dictTPSerLoginCB->token) {
        const platform::Array info = GetTPLoginInfo();
        IXCommon ix(*this, 6);
        if (ix.WriteInit(kCheckUser, kLoginsRequestSize)) {
            ix.SetItemValue("InputZH", info[0].String(), false);
            ix.SetItemValue("Token", m_dictTPSerLoginCB->token, false);
            ix.SetItemValue("InputZHLB", info[1].String(), false);
            ix.SetItemValue("MachineInfo", info[2].String(), false);
            ix.SetItemValue("SSOMode", info[3].String(), false);
            ix.SetItemValue("LoginType", std::string("2"), false);
            if (m_dictTPSerLoginCB->oid && !m_dictTPSerLoginCB->oid->empty())
                ix.SetItemValue("OID", m_dictTPSerLoginCB->oid, false);
            ix.SetItemValue("MobileMachineInfo", info[4].String(), false);
            ix.SetItemValue("PTYPE", std::string("2"), false);
            ix.SetItemValue("PTOKEN", info[5].String(), false);
            ix.SetItemValue("CHANNEL", std::string("2"), false);
            request = LoginRequestText(ix);
        }
    } else {
        request = m_dictTPSerLoginCB->strOption;
    }
    if (!request) {
        platform::SystemLog("OnTPSerConnected: the re-login request could not be written");
        return;
    }
    LoginKwLGBK(m_dictTPSerLoginCB->strFunction, ReplaceAddressPlaceholder(*request, address), 6,
                record);
}

void SessionMgrBridge::OnTPSerLogin(const Value& answer, const Value& param) {
    (void)param;
    // Only the error code is logged, not the whole answer: the answer
    // carries the session token and the user's identity, which stay out of
    // the system log. The same holds for the second trade-service login.
    platform::SystemLogf("OnTPSerLogin: ERR_CODE=%lld",
                         (long long)answer["ERR_CODE"].IntegerValue());
    // A login quit meanwhile has nobody left to tell.
    if (!m_dictTPSerLoginCB) return;
    IXCommon reader;
    const bool bSucceeded = LoginSucceeded(answer, kCheckUser, &reader);
    if (bSucceeded) {
        if (!m_dictTPSerLoginCB->token) {
            const std::optional<std::string> zavID = ReadUtf8(reader, "ZAVID");
            const std::optional<std::string> branch = ReadUtf8(reader, "YYB");
            const std::optional<std::string> qsID = ReadUtf8(reader, "QSID");
            const platform::Array info = GetTPLoginInfo();
            TPSerLoginSuccess(zavID.value_or(""), info[0].String(), branch.value_or(""),
                              (uint64_t)(uint32_t)atoi(qsID.value_or("0").c_str()));
        }
        if (std::optional<std::string> token = ReadUtf8(reader, "Token"))
            m_dictTPSerLoginCB->token = std::move(token);
        if (std::optional<std::string> oid = ReadUtf8(reader, "OID"))
            m_dictTPSerLoginCB->oid = std::move(oid);
    }
    SessionCallParamRef cb = m_dictTPSerLoginCB->cb;
    if (cb) cb->Call(answer);
    if (!bSucceeded) TPSerQuit();
}

// ---- Session 7: the anonymous login ----------------------------------------------

int64_t SessionMgrBridge::TPSer2Login(const std::string& option, const SessionCallParamRef& cb,
                                      const std::string& clusterID) {
    if (m_dictTPSer2LoginCB) return 0;
    m_dictTPSer2LoginCB.emplace();
    m_dictTPSer2LoginCB->strOption = option;
    m_dictTPSer2LoginCB->cb = cb;
    return m_pMgr->ConnectSession(shared_from_this(), NotifyOperation(7), 7, clusterID.c_str()) ? 7
                                                                                                : 0;
}

void SessionMgrBridge::TPSer2Quit() {
    m_dictTPSer2LoginCB.reset();
    Quit(7);
}

platform::Array SessionMgrBridge::GetTPLogin2Info() {
    static const char* const kKeys[] = {"MobileMachineInfo", "PTOKEN", "CHANNEL", "OID"};
    static const char* const kMissing[] = {"", "", "0", ""};
    return ReadRequestFields(m_dictTPSer2LoginCB ? m_dictTPSer2LoginCB->strOption : std::string(),
                             kAnonymLogin, kKeys, kMissing, 4);
}

void SessionMgrBridge::OnTPSer2Connected(const Value& text) {
    if (!text.IsNull()) {
        if (m_pMgr->HasLoggedIn(7)) return;
        SessionCallParamRef cb = m_dictTPSer2LoginCB ? m_dictTPSer2LoginCB->cb : nullptr;
        if (cb) cb->Call(Value(FailureDictionary(text, 7)));
        TPSer2Quit();
        return;
    }
    if (!m_dictTPSer2LoginCB) return;
    SessionCallParamRef record =
        OwnRecord(&SessionMgrBridge::OnTPSer2Login, "OnTPSer2Login:Option:");
    const platform::Array info = GetTPLogin2Info();
    const std::optional<std::string>& token = m_dictTPSer2LoginCB->token;
    IXCommon ix;
    if (!ix.WriteInit(kAnonymLogin, kLoginsRequestSize)) return;
    ix.SetItemValue("InputZH", std::string(), false);
    ix.SetItemValue("InputZHLB", std::string("0"), false);
    ix.SetItemValue("MachineInfo", info[0].String(), false);
    if (token && !token->empty()) {
        ix.SetItemValue("Token", token, false);
        ix.SetItemValue("LoginType", std::string("2"), false);
    } else {
        ix.SetItemValue("LoginType", std::string("99"), false);
    }
    ix.SetItemValue("MobileMachineInfo", info[0].String(), false);
    ix.SetItemValue("PTYPE", std::string("2"), false);
    ix.SetItemValue("PTOKEN", info[1].String(), false);
    ix.SetItemValue("CHANNEL", info[2].String(), false);
    const std::optional<std::string>& oid = m_dictTPSer2LoginCB->oid;
    const std::string strOID = oid && !oid->empty() ? *oid : info[3].String();
    if (!strOID.empty()) ix.SetItemValue("OID", strOID, false);
    std::optional<std::string> request = LoginRequestText(ix);
    if (!request) {
        platform::SystemLog("OnTPSer2Connected: the login request could not be written");
        return;
    }
    LoginKwLGBK(kAnonymLogin, *request, 7, record);
}

void SessionMgrBridge::OnTPSer2Login(const Value& answer, const Value& param) {
    (void)param;
    // The error code only: the answer's token and identity are not logged.
    platform::SystemLogf("OnTPSerLogin: ERR_CODE=%lld",
                         (long long)answer["ERR_CODE"].IntegerValue());
    if (!m_dictTPSer2LoginCB) return;
    IXCommon reader;
    const bool bSucceeded = LoginSucceeded(answer, kAnonymLogin, &reader);
    if (bSucceeded) {
        const std::optional<std::string> zavID = ReadUtf8(reader, "ZAVID");
        const std::optional<std::string> branch = ReadUtf8(reader, "YYB");
        const std::optional<std::string> qsID = ReadUtf8(reader, "QSID");
        m_pMgr->LoginSuccess("TPSer2Session", zavID.value_or("").c_str(), "",
                             branch.value_or("").c_str(), (DWORD)atoi(qsID.value_or("0").c_str()));
        if (std::optional<std::string> token = ReadUtf8(reader, "Token"))
            m_dictTPSer2LoginCB->token = std::move(token);
        if (std::optional<std::string> oid = ReadUtf8(reader, "OID"))
            m_dictTPSer2LoginCB->oid = std::move(oid);
    }
    SessionCallParamRef cb = m_dictTPSer2LoginCB->cb;
    if (cb) cb->Call(answer);
    if (!bSucceeded) TPSer2Quit();
}

// ---- Session 5: the caller's own login request ------------------------------------

int64_t SessionMgrBridge::TPJYLogin(const std::string& function, const std::string& option,
                                    const SessionCallParamRef& cb) {
    return LoginKwLGBK(function, option, 5, cb);
}
