// Code-page conversion between GBK or UTF-8 and UTF-16.
//
// The converters work on spans with explicit limits and never read or write
// past them. Each one has a fast path for runs of ASCII, which make up most
// of the library's texts (keys, numbers, protocol words), and a table-driven
// path for everything else.
#include "codepage.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "safevcrt.h"

namespace {

struct GbkEncodeRow {
    uint8_t first;    // first low byte covered
    uint8_t last;     // last low byte covered; first > last for an empty row
    uint16_t offset;  // index of the row's first entry in kGbkEncode
};

#include "codepage_table.inc"

constexpr int kNoLimit = INT_MAX;
constexpr WCHAR kBadPair = 0x20AC;      // undecodable GBK pair
constexpr WCHAR kBadUtf8 = 0xFFFD;      // byte that starts no UTF-8 character
constexpr int kWideBufferUnits = 4096;  // stack buffer of the UTF-8 helpers

enum class Encoding { kNone, kGbk, kUtf8 };

Encoding EncodingOf(UINT code_page) {
    switch (code_page) {
        case 0:
        case 936:
        case 1252:
        case 54936:
            return Encoding::kGbk;
        case CP_UTF8:
            return Encoding::kUtf8;
        default:
            return Encoding::kNone;
    }
}

// Eight bytes, or eight units packed four to a word, with no bit above 0x7F.
inline bool IsAscii8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return (v & 0x8080808080808080ull) == 0;
}

inline bool IsAscii8(const WCHAR* p) {
    uint64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 4, 8);
    return ((a | b) & 0xFF80FF80FF80FF80ull) == 0;
}

// The ASCII fast paths of the converters: when eight ASCII characters and room
// for them are there, copy them, advance both positions and return true.
inline bool WidenAscii8(const uint8_t* s, int len, int* i, WCHAR* out, int limit, int* n) {
    if (len - *i < 8 || limit - *n < 8 || !IsAscii8(s + *i)) return false;
    if (out != NULL)
        for (int k = 0; k < 8; ++k) out[*n + k] = s[*i + k];
    *i += 8;
    *n += 8;
    return true;
}

inline bool NarrowAscii8(const WCHAR* u, int count, int* i, char* out, int size, int* n) {
    if (count - *i < 8 || size - *n < 8 || !IsAscii8(u + *i)) return false;
    if (out != NULL)
        for (int k = 0; k < 8; ++k) out[*n + k] = static_cast<char>(u[*i + k]);
    *i += 8;
    *n += 8;
    return true;
}

// ---------------------------------------------------------------------------
// GBK

inline WCHAR GbkPair(uint8_t lead, uint8_t trail) {
    if (trail < 0x40 || trail == 0xFF) return kBadPair;
    return kGbkDecode[(lead - 0x81) * 191 + (trail - 0x40)];
}

// Two-byte GBK code of a unit, or 0 when it has none.
inline uint16_t GbkCode(WCHAR unit) {
    const GbkEncodeRow& row = kGbkEncodeRows[unit >> 8];
    unsigned low = unit & 0xFF;
    if (low < row.first || low > row.last) return 0;
    return kGbkEncode[row.offset + low - row.first];
}

// Number of units a GBK text gives: one per character.
int GbkCountUnits(const uint8_t* s, int len) {
    int i = 0, n = 0;
    while (i < len) {
        if (len - i >= 8 && IsAscii8(s + i)) {
            i += 8;
            n += 8;
            continue;
        }
        uint8_t b = s[i];
        i += (b >= 0x81 && b <= 0xFE && i + 1 < len) ? 2 : 1;
        ++n;
    }
    return n;
}

