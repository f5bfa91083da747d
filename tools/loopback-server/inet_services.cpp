// Named services and redirects of the INET server: the handler tables, the
// built-in services and the account check.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "inet_peer.h"
#include "loopback/account_profile.h"
#include "loopback/one_account.h"
#include "loopback/sim_sms.h"
#include "loopback/trade_logins.h"

namespace loopback {
namespace {

// The largest body of one answer packet, with room left for digests,
// cipher padding and compression overhead within the 16-bit packed length.
constexpr size_t kMaxFragmentBody = 60000;

std::string Text(const Bytes& body) { return std::string(body.begin(), body.end()); }

// "a=1&b=2" into a map.
std::map<std::string, std::string> Pairs(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, '&')) {
        const size_t eq = item.find('=');
        if (eq != std::string::npos) out[item.substr(0, eq)] = item.substr(eq + 1);
    }
    return out;
}

// The dispatcher's refusals: a caller without the login a user service
// needs, and a caller of an operator service without the operator key.
constexpr int32_t kRuleNotLoggedIn = -3;
constexpr int32_t kRuleOperatorOnly = -13;

ServiceResult RuleRefusal(int32_t code, const std::string& text) {
    ServiceResult r;
    r.error = code;
    r.error_text = text;
    return r;
}

// Whether the numbered function's rule lets the connection in: the
// dispatcher's part of a user rule. An operator's function among them would
// refuse everyone: their binary bodies carry no key.
bool RuleAllows(const std::map<uint16_t, AccessRule>& rules, uint16_t number,
                const InetServer::Peer& peer) {
    auto it = rules.find(number);
    if (it == rules.end()) return true;  // no such function: its own answer says so
    if (it->second.access == Access::kUser) return !peer.user.empty();
    return it->second.access != Access::kOperator;
}

ServiceResult One(Bytes body, std::string option = {}) {
    ServiceResult r;
    r.fragments.push_back(Fragment{std::move(option), std::move(body)});
    return r;
}

// The account check's answer: a 32-bit length, then the text.
Bytes CheckAccAnswer(const std::string& text) {
    Bytes out;
    ByteWriter w(out);
    w.U32(static_cast<uint32_t>(text.size()));
    w.Raw(text.data(), text.size());
    return out;
}

}  // namespace

void InetServer::AddBuiltinServices() {
    // The test services answer the caller's own bytes (or push to the
    // caller's own connection): nobody else's data.
    const AccessRule own_bytes = OpenAccess("answers the request's own bytes");
    AddService("echo", own_bytes, [](const ServiceCall& c) { return One(c.body); });
    // The body back in three fragments: its first half, an empty one, the
    // rest.
    AddService("echo.fragments", own_bytes, [](const ServiceCall& c) {
        ServiceResult r;
        const size_t half = c.body.size() / 2;
        r.fragments.push_back(Fragment{{}, Bytes(c.body.begin(), c.body.begin() + half)});
        r.fragments.push_back(Fragment{});
        r.fragments.push_back(Fragment{{}, Bytes(c.body.begin() + half, c.body.end())});
        return r;
    });
    // The body is a count N (1-99, default 3): N fragments "part<i>;".
    AddService("fragments", own_bytes, [](const ServiceCall& c) {
        int n = std::atoi(Text(c.body).c_str());
        if (n < 1 || n > 99) n = 3;
        ServiceResult r;
        for (int i = 0; i < n; ++i) {
            const std::string part = "part" + std::to_string(i) + ";";
            r.fragments.push_back(Fragment{{}, Bytes(part.begin(), part.end())});
        }
        return r;
    });
    // Route information: the body text comes back as the option's "RI"
    // (a body too long for the option area is refused).
    AddService("route", own_bytes, [](const ServiceCall& c) {
        std::string ri;
        for (char ch : Text(c.body)) {
            if (ch == '"' || ch == '\\') ri.push_back('\\');
            ri.push_back(ch);
        }
        return One(Bytes{'o', 'k'}, "{\"RI\":\"" + ri + "\"}");
    });
    // "<code>|<text>": a server error with that code and text.
    AddService("error", own_bytes, [](const ServiceCall& c) {
        const std::string text = Text(c.body);
        const size_t bar = text.find('|');
        ServiceResult r;
        r.error = std::atoi(text.c_str());
        if (r.error == 0) r.error = -1;
        r.error_text = bar == std::string::npos ? "error" : text.substr(bar + 1);
        return r;
    });
    AddStreamService("push", OpenAccess("pushes to the caller's own connection only"),
                     [this](const ServiceCall& c, Reply& reply) {
                         const ServiceResult r = PushService(reply.connection(), c);
                         reply.Send(r.fragments.front().body, 100);
                     });
    AddService("checkacc", OpenAccess("the request's account and password"),
               [this](const ServiceCall& c) { return CheckAcc(c); });
    TradeLoginSettings logins;
    logins.data_folder = config_.data_folder;
    // The one-account codes serve both their own services and the SMS-code
    // login of "ACL.checkuser".
    logins.one_account = std::make_shared<OneAccountCodes>(accounts_.throttle());
    logins.profiles = std::make_shared<UserProfiles>();
    AddOneAccountServices(*this, logins.one_account);
    AddAccountProfileServices(*this, logins.one_account, logins.profiles);
    login_counts_ = AddTradeLoginServices(*this, logins);
    AddSmsServices(*this);
}

