// The proxy handshake's reply reader over arbitrary replies: the first byte
// picks the reply sub-stage (and the login flag), the rest is what the proxy
// sent. The reply is read from a copy of exactly its bytes, so a read past
// them is caught; a taken reply must lie within the bytes held, and a next
// request within its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "skepproxyshake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const DWORD kReplies[] = {
        SKEP_PROXYSUB_HTTP_REPLY,    SKEP_PROXYSUB_SOCKS4_REPLY,
        SKEP_PROXYSUB_SOCKS4A_REPLY, SKEP_PROXYSUB_GREETING_REPLY,
        SKEP_PROXYSUB_LOGIN_REPLY,   SKEP_PROXYSUB_SOCKS5_CONNECT_REPLY,
        SKEP_PROXYSUB_RELAY_REPLY,   SKEP_PROXYSUB_HTTP_SEND,  // not a reply's
    };
    const DWORD dwSub = kReplies[data[0] % 8];
    SKEPPROXYHOP hop;
    memset(&hop, 0, sizeof(hop));
    hop.nType = SKEP_PROXY_SOCKS5;
    hop.bAuth = (data[0] & 0x80) != 0;
    strcpy(hop.szUser, "trader");
    strcpy(hop.szPassword, "secret7");
    strcpy(hop.szHost, "127.0.0.1");
    hop.bResolves = (data[0] & 0x40) != 0;
    hop.dwPort = 7709;
    const std::vector<uint8_t> held(data + 1, data + size);
    SKEPPROXYOUT* out = new SKEPPROXYOUT;
    const SKEPPROXYSTEP step =
        SkepProxyReply(hop, dwSub, held.data(), (DWORD)held.size(), 4096, out);
    if ((step == SKEPPROXY_DONE || step == SKEPPROXY_SEND) && out->cbReply > held.size()) abort();
    if (step == SKEPPROXY_SEND && (out->cbRequest == 0 || out->cbRequest >= SKEP_PROXY_MAX_REQUEST))
        abort();
    delete out;
    return 0;
}
