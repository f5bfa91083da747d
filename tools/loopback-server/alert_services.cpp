// The personal data service's price alerts: "PDataSvc.5100" stores the
// alert of one security (four thresholds), "PDataSvc.5102" lists every
// alert of the user as the dataset "5103" and "PDataSvc.5106" deletes one
// by the id the server gave it. The alerts are those of the account logged
// in on the connection (field 1000, when given, must name it: its ZAVID or
// account; without a login, or for another account, the request is refused),
// kept under its ZAVID, one line per security in the file
// "<folder>/<ZAVID>.txt": "id<TAB>code<TAB>market<TAB>rise<TAB>fall<TAB>
// gain<TAB>loss". An id names its user and a number ("Zalice-3"): the
// delete carries the id alone, and deletes only the connection's own. A new store for a security
// replaces its alert under a new id, so an id the client kept from an earlier list deletes nothing
// else. The list names each security as the market model does.
//
// While a user's connection lives (the last of its logins' connections that
// listed or stored its alerts), the market model's quote is checked against each threshold, and
// a threshold that the price or the day's change crosses sends one message
// push to that connection; it sends again only after the quote has gone
// back across.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "clock.h"
#include "loopback/push.h"
#include "market_registrations.h"
#include "service_replies.h"
#include "text_convert.h"

namespace loopback {
namespace alert_store {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxAlerts = 200;
constexpr size_t kMaxValue = 32;
// How often the watch looks at the quotes: the clock may be a test's, moved
// by hand, so the loop cannot sleep until a crossing.
constexpr int kWatchCheckMs = 50;
// The message push the client shows as a notice with its title.
constexpr uint32_t kMessagePushType = 105;
// The answer's option word: an answer (0x20) whose tag line carries each
// column's id and key (0x200), lines ended by "\r\n".
constexpr uint32_t kAlertAnswerSpec = 0x222;

enum : uint16_t {
    kFieldUser = 1000,
    kFieldCode = 1001,
    kFieldMarket = 1002,
    kFieldRise = 1003,
    kFieldFall = 1004,
    kFieldGain = 1005,
    kFieldLoss = 1006,
    kFieldId = 1010,
    kFieldName = 1011,
};

struct Alert {
    std::string id, code, market, rise, fall, gain, loss;
};

// A value kept in a line of the file: no field or line breaks, bounded.
bool Storable(const std::string& value) {
    return value.size() <= kMaxValue && value.find_first_of("\t\r\n") == std::string::npos;
}

ServiceResult AlertAnswer(int return_no, const std::string& message,
                          const std::vector<Alert>& alerts = {},
                          const MarketModel* model = nullptr) {
    const std::vector<ixtext::AnswerColumn> columns = {
        {kFieldId, "id"},     {kFieldCode, "code"}, {kFieldMarket, "market"}, {kFieldRise, "rise"},
        {kFieldFall, "fall"}, {kFieldGain, "gain"}, {kFieldLoss, "loss"},     {kFieldName, "name"}};
    std::vector<std::vector<std::string>> rows;
    for (const Alert& a : alerts) {
        const Security* s =
            model ? model->Find(uint16_t(std::atoi(a.market.c_str())), a.code) : nullptr;
        // Named-service answers go out in GB18030, as the client reads them.
        rows.push_back({a.id, a.code, a.market, a.rise, a.fall, a.gain, a.loss,
                        s ? s->name_gbk : std::string()});
    }
    const std::string text =
        ixtext::WriteAnswer(kAlertAnswerSpec, "5103", return_no, message, columns, rows);
    ServiceResult r;
    Bytes body(text.begin(), text.end());
    body.push_back(0);
    r.fragments.push_back(Fragment{{}, std::move(body)});
    return r;
}

// A threshold a quote stands beyond: the price at or above the rise, at or
// below the fall, the day's change at or above the gain, at or below minus
// the loss. An unset threshold ("0") never stands crossed.
struct Crossing {
    const char* what;
    bool crossed;
    std::string threshold;
};

std::vector<Crossing> Crossings(const Alert& a, const Quote& q) {
    const double now = q.now, close = q.close;
    const double change = close > 0 ? (now - close) / close * 100 : 0;
    auto set = [](const std::string& v, double* out) {
        *out = std::strtod(v.c_str(), nullptr);
        return std::fabs(*out) >= 0.00001;
    };
    std::vector<Crossing> out;
    double t = 0;
    if (set(a.rise, &t)) out.push_back({"股价涨到", now > 0 && now >= t, a.rise + "元"});
    if (set(a.fall, &t)) out.push_back({"股价跌到", now > 0 && now <= t, a.fall + "元"});
    if (set(a.gain, &t)) out.push_back({"日涨幅超", close > 0 && change >= t, a.gain + "%"});
    if (set(a.loss, &t)) out.push_back({"日跌幅超", close > 0 && -change >= t, a.loss + "%"});
    return out;
}

// The push's text in the client's notice form ({key:value,...}); the values
// hold no commas or braces.
std::string NoticeText(const Security& s, const Crossing& c, const Quote& q) {
    char price[32];
    std::snprintf(price, sizeof price, s.decimals == 3 ? "%.3f" : "%.2f", double(q.now));
    std::string title = "个股提醒 " + s.name + "(" + s.code + ") " + c.what + c.threshold;
    std::erase_if(title, [](char ch) { return ch == ',' || ch == '{' || ch == '}'; });
    return "{title:" + title + ",abstract:最新价 " + price + ",row:1,refContent:0,content:}";
}

class Alerts : public std::enable_shared_from_this<Alerts> {
public:
    Alerts(std::string folder, InetServer* server, std::shared_ptr<const MarketModel> model)
        : folder_(std::move(folder)), server_(server), model_(std::move(model)) {}

