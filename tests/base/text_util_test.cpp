// Text, number, hexadecimal, base64, URL, JSON-escape and version helpers.
// Base64 is checked against RFC 4648's vectors and OpenSSL; wildcard matching
// against fnmatch; the places where the library deliberately differs from a
// standard have their own cases.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "safevcrt.h"
#include "safevcrt_text.h"

namespace {

// Splits a copy of text and returns the fields, or {"<n>"} for a count
// below 1.
std::vector<std::string> Split(std::string text, const char* sep, BOOL bracket, int n) {
    std::vector<LPSTR> fields(size_t(n > 0 ? n : 1));
    text.push_back('\0');
    int count = strlen(sep) == 1 ? SplitFields(text.data(), sep[0], bracket, fields.data(), n)
                                 : SplitFieldsBy(text.data(), sep, bracket, fields.data(), n);
    if (count < 1) return {"<" + std::to_string(count) + ">"};
    return std::vector<std::string>(fields.begin(), fields.begin() + count);
}

using Fields = std::vector<std::string>;

TEST(TextSplit, FieldsBracketsAndLimits) {
    struct Case {
        const char* text;
        const char* sep;
        BOOL bracket;
        int n;
        Fields want;
    } cases[] = {
        {"a|b|c", "|", FALSE, 3, {"a", "b", "c"}},
        {"a|b|c", "|", FALSE, 2, {"<-1>"}},
        {"[x|y]|z", "|", TRUE, 4, {"x|y", "z"}},
        {"[x|y]|z", "|", FALSE, 4, {"[x", "y]", "z"}},
        {"a[b[c|d]e]|f", "|", TRUE, 4, {"a b[c|d]e", "f"}},
        {"[x|y|z", "|", TRUE, 4, {"<-1>"}},
        {"", "|", FALSE, 4, {""}},
        {"a|", "|", FALSE, 4, {"a", ""}},
        {" \ta \t| b |\tc\t", "|", FALSE, 4, {"a", "b", "c"}},
        {"a||b||", "||", FALSE, 4, {"a", "b", ""}},
        {"a|b||c", "||", FALSE, 4, {"a|b", "c"}},
        {"[a||b]||c", "||", TRUE, 4, {"a||b", "c"}},
        {"a,b", "", FALSE, 4, {"<0>"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Split(c.text, c.sep, c.bracket, c.n), c.want) << c.text << " by " << c.sep;
    }
}

TEST(TextSplit, GetFieldAndKeyValue) {
    char out[8];
    struct Case {
        const char* text;
        int field;
        const char* sep;
        const char* want;
    } cases[] = {
        {"a,,b", 3, ",", "b"},     {"a,,b", 4, ",", ""},
        {"a,,b", 2, ",", ""},      {"a,,b", 0, ",", "a"},
        {"a,,b", -5, ",", "a"},    {"", 1, ",", ""},
        {"a::b::c", 2, "::", "b"}, {"abcdefghijk,x", 1, ",", "abcdefg"},
    };
    for (const Case& c : cases) {
        if (strlen(c.sep) == 1) {
            EXPECT_STREQ(GetField(c.text, out, sizeof(out), c.field, c.sep[0]), c.want) << c.text;
        }
        EXPECT_STREQ(GetFieldBy(c.text, out, sizeof(out), c.field, c.sep), c.want) << c.text;
    }

    struct KeyCase {
        const char* text;
        const char* key;
        const char* want;
    } keys[] = {
        {"a=1;B=2", "b", "2"},
        {"a=1;;b=2", "b", ""},
        {" b \t=x y=z;", "B", "x y"},
        {"a=1;b", "b", ""},
        {"a=1;b=", "b", ""},
        {"a=1", "c", ""},
        {"a=123456789", "a", "1234567"},
    };
    for (const KeyCase& k : keys) {
        EXPECT_STREQ(GetKeyValue(k.text, out, sizeof(out), k.key, ";", '='), k.want) << k.text;
    }
    // A missing output is reported and nothing is written.
    EXPECT_EQ(GetKeyValue("a=1", NULL, 8, "a", ";", '='), nullptr);
    out[0] = 'x';
    GetKeyValue("a=1", out, 0, "a", ";", '=');
    EXPECT_EQ(out[0], 'x');
}

TEST(TextClean, TrimRemoveAndCase) {
    char buf[64];
    strcpy(buf, "  a b \t ");
    EXPECT_STREQ(TrimSpaces(buf), "a b \t");
    strcpy(buf, "   ");
    EXPECT_STREQ(TrimBlanks(buf), "");
    strcpy(buf,
           "a\x01\x7f"
           "b\xd6\xd0~ \x1f");
    EXPECT_STREQ(RemoveControlChars(buf), "ab~ ");
    strcpy(buf, "a-b_c-d");
    EXPECT_STREQ(RemoveChars(buf, "-_"), "abcd");
    strcpy(buf, "aZ\xe1\xc1z1");
    EXPECT_STREQ(StrUpper(buf), "AZ\xe1\xc1Z1");
    EXPECT_STREQ(StrLower(buf), "az\xe1\xc1z1");
    EXPECT_EQ(StrUpper(NULL), nullptr);
    EXPECT_TRUE(IsEmptyString(NULL));
    EXPECT_TRUE(IsEmptyString(""));
    EXPECT_FALSE(IsEmptyString(" "));
    EXPECT_TRUE(StrEndsWith("ab/", '/'));
    EXPECT_FALSE(StrEndsWith("", '\0'));
    EXPECT_FALSE(StrEndsWith(NULL, '/'));

    const char gb[] =
        "\xd6\xd0"
        "a\xa0";
    EXPECT_EQ(CharNextGB(gb), gb + 2);
    EXPECT_EQ(CharNextGB(gb + 2), gb + 3);
    EXPECT_EQ(CharNextGB(gb + 3), gb + 4);  // lead byte before the NUL
    EXPECT_EQ(CharNextGB(NULL), nullptr);
}

TEST(TextClean, FindBytesLikeMemmem) {
    const char buf[] = "ab\0abcab\0c";
    const int len = sizeof(buf) - 1;
    for (const char* pattern : {"abc", "ab", "c", "b", "x", "abcab", "cab"}) {
        const void* want = memmem(buf, len, pattern, strlen(pattern));
        EXPECT_EQ(FindBytes(buf, len, pattern), want) << pattern;
    }
    EXPECT_EQ(FindBytes(buf, len, ""), buf);
    EXPECT_EQ(FindBytes(buf, 2, "abc"), nullptr);
    EXPECT_EQ(FindBytes(buf, 3, "abc"), nullptr);  // needs the byte past length
    EXPECT_EQ(FindBytes(NULL, 3, "a"), nullptr);
}

TEST(TextClean, StrReplaceAll) {
    struct Case {
        const char* text;
        int size;
        const char* find;
        const char* replace;
        BOOL ok;
        const char* want;
    } cases[] = {
        {"aaa", 64, "a", "aa", TRUE, "aaaaaa"},
        {"a.b.c", 64, ".", NULL, TRUE, "abc"},
        {"xabcx", 64, "abc", "-", TRUE, "x-x"},
        {"ab", 64, "abc", "z", TRUE, "ab"},
        {"ab", 64, "a", "a", TRUE, "ab"},
        {"ab", 64, "", "zz", TRUE, "ab"},
        {"", 64, "a", "b", TRUE, ""},
        // A text may not reach size characters: the replacements made stay.
        {"aa", 3, "a", "xx", FALSE, "aa"},
        {"aa", 4, "a", "xx", FALSE, "xxa"},
        {"aa", 5, "a", "xx", TRUE, "xxxx"},
    };
    for (const Case& c : cases) {
        char buf[64];
        strcpy(buf, c.text);
        EXPECT_EQ(StrReplaceAll(buf, c.size, c.find, c.replace), c.ok) << c.text;
        EXPECT_STREQ(buf, c.want) << c.text;
    }
}

TEST(TextClean, StrAppendFormatCutsToRoom) {
    char buf[8] = "abc";
    EXPECT_EQ(StrAppendFormat(buf, 8, "%d", 12345), 4);
    EXPECT_STREQ(buf, "abc1234");
    EXPECT_EQ(StrAppendFormat(buf, 8, "%s", "x"), 0);  // already full
    EXPECT_STREQ(buf, "abc1234");
    strcpy(buf, "ab");
    EXPECT_EQ(StrAppendFormat(buf, 8, "-%s-", "c"), 3);
    EXPECT_STREQ(buf, "ab-c-");
    EXPECT_EQ(StrAppendFormat(buf, 0, "x"), 0);
}

TEST(TextClean, WildcardMatchAgreesWithFnmatch) {
    EXPECT_TRUE(WildcardMatch("anything", NULL));
    EXPECT_TRUE(WildcardMatch("", "*"));
    EXPECT_FALSE(WildcardMatch("ABC", "abc"));  // case-sensitive
    // Over a small alphabet every pattern of '*', '?' and letters must agree
    // with fnmatch (no brackets or escapes, so the two languages coincide).
    std::mt19937 rng(7);
    const char textChars[] = "ab/.";
    const char patChars[] = "ab*?/";
    for (int i = 0; i < 20000; ++i) {
        std::string text, pat;
        for (int n = int(rng() % 7); n > 0; --n) text += textChars[rng() % 4];
        for (int n = int(rng() % 6); n > 0; --n) pat += patChars[rng() % 5];
        bool want = fnmatch(pat.c_str(), text.c_str(), 0) == 0;
        ASSERT_EQ(bool(WildcardMatch(text.c_str(), pat.c_str())), want)
            << "text '" << text << "' pattern '" << pat << "'";
    }
}

TEST(TextClean, RandomAlnumStringDrawsTheWholeAlphabet) {
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<char> buf(4001, 'x');
    EXPECT_EQ(RandomAlnumString(buf.data(), 4000), buf.data());
    std::string first(buf.data());
    ASSERT_EQ(first.size(), 4000u);
    std::set<char> seen(first.begin(), first.end());
    for (char c : seen) EXPECT_NE(alphabet.find(c), std::string::npos) << c;
    EXPECT_EQ(seen.size(), 62u);
    // Two calls in the same second of processor time differ: the characters
    // do not come from a reseeded C generator.
    char a[33], b[33];
    RandomAlnumString(a, 32);
    RandomAlnumString(b, 32);
    EXPECT_STRNE(a, b);
    RandomAlnumString(a, 0);
    EXPECT_STREQ(a, "");
}

TEST(TextNumber, Conversions) {
    char buf[32];
    EXPECT_STREQ(U64ToText(18446744073709551615ull, buf, sizeof(buf)), "18446744073709551615");
    EXPECT_STREQ(U64ToText(12345, buf, 4), "123");
    EXPECT_STREQ(I64ToText(-5, buf, sizeof(buf), FALSE), "18446744073709551611");
    EXPECT_STREQ(I64ToText(5, buf, sizeof(buf), TRUE), "+5");
    // The sign is a literal '+' before the decimal value, also for a
    // negative value.
    EXPECT_STREQ(I64ToText(-5, buf, sizeof(buf), TRUE), "+-5");
    EXPECT_STREQ(BoolToText(TRUE, buf, sizeof(buf)), "YES");
    EXPECT_STREQ(BoolToText(FALSE, buf, sizeof(buf)), "NO");

    EXPECT_EQ(TextToLong(NULL), 0);
    EXPECT_EQ(TextToLong(" -42x"), -42);

    struct UIntCase {
        const char* text;
        UINT want;
    } uints[] = {
        {"0x1f", 31},
        {"0X1F", 31},
        {" 42 ", 42},
        {"0xFFFFFFFF", 0xFFFFFFFFu},
        {"0x123456789", 0x23456789u},
        {"-1", 0xFFFFFFFFu},
        {"abc", 0},
        {" 0xg", 16},  // letters count from 'A' = 10, unchecked
    };
    for (const UIntCase& c : uints) EXPECT_EQ(TextToUInt(c.text), c.want) << c.text;
    EXPECT_EQ(TextToUInt(NULL), 0u);

    struct Int64Case {
        const char* text;
        INT64 want;
    } int64s[] = {
        {"--5", 5},
        {"-+7", -7},
        {" 9223372036854775807 ", 9223372036854775807ll},
        {"0xff", 255},
        {"0x8000000000000000", INT64(0x8000000000000000ull)},
        {"-0x10", -4010},  // "0X" only at the start; 'X' then counts as digit 40
        {"1-2", -12},
        {"", 0},
    };
    for (const Int64Case& c : int64s) EXPECT_EQ(TextToInt64(c.text), c.want) << c.text;
    EXPECT_EQ(TextToInt64(NULL), 0);

    for (const char* t : {"YES", "yes", "True", "1"}) EXPECT_TRUE(TextToBool(t)) << t;
    for (const char* t : {"NO", "", " 1", "2", "tru"}) EXPECT_FALSE(TextToBool(t)) << t;
    EXPECT_FALSE(TextToBool(NULL));
}

TEST(TextHex, RoundTripAndLimits) {
    std::mt19937 rng(1);
    for (int n = 0; n < 40; ++n) {
        std::vector<BYTE> bytes(static_cast<size_t>(n));
        for (BYTE& b : bytes) b = BYTE(rng());
        std::vector<char> hex(size_t(2 * n + 1));
        LPCSTR text = BytesToHex(bytes.data(), n, hex.data(), 2 * n + 1);
        ASSERT_EQ(text, hex.data());
        ASSERT_EQ(strlen(text), size_t(2 * n));
        for (const char* p = text; *p; ++p) ASSERT_TRUE(isdigit(*p) || (*p >= 'A' && *p <= 'F'));
        std::vector<BYTE> back(size_t(n) + 1);
        ASSERT_EQ(HexToBytes(text, back.data(), n), n);
        ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin()));
    }
    BYTE out[4] = {};
    EXPECT_EQ(HexToBytes("0aFf", out, 2), 2);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(HexToBytes("abc", out, 4), 0);     // odd
    EXPECT_EQ(HexToBytes("", out, 4), 0);        // empty
    EXPECT_EQ(HexToBytes("aabbcc", out, 2), 0);  // too long
    EXPECT_EQ(HexToBytesN("a1b2zz", 4, out, 2), 2);
    EXPECT_EQ(out[1], 0xB2);
    EXPECT_EQ(HexToBytes("gG", out, 1), 1);  // unchecked digits: 16 * 16 + 16
    EXPECT_EQ(out[0], 0x10);

