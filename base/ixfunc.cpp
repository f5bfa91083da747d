// Low-level routines of the IX dataset codec.
#include "ixfunc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "codepage.h"
#include "feature/iximplv2.h"

namespace {

constexpr char kEscapeLow[] = "012345678tnbcref";  // characters of bytes 0x00-0x0F
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct IXTables {
    BYTE escape[256];
    BYTE unescape[256];
    BYTE base64[256];

    constexpr IXTables() : escape(), unescape(), base64() {
        for (int i = 0; i < 256; ++i) {
            escape[i] = 0xFF;
            unescape[i] = 0xFF;
            base64[i] = 64;
        }
        for (int i = 0; i < 16; ++i) escape[i] = (BYTE)kEscapeLow[i];
        escape[0x5C] = '\\';
        escape[0x7C] = 's';
        for (int i = 0; i < 256; ++i) {
            if (escape[i] != 0xFF) unescape[escape[i]] = (BYTE)i;
        }
        for (int i = 0; i < 64; ++i) base64[(BYTE)kBase64Alphabet[i]] = (BYTE)i;
    }
};

constexpr IXTables kTables;

std::atomic<IXBLOCKCIPHERPROC> g_lpfnEncrypt{nullptr};
std::atomic<IXBLOCKCIPHERPROC> g_lpfnDecrypt{nullptr};

}  // namespace

LPCSTR IXLineEnd(DWORD dwSpec, int* pnLength) {
    if (dwSpec & IX_SPEC_EOL_LF) {
        *pnLength = 1;
        return "\n";
    }
    if (dwSpec & IX_SPEC_EOL_CR) {
        *pnLength = 1;
        return "\r";
    }
    *pnLength = 2;
    return "\r\n";
}

BYTE IXEscapeChar(BYTE b) { return kTables.escape[b]; }
BYTE IXUnescapeChar(BYTE c) { return kTables.unescape[c]; }
const BYTE* IXUnescapeTable() { return kTables.unescape; }

int IXEscape(const BYTE* lpBytes, int nLength, char* lpOut, int nCapacity) {
    if (lpOut == nullptr || nCapacity < 1 || nLength < 0) return -1;
    int n = 0;
    for (int i = 0; i < nLength; ++i) {
        BYTE c = kTables.escape[lpBytes[i]];
        if (c == 0xFF) {
            if (n + 1 >= nCapacity) return -1;
            lpOut[n++] = (char)lpBytes[i];
        } else {
            if (n + 2 >= nCapacity) return -1;
            lpOut[n++] = '\\';
            lpOut[n++] = (char)c;
        }
    }
    lpOut[n] = '\0';
    return n;
}

int IXUnescape(const char* lpText, int nLength, BYTE* lpOut, int nCapacity) {
    int n = 0;
    for (int i = 0; i < nLength; ++i) {
        if (n >= nCapacity) return -1;
        BYTE b = (BYTE)lpText[i];
        if (b == '\\') {
            if (++i >= nLength) return -1;
            b = kTables.unescape[(BYTE)lpText[i]];
            if (b == 0xFF) return -1;
        }
        lpOut[n++] = b;
    }
    return n;
}

int IXBase64Encode(const BYTE* lpBytes, int nLength, char* lpOut, int nCapacity) {
    if (lpOut == nullptr || nLength < 0) return -1;
    int n = 0;
    for (int i = 0; i < nLength; i += 3) {
        if (n + 4 >= nCapacity) return -1;
        DWORD v = (DWORD)lpBytes[i] << 16;
        int left = nLength - i;
        if (left > 1) v |= (DWORD)lpBytes[i + 1] << 8;
        if (left > 2) v |= lpBytes[i + 2];
        lpOut[n++] = kBase64Alphabet[(v >> 18) & 63];
        lpOut[n++] = kBase64Alphabet[(v >> 12) & 63];
        lpOut[n++] = left > 1 ? kBase64Alphabet[(v >> 6) & 63] : '=';
        lpOut[n++] = left > 2 ? kBase64Alphabet[v & 63] : '=';
    }
    if (n >= nCapacity) return -1;
    lpOut[n] = '\0';
    return n;
}

int IXBase64Decode(const char* lpText, int nLength, BYTE* lpOut, int nCapacity) {
    if (nLength <= 0) return 0;
    int n = 0;
    for (int i = 0; i < nLength; i += 4) {
        DWORD v = 0;
        int missing = 0;
        for (int k = 0; k < 4; ++k) {
            v <<= 6;
            if (i + k >= nLength || lpText[i + k] == '=') {
                ++missing;
            } else {
                // Characters outside the alphabet read as 64 and spill into
                // the neighbouring bits, as the codec has always done.
                v += kTables.base64[(BYTE)lpText[i + k]];
            }
        }
        if (missing >= 3) return -1;
        int count = 3 - missing;
        if (n + count > nCapacity) return -1;
        lpOut[n++] = (BYTE)(v >> 16);
        if (count > 1) lpOut[n++] = (BYTE)(v >> 8);
        if (count > 2) lpOut[n++] = (BYTE)v;
    }
    return n;
}

