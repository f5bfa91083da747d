// Number, flag and version-word conversions of the safe C runtime.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "safevcrt.h"
#include "safevcrt_text.h"

namespace {

// The text between the blanks at its ends, as a start and a length.
void TrimmedSpan(LPCSTR lpszText, const char** ppStart, size_t* pnLength) {
    const char* p = lpszText;
    while (*p == ' ') ++p;
    size_t n = strlen(p);
    while (n > 0 && p[n - 1] == ' ') --n;
    *ppStart = p;
    *pnLength = n;
}

inline char NumberAsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c; }

// True when the trimmed text starts with "0X" in either case.
inline bool HasHexPrefix(const char* p, size_t n) {
    return n >= 2 && p[0] == '0' && NumberAsciiUpper(p[1]) == 'X';
}

// Hexadecimal digits after "0X", not checked: an upper-cased letter adds its
// code - 55 ('A' = 10), anything else its code - 48. Wraps at 64 bits.
UINT64 LenientHexValue(const char* p, size_t n) {
    UINT64 v = 0;
    for (size_t i = 2; i < n; ++i) {
        char c = NumberAsciiUpper(p[i]);
        int d = (c >= 'A' && c <= 'Z') ? c - 55 : c - 48;
        v = v * 16 + UINT64(INT64(d));
    }
    return v;
}

}  // namespace

LPSTR U64ToText(UINT64 nValue, LPSTR lpBuffer, int nSize) {
    SafeSnprintf(lpBuffer, nSize, "%lu", static_cast<unsigned long>(nValue));
    return lpBuffer;
}

LPSTR I64ToText(INT64 nValue, LPSTR lpBuffer, int nSize, BOOL bSigned) {
    if (bSigned) {
        SafeSnprintf(lpBuffer, nSize, "+%lld", static_cast<long long>(nValue));
    } else {
        SafeSnprintf(lpBuffer, nSize, "%llu", static_cast<unsigned long long>(nValue));
    }
    return lpBuffer;
}

long TextToLong(LPCSTR lpszText) {
    if (lpszText == NULL) return 0;
    return strtol(lpszText, NULL, 10);
}

UINT TextToUInt(LPCSTR lpszText) {
    if (lpszText == NULL) return 0;
    const char* p;
    size_t n;
    TrimmedSpan(lpszText, &p, &n);
    if (HasHexPrefix(p, n)) return UINT(LenientHexValue(p, n));
    return UINT(strtol(p, NULL, 10));
}

INT64 TextToInt64(LPCSTR lpszText) {
    if (lpszText == NULL) return 0;
    const char* p;
    size_t n;
    TrimmedSpan(lpszText, &p, &n);
    if (HasHexPrefix(p, n)) return INT64(LenientHexValue(p, n));
    // Signs may stand anywhere: '+' is skipped and '-' flips the sign; every
    // other character is taken as a decimal digit. Arithmetic wraps.
    UINT64 v = 0;
    bool bNegative = false;
    for (size_t i = 0; i < n; ++i) {
        char c = NumberAsciiUpper(p[i]);
        if (c == '+') continue;
        if (c == '-') {
            bNegative = !bNegative;
            continue;
        }
        v = v * 10 + UINT64(INT64(c - 48));
    }
    return INT64(bNegative ? 0 - v : v);
}

BOOL TextToBool(LPCSTR lpszText) {
    if (lpszText == NULL) return FALSE;
    return strcasecmp(lpszText, "YES") == 0 || strcasecmp(lpszText, "TRUE") == 0 ||
           strcmp(lpszText, "1") == 0;
}

LPSTR BoolToText(BOOL bValue, LPSTR lpBuffer, int nSize) {
    SafeSnprintf(lpBuffer, nSize, "%s", bValue ? "YES" : "NO");
    return lpBuffer;
}

WORD ParseVersionWord(LPCSTR lpszText, WORD* lpBuild) {
    char szCopy[256];
    szCopy[0] = '\0';
    if (lpszText != NULL) SafeSnprintf(szCopy, sizeof(szCopy), "%s", lpszText);
    LPSTR fields[3] = {NULL, NULL, NULL};
    int nFields = SplitFields(szCopy, '.', FALSE, fields, 3);
    // Unsigned arithmetic: out-of-range numbers wrap into the 16-bit result.
    unsigned long nMajor = 0, nMinor = 0, nBuild = 0;
    if (nFields > 0) {
        nMajor = (unsigned long)atol(fields[0]);
        if (nFields > 1) {
            nMinor = (unsigned long)atol(fields[1]);
            if (strlen(fields[1]) == 1) nMinor *= 10;
        }
        if (nFields > 2) nBuild = (unsigned long)atol(fields[2]);
    }
    if (lpBuild != NULL) *lpBuild = WORD(nBuild);
    return WORD((unsigned long)nMajor * 256 + (unsigned long)nMinor);
}

DWORD ParseVersion32(LPCSTR lpszText) {
    if (lpszText == NULL) return 0;
    WORD wBuild = 0;
    WORD wVersion = ParseVersionWord(lpszText, &wBuild);
    return DWORD(wBuild) << 16 | wVersion;
}

LPSTR FormatVersion(WORD wVersion, WORD wBuild, LPSTR lpBuffer, int nSize) {
    SafeSnprintf(lpBuffer, nSize, "%d.%02d.%d", wVersion / 256, wVersion % 256, int(wBuild));
    return lpBuffer;
}

WORD VersionFromFloat(double dValue) {
    if (!(dValue > -1e15 && dValue < 1e15)) return 0;  // no version; also NaN
    long nMajor = long(dValue);
    long nMinor = long((dValue - double(nMajor)) * 100.0 + 0.5);
    return WORD((unsigned long)nMajor * 256 + (unsigned long)nMinor);
}
