// The one-account server's social-account services: bound-account look-ups,
// binding and unbinding, and single sign-on tokens, over bindings kept in
// memory.
#include "loopback/social_services.h"

#include <map>
#include <mutex>

#include "loopback/inet.h"

namespace loopback {
namespace {

// ---- The request reader: "[{" then "key":"value" pairs then "}]" ----------------

class Reader {
public:
    explicit Reader(const std::string& text) : s_(text) {}

    bool Object(std::vector<std::pair<std::string, std::string>>* members) {
        if (!Take('[') || !Take('{')) return false;
        if (!Peek('}')) {
            for (;;) {
                std::string key, value;
                if (!String(&key) || !Take(':')) return false;
                if (Peek('{') ? !FlatObject(&value) : !String(&value)) return false;
                members->emplace_back(std::move(key), std::move(value));
                if (Peek('}')) break;
                if (!Take(',')) return false;
            }
        }
        if (!Take('}') || !Take(']')) return false;
        Blanks();
        return i_ == s_.size();
    }

private:
    void Blanks() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n'))
            ++i_;
    }
    bool Peek(char c) {
        Blanks();
        return i_ < s_.size() && s_[i_] == c;
    }
    bool Take(char c) {
        if (!Peek(c)) return false;
        ++i_;
        return true;
    }
    // An object of texts inside a member (a trade account's identity),
    // kept as its text.
    bool FlatObject(std::string* out) {
        Blanks();
        const size_t start = i_;
        if (!Take('{')) return false;
        if (!Peek('}')) {
            for (;;) {
                std::string key, value;
                if (!String(&key) || !Take(':') || !String(&value)) return false;
                if (Peek('}')) break;
                if (!Take(',')) return false;
            }
        }
        if (!Take('}')) return false;
        *out = s_.substr(start, i_ - start);
        return true;
    }
    // A JSON string; \uXXXX escapes are kept as written (the services only
    // compare and echo the texts).
    bool String(std::string* out) {
        if (!Take('"')) return false;
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    *out += e;
                    break;
                case 'n':
                    *out += '\n';
                    break;
                case 't':
                    *out += '\t';
                    break;
                case 'r':
                    *out += '\r';
                    break;
                case 'b':
                    *out += '\b';
                    break;
                case 'f':
                    *out += '\f';
                    break;
                case 'u':
                    if (i_ + 4 > s_.size()) return false;
                    *out += "\\u" + s_.substr(i_, 4);
                    i_ += 4;
                    break;
                default:
                    return false;
            }
        }
        return false;
    }

    const std::string& s_;
    size_t i_ = 0;
};

