// The digest selector and the digests of types 0-2. Types 1 and 2 are checked
// against OpenSSL's standard MD5 and SHA-1 compression fed the message in the
// word order those types use, so the test shows exactly where they depart.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <cstring>
#include <string>
#include <vector>

#include "thashrender.h"
#include "tmd2.h"
#include "tmd5.h"
#include "tsha.h"
#include "digest_test_util.h"

namespace {

std::string DigestOf(DWORD type, const void* data, size_t n) {
    THashRender r;
    EXPECT_EQ(r.SetType(type), 1);
    EXPECT_EQ(r.Update(static_cast<const BYTE*>(data), static_cast<DWORD>(n)), 1);
    BYTE d[64];
    EXPECT_EQ(r.Final(d), 1);
    return DigestHex(d, r.DigestSize());
}

// Pads as MD5/SHA-1 do (0x80, zeros to 56 mod 64) and appends the two 32-bit
// halves of the bit count in the given order, each in the given byte order.
std::vector<BYTE> Padded(const BYTE* p, size_t n, bool lowFirst, bool bigEndianHalves) {
    std::vector<BYTE> m(p, p + n);
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    const uint64_t bits = static_cast<uint64_t>(n) * 8;
    const uint32_t lo = static_cast<uint32_t>(bits), hi = static_cast<uint32_t>(bits >> 32);
    for (uint32_t half : lowFirst ? std::vector<uint32_t>{lo, hi} : std::vector<uint32_t>{hi, lo}) {
        for (int i = 0; i < 4; ++i) {
            m.push_back(static_cast<BYTE>(half >> (bigEndianHalves ? 24 - 8 * i : 8 * i)));
        }
    }
    return m;
}

void SwapWords(std::vector<BYTE>& m) {
    for (size_t i = 0; i < m.size(); i += 4) {
        std::swap(m[i], m[i + 3]);
        std::swap(m[i + 1], m[i + 2]);
    }
}

// Type 1: MD5's rounds with big-endian words and a big-endian digest.
std::string Type1Reference(const BYTE* p, size_t n) {
    std::vector<BYTE> m = Padded(p, n, /*lowFirst=*/true, /*bigEndianHalves=*/true);
    SwapWords(m);  // OpenSSL reads words little-endian
    MD5_CTX ctx;
    MD5_Init(&ctx);
    for (size_t i = 0; i < m.size(); i += 64) MD5_Transform(&ctx, m.data() + i);
    const uint32_t s[4] = {ctx.A, ctx.B, ctx.C, ctx.D};
    BYTE d[16];
    for (int i = 0; i < 16; ++i) d[i] = static_cast<BYTE>(s[i / 4] >> (24 - 8 * (i % 4)));
    return DigestHex(d, 16);
}

// Type 2: SHA-1's rounds with little-endian words and a little-endian digest.
std::string Type2Reference(const BYTE* p, size_t n) {
    std::vector<BYTE> m = Padded(p, n, /*lowFirst=*/false, /*bigEndianHalves=*/false);
    SwapWords(m);  // OpenSSL reads words big-endian
    SHA_CTX ctx;
    SHA1_Init(&ctx);
    for (size_t i = 0; i < m.size(); i += 64) SHA1_Transform(&ctx, m.data() + i);
    const uint32_t s[5] = {ctx.h0, ctx.h1, ctx.h2, ctx.h3, ctx.h4};
    BYTE d[20];
    for (int i = 0; i < 20; ++i) d[i] = static_cast<BYTE>(s[i / 4] >> (8 * (i % 4)));
    return DigestHex(d, 20);
}

TEST(DigestRender, Md2Rfc1319Vectors) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "8350e5a3e24c153df2275c9f80692773"},
        {"a", "32ec01ec4a6dac72c0ab96fb34c0b5d1"},
        {"abc", "da853b0d3f88d99b30283a69e6ded6bb"},
        {"message digest", "ab4f496bfb2a530b219ff33031fe06b0"},
        {"abcdefghijklmnopqrstuvwxyz", "4e8ddff3650292ab5a4108c3aa47940b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "da33def2a42df13975352846c30338cd"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "d5976f79d83d3a0dc9806c3c66f3efd8"},
    };
    for (const auto& c : cases) EXPECT_EQ(DigestOf(0, c.text, std::strlen(c.text)), c.digest);

    // Fed in pieces that straddle the 16-byte blocks, and reused after Final.
    TMD2 md2;
    const char* text = cases[6].text;
    md2.Update(reinterpret_cast<const BYTE*>(text), 7);
    md2.Update(reinterpret_cast<const BYTE*>(text) + 7, 30);
    md2.Update(reinterpret_cast<const BYTE*>(text) + 37, 43);
    BYTE d[16];
    md2.Final(d);
    EXPECT_EQ(DigestHex(d, 16), cases[6].digest);
    md2.Final(d);
    EXPECT_EQ(DigestHex(d, 16), cases[0].digest);
}

