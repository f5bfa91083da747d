#include "account_login.h"

#include <cstdlib>

#include "account_file.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "one_account_requests.h"
#include "runloop/run_loop.h"
#include "user_info.h"

namespace shell {

namespace {

constexpr int32_t kServerSession = 6;

bool* FlagOf(const std::function<bool*()>& flag) { return flag ? flag() : nullptr; }
bool Flag(const std::function<bool*()>& flag) {
    bool* p = FlagOf(flag);
    return p != nullptr && *p;
}
void Set(const std::function<bool*()>& flag, bool value) {
    if (bool* p = FlagOf(flag)) *p = value;
}

// An option element's integer value, for numbers and numeric texts.
int64_t IntOf(const platform::Value& v) {
    return v.IsString() ? std::strtoll(v.String().c_str(), nullptr, 10) : v.IntegerValue();
}

}  // namespace

AccountLogin::AccountLogin(ServiceContext context, ServiceUi ui, LoginFlags flags)
    : m_context(std::move(context)), m_ui(std::move(ui)), m_flags(std::move(flags)) {}

AccountLogin::~AccountLogin() { platform::RunLoop::Main().CancelDelayed(this); }

int32_t AccountLogin::SessionType() const {
    const ControllerCustomSetting* s = m_context.setting();
    return s != nullptr ? s->sessionType : kServerSession;
}

SessionCallParamRef AccountLogin::Record(void (AccountLogin::*op)(const platform::Value&,
                                                                  const platform::Value&),
                                         const char* name, platform::Value param) {
    return std::make_shared<SessionCallParam>(shared_from_this(), platform::Operation2(op, name),
                                              std::move(param));
}

void AccountLogin::Later(void (AccountLogin::*op)()) {
    std::weak_ptr<platform::Object> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        kRetryMillis,
        [this, weak, op] {
            if (!weak.expired()) (this->*op)();
        },
        this);
}

void AccountLogin::Alert(const std::string& message) {
    if (m_ui.alert) m_ui.alert(ShownText("提示"), ShownText(message), {ShownText("确定")}, nullptr);
}

void AccountLogin::initAccount() {
    core::ZavUserInfo* user = m_context.user();
    if (user == nullptr) return;
    std::optional<std::vector<std::string>> parts = ReadAccountFile();
    if (!parts || parts->size() < 2) return;
    user->m_token = (*parts)[1];
    if (parts->size() >= 3) user->m_data.Set("OID", platform::Value((*parts)[2]));
    if ((*parts)[0].empty() || (*parts)[1].empty()) return;
    user->m_uid = (*parts)[0];
    SendTokenLogin("2", platform::Value(platform::Array{platform::Value((*parts)[0])}));
}

void AccountLogin::SendTokenLogin(const std::string& loginType, const platform::Value& option) {
    SessionMgrProtocol* bridge = m_context.bridge();
    std::optional<std::string> text = TokenLoginRequest(m_context, loginType);
    if (bridge == nullptr || !text) return;
    SessionCallParamRef record = Record(&AccountLogin::OnLogin, "OnLogin", option);
    const int32_t sessionType = SessionType();
    int64_t sent = 0;
    if (sessionType == kServerSession) {
        const ControllerCustomSetting* s = m_context.setting();
        sent = bridge->TPSerLogin("ACL.checkuser", *text, record,
                                  s != nullptr ? s->clusterID : std::string());
    } else {
        sent = bridge->CallKwL("ACL.checkuser", *text, sessionType, record);
    }
    platform::SystemLogf("token login (type %s) sent on session %d: %s", loginType.c_str(),
                         sessionType, sent != 0 ? "accepted" : "refused");
}

