// The "control" named service of the loopback server program: the operator
// changes faults while the server runs. It is the operator's alone: every
// request's body starts with
//   key=<the control key>&
// the 32 hexadecimal digits the program writes, new at each start, into
// the data folder's "control.key" (WriteControlKey; the file is its owner's
// alone, 0600). Any other request gets an error answer. After the key, the
// body is a text
//   fault=<fault>[&scope=connection|inet|http]
// (fault names as on the command line, e.g. "fault=delay=250"): scope
// "connection" (the default) sets the caller's own connection from after
// this answer on, "inet" and "http" the fault of the server's new
// connections. Answered "ok"; an unknown fault or scope is a server error.
//
// The app shell's services are driven through it too (values run to the
// next "&", taken as they are):
//   client-upgrade=none|optional|forced   the version check's answer from now
//   push=message&id=<id>&title=<t>&abstract=<a>[&row=<n>]
//        keeps the message (for "CMS:ClientPMContent") and pushes it to every
//        INET connection as a data push (type 105) "{title:<t>,abstract:<a>,row:<n>,
//        refContent:1,content:<id>}"
//   push=text&type=<n>&text=<text>   pushes the text as a push of type n to
//        every INET connection (an IX dataset text makes a dataset push);
//        push texts go out in GB18030
//
// And the trade service (values as above):
//   trade=<function>|all[&delay=<ms>][&then=drop|break][&error=<code>&text=<t>]
//        what the trade service does with calls of that function (all: every
//        function without its own control): answer MS milliseconds later,
//        never answer, end the connection unanswered, or refuse with the
//        code and text; "trade=<function>" alone clears it
//   trade=clear                    clears every trade control
//   trade-hours=always|market      orders taken around the clock, or only in
//                                  the market's trading hours (the default)
//   trade-risk=<rating>            the risk rating function 140 answers
//   chat=push&from=<id>[&to=<kwid>][&picture=1][&empty=1][&time=<seconds>]
//        [&person=<type>]&text=<text>
//        pushes a chat message of the adviser <id> to the chat users logged
//        in (as <kwid>), with a picture and its file push when asked; an
//        empty body with empty=1, the message's time and the sender's person
//        type (5109, default 1) as given; the text runs to the end of the
//        body; answers the picture's file name ("ok" without one), a server
//        error while no chat user is logged in
//   selfstock=<account>&group=<group>&device=<name>&list=<text>
//        stores the account's list of the group as another device would (a
//        conflict for the next sync); the list runs to the end of the body
//   sms=deliver&from=<phone>&text=<text>
//        the carrier gateway's report of a text message the phone sent to a
//        service number: binds the one-key registration's serial number that
//        is the text (loopback/one_key.h); the text runs to the end of the
//        body; a server error when no serial number waits for it
//   centre=push&category=<n>[&user=<account>]&title=<t>&abstract=<a>
//        a new message, the newest of the category in the user's messages
//        (no user: those of connections without a login), pushed to that
//        user's connections as a message push like push=message's
#pragma once

#include "loopback/chat_services.h"
#include "loopback/http5x.h"
#include "loopback/inet.h"
#include "loopback/message_centre.h"
#include "loopback/one_key.h"
#include "loopback/shell_services.h"
#include "loopback/trade_sim.h"

namespace lbprogram {

// The control key's file in the data folder.
inline constexpr char kControlKeyFile[] = "control.key";

// Makes a new control key and writes it into the data folder's
// kControlKeyFile, readable by the folder's owner alone (a file of another
// kind in its place is replaced). False, with the reason, when it cannot be
// written.
bool WriteControlKey(const std::string& data_folder, std::string* key, std::string* error);

void AddControlService(loopback::InetServer& inet, loopback::Http5xServer& http,
                       loopback::ShellServices& shell, loopback::TradeSim& trade,
                       const std::string& data_folder, loopback::ChatServices* chat = nullptr,
                       loopback::OneKeyBindings* one_key = nullptr,
                       loopback::MessageCentre* centre = nullptr);

}  // namespace lbprogram
