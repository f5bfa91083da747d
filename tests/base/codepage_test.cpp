// Code-page conversion: GBK and UTF-8 against glibc iconv and ICU, and the
// places where this library deliberately reads or writes GBK differently.
#include "codepage.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstring>
#include <string>
#include <vector>

#include "iconv_text.h"

namespace {

using Bytes = std::string;
using Units = std::u16string;

Units Decode(UINT cp, const Bytes& in, int limit = 64) {
    std::vector<WCHAR> out(static_cast<size_t>(limit) + 1, u'~');
    int n = MultiByteToWideChar(cp, 0, in.data(), static_cast<int>(in.size()), out.data(), limit);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, limit);
    EXPECT_EQ(out[static_cast<size_t>(limit)], u'~') << "wrote past the limit";
    return Units(out.data(), static_cast<size_t>(n < 0 ? 0 : n));
}

// Encodes into a buffer of exactly `size` bytes with a guard byte behind it.
Bytes Encode(UINT cp, const Units& in, int size = 64, int* result = nullptr) {
    std::vector<char> out(static_cast<size_t>(size) + 1, '~');
    int n = WideCharToMultiByte(cp, 0, in.data(), static_cast<int>(in.size()), out.data(), size);
    EXPECT_EQ(out[static_cast<size_t>(size)], '~') << "wrote past the size";
    if (result != nullptr) *result = n;
    EXPECT_GE(n, 0);
    EXPECT_LE(n, size);
    return Bytes(out.data(), static_cast<size_t>(n < 0 ? 0 : n));
}

std::string Hex(const Bytes& b) {
    std::string s;
    char buf[4];
    for (unsigned char c : b) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    return s;
}

std::string Hex(const Units& u) {
    std::string s;
    char buf[8];
    for (char16_t c : u) {
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
        s += buf;
    }
    return s;
}

using testsupport::Iconv;

// ICU's windows-936-2000 converter: the unit of one two-byte code, or 0 when
// it has no single character.
class Icu936 {
public:
    Icu936() {
        UErrorCode err = U_ZERO_ERROR;
        cnv_ = ucnv_open("windows-936-2000", &err);
        EXPECT_TRUE(U_SUCCESS(err));
    }
    ~Icu936() { ucnv_close(cnv_); }
    char16_t Pair(int lead, int trail) {
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(cnv_);
        ucnv_setToUCallBack(cnv_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
        const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        UChar out[4];
        int32_t n = ucnv_toUChars(cnv_, out, 4, in, 2, &err);
        return U_SUCCESS(err) && n == 1 ? out[0] : 0;
    }

private:
    UConverter* cnv_ = nullptr;
};

// Every two-byte code, in order.
Bytes AllPairs() {
    Bytes all;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            all += static_cast<char>(lead);
            all += static_cast<char>(trail);
        }
    return all;
}

int Len(const Bytes& b) { return static_cast<int>(b.size()); }
int Len(const Units& u) { return static_cast<int>(u.size()); }

// ---------------------------------------------------------------------------
// GBK tables against the references

TEST(CodePageGbkTable, DecodesEveryPairAsTheWindows936Mapping) {
    Bytes all = AllPairs();
    std::vector<WCHAR> units(all.size());
    ASSERT_EQ(MultiByteToWideChar(936, 0, all.data(), Len(all), units.data(), Len(all)), 126 * 191);
    Icu936 icu;
    size_t i = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail, ++i) {
            char16_t expected = icu.Pair(lead, trail);
            if (expected == 0) expected = u'?';  // no character: U+003F
            ASSERT_EQ(units[i], expected) << std::hex << lead << trail;
        }
}