    char small[5] = "zzzz";
    const BYTE three[3] = {1, 2, 3};
    LPCSTR r = BytesToHex(three, 3, small, sizeof(small));
    EXPECT_STREQ(r, "");
    EXPECT_NE(r, small);
    EXPECT_EQ(small[0], '\0');

    const BYTE digest[16] = {0x00, 0x01, 0xAB, 0xFF, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    char dh[33];
    EXPECT_STREQ(DigestToHex(digest, dh, 33), "0001ABFF0405060708090A0B0C0D0E0F");
    char dh32[32] = "untouched";
    EXPECT_STREQ(DigestToHex(digest, dh32, 32), "");
    EXPECT_STREQ(dh32, "untouched");
}

TEST(TextBase64, Rfc4648Vectors) {
    struct Case {
        const char* plain;
        const char* coded;
    } cases[] = {{"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
                 {"abc", "YWJj"},      {"ab", "YWI="}};
    for (const Case& c : cases) {
        char coded[16];
        EXPECT_EQ(Base64Encode(c.plain, -1, coded, sizeof(coded)), int(strlen(c.coded)));
        EXPECT_STREQ(coded, c.coded);
        char plain[16];
        EXPECT_EQ(Base64DecodeText(c.coded, plain, sizeof(plain)), int(strlen(c.plain)));
        EXPECT_STREQ(plain, c.plain);
    }
}

TEST(TextBase64, AgreesWithOpenSsl) {
    std::mt19937 rng(3);
    for (int n = 1; n < 200; ++n) {
        std::vector<BYTE> bytes(static_cast<size_t>(n));
        for (BYTE& b : bytes) b = BYTE(rng());
        std::vector<unsigned char> ref(size_t(4 * ((n + 2) / 3) + 1));
        int refLen = EVP_EncodeBlock(ref.data(), bytes.data(), n);
        std::vector<char> coded(ref.size());
        ASSERT_EQ(Base64Encode(bytes.data(), n, coded.data(), int(coded.size())), refLen);
        ASSERT_STREQ(coded.data(), reinterpret_cast<char*>(ref.data()));
        std::vector<BYTE> back(size_t(n) + 1, 0xEE);
        ASSERT_EQ(Base64Decode(coded.data(), back.data(), n + 1), n);
        ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin()));
        ASSERT_EQ(back[size_t(n)], 0);
    }
}

