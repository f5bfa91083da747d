// Host names and address texts to the library's 16-byte address.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

#include "sockapi.h"

IPV6ADDR NoneAddress() {
    IPV6ADDR addr;
    std::memset(addr.bytes, 0xFF, sizeof(addr.bytes));
    return addr;
}

BOOL IsUnresolvedAddress(const IPV6ADDR& addr) {
    BOOL bZero = TRUE, bOnes = TRUE;
    for (BYTE b : addr.bytes) {
        if (b != 0) bZero = FALSE;
        if (b != 0xFF) bOnes = FALSE;
    }
    return bZero || bOnes;
}

namespace {

// The address a literal text names; the all-ones address for a text that is
// not a literal address.
IPV6ADDR ParseLiteral(LPCSTR lpszHost) {
    BYTE abAddr[16];
    if (inet_pton(AF_INET, lpszHost, abAddr) == 1 || inet_pton(AF_INET6, lpszHost, abAddr) == 1)
        return ParseIPAddress(lpszHost);
    return NoneAddress();
}

}  // namespace

IPV6ADDR ResolveHost(LPCSTR lpszHost, BOOL bLookup) {
    if (lpszHost == NULL) lpszHost = "";
    const IPV6ADDR parsed = ParseLiteral(lpszHost);
    if (!IsUnresolvedAddress(parsed) || !bLookup) return parsed;

    struct addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* pResult = NULL;
    if (getaddrinfo(lpszHost, NULL, &hints, &pResult) != 0 || pResult == NULL) {
        if (pResult != NULL) freeaddrinfo(pResult);
        return NoneAddress();
    }
    IPV6ADDR addr = parsed;
    if (pResult->ai_addr != NULL &&
        (pResult->ai_family == AF_INET || pResult->ai_family == AF_INET6))
        addr = SockAddrToIPv6Addr(pResult->ai_addr);
    freeaddrinfo(pResult);
    return addr;
}
