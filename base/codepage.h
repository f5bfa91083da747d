// Code-page conversion: GBK (code page 936) and UTF-8 to and from UTF-16.
//
// The library's texts are GBK bytes; XML files, JSON escapes and some
// interfaces need UTF-16 or UTF-8. GBK goes through two tables built into the
// program, UTF-8 is computed. No converter is loaded at run time, nothing is
// allocated for texts below 4096 bytes, and every function is reentrant.
//
// GBK as this library reads and writes it:
//  - bytes below 0x81 and the byte 0xFF are single characters; their unit is
//    the byte sign-extended, so the stray bytes 0x80 and 0xFF give U+FF80 and
//    U+FFFF;
//  - a byte 0x81-0xFE always starts a pair; a pair whose second byte is below
//    0x40 or is 0xFF, or a lead byte at the very end, gives U+20AC;
//  - second bytes 0x7F give U+003F; the user-defined areas map to the
//    private-use area;
//  - when encoding, units below 0x80 are single bytes and every other unit is
//    looked up, so that U+00D7 becomes A1 C1 rather than a byte that would
//    swallow its neighbour; units without a GBK form (U+20AC among them) are
//    dropped.
#pragma once

#include "wintypes.h"

#ifndef CP_ACP
#define CP_ACP 0
#endif
#ifndef CP_UTF8
#define CP_UTF8 65001
#endif

// Code pages 0, 936, 1252 and 54936 decode as GBK, 65001 as UTF-8; any other
// code page gives 0. dwFlags is not examined. A length below 0 means "to the
// NUL" for GBK; UTF-8 needs a length of at least 1. Without an output buffer
// the result is the number of units the text would give. Result: the units
// produced.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);

// The reverse, for the same code pages. Without an output buffer the result
// is the number of bytes needed. When a character does not fit, the rest of
// the output is filled with blanks and the result is the full size. The last
// two arguments are accepted for the Windows call form and not used; a given
// lpUsedDefaultChar is set to FALSE. Result: the bytes produced.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar = NULL,
                        LPBOOL lpUsedDefaultChar = NULL);

// UTF-8 bytes to the code page, through UTF-16. 0 with nothing done for a NULL
// output or an output size of 0; otherwise the output is emptied first and 0
// is returned for a NULL text or a length below 1. An output size below 0
// means nLength + 1. Result: the bytes stored, at most nOutSize - 1, always
// followed by a NUL; a character that does not fit is replaced by blanks.
int Utf8ToCodePage(LPCSTR lpszText, int nLength, UINT nCodePage, LPSTR lpszOut, int nOutSize);

// The code page's text to UTF-8 through UTF-16; as Utf8ToCodePage, except
// that an output size below 1 gives 0 with nothing done.
int CodePageToUtf8(LPCSTR lpszText, int nLength, UINT nCodePage, LPSTR lpszOut, int nOutSize);

// Simplified/traditional script conversion. This system converts nothing: for
// the pairs 936/950 and 950/936, and for any pair when nFlag is neither 0 nor
// 1, a text that is not terminated below nSize is emptied; every other text is
// left as it is.
void ConvertChineseScript(LPSTR lpszText, int nSize, UINT nFromCodePage, UINT nToCodePage,
                          int nFlag);

// Script-conversion copies (the text is copied unchanged). nLength -1 means
// "to the NUL". 0 for a NULL output, a size of 0, a NULL text, a length of 0
// or below -1, or a text that does not fit (length not below nSize);
// otherwise the copy is NUL-terminated and the result is its length. With a
// given length and an output that is not the text itself, the output is
// emptied before anything else.
int ScriptConvertCopyA(LPCSTR lpszText, int nLength, LPSTR lpszOut, int nSize);
int ScriptConvertCopyB(LPCSTR lpszText, int nLength, LPSTR lpszOut, int nSize);