void AccountLogin::OnLogin(const platform::Value& answer, const platform::Value&) {
    // The reason of a failed connection is the session's, never a secret.
    platform::SystemLogf("token login answered: code %lld%s%s",
                         static_cast<long long>(ErrCode(answer)),
                         HasConErr(answer) ? " no connection: " : "",
                         HasConErr(answer) ? ErrInfo(answer).c_str() : "");
    if (HasConErr(answer)) {
        if (m_ui.statusNotice) m_ui.statusNotice(ShownText(ErrInfo(answer)));
        return;
    }
    if (ErrCode(answer) != 0) {
        const ControllerCustomSetting* s = m_context.setting();
        if (s == nullptr || !s->bHidePUL) Later(&AccountLogin::initAccount);
        return;
    }
    if (SessionMgrProtocol* bridge = m_context.bridge()) bridge->TPSer2Quit();
    std::shared_ptr<IXCommon> reader = ReadCheckUserAnswer(m_context, answer);
    core::ZavUserInfo* user = m_context.user();
    if (!reader || user == nullptr) {
        Alert("账号或密码错误,请重新登陆");
        return;
    }
    ApplyLoginIdentity(*user, *reader);
    if (Flag(m_flags.downloadHeadPhoto)) {
        if (m_flags.downloadHeadPhoto_) m_flags.downloadHeadPhoto_();
        Set(m_flags.downloadHeadPhoto, false);
    }
    TellBridgeIdentity(m_context);
    std::optional<platform::Value> push =
        m_flags.takePendingPush ? m_flags.takePendingPush() : std::nullopt;
    if (push) {
        if (m_ui.rootIsWelcome && m_ui.rootIsWelcome() && m_ui.pushMessage) m_ui.pushMessage(*push);
    } else if (Flag(m_flags.showAccountCenter)) {
        if (m_ui.rootIsWelcome && m_ui.rootIsWelcome() && m_ui.openDrawer) m_ui.openDrawer();
        Set(m_flags.showAccountCenter, false);
    }
}

void AccountLogin::OnGetTokenResult(const platform::Value& answer, const platform::Value&) {
    if (ErrCode(answer) != 0) {
        if (m_ui.statusNotice) m_ui.statusNotice(ShownText(ErrInfo(answer)));
        return;
    }
    const platform::Value& data = answer["KEY_DATA"];
    core::ZavUserInfo* user = m_context.user();
    if (!data.IsString() || data.String().empty() || user == nullptr) return;
    std::optional<platform::Value> json = platform::ReadJson(data.String());
    if (!json || !json->IsArray() || json->Count() < 4) return;
    const platform::Value& row = (*json)[3];
    if (!row.IsArray() || row.Count() == 0 || !row[0].IsString()) return;
    user->m_token = row[0].String();
    rememberAccount();
    Set(m_flags.showAccountCenter, true);
    SendTokenLogin("5", platform::Value(platform::Array{platform::Value(user->m_uid)}));
}

void AccountLogin::reConnect() {
    core::ZavUserInfo* user = m_context.user();
    SessionMgrProtocol* bridge = m_context.bridge();
    if (user == nullptr || bridge == nullptr) return;
    if (user->m_uid.empty() || user->m_token.empty()) {
        platform::SystemLog("重连失败,无token或者账号id");
        return;
    }
    std::optional<std::string> text = TokenLoginRequest(m_context, "2");
    if (!text) return;
    bridge->CallKwL("ACL.checkuser", *text, SessionType(),
                    Record(&AccountLogin::OnReLogin, "OnReLogin"));
}

void AccountLogin::OnReLogin(const platform::Value& answer, const platform::Value&) {
    if (HasConErr(answer)) {
        platform::SystemLogf("re-login: %s", ErrInfo(answer).c_str());
        return;
    }
    if (ErrCode(answer) != 0) return;
    if (!ReadCheckUserAnswer(m_context, answer)) {
        Alert("账号或密码错误");
        return;
    }
    TellBridgeIdentity(m_context);
    DeliverPendingPush();
}

