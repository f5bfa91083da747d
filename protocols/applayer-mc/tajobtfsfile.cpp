// What the file-service jobs share: path settings, remote path fields, the
// upload head and MD5 digests of local files.
#include <cstring>
#include <new>

#include "hextext.h"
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

BOOL TAFSSetPaths(LPCSTR lpszName, va_list& args, CClibString& strRemote, CClibString& strLocal,
                  BYTE* pbOverwrite) {
    if (strcmp(lpszName, "TFSParam") == 0) {
        TAFSRemotePath(strRemote, va_arg(args, LPCSTR));
        LPCSTR lpszLocal = va_arg(args, LPCSTR);
        strLocal = lpszLocal != NULL ? lpszLocal : "";
        if (pbOverwrite != NULL) *pbOverwrite = va_arg(args, DWORD) != 0 ? 1 : 0;
    } else if (strcmp(lpszName, "TFSParamRemotePath") == 0) {
        TAFSRemotePath(strRemote, va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "TFSParamLocalPath") == 0) {
        LPCSTR lpszLocal = va_arg(args, LPCSTR);
        strLocal = lpszLocal != NULL ? lpszLocal : "";
    } else if (pbOverwrite != NULL && strcmp(lpszName, "TFSParamCover") == 0) {
        *pbOverwrite = va_arg(args, DWORD) != 0 ? 1 : 0;
    } else {
        return FALSE;
    }
    return TRUE;
}

void TAFSUploadHeadBody(BYTE abBody[TAFS_UPLOAD_HEAD_BODY], BYTE bOverwrite, LPCSTR lpszRemote,
                        const char szDigest[TAFS_DIGEST_CHARS + 1], UINT64 u64FullSize,
                        DWORD dwBlockSize) {
    memset(abBody, 0, TAFS_UPLOAD_HEAD_BODY);
    const WORD wSub = TAFS_SUB_UPLOAD_HEAD;
    const DWORD dwCount = (DWORD)((u64FullSize + dwBlockSize - 1) / dwBlockSize);
    memcpy(abBody, &wSub, 2);
    abBody[2] = bOverwrite;
    TAFSPathField(abBody + 3, lpszRemote);
    memcpy(abBody + 259, szDigest, TAFS_DIGEST_CHARS + 1);
    memcpy(abBody + 291, &u64FullSize, 8);
    memcpy(abBody + 299, &dwCount, 4);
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
    *HexEncode(abDigest, 16, szHex, true) = '\0';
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
