// The trade-service logins of the INET server: check-user, anonymous and
// multi-account logins with their tokens, over the accounts file.
#include "loopback/trade_logins.h"

#include <openssl/evp.h>

#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "caller_account.h"
#include "loopback/account_profile.h"
#include "loopback/hex_text.h"
#include "loopback/inet.h"
#include "loopback/ix_text_codec.h"
#include "loopback/login_throttle.h"
#include "loopback/login_tokens.h"
#include "loopback/one_account.h"
#include "loopback/shell_services.h"
#include "loopback/social_services.h"
#include "text_convert.h"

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
// The account category of the real-time Hong Kong quote logins.
constexpr char kHongKongQuoteAccounts[] = "290";
constexpr int32_t kNotLoggedIn = -3;
// The account category of one-account users (the others are social and
// trade accounts bound to them).
constexpr char kOneAccountCategory[] = "340";
constexpr int32_t kUnreadable = -9;
// How long a token outlives the connection it was handed out on: a user's
// is kept for the client's re-login when its connection is lost, or at its
// next start (it remembers the token); a guest's only for the first.
constexpr int64_t kTokenGraceMs = 24 * 3600 * 1000LL;
constexpr int64_t kGuestTokenGraceMs = 30 * 60 * 1000LL;

ServiceResult Answer(const std::string& text) {
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

ServiceResult Refusal(const std::string& struct_name, int32_t code, const std::string& message) {
    return Answer(ixtext::WriteAnswer(struct_name, code, message, {}));
}

// The refusal of a login while its account is held: the client shows the
// text (GB18030, as it reads the answers).
ServiceResult HeldRefusal(const std::string& struct_name, int64_t held_ms) {
    return Refusal(struct_name, kLoginHeldCode,
                   ConvertText(LoginHeldText(held_ms), "GB18030", "UTF-8"));
}

class TradeLogins {
public:
    TradeLogins(InetServer& server, TradeLoginSettings settings)
        : server_(server),
          accounts_(server.accounts()),
          sign_on_tokens_(server.sign_on_tokens()),
          settings_(std::move(settings)) {}

    ServiceResult CheckUser(const ServiceCall& call);
    ServiceResult AnonymLogin(const ServiceCall& call);
    ServiceResult UserInfo(const ServiceCall& call);
    ServiceResult MultiLogin(const ServiceCall& call);
    ServiceResult MultiCacheData(const ServiceCall& call);
    ServiceResult OneStepLogin(const ServiceCall& call);
    ServiceResult MultiQuery(const ServiceCall& call);
    ServiceResult ApplySso(const ServiceCall& call);
    ServiceResult UserImage(const ServiceCall& call);
    // The connection has closed: its tokens start to expire.
    void Closed(uint64_t connection);
    TradeLoginCounts Counts();

private:
    // The check-user answer; *user_login names the account of a user login
    // that succeeded, *hong_kong is set by a real-time Hong Kong quote login
    // that succeeded.
    ServiceResult CheckUserAnswer(const ServiceCall& call, std::string* user_login,
                                  bool* hong_kong);
    ServiceResult HongKongQuoteLogin(const ixtext::Request& req, const std::string& account,
                                     const std::optional<std::string>& token, uint64_t connection,
                                     bool* granted);
    // The account of a long-lived token of the data folder's "tokens.txt"
    // (lines "<account> TAB <upper-case hex SHA-256 of the token>"); such
    // tokens serve every time. Empty when none matches.
    std::string FileTokenAccount(const std::string& token) const;
    // The refusal of a login by the account's password, `wrong` when it is
    // missing or not the account's, the hold's while the account is held;
    // nothing when it is right.
    std::optional<ServiceResult> PasswordRefusal(const char* struct_name,
                                                 const std::string& account,
                                                 const std::optional<std::string>& password,
                                                 const char* wrong) {
        if (account.empty() || !password) return Refusal(struct_name, kRefused, wrong);
        const Accounts::Verdict verdict = accounts_.Verify(account, *password);
        if (verdict.held_ms != 0) return HeldRefusal(struct_name, verdict.held_ms);
        if (!verdict.right) return Refusal(struct_name, kRefused, wrong);
        return std::nullopt;
    }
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
                {5, "OID", oid, false},
                {6, "ZH", zav_id.size() > 1 ? zav_id.substr(1) : "", false}};
    }

    InetServer& server_;
    Accounts& accounts_;
    SignOnTokens& sign_on_tokens_;
    const TradeLoginSettings settings_;
    std::mutex mu_;
    LoginTokens tokens_{kTokenGraceMs};  // the users' tokens
    // The anonymous logins' tokens: they serve the anonymous login again,
    // never a user's login.
    LoginTokens guest_tokens_{kGuestTokenGraceMs};
    LoginTokens hk_tokens_{kTokenGraceMs};       // the Hong Kong quote logins'
    LoginTokens session_tokens_{kTokenGraceMs};  // the multi-account logins', by fund account
    LoginTokens cookies_{kTokenGraceMs, 16};     // the cache data's cookies, by fund account
    uint64_t guests_ = 0;
};

