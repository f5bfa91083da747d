// The trade-service logins of the INET server's named services, over the
// accounts of the data folder's "accounts.txt":
//   "ACL.checkuser"    request "ACL.checkuser": "InputZH" (account) and the
//                      protected "InputMM" (password), or a re-login with
//                      "Token" and "LoginType" 2; answers "ZAVID", "YYB",
//                      "QSID", "Token" and "OID"
//   "ACL.anonymlogin"  request "ACL.anonymlogin": "LoginType" 99 for a new
//                      guest, or "Token" with "LoginType" 2; answers as above
//   "ACL.userinfo"     the account logged in on this connection ("InputZH"),
//                      return -1 before a login
//   "<prefix>:100"     multi-account login, struct "100": field 120 (fund
//                      account) and protected 134 (password), or the
//                      re-login with 1214 = "1" and 1248 (session token);
//                      answers 120 and 1248
//   "<prefix>:112"     the session's cache data, struct "112": 120, 125 and
//                      protected 134; answers 120 and the cookie field 1250,
//                      marked for the client's session store
//   "<prefix>:login"   one-step login, struct "0": "user_id" and protected
//                      "password"; answers "user_id"
//   "<prefix>:300"     the fund account of a multi-account session whose
//                      request row carries the cookie field 1250
// A refused login answers its IX dataset with a negative return number and
// a message; a request that does not read as IX answers return -9.
// Tokens are random, kept in memory, and never logged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace loopback {

class InetServer;

struct TradeLoginSettings {
    // Key of protected IX values: the client's IX key setting's default.
    std::string ix_key = "IX-placeholder!";
    // The multi-account service prefix the server answers.
    std::string multi_prefix = "ZAVJY";
    // Identity the answers carry (invented).
    std::string branch = "0001";
    uint32_t broker = 99;
};

// Registers the services on the server (before Start).
void AddTradeLoginServices(InetServer& server, TradeLoginSettings settings = {});

}  // namespace loopback
