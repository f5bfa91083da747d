// Whose data a service that keeps a user's data serves: always the account
// logged in on the caller's connection (ServiceCall::user). A request may
// name that account, as the login's account or as the one-account id the
// login handed out ("Z" and the account); a request naming any other
// account is refused, and a connection without a login is told to log in.
#pragma once

#include <cstdint>
#include <string>

#include "loopback/inet.h"

namespace loopback {

// The one-account id of an account, as the logins answer it ("ZAVID").
inline std::string OneAccountId(const std::string& account) { return "Z" + account; }

enum class Caller {
    kNotLoggedIn,  // no login on the connection
    kOwn,          // the connection's own account, or none named
    kOther,        // another account named
};

// How a request that names `named` (empty: names none) stands to the
// connection's login.
inline Caller CallerNamed(const ServiceCall& call, const std::string& named) {
    if (call.user.empty()) return Caller::kNotLoggedIn;
    if (named.empty() || named == call.user || named == OneAccountId(call.user))
        return Caller::kOwn;
    return Caller::kOther;
}

// The texts of the two refusals, as the client shows them.
inline constexpr char kNotLoggedInText[] = "请先登录";
inline constexpr char kOtherAccountText[] = "账号不符";

// The code and text every service refuses a caller with (each in its own
// answer's form): -3 without a login, -1 for another account.
struct CallerRefusalCode {
    int32_t code;
    const char* text;
};
inline CallerRefusalCode RefusalOf(Caller caller) {
    if (caller == Caller::kNotLoggedIn) return {-3, kNotLoggedInText};
    return {-1, kOtherAccountText};
}

}  // namespace loopback