ServiceResult TradeLogins::CheckUser(const ServiceCall& call) {
    std::string user_login;
    bool hong_kong = false;
    ServiceResult result = CheckUserAnswer(call, &user_login, &hong_kong);
    // The real-time right holds for the connection it was logged in on: its
    // Hong Kong quotes are real-time from now on, the other connections'
    // stay delayed.
    if (hong_kong) server_.GrantHongKongRealTime(call.connection);
    // A user's login checks the account on the connection, as "checkacc"
    // does. The hook runs outside the lock (it may call the server's
    // services).
    if (!user_login.empty()) server_.SetConnectionUser(call.connection, user_login);
    if (!user_login.empty() && server_.user_login_hook())
        server_.user_login_hook()(call.connection, user_login);
    return result;
}

ServiceResult TradeLogins::CheckUserAnswer(const ServiceCall& call, std::string* user_login,
                                           bool* hong_kong) {
    const char kStruct[] = "ACL.checkuser";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    std::string account = req->ByKey(0, "InputZH").value_or("");
    const std::optional<std::string> token = req->ByKey(0, "Token");
    const std::string type = req->ByKey(0, "LoginType").value_or("");
    std::lock_guard<std::mutex> lock(mu_);
    if (type == "99" && account.empty() && !token) {
        // The device check after a quote connection: no user, the device's
        // OID as it was sent.
        return Answer(ixtext::WriteAnswer(kStruct, 0, "",
                                          {{5, "OID", req->ByKey(0, "OID").value_or(""), false}}));
    }
    if (req->ByKey(0, "InputZHLB").value_or("") == kHongKongQuoteAccounts)
        return HongKongQuoteLogin(*req, account, token, call.connection, hong_kong);
    bool lasting = false;
    std::optional<std::string> signed_on;
    if (token && type == "5") signed_on = sign_on_tokens_.Take(*token);
    if (signed_on) {
        // A single sign-on token of the social-account service names its
        // user; it is spent by this login.
        if (!account.empty() && *signed_on != account)
            return Refusal(kStruct, kBadToken, "token not valid");
        account = *signed_on;
        lasting = true;
    } else if (token && (type == "2" || type == "5")) {
        const std::optional<std::string> held = tokens_.Find(*token);
        std::string owner = held ? *held : FileTokenAccount(*token);
        lasting = !held;
        // A token names its account; an account sent with it must be that one.
        if (owner.empty() || (!account.empty() && owner != account))
            return Refusal(kStruct, kBadToken, "token not valid");
        account = owner;
    } else if (type == "3") {
        // An SMS code of the login purpose, or the token of a phone
        // verification, which names its account and serves once.
        if (account.empty() || !token || !accounts_.Has(account))
            return Refusal(kStruct, kRefused, "account or code wrong");
        const std::optional<std::string> verified = sign_on_tokens_.Take(*token);
        const int32_t byCode =
            verified || !settings_.one_account
                ? -1
                : settings_.one_account->Check("PUL.login_by_yzm", account, *token);
        if (byCode == kLoginHeldCode)
            return HeldRefusal(kStruct, settings_.one_account->Held(account));
        if (!(verified && *verified == account) && byCode != 0)
            return Refusal(kStruct, kRefused, "account or code wrong");
    } else {
        // The password: protected in "InputMM", or as "Token" with the login
        // type 1.
        std::optional<std::string> password = Password(req->ByKey(0, "InputMM"));
        if (!password && type == "1") password = token;
        if (auto refused = PasswordRefusal(kStruct, account, password, "account or password wrong"))
            return *refused;
    }
    if (token && !lasting) tokens_.Spend(*token);
    const std::string fresh = tokens_.Issue(account, call.connection);
    if (settings_.profiles) settings_.profiles->SetUser(call.connection, account);
    *user_login = account;
    return Answer(
        ixtext::WriteAnswer(kStruct, 0, "", Identity("Z" + account, fresh, "O" + account)));
}

