// Whole-file reads and writes.
#include "wholefile.h"

#include <cstdio>

#include "gnu2win.h"

LPBYTE ReadWholeFile(LPCSTR lpszPath, DWORD* pdwSize) {
    if (pdwSize != NULL) *pdwSize = 0;
    if (lpszPath == NULL || lpszPath[0] == 0) return NULL;
    FILE* fp = std::fopen(lpszPath, "rb");
    if (fp == NULL) return NULL;
    LPBYTE lpBuffer = NULL;
    long nSize = -1;
    if (std::fseek(fp, 0, SEEK_END) == 0) nSize = std::ftell(fp);
    if (nSize > 0 && nSize < 0x7FFFFFFF && std::fseek(fp, 0, SEEK_SET) == 0) {
        lpBuffer = static_cast<LPBYTE>(SafeMalloc((int)nSize));
        const size_t nRead = lpBuffer != NULL ? std::fread(lpBuffer, 1, (size_t)nSize, fp) : 0;
        if (nRead == 0) {
            SafeFree(lpBuffer);
            lpBuffer = NULL;
        } else if (pdwSize != NULL) {
            *pdwSize = (DWORD)nRead;
        }
    }
    std::fclose(fp);
    return lpBuffer;
}

BOOL WriteWholeFile(LPCSTR lpszPath, const void* lpBuffer, DWORD dwLength) {
    if (lpszPath == NULL || lpszPath[0] == 0) return FALSE;
    FILE* fp = std::fopen(lpszPath, "wb");
    if (fp == NULL) return FALSE;
    const BOOL bOK =
        dwLength == 0 || (lpBuffer != NULL && std::fwrite(lpBuffer, 1, dwLength, fp) == dwLength);
    return std::fclose(fp) == 0 && bOK;
}