void AccountLogin::DeliverPendingPush() {
    std::optional<platform::Value> push =
        m_flags.takePendingPush ? m_flags.takePendingPush() : std::nullopt;
    if (push && m_ui.rootIsWelcome && m_ui.rootIsWelcome() && m_ui.pushMessage)
        m_ui.pushMessage(*push);
}

bool AccountLogin::rememberAccount() {
    core::ZavUserInfo* user = m_context.user();
    return user != nullptr && RememberAccountAs(user->m_uid);
}

bool AccountLogin::RememberAccountAs(const std::string& uid) {
    core::ZavUserInfo* user = m_context.user();
    if (user == nullptr) return false;
    const platform::Value* oid = user->m_data.Find("OID");
    const bool written = WriteAccountFile(uid, user->m_token,
                                          oid != nullptr && oid->IsString() ? oid->String() : "");
    if (written) platform::SystemLog("Write account success!");
    return written;
}

void AccountLogin::AnonymousCheckUser() {
    SessionMgrProtocol* bridge = m_context.bridge();
    std::optional<std::string> text = AnonymousLoginRequest(m_context);
    if (bridge == nullptr || !text) return;
    SessionCallParamRef record = Record(&AccountLogin::OnAnonymousLogin, "OnAnonymousLogin");
    const int32_t sessionType = SessionType();
    if (sessionType == kServerSession) {
        const ControllerCustomSetting* s = m_context.setting();
        bridge->TPSer2Login(*text, record, s != nullptr ? s->clusterID : std::string());
    } else {
        bridge->CallKwL("ACL.anonymlogin", *text, sessionType, record);
    }
}

void AccountLogin::OnAnonymousLogin(const platform::Value& answer, const platform::Value&) {
    platform::SystemLogf("anonymous login answered: code %lld%s%s",
                         static_cast<long long>(ErrCode(answer)),
                         HasConErr(answer) ? " no connection: " : "",
                         HasConErr(answer) ? ErrInfo(answer).c_str() : "");
    if (HasConErr(answer)) {
        if (m_ui.statusNotice) m_ui.statusNotice(ShownText(ErrInfo(answer)));
        Later(&AccountLogin::AnonymousCheckUser);
        return;
    }
    if (ErrCode(answer) != 0) {
        Later(&AccountLogin::AnonymousCheckUser);
        return;
    }
    std::shared_ptr<IXCommon> reader = ReadCheckUserAnswer(m_context, answer);
    core::ZavUserInfo* user = m_context.user();
    if (!reader || user == nullptr) return;
    user->m_zavid = AnswerField(*reader, "ZAVID");
    const std::string oid = AnswerField(*reader, "OID");
    user->m_data.Set("OID", platform::Value(oid));
    if (oid.empty()) return;
    std::string uid = user->m_uid;
    // Nobody logged in (the device's login after a logout): the account the
    // logout remembered for the login screen stays in the file's first field.
    if (uid.empty()) {
        const std::optional<std::vector<std::string>> parts = ReadAccountFile();
        if (parts && !parts->empty()) uid = (*parts)[0];
    }
    RememberAccountAs(uid);
}

bool AccountLogin::RootIsWelcome() const { return m_ui.rootIsWelcome && m_ui.rootIsWelcome(); }

void AccountLogin::RecordBoundPhone() {
    ControllerCustomSetting* s = m_context.setting();
    core::ZavUserInfo* user = m_context.user();
    if (s == nullptr || user == nullptr) return;
    s->bindphone = user->m_uid;
    s->ZAVID = user->m_zavid;
    s->flush();
}