TEST(TextBase64, LenientDecodingAndRoom) {
    BYTE out[16];
    // Everything outside the alphabet is skipped, '=' anywhere included.
    EXPECT_EQ(Base64Decode("YW Jj\r\n", out, sizeof(out)), 3);
    EXPECT_STREQ(reinterpret_cast<char*>(out), "abc");
    EXPECT_EQ(Base64Decode("Y=W\xc3\xa9Jj=", out, sizeof(out)), 3);
    EXPECT_STREQ(reinterpret_cast<char*>(out), "abc");
    // Leftover bits are dropped: "YWJjZ" has 30 bits, three whole bytes.
    EXPECT_EQ(Base64Decode("YWJjZ", out, sizeof(out)), 3);
    EXPECT_EQ(Base64Decode("Y", out, sizeof(out)), 0);

    EXPECT_EQ(Base64Decode("YWJj", out, 3), -1);  // no room for the NUL
    EXPECT_EQ(Base64Decode("YWJj", out, 4), 3);
    EXPECT_EQ(Base64Decode("YWJj", out, 0), 0);
    EXPECT_EQ(Base64Decode("YWJj", out, -1), -1);
    EXPECT_EQ(Base64Decode(NULL, out, 4), 0);
    memset(out, 0x55, sizeof(out));
    EXPECT_EQ(Base64Decode("", out, 4), 0);
    EXPECT_EQ(out[3], 0);  // zero-filled

    char text[8];
    EXPECT_EQ(Base64Encode("abc", 3, text, 4), -1);  // four characters and no NUL room
    EXPECT_EQ(Base64Encode("abc", 3, text, 5), 4);
    EXPECT_EQ(Base64Encode("abc", 3, text, -1), -1);
    EXPECT_EQ(Base64Encode("abc", 3, text, 0), 0);
    memset(text, 'x', sizeof(text));
    EXPECT_EQ(Base64Encode(NULL, 3, text, sizeof(text)), 0);
    EXPECT_EQ(text[7], 0);
    EXPECT_EQ(Base64Encode("", -1, text, sizeof(text)), 0);
    EXPECT_EQ(Base64DecodeText("YWJj", text, 4), 3);
}

