// Text, number and encoding helpers of the safe C runtime.
//
// Every function works in place or into a caller's buffer whose size it is
// given; none allocates and none throws. Texts are GBK byte strings and every
// letter-case rule here is ASCII-only. Results follow the library's
// conventions: counts, -1, TRUE/FALSE, or the caller's buffer.
#pragma once

#include "wintypes.h"

// ---- Splitting and fields -------------------------------------------------

// Splits lpszText in place at chSep into at most nMaxFields fields, storing a
// pointer to each field in lppFields. With bBracket set, a "[...]" group
// (nested brackets counted) belongs whole to the current field and its outer
// brackets become blanks. Every field is trimmed of blanks and tabs.
// Returns the number of fields, or -1 when there are more fields than the list
// holds or a '[' is never closed.
int SplitFields(LPSTR lpszText, char chSep, BOOL bBracket, LPSTR* lppFields, int nMaxFields);
// The same with a separator of one or more characters; an empty separator
// gives 0.
int SplitFieldsBy(LPSTR lpszText, LPCSTR lpszSep, BOOL bBracket, LPSTR* lppFields, int nMaxFields);

// Copies field nField (1-based; numbers below 2 give the first) of lpszText
// into lpszDest, cut to nSize - 1 characters. Fewer fields give "".
LPSTR GetField(LPCSTR lpszText, LPSTR lpszDest, int nSize, int nField, char chSep);
LPSTR GetFieldBy(LPCSTR lpszText, LPSTR lpszDest, int nSize, int nField, LPCSTR lpszSep);

// Looks up "key<chKeySep>value" among the fields of lpszText separated by
// lpszFieldSep (keys compare without case) and copies the value into lpszDest.
// An empty field ends the search. Returns lpszDest.
LPSTR GetKeyValue(LPCSTR lpszText, LPSTR lpszDest, int nSize, LPCSTR lpszKey, LPCSTR lpszFieldSep,
                  char chKeySep);

// ---- Trimming and cleaning (in place) -------------------------------------

LPSTR TrimSpaces(LPSTR lpszText);
LPSTR TrimBlanks(LPSTR lpszText);
// Keeps only the printable ASCII bytes 0x20-0x7E.
LPSTR RemoveControlChars(LPSTR lpszText);
// Removes every character that occurs in lpszSet.
LPSTR RemoveChars(LPSTR lpszText, LPCSTR lpszSet);
LPSTR StrUpper(LPSTR lpszText);
LPSTR StrLower(LPSTR lpszText);
void StrLowerInPlace(LPSTR lpszText);
BOOL IsEmptyString(LPCSTR lpszText);
BOOL StrEndsWith(LPCSTR lpszText, char ch);
// The position after the GBK character at lpszText (two bytes for a lead byte
// of 0xA0 or above followed by a non-NUL byte).
LPCSTR CharNextGB(LPCSTR lpszText);
// The first occurrence of the NUL-terminated pattern in the nLength bytes of
// lpBuffer; lpBuffer for an empty pattern; NULL when absent.
LPCSTR FindBytes(LPCSTR lpBuffer, int nLength, LPCSTR lpszPattern);
// Replaces every occurrence of lpszFind by lpszReplace in place (NULL counts
// as ""). FALSE when the next replacement would make the text reach nSize
// characters; the replacements made so far stay.
BOOL StrReplaceAll(LPSTR lpBuffer, int nSize, LPCSTR lpszFind, LPCSTR lpszReplace);
// Appends printf-style text; returns the number of characters added (what
// fits is kept when the whole does not).
int StrAppendFormat(LPSTR lpBuffer, int nSize, LPCSTR lpszFormat, ...)
    __attribute__((format(printf, 3, 4)));
// '*' matches any run and '?' one character, over the whole text.
BOOL WildcardMatch(LPCSTR lpszText, LPCSTR lpszPattern);
// Writes n random characters of [0-9A-Za-z] and a NUL (lpBuffer holds n + 1).
// The characters come from the kernel's random source, so they may serve as
// identifiers and key-check material.
LPSTR RandomAlnumString(LPSTR lpBuffer, int n);