    ServiceResult List(const ServiceCall& call) {
        ixtext::Request req;
        std::string user;
        if (std::optional<ServiceResult> refused = Read(call, &req, &user, "bad alert query"))
            return *refused;
        Watch(user, call.connection);
        std::lock_guard<std::mutex> lock(mu_);
        return AlertAnswer(0, "", Load(user), model_.get());
    }

    ServiceResult Store(const ServiceCall& call) {
        ixtext::Request req;
        std::string user;
        if (std::optional<ServiceResult> refused = Read(call, &req, &user, "bad alert"))
            return *refused;
        auto value = [&req](uint16_t id) { return req.ById(0, id).value_or(""); };
        Alert alert{"",
                    value(kFieldCode),
                    value(kFieldMarket),
                    value(kFieldRise),
                    value(kFieldFall),
                    value(kFieldGain),
                    value(kFieldLoss)};
        if (alert.code.empty()) return ServiceRefusal("no security code");
        // The client sends all four, "0" for one not set: an alert without
        // them would be stored as nothing the list could read back.
        for (uint16_t id : {kFieldRise, kFieldFall, kFieldGain, kFieldLoss})
            if (!req.ById(0, id)) return ServiceRefusal("alert without its four thresholds");
        for (const std::string* v :
             {&alert.code, &alert.market, &alert.rise, &alert.fall, &alert.gain, &alert.loss})
            if (!Storable(*v)) return ServiceRefusal("bad alert value");
        std::lock_guard<std::mutex> lock(mu_);
        std::vector<Alert> list = Load(user);
        std::erase_if(list, [&](const Alert& a) { return a.code == alert.code; });
        if (list.size() >= kMaxAlerts) return ServiceRefusal("too many alerts");
        alert.id = user + "-" + std::to_string(NextId(list));
        list.push_back(alert);
        if (!Save(user, list)) return ServiceRefusal("cannot store");
        // The quote as it stands when the alert is set is where crossings
        // are counted from.
        if (model_) Observe(alert, 0);
        Watch(user, call.connection);
        return AlertAnswer(0, "");
    }

    ServiceResult Delete(const ServiceCall& call) {
        auto req = ReadServiceRequest(call.body);
        if (!req) return ServiceRefusal("bad alert delete");
        if (call.user.empty()) return CallerRefusal(Caller::kNotLoggedIn);
        const std::string id = req->ById(0, kFieldId).value_or("");
        const size_t dash = id.rfind('-');
        if (dash == std::string::npos) return ServiceRefusal("no alert id");
        // The id names its user: only the connection's own alerts go.
        const std::string user = id.substr(0, dash);
        if (user != OneAccountId(call.user)) return CallerRefusal(Caller::kOther);
        if (!SafeName(user)) return ServiceRefusal("bad alert id");
        std::lock_guard<std::mutex> lock(mu_);
        std::vector<Alert> list = Load(user);
        if (std::erase_if(list, [&](const Alert& a) { return a.id == id; }) == 0)
            return AlertAnswer(0, "");
        if (!Save(user, list)) return ServiceRefusal("cannot store");
        return AlertAnswer(0, "");
    }

    std::shared_ptr<const AlertWatchCounts> counts() const { return counts_; }

private:
    // Remembers the user's connection and starts the watch when it is the
    // first.
    void Watch(const std::string& user, uint64_t connection) {
        if (!server_ || !model_ || connection == 0) return;
        bool start = false;
        {
            std::lock_guard<std::mutex> lock(watch_mu_);
            watchers_[user] = connection;
            start = !watching_;
            watching_ = true;
        }
        if (start) Arm();
    }

    void Arm() {
        std::weak_ptr<Alerts> weak = weak_from_this();
        server_->server().PostAfter(kWatchCheckMs, [weak] {
            if (auto self = weak.lock()) self->Check();
        });
    }

    // On the loop thread: each watched user's alerts against the quotes now.
    // A crossing seen for the first time only sets the state: an alert
    // already beyond its threshold when set does not push until the quote
    // has gone back and crossed again.
    void Check() {
        std::set<uint64_t> live;
        server_->server().ForEachConnection([&live](Connection& c) { live.insert(c.id()); });
        std::map<std::string, uint64_t> users;
        {
            std::lock_guard<std::mutex> lock(watch_mu_);
            std::erase_if(watchers_, [&](const auto& w) { return live.count(w.second) == 0; });
            users = watchers_;
            if (users.empty()) {
                watching_ = false;
                return;
            }
        }
        for (const auto& [user, connection] : users) {
            std::vector<Alert> list;
            {
                std::lock_guard<std::mutex> lock(mu_);
                list = Load(user);
            }
            for (const Alert& a : list) Observe(a, connection);
        }
        counts_->checks.fetch_add(1);
        Arm();
    }