// The real-time Hong Kong quote login: an account of accounts.txt with its
// password ("PWD", protected) or the token of its last such login. Every
// account holds the right "H"; the answer names it in "RightEx" with a new
// token (the one used is spent), and the connection's Hong Kong quotes turn
// real-time.
ServiceResult TradeLogins::HongKongQuoteLogin(const ixtext::Request& req,
                                              const std::string& account,
                                              const std::optional<std::string>& token,
                                              uint64_t connection, bool* granted) {
    const char kStruct[] = "ACL.checkuser";
    if (token) {
        if (hk_tokens_.Find(*token) != account)
            return Refusal(kStruct, kBadToken, "token not valid");
        hk_tokens_.Spend(*token);
    } else {
        if (auto refused = PasswordRefusal(kStruct, account, Password(req.ByKey(0, "PWD")),
                                           "account or password wrong"))
            return *refused;
    }
    const std::string fresh = hk_tokens_.Issue(account, connection);
    *granted = true;
    return Answer(ixtext::WriteAnswer(kStruct, 0, "",
                                      {{1, "RightEx", "H", false}, {2, "Token", fresh, false}}));
}

std::string TradeLogins::FileTokenAccount(const std::string& token) const {
    if (settings_.data_folder.empty() || token.empty()) return {};
    std::ifstream in(settings_.data_folder + "/tokens.txt");
    unsigned char digest[32];
    unsigned int n = 0;
    EVP_Digest(token.data(), token.size(), digest, &n, EVP_sha256(), nullptr);
    const std::string hex = HexText(digest, 32, true);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        std::string want = line.substr(tab + 1);
        for (char& c : want) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (want == hex) return line.substr(0, tab);
    }
    return {};
}

// The account types of the social accounts (WeChat, QQ, Weibo): their
// sign-on is the social platform's login, which the client made.
bool SocialAccountType(const std::string& type) {
    return type == "310" || type == "311" || type == "320";
}

// One service for both single sign-on roads. A connection with a login
// gets a token for that login only: the request may name the account (type
// 340) or a social account bound to it; any other name is refused. A
// connection without one gets a sign-on token for the user a social account
// is bound to, which only a check-user login of type 5 takes (the binding was
// made by that user's own login). A trade account's binding serves no
// sign-on: its binding carries no proof of the trade login, and its number is
// no secret.
ServiceResult TradeLogins::ApplySso(const ServiceCall& call) {
    std::vector<std::pair<std::string, std::string>> members;
    if (!ReadSocialRequest(std::string(call.body.begin(), call.body.end()), &members))
        return Answer(JsonAnswer(kUnreadable, "request unreadable", {}, {}));
    std::string id, type;
    for (const auto& [key, value] : members) {
        if (key == "ZAVID") id = value;
        if (key == "ZHLB") type = value;
    }
    const bool one_account = type == kOneAccountCategory || type.empty();
    const std::optional<SocialBindings::Binding> bound =
        SocialAccountType(type) ? server_.social_bindings().Find({type, id}) : std::nullopt;
    if (call.user.empty()) {
        if (one_account) return Answer(JsonAnswer(kNotLoggedIn, "not logged in", {}, {}));
        if (!bound) return Answer(JsonAnswer(kRefused, "no bound user", {}, {}));
        return Answer(
            JsonAnswer(0, "", {"token"}, {sign_on_tokens_.Issue(bound->user, call.connection)}));
    }
    const bool own =
        one_account ? CallerNamed(call, id) == Caller::kOwn : bound && bound->user == call.user;
    if (!own) return Answer(JsonAnswer(kRefused, "not the account logged in", {}, {}));
    return Answer(JsonAnswer(0, "", {"token"}, {tokens_.Issue(call.user, call.connection)}));
}

