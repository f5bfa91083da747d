// Text conversion checked against glibc's iconv over every two-byte GBK code
// and every code point of the basic plane, the four-byte GB18030 codes of the
// supplementary planes against their published formula, and failures
// reported where the input stops converting.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "text_encoding.h"

namespace {

using platform::TextConversion;

// iconv's conversion of a whole text, or nullopt when it refuses any of it.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return std::nullopt;
    std::string out(in.size() * 4 + 8, '\0');
    char* pIn = const_cast<char*>(in.data());
    size_t nIn = in.size();
    char* pOut = out.data();
    size_t nOut = out.size();
    const size_t rc = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (rc == size_t(-1)) return std::nullopt;
    out.resize(out.size() - nOut);
    return out;
}

std::string Utf8(char32_t code) {
    std::string out;
    platform::AppendUtf8(out, code);
    return out;
}

bool IsPrivateUse(const std::string& utf8) {
    // U+E000..U+F8FF in UTF-8: EE 80 80 .. EF A3 BF.
    if (utf8.size() != 3) return false;
    const unsigned char b0 = utf8[0], b1 = utf8[1];
    return b0 == 0xEE || (b0 == 0xEF && b1 <= 0xA3);
}

TEST(TextEncoding, EveryGbkCodeDecodesAsIconvCp936Does) {
    int privateUse = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string code{char(lead), char(trail)};
            const TextConversion ours = platform::GbkToUtf8(code);
            const auto reference = Iconv("UTF-8", "CP936", code);
            ASSERT_TRUE(ours.complete) << std::hex << lead << trail;
            if (reference) {
                ASSERT_EQ(ours.text, *reference) << std::hex << lead << trail;
            } else {
                // The user-defined areas, which iconv leaves out, go to the
                // private-use area.
                ASSERT_TRUE(IsPrivateUse(ours.text)) << std::hex << lead << trail;
                ++privateUse;
            }
        }
    }
    EXPECT_GT(privateUse, 2000);
}

TEST(TextEncoding, EveryBasicPlaneCharacterEncodesAsIconvCp936DoesOrIsReported) {
    for (char32_t code = 0x80; code <= 0xFFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const std::string text = Utf8(code);
        const TextConversion ours = platform::Utf8ToGbk(text);
        const auto reference = Iconv("CP936", "UTF-8", text);
        if (!ours.complete) {
            // Nothing is dropped silently: an unconvertible character is
            // reported at its place, with nothing converted before it.
            ASSERT_EQ(ours.failedAt, 0u);
            ASSERT_TRUE(ours.text.empty());
            // iconv may know a form the table has not (the euro sign as 0x80).
            if (reference) {
                ASSERT_TRUE(code == 0x20AC) << std::hex << unsigned(code);
            }
            continue;
        }
        if (reference) {
            ASSERT_EQ(ours.text, *reference) << std::hex << unsigned(code);
        } else {
            ASSERT_GE(code, 0xE000u) << "only private-use characters go beyond iconv";
            ASSERT_LE(code, 0xF8FFu);
        }
        ASSERT_EQ(platform::GbkToUtf8(ours.text).text, text) << std::hex << unsigned(code);
    }
}

TEST(TextEncoding, SupplementaryPlanesFollowTheGb18030Formula) {
    // U+10000 + n is the four bytes 0x90308130 + n counted in the
    // 10/126/10 bases of the four-byte form.
    for (char32_t code = 0x10000; code <= 0x10FFFF; code += 7) {
        uint32_t n = code - 0x10000;
        const unsigned char b4 = 0x30 + n % 10;
        n /= 10;
        const unsigned char b3 = 0x81 + n % 126;
        n /= 126;
        const unsigned char b2 = 0x30 + n % 10;
        n /= 10;
        const unsigned char b1 = 0x90 + n;
        const std::string bytes{char(b1), char(b2), char(b3), char(b4)};
        const TextConversion decoded = platform::Gb18030ToUtf8(bytes);
        ASSERT_TRUE(decoded.complete);
        ASSERT_EQ(decoded.text, Utf8(code)) << std::hex << unsigned(code);
        // Encoding gives these four bytes, or (for the few characters that
        // GB18030-2005 moved into two-byte codes) a code that reads back.
        const TextConversion encoded = platform::Utf8ToGb18030(Utf8(code));
        ASSERT_TRUE(encoded.complete);
        if (encoded.text != bytes) {
            ASSERT_EQ(encoded.text.size(), 2u) << std::hex << unsigned(code);
            ASSERT_EQ(platform::Gb18030ToUtf8(encoded.text).text, Utf8(code));
        }
    }
}

TEST(TextEncoding, FailuresAreReportedWithThePrefixAndPlace) {
    struct Case {
        const char* name;
        TextConversion (*convert)(std::string_view);
        std::string input;
        std::string prefix;
        size_t failedAt;
    };
    const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600
    const Case cases[] = {
        {"emoji has no GBK form", platform::Utf8ToGbk, "\xE4\xB8\xAD\xE6\x96\x87" + kEmoji + "x",
         "\xD6\xD0\xCE\xC4", 6},
        {"euro sign has no GBK form", platform::Utf8ToGbk, "a\xE2\x82\xAC", "a", 1},
        {"bad UTF-8 to GBK", platform::Utf8ToGbk, "ab\xC0\x80", "ab", 2},
        {"surrogate in UTF-8", platform::Utf8ToGbk, "\xED\xA0\x80", "", 0},
        {"GBK lead byte at the end", platform::GbkToUtf8, "ok\xD6", "ok", 2},
        {"GBK bad second byte", platform::GbkToUtf8, "\xD6\xD0\xD6\x20", "\xE4\xB8\xAD", 2},
        {"GBK stray 0x80", platform::GbkToUtf8, "\x80", "", 0},
        {"GB18030 cut four-byte code", platform::Gb18030ToUtf8, "a\x90\x30\x81", "a", 1},
        {"GB18030 bad second byte", platform::Gb18030ToUtf8, "\xD6\xD0\x81\x7F", "\xE4\xB8\xAD", 2},
        {"GB18030 lead byte after plain letters", platform::Gb18030ToUtf8, "ab1\x81", "ab1", 3},
        {"bad UTF-8 to GB18030", platform::Utf8ToGb18030, "x\xFF", "x", 1},
    };
    for (const Case& c : cases) {
        const TextConversion result = c.convert(c.input);
        EXPECT_FALSE(result.complete) << c.name;
        EXPECT_EQ(result.text, c.prefix) << c.name;
        EXPECT_EQ(result.failedAt, c.failedAt) << c.name;
    }
    // Plain letters and digits read as they are.
    const TextConversion plain = platform::Gb18030ToUtf8("600025 AB-x\t");
    EXPECT_TRUE(plain.complete);
    EXPECT_EQ(plain.text, "600025 AB-x\t");
    // GB18030 says what GBK cannot: the emoji goes through.
    const TextConversion emoji = platform::Utf8ToGb18030("a" + kEmoji);
    EXPECT_TRUE(emoji.complete);
    EXPECT_EQ(emoji.text, "a\x94\x39\xFC\x36");
    EXPECT_TRUE(platform::IsValidUtf8("\xE4\xB8\xAD" + kEmoji));
    EXPECT_FALSE(platform::IsValidUtf8("\xE4\xB8"));
}

}  // namespace
