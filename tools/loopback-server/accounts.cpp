// Accounts file and the account check's request text.
#include "loopback/accounts.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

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

std::vector<AccountLine> ReadAccountsText(const std::string& text,
                                          std::vector<std::string>* problems) {
    std::vector<AccountLine> accounts;
    size_t start = 0;
    for (size_t number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        size_t at = 0;
        for (;;) {
            const size_t tab = line.find('\t', at);
            fields.push_back(line.substr(at, tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        const auto problem = [&](const std::string& what) {
            problems->push_back("line " + std::to_string(number) + ": " + what);
        };
        if (fields.size() != 3) {
            const bool spaces = fields.size() < 3 && line.find(' ') != std::string::npos;
            problem("expected three fields separated by tabs (account, salt, digest), found " +
                    std::to_string(fields.size()) + (spaces ? " (spaces are not separators)" : ""));
            continue;
        }
        AccountLine account{fields[0], fields[1], fields[2]};
        if (account.aid.empty() || account.salt.empty()) {
            problem("the account or its salt is empty");
            continue;
        }
        bool hex = account.digest.size() == 64;
        for (char& c : account.digest) {
            hex = hex && std::isxdigit(static_cast<unsigned char>(c)) != 0;
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (!hex) {
            problem("the digest is not 64 hexadecimal digits (SHA-256 of salt and password)");
            continue;
        }
        accounts.push_back(std::move(account));
    }
    return accounts;
}

bool Accounts::Load(const std::string& folder, const std::string& default_aid,
                    const std::string& default_password, std::string* error) {
    std::string ignored;
    if (error == nullptr) error = &ignored;
    mkdir(folder.c_str(), 0700);
    std::lock_guard<std::mutex> lock(mu_);
    path_ = folder + "/accounts.txt";
    entries_.clear();
    struct stat link;
    if (lstat(path_.c_str(), &link) != 0) {
        if (errno != ENOENT) {
            *error = "cannot read " + path_ + ": " + std::strerror(errno);
            return false;
        }
        // Missing: the first start writes the default test account and the
        // demo account of the trade login.
        for (const auto& [aid, password] :
             {std::pair<std::string, std::string>{kDemoTradeAccount, kDemoTradePassword},
              {kSecondDemoTradeAccount, kSecondDemoTradePassword},
              {default_aid, default_password}}) {
            entries_[aid] = Entry{NewSalt(), {}};
            entries_[aid].digest = SaltedDigest(entries_[aid].salt, password);
        }
        return Save(error);
    }
    struct stat st;
    if (stat(path_.c_str(), &st) != 0) {
        *error = "cannot read " + path_ + " (a link to nothing?): " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = path_ + " is not a file";
        return false;
    }
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        if (st.st_size != 0 || !in) {
            *error = "cannot read " + path_ + ": " + std::strerror(errno);
            return false;
        }
    }
    std::vector<std::string> problems;
    const std::vector<AccountLine> accounts = ReadAccountsText(text.str(), &problems);
    if (!problems.empty()) {
        *error = path_ + " has lines that cannot be read:";
        for (const std::string& p : problems) *error += "\n  " + p;
        return false;
    }
    for (const AccountLine& a : accounts) entries_[a.aid] = Entry{a.salt, a.digest};
    return true;
}

void Accounts::Add(const std::string& aid, const std::string& password) {
    std::lock_guard<std::mutex> lock(mu_);
    Entry e{NewSalt(), {}};
    e.digest = SaltedDigest(e.salt, password);
    entries_[aid] = e;
    if (!path_.empty()) Save();
}

bool Accounts::Has(const std::string& aid) const {
    std::lock_guard<std::mutex> lock(mu_);
    return entries_.count(aid) != 0;
}

bool Accounts::Check(const std::string& aid, const std::string& password) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = entries_.find(aid);
    return it != entries_.end() && SaltedDigest(it->second.salt, password) == it->second.digest;
}

Accounts::Verdict Accounts::Verify(const std::string& aid, const std::string& password) const {
    if (const int64_t held = throttle_->Held(aid)) return {false, held};
    const bool known = Has(aid);
    const bool right = Check(aid, password);
    if (known) throttle_->Note(aid, right);
    return {right, 0};
}

bool Accounts::Save(std::string* error) const {
    std::ofstream out(path_, std::ios::trunc);
    if (!out) {
        if (error != nullptr) *error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    out << "# AID<TAB>salt<TAB>SHA-256 of salt and password (upper-case hex)\n";
    for (const auto& [aid, e] : entries_) out << aid << '\t' << e.salt << '\t' << e.digest << '\n';
    out.close();
    chmod(path_.c_str(), 0600);
    if (!out && error != nullptr) *error = "cannot write " + path_ + ": " + std::strerror(errno);
    return static_cast<bool>(out);
}

}  // namespace loopback
