// Network-address and MAC helpers of the safe C runtime.
#include "safevcrt_net.h"

#include <netinet/in.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "safevcrt.h"
#include "safevcrt_text.h"

namespace {

// Copies lpszText without its blanks into szOut. FALSE when the result does
// not fit: such a text is no address.
BOOL CopyWithoutBlanks(LPCSTR lpszText, char* szOut, size_t nSize) {
    size_t n = 0;
    for (const char* p = lpszText; *p != '\0'; ++p) {
        if (*p == ' ') continue;
        if (n + 1 >= nSize) return FALSE;
        szOut[n++] = *p;
    }
    szOut[n] = '\0';
    return TRUE;
}

const size_t kMaxAddressText = 256;

// The IPv6 colon form: up to 8 fields, an empty field marking the "::" gap.
IPV6ADDR ParseIPv6Text(LPCSTR lpszText) {
    IPV6ADDR addr = {};
    char szCopy[kMaxAddressText];
    if (!CopyWithoutBlanks(lpszText, szCopy, sizeof(szCopy))) return addr;
    // Eight groups at most; a "::" at the start or the end stands for one
    // more (empty) field, so nine fields are accepted there. That is the form
    // FormatIPAddress gives an address whose first or last group alone is 0.
    LPSTR fields[9];
    int nFields = SplitFields(szCopy, ':', FALSE, fields, 9);
    if (nFields <= 0) return addr;
    if (nFields == 9 && !(fields[0][0] == '\0' && fields[1][0] == '\0') &&
        !(fields[7][0] == '\0' && fields[8][0] == '\0')) {
        return addr;
    }
    bool bGap = false;
    for (int i = 0; i < nFields; ++i) {
        size_t nLength = strlen(fields[i]);
        if (nLength == 0) {
            bGap = true;
            continue;
        }
        // Right-aligned into four digits; a longer field gives its first four.
        char szGroup[5] = "0000";
        if (nLength > 4) nLength = 4;
        memcpy(szGroup + 4 - nLength, fields[i], nLength);
        DWORD dwGroup = DWORD(strtoul(szGroup, NULL, 16));
        int nPos = bGap ? i + 8 - nFields : i;
        addr.bytes[2 * nPos] = BYTE(dwGroup >> 8);
        addr.bytes[2 * nPos + 1] = BYTE(dwGroup);
    }
    return addr;
}

inline DWORD IPv4FromBytes(BYTE a, BYTE b, BYTE c, BYTE d) {
    const BYTE bytes[4] = {a, b, c, d};
    DWORD dw;
    memcpy(&dw, bytes, 4);
    return dw;
}

UINT64 MacFromBytes(const BYTE bytes[6]) {
    UINT64 nMac = 0;
    memcpy(&nMac, bytes, 6);
    return nMac;
}

}  // namespace

DWORD ParseIPv4(LPCSTR lpszText) {
    if (lpszText == NULL) return 0;
    char szCopy[kMaxAddressText];
    if (!CopyWithoutBlanks(lpszText, szCopy, sizeof(szCopy))) return 0;
    LPSTR fields[4];
    if (SplitFields(szCopy, '.', FALSE, fields, 4) != 4) return 0;
    return IPv4FromBytes(BYTE(atol(fields[0])), BYTE(atol(fields[1])), BYTE(atol(fields[2])),
                         BYTE(atol(fields[3])));
}

void CopyIPv4(DWORD dwSource, DWORD* lpDest) {
    if (lpDest != NULL) *lpDest = dwSource;
}

DWORD SockAddrGetIPv4(const struct sockaddr* lpAddr) {
    if (lpAddr == NULL) return 0;
    struct sockaddr_in sin;
    memcpy(&sin, lpAddr, sizeof(sin));
    return sin.sin_addr.s_addr;
}

IPV6ADDR SockAddrToIPv6Addr(const struct sockaddr* lpAddr) {
    IPV6ADDR addr = {};
    if (lpAddr == NULL) return addr;
    if (lpAddr->sa_family == AF_INET) {
        DWORD dw = SockAddrGetIPv4(lpAddr);
        return IPv4ToIPv6Addr(&dw);
    }
    struct sockaddr_in6 sin6;
    memcpy(&sin6, lpAddr, sizeof(sin6));
    memcpy(addr.bytes, &sin6.sin6_addr, 16);
    return addr;
}

IPV6ADDR IPv4ToIPv6Addr(const DWORD* lpIPv4) {
    IPV6ADDR addr = {};
    if (lpIPv4 != NULL) memcpy(addr.bytes + 12, lpIPv4, 4);
    return addr;
}

IPV6ADDR ParseIPAddress(LPCSTR lpszText) {
    IPV6ADDR addr = {};
    if (lpszText == NULL) return addr;
    if (strchr(lpszText, '.') != NULL) {
        DWORD dw = ParseIPv4(lpszText);
        return IPv4ToIPv6Addr(&dw);
    }
    if (strchr(lpszText, ':') != NULL) return ParseIPv6Text(lpszText);
    return addr;
}

void IPv6AddrToSockAddr(const IPV6ADDR& addr, WORD wPort, int nFamily, struct sockaddr* lpRecord,
                        socklen_t* lpLength) {
    if (lpRecord == NULL) return;
    if (nFamily == 0) nFamily = IsIPv4Address(addr) ? AF_INET : AF_INET6;
    // Only the fields named are written; the rest of the caller's record
    // (padding, flow information, scope) is left as it is.
    if (nFamily == AF_INET) {
        struct sockaddr_in* sin = reinterpret_cast<struct sockaddr_in*>(lpRecord);
        sin->sin_family = AF_INET;
        sin->sin_port = htons(wPort);
        sin->sin_addr.s_addr = IPv6AddrToIPv4(addr);
        if (lpLength != NULL) *lpLength = sizeof(struct sockaddr_in);
        return;
    }
    struct sockaddr_in6* sin6 = reinterpret_cast<struct sockaddr_in6*>(lpRecord);
    sin6->sin6_family = sa_family_t(nFamily);
    sin6->sin6_port = htons(wPort);
    memcpy(&sin6->sin6_addr, addr.bytes, 16);
    if (lpLength != NULL) *lpLength = sizeof(struct sockaddr_in6);
}