int GbkDecode(const uint8_t* s, int len, WCHAR* out, int limit) {
    if (out == NULL) return GbkCountUnits(s, len);
    int i = 0, n = 0;
    while (i < len && n < limit) {
        if (WidenAscii8(s, len, &i, out, limit, &n)) continue;
        uint8_t b = s[i];
        if (b < 0x81 || b == 0xFF) {
            // Single byte, sign-extended: 0x80 gives U+FF80, 0xFF gives U+FFFF.
            out[n++] = static_cast<WCHAR>(static_cast<int8_t>(b));
            ++i;
        } else if (i + 1 < len) {
            out[n++] = GbkPair(b, s[i + 1]);
            i += 2;
        } else {
            out[n++] = kBadPair;  // lead byte at the end
            ++i;
        }
    }
    return n;
}

// Fills the rest of the output with blanks after a character that does not
// fit; the encoders then report the whole size as used.
int PadWithBlanks(char* out, int used, int size) {
    if (out != NULL) std::memset(out + used, ' ', static_cast<size_t>(size - used));
    return size;
}

int GbkEncode(const WCHAR* u, int count, char* out, int size) {
    int n = 0;
    for (int i = 0; i < count;) {
        if (NarrowAscii8(u, count, &i, out, size, &n)) continue;
        WCHAR unit = u[i++];
        if (unit < 0x80) {
            if (n >= size) return n;
            if (out != NULL) out[n] = static_cast<char>(unit);
            ++n;
            continue;
        }
        uint16_t code = GbkCode(unit);
        if (code == 0) continue;  // no GBK form: dropped
        if (size - n < 2) return PadWithBlanks(out, n, size);
        if (out != NULL) {
            out[n] = static_cast<char>(code >> 8);
            out[n + 1] = static_cast<char>(code & 0xFF);
        }
        n += 2;
    }
    return n;
}

// ---------------------------------------------------------------------------
// UTF-8
//
// The decoder takes the sequence lengths of the original UTF-8 design (lead
// bytes announce 1 to 6 bytes) and checks what follows: a sequence broken by a
// byte that is not a continuation gives U+FFFD and decoding resumes at that
// byte, so a cut character never swallows the text after it. Over-long forms
// and values above U+10FFFF give U+FFFD; values above U+FFFF become surrogate
// pairs. Surrogate halves written as three bytes each, as the encoder below
// writes them, decode to the same halves. A sequence cut by the end of the
// text ends the conversion.

// Sequence length announced by a lead byte; 0 for bytes that start none.
inline int Utf8SequenceLength(uint8_t b) {
    if (b < 0x80) return 1;
    if (b < 0xC0) return 0;
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    if (b < 0xF8) return 4;
    if (b < 0xFC) return 5;
    if (b < 0xFE) return 6;
    return 0;
}

