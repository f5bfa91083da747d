// Splitting, fields, trimming, cleaning and small string helpers of the safe
// C runtime. The coders (hexadecimal, base64, URL, JSON) and the number and
// version helpers live in safevcrt_text_codec.cpp and
// safevcrt_text_number.cpp.
#include "safevcrt_text.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "gnu2win.h"
#include "safevcrt.h"

namespace {

inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Removes blanks and tabs at both ends of a field in place.
void TrimField(LPSTR lpszField) {
    char* p = lpszField;
    while (IsBlankOrTab(*p)) ++p;
    size_t n = strlen(p);
    while (n > 0 && IsBlankOrTab(p[n - 1])) --n;
    if (p != lpszField) memmove(lpszField, p, n);
    lpszField[n] = '\0';
}

// The shared walk of SplitFields and SplitFieldsBy; the separator is the
// nSepLen bytes at lpSep.
int SplitAt(LPSTR lpszText, const char* lpSep, size_t nSepLen, BOOL bBracket, LPSTR* lppFields,
            int nMaxFields) {
    int nFields = 0;
    char* pStart = lpszText;
    char* p = lpszText;
    for (;;) {
        if (bBracket && *p == '[') {
            char* q = p + 1;
            int nDepth = 1;
            for (; *q != '\0'; ++q) {
                if (*q == '[') {
                    ++nDepth;
                } else if (*q == ']' && --nDepth == 0) {
                    break;
                }
            }
            if (*q == '\0') return -1;
            *p = ' ';
            *q = ' ';
            p = q + 1;
            continue;
        }
        bool bEnd = *p == '\0';
        if (bEnd || strncmp(p, lpSep, nSepLen) == 0) {
            if (nFields >= nMaxFields) return -1;
            lppFields[nFields++] = pStart;
            *p = '\0';
            if (bEnd) break;
            p += nSepLen;
            pStart = p;
            continue;
        }
        ++p;
    }
    for (int i = 0; i < nFields; ++i) TrimField(lppFields[i]);
    return nFields;
}

// Copies field nField of lpszText (separator of nSepLen bytes) into lpszDest.
LPSTR CopyField(LPCSTR lpszText, LPSTR lpszDest, int nSize, int nField, const char* lpSep,
                size_t nSepLen) {
    if (lpszDest == NULL || nSize < 1) return lpszDest;
    lpszDest[0] = '\0';
    if (lpszText == NULL) return lpszDest;
    // An empty separator never matches: the whole text is the only field.
    auto next = [&](const char* p) { return nSepLen != 0 ? strstr(p, lpSep) : NULL; };
    const char* p = lpszText;
    for (int i = 1; i < nField; ++i) {
        const char* q = next(p);
        if (q == NULL) return lpszDest;
        p = q + nSepLen;
    }
    const char* pEnd = next(p);
    size_t n = pEnd != NULL ? size_t(pEnd - p) : strlen(p);
    if (n > size_t(nSize - 1)) n = size_t(nSize - 1);
    memcpy(lpszDest, p, n);
    lpszDest[n] = '\0';
    return lpszDest;
}

inline char TextAsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c; }

}  // namespace

int SplitFields(LPSTR lpszText, char chSep, BOOL bBracket, LPSTR* lppFields, int nMaxFields) {
    if (lpszText == NULL || lppFields == NULL) return -1;
    return SplitAt(lpszText, &chSep, 1, bBracket, lppFields, nMaxFields);
}

int SplitFieldsBy(LPSTR lpszText, LPCSTR lpszSep, BOOL bBracket, LPSTR* lppFields, int nMaxFields) {
    if (lpszSep == NULL || *lpszSep == '\0') return 0;
    if (lpszText == NULL || lppFields == NULL) return -1;
    return SplitAt(lpszText, lpszSep, strlen(lpszSep), bBracket, lppFields, nMaxFields);
}

LPSTR GetField(LPCSTR lpszText, LPSTR lpszDest, int nSize, int nField, char chSep) {
    // A NUL separator matches only the end of the text: the whole text is the
    // first and only field.
    const char sep[2] = {chSep, '\0'};
    return CopyField(lpszText, lpszDest, nSize, nField, sep, chSep != '\0' ? 1 : 0);
}