TEST(CodePageGbkTable, AgreesWithIconvWhereverIconvMapsAPair) {
    Bytes all = AllPairs();
    std::vector<WCHAR> units(all.size() / 2);
    ASSERT_EQ(MultiByteToWideChar(936, 0, all.data(), Len(all), units.data(), Len(all)),
              static_cast<int>(units.size()));
    int compared = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        std::string ref;
        if (!Iconv("UTF-16LE", "GBK", all.data() + 2 * i, 2, &ref)) continue;
        ASSERT_EQ(ref.size(), 2u);
        char16_t expected = static_cast<char16_t>(static_cast<unsigned char>(ref[0]) |
                                                  static_cast<unsigned char>(ref[1]) << 8);
        ASSERT_EQ(units[i], expected) << Hex(all.substr(2 * i, 2));
        ++compared;
    }
    // iconv leaves only the user-defined areas and the 0x7F column unmapped.
    EXPECT_GT(compared, 21000);
}

TEST(CodePageGbkTable, EncodesEveryUnitAsTheInverseOfTheDecodingTable) {
    Icu936 icu;
    std::vector<uint16_t> code_of(0x10000, 0);
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (char16_t u = icu.Pair(lead, trail))
                code_of[u] = static_cast<uint16_t>(lead << 8 | trail);
    for (unsigned u = 0x80; u <= 0xFFFF; ++u) {
        WCHAR unit = static_cast<WCHAR>(u);
        char out[3] = {'~', '~', '~'};
        int n = WideCharToMultiByte(936, 0, &unit, 1, out, 2);
        if (code_of[u] == 0) {
            ASSERT_EQ(n, 0) << std::hex << u;
            continue;
        }
        ASSERT_EQ(n, 2) << std::hex << u;
        ASSERT_EQ(static_cast<unsigned char>(out[0]), code_of[u] >> 8) << std::hex << u;
        ASSERT_EQ(static_cast<unsigned char>(out[1]), code_of[u] & 0xFF) << std::hex << u;
        ASSERT_EQ(out[2], '~');
    }
}

TEST(CodePageGbkTable, EveryCharacterRoundTrips) {
    // Every pair that is a character, each followed by an ASCII letter that a
    // wrong single-byte form would swallow.
    Bytes text;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
            text += 'x';
        }
    std::vector<WCHAR> units(text.size());
    int n = MultiByteToWideChar(936, 0, text.data(), Len(text), units.data(), Len(text));
    ASSERT_EQ(n, 126 * 190 * 2);
    EXPECT_EQ(WideCharToMultiByte(936, 0, units.data(), n, nullptr, 0), Len(text));
    Bytes back(text.size() + 1, '~');
    ASSERT_EQ(WideCharToMultiByte(936, 0, units.data(), n, back.data(), Len(back)), Len(text));
    back.resize(text.size());
    EXPECT_TRUE(back == text);
}

// ---------------------------------------------------------------------------
// GBK behaviour

