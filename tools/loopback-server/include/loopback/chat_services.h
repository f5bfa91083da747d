// The INET server's chat service, on the connections of the client's
// server session (session type 6). Requests are IX datasets of function n
// under the name "IMS.<n>"; answers are datasets of function n + 1, written
// in GB18030 as the client reads named-service answers:
//   "IMS.100"   the chat login: field 120 the account, which must be the
//               one logged in on the connection (its account or one-account
//               id; return -3 without a login, -1 for another); answers
//               "101" with the chat ID (120: "kw_" and the account's
//               letters, digits, "_" and "-"), department 5136 "D001", name
//               122 ("客户" and the account) and gender 5088 "1"; an empty
//               account answers return -1. The connection is then the chat
//               user's: pushes for that chat ID go to it.
//   "IMS.5718"  departments (5136 ID, 5137 name, 5138 superior), two rows
//   "IMS.5830"  a department's members (5087 name, 5080 chat ID, 5084
//               online, 5088 gender) by 5103
//   "IMS.5728"  (dataset 5828) the client's team of type 5124: "3" the
//               adviser team, "1" the service team (5103 ID, 5102 name,
//               5107 superior); answer 5829
//   "IMS.5720"  the members of the team of type 5124 (5146 name, 5080
//               chat ID, 5084 online, 5083 gender)
// The teams and people are invented.
//
// Pushes (PushMessage, or the program's control service): a chat message
// (dataset 5737: body 5105 as chat XML with format 5119 "2", sender 5080,
// time 5120, person type 5109 "1", service tag 5324 "IMS.5737") to the
// connections logged in as the receiver, as data pushes of type 105. With a
// picture the server first writes a small JPEG-named picture into its file
// service's folder as "mypic|<sender>|<file>", pushes the message with the
// picture's element, then the file notice (dataset 5739: 5105
// "mypic\<sender>\<file>", 5324 "IMS.5739"). The sender's ID names that
// folder, so a message with a picture is pushed only from a plain chat ID.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "loopback/inet.h"
#include "loopback/shell_services.h"

namespace loopback {

// Whether the chat ID may name a folder of the file service: 1 to 64
// letters, digits, "_" and "-".
bool PlainChatId(const std::string& id);
// The chat ID of the account the chat login names: "kw_" and its letters,
// digits, "_" and "-", 64 characters at most.
std::string ChatIdOf(const std::string& account);
// Whether the chat ID is one the user's login may take: the login names the
// user's account or its one-account id.
bool ChatIdOfUser(const std::string& chat_id, const std::string& user);

class ChatServices {
public:
    ChatServices(InetServer& server, ShellServices& shell, std::string data_folder);
    // Adds the services to the server (before Start).
    void Register();

    struct Message {
        std::string from = "adv_li";
        std::string to;        // the receiver's chat ID; empty: every chat user
        std::string text;      // the message text
        bool picture = false;  // with a picture and its file push
        int64_t time = 0;      // seconds since 1970; 0: now
        // 5109: "1" an adviser (stored by the client), "2" customer service.
        std::string person_type = "1";
        // An empty body (5105 ""): the client takes the sender as its partner.
        bool empty_body = false;
        // A connection to push to instead of the receiver's (0: none).
        uint64_t connection = 0;
    };
    // Pushes the message; the picture's file name when one was made (empty
    // otherwise, or when no chat user is logged in as the receiver). A
    // message with a picture from a sender whose ID is no plain chat ID is
    // not pushed.
    std::string PushMessage(const Message& message);
    // The chat IDs logged in, by connection.
    std::map<uint64_t, std::string> users();
    // The chat ID logged in on the connection; empty for none.
    std::string ChatId(uint64_t connection);

private:
    ServiceResult Login(const ServiceCall& call);
    ServiceResult Departments(const ServiceCall& call);
    ServiceResult DepartmentMembers(const ServiceCall& call);
    ServiceResult Team(const ServiceCall& call);
    ServiceResult TeamMembers(const ServiceCall& call);

    InetServer& server_;
    ShellServices& shell_;
    const std::string data_folder_;
    std::mutex mu_;
    std::map<uint64_t, std::string> users_;  // connection -> chat ID
};

}  // namespace loopback
