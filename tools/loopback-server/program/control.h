// The "control" named service of the loopback server program: a client
// changes faults while the server runs. Its body is a text
//   fault=<fault>[&scope=connection|inet|http]
// (fault names as on the command line, e.g. "fault=delay=250"): scope
// "connection" (the default) sets the caller's own connection from after
// this answer on, "inet" and "http" the fault of the server's new
// connections. Answered "ok"; an unknown fault or scope is a server error.
#pragma once

#include "loopback/http5x.h"
#include "loopback/inet.h"

namespace lbprogram {

void AddControlService(loopback::InetServer& inet, loopback::Http5xServer& http);

}  // namespace lbprogram