TEST(CodePageGbk, DecodesTheLibrarysOwnForms) {
    struct Case {
        Bytes in;
        Units out;
    } cases[] = {
        {"\xB0\xA1", u"\u554A"},
        {"\xA1\xA1", u"\u3000"},
        {"\x81\x40", u"\u4E02"},
        {"\xFE\xFE", u"\uE4C5"},  // user-defined area: private use
        {"\xA2\xAB", u"\uE766"},  // user-defined code inside row A2
        {"\x81\x7F", u"?"},       // 0x7F is no trail byte
        {"A", u"A"},
        {Bytes("a\0b", 3), Units(u"a\0b", 3)},
        {"\x80", u"\uFF80"},  // lone 0x80, sign-extended
        {"\xFF", u"\uFFFF"},  // lone 0xFF, sign-extended
        {"\x80"
         "A\xFF"
         "B",
         u"\uFF80A\uFFFFB"},
        {"\x81", u"\u20AC"},  // lead byte at the end
        {"x\x81", u"x\u20AC"},
        {"\x81"
         "0A",
         u"\u20AC"
         "A"},  // trail below 0x40: the pair still takes two bytes
        {"\x81\xFF"
         "A",
         u"\u20AC"
         "A"},
        {"\xB0\xA1\x81", u"\u554A\u20AC"},
        {"\xA1\xC1"
         "2",
         u"\u00D7"
         "2"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(Decode(936, c.in)), Hex(c.out)) << Hex(c.in);
}

TEST(CodePageGbk, EncodesEveryUnitAboveAsciiThroughTheTable) {
    struct Case {
        Units in;
        Bytes out;
    } cases[] = {
        {u"\u554A", "\xB0\xA1"},
        {u"A", "A"},
        {Units(u"\0", 1), Bytes("\0", 1)},
        {u"\u20AC", ""},          // no two-byte form: dropped
        {u"\u00E9", "\xA8\xA6"},  // looked up, not passed on as 0xE9
        {u"\u00D7"
         "2",
         "\xA1\xC1"
         "2"},  // would swallow the '2' as a single byte
        {u"\u00B0\u00B1\u00F7", "\xA1\xE3\xA1\xC0\xA1\xC2"},
        {u"\u0080\u00A0\u00FF", ""},  // Latin-1 units without a GBK form
        {u"\uFF80\uFFFF", ""},
        {u"\uE4C5", "\xFE\xFE"},
        {u"\xD83D\xDE00", ""},  // GBK has no form for surrogates
        {u"a\u554Ab\u20ACc",
         "a\xB0\xA1"
         "bc"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(Encode(936, c.in)), Hex(c.out)) << Hex(c.in);
}

TEST(CodePageGbk, CodePages0And1252And54936AreGbkAndOthersGiveNothing) {
    const Bytes gbk = "a\xB0\xA1\x80";
    const Units wide = u"a\u554A\uFF80";
    for (UINT cp : {0u, 936u, 1252u, 54936u}) {
        EXPECT_EQ(Decode(cp, gbk), wide) << cp;
        EXPECT_EQ(Encode(cp, u"a\u554A"), "a\xB0\xA1") << cp;
    }
    for (UINT cp : {950u, 437u, 1200u, 65000u, 20936u}) {
        WCHAR w[8];
        char b[8];
        EXPECT_EQ(MultiByteToWideChar(cp, 0, gbk.data(), Len(gbk), w, 8), 0) << cp;
        EXPECT_EQ(WideCharToMultiByte(cp, 0, wide.data(), Len(wide), b, 8), 0) << cp;
    }
}

TEST(CodePageGbk, DecoderLimitsAndArguments) {
    WCHAR w[16];
    const char* text =
        "ab\xB0\xA1"
        "cd";
    // Length -1 runs to the NUL; without output the units are counted.
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, -1, w, 16), 5);
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, -1, nullptr, 0), 5);
    EXPECT_EQ(MultiByteToWideChar(936, 0, "\x81", 1, nullptr, 0), 1);
    EXPECT_EQ(MultiByteToWideChar(936, 0, "\x81\x30\x31", 3, nullptr, 0), 2);
    // The limit stops the conversion, also inside the ASCII fast path.
    w[3] = u'~';
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, -1, w, 3), 3);
    EXPECT_EQ(Units(w, 3), u"ab\u554A");
    EXPECT_EQ(w[3], u'~');
    EXPECT_EQ(Decode(936, "0123456789abcdef", 9), u"012345678");
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, -1, w, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, -1, w, -5), 0);
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, 0, w, 16), 0);
    EXPECT_EQ(MultiByteToWideChar(936, 0, nullptr, 4, w, 16), 0);
}

TEST(CodePageGbk, EncoderPadsAPairThatDoesNotFitWithBlanks) {
    struct Case {
        Units in;
        int size;
        Bytes out;  // the whole output; its length is the result
    } cases[] = {
        {u"\u4E00", 1, " "},
        {u"a\u4E00", 2, "a "},
        {u"abc\u4E00\u4E01", 6, "abc\xD2\xBB "},
        {u"\u4E00\u4E01", 4, "\xD2\xBB\xB6\xA1"},  // exactly full
        {u"abc", 2, "ab"},                         // a single byte that finds no room: no pad
        {u"\u4E00"
         "ab",
         3,
         "\xD2\xBB"
         "a"},
        {u"0123456789", 9, "012345678"},
        {u"\u4E00", 0, ""},
    };
    for (const Case& c : cases) {
        int n = -1;
        Bytes out = Encode(936, c.in, c.size, &n);
        EXPECT_EQ(Hex(out), Hex(c.out)) << Hex(c.in) << " in " << c.size;
        EXPECT_EQ(n, Len(c.out));
    }
}

