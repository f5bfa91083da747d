// What the trading server keeps per connection.
#pragma once

#include "loopback/trading.h"

namespace loopback {

struct TradingServer::Peer {
    Protection protection;
    bool keyed = false;      // the session cipher is on
    bool logged_in = false;  // the identity check passed
    uint32_t session = 0;    // the session number the identity answer gave
    std::string account;
};

// Little-endian writes at an offset of a byte vector, which grows to hold
// them (reads go through ByteReader's offset reads).
inline void TcPut(Bytes& b, size_t at, int width, uint32_t v) {
    if (b.size() < at + static_cast<size_t>(width)) b.resize(at + static_cast<size_t>(width), 0);
    for (int i = 0; i < width; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace loopback