ServiceResult InetServer::CheckAcc(const ServiceCall& call) {
    const auto fields = ParseCheckAcc(Text(call.body));
    if (!fields) {
        ServiceResult r;
        r.error = -6;
        r.error_text = "account check text of a wrong form";
        return r;
    }
    const Accounts::Verdict verdict = accounts_.Verify(fields->aid, fields->pswd);
    if (verdict.held_ms != 0)
        return One(CheckAccAnswer("[[" + std::to_string(kLoginHeldCode) +
                                  ", 'too many wrong passwords: try again in " +
                                  std::to_string(LoginHeldSeconds(verdict.held_ms)) + " s']]"));
    if (!verdict.right) return One(CheckAccAnswer("[[-1, 'account or password wrong']]"));
    SetConnectionUser(call.connection, fields->aid);
    return One(CheckAccAnswer("[[0, '" + fields->aid + "']]"));
}

// "cmd=200&type=103&text=hello&option=0&link=0&header=auto|1|0": answers
// "ok", then pushes to the caller's connection.
ServiceResult InetServer::PushService(Connection& conn, const ServiceCall& call) {
    auto p = Pairs(Text(call.body));
    PushMessage message;
    message.command =
        static_cast<uint16_t>(p.count("cmd") ? std::atoi(p["cmd"].c_str()) : kPushRoute);
    message.type = static_cast<uint32_t>(p.count("type") ? std::atoi(p["type"].c_str()) : 103);
    message.option = static_cast<uint32_t>(std::atoi(p["option"].c_str()));
    message.link = static_cast<uint32_t>(std::atoi(p["link"].c_str()));
    if (p["header"] == "1") message.header = PushHeader::kWith;
    if (p["header"] == "0") message.header = PushHeader::kWithout;
    const std::string text = p["text"];
    if (message.type == 103) {
        message.payload = MessagePayload(text);
    } else if (message.type == 102) {
        uint8_t address[16];
        conn.PeerAddress(address);
        message.payload = KickOutPayload(text, address, 0);
    } else if (message.type == 111) {
        message.payload = QuotePayload(Bytes(text.begin(), text.end()), {});
    } else {
        message.payload.assign(text.begin(), text.end());
    }
    const uint64_t id = conn.id();
    // After the answer has been written.
    conn.server().Post([this, message, id] { Push(message, id); });
    return One(Bytes{'o', 'k'});
}

void InetServer::SendResult(Connection& conn, Peer& peer, const Request& request,
                            const ServiceResult& result) {
    if (result.error != 0) {
        Error(conn, request, result.error, result.error_text);
        return;
    }
    // A body longer than a packet can carry goes out in several fragments.
    std::vector<Fragment> fragments;
    for (const Fragment& f : result.fragments) {
        size_t at = 0;
        do {
            const size_t n = std::min(f.body.size() - at, kMaxFragmentBody);
            fragments.push_back(Fragment{at == 0 ? f.option : std::string(),
                                         Bytes(f.body.begin() + static_cast<long>(at),
                                               f.body.begin() + static_cast<long>(at + n))});
            at += n;
        } while (at < f.body.size());
    }
    if (fragments.empty()) fragments.emplace_back();
    // One answer for the request: an option too long refuses it before any
    // fragment has gone.
    for (const Fragment& f : fragments) {
        if (!OptionFits(f.option)) {
            Error(conn, request, -2, "answer option too long for its header");
            return;
        }
    }
    const size_t n = fragments.size();
    for (size_t i = 0; i < n; ++i) {
        const uint8_t completion = i + 1 == n ? 100 : static_cast<uint8_t>(i < 99 ? i : 99);
        Answer(conn, peer, request, fragments[i].body, fragments[i].option, completion);
    }
}