TEST(CodePageGbk, EncoderCountsWithoutOutputAndRejectsEmptyInput) {
    const Units text = u"ab\u554A\u20AC\u00D7";
    EXPECT_EQ(WideCharToMultiByte(936, 0, text.data(), Len(text), nullptr, 0), 6);
    char b[8];
    EXPECT_EQ(WideCharToMultiByte(936, 0, nullptr, 3, b, 8), 0);
    EXPECT_EQ(WideCharToMultiByte(936, 0, text.data(), 0, b, 8), 0);
    EXPECT_EQ(WideCharToMultiByte(936, 0, text.data(), -1, b, 8), 0);
    BOOL used = TRUE;
    EXPECT_EQ(WideCharToMultiByte(936, 0, text.data(), 2, b, 8, "?", &used), 2);
    EXPECT_EQ(used, FALSE);
}

// ---------------------------------------------------------------------------
// UTF-8

TEST(CodePageUtf8, EncodesEveryUnitAsIcuDoesAndDecodesItBack) {
    for (unsigned u = 1; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        UChar unit = static_cast<UChar>(u);
        char ref[8];
        int32_t ref_len = 0;
        UErrorCode err = U_ZERO_ERROR;
        u_strToUTF8(ref, sizeof ref, &ref_len, &unit, 1, &err);
        ASSERT_TRUE(U_SUCCESS(err));
        char out[4] = {'~', '~', '~', '~'};
        WCHAR w = static_cast<WCHAR>(u);
        ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, &w, 1, out, 3), ref_len) << std::hex << u;
        ASSERT_EQ(std::memcmp(out, ref, static_cast<size_t>(ref_len)), 0) << std::hex << u;
        WCHAR back[2] = {0, u'~'};
        ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, out, ref_len, back, 1), 1) << std::hex << u;
        ASSERT_EQ(back[0], w);
    }
}

TEST(CodePageUtf8, DecodesSupplementaryCharactersAsIconvDoes) {
    // Every 97th code point above U+FFFF, and the last one, as one text.
    std::u32string points;
    for (char32_t c = 0x10000; c <= 0x10FFFF; c += 97) points += c;
    points += U'\U0010FFFF';
    std::string utf8, ref;
    ASSERT_TRUE(Iconv("UTF-8", "UTF-32LE", points.data(), points.size() * 4, &utf8));
    ASSERT_TRUE(Iconv("UTF-16LE", "UTF-8", utf8.data(), utf8.size(), &ref));
    std::vector<WCHAR> out(points.size() * 2);
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), Len(utf8), out.data(), Len(utf8));
    ASSERT_EQ(static_cast<size_t>(n) * 2, ref.size());
    EXPECT_EQ(std::memcmp(out.data(), ref.data(), ref.size()), 0);
}

