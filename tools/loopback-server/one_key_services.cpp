// The one-key registration's serial numbers, the carrier's report of the
// user's message and the client's binding poll.
#include <sys/random.h>

#include <algorithm>
#include <cstdio>

#include "clock.h"
#include "json_member.h"
#include "loopback/hex_text.h"
#include "loopback/inet.h"
#include "loopback/one_account.h"
#include "loopback/one_key.h"
#include "loopback/shell_services.h"
#include "text_convert.h"

namespace loopback {
namespace {

ServiceResult OneKeyAnswer(const std::string& json) {
    const std::string text = ConvertText(json, "GB18030", "UTF-8");
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

std::string Quoted(const std::string& text) { return "\"" + JsonEscape(text) + "\""; }

// A status row with the login token in its fourth place, then the names,
// their infos and one row.
std::string OneKeyTable(const std::string& token, const std::vector<std::string>& names,
                        const std::vector<std::string>& row) {
    std::string out = "[[0,\"\",1," + Quoted(token) + ",0],[";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + Quoted(names[i]);
    out += "],[";
    for (size_t i = 0; i < names.size(); ++i) out += i ? ",{}" : "{}";
    out += "],[";
    for (size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + Quoted(row[i]);
    return out + "]]";
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

ServiceResult TryBind(InetServer& server, OneKeyBindings& bindings, const ServiceCall& call) {
    const std::optional<std::string> serial =
        JsonMember(std::string(call.body.begin(), call.body.end()), "PHONEID");
    if (!serial) return OneKeyAnswer(JsonAnswer(-9, "request unreadable", {}, {}));
    const OneKeyBindings::Poll poll = bindings.Check(*serial);
    if (poll.state == OneKeyBindings::State::kUnknown)
        return OneKeyAnswer(JsonAnswer(-1, "序列号无效", {}, {}));
    if (poll.state == OneKeyBindings::State::kWaiting)
        return OneKeyAnswer(OneKeyTable("", {"STATUS", "PHONE"}, {"1", ""}));
    std::string token;
    if (poll.first) {
        // A number bound for the first time becomes an account that logs in
        // by SMS code; the token logs it in once.
        if (!server.accounts().Has(poll.phone))
            server.accounts().Add(poll.phone, RandomHexText(32));
        token = server.sign_on_tokens().Issue(poll.phone, call.connection);
    }
    return OneKeyAnswer(OneKeyTable(token, {"STATUS", "PHONE"}, {"2", poll.phone}));
}

}  // namespace

std::string OneKeyBindings::Apply(uint64_t connection) {
    std::string serial;
    const int64_t now = clib::ClockMonotonicMillis();
    std::lock_guard<std::mutex> lock(mu_);
    DropExpired(now);
    do {
        uint32_t value = 0;
        if (getrandom(&value, sizeof value, 0) != ssize_t(sizeof value))
            value = uint32_t(now * 2654435761u);
        char digits[16];
        std::snprintf(digits, sizeof digits, "SN%08u", unsigned(value % 100000000u));
        serial = digits;
    } while (entries_.count(serial));
    Entry& entry = entries_[serial];
    entry.expires = now + kValidMillis;
    entry.connection = connection;
    expiries_.emplace_back(entry.expires, serial);
    if (connection != 0) {
        std::deque<std::string>& asked = by_connection_[connection];
        asked.push_back(serial);
        if (asked.size() > kPerConnection) Drop(asked.front());
    }
    return serial;
}

void OneKeyBindings::Closed(uint64_t connection) {
    std::lock_guard<std::mutex> lock(mu_);
    auto asked = by_connection_.find(connection);
    if (asked == by_connection_.end()) return;
    const std::deque<std::string> serials = std::move(asked->second);
    by_connection_.erase(asked);
    for (const std::string& serial : serials) entries_.erase(serial);
}

size_t OneKeyBindings::size() {
    std::lock_guard<std::mutex> lock(mu_);
    DropExpired(clib::ClockMonotonicMillis());
    return entries_.size();
}

bool OneKeyBindings::Deliver(const std::string& from_phone, const std::string& text) {
    if (!IsMobileNumber(from_phone)) return false;
    std::lock_guard<std::mutex> lock(mu_);
    DropExpired(clib::ClockMonotonicMillis());
    auto it = entries_.find(Trimmed(text));
    if (it == entries_.end() || !it->second.phone.empty()) return false;
    it->second.phone = from_phone;
    return true;
}

OneKeyBindings::Poll OneKeyBindings::Check(const std::string& serial) {
    std::lock_guard<std::mutex> lock(mu_);
    DropExpired(clib::ClockMonotonicMillis());
    Poll poll;
    auto it = entries_.find(serial);
    if (it == entries_.end()) return poll;
    if (it->second.phone.empty()) {
        poll.state = State::kWaiting;
        return poll;
    }
    poll.state = State::kBound;
    poll.phone = it->second.phone;
    poll.first = !it->second.reported;
    it->second.reported = true;
    return poll;
}

void OneKeyBindings::DropExpired(int64_t now) {
    while (!expiries_.empty() && now >= expiries_.front().first) {
        auto it = entries_.find(expiries_.front().second);
        // The serial number may have gone and its text been handed out again.
        if (it != entries_.end() && it->second.expires == expiries_.front().first)
            Drop(expiries_.front().second);
        expiries_.pop_front();
    }
}

void OneKeyBindings::Drop(std::string serial) {
    auto it = entries_.find(serial);
    if (it == entries_.end()) return;
    if (auto asked = by_connection_.find(it->second.connection); asked != by_connection_.end()) {
        auto at = std::find(asked->second.begin(), asked->second.end(), serial);
        if (at != asked->second.end()) asked->second.erase(at);
        if (asked->second.empty()) by_connection_.erase(asked);
    }
    entries_.erase(it);
}

void AddOneKeyServices(InetServer& server, std::shared_ptr<OneKeyBindings> bindings) {
    server.AddService(
        "PUL.apply_sn", OpenAccess("a new serial number"), [bindings](const ServiceCall& c) {
            return OneKeyAnswer(OneKeyTable("", {"SN"}, {bindings->Apply(c.connection)}));
        });
    server.server().OnClose([bindings](Connection& c) { bindings->Closed(c.id()); });
    InetServer* s = &server;
    server.AddService("PUL.try_bind", OpenAccess("the request's serial number"),
                      [s, bindings](const ServiceCall& c) { return TryBind(*s, *bindings, c); });
}

}  // namespace loopback
