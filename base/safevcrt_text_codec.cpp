// Hexadecimal, base64, URL and JSON-string coding of the safe C runtime.
//
// The decoders take any bytes from outside (server answers, files, URLs) and
// never write beyond the size they are given: room is checked before every
// store.
#include <cstring>

#include "codepage.h"
#include "hextext.h"
#include "safevcrt_text.h"

namespace {

const char kEmpty[] = "";

// The value of a strict hexadecimal digit, or -1.
inline int CodecHexDigit(char c) { return HexDigitValue(static_cast<unsigned char>(c)); }

const char kCodecBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a base64 character, or -1 for anything outside the
// alphabet (padding, blanks, line ends and bytes from 0x80 up).
inline int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

inline bool IsUrlPlain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

}  // namespace

int HexToBytesN(LPCSTR lpszHex, int nLength, LPBYTE lpOut, int nSize) {
    if (lpszHex == NULL || lpOut == NULL || nLength <= 0 || (nLength & 1) != 0) return 0;
    int n = nLength / 2;
    if (n > nSize) return 0;
    for (int i = 0; i < n; ++i) {
        // Other characters are not rejected: see HexDigitLoose.
        int nHigh = HexDigitLoose(static_cast<unsigned char>(lpszHex[2 * i]));
        int nLow = HexDigitLoose(static_cast<unsigned char>(lpszHex[2 * i + 1]));
        lpOut[i] = BYTE(nHigh * 16 + nLow);
    }
    return n;
}

int HexToBytes(LPCSTR lpszHex, LPBYTE lpOut, int nSize) {
    if (lpszHex == NULL) return 0;
    size_t nLength = strlen(lpszHex);
    if (nLength > 0x7FFFFFFF) return 0;
    return HexToBytesN(lpszHex, int(nLength), lpOut, nSize);
}

LPCSTR BytesToHex(LPCBYTE lpBytes, int n, LPSTR lpszOut, int nSize) {
    if (lpszOut == NULL || nSize < 1) return kEmpty;
    lpszOut[0] = '\0';
    if (n < 0 || (lpBytes == NULL && n > 0) || 2 * INT64(n) + 1 > nSize) return kEmpty;
    *HexEncode(lpBytes, size_t(n), lpszOut, true) = '\0';
    return lpszOut;
}

LPCSTR DigestToHex(LPCBYTE lpDigest, LPSTR lpszOut, int nSize) {
    if (lpDigest == NULL || lpszOut == NULL || nSize < 33) return kEmpty;
    return BytesToHex(lpDigest, 16, lpszOut, nSize);
}

int Base64Encode(LPCVOID lpBytes, int nLength, LPSTR lpszOut, int nSize) {
    if (nSize < 0 || lpszOut == NULL) return -1;
    if (nSize == 0) return 0;
    const BYTE* pIn = static_cast<const BYTE*>(lpBytes);
    size_t nIn = 0;
    if (pIn != NULL)
        nIn = nLength < 0 ? strlen(static_cast<const char*>(lpBytes)) : size_t(nLength);
    if (nIn == 0) {
        memset(lpszOut, 0, size_t(nSize));
        return 0;
    }
    size_t nOut = (nIn + 2) / 3 * 4;
    if (nOut + 1 > size_t(nSize)) return -1;
    char* q = lpszOut;
    size_t i = 0;
    for (; i + 3 <= nIn; i += 3) {
        DWORD v = DWORD(pIn[i]) << 16 | DWORD(pIn[i + 1]) << 8 | pIn[i + 2];
        *q++ = kCodecBase64Alphabet[v >> 18];
        *q++ = kCodecBase64Alphabet[(v >> 12) & 63];
        *q++ = kCodecBase64Alphabet[(v >> 6) & 63];
        *q++ = kCodecBase64Alphabet[v & 63];
    }
    if (i < nIn) {
        DWORD v = DWORD(pIn[i]) << 16;
        if (i + 1 < nIn) v |= DWORD(pIn[i + 1]) << 8;
        *q++ = kCodecBase64Alphabet[v >> 18];
        *q++ = kCodecBase64Alphabet[(v >> 12) & 63];
        *q++ = i + 1 < nIn ? kCodecBase64Alphabet[(v >> 6) & 63] : '=';
        *q++ = '=';
    }
    *q = '\0';
    return int(nOut);
}

int Base64Decode(LPCSTR lpszText, LPBYTE lpOut, int nSize) {
    if (nSize < 0 || lpOut == NULL) return -1;
    if (nSize == 0) return 0;
    memset(lpOut, 0, size_t(nSize));
    if (lpszText == NULL || *lpszText == '\0') return 0;
    // Count first so that nothing is written when the bytes do not fit.
    size_t nChars = 0;
    for (const char* p = lpszText; *p != '\0'; ++p) {
        if (Base64Value(static_cast<unsigned char>(*p)) >= 0) ++nChars;
    }
    size_t nBytes = nChars * 6 / 8;
    if (nBytes + 1 > size_t(nSize)) return -1;
    DWORD nBits = 0;
    int nHave = 0;
    BYTE* q = lpOut;
    for (const char* p = lpszText; *p != '\0'; ++p) {
        int v = Base64Value(static_cast<unsigned char>(*p));
        if (v < 0) continue;
        nBits = (nBits << 6 | DWORD(v)) & 0xFFFF;
        nHave += 6;
        if (nHave >= 8) {
            nHave -= 8;
            *q++ = BYTE(nBits >> nHave);
        }
    }
    *q = 0;
    return int(nBytes);
}