TEST(CodePageUtf8, DecodesBadInputWithoutLosingTheTextAround) {
    struct Case {
        Bytes in;
        Units out;
    } cases[] = {
        {"\xE4\xB8\x80", u"\u4E00"},
        {"\xED\xA0\xBD", u"\xD83D"},  // a surrogate half as the encoder writes it
        {"\xED\xA0\xBD\xED\xB8\x80", u"\xD83D\xDE00"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // above U+FFFF: a surrogate pair
        {"\x80"
         "A",
         u"\uFFFD"
         "A"},  // continuation byte without a lead
        {"\xFE\xFF"
         "A",
         u"\uFFFD\uFFFD"
         "A"},
        {"\xE4"
         "AB",
         u"\uFFFD"
         "AB"},  // cut character: the ASCII after it stays
        {"\xE4\xB8"
         "<",
         u"\uFFFD<"},
        {"\xC0\x80", u"\uFFFD"},  // over-long NUL
        {"\xC0\xAF"
         "x",
         u"\uFFFDx"},  // over-long '/'
        {"\xE0\x80\xAF", u"\uFFFD"},
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80"
         "z",
         u"\uFFFDz"},  // five-byte form
        {"\xFC\x84\x80\x80\x80\x80", u"\uFFFD"},
        {"ab\xE4\xB8", u"ab"},  // cut by the end of the text: stop
        {"\xF0\x9F\x98", u""},
        {Bytes("a\0b", 3), Units(u"a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(Decode(CP_UTF8, c.in)), Hex(c.out)) << Hex(c.in);
}

TEST(CodePageUtf8, DecoderLimitsAndArguments) {
    WCHAR w[8] = {};
    // A length below 1 is a failed check (no "to the NUL" for UTF-8).
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, w, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, w, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, w, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE4\xB8\x80z", 4, nullptr, 0), 2);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, nullptr, 0), 2);
    // A pair needs room for both halves.
    EXPECT_EQ(Decode(CP_UTF8, "a\xF0\x9F\x98\x80", 2), u"a");
    EXPECT_EQ(Decode(CP_UTF8, "abcdefghijk", 10), u"abcdefghij");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, w, 0), 0);
}

TEST(CodePageUtf8, EncoderWritesSurrogateHalvesAndPadsACutCharacter) {
    struct Case {
        Units in;
        int size;
        Bytes out;
    } cases[] = {
        {u"\u4E00", 8, "\xE4\xB8\x80"},
        {u"\xD83D", 8, "\xED\xA0\xBD"},
        {u"\U0001F600", 8, "\xED\xA0\xBD\xED\xB8\x80"},
        {u"\u00E9", 8, "\xC3\xA9"},
        {Units(u"\0", 1), 8, Bytes("\0", 1)},
        {u"a\u4E00", 2, "a "},  // does not fit: blanks to the end, full size
        {u"a\u4E00", 3, "a  "},
        {u"a\u00E9", 2, "a "},
        {u"ab\u4E00", 2, "ab"},  // exactly full: the bytes written
        {u"\u4E00\u4E00", 3, "\xE4\xB8\x80"},
        {u"0123456789", 9, "012345678"},
    };
    for (const Case& c : cases) {
        int n = -1;
        EXPECT_EQ(Hex(Encode(CP_UTF8, c.in, c.size, &n)), Hex(c.out)) << Hex(c.in);
        EXPECT_EQ(n, Len(c.out));
    }
    const Units text = u"a\u00E9\u4E00\xD83D";
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text.data(), Len(text), nullptr, 0), 9);
}

// ---------------------------------------------------------------------------
// Limits on long texts: the converters move long runs in blocks, so cuts and
// guards are checked at every position of texts that mix runs of both kinds.

// A deterministic text of ASCII runs and runs of other characters, with the
// odd stray byte, bad pair and cut sequence among them.
Bytes MixedText(UINT cp, uint32_t seed, size_t size) {
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    Bytes s;
    while (s.size() < size) {
        for (uint32_t k = next(40); k > 0; --k) s += static_cast<char>('0' + next(60));
        for (uint32_t k = next(12); k > 0; --k) {
            if (cp == CP_UTF8) {
                s += next(2) ? "\xE4\xB8\x80" : "\xC3\xA9";
            } else {
                s += static_cast<char>(0x81 + next(0x7E));
                s += static_cast<char>(0x40 + next(0xBF));
            }
        }
        switch (next(16)) {
            case 0:
                s += cp == CP_UTF8 ? "\xF0\x9F\x98\x80" : "\x80";
                break;
            case 1:
                s += cp == CP_UTF8 ? "\xE4" : "\xFF";
                break;
            case 2:
                s += cp == CP_UTF8 ? "\xBF" : "\x81\x30";
                break;
        }
    }
    s.resize(size);
    return s;
}