LPSTR GetFieldBy(LPCSTR lpszText, LPSTR lpszDest, int nSize, int nField, LPCSTR lpszSep) {
    if (lpszSep == NULL) lpszSep = "";
    return CopyField(lpszText, lpszDest, nSize, nField, lpszSep, strlen(lpszSep));
}

LPSTR GetKeyValue(LPCSTR lpszText, LPSTR lpszDest, int nSize, LPCSTR lpszKey, LPCSTR lpszFieldSep,
                  char chKeySep) {
    if (lpszDest == NULL || nSize <= 0) {
        ClibVerifyFailed("safevcrt", 3000, "lpszDest!=NULL&&nSize>0");
        return lpszDest;
    }
    lpszDest[0] = '\0';
    if (lpszKey == NULL) lpszKey = "";
    char szField[260];
    char szKey[260];
    for (int nField = 1;; ++nField) {
        GetFieldBy(lpszText, szField, sizeof(szField), nField, lpszFieldSep);
        if (szField[0] == '\0') return lpszDest;
        const char* pSep = strchr(szField, chKeySep);
        size_t nKey = pSep != NULL ? size_t(pSep - szField) : strlen(szField);
        if (nKey > sizeof(szKey) - 1) nKey = sizeof(szKey) - 1;
        memcpy(szKey, szField, nKey);
        szKey[nKey] = '\0';
        TrimField(szKey);
        if (strcasecmp(szKey, lpszKey) != 0) continue;
        if (pSep == NULL) return lpszDest;
        const char* pValue = pSep + 1;
        const char* pEnd = strchr(pValue, chKeySep);
        size_t n = pEnd != NULL ? size_t(pEnd - pValue) : strlen(pValue);
        if (n > size_t(nSize - 1)) n = size_t(nSize - 1);
        memcpy(lpszDest, pValue, n);
        lpszDest[n] = '\0';
        return lpszDest;
    }
}

LPSTR TrimSpaces(LPSTR lpszText) {
    if (lpszText == NULL) return NULL;
    char* p = lpszText;
    while (*p == ' ') ++p;
    size_t n = strlen(p);
    while (n > 0 && p[n - 1] == ' ') --n;
    if (p != lpszText) memmove(lpszText, p, n);
    lpszText[n] = '\0';
    return lpszText;
}

LPSTR TrimBlanks(LPSTR lpszText) { return TrimSpaces(lpszText); }

LPSTR RemoveControlChars(LPSTR lpszText) {
    if (lpszText == NULL) return NULL;
    char* pOut = lpszText;
    for (const char* p = lpszText; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c <= 0x7E) *pOut++ = *p;
    }
    *pOut = '\0';
    return lpszText;
}

LPSTR RemoveChars(LPSTR lpszText, LPCSTR lpszSet) {
    if (lpszText == NULL || lpszSet == NULL || *lpszSet == '\0') return lpszText;
    char* pOut = lpszText;
    for (const char* p = lpszText; *p != '\0'; ++p) {
        if (strchr(lpszSet, *p) == NULL) *pOut++ = *p;
    }
    *pOut = '\0';
    return lpszText;
}

LPSTR StrUpper(LPSTR lpszText) {
    if (lpszText == NULL) return NULL;
    for (char* p = lpszText; *p != '\0'; ++p) *p = AsciiUpper(*p);
    return lpszText;
}

LPSTR StrLower(LPSTR lpszText) {
    if (lpszText == NULL) return NULL;
    for (char* p = lpszText; *p != '\0'; ++p) *p = TextAsciiLower(*p);
    return lpszText;
}

void StrLowerInPlace(LPSTR lpszText) { StrLower(lpszText); }

BOOL IsEmptyString(LPCSTR lpszText) { return lpszText == NULL || *lpszText == '\0'; }

BOOL StrEndsWith(LPCSTR lpszText, char ch) {
    if (lpszText == NULL || *lpszText == '\0') return FALSE;
    return lpszText[strlen(lpszText) - 1] == ch;
}

LPCSTR CharNextGB(LPCSTR lpszText) {
    if (lpszText == NULL) return NULL;
    if (static_cast<unsigned char>(lpszText[0]) >= 0xA0 && lpszText[1] != '\0') {
        return lpszText + 2;
    }
    return lpszText + 1;
}

