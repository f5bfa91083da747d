// The one-account server's social-account services of the INET server's
// named services, over the server's bindings (InetServer::social_bindings).
// Requests and answers are JSON texts:
//   "PUL.cget_zh_connect"  request [{"BTYPE":"300","ATYPE":<type>,"AID":<id>,...}];
//                          with a social type (311 QQ, 320 Weibo, 310 WeChat)
//                          it finds the one-account user bound to that id
//                          (for anyone: the social login asks before it has
//                          a login); with 340 and a user id it lists that
//                          user's bound accounts, for that user's own login
//                          only
//   "PUL.connect_account"  request [{"BD_AID":<id>,"OPT":"1"|"0",
//                          "BD_ATYPE":<type>,"BD_SID":<nickname>,...}]; binds
//                          (OPT 1) or unbinds (OPT 0) the account for the
//                          user logged in on the connection; an account
//                          another user holds is refused ("-4"), and only the
//                          user's own bindings are undone
// The single sign-on token for a bound social account is the trade logins'
// "SSO:applysso" (loopback/trade_logins.h).
// Every answer is an answer table: row 0 the status [code, message], rows
// 1 and 2 the field names and types, data rows from row 3. A bound account's
// row has nine columns: ["1", type, account id, nickname, "", "", "", "", ""].
// A request that does not read answers the status "-9"; a connection
// without a login "-3" (请先登录), a listing of another user's accounts "-1"
// (账号不符). The server's JSON reader is its own and reads only what these
// requests carry: one array of one object of texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace loopback {

class InetServer;

struct SocialServiceSettings {
    // Social accounts bound from the start to the user: "<type>:<id>" each.
    std::string user_id = "loopback";
    std::vector<std::string> bound;
};

// Registers the services on the server (before Start).
void AddSocialServices(InetServer& server, SocialServiceSettings settings = {});

// The members of a request body [{"k":"v",...}], in order; false when the
// text is not one array of one object of texts.
bool ReadSocialRequest(const std::string& text,
                       std::vector<std::pair<std::string, std::string>>* members);

}  // namespace loopback