ServiceResult TradeLogins::UserImage(const ServiceCall& call) {
    const std::string& account = call.user;
    if (account.empty()) return Answer(JsonAnswer(kNotLoggedIn, "not logged in", {}, {}));
    if (settings_.profiles)
        if (std::optional<std::string> own = settings_.profiles->Image(account))
            return Answer(JsonAnswer(0, "", {"image"}, {*own}));
    Bytes image;
    // Only plain account names name a file of the data folder.
    const bool plain = account.find_first_not_of(
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") ==
                       std::string::npos;
    if (plain && !settings_.data_folder.empty()) {
        std::ifstream in(settings_.data_folder + "/images/" + account + ".png", std::ios::binary);
        std::ostringstream s;
        if (in) s << in.rdbuf();
        const std::string bytes = s.str();
        image.assign(bytes.begin(), bytes.end());
    }
    if (image.empty()) {
        // A square of a colour of the account's own.
        uint32_t h = 2166136261u;
        for (unsigned char c : account) h = (h ^ c) * 16777619u;
        image = SolidPng(16, 16, static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8),
                         static_cast<uint8_t>(h >> 16));
    }
    return Answer(JsonAnswer(0, "", {"image"}, {Base64Text(image)}));
}

ServiceResult TradeLogins::AnonymLogin(const ServiceCall& call) {
    const char kStruct[] = "ACL.anonymlogin";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    const std::string type = req->ByKey(0, "LoginType").value_or("");
    std::lock_guard<std::mutex> lock(mu_);
    std::string guest;
    if (type == "2") {
        const std::string token = req->ByKey(0, "Token").value_or("");
        const std::optional<std::string> held = guest_tokens_.Find(token);
        if (!held) return Refusal(kStruct, kBadToken, "token not valid");
        guest = *held;
        guest_tokens_.Spend(token);
    } else if (type == "99") {
        guest = "guest" + std::to_string(++guests_);
    } else {
        return Refusal(kStruct, kRefused, "login type not served");
    }
    const std::string fresh = guest_tokens_.Issue(guest, call.connection);
    return Answer(ixtext::WriteAnswer(kStruct, 0, "", Identity("Z" + guest, fresh, "O" + guest)));
}

ServiceResult TradeLogins::UserInfo(const ServiceCall& call) {
    const char kStruct[] = "ACL.userinfo";
    if (call.user.empty()) return Refusal(kStruct, kNotLoggedIn, "not logged in");
    return Answer(ixtext::WriteAnswer(kStruct, 0, "", {{1, "InputZH", call.user, false}}));
}

ServiceResult TradeLogins::MultiLogin(const ServiceCall& call) {
    const char kStruct[] = "100";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    const std::string fund = req->ById(0, kFundAccount).value_or("");
    std::lock_guard<std::mutex> lock(mu_);
    if (req->ById(0, kRelogin) == "1") {
        const std::string held = req->ById(0, kSessionToken).value_or("");
        if (session_tokens_.Find(held) != fund)
            return Refusal(kStruct, kBadToken, "session token not valid");
        session_tokens_.Spend(held);
    } else {
        if (auto refused = PasswordRefusal(kStruct, fund, Password(req->ById(0, kPassword)),
                                           "fund account or password wrong"))
            return *refused;
    }
    const std::string token = session_tokens_.Issue(fund, call.connection);
    return Answer(ixtext::WriteAnswer(
        kStruct, 0, "", {{kFundAccount, "", fund, false}, {kSessionToken, "", token, false}}));
}

