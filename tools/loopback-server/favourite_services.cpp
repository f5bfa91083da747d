// The one-account user's cloud favourites and the share service's links.
//
// "ZXG.CLOUD_COLLECT_ADD", "_QUERY", "_ISEXIST" (bodies in GB18030) and
// "_DELETE" (UTF-8) keep each user's favourites (by ZAVID) in memory for
// the server's life, newest last; record IDs are numbers counted per server.
// They serve the account logged in on the connection: the request's "ZAVID"
// must name it (row code -1 for another, -3 without a login), and a delete
// takes the connection's own records only.
// "SHARE:shareinsert" answers a made-up link for the shared content. Every
// answer is the row table the client reads: element 0 the summary row (item
// 0 the return code), elements 1 and 2 header rows, data rows from 3.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "json_member.h"
#include "loopback/inet.h"
#include "loopback/shell_services.h"
#include "market_registrations.h"
#include "service_replies.h"
#include "text_convert.h"

namespace loopback {
namespace favourite_store {
namespace {

constexpr size_t kMaxFavourites = 500;
constexpr size_t kMaxValue = 4096;

struct Favourite {
    std::string id, user, type, item, time, title, abstract, release;
};

std::string Quoted(const std::string& text) { return "\"" + JsonEscape(text) + "\""; }

std::string Row(const std::vector<std::string>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + Quoted(values[i]);
    return out + "]";
}

// The row table: summary row [code, message], two header rows, the rows.
ServiceResult Table(int code, const std::string& message,
                    const std::vector<std::vector<std::string>>& rows = {}) {
    std::string text = "[" + Row({std::to_string(code), message}) + ",[],[]";
    for (const auto& r : rows) text += "," + Row(r);
    return GbkReply(text + "]");
}

// The table of a request the connection's login does not allow.
ServiceResult Refused(Caller caller) {
    const CallerRefusalCode refusal = RefusalOf(caller);
    return Table(refusal.code, refusal.text);
}

// "yyyy-MM-dd HH:mm" as the client sends it, with seconds for the list.
std::string WithSeconds(const std::string& time) { return time.size() == 16 ? time + ":00" : time; }

class Favourites {
public:
    ServiceResult Add(const ServiceCall& call) {
        const std::string body = FromGbk(call.body);
        std::string user;
        if (auto refused = Owner(call, body, &user)) return *refused;
        Favourite f{"",
                    user,
                    JsonMember(body, "CollectType").value_or(""),
                    JsonMember(body, "Collect").value_or(""),
                    JsonMember(body, "CollectTime").value_or(""),
                    JsonMember(body, "Title").value_or(""),
                    JsonMember(body, "Abstract").value_or(""),
                    JsonMember(body, "ReleaseTime").value_or("")};
        if (f.type != "1" && f.type != "2") return Table(-1, "bad CollectType");
        if (f.item.empty()) return Table(-1, "nothing to collect");
        for (const std::string* v : {&f.item, &f.time, &f.title, &f.abstract, &f.release})
            if (v->size() > kMaxValue) return Table(-1, "value too long");
        std::lock_guard<std::mutex> lock(mu_);
        std::vector<Favourite>& list = users_[user];
        for (const Favourite& old : list)
            if (old.type == f.type && old.item == f.item) return Table(0, "", {{old.id}});
        if (list.size() >= kMaxFavourites) return Table(-1, "too many favourites");
        f.id = std::to_string(next_++);
        list.push_back(f);
        return Table(0, "", {{f.id}});
    }

    ServiceResult Query(const ServiceCall& call) {
        const std::string body = FromGbk(call.body);
        std::string user;
        if (auto refused = Owner(call, body, &user)) return *refused;
        const long pos = std::strtol(JsonMember(body, "Pos").value_or("0").c_str(), nullptr, 10);
        const long count =
            std::strtol(JsonMember(body, "Count").value_or("20").c_str(), nullptr, 10);
        if (pos < 0 || count <= 0 || count > 100) return Table(-1, "bad page");
        std::lock_guard<std::mutex> lock(mu_);
        const std::vector<Favourite>& list = users_[user];
        std::vector<std::vector<std::string>> rows;
        // Newest first: the last added is position 0.
        for (long i = pos; i < pos + count && size_t(i) < list.size(); ++i) {
            const Favourite& f = list[list.size() - 1 - size_t(i)];
            rows.push_back({f.id, f.user, f.type, f.item, WithSeconds(f.time), f.title, f.abstract,
                            f.release});
        }
        return Table(0, "", rows);
    }