    // Compares the alert with the quote now and pushes for each threshold
    // crossed since the last look (with no connection: only looks). On the
    // loop thread, where the services run too.
    void Observe(const Alert& a, uint64_t connection) {
        const Security* s = model_->Find(uint16_t(std::atoi(a.market.c_str())), a.code);
        if (s == nullptr) return;
        const Quote q = model_->QuoteNow(*s);
        for (const Crossing& c : Crossings(a, q)) {
            const std::string key = a.id + "/" + c.what + "/" + c.threshold;
            auto it = crossed_.find(key);
            const bool first = it == crossed_.end();
            const bool was = !first && it->second;
            crossed_[key] = c.crossed;
            if (first || was || !c.crossed || connection == 0) continue;
            PushMessage push;
            push.command = kPushRoute;
            push.type = kMessagePushType;
            push.payload = MessagePayload(ConvertText(NoticeText(*s, c, q), "GB18030", "UTF-8"));
            counts_->pushes.fetch_add(1);
            server_->Push(push, connection);
        }
    }

    // The request's dataset and the user whose alerts it asks for: the
    // connection's login (kept under its one-account id), which field 1000
    // must name when it names one. The refusal when it cannot be served.
    static std::optional<ServiceResult> Read(const ServiceCall& call, ixtext::Request* req,
                                             std::string* user, const char* unreadable) {
        auto read = ReadServiceRequest(call.body);
        if (!read) return ServiceRefusal(unreadable);
        if (auto refused = OwnAccountKey(call, read->ById(0, kFieldUser).value_or(""), user))
            return refused;
        *req = std::move(*read);
        return std::nullopt;
    }

    // The number after the user in the ids, one above the highest.
    static uint64_t NextId(const std::vector<Alert>& list) {
        uint64_t top = 0;
        for (const Alert& a : list) {
            const size_t dash = a.id.rfind('-');
            const char* number = a.id.c_str() + (dash == std::string::npos ? 0 : dash + 1);
            top = std::max<uint64_t>(top, std::strtoull(number, nullptr, 10));
        }
        return top + 1;
    }

    std::vector<Alert> Load(const std::string& user) const {
        std::vector<Alert> list;
        const auto text = ReadDataFile((fs::path(folder_) / (user + ".txt")).string());
        if (!text) return list;
        std::istringstream lines(*text);
        std::string line;
        while (std::getline(lines, line)) {
            // Split at every tab: a threshold kept empty is a field too.
            std::vector<std::string> f;
            for (size_t at = 0;;) {
                const size_t tab = line.find('\t', at);
                f.push_back(line.substr(at, tab - at));
                if (tab == std::string::npos) break;
                at = tab + 1;
            }
            if (f.size() < 7) continue;
            list.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
        }
        return list;
    }

    bool Save(const std::string& user, const std::vector<Alert>& list) const {
        std::error_code error;
        fs::create_directories(folder_, error);
        if (error) return false;
        std::string text;
        for (const Alert& a : list)
            text += a.id + "\t" + a.code + "\t" + a.market + "\t" + a.rise + "\t" + a.fall + "\t" +
                    a.gain + "\t" + a.loss + "\n";
        return WriteDataFile((fs::path(folder_) / (user + ".txt")).string(), text);
    }

    std::string folder_;
    InetServer* server_;
    std::shared_ptr<const MarketModel> model_;
    std::mutex mu_;
    std::mutex watch_mu_;
    std::map<std::string, uint64_t> watchers_;  // user to connection
    bool watching_ = false;
    std::map<std::string, bool> crossed_;  // loop thread only (the services too)
    std::shared_ptr<AlertWatchCounts> counts_ = std::make_shared<AlertWatchCounts>();
};

}  // namespace
}  // namespace alert_store

std::shared_ptr<const AlertWatchCounts> AddAlertServices(InetServer& server,
                                                         const std::string& folder,
                                                         std::shared_ptr<const MarketModel> model) {
    auto alerts = std::make_shared<alert_store::Alerts>(folder, &server, std::move(model));
    const AccessRule own = UserAccess(
        "the handler: the login's own alerts; field 1000 or an alert id naming another user is "
        "refused");
    server.AddService("PDataSvc.5100", own,
                      [alerts](const ServiceCall& c) { return alerts->Store(c); });
    server.AddService("PDataSvc.5102", own,
                      [alerts](const ServiceCall& c) { return alerts->List(c); });
    server.AddService("PDataSvc.5106", own,
                      [alerts](const ServiceCall& c) { return alerts->Delete(c); });
    return alerts->counts();
}

}  // namespace loopback