// ---- Numbers --------------------------------------------------------------

LPSTR U64ToText(UINT64 nValue, LPSTR lpBuffer, int nSize);
// "+%lld" when bSigned is non-zero (a literal '+' before the decimal value),
// else "%llu".
LPSTR I64ToText(INT64 nValue, LPSTR lpBuffer, int nSize, BOOL bSigned);
long TextToLong(LPCSTR lpszText);
// Decimal, or hexadecimal after "0x"/"0X"; blanks around are ignored.
UINT TextToUInt(LPCSTR lpszText);
INT64 TextToInt64(LPCSTR lpszText);
// TRUE for "YES", "TRUE" or "1" in any case.
BOOL TextToBool(LPCSTR lpszText);
LPSTR BoolToText(BOOL bValue, LPSTR lpBuffer, int nSize);

// ---- Hexadecimal ----------------------------------------------------------

// Decodes pairs of hexadecimal digits into bytes. Returns the byte count, or
// 0 when the length is odd, zero or too long for nSize bytes.
int HexToBytes(LPCSTR lpszHex, LPBYTE lpOut, int nSize);
int HexToBytesN(LPCSTR lpszHex, int nLength, LPBYTE lpOut, int nSize);
// Upper-case hexadecimal of n bytes into lpszOut; a shared "" when it does not
// fit (lpszOut then stays empty).
LPCSTR BytesToHex(LPCBYTE lpBytes, int n, LPSTR lpszOut, int nSize);
// The 16 bytes of a digest as 32 upper-case digits; a shared "" when nSize is
// below 33 (lpszOut untouched).
LPCSTR DigestToHex(LPCBYTE lpDigest, LPSTR lpszOut, int nSize);

// ---- Base64 (RFC 4648 standard alphabet, '=' padding, no line breaks) -----

// nLength below 0: lpBytes is a NUL-terminated text. Returns the length of the
// text written (NUL-terminated), 0 for nothing to encode, -1 when it does not
// fit.
int Base64Encode(LPCVOID lpBytes, int nLength, LPSTR lpszOut, int nSize);
// Skips every character outside the alphabet. Returns the byte count (a NUL
// follows the bytes), 0 for nothing to decode, -1 when it does not fit.
int Base64Decode(LPCSTR lpszText, LPBYTE lpOut, int nSize);
int Base64DecodeText(LPCSTR lpszText, LPSTR lpszOut, int nSize);

// ---- URL coding ------------------------------------------------------------

// Keeps A-Z a-z 0-9 '-' '_' and writes every other byte as %XX. Returns the
// length written (NUL-terminated) or -1 when it does not fit.
int UrlEncode(LPCSTR lpszText, LPSTR lpszOut, int nSize);
// %XX gives the byte, '+' a blank. Returns the length or -1.
int UrlDecode(LPCSTR lpszText, LPSTR lpszOut, int nSize);

// ---- JSON string escaping --------------------------------------------------

// Escapes '\\', '"', '/' and \b \t \n \f \r; writes no NUL. Returns the count
// written or -1 when the text does not fit in nSize characters.
int JsonEscape(LPCSTR lpszText, LPSTR lpszOut, int nSize);
// The reverse; \uXXXX becomes the unit's GBK bytes. Always NUL-terminated.
LPSTR JsonUnescape(LPCSTR lpszText, LPSTR lpszOut, int nSize);

// ---- Version words ---------------------------------------------------------

// "major.minor.build" into (major << 8) + minor; a one-digit minor counts in
// tenths ("1.5" is minor 50). *lpBuild, when given, receives the build.
WORD ParseVersionWord(LPCSTR lpszText, WORD* lpBuild);
// The version word in the low and the build in the high 16 bits.
DWORD ParseVersion32(LPCSTR lpszText);
LPSTR FormatVersion(WORD wVersion, WORD wBuild, LPSTR lpBuffer, int nSize);
WORD VersionFromFloat(double dValue);
