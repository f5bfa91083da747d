// The personal data service's price alerts: "PDataSvc.5100" stores the
// alert of one security (four thresholds), "PDataSvc.5102" lists every
// alert of the user as the dataset "5103" and "PDataSvc.5106" deletes one
// by the id the server gave it. Each user (the ZAVID of field 1000; an empty
// one is the server's own test user) keeps one line per security in the
// file "<folder>/<user>.txt": "id<TAB>code<TAB>market<TAB>rise<TAB>fall<TAB>
// gain<TAB>loss". An id names its user and a number ("alice-3"): the
// delete carries the id alone. A new store for a security replaces its
// alert under a new id, so an id the client kept from an earlier list
// deletes nothing else.
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <vector>

#include "service_replies.h"
#include "market_registrations.h"

namespace loopback {
namespace alert_store {
namespace {

namespace fs = std::filesystem;

constexpr char kDefaultUser[] = "loopback";
constexpr size_t kMaxAlerts = 200;
constexpr size_t kMaxValue = 32;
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
                          const std::vector<Alert>& alerts = {}) {
    const std::vector<ixtext::AnswerColumn> columns = {
        {kFieldId, "id"},     {kFieldCode, "code"}, {kFieldMarket, "market"}, {kFieldRise, "rise"},
        {kFieldFall, "fall"}, {kFieldGain, "gain"}, {kFieldLoss, "loss"},     {kFieldName, "name"}};
    std::vector<std::vector<std::string>> rows;
    for (const Alert& a : alerts)
        rows.push_back({a.id, a.code, a.market, a.rise, a.fall, a.gain, a.loss, ""});
    const std::string text =
        ixtext::WriteAnswer(kAlertAnswerSpec, "5103", return_no, message, columns, rows);
    ServiceResult r;
    Bytes body(text.begin(), text.end());
    body.push_back(0);
    r.fragments.push_back(Fragment{{}, std::move(body)});
    return r;
}

class Alerts {
public:
    explicit Alerts(std::string folder) : folder_(std::move(folder)) {}

    ServiceResult List(const ServiceCall& call) {
        ixtext::Request req;
        std::string user;
        if (!Read(call, &req, &user)) return ServiceRefusal("bad alert query");
        std::lock_guard<std::mutex> lock(mu_);
        return AlertAnswer(0, "", Load(user));
    }

    ServiceResult Store(const ServiceCall& call) {
        ixtext::Request req;
        std::string user;
        if (!Read(call, &req, &user)) return ServiceRefusal("bad alert");
        auto value = [&req](uint16_t id) { return req.ById(0, id).value_or(""); };
        Alert alert{"",
                    value(kFieldCode),
                    value(kFieldMarket),
                    value(kFieldRise),
                    value(kFieldFall),
                    value(kFieldGain),
                    value(kFieldLoss)};
        if (alert.code.empty()) return ServiceRefusal("no security code");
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
        return AlertAnswer(0, "");
    }

    ServiceResult Delete(const ServiceCall& call) {
        auto req = ReadServiceRequest(call.body);
        if (!req) return ServiceRefusal("bad alert delete");
        const std::string id = req->ById(0, kFieldId).value_or("");
        const size_t dash = id.rfind('-');
        if (dash == std::string::npos) return ServiceRefusal("no alert id");
        const std::string user = id.substr(0, dash);
        if (!SafeName(user)) return ServiceRefusal("bad alert id");
        std::lock_guard<std::mutex> lock(mu_);
        std::vector<Alert> list = Load(user);
        if (std::erase_if(list, [&](const Alert& a) { return a.id == id; }) == 0)
            return AlertAnswer(0, "");
        if (!Save(user, list)) return ServiceRefusal("cannot store");
        return AlertAnswer(0, "");
    }

private:
    // The request's dataset and the user it names (a name that may name a
    // file; none is the test user).
    static bool Read(const ServiceCall& call, ixtext::Request* req, std::string* user) {
        auto read = ReadServiceRequest(call.body);
        if (!read) return false;
        *user = read->ById(0, kFieldUser).value_or("");
        if (user->empty()) *user = kDefaultUser;
        *req = std::move(*read);
        return SafeName(*user);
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
            std::vector<std::string> f;
            std::istringstream cells(line);
            std::string cell;
            while (std::getline(cells, cell, '\t')) f.push_back(cell);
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
    std::mutex mu_;
};

}  // namespace
}  // namespace alert_store

void AddAlertServices(InetServer& server, const std::string& folder) {
    auto alerts = std::make_shared<alert_store::Alerts>(folder);
    server.AddService("PDataSvc.5100", [alerts](const ServiceCall& c) { return alerts->Store(c); });
    server.AddService("PDataSvc.5102", [alerts](const ServiceCall& c) { return alerts->List(c); });
    server.AddService("PDataSvc.5106",
                      [alerts](const ServiceCall& c) { return alerts->Delete(c); });
}

}  // namespace loopback