TEST(TextUrl, EncodeDecode) {
    char out[64];
    EXPECT_EQ(UrlEncode("a b.c", out, sizeof(out)), 9);
    EXPECT_STREQ(out, "a%20b%2Ec");
    EXPECT_EQ(UrlEncode("Az09-_~\xd6\xd0", out, sizeof(out)), 15);
    EXPECT_STREQ(out, "Az09-_%7E%D6%D0");
    EXPECT_EQ(UrlDecode("100%+25", out, sizeof(out)), 7);
    EXPECT_STREQ(out, "100% 25");
    EXPECT_EQ(UrlDecode("%d6%D0%4", out, sizeof(out)), 4);
    EXPECT_STREQ(out, "\xd6\xd0%4");
    EXPECT_EQ(UrlDecode("%zz%", out, sizeof(out)), 4);
    EXPECT_STREQ(out, "%zz%");

    // Room: the text and its NUL must fit.
    EXPECT_EQ(UrlEncode("ab", out, 3), 2);
    EXPECT_EQ(UrlEncode("ab", out, 2), -1);
    EXPECT_EQ(UrlEncode("a b", out, 4), -1);
    EXPECT_EQ(UrlEncode("a b", out, 5), -1);
    EXPECT_EQ(UrlEncode("a b", out, 6), 5);
    EXPECT_EQ(UrlDecode("%41b", out, 3), 2);
    EXPECT_EQ(UrlDecode("%41b", out, 2), -1);

    // Every byte survives the round trip.
    std::string all;
    for (int c = 1; c < 256; ++c) all += char(c);
    std::vector<char> coded(3 * all.size() + 1), back(all.size() + 1);
    ASSERT_GT(UrlEncode(all.c_str(), coded.data(), int(coded.size())), 0);
    ASSERT_EQ(UrlDecode(coded.data(), back.data(), int(back.size())), int(all.size()));
    EXPECT_EQ(std::string(back.data()), all);
}

