// The one-account server's social-account services: bound-account look-ups,
// binding and unbinding, over the server's bindings (kept in memory).
#include "loopback/social_services.h"

#include <map>

#include "caller_account.h"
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

using BoundRow = std::vector<std::string>;

// An answer table: status row, names, types, then the data rows.
ServiceResult Table(const std::string& code, const std::string& message,
                    const std::vector<BoundRow>& rows) {
    std::string text = "[[" + QuotedJson(code) + "," + QuotedJson(message) + "]," +
                       R"(["ID","ATYPE","AID","SID","R1","R2","R3","R4","R5"],)" +
                       R"(["1","1","1","1","1","1","1","1","1"])";
    for (const BoundRow& row : rows) {
        text += ",[";
        for (size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + QuotedJson(row[i]);
        text += "]";
    }
    text += "]";
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

// The account categories of trade accounts (account type 8, and others).
bool IsTradeCategory(const std::string& type) { return type == "1008" || type == "1009"; }

// The answers of a request for another user's bindings, or from a
// connection without a login.
ServiceResult Refused(Caller caller) {
    const CallerRefusalCode refusal = RefusalOf(caller);
    return Table(std::to_string(refusal.code), refusal.text, {});
}

class SocialServices {
public:
    SocialServices(const SocialServiceSettings& settings, SocialBindings& bindings)
        : bindings_(bindings) {
        for (const std::string& b : settings.bound) {
            const size_t colon = b.find(':');
            if (colon != std::string::npos)
                bindings_.Bind({b.substr(0, colon), b.substr(colon + 1)},
                               {settings.user_id, "", ""});
        }
    }

    // A social account's user is found for anyone (the social login asks
    // before it has a login); a user's bound accounts are listed for that
    // user's own login only, and a trade account's binding is told only to
    // the user who holds it: its number is no secret, and whose it is is
    // that user's own data. Another login finds no binding, as if there
    // were none.
    ServiceResult Lookup(const ServiceCall& call) {
        std::map<std::string, std::string> m;
        if (!Read(call, &m)) return Table("-9", "request unreadable", {});
        std::vector<BoundRow> rows;
        if (m["ATYPE"] == "340") {
            const Caller caller = CallerNamed(call, m["AID"]);
            if (caller != Caller::kOwn) return Refused(caller);
            for (const auto& [key, b] : bindings_.Of(call.user))
                rows.push_back(Bound(key.first, key.second, b.nickname, b.branch));
        } else if (IsTradeCategory(m["ATYPE"]) && call.user.empty()) {
            return Refused(Caller::kNotLoggedIn);
        } else if (auto found = bindings_.Find({m["ATYPE"], m["AID"]})) {
            if (!IsTradeCategory(m["ATYPE"]) || found->user == call.user)
                rows.push_back(Bound("340", found->user, ""));
        }
        return Table("0", "", rows);
    }

    // Binds or unbinds an account for the user logged in on the connection.
    ServiceResult Connect(const ServiceCall& call) {
        std::map<std::string, std::string> m;
        if (!Read(call, &m) || m["BD_AID"].empty() || m["BD_ATYPE"].empty())
            return Table("-9", "request unreadable", {});
        if (call.user.empty()) return Refused(Caller::kNotLoggedIn);
        const SocialBindings::Key key{m["BD_ATYPE"], m["BD_AID"]};
        if (m["OPT"] == "0") {
            // Another user's binding is not the caller's to undo (nor to see).
            if (bindings_.Unbind(key, call.user) != SocialBindings::Change::kDone)
                return Table("-2", "not bound", {});
            return Table("0", "unbound", {});
        }
        // A trade account is bound by its customer number with its identity
        // (an object naming broker, login, account type and host type) and
        // its branch.
        const bool trade = IsTradeCategory(key.first);
        if (trade && (m["BD_SID"].empty() || m["BD_SID"][0] != '{' || m["BD_LOGINYYB"].empty()))
            return Table("-9", "request unreadable", {});
        const std::string branch = trade ? m["BD_LOGINYYB"] : std::string();
        if (bindings_.Bind(key, {call.user, m["BD_SID"], branch}) != SocialBindings::Change::kDone)
            return Table("-4", "bound to another user", {});
        return Table("0", "bound", {Bound(key.first, key.second, m["BD_SID"], branch)});
    }

private:
    static bool Read(const ServiceCall& call, std::map<std::string, std::string>* out) {
        std::vector<std::pair<std::string, std::string>> members;
        if (!ReadSocialRequest(std::string(call.body.begin(), call.body.end()), &members))
            return false;
        for (auto& [k, v] : members) (*out)[k] = v;
        return true;
    }
    static BoundRow Bound(const std::string& type, const std::string& id,
                          const std::string& nickname, const std::string& branch = std::string()) {
        return {"1", type, id, nickname, branch, "", "", "", ""};
    }
    SocialBindings& bindings_;
};

}  // namespace

bool ReadSocialRequest(const std::string& text,
                       std::vector<std::pair<std::string, std::string>>* members) {
    members->clear();
    return Reader(text).Object(members);
}

void AddSocialServices(InetServer& server, SocialServiceSettings settings) {
    auto services = std::make_shared<SocialServices>(settings, server.social_bindings());
    server.AddService(
        "PUL.cget_zh_connect",
        OpenAccess("the handler: a social account's user for anyone (the social login asks "
                   "before it has a login); the bound accounts of type 340 and a trade "
                   "account's binding for their own user's login only"),
        [services](const ServiceCall& c) { return services->Lookup(c); });
    server.AddService(
        "PUL.connect_account",
        UserAccess("the handler: binds and unbinds for the login only; an account another "
                   "user holds is refused (-4)"),
        [services](const ServiceCall& c) { return services->Connect(c); },
        [](const ServiceCall&) { return Refused(Caller::kNotLoggedIn); });
}

}  // namespace loopback
