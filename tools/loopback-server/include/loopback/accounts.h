// The accounts the account check accepts, kept in "accounts.txt" of the
// data folder: one account a line, "<AID> <salt> <digest>" separated by tabs,
// where the digest is the upper-case hex SHA-256 of the salt's text followed
// by the password (no password is stored in the clear). Lines starting
// with '#' are comments. Lines may end in CR LF, and digests may be written
// in lower-case digits; any other line that is not of that form stops the
// server with its number and what is wrong with it.
//
// The check's request text is
//   {'BTYPE':b ,'ATYPE':a,'AID':'x','SID':'s','PSWD':'p','RYYB':'r','LYYB':'l'}
// in which the quoted fields escape "'" and "\" with a backslash. The fields
// are GBK text: a double-byte character (lead byte 0x81-0xFE) is taken
// whole, so a second byte of 0x5C is not an escape.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "loopback/login_throttle.h"

namespace loopback {

struct CheckAccFields {
    std::string btype, atype, aid, sid, pswd, ryyb, lyyb;
};

// Reads the check's request text; nothing when it is not of that form.
std::optional<CheckAccFields> ParseCheckAcc(const std::string& text);

struct AccountLine {
    std::string aid, salt, digest;  // the digest in upper-case digits
};

// Reads the text of an accounts file: its accounts in order, and for every
// line that is neither an account, a comment nor empty, "line N: what is
// wrong" in *problems.
std::vector<AccountLine> ReadAccountsText(const std::string& text,
                                          std::vector<std::string>* problems);

// The demo account of the trade login, written to every new accounts file
// beside the server's default test account: a fund account of digits with a
// six-digit password, as the login form's keypad fields take them (and as
// the broker list's branch map and password rules of the generated
// configuration pack expect: eight digits whose first four fall in a
// branch's range).
inline constexpr char kDemoTradeAccount[] = "10000001";
inline constexpr char kDemoTradePassword[] = "135790";
// A second demo account of the same form, for a device that keeps two
// trade accounts logged in (the trade account managers).
inline constexpr char kSecondDemoTradeAccount[] = "10000002";
inline constexpr char kSecondDemoTradePassword[] = "246802";

class Accounts {
public:
    // Reads the file of the folder; only a missing file is written, with the
    // account given (the server's default test account) and the demo trade
    // account. False with the reason in *error when the file cannot be read
    // or written, is not a file (a folder, a link to nothing) or has lines
    // that cannot be read.
    bool Load(const std::string& folder, const std::string& default_aid,
              const std::string& default_password, std::string* error = nullptr);
    // Adds or replaces an account (and rewrites the file when loaded from
    // one).
    void Add(const std::string& aid, const std::string& password);
    // Whether the password is the account's (no bound on guessing: the
    // logins use Verify).
    bool Check(const std::string& aid, const std::string& password) const;
    bool Has(const std::string& aid) const;

    // A login's check of an account's password under the throttle: refused
    // unchecked while the account is held (held_ms then says for how much
    // longer), otherwise checked, and the outcome counted for an account
    // that exists.
    struct Verdict {
        bool right = false;
        int64_t held_ms = 0;
    };
    Verdict Verify(const std::string& aid, const std::string& password) const;
    // The streaks of wrong tries that Verify and the code checks share. The
    // servers of one program share one (SetThrottle before their services
    // are registered).
    const std::shared_ptr<LoginThrottle>& throttle() const { return throttle_; }
    void SetThrottle(std::shared_ptr<LoginThrottle> throttle) { throttle_ = std::move(throttle); }

private:
    struct Entry {
        std::string salt;
        std::string digest;
    };
    // Writes the accounts to the file; false with the reason in *error.
    bool Save(std::string* error = nullptr) const;

    mutable std::mutex mu_;
    std::map<std::string, Entry> entries_;
    std::string path_;
    std::shared_ptr<LoginThrottle> throttle_ = std::make_shared<LoginThrottle>();
};

}  // namespace loopback