ServiceResult TradeLogins::MultiCacheData(const ServiceCall& call) {
    const char kStruct[] = "112";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    const std::string fund = req->ById(0, kFundAccount).value_or("");
    if (req->ById(0, kAction) != "9")
        return Refusal(kStruct, kRefused, "fund account or password wrong");
    if (auto refused = PasswordRefusal(kStruct, fund, Password(req->ById(0, kPassword)),
                                       "fund account or password wrong"))
        return *refused;
    const std::string cookie = cookies_.Issue(fund, call.connection);
    return Answer(ixtext::WriteAnswer(
        kStruct, 0, "", {{kFundAccount, "", fund, false}, {kCookie, "", cookie, true}}));
}

ServiceResult TradeLogins::OneStepLogin(const ServiceCall& call) {
    const char kStruct[] = "0";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    const std::string user = req->ByKey(0, "user_id").value_or("");
    if (auto refused = PasswordRefusal(kStruct, user, Password(req->ByKey(0, "password")),
                                       "user or password wrong"))
        return *refused;
    return Answer(ixtext::WriteAnswer(kStruct, 0, "", {{1, "user_id", user, false}}));
}

ServiceResult TradeLogins::MultiQuery(const ServiceCall& call) {
    const char kStruct[] = "300";
    auto req = ixtext::ParseRequest(std::string(call.body.begin(), call.body.end()));
    if (!req || req->rows.empty()) return Refusal(kStruct, kUnreadable, "request unreadable");
    const std::optional<std::string> fund = cookies_.Find(req->ById(0, kCookie).value_or(""));
    if (!fund) return Refusal(kStruct, kNotLoggedIn, "no session cookie");
    return Answer(ixtext::WriteAnswer(kStruct, 0, "", {{kFundAccount, "", *fund, false}}));
}

void TradeLogins::Closed(uint64_t connection) {
    for (LoginTokens* table : {&tokens_, &guest_tokens_, &hk_tokens_, &session_tokens_, &cookies_})
        table->Closed(connection);
}

TradeLoginCounts TradeLogins::Counts() {
    return {tokens_.size(), guest_tokens_.size(), hk_tokens_.size(), session_tokens_.size(),
            cookies_.size()};
}

}  // namespace

std::function<TradeLoginCounts()> AddTradeLoginServices(InetServer& server,
                                                        TradeLoginSettings settings) {
    const std::string prefix = settings.multi_prefix;
    auto logins = std::make_shared<TradeLogins>(server, std::move(settings));
    server.server().OnClose([logins](Connection& c) { logins->Closed(c.id()); });
    auto add = [&](const std::string& name, const AccessRule& rule,
                   ServiceResult (TradeLogins::*fn)(const ServiceCall&)) {
        ServiceHandler handler = [logins, fn](const ServiceCall& c) { return ((*logins).*fn)(c); };
        // A user service answers a caller without a login in its own form:
        // its handler's refusal.
        server.AddService(name, rule, handler, handler);
    };
    const AccessRule password = OpenAccess("the request's password");
    add("ACL.checkuser",
        OpenAccess("the request's password, SMS code or token; a guest's token is no user's"),
        &TradeLogins::CheckUser);
    add("ACL.anonymlogin", OpenAccess("a guest, or a guest's own token"),
        &TradeLogins::AnonymLogin);
    add("ACL.userinfo", UserAccess("the handler: answers the login's own account"),
        &TradeLogins::UserInfo);
    add("SSO:applysso",
        OpenAccess("the handler: with a login, a token for that login only; without one, only "
                   "for a social account bound to a user, never a trade account"),
        &TradeLogins::ApplySso);
    add("PUL:get_user_image", UserAccess("the handler: the login's own photo"),
        &TradeLogins::UserImage);
    add(prefix + ":100", OpenAccess("the request's password, or its own session token"),
        &TradeLogins::MultiLogin);
    add(prefix + ":112", password, &TradeLogins::MultiCacheData);
    add(prefix + ":login", password, &TradeLogins::OneStepLogin);
    add(prefix + ":300", OpenAccess("the request's session cookie, which names its account"),
        &TradeLogins::MultiQuery);
    return [logins] { return logins->Counts(); };
}

}  // namespace loopback
