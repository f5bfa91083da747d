// The one-account user's SMS codes, registration and device services.
#include "loopback/one_account.h"

#include <cstdio>
#include <vector>

#include "json_member.h"
#include "loopback/hex_text.h"
#include "loopback/inet.h"
#include "loopback/shell_services.h"
#include "service_replies.h"
#include "text_convert.h"

namespace loopback {
namespace {

std::mutex g_codeLogMu;
std::function<void(const std::string&)> g_codeLog;

const char* const kCodePurposes[] = {"PUL.login_by_yzm", "PUL.register_account.0",
                                     "PUL.register_account.1", "PUL.reset_password"};

ServiceResult AccountGb(const std::string& json) {
    const std::string text = ConvertText(json, "GB18030", "UTF-8");
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

ServiceResult AccountHead(int32_t code, const std::string& message) {
    return AccountGb(JsonAnswer(code, message, {}, {}));
}

std::string AccountBody(const Bytes& body) { return std::string(body.begin(), body.end()); }

std::string AccountQuoted(const std::string& text) { return "\"" + JsonEscape(text) + "\""; }

std::string AccountRow(const std::vector<std::string>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + AccountQuoted(values[i]);
    return out + "]";
}

ServiceResult AccountNewCode(OneAccountCodes& codes, const ServiceCall& call) {
    const std::string body = AccountBody(call.body);
    const std::optional<std::string> phone = JsonMember(body, "PHONE");
    const std::string purpose = JsonMember(body, "FUNCID").value_or("");
    if (!phone) return AccountHead(-9, "request unreadable");
    if (!IsMobileNumber(*phone)) return AccountHead(-1, "手机号码不正确");
    bool known = false;
    for (const char* p : kCodePurposes) known = known || purpose == p;
    if (!known) return AccountHead(-1, "验证码用途不正确");
    std::string digits;
    const int32_t code = codes.Send(purpose, *phone, &digits);
    if (code == -4) return AccountHead(code, "验证码发送过于频繁,请稍后再试");
    if (code != 0) return AccountHead(code, "验证码生成失败");
    const std::string line = "one-account code " + *phone + " " + purpose + " " + digits;
    std::lock_guard<std::mutex> lock(g_codeLogMu);
    if (g_codeLog)
        g_codeLog(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    return AccountHead(0, "验证码已发送");
}

ServiceResult AccountRegister(InetServer& server, OneAccountCodes& codes, const ServiceCall& call) {
    const std::string body = AccountBody(call.body);
    const std::optional<std::string> aid = JsonMember(body, "AID");
    const std::string password = JsonMember(body, "APASD").value_or("");
    const std::string typed = JsonMember(body, "YZM").value_or("");
    const bool autoLogin = JsonMember(body, "AUTOLOGIN").value_or("0") == "1";
    if (!aid) return AccountHead(-9, "request unreadable");
    if (!IsMobileNumber(*aid)) return AccountHead(-1, "手机号码不正确");
    Accounts& accounts = server.accounts();
    const bool known = accounts.Has(*aid);
    if (!autoLogin) {
        if (known) return AccountHead(-5, "该手机号已注册");
        if (password.empty()) return AccountHead(-6, "密码不能为空");
    }
    const int32_t checked =
        codes.Check(autoLogin ? "PUL.register_account.1" : "PUL.register_account.0", *aid, typed);
    if (checked != 0) return CodeRefusal(checked, codes.Held(*aid));
    std::string token;
    if (!autoLogin) {
        accounts.Add(*aid, password);
        // The code proved the phone and the password is the user's own: a
        // connection without a login is that account's from now on, as after
        // a login (the registration that binds a social account asks its
        // sign-on token here). A user's login stays its connection's.
        if (call.user.empty()) server.SetConnectionUser(call.connection, *aid);
    } else {
        // A number verified for the first time becomes an account that logs
        // in by SMS code.
        if (!known) {
            accounts.Add(*aid, RandomHexText(32));
        }
        token = server.sign_on_tokens().Issue(*aid, call.connection);
    }
    const std::string head = "[0," + AccountQuoted("注册成功") + ",1," + AccountQuoted(token) +
                             ",0,\"\"," + AccountQuoted(*aid) + "]";
    const std::string names = AccountRow({"ZAVID", "YYB", "QSID", "ZHLB", "ZH", "OID", "AID"});
    const std::string row = AccountRow({"Z" + *aid, "9000", "99", "340", *aid, "O" + *aid, *aid});
    return AccountGb("[" + head + "," + names + ",[{},{},{},{},{},{},{}]," + row + "]");
}

}  // namespace

bool IsMobileNumber(const std::string& text) {
    return text.size() == 11 && text.find_first_not_of("0123456789") == std::string::npos;
}

int32_t OneAccountCodes::Send(const std::string& purpose, const std::string& phone,
                              std::string* digits) {
    return codes_.Send(purpose + "\n" + phone, digits);
}

int32_t OneAccountCodes::Check(const std::string& purpose, const std::string& phone,
                               const std::string& typed) {
    return codes_.Check(purpose + "\n" + phone, typed, false, phone);
}

void SetOneAccountCodeLog(std::function<void(const std::string&)> log) {
    std::lock_guard<std::mutex> lock(g_codeLogMu);
    g_codeLog = std::move(log);
}

void AddOneAccountServices(InetServer& server, std::shared_ptr<OneAccountCodes> codes) {
    InetServer* s = &server;
    server.AddService("PUL.new_yzm",
                      OpenAccess("sends a code to the phone named, never to the caller"),
                      [codes](const ServiceCall& c) { return AccountNewCode(*codes, c); });
    server.AddService("PUL.register_account", OpenAccess("the request's SMS code"),
                      [s, codes](const ServiceCall& c) { return AccountRegister(*s, *codes, c); });
    server.AddService("PUL.device_offline", OpenAccess("answers a fixed head"),
                      [](const ServiceCall&) { return AccountHead(0, ""); });
}

}  // namespace loopback