void InetServer::OnService(Connection& conn, Peer& peer, const Request& request,
                           const Bytes& body) {
    ServiceCall call;
    call.connection = conn.id();
    call.user = peer.user;
    const char* option = reinterpret_cast<const char*>(request.option.data());
    const size_t size = request.option.size();
    // An empty option has no bytes to look at (and may have no storage).
    const size_t name_length = size == 0 ? 0 : strnlen(option, size);
    if (size == 0 || name_length == size) {
        Error(conn, request, -2, "service request without a name");
        return;
    }
    call.name.assign(option, name_length);
    const size_t rest = name_length + 1;
    if (rest < size) call.option.assign(option + rest, strnlen(option + rest, size - rest));
    call.body = body;
    const auto rule = rules_.find(call.name);
    if (rule != rules_.end() && rule->second.access == Access::kOperator &&
        !OperatorCall(&call.body)) {
        Error(conn, request, kRuleOperatorOnly, call.name + " is the operator's");
        return;
    }
    if (auto stream = stream_services_.find(call.name); stream != stream_services_.end()) {
        // A client opens its session (touch, then the key exchange when it
        // asked for protection level 2 or more) before it uses such a
        // service, and has its account checked before it changes files; a
        // connection that has not is not a client of it.
        const Gate gate = gates_[call.name];
        const bool opened = peer.touched && (peer.encrypt_lv < 2 || peer.key_exchanged);
        if (gate != Gate::kNone && !opened) {
            Error(conn, request, -9,
                  call.name + " needs an opened session (touch and key exchange)");
            return;
        }
        if (gate == Gate::kCheckedAccount && !peer.account_checked) {
            Error(conn, request, -9, call.name + " needs an account check first");
            return;
        }
        Reply reply;
        reply.server_ = this;
        reply.conn_ = &conn;
        reply.request_ = request;
        stream->second(call, reply);
        return;
    }
    auto it = services_.find(call.name);
    if (it == services_.end()) {
        Error(conn, request, -7, "no such service: " + call.name);
        return;
    }
    if (rule->second.access == Access::kUser && call.user.empty()) {
        const NoLoginAnswer& no_login = no_login_[call.name];
        SendResult(conn, peer, request,
                   no_login ? no_login(call) : RuleRefusal(kRuleNotLoggedIn, "请先登录"));
        return;
    }
    SendResult(conn, peer, request, it->second(call));
}

void InetServer::OnRedirect(Connection& conn, Peer& peer, const Request& request,
                            const Bytes& body) {
    if (request.option.size() < 3) {
        Error(conn, request, -2, "redirect request without its option");
        return;
    }
    RedirectCall call;
    call.connection = conn.id();
    call.req_no = ByteReader(request.option).U16At(0);
    if (!RuleAllows(redirect_rules_, call.req_no, peer)) {
        Error(conn, request, kRuleNotLoggedIn, "请先登录");
        return;
    }
    call.target = request.option[2];
    call.bridge = request.option.size() >= 4 && request.option[3] != 0;
    call.hong_kong_real_time = peer.hong_kong_real_time;
    call.body = body;
    auto it = redirects_.find(call.req_no);
    if (it == redirects_.end()) {
        Error(conn, request, -8, "no such redirect: " + std::to_string(call.req_no));
        return;
    }
    SendResult(conn, peer, request, it->second(call));
}

void InetServer::OnRaw(Connection& conn, Peer& peer, const Request& request, const Bytes& body) {
    auto it = raws_.find(request.function);
    if (it == raws_.end()) {
        OnUnknown(conn, peer, request, body);
        return;
    }
    if (!RuleAllows(raw_rules_, request.function, peer)) {
        Error(conn, request, kRuleNotLoggedIn, "请先登录");
        return;
    }
    RawCall call;
    call.connection = conn.id();
    call.function = request.function;
    call.option = request.option;
    call.body = body;
    SendResult(conn, peer, request, it->second(call));
}

}  // namespace loopback