int Base64DecodeText(LPCSTR lpszText, LPSTR lpszOut, int nSize) {
    int n = Base64Decode(lpszText, reinterpret_cast<LPBYTE>(lpszOut), nSize);
    if (n >= nSize) return -1;
    return n;
}

int UrlEncode(LPCSTR lpszText, LPSTR lpszOut, int nSize) {
    if (lpszOut == NULL || nSize < 1) return -1;
    if (lpszText == NULL) lpszText = "";
    int n = 0;
    for (const char* p = lpszText; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        int nNeed = IsUrlPlain(c) ? 1 : 3;
        if (n + nNeed + 1 > nSize) {
            lpszOut[n] = '\0';
            return -1;
        }
        if (nNeed == 1) {
            lpszOut[n++] = char(c);
        } else {
            lpszOut[n++] = '%';
            HexEncode(&c, 1, lpszOut + n, true);
            n += 2;
        }
    }
    lpszOut[n] = '\0';
    return n;
}

int UrlDecode(LPCSTR lpszText, LPSTR lpszOut, int nSize) {
    if (lpszOut == NULL || nSize < 1) return -1;
    if (lpszText == NULL) lpszText = "";
    int n = 0;
    for (const char* p = lpszText; *p != '\0'; ++p) {
        if (n + 2 > nSize) {
            lpszOut[n] = '\0';
            return -1;
        }
        char c = *p;
        if (c == '%') {
            int nHigh = CodecHexDigit(p[1]);
            int nLow = nHigh >= 0 ? CodecHexDigit(p[2]) : -1;
            if (nLow >= 0) {
                c = char(nHigh * 16 + nLow);
                p += 2;
            }
        } else if (c == '+') {
            c = ' ';
        }
        lpszOut[n++] = c;
    }
    lpszOut[n] = '\0';
    return n;
}

int JsonEscape(LPCSTR lpszText, LPSTR lpszOut, int nSize) {
    if (lpszText == NULL) return 0;
    if (lpszOut == NULL || nSize < 0) return -1;
    int n = 0;
    for (const char* p = lpszText; *p != '\0'; ++p) {
        char cEscape = 0;
        switch (*p) {
            case '\\':
                cEscape = '\\';
                break;
            case '"':
                cEscape = '"';
                break;
            case '/':
                cEscape = '/';
                break;
            case '\b':
                cEscape = 'b';
                break;
            case '\t':
                cEscape = 't';
                break;
            case '\n':
                cEscape = 'n';
                break;
            case '\f':
                cEscape = 'f';
                break;
            case '\r':
                cEscape = 'r';
                break;
            default:
                break;
        }
        if (cEscape != 0) {
            if (n + 2 > nSize) return -1;
            lpszOut[n++] = '\\';
            lpszOut[n++] = cEscape;
        } else {
            if (n + 1 > nSize) return -1;
            lpszOut[n++] = *p;
        }
    }
    return n;
}

LPSTR JsonUnescape(LPCSTR lpszText, LPSTR lpszOut, int nSize) {
    if (lpszOut == NULL || nSize < 1) return lpszOut;
    if (lpszText == NULL) lpszText = "";
    int n = 0;
    const char* p = lpszText;
    while (*p != '\0') {
        char szBytes[8];
        int nBytes = 1;
        if (*p != '\\') {
            szBytes[0] = *p++;
        } else {
            char c = p[1];
            if (c == 'u') {
                if (p[2] == '\0' || p[3] == '\0' || p[4] == '\0' || p[5] == '\0') break;
                int d[4] = {CodecHexDigit(p[2]), CodecHexDigit(p[3]), CodecHexDigit(p[4]),
                            CodecHexDigit(p[5])};
                if (d[0] < 0 || d[1] < 0 || d[2] < 0 || d[3] < 0) {
                    // Not a unit: the escape is unknown, like any other.
                    szBytes[0] = '?';
                    p += 2;
                } else {
                    WCHAR wc = WCHAR(d[0] << 12 | d[1] << 8 | d[2] << 4 | d[3]);
                    nBytes =
                        WideCharToMultiByte(936, 0, &wc, 1, szBytes, sizeof(szBytes), NULL, NULL);
                    if (nBytes < 0) nBytes = 0;
                    p += 6;
                }
            } else {
                switch (c) {
                    case '"':
                    case '/':
                    case '\\':
                        szBytes[0] = c;
                        break;
                    case 'b':
                        szBytes[0] = '\b';
                        break;
                    case 'n':
                        szBytes[0] = '\n';
                        break;
                    case 'r':
                        szBytes[0] = '\r';
                        break;
                    case 't':
                        szBytes[0] = '\t';
                        break;
                    case 'f':
                        szBytes[0] = '\f';
                        break;
                    default:
                        szBytes[0] = '?';
                        break;
                }
                // A backslash at the very end has nothing to consume after it.
                p += c != '\0' ? 2 : 1;
            }
        }
        if (n + nBytes + 1 > nSize) break;
        memcpy(lpszOut + n, szBytes, size_t(nBytes));
        n += nBytes;
    }
    lpszOut[n] = '\0';
    return lpszOut;
}
