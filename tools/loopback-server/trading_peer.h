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

// Little-endian reads and writes at an offset of a byte vector; reads past
// the end give 0 (callers check lengths first where it matters).
inline uint32_t TcGet(const Bytes& b, size_t at, int width) {
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | (at + i < b.size() ? b[at + static_cast<size_t>(i)] : 0u);
    return v;
}
inline void TcPut(Bytes& b, size_t at, int width, uint32_t v) {
    if (b.size() < at + static_cast<size_t>(width)) b.resize(at + static_cast<size_t>(width), 0);
    for (int i = 0; i < width; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace loopback
