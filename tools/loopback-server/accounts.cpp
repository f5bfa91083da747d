// Accounts file and the account check's request text.
#include "loopback/accounts.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "loopback/hex_text.h"
#include "loopback/protection.h"

namespace loopback {
namespace {

constexpr uint32_t kDigestSha256 = 7;

std::string SaltedDigest(const std::string& salt, const std::string& password) {
    const std::string text = salt + password;
    return DigestHex(reinterpret_cast<const uint8_t*>(text.data()), text.size(), kDigestSha256);
}

std::string NewSalt() { return RandomHexText(16); }

// Reads the literal `word` at *p.
bool Expect(const std::string& s, size_t* p, const char* word) {
    const std::string w(word);
    if (s.compare(*p, w.size(), w) != 0) return false;
    *p += w.size();
    return true;
}

// An unquoted field: everything up to the next `stop` character.
bool Bare(const std::string& s, size_t* p, char stop, std::string* out) {
    const size_t end = s.find(stop, *p);
    if (end == std::string::npos) return false;
    *out = s.substr(*p, end - *p);
    *p = end;
    return true;
}

// A field between single quotes with backslash escapes, GBK characters
// taken whole.
bool Quoted(const std::string& s, size_t* p, std::string* out) {
    if (*p >= s.size() || s[*p] != '\'') return false;
    ++*p;
    out->clear();
    while (*p < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[*p]);
        if (c >= 0x81 && c <= 0xFE && *p + 1 < s.size()) {
            out->append(s, *p, 2);
            *p += 2;
        } else if (c == '\\' && *p + 1 < s.size()) {
            out->push_back(s[*p + 1]);
            *p += 2;
        } else if (c == '\'') {
            ++*p;
            return true;
        } else {
            out->push_back(static_cast<char>(c));
            ++*p;
        }
    }
    return false;
}

}  // namespace

std::optional<CheckAccFields> ParseCheckAcc(const std::string& s) {
    CheckAccFields f;
    size_t p = 0;
    if (!Expect(s, &p, "{'BTYPE':") || !Bare(s, &p, ' ', &f.btype) ||
        !Expect(s, &p, " ,'ATYPE':") || !Bare(s, &p, ',', &f.atype) || !Expect(s, &p, ",'AID':") ||
        !Quoted(s, &p, &f.aid) || !Expect(s, &p, ",'SID':") || !Quoted(s, &p, &f.sid) ||
        !Expect(s, &p, ",'PSWD':") || !Quoted(s, &p, &f.pswd) || !Expect(s, &p, ",'RYYB':") ||
        !Quoted(s, &p, &f.ryyb) || !Expect(s, &p, ",'LYYB':") || !Quoted(s, &p, &f.lyyb) ||
        !Expect(s, &p, "}") || p != s.size())
        return std::nullopt;
    return f;
}

bool Accounts::Load(const std::string& folder, const std::string& default_aid,
                    const std::string& default_password) {
    mkdir(folder.c_str(), 0700);
    std::lock_guard<std::mutex> lock(mu_);
    path_ = folder + "/accounts.txt";
    entries_.clear();
    std::ifstream in(path_);
    if (!in) {
        entries_[default_aid] = Entry{NewSalt(), {}};
        entries_[default_aid].digest = SaltedDigest(entries_[default_aid].salt, default_password);
        return Save();
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string aid, salt, digest;
        if (std::getline(fields, aid, '\t') && std::getline(fields, salt, '\t') &&
            std::getline(fields, digest))
            entries_[aid] = Entry{salt, digest};
    }
    return true;
}

void Accounts::Add(const std::string& aid, const std::string& password) {
    std::lock_guard<std::mutex> lock(mu_);
    Entry e{NewSalt(), {}};
    e.digest = SaltedDigest(e.salt, password);
    entries_[aid] = e;
    if (!path_.empty()) Save();
}

bool Accounts::Check(const std::string& aid, const std::string& password) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = entries_.find(aid);
    return it != entries_.end() && SaltedDigest(it->second.salt, password) == it->second.digest;
}

bool Accounts::Save() const {
    std::ofstream out(path_, std::ios::trunc);
    if (!out) return false;
    out << "# AID<TAB>salt<TAB>SHA-256 of salt and password (upper-case hex)\n";
    for (const auto& [aid, e] : entries_) out << aid << '\t' << e.salt << '\t' << e.digest << '\n';
    out.close();
    chmod(path_.c_str(), 0600);
    return static_cast<bool>(out);
}

}  // namespace loopback