// One step of the decoder: the units of the character at s[i] (0 to 2 of
// them, in units[]) and the bytes it takes. Returns false when the text ends
// inside the character.
inline bool Utf8Step(const uint8_t* s, int i, int len, WCHAR units[2], int* unit_count,
                     int* byte_count) {
    static const uint32_t kMinimum[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    uint8_t b = s[i];
    int seq = Utf8SequenceLength(b);
    if (seq == 0) {
        units[0] = kBadUtf8;
        *unit_count = 1;
        *byte_count = 1;
        return true;
    }
    uint32_t value = b & (0x7F >> seq);
    for (int k = 1; k < seq; ++k) {
        if (k >= len - i) return false;
        uint8_t c = s[i + k];
        if ((c & 0xC0) != 0x80) {
            units[0] = kBadUtf8;
            *unit_count = 1;
            *byte_count = k;
            return true;
        }
        value = value << 6 | (c & 0x3F);
    }
    *byte_count = seq;
    *unit_count = 1;
    if (value < kMinimum[seq] || value > 0x10FFFF) {
        units[0] = kBadUtf8;
    } else if (value >= 0x10000) {
        value -= 0x10000;
        units[0] = static_cast<WCHAR>(0xD800 | value >> 10);
        units[1] = static_cast<WCHAR>(0xDC00 | (value & 0x3FF));
        *unit_count = 2;
    } else {
        units[0] = static_cast<WCHAR>(value);
    }
    return true;
}

int Utf8Decode(const uint8_t* s, int len, WCHAR* out, int limit) {
    int i = 0, n = 0;
    while (i < len && n < limit) {
        if (WidenAscii8(s, len, &i, out, limit, &n)) continue;
        if (s[i] < 0x80) {
            if (out != NULL) out[n] = s[i];
            ++i;
            ++n;
            continue;
        }
        WCHAR units[2];
        int unit_count, byte_count;
        if (!Utf8Step(s, i, len, units, &unit_count, &byte_count)) break;
        if (limit - n < unit_count) break;  // no room for both halves of a pair
        if (out != NULL)
            for (int k = 0; k < unit_count; ++k) out[n + k] = units[k];
        n += unit_count;
        i += byte_count;
    }
    return n;
}

int Utf8Encode(const WCHAR* u, int count, char* out, int size) {
    int n = 0;
    for (int i = 0; i < count;) {
        if (NarrowAscii8(u, count, &i, out, size, &n)) continue;
        // Each unit on its own, surrogate halves included.
        WCHAR unit = u[i++];
        int need = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (n >= size) return n;  // output exactly full
        if (size - n < need) return PadWithBlanks(out, n, size);
        if (out != NULL) {
            if (need == 1) {
                out[n] = static_cast<char>(unit);
            } else if (need == 2) {
                out[n] = static_cast<char>(0xC0 | unit >> 6);
                out[n + 1] = static_cast<char>(0x80 | (unit & 0x3F));
            } else {
                out[n] = static_cast<char>(0xE0 | unit >> 12);
                out[n + 1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
                out[n + 2] = static_cast<char>(0x80 | (unit & 0x3F));
            }
        }
        n += need;
    }
    return n;
}

// ---------------------------------------------------------------------------
// UTF-8 helpers: decode into a UTF-16 buffer, then encode into the output.

// The intermediate UTF-16 buffer: on the stack for short texts, else on the
// heap. Units() is NULL when the allocation failed.
class WideBuffer {
public:
    explicit WideBuffer(int units)
        : heap_(units < kWideBufferUnits
                    ? NULL
                    : static_cast<WCHAR*>(std::malloc(static_cast<size_t>(units) * sizeof(WCHAR)))),
          units_(units < kWideBufferUnits ? stack_ : heap_) {}
    ~WideBuffer() { std::free(heap_); }
    WideBuffer(const WideBuffer&) = delete;
    WideBuffer& operator=(const WideBuffer&) = delete;
    WCHAR* Units() const { return units_; }

private:
    WCHAR stack_[kWideBufferUnits];
    WCHAR* heap_;
    WCHAR* units_;
};

// Decodes nLength bytes of one code page and encodes them into another. The
// encoder gets one byte less than the output so that the final NUL never cuts
// a character in half; a character that does not fit is padded with blanks.
int Recode(UINT from, LPCSTR text, int length, UINT to, LPSTR out, int out_size, int failure_line) {
    WideBuffer wide(length);
    if (wide.Units() == NULL) {
        ClibVerifyFailed("safevcrt", failure_line, "pszWide!=NULL");
        return 0;
    }
    int units = MultiByteToWideChar(from, 0, text, length, wide.Units(), length);
    int stored = 0;
    if (units > 0) stored = WideCharToMultiByte(to, 0, wide.Units(), units, out, out_size - 1);
    if (stored > out_size - 1) stored = out_size - 1;
    if (stored < 0) stored = 0;
    out[stored] = '\0';
    return stored;
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD /*dwFlags*/, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
    Encoding encoding = EncodingOf(CodePage);
    if (encoding == Encoding::kNone || lpMultiByteStr == NULL) return 0;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(lpMultiByteStr);
    int limit = lpWideCharStr == NULL ? kNoLimit : cchWideChar;
    if (encoding == Encoding::kUtf8) {
        if (cbMultiByte < 1) {
            ClibVerifyFailed("safevcrt", 3429, "nInCount>0");
            return 0;
        }
        if (limit < 1) return 0;
        return Utf8Decode(s, cbMultiByte, lpWideCharStr, limit);
    }
    if (cbMultiByte < 0) {
        size_t len = std::strlen(lpMultiByteStr);
        cbMultiByte = len > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(len);
    }
    if (cbMultiByte == 0 || limit < 1) return 0;
    return GbkDecode(s, cbMultiByte, lpWideCharStr, limit);
}

int WideCharToMultiByte(UINT CodePage, DWORD /*dwFlags*/, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR /*lpDefaultChar*/,
                        LPBOOL lpUsedDefaultChar) {
    if (lpUsedDefaultChar != NULL) *lpUsedDefaultChar = FALSE;
    Encoding encoding = EncodingOf(CodePage);
    if (encoding == Encoding::kNone || lpWideCharStr == NULL || cchWideChar < 1) return 0;
    int size = lpMultiByteStr == NULL ? kNoLimit : cbMultiByte;
    if (size < 0) size = 0;
    if (encoding == Encoding::kUtf8)
        return Utf8Encode(lpWideCharStr, cchWideChar, lpMultiByteStr, size);
    return GbkEncode(lpWideCharStr, cchWideChar, lpMultiByteStr, size);
}

int Utf8ToCodePage(LPCSTR lpszText, int nLength, UINT nCodePage, LPSTR lpszOut, int nOutSize) {
    if (lpszOut == NULL || nOutSize == 0) return 0;
    if (nOutSize < 0) nOutSize = nLength < 0 ? 1 : nLength == INT_MAX ? INT_MAX : nLength + 1;
    lpszOut[0] = '\0';
    if (lpszText == NULL || nLength < 1) return 0;
    return Recode(CP_UTF8, lpszText, nLength, nCodePage, lpszOut, nOutSize, 3939);
}

int CodePageToUtf8(LPCSTR lpszText, int nLength, UINT nCodePage, LPSTR lpszOut, int nOutSize) {
    if (lpszOut == NULL || nOutSize < 1) return 0;
    lpszOut[0] = '\0';
    if (lpszText == NULL || nLength < 1) return 0;
    return Recode(nCodePage, lpszText, nLength, CP_UTF8, lpszOut, nOutSize, 3963);
}

void ConvertChineseScript(LPSTR lpszText, int nSize, UINT nFromCodePage, UINT nToCodePage,
                          int nFlag) {
    bool script_pair = (nFromCodePage == 936 && nToCodePage == 950) ||
                       (nFromCodePage == 950 && nToCodePage == 936);
    if (!script_pair && (nFlag == 0 || nFlag == 1)) return;
    if (lpszText == NULL || nSize < 1) return;
    // The text stays as it is; one that does not end inside the buffer is
    // emptied.
    if (strnlen(lpszText, static_cast<size_t>(nSize)) >= static_cast<size_t>(nSize))
        lpszText[0] = '\0';
}

namespace {

int ScriptConvertCopy(LPCSTR text, int length, LPSTR out, int size) {
    if (out == NULL || size < 1) return 0;
    if (length != -1 && out != text) out[0] = '\0';
    if (text == NULL || length == 0 || length < -1) return 0;
    if (length == -1) {
        size_t len = strnlen(text, static_cast<size_t>(size));
        if (len >= static_cast<size_t>(size)) return 0;
        length = static_cast<int>(len);
    }
    if (length >= size) return 0;
    if (out != text) std::memmove(out, text, static_cast<size_t>(length));
    out[length] = '\0';
    return length;
}

}  // namespace

int ScriptConvertCopyA(LPCSTR lpszText, int nLength, LPSTR lpszOut, int nSize) {
    return ScriptConvertCopy(lpszText, nLength, lpszOut, nSize);
}

int ScriptConvertCopyB(LPCSTR lpszText, int nLength, LPSTR lpszOut, int nSize) {
    return ScriptConvertCopy(lpszText, nLength, lpszOut, nSize);
}