TEST(TextJson, EscapeWritesNoNulAndCountsRoom) {
    char out[64];
    memset(out, '#', sizeof(out));
    const char text[] = "a\\b\"c/d\b\t\n\f\r\x01\xd6\xd0";
    const char want[] = "a\\\\b\\\"c\\/d\\b\\t\\n\\f\\r\x01\xd6\xd0";
    int n = JsonEscape(text, out, sizeof(out));
    ASSERT_EQ(n, int(strlen(want)));
    EXPECT_EQ(std::string(out, size_t(n)), want);
    EXPECT_EQ(out[n], '#');  // no NUL written

    EXPECT_EQ(JsonEscape("ab", out, 2), 2);   // exactly full
    EXPECT_EQ(JsonEscape("ab", out, 1), -1);  // a plain character would be the second
    EXPECT_EQ(JsonEscape("a/", out, 2), -1);  // the escape needs three in all
    EXPECT_EQ(JsonEscape("a/", out, 3), 3);
}

TEST(TextJson, Unescape) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"a\\\"\\/\\\\\\b\\n\\r\\t\\f", "a\"/\\\b\n\r\t\f"},
        {"\\u4e2d\\u6587", "\xd6\xd0\xce\xc4"},  // GBK of the two units
        {"\\u00D7", "\xa1\xc1"},                 // looked up, not a lone byte
        {"x\\u0041y", "xAy"},
        {"a\\u20acb", "ab"},       // no GBK form: nothing
        {"a\\qb", "a?b"},          // unknown escape
        {"a\\u12", "a"},           // too short: the end
        {"a\\u12zzb", "a?12zzb"},  // not hexadecimal: unknown escape
        {"ab\\", "ab?"},           // a backslash at the very end
    };
    char out[32];
    for (const Case& c : cases)
        EXPECT_STREQ(JsonUnescape(c.text, out, sizeof(out)), c.want) << c.text;

    // The output always ends with a NUL; a unit's two bytes are never split.
    EXPECT_STREQ(JsonUnescape("abcdef", out, 4), "abc");
    EXPECT_STREQ(JsonUnescape("ab\\u4e2d", out, 4), "ab");
    EXPECT_STREQ(JsonUnescape("ab\\u4e2d", out, 5), "ab\xd6\xd0");
    EXPECT_STREQ(JsonUnescape("ab", out, 1), "");
}

