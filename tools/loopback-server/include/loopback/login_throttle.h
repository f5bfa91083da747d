// The bound on guessing an account's password or SMS code. Every road that
// checks one for an account (the logins by password or code, the account
// check, the password change, the code checks) asks Held first and refuses,
// without checking, while the account is held; otherwise it checks and tells
// Note the outcome. The roads share one streak of wrong tries per account:
// after kFreeWrong wrong ones in a row the account is held for kFirstHoldMs;
// each further wrong one once a hold is over holds it twice as long as the
// last (at most kLongestHoldMs). A right password or code ends the streak.
// Streaks are kept only for what the roads name as an existing account or a
// code that was sent, so the table grows with the accounts, not with
// requests. Times come from the clock seam. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace loopback {

class LoginThrottle {
public:
    static constexpr int kFreeWrong = 5;
    static constexpr int64_t kFirstHoldMs = 30000;
    static constexpr int64_t kLongestHoldMs = 3600000;

    // Milliseconds until the account's logins are taken again; 0 when they
    // are now.
    int64_t Held(const std::string& account) const;
    // The outcome of a check of the account's password or code.
    void Note(const std::string& account, bool right);
    // Accounts with a streak of wrong tries.
    size_t size() const;

private:
    struct Streak {
        int wrong = 0;
        int64_t hold_ms = 0;
        int64_t until = 0;  // monotonic milliseconds
    };
    mutable std::mutex mu_;
    std::unordered_map<std::string, Streak> streaks_;
};

// The return number of a refusal while the account is held (every road's
// answer carries it in its own form).
inline constexpr int32_t kLoginHeldCode = -10;
// The wait a refusal names: whole seconds, rounded up.
int64_t LoginHeldSeconds(int64_t held_ms);
// The text of that refusal as the client shows it (UTF-8).
std::string LoginHeldText(int64_t held_ms);

}  // namespace loopback
