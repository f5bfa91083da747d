// The trade-service logins of the INET server: check-user, anonymous and
// multi-account logins with their tokens, over the accounts file.
#include "loopback/trade_logins.h"

#include <map>
#include <mutex>

#include "loopback/hex_text.h"
#include "loopback/inet.h"
#include "loopback/ix_text_codec.h"

namespace loopback {
namespace {

enum : uint16_t {
    kFundAccount = 120,
    kAction = 125,
    kPassword = 134,
    kRelogin = 1214,
    kSessionToken = 1248,
    kCookie = 1250,
};

constexpr int32_t kRefused = -1;
constexpr int32_t kBadToken = -2;
constexpr int32_t kNotLoggedIn = -3;
constexpr int32_t kUnreadable = -9;

ServiceResult Answer(const std::string& text) {
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

ServiceResult Refusal(const std::string& struct_name, int32_t code, const std::string& message) {
    return Answer(ixtext::WriteAnswer(struct_name, code, message, {}));
}

class TradeLogins {
public:
    TradeLogins(InetServer& server, TradeLoginSettings settings)
        : accounts_(server.accounts()), settings_(std::move(settings)) {}

    ServiceResult CheckUser(const ServiceCall& call);
    ServiceResult AnonymLogin(const ServiceCall& call);
    ServiceResult UserInfo(const ServiceCall& call);
    ServiceResult MultiLogin(const ServiceCall& call);
    ServiceResult MultiCacheData(const ServiceCall& call);
    ServiceResult OneStepLogin(const ServiceCall& call);
    ServiceResult MultiQuery(const ServiceCall& call);

private:
    std::optional<std::string> Password(const std::optional<std::string>& text) const {
        if (!text) return std::nullopt;
        return ixtext::Unprotect(*text, settings_.ix_key);
    }
    std::vector<ixtext::AnswerField> Identity(const std::string& zav_id, const std::string& token,
                                              const std::string& oid) const {
        return {{1, "ZAVID", zav_id, false},
                {2, "YYB", settings_.branch, false},
                {3, "QSID", std::to_string(settings_.broker), false},
                {4, "Token", token, false},
                {5, "OID", oid, false}};
    }

    Accounts& accounts_;
    const TradeLoginSettings settings_;
    std::mutex mu_;
    std::map<std::string, std::string> tokens_;          // token -> account
    std::map<std::string, std::string> session_tokens_;  // session token -> fund account
    std::map<std::string, std::string> cookies_;         // cookie -> fund account
    std::map<uint64_t, std::string> logged_in_;          // connection -> account
    uint64_t guests_ = 0;
};

ServiceResult TradeLogins::CheckUser(const ServiceCall& call) {
    const char kStruct[] = "ACL.checkuser";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    const std::string account = req->ByKey(0, "InputZH").value_or("");
    const std::optional<std::string> token = req->ByKey(0, "Token");
    std::lock_guard<std::mutex> lock(mu_);
    if (token && req->ByKey(0, "LoginType") == "2") {
        auto it = tokens_.find(*token);
        if (it == tokens_.end() || it->second != account)
            return Refusal(kStruct, kBadToken, "token not valid");
    } else {
        const std::optional<std::string> password = Password(req->ByKey(0, "InputMM"));
        if (account.empty() || !password || !accounts_.Check(account, *password))
            return Refusal(kStruct, kRefused, "account or password wrong");
    }
    const std::string fresh = RandomHexText(32);
    if (token) tokens_.erase(*token);
    tokens_[fresh] = account;
    logged_in_[call.connection] = account;
    return Answer(
        ixtext::WriteAnswer(kStruct, 0, "", Identity("Z" + account, fresh, "O" + account)));
}

ServiceResult TradeLogins::AnonymLogin(const ServiceCall& call) {
    const char kStruct[] = "ACL.anonymlogin";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    const std::string type = req->ByKey(0, "LoginType").value_or("");
    std::lock_guard<std::mutex> lock(mu_);
    std::string guest;
    if (type == "2") {
        auto it = tokens_.find(req->ByKey(0, "Token").value_or(""));
        if (it == tokens_.end()) return Refusal(kStruct, kBadToken, "token not valid");
        guest = it->second;
        tokens_.erase(it);
    } else if (type == "99") {
        guest = "guest" + std::to_string(++guests_);
    } else {
        return Refusal(kStruct, kRefused, "login type not served");
    }
    const std::string fresh = RandomHexText(32);
    tokens_[fresh] = guest;
    return Answer(ixtext::WriteAnswer(kStruct, 0, "", Identity("Z" + guest, fresh, "O" + guest)));
}

ServiceResult TradeLogins::UserInfo(const ServiceCall& call) {
    const char kStruct[] = "ACL.userinfo";
    std::lock_guard<std::mutex> lock(mu_);
    auto it = logged_in_.find(call.connection);
    if (it == logged_in_.end()) return Refusal(kStruct, kNotLoggedIn, "not logged in");
    return Answer(ixtext::WriteAnswer(kStruct, 0, "", {{1, "InputZH", it->second, false}}));
}

ServiceResult TradeLogins::MultiLogin(const ServiceCall& call) {
    const char kStruct[] = "100";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    const std::string fund = req->ById(0, kFundAccount).value_or("");
    std::lock_guard<std::mutex> lock(mu_);
    if (req->ById(0, kRelogin) == "1") {
        auto it = session_tokens_.find(req->ById(0, kSessionToken).value_or(""));
        if (it == session_tokens_.end() || it->second != fund)
            return Refusal(kStruct, kBadToken, "session token not valid");
        session_tokens_.erase(it);
    } else {
        const std::optional<std::string> password = Password(req->ById(0, kPassword));
        if (fund.empty() || !password || !accounts_.Check(fund, *password))
            return Refusal(kStruct, kRefused, "fund account or password wrong");
    }
    const std::string token = RandomHexText(32);
    session_tokens_[token] = fund;
    return Answer(ixtext::WriteAnswer(
        kStruct, 0, "", {{kFundAccount, "", fund, false}, {kSessionToken, "", token, false}}));
}

ServiceResult TradeLogins::MultiCacheData(const ServiceCall& call) {
    const char kStruct[] = "112";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    const std::string fund = req->ById(0, kFundAccount).value_or("");
    const std::optional<std::string> password = Password(req->ById(0, kPassword));
    if (req->ById(0, kAction) != "9" || !password || !accounts_.Check(fund, *password))
        return Refusal(kStruct, kRefused, "fund account or password wrong");
    std::lock_guard<std::mutex> lock(mu_);
    const std::string cookie = RandomHexText(16);
    cookies_[cookie] = fund;
    return Answer(ixtext::WriteAnswer(
        kStruct, 0, "", {{kFundAccount, "", fund, false}, {kCookie, "", cookie, true}}));
}

ServiceResult TradeLogins::OneStepLogin(const ServiceCall& call) {
    const char kStruct[] = "0";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    const std::string user = req->ByKey(0, "user_id").value_or("");
    const std::optional<std::string> password = Password(req->ByKey(0, "password"));
    if (user.empty() || !password || !accounts_.Check(user, *password))
        return Refusal(kStruct, kRefused, "user or password wrong");
    return Answer(ixtext::WriteAnswer(kStruct, 0, "", {{1, "user_id", user, false}}));
}

ServiceResult TradeLogins::MultiQuery(const ServiceCall& call) {
    const char kStruct[] = "300";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    std::lock_guard<std::mutex> lock(mu_);
    auto it = cookies_.find(req->ById(0, kCookie).value_or(""));
    if (it == cookies_.end()) return Refusal(kStruct, kNotLoggedIn, "no session cookie");
    return Answer(ixtext::WriteAnswer(kStruct, 0, "", {{kFundAccount, "", it->second, false}}));
}

}  // namespace

void AddTradeLoginServices(InetServer& server, TradeLoginSettings settings) {
    const std::string prefix = settings.multi_prefix;
    auto logins = std::make_shared<TradeLogins>(server, std::move(settings));
    auto add = [&](const std::string& name, ServiceResult (TradeLogins::*fn)(const ServiceCall&)) {
        server.AddService(name, [logins, fn](const ServiceCall& c) { return ((*logins).*fn)(c); });
    };
    add("ACL.checkuser", &TradeLogins::CheckUser);
    add("ACL.anonymlogin", &TradeLogins::AnonymLogin);
    add("ACL.userinfo", &TradeLogins::UserInfo);
    add(prefix + ":100", &TradeLogins::MultiLogin);
    add(prefix + ":112", &TradeLogins::MultiCacheData);
    add(prefix + ":login", &TradeLogins::OneStepLogin);
    add(prefix + ":300", &TradeLogins::MultiQuery);
}

}  // namespace loopback
