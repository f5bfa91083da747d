// The accounts the account check accepts, kept in "accounts.txt" of the
// data folder: one account a line, "<AID> <salt> <digest>" separated by tabs,
// where the digest is the upper-case hex SHA-256 of the salt's text followed
// by the password (no password is stored in the clear). Lines starting
// with '#' are comments.
//
// The check's request text is
//   {'BTYPE':b ,'ATYPE':a,'AID':'x','SID':'s','PSWD':'p','RYYB':'r','LYYB':'l'}
// in which the quoted fields escape "'" and "\" with a backslash. The fields
// are GBK text: a double-byte character (lead byte 0x81-0xFE) is taken
// whole, so a second byte of 0x5C is not an escape.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace loopback {

struct CheckAccFields {
    std::string btype, atype, aid, sid, pswd, ryyb, lyyb;
};

// Reads the check's request text; nothing when it is not of that form.
std::optional<CheckAccFields> ParseCheckAcc(const std::string& text);

class Accounts {
public:
    // Reads the file of the folder; a missing file is written with the one
    // account given (the server's default test account). False when the
    // file can be neither read nor written.
    bool Load(const std::string& folder, const std::string& default_aid,
              const std::string& default_password);
    // Adds or replaces an account (and rewrites the file when loaded from
    // one).
    void Add(const std::string& aid, const std::string& password);
    bool Check(const std::string& aid, const std::string& password) const;

private:
    struct Entry {
        std::string salt;
        std::string digest;
    };
    bool Save() const;

    mutable std::mutex mu_;
    std::map<std::string, Entry> entries_;
    std::string path_;
};

}  // namespace loopback
