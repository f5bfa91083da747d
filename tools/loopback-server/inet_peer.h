// What the INET server keeps per connection.
#pragma once

#include "loopback/inet.h"

namespace loopback {

struct InetServer::Peer {
    Protection protection;
    uint16_t client_type = 0;  // from the loader or touch
    uint8_t encrypt_lv = 0;    // from the touch
    bool touched = false;
    bool key_exchanged = false;
    bool rpc_logged_in = false;  // the RPC login of the connection
    // An account check passed on the connection ("checkacc", or a user's
    // check-user login by password or token).
    bool account_checked = false;
    // The account logged in on the connection (empty: none).
    std::string user;
    // The real-time Hong Kong quote login succeeded on the connection: its
    // Hong Kong quotes are real-time, else delayed.
    bool hong_kong_real_time = false;
};

}  // namespace loopback
