#include "session_resolver.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "safevcrt.h"

int SessionListNameServers(char* pBuffer, size_t nSize) {
    return SessionListNameServersFrom("/etc/resolv.conf", pBuffer, nSize);
}

int SessionListNameServersFrom(const char* lpszPath, char* pBuffer, size_t nSize) {
    if (pBuffer == nullptr || nSize == 0) return 0;
    pBuffer[0] = '\0';
    FILE* pFile = OpenLibraryFile(lpszPath, "r");
    if (pFile == nullptr) return 0;
    int nCount = 0;
    size_t nUsed = 0;
    char szLine[512];
    while (fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        char szKey[32], szAddress[256];
        if (sscanf(szLine, "%31s %255s", szKey, szAddress) != 2) continue;
        if (strcmp(szKey, "nameserver") != 0) continue;
        // A scope suffix (fe80::1%eth0) is not part of the address.
        char szPlain[256];
        SafeSnprintf(szPlain, sizeof(szPlain), "%s", szAddress);
        if (char* pScope = strchr(szPlain, '%')) *pScope = '\0';
        unsigned char addr[16];
        if (inet_pton(AF_INET, szPlain, addr) != 1 && inet_pton(AF_INET6, szPlain, addr) != 1)
            continue;
        const int n = snprintf(pBuffer + nUsed, nSize - nUsed, "%s\n", szAddress);
        if (n < 0 || (size_t)n >= nSize - nUsed) {
            pBuffer[nUsed] = '\0';
            break;
        }
        nUsed += (size_t)n;
        ++nCount;
    }
    fclose(pFile);
    return nCount;
}
