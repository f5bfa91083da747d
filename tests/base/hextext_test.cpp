// The hexadecimal coder, checked against OpenSSL's and against the digit rules
// of the lenient decoders that use it.
#include <openssl/crypto.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hextext.h"
#include "safevcrt_text.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
    return s;
}

TEST(HexText, EncodeMatchesOpenSsl) {
    std::mt19937 rng(7);
    for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(15), size_t(16), size_t(257)}) {
        std::vector<unsigned char> bytes(n);
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(rng());
        if (n >= 2) bytes[0] = 0x00, bytes[1] = 0xFF;
        std::vector<char> reference(2 * n + 1);
        size_t written = 0;
        ASSERT_EQ(OPENSSL_buf2hexstr_ex(reference.data(), reference.size(), &written, bytes.data(),
                                        n, '\0'),
                  1);
        const std::string upper(reference.data());
        EXPECT_EQ(HexString(bytes.data(), n, true), upper) << n;
        EXPECT_EQ(HexString(bytes.data(), n, false), Lower(upper)) << n;

        // HexEncode writes exactly 2n characters and no terminator.
        std::string out(2 * n + 1, '#');
        EXPECT_EQ(HexEncode(bytes.data(), n, out.data(), true), out.data() + 2 * n);
        EXPECT_EQ(out.substr(0, 2 * n), upper);
        EXPECT_EQ(out[2 * n], '#');
    }
}

TEST(HexText, StrictDecodeAcceptsOnlyPairsOfDigits) {
    struct Case {
        const char* hex;
        size_t size;  // room for the bytes
        bool ok;
        std::vector<unsigned char> want;
    };
    const Case cases[] = {
        {"", 0, true, {}},
        {"00ff7Fa0", 4, true, {0x00, 0xFF, 0x7F, 0xA0}},
        {"0123456789abcdefABCDEF",
         11,
         true,
         {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF}},
        {"abc", 4, false, {}},   // odd length
        {"0g", 1, false, {}},    // digit past f
        {"G0", 1, false, {}},    // upper case past F
        {"0 ", 1, false, {}},    // blank
        {"-1", 1, false, {}},    // sign
        {"0x10", 2, false, {}},  // prefix
        {"\xC8"
         "0",
         1,
         false,
         {}},                    // byte above 0x7F
        {"aabb", 1, false, {}},  // no room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        std::vector<unsigned char> out(c.size + 1, 0xEE);
        const size_t length = std::strlen(c.hex);
        ASSERT_EQ(HexDecode(c.hex, length, out.data(), c.size), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + long(length / 2)),
                      c.want);
        } else {
            EXPECT_EQ(out[0], 0xEE);  // nothing written on failure
        }
        EXPECT_EQ(out[c.size], 0xEE);  // never past the room given

        // OpenSSL agrees on what is valid (it has no room limit to break).
        if (length > 0 && c.size >= length / 2) {
            std::vector<unsigned char> ref(length / 2 + 1);
            size_t got = 0;
            EXPECT_EQ(OPENSSL_hexstr2buf_ex(ref.data(), ref.size(), &got, c.hex, '\0') == 1, c.ok);
        }
    }
    // The NUL is not special: the length given counts.
    unsigned char two[2] = {};
    EXPECT_FALSE(
        HexDecode("0\0"
                  "1",
                  4, two, 2));
    EXPECT_TRUE(HexDecode("0102zz", 4, two, 2));
    EXPECT_EQ(two[1], 0x02);
    EXPECT_TRUE(HexDecode(nullptr, 0, two, 2));
    EXPECT_FALSE(HexDecode(nullptr, 2, two, 2));
}

// Round trip of every byte value through both cases.
TEST(HexText, EveryByteRoundTrips) {
    unsigned char all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
    for (bool upper : {true, false}) {
        const std::string hex = HexString(all, sizeof(all), upper);
        unsigned char back[256] = {};
        ASSERT_TRUE(HexDecode(hex.data(), hex.size(), back, sizeof(back)));
        EXPECT_EQ(std::memcmp(all, back, sizeof(all)), 0);
    }
}

TEST(HexText, DigitValues) {
    for (int c = 0; c < 256; ++c) {
        int strict = -1;
        if (c >= '0' && c <= '9') strict = c - '0';
        if (c >= 'a' && c <= 'f') strict = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') strict = c - 'A' + 10;
        EXPECT_EQ(HexDigitValue(c), strict) << c;
        // The lenient rule agrees on real digits and never refuses a byte.
        if (strict >= 0) {
            EXPECT_EQ(HexDigitLoose(c), strict) << c;
        }
    }
    EXPECT_EQ(HexDigitLoose('g'), 16);
    EXPECT_EQ(HexDigitLoose('Z'), 35);
    EXPECT_EQ(HexDigitLoose(' '), ' ' - '0');
    EXPECT_EQ(HexDigitLoose(0xC8), 0xC8 - '0');
}

// The stored-value decoder keeps its lenient rule: a byte above 0x7F gives the
// same byte whether the text's characters are signed or not.
TEST(HexText, LenientDecoderOfHighBytes) {
    BYTE out[1] = {};
    ASSERT_EQ(HexToBytes("\xC8"
                         "0",
                         out, 1),
              1);
    EXPECT_EQ(out[0], BYTE((0xC8 - '0') * 16));
    ASSERT_EQ(HexToBytes("0\xFF", out, 1), 1);
    EXPECT_EQ(out[0], BYTE(0xFF - '0'));
}

}  // namespace
