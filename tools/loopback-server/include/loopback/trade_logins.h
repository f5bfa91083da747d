// The trade-service logins of the INET server's named services, over the
// accounts of the data folder's "accounts.txt":
//   "ACL.checkuser"    request "ACL.checkuser": "InputZH" (account) and the
//                      protected "InputMM" (password), or a re-login with
//                      "Token" and "LoginType" 2; "LoginType" 1 takes the
//                      password as "Token"; "LoginType" 3 takes an SMS code
//                      of "PUL.login_by_yzm" for "InputZH", or the login
//                      token of a phone verification (loopback/one_account.h),
//                      as "Token"; answers "ZAVID", "YYB", "QSID", "Token",
//                      "OID" and "ZH"
//   "ACL.anonymlogin"  request "ACL.anonymlogin": "LoginType" 99 for a new
//                      guest, or "Token" with "LoginType" 2; answers as above.
//                      A guest's token serves this login only, never a
//                      user's check-user login (nor a user's token this one)
//                      ("ZH" too); "LoginType" 5 logs in with a single
//                      sign-on token as 2 does; a token login may leave
//                      out "InputZH" (the token names its account); a
//                      request with "LoginType" 99 and neither account nor
//                      token is the device check: return 0 and its "OID"
//   "ACL.userinfo"     the account logged in on this connection ("InputZH"),
//                      return -1 before a login
//   "SSO:applysso"     [{"ZAVID","ZHLB",...}]: a single sign-on token, the
//                      JSON answer [[0,"",1,"",0],["token"],[{}],["<token>"]].
//                      With a login on the connection, for that account
//                      only: "ZHLB" 340 with the account (or its ZAVID, or
//                      none), or a social type (311, 320, 310) with a
//                      social account bound to it (InetServer::
//                      social_bindings); any other is refused, head code -1.
//                      Its token serves a token login (type 2 or 5) once.
//                      Without a login: for the user a social account is
//                      bound to, a sign-on token that only type 5 takes
//                      (-1 for an account bound to none); type 340 answers
//                      head code -3
//   "PUL:get_user_image"  the head photo of that account as Base64 PNG text in
//                      the same JSON form (field "image"): images/<account>.png
//                      of the data folder (a photo uploaded with
//                      "PUL:upload_user_image" first), else a 16 x 16 square of a colour
//                      of the account's own; head code -3 before a login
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
// a message; a request that does not read as IX answers return -9. The
// logins by password or SMS code share the accounts' bound on guessing
// (loopback/login_throttle.h): while an account is held they answer
// kLoginHeldCode and a text that says how long (GB18030), unchecked. The
// logins by token are not held: a token is not guessed.
// Tokens are random, kept in memory, serve once, and are never logged.
// Each table of them (users', guests', Hong Kong quote logins', session
// tokens and cookies) keeps them as loopback/login_tokens.h says: a token
// outlives the connection it was handed out on by 24 hours (a guest's by 30
// minutes), for the client's re-login.
// Long-lived tokens (a client's remembered login) are listed in the data
// folder's "tokens.txt" by account and SHA-256 digest; they serve every
// time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace loopback {

class InetServer;
class OneAccountCodes;
class UserProfiles;

struct TradeLoginSettings {
    // Key of protected IX values: the client's IX key setting's default.
    std::string ix_key = "IX-placeholder!";
    // The multi-account service prefix the server answers.
    std::string multi_prefix = "ZAVJY";
    // Identity the answers carry (invented).
    std::string branch = "0001";
    uint32_t broker = 99;
    // The folder of "tokens.txt" and images/ (empty: none).
    std::string data_folder;
    // The SMS codes of the one-account logins by code (none: refused).
    std::shared_ptr<OneAccountCodes> one_account;
    // Who logs in on which connection, and the photos uploaded (none: not
    // kept).
    std::shared_ptr<UserProfiles> profiles;
};

// How many tokens the logins hold in each table.
struct TradeLoginCounts {
    size_t tokens = 0;
    size_t guest_tokens = 0;
    size_t hong_kong_tokens = 0;
    size_t session_tokens = 0;
    size_t cookies = 0;
};

// Registers the services on the server (before Start); the result reads
// the sizes of their tables.
std::function<TradeLoginCounts()> AddTradeLoginServices(InetServer& server,
                                                        TradeLoginSettings settings = {});

}  // namespace loopback
