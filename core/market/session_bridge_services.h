// What the quote-side models ask of the session bridge: the host that the
// session of a type is connected to. The bridge implements it; tests hand in
// a small fake.
#pragma once

#include <cstdint>
#include <string>

namespace core {

struct ConnectAddr {
    std::string ip;
    std::string port;
};

class SessionBridgeServices {
public:
    virtual ~SessionBridgeServices() = default;
    // The "ip" and "port" texts of the host of the session of that type
    // (0 the quote session); empty texts when it is not known.
    virtual ConnectAddr GetCurentConnectAddr(int32_t nSessionType) = 0;
};

}  // namespace core
