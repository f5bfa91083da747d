// Low-level routines of the IX dataset codec: the escape and base64 tables,
// IX escaping, base64, tokenising and searching, the in-place code-page step,
// and the hook through which secure values reach their block cipher.
//
// The tables are filled before main runs and only read afterwards, so every
// routine here may be called from any number of threads at once.
#pragma once

#include <cstring>

#include "wintypes.h"

// ---- Line ends ---------------------------------------------------------------

// SPEC bits choosing the line end of a dataset: 0x1000 "\n", else 0x2000
// "\r", else "\r\n".
constexpr DWORD IX_SPEC_EOL_LF = 0x1000;
constexpr DWORD IX_SPEC_EOL_CR = 0x2000;

// The line end chosen by a SPEC word, and its length (1 or 2).
LPCSTR IXLineEnd(DWORD dwSpec, int* pnLength);

// ---- Escaping -----------------------------------------------------------------

// The escape character of a byte, or 0xFF when the byte is copied as it is.
BYTE IXEscapeChar(BYTE b);
// The byte an escape character stands for, or 0xFF when it is no escape.
BYTE IXUnescapeChar(BYTE c);
// The 256 results of IXUnescapeChar, for loops over many bytes.
const BYTE* IXUnescapeTable();

// Escapes nLength bytes into lpOut and writes a NUL. Result: the escaped
// length, or -1 when the text and its NUL do not fit nCapacity.
int IXEscape(const BYTE* lpBytes, int nLength, char* lpOut, int nCapacity);
// Reverses IXEscape (no NUL written). Result: the length, or -1 on an invalid
// escape (a trailing backslash included) or when the output fills up first.
int IXUnescape(const char* lpText, int nLength, BYTE* lpOut, int nCapacity);

// Copies n bytes that do not overlap, with a few overlapping word moves when
// n is small (most values of a dataset are) and memcpy otherwise; nothing is
// written past lpOut + n.
inline void IXCopyBytes(BYTE* lpOut, const char* lpIn, DWORD n) {
    if (n >= 16) {
        if (n > 32) {
            memcpy(lpOut, lpIn, n);
            return;
        }
        memcpy(lpOut, lpIn, 16);
        memcpy(lpOut + n - 16, lpIn + n - 16, 16);
    } else if (n >= 8) {
        memcpy(lpOut, lpIn, 8);
        memcpy(lpOut + n - 8, lpIn + n - 8, 8);
    } else if (n >= 4) {
        memcpy(lpOut, lpIn, 4);
        memcpy(lpOut + n - 4, lpIn + n - 4, 4);
    } else if (n > 0) {
        lpOut[0] = (BYTE)lpIn[0];
        lpOut[n / 2] = (BYTE)lpIn[n / 2];
        lpOut[n - 1] = (BYTE)lpIn[n - 1];
    }
}

// ---- Base64 (RFC 4648 alphabet, '=' padding, no line breaks) --------------------

// Result: the text length (NUL written), or -1 when text and NUL do not fit.
int IXBase64Encode(const BYTE* lpBytes, int nLength, char* lpOut, int nCapacity);
// Decodes groups of four characters; a group with three or four positions
// beyond the text or holding '=' gives -1, as does a group that does not fit.
// Characters outside the alphabet are not refused (they read as 64). A length
// of 0 or less gives 0.
int IXBase64Decode(const char* lpText, int nLength, BYTE* lpOut, int nCapacity);

// ---- Tokens and searching --------------------------------------------------------

// Takes the next token up to the separator from a cursor (pointer and bytes
// left). The cursor moves past the separator and becomes null with length 0
// once emptied; an empty token is given as null with length 0. FALSE for a
// null or empty cursor.
BOOL IXNextToken(const char** ppCursor, DWORD* pdwRemain, char chSeparator, const char** ppToken,
                 DWORD* pdwToken);

// Splits a NUL-terminated text in place at the separator into at most
// nMaxParts parts, trimming spaces and tabs around each. With flag bit 0 set,
// "[...]" groups (nesting) do not split and lose their outer brackets.
// Result: the number of parts, or -1 (too many parts, unclosed group).
int IXSplit(char* lpszText, char chSeparator, DWORD dwFlags, char** ppParts, int nMaxParts);

const char* IXFindByte(const char* lpBytes, DWORD dwLength, char ch);
// An empty text is found at the start; one longer than the bytes never.
const char* IXFindText(const char* lpBytes, DWORD dwLength, LPCSTR lpszText);

// ---- Multi-byte characters -------------------------------------------------------

// Bytes taken by the GBK/GB18030 character at position i of n bytes (1, 2 or
// 4), so that a backslash or control byte inside a character is never read
// as one of its own.
int IXCharLength(const BYTE* lpBytes, int i, int n);

// ---- Code pages ------------------------------------------------------------------

// Passes a text through the conversion between two code pages in place. Only
// the pair 936/950 is acted on and its conversion changes no byte; a text that
// does not fit nCapacity with its NUL comes back empty.
void IXConvertCodePageInPlace(char* lpszText, int nCapacity, UINT nSourceCP, UINT nTargetCP,
                              BOOL bDirection);

// ---- Secure values ---------------------------------------------------------------

// The block cipher of secure values: en/deciphers whole 8-byte blocks in place,
// 1 on success, 0 on failure. The base library holds only the hook; the crypto
// kit installs its Blowfish (keyed with the IX key) at start-up. Until one is
// installed every secure value fails to encode and to decode.
typedef int (*IXBLOCKCIPHERPROC)(BYTE* lpBuffer, DWORD dwLength);
void IXSetSecureCipher(IXBLOCKCIPHERPROC lpfnEncrypt, IXBLOCKCIPHERPROC lpfnDecrypt);
BOOL IXSecureEncrypt(BYTE* lpBuffer, DWORD dwLength);
BOOL IXSecureDecrypt(BYTE* lpBuffer, DWORD dwLength);
