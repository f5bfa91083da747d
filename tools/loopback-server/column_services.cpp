// The message server's news columns and each account's subscriptions to
// them: "CMS:GetColumns2" lists the columns of source "101" (the plain ones
// and the two special columns of news on self-selected and on held stocks),
// "CMS:GetSubColumns2" the account's subscription table and
// "CMS:Subscribe2" joins or leaves one column. The account logged in on the
// connection (a request's "r_account", when not empty, must name it; without
// a login, or for another account, the request is refused) keeps the ids of
// the columns it joined, one a line, in "<folder>/<ZAVID>.txt".
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <vector>

#include "json_member.h"
#include "market_registrations.h"
#include "service_replies.h"

namespace loopback {
namespace column_store {
namespace {

namespace fs = std::filesystem;

constexpr char kSource[] = "101";

struct Column {
    const char* id;
    const char* name;
    const char* tag;
};
// Invented columns: four plain ones and the two special ones.
constexpr Column kColumns[] = {
    {"1001", "要闻", ""},     {"1002", "公司动态", ""},      {"1003", "市场评论", ""},
    {"1004", "研究报告", ""}, {"1101", "自选股新闻", "zxg"}, {"1102", "持仓股新闻", "cc"},
};

bool KnownColumn(const std::string& id) {
    return std::any_of(std::begin(kColumns), std::end(kColumns),
                       [&](const Column& c) { return id == c.id; });
}

class ColumnSubscriptions {
public:
    explicit ColumnSubscriptions(std::string folder) : folder_(std::move(folder)) {}

    static ServiceResult Columns(const ServiceCall&) {
        std::string json = R"({"Content":[["col_from","col_name","col_id","status","sort",)"
                           R"("icon","desc","time","special"])";
        int sort = 0;
        for (const Column& c : kColumns)
            json += std::string(R"(,[")") + kSource + R"(",")" + c.name + R"(",")" + c.id +
                    R"(","2",")" + std::to_string(++sort) + R"(","","","",")" + c.tag + R"("])";
        return GbkReply(json + "]}");
    }

    ServiceResult Subscribed(const ServiceCall& call) {
        std::string account;
        if (auto refused = Account(call, Body(call), &account)) return *refused;
        std::lock_guard<std::mutex> lock(mu_);
        std::string table = R"([["sub_id","col_id","col_from","r_account","subscribe","seq",)"
                            R"("time"])";
        int id = 0;
        for (const std::string& column : Load(account))
            table += R"(,[")" + std::to_string(++id) + R"(",")" + column + R"(",")" + kSource +
                     R"(","","1","",""])";
        return GbkReply(R"(["0","",)" + table + "]]");
    }

    ServiceResult Subscribe(const ServiceCall& call) {
        const std::string body = Body(call);
        std::string account;
        if (auto refused = Account(call, body, &account)) return *refused;
        const std::string column = JsonMember(body, "col_id").value_or("");
        const std::string subscribe = JsonMember(body, "subscribe").value_or("");
        if (subscribe != "0" && subscribe != "1") return ServiceRefusal("bad subscribe flag");
        // A change without a column (the trade reports' switch) is taken and
        // kept nowhere.
        if (column.empty()) return GbkReply(R"({"Result":0})");
        if (!KnownColumn(column)) return ServiceRefusal("no such column");
        std::lock_guard<std::mutex> lock(mu_);
        std::vector<std::string> list = Load(account);
        std::erase(list, column);
        if (subscribe == "1") list.push_back(column);
        if (!Save(account, list)) return ServiceRefusal("cannot store");
        return GbkReply(R"({"Result":0})");
    }

private:
    static std::string Body(const ServiceCall& call) {
        return std::string(call.body.begin(), call.body.end());
    }
    // The account whose list the request asks for: the connection's login,
    // which "r_account" names when it is not empty.
    static std::optional<ServiceResult> Account(const ServiceCall& call, const std::string& body,
                                                std::string* account) {
        return OwnAccountKey(call, JsonMember(body, "r_account").value_or(""), account);
    }
    std::vector<std::string> Load(const std::string& account) const {
        std::vector<std::string> list;
        const auto text = ReadDataFile((fs::path(folder_) / (account + ".txt")).string());
        if (!text) return list;
        std::istringstream lines(*text);
        std::string line;
        while (std::getline(lines, line))
            if (KnownColumn(line)) list.push_back(line);
        return list;
    }
    bool Save(const std::string& account, const std::vector<std::string>& list) const {
        std::error_code error;
        fs::create_directories(folder_, error);
        if (error) return false;
        std::string text;
        for (const std::string& c : list) text += c + "\n";
        return WriteDataFile((fs::path(folder_) / (account + ".txt")).string(), text);
    }

    std::string folder_;
    std::mutex mu_;
};

}  // namespace
}  // namespace column_store

void AddColumnServices(InetServer& server, const std::string& folder) {
    using column_store::ColumnSubscriptions;
    auto columns = std::make_shared<ColumnSubscriptions>(folder);
    server.AddService("CMS:GetColumns2", OpenAccess("the server's column list"),
                      &ColumnSubscriptions::Columns);
    const AccessRule own = UserAccess(
        "the handler: the login's own subscriptions; an r_account naming another is refused");
    server.AddService("CMS:GetSubColumns2", own,
                      [columns](const ServiceCall& c) { return columns->Subscribed(c); });
    server.AddService("CMS:Subscribe2", own,
                      [columns](const ServiceCall& c) { return columns->Subscribe(c); });
}

}  // namespace loopback