    ServiceResult Exists(const ServiceCall& call) {
        const std::string body = FromGbk(call.body);
        std::string user;
        if (auto refused = Owner(call, body, &user)) return *refused;
        const std::string type = JsonMember(body, "CollectType").value_or("");
        const std::string item = JsonMember(body, "Collect").value_or("");
        std::lock_guard<std::mutex> lock(mu_);
        for (const Favourite& f : users_[user])
            if (f.type == type && f.item == item) return Table(0, "", {{"1", f.id}});
        return Table(0, "", {{"0", ""}});
    }

    // The IDs name their records across users: the delete carries no
    // ZAVID, and takes only the connection's own user's records.
    ServiceResult Delete(const ServiceCall& call) {
        const std::string body(call.body.begin(), call.body.end());
        const std::optional<std::string> ids = JsonMember(body, "CollectID");
        if (!ids) return Table(-1, "no CollectID");
        if (call.user.empty()) return Refused(Caller::kNotLoggedIn);
        std::vector<std::string> wanted;
        size_t start = 0;
        while (start <= ids->size()) {
            const size_t comma = std::min(ids->find(',', start), ids->size());
            if (comma > start) wanted.push_back(ids->substr(start, comma - start));
            start = comma + 1;
        }
        std::lock_guard<std::mutex> lock(mu_);
        std::erase_if(users_[OneAccountId(call.user)], [&](const Favourite& f) {
            return std::find(wanted.begin(), wanted.end(), f.id) != wanted.end();
        });
        return Table(0, "");
    }

private:
    // The user whose favourites the request asks for: the connection's login
    // (kept under its ZAVID), which the request's "ZAVID" must name.
    static std::optional<ServiceResult> Owner(const ServiceCall& call, const std::string& body,
                                              std::string* user) {
        const std::optional<std::string> named = JsonMember(body, "ZAVID");
        if (!named || named->empty()) return ServiceRefusal("no ZAVID");
        const Caller caller = CallerNamed(call, *named);
        if (caller != Caller::kOwn) return Refused(caller);
        *user = OneAccountId(call.user);
        return std::nullopt;
    }

    static std::string FromGbk(const Bytes& body) {
        return ConvertText(std::string(body.begin(), body.end()), "UTF-8", "GB18030");
    }

    std::mutex mu_;
    std::map<std::string, std::vector<Favourite>> users_;
    uint64_t next_ = 1;
};

ServiceResult ShareInsert(const std::shared_ptr<uint64_t>& counter, std::mutex& mu,
                          const ServiceCall& call) {
    const std::string body =
        ConvertText(std::string(call.body.begin(), call.body.end()), "UTF-8", "GB18030");
    const std::string content = JsonMember(body, "share_content").value_or("");
    const std::string channel = JsonMember(body, "share_channel").value_or("");
    if (content.empty()) return Table(-1, "nothing to share");
    uint64_t n = 0;
    {
        std::lock_guard<std::mutex> lock(mu);
        n = ++*counter;
    }
    const std::string link =
        "http://share.loopback.invalid/s/" + std::to_string(n) + "?c=" + channel;
    return Table(0, "", {{std::to_string(n), link}});
}

}  // namespace
}  // namespace favourite_store

void AddFavouriteServices(InetServer& server) {
    using namespace favourite_store;
    auto favourites = std::make_shared<Favourites>();
    const AccessRule own = UserAccess(
        "the handler: the login's own favourites; a ZAVID naming another is refused, a delete "
        "takes the login's own records only");
    const NoLoginAnswer no_login = [](const ServiceCall&) { return Refused(Caller::kNotLoggedIn); };
    server.AddService(
        "ZXG.CLOUD_COLLECT_ADD", own,
        [favourites](const ServiceCall& c) { return favourites->Add(c); }, no_login);
    server.AddService(
        "ZXG.CLOUD_COLLECT_QUERY", own,
        [favourites](const ServiceCall& c) { return favourites->Query(c); }, no_login);
    server.AddService(
        "ZXG.CLOUD_COLLECT_ISEXIST", own,
        [favourites](const ServiceCall& c) { return favourites->Exists(c); }, no_login);
    server.AddService(
        "ZXG.CLOUD_COLLECT_DELETE", own,
        [favourites](const ServiceCall& c) { return favourites->Delete(c); }, no_login);
    auto shares = std::make_shared<uint64_t>(0);
    auto mu = std::make_shared<std::mutex>();
    server.AddService("SHARE:shareinsert", OpenAccess("a made-up link for the request's content"),
                      [shares, mu](const ServiceCall& c) { return ShareInsert(shares, *mu, c); });
}

}  // namespace loopback
