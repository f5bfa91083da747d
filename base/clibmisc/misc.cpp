// Memory helpers of the Win32-style layer. Every block comes from the C
// heap, so MemFree, SafeFree and free() are interchangeable.
#include <cstdlib>
#include <cstring>

#include "gnu2win.h"
#include "safevcrt.h"

void* MemAlloc(size_t nSize, LPCSTR /*lpszSource*/, int /*nLine*/) { return malloc(nSize); }

void* MemRealloc(void* lpMem, size_t nSize, LPCSTR /*lpszSource*/, int /*nLine*/) {
    return realloc(lpMem, nSize);
}

void MemFree(void* lpMem, LPCSTR /*lpszSource*/, int /*nLine*/) { free(lpMem); }

void* SafeMalloc(int nSize) {
    if (nSize < 1) return nullptr;
    return malloc(static_cast<size_t>(nSize));
}

int SafeFree(void* lpMem) {
    if (lpMem != nullptr) free(lpMem);
    return 0;
}

void* MemDup(const void* lpSource, int nSize) {
    if (nSize < 1) return nullptr;
    void* lpTarget = malloc(static_cast<size_t>(nSize));
    if (!CLIBVERIFY_AT("clibmisc/misc", 28, lpTarget != nullptr, "lpTarget!=NULL")) return nullptr;
    if (lpSource != nullptr) {
        memcpy(lpTarget, lpSource, static_cast<size_t>(nSize));
    } else {
        memset(lpTarget, 0, static_cast<size_t>(nSize));
    }
    return lpTarget;
}

LPSTR StrDup(LPCSTR lpszSource) {
    if (lpszSource == nullptr) lpszSource = "";
    size_t nLen = strlen(lpszSource);
    LPSTR lpszTarget = static_cast<LPSTR>(malloc(nLen + 1));
    if (!CLIBVERIFY_AT("clibmisc/misc", 39, lpszTarget != nullptr, "lpszTarget!=NULL")) {
        return nullptr;
    }
    memcpy(lpszTarget, lpszSource, nLen + 1);
    return lpszTarget;
}

BOOL IsValidPointer(const void* lpMem, int /*nSize*/, BOOL /*bWritable*/) {
    return lpMem != nullptr ? TRUE : FALSE;
}
