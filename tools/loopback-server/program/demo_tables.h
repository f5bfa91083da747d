// The redirect and trade functions the loopback server program answers for
// command-line clients: echo functions that show a call went through the
// whole path (the request's body comes back, marked with what the server
// saw), until the quote and trade functions are served.
//   redirect request number 1         "echo:<target>:<body>"
//   trade call FUNCID 1               "0|echo;<the deciphered call text>"
#pragma once

#include "loopback/http5x.h"
#include "loopback/inet.h"

namespace lbprogram {

constexpr uint16_t kEchoRedirect = 1;
constexpr uint32_t kEchoTrade = 1;

void AddDemoTables(loopback::InetServer& inet, loopback::Http5xServer& http);

}  // namespace lbprogram
