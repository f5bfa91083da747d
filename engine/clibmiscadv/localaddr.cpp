// The process-wide table of network interfaces, their addresses and MAC
// addresses, built from getifaddrs (link-level addresses come from its
// AF_PACKET entries).
#include "localaddr.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <cstring>

#include "safevcrt.h"

namespace {

LOCALADDR g_aEntries[LOCALADDR_MAX_ENTRIES];
int g_nEntries = 0;
BOOL g_bBuilt = FALSE;

BOOL IsZeroMac(const BYTE abMac[6]) {
    for (int i = 0; i < 6; i++)
        if (abMac[i] != 0) return FALSE;
    return TRUE;
}

void CopyName(char* lpDest, size_t nSize, const char* lpszName) {
    SafeSnprintf(lpDest, (int)nSize, "%s", lpszName);
}

// The link-level address of the named interface from the same list.
void FindMac(const struct ifaddrs* pList, const char* lpszName, BYTE abMac[6]) {
    std::memset(abMac, 0, 6);
    for (const struct ifaddrs* p = pList; p != NULL; p = p->ifa_next) {
        if (p->ifa_addr == NULL || p->ifa_addr->sa_family != AF_PACKET || p->ifa_name == NULL ||
            std::strcmp(p->ifa_name, lpszName) != 0)
            continue;
        const struct sockaddr_ll* pLink = reinterpret_cast<const struct sockaddr_ll*>(p->ifa_addr);
        const int n = pLink->sll_halen < 6 ? pLink->sll_halen : 6;
        std::memcpy(abMac, pLink->sll_addr, n);
        return;
    }
}

void BuildTable(const struct ifaddrs* pList) {
    std::memset(g_aEntries, 0, sizeof(g_aEntries));
    g_nEntries = 0;
    for (const struct ifaddrs* p = pList; p != NULL; p = p->ifa_next) {
        if (p->ifa_addr == NULL || p->ifa_name == NULL) continue;
        const int nFamily = p->ifa_addr->sa_family;
        if (nFamily != AF_INET && nFamily != AF_INET6) continue;

        // Normalised through the library's own parser and printer.
        char szText[64];
        const IPV6ADDR addr = SockAddrToIPv6Addr(p->ifa_addr);
        if (FormatIPAddress(addr, szText, sizeof(szText)) == NULL || szText[0] == 0) continue;
        char szNorm[64];
        FormatIPAddress(ParseIPAddress(szText), szNorm, sizeof(szNorm));

        LOCALADDR* pEntry = NULL;
        for (int i = 0; i < g_nEntries; i++) {
            if (strcasecmp(g_aEntries[i].szName, p->ifa_name) == 0) {
                pEntry = &g_aEntries[i];
                break;
            }
        }
        if (pEntry == NULL) {
            if (g_nEntries >= LOCALADDR_MAX_ENTRIES) continue;
            pEntry = &g_aEntries[g_nEntries++];
            CopyName(pEntry->szName, sizeof(pEntry->szName), p->ifa_name);
            CopyName(pEntry->szDescription, sizeof(pEntry->szDescription), p->ifa_name);
            pEntry->dwType = std::strcmp(p->ifa_name, "lo") == 0 ? LOCALADDR_TYPE_LOOPBACK
                                                                 : LOCALADDR_TYPE_OTHER;
            FindMac(pList, p->ifa_name, pEntry->abMac);
        }
        if (pEntry->dwAddrCount >= LOCALADDR_MAX_ADDRS) continue;
        BOOL bKnown = FALSE;
        for (DWORD i = 0; i < pEntry->dwAddrCount; i++)
            if (std::strcmp(pEntry->aszAddrs[i], szNorm) == 0) bKnown = TRUE;
        if (!bKnown) CopyName(pEntry->aszAddrs[pEntry->dwAddrCount++], 64, szNorm);
    }
    g_bBuilt = TRUE;
}

}  // namespace

void BuildLocalAddressesFrom(const void* ifap) {
    BuildTable(static_cast<const struct ifaddrs*>(ifap));
}

const LOCALADDR* GetLocalAddresses(BOOL bRefresh, int nIndex) {
    if (!g_bBuilt || bRefresh) {
        struct ifaddrs* pList = NULL;
        if (getifaddrs(&pList) != 0) pList = NULL;
        BuildTable(pList);
        if (pList != NULL) freeifaddrs(pList);
    }
    if (nIndex < 0 || nIndex >= g_nEntries) return NULL;
    return &g_aEntries[nIndex];
}

BOOL GetMacOfAddress(const IPV6ADDR& addr, BYTE abMac[6]) {
    std::memset(abMac, 0, 6);
    for (int i = 0;; i++) {
        const LOCALADDR* pEntry = GetLocalAddresses(FALSE, i);
        if (pEntry == NULL) return FALSE;
        for (DWORD j = 0; j < pEntry->dwAddrCount; j++) {
            if (CompareIPv6Addr(ParseIPAddress(pEntry->aszAddrs[j]), addr) == 0) {
                std::memcpy(abMac, pEntry->abMac, 6);
                return !IsZeroMac(abMac);
            }
        }
    }
}

BOOL GetPrimaryMac(BYTE abMac[6]) {
    for (int i = 0;; i++) {
        const LOCALADDR* pEntry = GetLocalAddresses(FALSE, i);
        if (pEntry == NULL) break;
        if (pEntry->dwType == LOCALADDR_TYPE_OTHER && !IsZeroMac(pEntry->abMac)) {
            std::memcpy(abMac, pEntry->abMac, 6);
            return TRUE;
        }
    }
    const UINT64 u64Mac = RandomMacAddress();
    for (int i = 0; i < 6; i++) abMac[i] = (BYTE)(u64Mac >> (8 * i));
    return TRUE;
}

BOOL GetLocalMac(const IPV6ADDR& addr, BYTE abMac[6]) {
    if (GetMacOfAddress(addr, abMac)) return TRUE;
    return GetPrimaryMac(abMac);
}

LPSTR GetSystemName(LPSTR lpBuffer, int nSize) {
    if (lpBuffer == NULL || nSize < 1) return lpBuffer;
    struct utsname name;
    if (uname(&name) != 0) name.sysname[0] = 0;
    SafeSnprintf(lpBuffer, nSize, "%s", name.sysname);
    return lpBuffer;
}
