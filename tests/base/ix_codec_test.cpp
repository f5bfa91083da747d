// IX value codec: escaping, base64, tokens and the value encoder/decoder
// without secure values (those are tested with the crypto kit's cipher).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/iximplv2.h"
#include "ixfunc.h"

namespace {

std::string Escape(const std::string& in, int capacity = 1024) {
    std::vector<char> out((size_t)capacity + 1, '~');
    int n = IXEscape((const BYTE*)in.data(), (int)in.size(), out.data(), capacity);
    EXPECT_EQ(out[(size_t)capacity], '~');
    if (n < 0) return "<fail>";
    EXPECT_EQ(out[(size_t)n], '\0');
    return std::string(out.data(), (size_t)n);
}

std::string Unescape(const std::string& in, int capacity = 1024) {
    std::vector<BYTE> out((size_t)capacity + 1, 0x7E);
    int n = IXUnescape(in.data(), (int)in.size(), out.data(), capacity);
    EXPECT_EQ(out[(size_t)capacity], 0x7E);
    if (n < 0) return "<fail>";
    return std::string((const char*)out.data(), (size_t)n);
}

TEST(IXEscapeTest, EveryByteHasTheSystemsOwnEscape) {
    // The full table: 0x00-0x0F, backslash and '|' are escaped, nothing else.
    const char* kChars = "012345678tnbcref";
    for (int b = 0; b < 256; ++b) {
        std::string in(1, (char)b);
        std::string expected;
        if (b < 16)
            expected = std::string("\\") + kChars[b];
        else if (b == 0x5C)
            expected = "\\\\";
        else if (b == 0x7C)
            expected = "\\s";
        else
            expected = in;
        EXPECT_EQ(Escape(in), expected) << "byte " << b;
        EXPECT_EQ(Unescape(expected), in) << "byte " << b;
    }
}

TEST(IXEscapeTest, WorkedExamplesAndLimits) {
    EXPECT_EQ(Escape(std::string("a|b\\\n", 5)), "a\\sb\\\\\\n");
    EXPECT_EQ(Escape(std::string("a\n|", 3)), "a\\n\\s");
    // The escaped text and its NUL must fit: 2 bytes for "\\n" plus the NUL.
    EXPECT_EQ(Escape("\n", 2), "<fail>");
    EXPECT_EQ(Escape("\n", 3), "\\n");
    EXPECT_EQ(Escape("", 1), "");
    EXPECT_EQ(Escape("ab", 2), "<fail>");
}

TEST(IXEscapeTest, UnescapeRefusesInvalidSequencesAndShortOutput) {
    struct Case {
        std::string in;
        int capacity;
        std::string out;
    } cases[] = {
        {"abc", 16, "abc"},
        {"a\\x", 16, "<fail>"},  // not an escape character
        {"ab\\", 16, "<fail>"},  // backslash at the very end
        {"\\\\\\s\\0", 16, std::string("\\|\0", 3)},
        {"abcd", 3, "<fail>"},
        {"abc", 3, "abc"},
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Unescape(c.in, c.capacity), c.out) << c.in;
}

TEST(IXBase64Test, MatchesRfc4648AndItsOwnDecoder) {
    struct Case {
        std::string in, out;
    } cases[] = {{"", ""},
                 {"A", "QQ=="},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const auto& c : cases) {
        char out[64];
        int n = IXBase64Encode((const BYTE*)c.in.data(), (int)c.in.size(), out, sizeof(out));
        ASSERT_EQ(n, (int)c.out.size());
        EXPECT_EQ(std::string(out, (size_t)n), c.out);
        BYTE back[64];
        int m = IXBase64Decode(c.out.data(), (int)c.out.size(), back, sizeof(back));
        ASSERT_EQ(m, (int)c.in.size());
        EXPECT_EQ(std::string((const char*)back, (size_t)m), c.in);
    }
}

TEST(IXBase64Test, CapacityAndMalformedGroups) {
    char out[8];
    // "Zm9v" and its NUL need 5 bytes.
    EXPECT_EQ(IXBase64Encode((const BYTE*)"foo", 3, out, 4), -1);
    EXPECT_EQ(IXBase64Encode((const BYTE*)"foo", 3, out, 5), 4);
    BYTE back[8];
    EXPECT_EQ(IXBase64Decode("Z===", 4, back, 8), -1);  // three missing positions
    EXPECT_EQ(IXBase64Decode("Z", 1, back, 8), -1);
    EXPECT_EQ(IXBase64Decode("Zg", 2, back, 8), 1);  // a short last group is padded
    EXPECT_EQ(IXBase64Decode("Zm9vYmFy", 8, back, 5), -1);
    EXPECT_EQ(IXBase64Decode("Zm9v", 0, back, 8), 0);
}

TEST(IXTokenTest, NextTokenWalksTheSeparators) {
    const char* text = "IX,SPEC=34,,STRUCT=1,";
    const char* cursor = text;
    DWORD remain = (DWORD)strlen(text);
    std::vector<std::string> tokens;
    const char* token;
    DWORD length;
    while (IXNextToken(&cursor, &remain, ',', &token, &length)) {
        tokens.push_back(token ? std::string(token, length) : "<null>");
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"IX", "SPEC=34", "<null>", "STRUCT=1"}));
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(remain, 0u);
}