std::string QuotedJson(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 15];
            out += kHex[c & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

using Row = std::vector<std::string>;

// An answer table: status row, names, types, then the data rows.
ServiceResult Table(const std::string& code, const std::string& message,
                    const std::vector<Row>& rows) {
    std::string text = "[[" + QuotedJson(code) + "," + QuotedJson(message) + "]," +
                       R"(["ID","ATYPE","AID","SID","R1","R2","R3","R4","R5"],)" +
                       R"(["1","1","1","1","1","1","1","1","1"])";
    for (const Row& row : rows) {
        text += ",[";
        for (size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + QuotedJson(row[i]);
        text += "]";
    }
    text += "]";
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

struct Binding {
    std::string user;  // the one-account user
    // A social account's nickname, or a trade account's identity object.
    std::string nickname;
    // A trade account's branch.
    std::string branch;
};

// The account categories of trade accounts (account type 8, and others).
bool IsTradeCategory(const std::string& type) { return type == "1008" || type == "1009"; }

class SocialServices {
public:
    SocialServices(SocialServiceSettings settings, SignOnTokens& tokens)
        : settings_(std::move(settings)), tokens_(tokens) {
        for (const std::string& b : settings_.bound) {
            const size_t colon = b.find(':');
            if (colon != std::string::npos)
                bindings_[{b.substr(0, colon), b.substr(colon + 1)}] = {settings_.user_id, "", ""};
        }
    }

    ServiceResult Lookup(const ServiceCall& call) {
        std::map<std::string, std::string> m;
        if (!Read(call, &m)) return Table("-9", "request unreadable", {});
        std::lock_guard<std::mutex> lock(mu_);
        std::vector<Row> rows;
        if (m["ATYPE"] == "340") {
            for (const auto& [key, b] : bindings_)
                if (b.user == m["AID"])
                    rows.push_back(Bound(key.first, key.second, b.nickname, b.branch));
        } else {
            auto it = bindings_.find({m["ATYPE"], m["AID"]});
            if (it != bindings_.end()) rows.push_back(Bound("340", it->second.user, ""));
        }
        return Table("0", "", rows);
    }

    ServiceResult Connect(const ServiceCall& call) {
        std::map<std::string, std::string> m;
        if (!Read(call, &m) || m["BD_AID"].empty() || m["BD_ATYPE"].empty())
            return Table("-9", "request unreadable", {});
        std::lock_guard<std::mutex> lock(mu_);
        const std::pair<std::string, std::string> key{m["BD_ATYPE"], m["BD_AID"]};
        if (m["OPT"] == "0") {
            if (bindings_.erase(key) == 0) return Table("-2", "not bound", {});
            return Table("0", "unbound", {});
        }
        // A trade account is bound by its customer number with its identity
        // (an object naming broker, login, account type and host type) and
        // its branch.
        const bool trade = IsTradeCategory(key.first);
        if (trade && (m["BD_SID"].empty() || m["BD_SID"][0] != '{' || m["BD_LOGINYYB"].empty()))
            return Table("-9", "request unreadable", {});
        auto it = bindings_.find(key);
        if (it != bindings_.end() && it->second.user != settings_.user_id)
            return Table("-3", "bound to another user", {});
        const std::string branch = trade ? m["BD_LOGINYYB"] : std::string();
        bindings_[key] = {settings_.user_id, m["BD_SID"], branch};
        return Table("0", "bound", {Bound(key.first, key.second, m["BD_SID"], branch)});
    }

    ServiceResult ApplySso(const ServiceCall& call) {
        std::map<std::string, std::string> m;
        if (!Read(call, &m)) return Table("-9", "request unreadable", {});
        std::lock_guard<std::mutex> lock(mu_);
        auto it = bindings_.find({m["ZHLB"], m["ZAVID"]});
        if (it == bindings_.end()) return Table("-1", "no bound user", {});
        return Table(
            "0", "",
            {{tokens_.Issue(it->second.user), it->second.user, "", "", "", "", "", "", ""}});
    }

private:
    static bool Read(const ServiceCall& call, std::map<std::string, std::string>* out) {
        std::vector<std::pair<std::string, std::string>> members;
        if (!ReadSocialRequest(std::string(call.body.begin(), call.body.end()), &members))
            return false;
        for (auto& [k, v] : members) (*out)[k] = v;
        return true;
    }
    static Row Bound(const std::string& type, const std::string& id, const std::string& nickname,
                     const std::string& branch = std::string()) {
        return {"1", type, id, nickname, branch, "", "", "", ""};
    }
    const SocialServiceSettings settings_;
    SignOnTokens& tokens_;
    std::mutex mu_;
    std::map<std::pair<std::string, std::string>, Binding> bindings_;  // (type, id)
};

}  // namespace

bool ReadSocialRequest(const std::string& text,
                       std::vector<std::pair<std::string, std::string>>* members) {
    members->clear();
    return Reader(text).Object(members);
}

void AddSocialServices(InetServer& server, SocialServiceSettings settings) {
    auto services = std::make_shared<SocialServices>(std::move(settings), server.sign_on_tokens());
    server.AddService("PUL.cget_zh_connect",
                      [services](const ServiceCall& c) { return services->Lookup(c); });
    server.AddService("PUL.connect_account",
                      [services](const ServiceCall& c) { return services->Connect(c); });
    server.AddService("SSO:applysso",
                      [services](const ServiceCall& c) { return services->ApplySso(c); });
}

}  // namespace loopback