std::shared_ptr<IXCommon> AccountLogin::ScreenAnswer(const platform::Value& answer,
                                                     bool noticeErrors,
                                                     const std::string& refusal) {
    platform::SystemLogf("screen login answered: code %lld%s",
                         static_cast<long long>(ErrCode(answer)),
                         HasConErr(answer) ? " (no connection)" : "");
    if (HasConErr(answer)) {
        if (m_ui.statusNotice) m_ui.statusNotice(ShownText(ErrInfo(answer)));
        return nullptr;
    }
    if (SessionMgrProtocol* bridge = m_context.bridge()) bridge->TPSer2Quit();
    if (ErrCode(answer) != 0) {
        if (noticeErrors && m_ui.statusNotice) m_ui.statusNotice(ShownText(ErrInfo(answer)));
        return nullptr;
    }
    std::shared_ptr<IXCommon> reader = ReadCheckUserAnswer(m_context, answer);
    if (!reader) {
        std::string message = refusal;
        if (message.empty()) {
            // The refusal's text follows the first "|" of the answer.
            const platform::Value& data = answer["KEY_DATA"];
            const std::string text = data.IsString() ? data.String() : std::string();
            const size_t bar = text.find('|');
            message = "登录错误";
            if (bar != std::string::npos)
                message = text.substr(bar + 1, text.find('|', bar + 1) - bar - 1);
        }
        Alert(message);
    }
    return reader;
}

void AccountLogin::OnLoginFromClick(const platform::Value& answer, const platform::Value& option) {
    std::shared_ptr<IXCommon> reader = ScreenAnswer(answer, true, std::string());
    core::ZavUserInfo* user = m_context.user();
    SessionMgrProtocol* bridge = m_context.bridge();
    if (!reader || user == nullptr || bridge == nullptr) return;
    if (Flag(m_flags.needDoAfterLoginSuccess)) {
        TellBridgeIdentity(m_context);
        return;
    }
    user->m_token = bridge->GetToken(kServerSession).value_or(std::string());
    if (user->m_token.empty()) {
        Alert("sso token返回错误请检查服务器!");
        return;
    }
    ApplyLoginIdentity(*user, *reader);
    TellBridgeIdentity(m_context);
    if (RootIsWelcome() && m_flags.afterLoginSuccess) m_flags.afterLoginSuccess();
    const bool noOption = !option.IsArray() || option.Count() == 0;
    if (noOption && Flag(m_flags.downloadHeadPhoto)) {
        if (m_flags.downloadHeadPhoto_) m_flags.downloadHeadPhoto_();
        Set(m_flags.downloadHeadPhoto, false);
    }
    if (!noOption && IntOf(option[0]) == 1) RecordBoundPhone();
}

void AccountLogin::OnLoginFromRegister(const platform::Value& answer,
                                       const platform::Value& option) {
    std::shared_ptr<IXCommon> reader = ScreenAnswer(answer, false, "账号或密码错误,请重新登陆");
    core::ZavUserInfo* user = m_context.user();
    SessionMgrProtocol* bridge = m_context.bridge();
    if (!reader || user == nullptr || bridge == nullptr) return;
    user->m_token = bridge->GetToken(kServerSession).value_or(std::string());
    ApplyLoginIdentity(*user, *reader);
    if (option.IsArray() && option.Count() >= 2) {
        if (option[0].IsString()) user->m_uid = option[0].String();
        const std::string nick = AnswerField(*reader, "ZHMC");
        user->m_data.Set("nick_name", platform::Value(nick.empty() ? user->m_uid : nick));
        if (IntOf(option[1]) == 1) RecordBoundPhone();
    } else if (Flag(m_flags.downloadHeadPhoto)) {
        if (m_flags.downloadHeadPhoto_) m_flags.downloadHeadPhoto_();
        Set(m_flags.downloadHeadPhoto, false);
    }
    TellBridgeIdentity(m_context);
    if (RootIsWelcome() && m_flags.afterLoginSuccess) m_flags.afterLoginSuccess();
}

void AccountLogin::goToAccountCenter() {
    if (RootIsWelcome() && m_ui.openDrawer) m_ui.openDrawer();
}

void AccountLogin::bindEvent(bool weibo, bool qq, bool wechat) {
    if (RootIsWelcome() && m_flags.bindEvent) m_flags.bindEvent(weibo, qq, wechat);
}

}  // namespace shell