TEST(CodePageBounds, DecodingWithALimitGivesAPrefixAndWritesNothingAfterIt) {
    for (UINT cp : {936u, static_cast<UINT>(CP_UTF8)}) {
        for (uint32_t seed = 1; seed <= 24; ++seed) {
            // Lengths vary so that texts end at every phase of a block.
            Bytes text = MixedText(cp, seed, 200 + seed * 5);
            Units full = Decode(cp, text, 400);
            for (int limit = 1; limit <= Len(full) + 1; ++limit) {
                std::vector<WCHAR> out(420, u'~');
                int n = MultiByteToWideChar(cp, 0, text.data(), Len(text), out.data(), limit);
                ASSERT_LE(n, limit);
                ASSERT_GE(n, std::min(limit, Len(full)) - 1) << "only a pair may stop early";
                ASSERT_EQ(Units(out.data(), static_cast<size_t>(n)), full.substr(0, n))
                    << cp << " seed " << seed << " limit " << limit;
                for (size_t k = static_cast<size_t>(n); k < out.size(); ++k)
                    ASSERT_EQ(out[k], u'~') << cp << " limit " << limit << " at " << k;
            }
            EXPECT_EQ(MultiByteToWideChar(cp, 0, text.data(), Len(text), nullptr, 0), Len(full));
        }
    }
}

TEST(CodePageBounds, TextsEndingInCharactersAfterAsciiLeaveNothingBehindTheResult) {
    // An ASCII run of every length followed by a run of two-byte characters
    // to the end: the shape in which a block step could leave units behind.
    for (UINT cp : {936u, static_cast<UINT>(CP_UTF8)}) {
        const Bytes wide_char = cp == CP_UTF8 ? "\xC3\xA9" : "\xB0\xA1";
        for (int ascii = 0; ascii <= 64; ++ascii) {
            for (int chars = 0; chars <= 40; ++chars) {
                Bytes text(static_cast<size_t>(ascii), 'x');
                for (int k = 0; k < chars; ++k) text += wide_char;
                if (text.empty()) continue;
                std::vector<WCHAR> out(160, u'~');
                int n = MultiByteToWideChar(cp, 0, text.data(), Len(text), out.data(), 150);
                ASSERT_EQ(n, ascii + chars);
                for (size_t k = static_cast<size_t>(n); k < out.size(); ++k)
                    ASSERT_EQ(out[k], u'~') << cp << " " << ascii << "+" << chars << " at " << k;
            }
        }
    }
}

