// The device's network interfaces with their addresses and MAC addresses,
// and the operating-system name.
#pragma once

#include "safevcrt_net.h"
#include "wintypes.h"

#define LOCALADDR_MAX_ENTRIES 32
#define LOCALADDR_MAX_ADDRS 3
#define LOCALADDR_TYPE_LOOPBACK 24  // the interface named "lo"
#define LOCALADDR_TYPE_OTHER 6      // every other interface

typedef struct tagLOCALADDR {
    DWORD dwType;                            // LOCALADDR_TYPE_*
    char szName[128];                        // interface name
    char szDescription[128];                 // the name again
    BYTE abMac[6];                           // link-level address (zero when none)
    DWORD dwAddrCount;                       // at most LOCALADDR_MAX_ADDRS
    char aszAddrs[LOCALADDR_MAX_ADDRS][64];  // numeric address texts
} LOCALADDR, *LPLOCALADDR;

// Builds the process-wide interface table on the first call or when bRefresh
// is set, then returns entry nIndex, or NULL when nIndex is negative or not
// below the count. The table has no lock: build it (first call or refresh)
// before threads read it.
const LOCALADDR* GetLocalAddresses(BOOL bRefresh, int nIndex);
// The MAC of the first interface that owns the address; TRUE when one other
// than all zero was found.
BOOL GetMacOfAddress(const IPV6ADDR& addr, BYTE abMac[6]);
// The MAC of the first non-loopback interface whose MAC is not all zero, or
// a random pseudo MAC when there is none. Always TRUE.
BOOL GetPrimaryMac(BYTE abMac[6]);
// GetMacOfAddress, else GetPrimaryMac. Always TRUE.
BOOL GetLocalMac(const IPV6ADDR& addr, BYTE abMac[6]);
// The operating-system name reported by uname, cut to the buffer (an empty
// text when the system gives none). Returns lpBuffer.
LPSTR GetSystemName(LPSTR lpBuffer, int nSize);

// Builds the table from a list of interface records instead of the system's
// (the table's contents are then those records'): for tests of the table's
// rules. ifap is a struct ifaddrs list.
void BuildLocalAddressesFrom(const void* ifap);