TEST(TextVersion, ParseAndFormat) {
    struct Case {
        const char* text;
        WORD word;
        WORD build;
    } cases[] = {
        {"2.3.15", 0x21E, 15}, {"1.05", 0x105, 0}, {"1.5", 0x132, 0},  {"1.2.3.4", 0, 0},
        {"7", 0x700, 0},       {"", 0, 0},         {"1..9", 0x100, 9}, {"3.99.65535", 0x363, 65535},
    };
    for (const Case& c : cases) {
        WORD build = 0xEEEE;
        EXPECT_EQ(ParseVersionWord(c.text, &build), c.word) << c.text;
        EXPECT_EQ(build, c.build) << c.text;
        EXPECT_EQ(ParseVersion32(c.text), DWORD(c.build) << 16 | c.word) << c.text;
    }
    EXPECT_EQ(ParseVersionWord("4.1", NULL), 0x40A);
    EXPECT_EQ(ParseVersion32(NULL), 0u);

    char buf[32];
    EXPECT_STREQ(FormatVersion(0x21E, 15, buf, sizeof(buf)), "2.30.15");
    EXPECT_STREQ(FormatVersion(0x105, 0, buf, sizeof(buf)), "1.05.0");
    EXPECT_STREQ(FormatVersion(0x105, 0, buf, 4), "1.0");

    EXPECT_EQ(VersionFromFloat(1.25), 0x119);
    EXPECT_EQ(VersionFromFloat(2.0), 0x200);
    EXPECT_EQ(VersionFromFloat(1.15), 0x10F);  // 14.999... rounds to 15
}

}  // namespace