TEST(CodePageBounds, EncodingWithASizeGivesAPrefixThenBlanksAndNothingAfter) {
    for (UINT cp : {936u, static_cast<UINT>(CP_UTF8)}) {
        for (uint32_t seed = 1; seed <= 24; ++seed) {
            Units wide = Decode(cp, MixedText(cp, seed, 200 + seed * 5), 400);
            Bytes full = Encode(cp, wide, 1200);
            EXPECT_EQ(WideCharToMultiByte(cp, 0, wide.data(), Len(wide), nullptr, 0), Len(full));
            for (int size = 1; size <= Len(full) + 1; ++size) {
                std::vector<char> out(1300, '~');
                int n = WideCharToMultiByte(cp, 0, wide.data(), Len(wide), out.data(), size);
                ASSERT_LE(n, size);
                Bytes got(out.data(), static_cast<size_t>(n));
                size_t kept = got.find_last_not_of(' ') + 1;
                if (n == size && kept < got.size()) {
                    // Padded: what precedes the blanks is a prefix of the whole.
                    ASSERT_TRUE(full.compare(0, kept, got, 0, kept) == 0) << cp << " " << size;
                } else {
                    ASSERT_TRUE(full.compare(0, got.size(), got) == 0) << cp << " " << size;
                    ASSERT_GE(n, std::min(size, Len(full)) - 2);
                }
                for (size_t k = static_cast<size_t>(n); k < out.size(); ++k)
                    ASSERT_EQ(out[k], '~') << cp << " size " << size << " at " << k;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// UTF-8 to and from a code page

TEST(CodePageUtf8Helpers, ConvertBetweenUtf8AndGbk) {
    char out[32];
    const char utf8[] =
        "a\xE5\x95\x8A\xC3\x97"
        "b";  // a 啊 × b
    const char gbk[] =
        "a\xB0\xA1\xA1\xC1"
        "b";
    EXPECT_EQ(Utf8ToCodePage(utf8, Len(utf8), 936, out, sizeof out), Len(gbk));
    EXPECT_STREQ(out, gbk);
    EXPECT_EQ(CodePageToUtf8(gbk, Len(gbk), 936, out, sizeof out), Len(utf8));
    EXPECT_STREQ(out, utf8);
    EXPECT_EQ(Utf8ToCodePage(utf8, Len(utf8), CP_UTF8, out, sizeof out), Len(utf8));
    EXPECT_STREQ(out, utf8);
    // A code page without a converter empties the output.
    std::strcpy(out, "old");
    EXPECT_EQ(Utf8ToCodePage(utf8, Len(utf8), 950, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

TEST(CodePageUtf8Helpers, ArgumentsAndEmptiedOutput) {
    char out[8];
    std::strcpy(out, "old");
    EXPECT_EQ(Utf8ToCodePage("abc", 3, 936, nullptr, 8), 0);
    EXPECT_EQ(Utf8ToCodePage("abc", 3, 936, out, 0), 0);
    EXPECT_STREQ(out, "old");  // size 0: untouched
    EXPECT_EQ(Utf8ToCodePage(nullptr, 3, 936, out, 8), 0);
    EXPECT_STREQ(out, "");
    std::strcpy(out, "old");
    EXPECT_EQ(Utf8ToCodePage("abc", -1, 936, out, 8), 0);  // no "to the NUL" here
    EXPECT_STREQ(out, "");
    // A size below 0 means the length plus one.
    std::memset(out, '~', sizeof out);
    EXPECT_EQ(Utf8ToCodePage("abcd", 4, 936, out, -1), 4);
    EXPECT_STREQ(out, "abcd");

    std::strcpy(out, "old");
    EXPECT_EQ(CodePageToUtf8("abc", 3, 936, out, 0), 0);
    EXPECT_EQ(CodePageToUtf8("abc", 3, 936, out, -1), 0);
    EXPECT_STREQ(out, "old");
    EXPECT_EQ(CodePageToUtf8("abc", 0, 936, out, 8), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(CodePageToUtf8("abc", 3, 936, out, 1), 0);
    EXPECT_STREQ(out, "");
}

TEST(CodePageUtf8Helpers, CutOutputEndsInBlanksNeverInHalfACharacter) {
    struct Case {
        bool to_utf8;
        Bytes in;
        int size;
        Bytes out;
    } cases[] = {
        {false, "a\xE5\x95\x8A", 3, "a "},  // the pair would need both remaining bytes
        {false, "a\xE5\x95\x8A", 4, "a\xB0\xA1"},
        {false, "ab\xE5\x95\x8A", 3, "ab"},
        {false, "abcdef", 4, "abc"},
        {true, "a\xB0\xA1", 3, "a "},  // three UTF-8 bytes, room for two
        {true, "a\xB0\xA1", 4, "a  "},
        {true, "a\xB0\xA1", 5, "a\xE5\x95\x8A"},
        {true, "ab\xB0\xA1", 3, "ab"},
    };
    for (const Case& c : cases) {
        std::vector<char> out(static_cast<size_t>(c.size) + 1, '~');
        int n = c.to_utf8 ? CodePageToUtf8(c.in.data(), Len(c.in), 936, out.data(), c.size)
                          : Utf8ToCodePage(c.in.data(), Len(c.in), 936, out.data(), c.size);
        EXPECT_EQ(n, Len(c.out)) << Hex(c.in) << " in " << c.size;
        EXPECT_EQ(Hex(Bytes(out.data(), static_cast<size_t>(n))), Hex(c.out));
        EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
        EXPECT_EQ(out[static_cast<size_t>(c.size)], '~');
    }
}

TEST(CodePageUtf8Helpers, LongTextsUseAHeapBufferAndConvertWhole) {
    // 3000 Chinese characters and 3000 letters: past the 4096-unit stack buffer.
    Bytes gbk;
    for (int i = 0; i < 3000; ++i) {
        gbk += "\xB0\xA1";
        gbk += static_cast<char>('a' + i % 26);
    }
    Bytes utf8(gbk.size() * 3 / 2 + 16, '\0');
    int n = CodePageToUtf8(gbk.data(), Len(gbk), 936, utf8.data(), Len(utf8));
    std::string ref;
    ASSERT_TRUE(Iconv("UTF-8", "GBK", gbk.data(), gbk.size(), &ref));
    ASSERT_EQ(n, Len(ref));
    EXPECT_TRUE(utf8.compare(0, ref.size(), ref) == 0);
    Bytes back(gbk.size() + 1, '\0');
    EXPECT_EQ(Utf8ToCodePage(utf8.data(), n, 936, back.data(), Len(back)), Len(gbk));
    EXPECT_TRUE(back.compare(0, gbk.size(), gbk) == 0);
}

// ---------------------------------------------------------------------------
// Script conversion: copies and in-place calls that convert nothing

TEST(CodePageScript, ConvertChineseScriptOnlyEmptiesUnterminatedTexts) {
    struct Case {
        UINT from, to;
        int flag;
        bool touches;
    } cases[] = {
        {936, 950, 0, true},    {950, 936, 1, true},  {936, 936, 2, true},
        {65001, 936, -1, true}, {936, 936, 0, false}, {65001, 950, 1, false},
    };
    for (const Case& c : cases) {
        char full[4] = {'a', 'b', 'c', 'd'};  // no NUL inside the size
        ConvertChineseScript(full, 4, c.from, c.to, c.flag);
        EXPECT_EQ(full[0], c.touches ? '\0' : 'a') << c.from << ">" << c.to << " " << c.flag;
        char fits[5] = "abc";
        ConvertChineseScript(fits, 4, c.from, c.to, c.flag);
        EXPECT_STREQ(fits, "abc");
    }
    ConvertChineseScript(nullptr, 4, 936, 950, 0);
    char one[1] = {'x'};
    ConvertChineseScript(one, 0, 936, 950, 0);
    EXPECT_EQ(one[0], 'x');
}

TEST(CodePageScript, CopiesUnchangedWhenTheTextFits) {
    struct Case {
        const char* text;
        int length;
        int size;
        int result;
        const char* out;  // the output afterwards ("old" = untouched)
    } cases[] = {
        {"\xB0\xA1xy", -1, 8, 4, "\xB0\xA1xy"},
        {"abcdef", 3, 8, 3, "abc"},
        {"abc", -1, 4, 3, "abc"},
        {"abc", -1, 3, 0, "old"},  // does not fit; "to the NUL": untouched
        {"abc", 3, 3, 0, ""},      // does not fit; given length: emptied first
        {"abc", 0, 8, 0, ""},
        {"abc", -2, 8, 0, ""},
        {nullptr, 3, 8, 0, ""},
        {nullptr, -1, 8, 0, "old"},
    };
    for (auto* fn : {&ScriptConvertCopyA, &ScriptConvertCopyB}) {
        for (const Case& c : cases) {
            char out[8] = "old";
            EXPECT_EQ(fn(c.text, c.length, out, c.size), c.result)
                << (c.text ? c.text : "(null)") << " " << c.length << " " << c.size;
            EXPECT_STREQ(out, c.out);
        }
        char out[8] = "old";
        EXPECT_EQ(fn("abc", 3, nullptr, 8), 0);
        EXPECT_EQ(fn("abc", 3, out, 0), 0);
        EXPECT_STREQ(out, "old");
        char same[8] = "abcdef";
        EXPECT_EQ(fn(same, 3, same, 8), 3);  // in place: cut at the length
        EXPECT_STREQ(same, "abc");
    }
}

}  // namespace
