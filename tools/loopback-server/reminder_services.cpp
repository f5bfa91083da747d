// The message server's price reminder subscriptions: each account's list of
// subscribed securities, one line "code<TAB>market<TAB>name<TAB>flags" each
// (flags: 1 the company's notices, 2 its news; a line without them is
// notices only), in a file "<folder>/<ZAVID>.txt". The list is that of the
// account logged in on the connection; a request's "r_account", when not
// empty, must name it (without a login, or for another account, the request
// is refused). Names arrive in GBK from
// the subscribe request and go out, like every named-service answer text,
// in GB18030.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "json_member.h"
#include "market_registrations.h"
#include "service_replies.h"
#include "text_convert.h"

namespace loopback {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxReminders = 200;

struct Subscription {
    std::string code, market, name;
    int flags = 1;
};

// A flag mask of the subscribe request: "0" to "3"; -1 for anything else.
int FlagMask(const std::optional<std::string>& text) {
    if (!text || text->size() != 1 || (*text)[0] < '0' || (*text)[0] > '3') return -1;
    return (*text)[0] - '0';
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

class Reminders {
public:
    explicit Reminders(std::string folder) : folder_(std::move(folder)) {}

    ServiceResult List(const ServiceCall& call) {
        std::string account;
        if (auto refused = Account(call, std::string(call.body.begin(), call.body.end()), &account))
            return *refused;
        std::string json = R"({"Content":[["id","stock_code","set_code","stock_name","sub_flag"])";
        int id = 0;
        for (const Subscription& s : Load(account))
            json += ",[" + JsonString(std::to_string(++id)) + "," + JsonString(s.code) + "," +
                    JsonString(s.market) + "," + JsonString(s.name) + "," +
                    JsonString(std::to_string(s.flags)) + "]";
        return GbkReply(json + "]}");
    }

    // The bits of sub_flag are added to the code's subscriptions and those
    // of unsub_flag taken away; a code left with none leaves the list.
    ServiceResult Subscribe(const ServiceCall& call) {
        const std::string body =
            ConvertText(std::string(call.body.begin(), call.body.end()), "UTF-8", "GBK");
        std::string account;
        if (auto refused = Account(call, body, &account)) return *refused;
        const std::string code = JsonMember(body, "stock_code").value_or("");
        if (code.empty() || code.size() > 22 || code.find_first_of("\t\r\n") != std::string::npos)
            return ServiceRefusal("bad stock code");
        const int sub = FlagMask(JsonMember(body, "sub_flag"));
        const int unsub = FlagMask(JsonMember(body, "unsub_flag"));
        if (sub < 0 || unsub < 0) return ServiceRefusal("unknown flags");
        std::vector<Subscription> list = Load(account);
        int flags = 0;
        for (const Subscription& s : list)
            if (s.code == code) flags = s.flags;
        std::erase_if(list, [&](const Subscription& s) { return s.code == code; });
        flags = (flags & ~unsub) | sub;
        if (flags != 0) {
            if (list.size() >= kMaxReminders) return ServiceRefusal("too many reminders");
            std::string name = JsonMember(body, "stock_name").value_or("");
            std::erase_if(name, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
            std::string market = JsonMember(body, "set_code").value_or("0");
            std::erase_if(market, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
            list.push_back({code, market, name, flags});
        }
        if (!Save(account, list)) return ServiceRefusal("cannot store");
        return GbkReply(R"({"Result":0})");
    }

private:
    // The account whose list the request asks for: the connection's login,
    // which "r_account" names when it is not empty.
    static std::optional<ServiceResult> Account(const ServiceCall& call, const std::string& body,
                                                std::string* account) {
        return OwnAccountKey(call, JsonMember(body, "r_account").value_or(""), account);
    }

    std::vector<Subscription> Load(const std::string& account) const {
        std::vector<Subscription> list;
        const auto text = ReadDataFile((fs::path(folder_) / (account + ".txt")).string());
        if (!text) return list;
        std::istringstream lines(*text);
        std::string line;
        while (std::getline(lines, line)) {
            const size_t a = line.find('\t'), b = line.find('\t', a + 1);
            if (a == std::string::npos || b == std::string::npos) continue;
            const size_t c = line.find('\t', b + 1);
            Subscription s{line.substr(0, a), line.substr(a + 1, b - a - 1),
                           line.substr(b + 1, c == std::string::npos ? c : c - b - 1)};
            if (c != std::string::npos) s.flags = std::atoi(line.c_str() + c + 1) & 3;
            if (s.flags != 0) list.push_back(s);
        }
        return list;
    }

    bool Save(const std::string& account, const std::vector<Subscription>& list) const {
        std::error_code error;
        fs::create_directories(folder_, error);
        if (error) return false;
        std::string text;
        for (const Subscription& s : list)
            text +=
                s.code + "\t" + s.market + "\t" + s.name + "\t" + std::to_string(s.flags) + "\n";
        return WriteDataFile((fs::path(folder_) / (account + ".txt")).string(), text);
    }

    std::string folder_;
};

}  // namespace

void AddReminderServices(InetServer& server, const std::string& folder) {
    auto reminders = std::make_shared<Reminders>(folder);
    const AccessRule own = UserAccess(
        "the handler: the login's own subscriptions; an r_account naming another is refused");
    server.AddService("CMS:GetStockSubscribes", own,
                      [reminders](const ServiceCall& c) { return reminders->List(c); });
    server.AddService("CMS:StockSubscribe", own,
                      [reminders](const ServiceCall& c) { return reminders->Subscribe(c); });
}

}  // namespace loopback
