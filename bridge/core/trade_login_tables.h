// The login state the bridge keeps for the trade sessions it logs in
// itself: the trade-service sessions 6 and 7 and the multi-account sessions
// from 1000. Tokens and the caller's request (which may hold a protected
// password) live only here, in memory, for the life of the login; nothing
// of them is logged or written to a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session_call_param.h"

// Login table of a trade-service session: the function and request of the
// first login, the caller's record, and what the server's last successful
// answer gave for the re-logins.
struct TradeServiceLogin {
    std::string strFunction;           // "LOGININFO" (session 6 only)
    std::string strOption;             // "LOGINOPTION"
    SessionCallParamRef cb;            // "LOGINCALLBACK"
    std::optional<std::string> token;  // "LOGINTOKEN"
    std::optional<std::string> oid;    // "LOGINOID"
};

// Entry of one multi-account session.
struct MultiAccountLogin {
    std::string strPrefix;                    // "LOGINPERFIX": the account's service prefix
    std::string strOption;                    // "LOGINOPTION"
    SessionCallParamRef cb;                   // "LOGINCALLBACK"
    std::string strSessionName;               // "LOGINEDSESSIONNAME"
    std::optional<std::string> loginedZJZH;   // "LOGINEDZJZH"
    std::optional<std::string> loginResult;   // "LOGINRESULT"
    std::optional<std::string> reloginToken;  // "RELOGINTOKEN"
};

// Room for a value read from a login request or answer: the longest IX
// text, so that no token, account or machine information is ever cut.
constexpr uint64_t kLoginValueSize = 65535;

// The text in a login request that stands for the client's internet address.
extern const char kAddressPlaceholder[];
// Every occurrence of the placeholder replaced by the address.
std::string ReplaceAddressPlaceholder(std::string text, const std::string& address);

class IXCommon;
// Ends the row and the request a login writes and answers its text without
// the terminating zero; nothing when the request could not be written.
std::optional<std::string> LoginRequestText(IXCommon& ix);