TEST(DigestRender, Types1And2KnownValuesDifferFromStandard) {
    EXPECT_EQ(DigestOf(1, "abc", 3), "142d0f234a271aa946ed858ff3a7af3e");
    EXPECT_EQ(DigestOf(2, "abc", 3), "3c15c2d697b44d24e3472b1773b8b636adf9ab5d");
    EXPECT_EQ(DigestOf(3, "abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Type1Reference(reinterpret_cast<const BYTE*>("abc"), 3),
              "142d0f234a271aa946ed858ff3a7af3e");
    EXPECT_EQ(Type2Reference(reinterpret_cast<const BYTE*>("abc"), 3),
              "3c15c2d697b44d24e3472b1773b8b636adf9ab5d");
}

TEST(DigestRender, Types1And2MatchTheirReferencesAcrossPadding) {
    const std::vector<BYTE> data = DigestPattern(3000);
    for (size_t n : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 2999}) {
        EXPECT_EQ(DigestOf(1, data.data(), n), Type1Reference(data.data(), n)) << n;
        EXPECT_EQ(DigestOf(2, data.data(), n), Type2Reference(data.data(), n)) << n;
    }
}

TEST(DigestRender, Types1And2AccumulateInPiecesAndFromUnalignedAddresses) {
    const std::vector<BYTE> data = DigestPattern(700);
    std::vector<BYTE> shifted(data.size() + 3);
    std::memcpy(shifted.data() + 3, data.data(), data.size());
    for (DWORD type : {1u, 2u}) {
        THashRender r;
        ASSERT_EQ(r.SetType(type), 1);
        BYTE d[20];
        r.Update(reinterpret_cast<const BYTE*>("a"), 1);
        r.Update(reinterpret_cast<const BYTE*>("bc"), 2);
        r.Final(d);
        EXPECT_EQ(DigestHex(d, r.DigestSize()), DigestOf(type, "abc", 3));

        const std::string whole = DigestOf(type, data.data(), data.size());
        r.Update(shifted.data() + 3, 5);
        r.Update(shifted.data() + 8, 300);
        r.Update(shifted.data() + 308, 395);
        r.Final(d);
        EXPECT_EQ(DigestHex(d, r.DigestSize()), whole) << type;

        // Final leaves the object ready: a second Final digests nothing.
        r.Final(d);
        EXPECT_EQ(DigestHex(d, r.DigestSize()), DigestOf(type, "", 0)) << type;
    }
}

TEST(DigestRender, TypeTable) {
    const struct {
        DWORD type;
        DWORD size;
        const EVP_MD* (*md)();
    } cases[] = {
        {0, 16, nullptr},    {1, 16, nullptr},    {2, 20, nullptr},    {3, 20, EVP_sha1},
        {6, 28, EVP_sha224}, {7, 32, EVP_sha256}, {8, 48, EVP_sha384}, {9, 64, EVP_sha512},
    };
    const std::vector<BYTE> data = DigestPattern(300);
    for (const auto& c : cases) {
        THashRender r;
        ASSERT_EQ(r.SetType(c.type), 1) << c.type;
        EXPECT_EQ(r.DigestSize(), c.size) << c.type;
        if (c.md == nullptr) continue;
        BYTE want[64];
        unsigned int len;
        EVP_Digest(data.data(), data.size(), want, &len, c.md(), nullptr);
        EXPECT_EQ(DigestOf(c.type, data.data(), data.size()), DigestHex(want, len)) << c.type;
        // Types 3 and 6-9 restart on every Update: "a" then "bc" digests "bc".
        BYTE d[64];
        r.Update(reinterpret_cast<const BYTE*>("a"), 1);
        r.Update(reinterpret_cast<const BYTE*>("bc"), 2);
        r.Final(d);
        EXPECT_EQ(DigestHex(d, c.size), DigestOf(c.type, "bc", 2)) << c.type;
    }
}

TEST(DigestRender, RefusedTypesWriteNothing) {
    for (DWORD type : {4u, 5u, 10u, 0xFFFFFFFFu}) {
        THashRender r;
        ASSERT_EQ(r.SetType(7), 1);
        EXPECT_EQ(r.SetType(type), 0) << type;  // also drops the SHA-256 object
        EXPECT_EQ(r.DigestSize(), 0u);
        EXPECT_EQ(r.Update(reinterpret_cast<const BYTE*>("abc"), 3), 0);
        BYTE d[4] = {0xAB, 0xAB, 0xAB, 0xAB};
        EXPECT_EQ(r.Final(d), 0);
        EXPECT_EQ(d[0], 0xAB);
        EXPECT_EQ(r.SetType(9), 1);
        EXPECT_EQ(r.DigestSize(), 64u);
    }
    THashRender fresh;  // no SetType yet: no object
    EXPECT_EQ(fresh.DigestSize(), 0u);
    EXPECT_EQ(fresh.Update(reinterpret_cast<const BYTE*>("a"), 1), 0);
}

}  // namespace
