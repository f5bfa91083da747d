// Names of the trading cache files.
#include "tccachenames.h"

#include <stdio.h>
#include <string.h>

#include "safevcrt_text.h"

LPSTR TcHostCacheName(LPSTR lpBuffer, int nSize, LPCSTR lpszHost, DWORD dwPort) {
    snprintf(lpBuffer, (size_t)nSize, "HOST-%s(%d)-2.TCS", lpszHost != NULL ? lpszHost : "",
             (int)dwPort);
    return lpBuffer;
}

LPSTR TcEntryCacheName(LPSTR lpBuffer, int nSize, DWORD dwQsid, DWORD dwBranch) {
    snprintf(lpBuffer, (size_t)nSize, "%d-ENTRY-%04d-2.TCS", (int)dwQsid, (int)dwBranch);
    return lpBuffer;
}

LPSTR TcBranchCacheName(LPSTR lpBuffer, int nSize, DWORD dwQsid, DWORD dwBranch) {
    snprintf(lpBuffer, (size_t)nSize, "%d-BRANCH-%08d-2.TCS", (int)dwQsid, (int)dwBranch);
    return lpBuffer;
}

LPSTR TcEncodeUserID(LPCSTR lpszUserID, LPSTR lpBuffer, int nSize) {
    if (lpBuffer == NULL || nSize < 1) return lpBuffer;
    lpBuffer[0] = 0;
    if (lpszUserID == NULL) return lpBuffer;
    BYTE abPlain[TCCACHE_USERID_MAX + 1];
    const size_t n = strnlen(lpszUserID, TCCACHE_USERID_MAX);
    memcpy(abPlain, lpszUserID, n);
    // Each byte is combined with the byte after it (the last with the
    // first); a single byte stays as it is. The same id gives the same name
    // on every run.
    BYTE abScrambled[TCCACHE_USERID_MAX + 1];
    for (size_t i = 0; i < n; ++i)
        abScrambled[i] = n > 1 ? (BYTE)(abPlain[i] ^ abPlain[(i + 1) % n]) : abPlain[i];
    char szBase64[(TCCACHE_USERID_MAX + 2) / 3 * 4 + 1] = "";
    if (Base64Encode(abScrambled, (int)n, szBase64, (int)sizeof(szBase64)) < 0) return lpBuffer;
    // Base64 uses "/", which would name a subfolder; "-" is not among its
    // characters.
    for (char* p = szBase64; *p != 0; ++p)
        if (*p == '/') *p = '-';
    snprintf(lpBuffer, (size_t)nSize, "%s", szBase64);
    return lpBuffer;
}

LPSTR TcUserCacheName(LPSTR lpBuffer, int nSize, DWORD dwQsid, DWORD dwBranch, LPCSTR lpszUserID) {
    char szEncoded[96];
    TcEncodeUserID(lpszUserID, szEncoded, sizeof(szEncoded));
    snprintf(lpBuffer, (size_t)nSize, "%d-USER-%d-%s-2.TCS", (int)dwQsid, (int)dwBranch, szEncoded);
    return lpBuffer;
}
