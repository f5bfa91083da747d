// The INET server's chat conversation services, beside the chat login's
// (loopback/chat_services.h), on the server session's connections:
//   "IMS.5734"  a message (5080 partner, 5104 body length, 5105 body, 120
//               the sender): answers 5735 return 0. The sender is the chat
//               user logged in on the connection ("IMS.100"): without one
//               return -3, and a 120 naming another return -1. To an adviser ("adv_"
//               IDs) the adviser answers 0.8 s later by push with a text
//               that quotes the message's text. A picture's or voice
//               message's partner gets its upload folder ("mypic|<partner>"
//               or "myvoice|<partner>" in the file service) made here, as the
//               upload follows.
//   "IMS.5738"  a file sent (5105 "folder\partner\file"): the file is the
//               one the chat user of the connection uploaded there, and
//               from now on the partner may download it too; answers 5739
//               return 0 (-3 on a connection not logged into the chat, -1
//               for a file that is not the sender's upload).
//   "IMS.5874"  joins the service queue of business type 5124: answers 5875
//               with the ticket 5310 "Q<n>" and 3 people waiting (5311).
//               The ticket is the connection's: it goes when the connection
//               closes, after kTicketMillis on the clock seam, or when the
//               connection joins again (one place in the queue a
//               connection).
//   "IMS.5880"  the queue's state for the ticket 5310: answers 5881 with
//               the count of the asked type 5124 (fields 5312 to 5315, the
//               others "0"); each poll takes one person off, and at 0 the
//               agent "svc_zhou" takes the user over: a message push with
//               an empty body and then the agent's greeting (person type
//               "2"), to the connection's chat user (to this connection
//               alone when it has none). A ticket another connection took
//               answers as an unknown one: return -1 "排队号无效".
//   "IMS.5876"  leaves the queue of ticket 5310 when it is the connection's
//               own: answers 5877 (also for a ticket it does not hold,
//               which stays).
//   "IMS.5908"  asks the robot (5105 the question): answers 5909 with 5080
//               "robot", 5120 the time, 5104 the answer's length and 5105
//               the answer as JSON ("content", or "start" and suggested
//               questions "xgw" when nothing matches).
// The answers and people are invented.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "loopback/chat_services.h"
#include "loopback/inet.h"

namespace loopback {

class ChatConversation {
public:
    ChatConversation(InetServer& server, ChatServices& chat, std::string data_folder);
    // Adds the services to the server (before Start).
    void Register();

    // The answer the robot gives to a question (JSON text).
    static std::string RobotAnswer(const std::string& question);

    // How long a queue ticket lasts.
    static constexpr int64_t kTicketMillis = 30 * 60 * 1000;
    // Tickets held now (any thread).
    size_t tickets();

private:
    ServiceResult Send(const ServiceCall& call);
    ServiceResult FileSent(const ServiceCall& call);
    ServiceResult JoinQueue(const ServiceCall& call);
    ServiceResult QueueState(const ServiceCall& call);
    ServiceResult LeaveQueue(const ServiceCall& call);
    ServiceResult AskRobot(const ServiceCall& call);

    InetServer& server_;
    ChatServices& chat_;
    const std::string data_folder_;
    struct Ticket {
        uint64_t connection = 0;  // the connection that took it
        int ahead = 0;            // people ahead
        int64_t expires = 0;      // on the clock seam
    };
    // Drops the ticket (and its connection's note of it).
    void DropTicket(const std::string& ticket);
    void DropExpiredTickets(int64_t now);

    std::mutex mu_;
    int next_ticket_ = 1;
    std::map<std::string, Ticket> waiting_;
    std::map<uint64_t, std::string> ticket_of_;  // connection -> its ticket
};

}  // namespace loopback