TEST(IXTokenTest, SplitTrimsAndCountsParts) {
    char text[] = " 101 ,\tname\t,,x ";
    char* parts[4];
    ASSERT_EQ(IXSplit(text, ',', 0, parts, 4), 4);
    EXPECT_STREQ(parts[0], "101");
    EXPECT_STREQ(parts[1], "name");
    EXPECT_STREQ(parts[2], "");
    EXPECT_STREQ(parts[3], "x");
    char many[] = "a,b,c";
    EXPECT_EQ(IXSplit(many, ',', 0, parts, 2), -1);
    char empty[] = "";
    EXPECT_EQ(IXSplit(empty, ',', 0, parts, 1), 1);
    char trailing[] = "a,";
    ASSERT_EQ(IXSplit(trailing, ',', 0, parts, 4), 2);
    EXPECT_STREQ(parts[1], "");
    char grouped[] = "a,[b,[c]],d";
    ASSERT_EQ(IXSplit(grouped, ',', 1, parts, 4), 3);
    EXPECT_STREQ(parts[1], "b,[c]");
    char open[] = "a,[b";
    EXPECT_EQ(IXSplit(open, ',', 1, parts, 4), -1);
}

TEST(IXTokenTest, FindByteAndText) {
    const char* s = "abcabc";
    EXPECT_EQ(IXFindByte(s, 6, 'c'), s + 2);
    EXPECT_EQ(IXFindByte(s, 2, 'c'), nullptr);
    EXPECT_EQ(IXFindText(s, 6, ""), s);
    EXPECT_EQ(IXFindText(s, 6, "ca"), s + 2);
    EXPECT_EQ(IXFindText(s, 6, "abcabcd"), nullptr);
    EXPECT_EQ(IXFindText(s, 5, "bc"), s + 1);
    EXPECT_EQ(IXFindText(s + 3, 2, "bc"), nullptr);
}

TEST(IXCharTest, MultiByteRule) {
    struct Case {
        std::string bytes;
        int length;
    } cases[] = {{"a", 1},
                 {"\xb0\xa1", 2},
                 {"\x95\x5c", 2},
                 {"\x81\x30\x81\x30", 4},
                 {"\x81\x30\x81", 1},
                 {"\x80\x41", 1},
                 {"\xff\x41", 1},
                 {"\xb0", 1},
                 {"\x95\x20", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(IXCharLength((const BYTE*)c.bytes.data(), 0, (int)c.bytes.size()), c.length);
    }
}

TEST(IXCodePageTest, ConvertsNothingAndEmptiesTextsThatDoNotFit) {
    char name[21] = "abc";
    IXConvertCodePageInPlace(name, sizeof(name), 936, 950, TRUE);
    EXPECT_STREQ(name, "abc");
    char full[4] = {'a', 'b', 'c', 'd'};
    IXConvertCodePageInPlace(full, sizeof(full), 950, 936, TRUE);
    EXPECT_EQ(full[0], '\0');
    std::vector<char> big(5000, 'x');
    big[4998] = '\0';
    IXConvertCodePageInPlace(big.data(), 5000, 936, 950, FALSE);  // heap scratch path
    EXPECT_EQ(strlen(big.data()), 4998u);
}

// ---- The value encoder and decoder ----

struct Encoded {
    BOOL ok;
    std::string text;
    DWORD needed, fatal;
};

Encoded Encode(CIXCommon& ix, const std::string& value, DWORD capacity, BOOL base64 = FALSE) {
    std::vector<char> out((size_t)capacity + 1, '~');
    DWORD written = 0, needed = 0, fatal = 0;
    BOOL ok = ix.IXTryEncode((const BYTE*)value.data(), (WORD)value.size(), FALSE, base64, TRUE,
                             out.data(), capacity, &written, &needed, &fatal);
    EXPECT_EQ(out[capacity], '~');
    return {ok, ok ? std::string(out.data(), written) : "", needed, fatal};
}

std::string Decode(CIXCommon& ix, const std::string& text, WORD capacity = 1024,
                   BOOL base64 = FALSE) {
    std::vector<BYTE> out((size_t)capacity + 1, 0x7E);
    WORD length = 0;
    if (!ix.IXDecode(text.data(), (DWORD)text.size(), FALSE, base64, TRUE, out.data(), capacity,
                     &length))
        return "<fail>";
    EXPECT_EQ(out[capacity], 0x7E);
    return std::string((const char*)out.data(), length);
}

TEST(IXValueCodecTest, PlainEncodeAndDecode) {
    CIXCommon ix;
    Encoded e = Encode(ix, std::string("a\n|", 3), 16);
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.text, "a\\n\\s");
    EXPECT_EQ(Decode(ix, e.text), std::string("a\n|", 3));
    e = Encode(ix, "hello", 64, TRUE);
    EXPECT_EQ(e.text, "aGVsbG8=");
    EXPECT_EQ(Decode(ix, e.text, 1024, TRUE), "hello");
    EXPECT_EQ(Decode(ix, "ab\\q"), "<fail>");
    EXPECT_EQ(Decode(ix, "Z===", 1024, TRUE), "<fail>");
}

