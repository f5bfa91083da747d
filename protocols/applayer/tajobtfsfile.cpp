// What the file-service jobs share: remote path fields and MD5 digests of
// local files.
#include <cstring>
#include <new>

#include "md5util.h"
#include "safevcrt.h"
#include "tajobtfs.h"

void TAFSRemotePath(CClibString& strOut, LPCSTR lpszPath) {
    strOut = lpszPath != NULL ? lpszPath : "";
    const int n = strOut.GetLength();
    LPSTR p = strOut.GetBuffer(n);
    for (int i = 0; i < n; ++i)
        if (p[i] == '/' || p[i] == '\\') p[i] = '|';
    strOut.ReleaseBuffer(n);
}

void TAFSPathField(LPBYTE lpField, LPCSTR lpszPath) {
    memset(lpField, 0, TAFS_PATH_FIELD);
    if (lpszPath == NULL) return;
    const size_t n = strnlen(lpszPath, TAFS_PATH_FIELD);
    memcpy(lpField, lpszPath, n);
}

BOOL TAFSFileDigest(FILE* pFile, char szHex[TAFS_DIGEST_CHARS + 1]) {
    szHex[0] = 0;
    if (pFile == NULL || fflush(pFile) != 0 || fseeko(pFile, 0, SEEK_SET) != 0) return FALSE;
    MD5Context context;
    MD5Init(&context);
    // Large reads: with 4 KiB ones the system calls cost about half as much
    // as the digest itself. The small buffer serves when memory is short.
    const size_t cbLarge = 1 << 16;
    BYTE abSmall[4096];
    LPBYTE lpLarge = new (std::nothrow) BYTE[cbLarge];
    LPBYTE lpChunk = lpLarge != NULL ? lpLarge : abSmall;
    const size_t cbChunk = lpLarge != NULL ? cbLarge : sizeof(abSmall);
    for (;;) {
        const size_t n = fread(lpChunk, 1, cbChunk, pFile);
        if (n > 0) MD5Update(&context, lpChunk, (DWORD)n);
        if (n < cbChunk) break;
    }
    delete[] lpLarge;
    if (ferror(pFile)) return FALSE;
    BYTE abDigest[16];
    MD5Final(abDigest, &context);
    TAFSDigestHex(abDigest, szHex);
    return TRUE;
}

void TAFSDigestHex(const BYTE abDigest[16], char szHex[TAFS_DIGEST_CHARS + 1]) {
    for (int i = 0; i < 16; ++i) SafeSnprintf(szHex + i * 2, 3, "%02X", (unsigned)abDigest[i]);
}

BOOL TAFSSameDigest(const char* lpA, const char* lpB) {
    for (int i = 0; i < TAFS_DIGEST_CHARS; ++i) {
        char a = lpA[i], b = lpB[i];
        if (a >= 'a' && a <= 'z') a = (char)(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = (char)(b - 'a' + 'A');
        if (a != b) return FALSE;
    }
    return TRUE;
}