BOOL IsIPv4Address(const IPV6ADDR& addr) {
    for (int i = 0; i < 12; ++i) {
        if (addr.bytes[i] != 0) return FALSE;
    }
    return TRUE;
}

DWORD IPv6AddrToIPv4(const IPV6ADDR& addr) {
    if (!IsIPv4Address(addr)) return 0;
    const BYTE* b = addr.bytes + 12;
    if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 1) return IPv4FromBytes(127, 0, 0, 1);
    return IPv4FromBytes(b[0], b[1], b[2], b[3]);
}

void CopyIPv6Addr(const IPV6ADDR& addr, IPV6ADDR* lpDest) {
    if (lpDest != NULL) *lpDest = addr;
}

int CompareIPv6Addr(const IPV6ADDR& a, const IPV6ADDR& b) {
    for (int i = 0; i < 16; ++i) {
        if (a.bytes[i] != b.bytes[i]) return int(a.bytes[i]) - int(b.bytes[i]);
    }
    return 0;
}

LPSTR FormatIPAddress(const IPV6ADDR& addr, LPSTR lpBuffer, int nSize) {
    if (lpBuffer == NULL || nSize < 1) return lpBuffer;
    lpBuffer[0] = '\0';
    if (IsIPv4Address(addr)) {
        DWORD dw = IPv6AddrToIPv4(addr);
        const BYTE* b = reinterpret_cast<const BYTE*>(&dw);
        SafeSnprintf(lpBuffer, nSize, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
        return lpBuffer;
    }
    int groups[8];
    for (int i = 0; i < 8; ++i) groups[i] = addr.bytes[2 * i] << 8 | addr.bytes[2 * i + 1];
    // The longest run of zero groups, the earliest on equal lengths; a single
    // zero group is a run too.
    int nRunStart = -1, nRunLength = 0;
    for (int i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && groups[j] == 0) ++j;
        if (j - i > nRunLength) {
            nRunStart = i;
            nRunLength = j - i;
        }
        i = j;
    }
    char szText[48];
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        if (i == nRunStart) {
            // One ':' stands for the whole run; with the separator before the
            // next group (or the extra one at the end) it makes "::".
            szText[n++] = ':';
            i += nRunLength - 1;
            if (i == 7) szText[n++] = ':';
            continue;
        }
        if (i > 0) szText[n++] = ':';
        n += SafeSnprintf(szText + n, int(sizeof(szText)) - n, "%x", groups[i]);
    }
    szText[n] = '\0';
    SafeSnprintf(lpBuffer, nSize, "%s", szText);
    return lpBuffer;
}

BOOL IsPublicAddress(const IPV6ADDR& addr) {
    if (!IsIPv4Address(addr)) return !(addr.bytes[0] == 0xFE && addr.bytes[1] >= 0x80);
    DWORD dw = IPv6AddrToIPv4(addr);
    const BYTE* b = reinterpret_cast<const BYTE*>(&dw);
    if (dw == 0) return FALSE;
    if (b[0] == 127 || b[0] == 10 || b[0] == 169) return FALSE;
    if (b[0] == 172 && b[1] >= 16 && b[1] <= 31) return FALSE;
    if (b[0] == 192 && b[1] == 168) return FALSE;
    if (b[3] == 255) return FALSE;
    return TRUE;
}

UINT64 ParseMacAddress(LPCSTR lpszText) {
    if (lpszText == NULL) return 0;
    size_t nLength = strlen(lpszText);
    size_t nStep;
    if (nLength == 12) {
        nStep = 2;
    } else if (nLength == 17) {
        nStep = 3;
    } else {
        return 0;
    }
    BYTE bytes[6];
    for (size_t i = 0; i < 6; ++i) {
        HexToBytesN(lpszText + i * nStep, 2, bytes + i, 1);
    }
    return MacFromBytes(bytes);
}

LPSTR FormatMacAddress(UINT64 nMac, LPSTR lpBuffer, int nSize) {
    if (lpBuffer == NULL || nSize < 1) return lpBuffer;
    lpBuffer[0] = '\0';
    BYTE b[8];
    memcpy(b, &nMac, 8);
    SafeSnprintf(lpBuffer, nSize, "%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
    return lpBuffer;
}

UINT64 MakeMacFromIPv4(const DWORD* lpIPv4, BYTE bByte) {
    BYTE bytes[6] = {0xFF, bByte, 0, 0, 0, 0};
    if (lpIPv4 != NULL) memcpy(bytes + 2, lpIPv4, 4);
    return MacFromBytes(bytes);
}

UINT64 RandomMacAddress() {
    BYTE bytes[6] = {0xFF, 0xE0, 0, 0, 0, 0};
    size_t nDone = 0;
    while (nDone < 4) {
        ssize_t nGot = getrandom(bytes + 2 + nDone, 4 - nDone, 0);
        if (nGot < 0) {
            if (errno == EINTR) continue;
            ClibVerifyFailed("safevcrt", __LINE__, "getrandom(bytes+2,4,0)==4");
            break;
        }
        nDone += size_t(nGot);
    }
    return MacFromBytes(bytes);
}