TEST(IXValueCodecTest, EscapeRoomFailureReportsNeededSize) {
    CIXCommon ix;
    std::string zeros(200, '\0');
    Encoded e = Encode(ix, zeros, 400);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.needed, 400u);
    EXPECT_EQ(e.fatal, 4u);
    e = Encode(ix, zeros, 401);
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.text.size(), 400u);
}

TEST(IXValueCodecTest, DecodeCutsToCapacityWithoutError) {
    CIXCommon ix;
    EXPECT_EQ(Decode(ix, "abcdef", 3), "abc");
    EXPECT_EQ(Decode(ix, "", 3), "");
}

TEST(IXValueCodecTest, HexEscapedInterface) {
    CIXCommon ix;
    ix.ModifyOpenMode(IX_OPEN_HEXESC, 0);
    EXPECT_EQ(Encode(ix, "A\\42C", 16).text, "ABC");
    EXPECT_EQ(Encode(ix, "\\4a\\4A", 16).text, "JJ");
    // A backslash at the end reads the missing digits as byte 0: (16 * -48 - 48) mod 256.
    EXPECT_EQ(Encode(ix, "x\\", 16).text, std::string("x") + (char)((16 * -48 - 48) & 0xFF));
    EXPECT_EQ(Decode(ix, "\\1x"), "\\01x");
    EXPECT_EQ(Decode(ix, "\\\\"), "\\5C");
    // A GBK character whose second byte is a backslash passes untouched.
    EXPECT_EQ(Encode(ix, "\x95\\", 16).text, "\x95\\\\");
    EXPECT_EQ(Decode(ix, "\x95\\\\"), "\x95\\");
}

TEST(IXValueCodecTest, SecureValuesFailWithoutACipher) {
    // The base library alone installs no cipher: a secure value then fails
    // (fatal code 2) instead of travelling in the clear.
    IXSetSecureCipher(nullptr, nullptr);
    CIXCommon ix;
    char out[64];
    DWORD written = 0, needed = 0, fatal = 0;
    EXPECT_FALSE(ix.IXTryEncode((const BYTE*)"secret", 6, TRUE, TRUE, FALSE, out, sizeof(out),
                                &written, &needed, &fatal));
    EXPECT_EQ(fatal, 2u);
    BYTE back[16];
    WORD length = 0;
    EXPECT_FALSE(ix.IXDecode("AAAAAAAAAAA=", 12, TRUE, TRUE, FALSE, back, sizeof(back), &length));
}

TEST(IXValueCodecTest, LargeColumnsDecodeWithoutOverflowingTheStack) {
    CIXCommon ix;
    std::string value(60000, '\n');  // 120000 escaped bytes
    std::string text;
    for (char c : value) text += c == '\n' ? "\\n" : std::string(1, c);
    std::string back = Decode(ix, text, 65535);
    EXPECT_EQ(back, value);
}

}  // namespace
