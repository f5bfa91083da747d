// The server-info answer over arbitrary bodies: the profile, the server
// lists, the names and every extension item must be read within the body
// and within each item. The address mode is kept away from 2 so that no
// public-address query leaves the process.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "trading_peer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TradingPeerFixture f;
    std::vector<BYTE> body(data, data + size);
    if (body.size() > 17 && body[17] == 2) body[17] = 1;
    f.peer->ApplyServerInfo(nullptr, body.data(), (DWORD)body.size());
    for (int i = 0; i < 3; ++i) {
        const TCSERVERLIST& list = f.peer->GetServerList(i);
        if (list.cbLength % CTcPeer::ServerRecordSize(i) != 0) __builtin_trap();
    }
    if (strnlen(f.peer->m_Profile.szName, sizeof(f.peer->m_Profile.szName)) ==
        sizeof(f.peer->m_Profile.szName))
        __builtin_trap();
    return 0;
}