BOOL IXNextToken(const char** ppCursor, DWORD* pdwRemain, char chSeparator, const char** ppToken,
                 DWORD* pdwToken) {
    const char* p = *ppCursor;
    DWORD n = *pdwRemain;
    if (p == nullptr || n == 0) return FALSE;
    const char* sep = (const char*)memchr(p, chSeparator, n);
    if (sep == nullptr) {
        *ppToken = p;
        *pdwToken = n;
        *ppCursor = nullptr;
        *pdwRemain = 0;
        return TRUE;
    }
    DWORD i = (DWORD)(sep - p);
    *ppToken = i ? p : nullptr;
    *pdwToken = i;
    if (n - i - 1 == 0) {
        *ppCursor = nullptr;
        *pdwRemain = 0;
    } else {
        *ppCursor = sep + 1;
        *pdwRemain = n - i - 1;
    }
    return TRUE;
}

namespace {

char* IxfuncTrimBlanks(char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    size_t n = strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) s[--n] = '\0';
    return s;
}

}  // namespace

int IXSplit(char* lpszText, char chSeparator, DWORD dwFlags, char** ppParts, int nMaxParts) {
    if (lpszText == nullptr || ppParts == nullptr || nMaxParts < 1) return -1;
    int count = 0;
    int depth = 0;
    char* start = lpszText;
    for (char* p = lpszText;; ++p) {
        char c = *p;
        if ((dwFlags & 1) && c == '[') {
            if (depth++ == 0) *p = ' ';
            continue;
        }
        if ((dwFlags & 1) && c == ']' && depth > 0) {
            if (--depth == 0) *p = ' ';
            continue;
        }
        if (c == '\0' || (c == chSeparator && depth == 0)) {
            if (c == '\0' && depth > 0) return -1;
            if (count >= nMaxParts) return -1;
            *p = '\0';
            ppParts[count++] = start;
            if (c == '\0') break;
            start = p + 1;
        }
    }
    for (int i = 0; i < count; ++i) ppParts[i] = IxfuncTrimBlanks(ppParts[i]);
    return count;
}

const char* IXFindByte(const char* lpBytes, DWORD dwLength, char ch) {
    if (lpBytes == nullptr || dwLength == 0) return nullptr;
    return (const char*)memchr(lpBytes, ch, dwLength);
}

const char* IXFindText(const char* lpBytes, DWORD dwLength, LPCSTR lpszText) {
    size_t n = strlen(lpszText);
    if (n == 0) return lpBytes;
    if (lpBytes == nullptr || n > dwLength) return nullptr;
    return (const char*)memmem(lpBytes, dwLength, lpszText, n);
}

int IXCharLength(const BYTE* lpBytes, int i, int n) {
    BYTE b = lpBytes[i];
    if (b < 0x80) return 1;
    if (b >= 0xA0 && b <= 0xFE && i + 2 <= n) return 2;
    if (b >= 0x81 && b <= 0x9F && i + 2 <= n) {
        BYTE t = lpBytes[i + 1];
        if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE)) return 2;
        if (t >= '0' && t <= '9' && i + 4 <= n) return 4;
    }
    return 1;
}

void IXConvertCodePageInPlace(char* lpszText, int nCapacity, UINT nSourceCP, UINT nTargetCP,
                              BOOL bDirection) {
    (void)bDirection;
    if (lpszText == nullptr || nCapacity < 1) return;
    bool pair = (nSourceCP == 936 && nTargetCP == 950) || (nSourceCP == 950 && nTargetCP == 936);
    if (!pair) return;
    size_t n = strnlen(lpszText, (size_t)nCapacity);
    if (n >= (size_t)nCapacity) {
        // No room for the NUL: the text comes back empty.
        lpszText[0] = '\0';
        return;
    }
    // Simplified and traditional Chinese are passed through unchanged; the
    // conversion routine of the code-page layer is the one place that decides.
    char szScratch[4096];
    char* lpTemp = szScratch;
    char* lpHeap = nullptr;
    if (nCapacity >= (int)sizeof(szScratch)) {
        lpHeap = (char*)malloc((size_t)nCapacity + 1);
        if (lpHeap == nullptr) {
            TcVerifyFailed("ixfunc.cpp", 120, "pszTemp!=NULL");
            return;
        }
        lpTemp = lpHeap;
    }
    memcpy(lpTemp, lpszText, n + 1);
    memcpy(lpszText, lpTemp, n + 1);
    free(lpHeap);
}

void IXSetSecureCipher(IXBLOCKCIPHERPROC lpfnEncrypt, IXBLOCKCIPHERPROC lpfnDecrypt) {
    g_lpfnEncrypt.store(lpfnEncrypt, std::memory_order_release);
    g_lpfnDecrypt.store(lpfnDecrypt, std::memory_order_release);
}

BOOL IXSecureEncrypt(BYTE* lpBuffer, DWORD dwLength) {
    IXBLOCKCIPHERPROC lpfn = g_lpfnEncrypt.load(std::memory_order_acquire);
    return lpfn != nullptr && lpfn(lpBuffer, dwLength) ? TRUE : FALSE;
}

BOOL IXSecureDecrypt(BYTE* lpBuffer, DWORD dwLength) {
    IXBLOCKCIPHERPROC lpfn = g_lpfnDecrypt.load(std::memory_order_acquire);
    return lpfn != nullptr && lpfn(lpBuffer, dwLength) ? TRUE : FALSE;
}
