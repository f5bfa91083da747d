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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// ASCII blocks. Most of the library's texts are ASCII (keys, numbers,
// protocol words), so every converter moves runs of ASCII sixteen characters
// at a time.

// Widens 16 bytes into 16 units at out (all of them, ASCII or not) and returns
// how many of the bytes are ASCII before the first that is not (16: all).
inline int WidenBlock16(const uint8_t* p, WCHAR* out) {
#if defined(__SSE2__)
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
    unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
#else
    unsigned high = 0;
    for (int k = 0; k < 16; ++k) {
        out[k] = p[k];
        high |= static_cast<unsigned>(p[k] >> 7) << k;
    }
#endif
    return high == 0 ? 16 : __builtin_ctz(high);
}

// True when the 16 bytes at p are all ASCII.
inline bool IsAsciiBlock16(const uint8_t* p) {
    uint64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 8, 8);
    return ((a | b) & 0x8080808080808080ull) == 0;
}

// Number of units below 0x80 at the start of the 16 units at p (16: all).
inline int AsciiPrefix16(const WCHAR* p) {
#if defined(__SSE2__)
    __m128i mask = _mm_set1_epi16(static_cast<short>(0xFF80));
    __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, mask), zero),
                                    _mm_cmpeq_epi16(_mm_and_si128(b, mask), zero));
    unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(ascii)) & 0xFFFF;
    return other == 0 ? 16 : __builtin_ctz(other);
#else
    int k = 0;
    while (k < 16 && p[k] < 0x80) ++k;
    return k;
#endif
}

// Narrows 16 ASCII units to 16 bytes.
inline void NarrowBlock16(const WCHAR* p, char* out) {
#if defined(__SSE2__)
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
#else
    for (int k = 0; k < 16; ++k) out[k] = static_cast<char>(p[k]);
#endif
}

// Narrows the first k (1 to 16) of 16 ASCII-led units and writes exactly k
// bytes: two overlapping stores instead of a loop whose length the branch
// predictor cannot know.
inline void NarrowPrefix16(const WCHAR* p, int k, char* out) {
    char block[16];
    NarrowBlock16(p, block);
    if (k == 16) {
        std::memcpy(out, block, 16);
    } else if (k >= 8) {
        std::memcpy(out, block, 8);
        std::memcpy(out + k - 8, block + k - 8, 8);
    } else if (k >= 4) {
        std::memcpy(out, block, 4);
        std::memcpy(out + k - 4, block + k - 4, 4);
    } else if (k >= 2) {
        std::memcpy(out, block, 2);
        std::memcpy(out + k - 2, block + k - 2, 2);
    } else {
        out[0] = block[0];
    }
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
int GbkCountUnits(const uint8_t* p, const uint8_t* end) {
    int n = 0;
    while (p < end) {
        if (end - p >= 16 && IsAsciiBlock16(p)) {
            p += 16;
            n += 16;
            continue;
        }
        p += (*p >= 0x81 && *p <= 0xFE && end - p >= 2) ? 2 : 1;
        ++n;
    }
    return n;
}

int GbkDecode(const uint8_t* s, int len, WCHAR* out, int limit) {
    const uint8_t* p = s;
    const uint8_t* const end = s + len;
    if (out == NULL) return GbkCountUnits(p, end);
    WCHAR* o = out;
    WCHAR* const oend = out + limit;
    // Bulk: while 48 bytes and 48 units of room are left, no step needs a
    // bounds check. An ASCII step widens 16 bytes even when only the first k
    // are ASCII; the units written past those k are overwritten before the
    // call returns, since the 33 or more bytes left give at least 17 more
    // units and the room allows them.
    while (end - p >= 48 && oend - o >= 48) {
        if (*p < 0x80) {
            int k = WidenBlock16(p, o);
            p += k;
            o += k;
            continue;
        }
        // A run of other characters. Each step's length is decided by a
        // branch rather than by the byte it reads, so consecutive characters
        // overlap in the pipeline.
        do {
            uint8_t b = *p;
            if (b == 0x80 || b == 0xFF) {
                // Single byte, sign-extended: 0x80 gives U+FF80, 0xFF gives U+FFFF.
                *o++ = static_cast<WCHAR>(0xFF00 | b);
                p += 1;
            } else {
                *o++ = GbkPair(b, p[1]);
                p += 2;
            }
        } while (end - p >= 48 && oend - o >= 48 && *p >= 0x80);
    }
    while (p < end && o < oend) {
        uint8_t b = *p;
        if (b < 0x81 || b == 0xFF) {
            *o++ = static_cast<WCHAR>(static_cast<int8_t>(b));
            p += 1;
        } else if (end - p >= 2) {
            *o++ = GbkPair(b, p[1]);
            p += 2;
        } else {
            *o++ = kBadPair;  // lead byte at the end
            p += 1;
        }
    }
    return static_cast<int>(o - out);
}

// Fills the rest of the output with blanks after a character that does not
// fit; the encoders then report the whole size as used.
int PadWithBlanks(char* out, int used, int size) {
    if (out != NULL) std::memset(out + used, ' ', static_cast<size_t>(size - used));
    return size;
}

// Bytes a UTF-16 text needs in GBK; the full size when it needs more.
int GbkCountBytes(const WCHAR* u, int count) {
    int64_t n = 0;
    for (int i = 0; i < count; ++i) n += u[i] < 0x80 ? 1 : GbkCode(u[i]) != 0 ? 2 : 0;
    return n > kNoLimit ? kNoLimit : static_cast<int>(n);
}

int GbkEncode(const WCHAR* u, int count, char* out, int size) {
    if (out == NULL) return GbkCountBytes(u, count);
    const WCHAR* p = u;
    const WCHAR* const end = u + count;
    char* o = out;
    char* const oend = out + size;
    // Bulk: while 16 units and 32 bytes of room are left, no step needs a
    // bounds check.
    while (end - p >= 16 && oend - o >= 32) {
        if (*p < 0x80) {
            int k = AsciiPrefix16(p);
            NarrowPrefix16(p, k, o);
            p += k;
            o += k;
            continue;
        }
        do {
            uint16_t code = GbkCode(*p++);
            if (code != 0) {
                o[0] = static_cast<char>(code >> 8);
                o[1] = static_cast<char>(code & 0xFF);
                o += 2;
            }  // else: no GBK form, dropped
        } while (end - p >= 16 && oend - o >= 32 && *p >= 0x80);
    }
    while (p < end) {
        WCHAR unit = *p++;
        if (unit < 0x80) {
            if (o >= oend) break;
            *o++ = static_cast<char>(unit);
            continue;
        }
        uint16_t code = GbkCode(unit);
        if (code == 0) continue;
        if (oend - o < 2) return PadWithBlanks(out, static_cast<int>(o - out), size);
        o[0] = static_cast<char>(code >> 8);
        o[1] = static_cast<char>(code & 0xFF);
        o += 2;
    }
    return static_cast<int>(o - out);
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
        if (len - i >= 16 && limit - n >= 16 && IsAsciiBlock16(s + i)) {
            if (out != NULL) WidenBlock16(s + i, out + n);
            i += 16;
            n += 16;
            continue;
        }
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
        if (count - i >= 16 && size - n >= 16 && AsciiPrefix16(u + i) == 16) {
            if (out != NULL) NarrowBlock16(u + i, out + n);
            i += 16;
            n += 16;
            continue;
        }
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