LPCSTR FindBytes(LPCSTR lpBuffer, int nLength, LPCSTR lpszPattern) {
    if (lpBuffer == NULL) return NULL;
    if (lpszPattern == NULL || *lpszPattern == '\0') return lpBuffer;
    size_t nPattern = strlen(lpszPattern);
    if (nLength < 0 || nPattern > size_t(nLength)) return NULL;
    const char* pLast = lpBuffer + (size_t(nLength) - nPattern);
    for (const char* p = lpBuffer; p <= pLast; ++p) {
        p = static_cast<const char*>(memchr(p, lpszPattern[0], size_t(pLast - p) + 1));
        if (p == NULL) return NULL;
        if (memcmp(p, lpszPattern, nPattern) == 0) return p;
    }
    return NULL;
}

BOOL StrReplaceAll(LPSTR lpBuffer, int nSize, LPCSTR lpszFind, LPCSTR lpszReplace) {
    if (lpszFind == NULL) lpszFind = "";
    if (lpszReplace == NULL) lpszReplace = "";
    if (lpBuffer == NULL || *lpszFind == '\0' || strcmp(lpszFind, lpszReplace) == 0) return TRUE;
    size_t nFind = strlen(lpszFind);
    size_t nReplace = strlen(lpszReplace);
    size_t nText = strlen(lpBuffer);
    char* p = lpBuffer;
    while ((p = strstr(p, lpszFind)) != NULL) {
        size_t nNew = nText - nFind + nReplace;
        if (nSize < 0 || nNew >= size_t(nSize)) return FALSE;
        size_t nTail = nText - size_t(p - lpBuffer) - nFind;  // bytes after the match
        memmove(p + nReplace, p + nFind, nTail + 1);
        memcpy(p, lpszReplace, nReplace);
        nText = nNew;
        p += nReplace;
    }
    return TRUE;
}

int StrAppendFormat(LPSTR lpBuffer, int nSize, LPCSTR lpszFormat, ...) {
    if (lpBuffer == NULL || nSize < 1) return 0;
    size_t nOld = strnlen(lpBuffer, size_t(nSize));
    if (nOld + 1 >= size_t(nSize)) return 0;
    va_list args;
    va_start(args, lpszFormat);
    // A cut text still fills the room: the result is then size - 1 - old length.
    int n = SafeVsnprintf(lpBuffer + nOld, nSize - int(nOld), lpszFormat, args);
    va_end(args);
    return n;
}

BOOL WildcardMatch(LPCSTR lpszText, LPCSTR lpszPattern) {
    if (lpszPattern == NULL || strcmp(lpszPattern, "*") == 0) return TRUE;
    if (lpszText == NULL) lpszText = "";
    const char* s = lpszText;
    const char* p = lpszPattern;
    const char* pStar = NULL;  // position after the last '*' seen
    const char* sStar = NULL;  // text position that '*' last matched up to
    while (*s != '\0') {
        if (*p == '*') {
            pStar = ++p;
            sStar = s;
        } else if (*p != '\0' && (*p == '?' || *p == *s)) {
            ++p;
            ++s;
        } else if (pStar != NULL) {
            p = pStar;
            s = ++sStar;
        } else {
            return FALSE;
        }
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

LPSTR RandomAlnumString(LPSTR lpBuffer, int n) {
    static const char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (lpBuffer == NULL || n < 0) return lpBuffer;
    int nDone = 0;
    unsigned char pool[64];
    while (nDone < n) {
        ssize_t nGot = getrandom(pool, sizeof(pool), 0);
        if (nGot < 0) {
            if (errno == EINTR) continue;
            ClibVerifyFailed("safevcrt", __LINE__, "getrandom(pool,sizeof(pool),0)>0");
            break;
        }
        // Bytes of 248 and above are dropped so that every character of the
        // 62 is equally likely (248 = 4 * 62).
        for (ssize_t i = 0; i < nGot && nDone < n; ++i) {
            if (pool[i] < 248) lpBuffer[nDone++] = kAlphabet[pool[i] % 62];
        }
    }
    lpBuffer[nDone] = '\0';
    return lpBuffer;
}
