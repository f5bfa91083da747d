#include "md5util.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "hex.h"

namespace {

std::vector<BYTE> OpenSslMd5(const void* data, size_t n) {
    std::vector<BYTE> out(16);
    unsigned int len = 0;
    EVP_Digest(data, n, out.data(), &len, EVP_md5(), nullptr);
    return out;
}

using testsupport::HexLower;

TEST(Md5Util, MatchesOpenSslAcrossBlockBoundaries) {
    std::vector<BYTE> data(1000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7 + 3);
    for (size_t n : {1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 128, 999, 1000}) {
        BYTE d[16];
        MD5OfBuffer(data.data(), static_cast<DWORD>(n), d);
        EXPECT_EQ(std::vector<BYTE>(d, d + 16), OpenSslMd5(data.data(), n)) << n;
    }
}

TEST(Md5Util, PiecewiseUpdateEqualsOneUpdate) {
    BYTE data[100];
    for (int i = 0; i < 100; ++i) data[i] = static_cast<BYTE>(255 - i);
    MD5Context one, pieces;
    BYTE a[16], b[16];
    MD5Init(&one);
    MD5Update(&one, data, 100);
    MD5Final(a, &one);
    MD5Init(&pieces);
    MD5Update(&pieces, data, 1);
    MD5Update(&pieces, data + 1, 63);
    MD5Update(&pieces, data + 64, 36);
    MD5Final(b, &pieces);
    EXPECT_EQ(std::memcmp(a, b, 16), 0);
    EXPECT_EQ(std::vector<BYTE>(a, a + 16), OpenSslMd5(data, 100));
}

TEST(Md5Util, EmptyInputZeroDigestButHexOfEmptyMessage) {
    BYTE d[16];
    std::memset(d, 0xCC, sizeof(d));
    MD5OfBuffer("abc", 0, d);
    EXPECT_EQ(HexLower(d, 16), std::string(32, '0'));
    std::memset(d, 0xCC, sizeof(d));
    MD5OfBuffer(nullptr, 5, d);
    EXPECT_EQ(HexLower(d, 16), std::string(32, '0'));

    char hex[33];
    MD5HexOfBuffer("abc", 0, hex);
    EXPECT_STREQ(hex, "d41d8cd98f00b204e9800998ecf8427e");
    MD5HexOfString("", hex);
    EXPECT_STREQ(hex, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5Util, HexOfStringAndBufferAgreeInLowercase) {
    char fromString[33], fromBuffer[33];
    const char* text = "The quick brown fox jumps over the lazy dog";
    MD5HexOfString(text, fromString);
    MD5HexOfBuffer(text, static_cast<DWORD>(std::strlen(text)), fromBuffer);
    EXPECT_STREQ(fromString, "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_STREQ(fromString, fromBuffer);
    MD5HexOfBuffer(text, 3, nullptr);  // a null output receives nothing
}

TEST(Md5Util, Equal) {
    BYTE a[16] = {1, 2, 3}, b[16] = {1, 2, 3}, c[16] = {1, 2, 4};
    EXPECT_TRUE(MD5Equal(a, b));
    EXPECT_FALSE(MD5Equal(a, c));
    EXPECT_FALSE(MD5Equal(a, nullptr));
    EXPECT_FALSE(MD5Equal(nullptr, nullptr));
}

}  // namespace
