// The bytes of a proxy handshake: the requests a client sends a proxy (HTTP
// CONNECT, SOCKS4, SOCKS4A, SOCKS5 with or without a login, the relay
// proxy's "CONNECT "/"PROXYTO ") and the reading of its replies. No I/O
// here: the peer runs the handshake asynchronously on its I/O thread, the
// fastest-host probe synchronously on its worker, both through these two
// calls, so that the handshake's bytes are made and read in one place.
//
// A handshake of one proxy is a chain of sub-stages (the peer's step is
// 10 + 23 * proxy number + sub-stage): a request is built (2-8), sent (odd
// 9-21) and its reply read (the send's sub-stage + 1).
#pragma once

#include "safevcrt_net.h"
#include "wintypes.h"

// Library errors of the handshake (error type SKEP_ERRTYPE_LIBRARY).
#define SKEP_LIBERR_PROXY_BUILD 1      // the request could not be built
#define SKEP_LIBERR_PROXY_TYPE 3       // unknown proxy type
#define SKEP_LIBERR_PROXY_NO_AUTH 4    // SOCKS5 asks for a login none is set for
#define SKEP_LIBERR_PROXY_STAGE 8      // a reply at an unexpected stage
#define SKEP_LIBERR_PROXY_REFUSED 9    // refused, or no valid answer
#define SKEP_LIBERR_SOCKS5_CONNECT 10  // the SOCKS5 connect request failed
#define SKEP_LIBERR_SOCKS5_METHOD 11   // unsupported method or bound address

// A handshake request never reaches this size.
#define SKEP_PROXY_MAX_REQUEST 4096

// Sub-stages of one proxy's handshake.
enum : DWORD {
    SKEP_PROXYSUB_HTTP_BUILD = 2,
    SKEP_PROXYSUB_SOCKS4_BUILD = 3,
    SKEP_PROXYSUB_SOCKS4A_BUILD = 4,
    SKEP_PROXYSUB_GREETING_BUILD = 5,
    SKEP_PROXYSUB_LOGIN_BUILD = 6,
    SKEP_PROXYSUB_SOCKS5_CONNECT_BUILD = 7,
    SKEP_PROXYSUB_RELAY_BUILD = 8,
    SKEP_PROXYSUB_HTTP_SEND = 9,
    SKEP_PROXYSUB_HTTP_REPLY = 10,
    SKEP_PROXYSUB_SOCKS4_SEND = 11,
    SKEP_PROXYSUB_SOCKS4_REPLY = 12,
    SKEP_PROXYSUB_SOCKS4A_SEND = 13,
    SKEP_PROXYSUB_SOCKS4A_REPLY = 14,
    SKEP_PROXYSUB_GREETING_SEND = 15,
    SKEP_PROXYSUB_GREETING_REPLY = 16,
    SKEP_PROXYSUB_LOGIN_SEND = 17,
    SKEP_PROXYSUB_LOGIN_REPLY = 18,
    SKEP_PROXYSUB_SOCKS5_CONNECT_SEND = 19,
    SKEP_PROXYSUB_SOCKS5_CONNECT_REPLY = 20,
    SKEP_PROXYSUB_RELAY_SEND = 21,
    SKEP_PROXYSUB_RELAY_REPLY = 22,
    SKEP_PROXYSUB_COUNT = 23,
};

// Proxy types.
enum : LONG {
    SKEP_PROXY_HTTP = 1,
    SKEP_PROXY_SOCKS4 = 2,
    SKEP_PROXY_SOCKS4A = 3,
    SKEP_PROXY_SOCKS5 = 4,
    SKEP_PROXY_RELAY_CONNECT = 5,
    SKEP_PROXY_RELAY_PROXYTO = 6,
};

// One proxy and the next hop it is asked for a tunnel to.
typedef struct tagSKEPPROXYHOP {
    LONG nType;
    BYTE bAuth;  // send the login below
    char szUser[33];
    char szPassword[33];
    char szDomain[129];  // HTTP: a realm for the authentication lines
    BYTE bResolves;      // SOCKS5: the proxy resolves host names
    char szHost[256];    // the next hop
    DWORD dwPort;
} SKEPPROXYHOP;

// What a handshake call decided.
enum SKEPPROXYSTEP {
    SKEPPROXY_FAILED,  // dwErrorType, dwError say why
    SKEPPROXY_SEND,    // send abRequest at sub-stage dwSendSub (after taking cbReply bytes)
    SKEPPROXY_MORE,    // the reply is not complete: read more
    SKEPPROXY_DONE,    // the reply (cbReply bytes) is accepted: the tunnel stands
};

typedef struct tagSKEPPROXYOUT {
    BYTE abRequest[SKEP_PROXY_MAX_REQUEST];
    DWORD cbRequest;
    DWORD dwSendSub;
    DWORD dwBuildSub;  // the sub-stage the request was built at
    DWORD cbReply;     // reply bytes taken from the front of what was held
    DWORD dwErrorType;
    DWORD dwError;
    BYTE bRelayAddr;  // a relay reply reported the client's address
    IPV6ADDR relayAddr;
} SKEPPROXYOUT;

// The first request of the proxy's handshake (SEND or FAILED).
SKEPPROXYSTEP SkepProxyStart(const SKEPPROXYHOP& hop, SKEPPROXYOUT* pOut);

// Reads the reply bytes held (cbHeld of them, in a buffer of cbRoom) at the
// reply sub-stage dwSub: MORE, SEND (the next request of the same proxy),
// DONE or FAILED. A sub-stage that is not a reply's fails with
// SKEP_LIBERR_PROXY_STAGE.
SKEPPROXYSTEP SkepProxyReply(const SKEPPROXYHOP& hop, DWORD dwSub, const BYTE* lpHeld, DWORD cbHeld,
                             DWORD cbRoom, SKEPPROXYOUT* pOut);
