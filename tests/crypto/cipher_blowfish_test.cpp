// Blowfish against OpenSSL's Blowfish, with the system's little-endian block
// halves shown as the one departure from the published byte order.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tblowfish.h"

namespace {

// Reverses each 4-byte half of every 8-byte block: the published (big-endian)
// layout to the system's (little-endian) one and back.
std::vector<BYTE> SwapHalves(std::vector<BYTE> v) {
    for (size_t i = 0; i + 4 <= v.size(); i += 4) {
        std::swap(v[i], v[i + 3]);
        std::swap(v[i + 1], v[i + 2]);
    }
    return v;
}

std::vector<BYTE> OpenSslEcb(const std::vector<BYTE>& key, const std::vector<BYTE>& data, int enc) {
    BF_KEY ks;
    BF_set_key(&ks, (int)key.size(), key.data());
    std::vector<BYTE> out(data.size());
    for (size_t i = 0; i < data.size(); i += 8) BF_ecb_encrypt(&data[i], &out[i], &ks, enc);
    return out;
}

std::vector<BYTE> Random(std::mt19937& rng, size_t n) {
    std::vector<BYTE> v(n);
    for (auto& b : v) b = (BYTE)rng();
    return v;
}

TEST(CipherBlowfish, PublishedZeroVectorWithLittleEndianHalves) {
    // Published: key 00..00, plaintext 00..00 -> 4EF997456198DD78.
    BlowfishContext ctx;
    const BYTE key[8] = {};
    BlowfishInit(&ctx, key, 8);
    BYTE block[8] = {};
    ASSERT_EQ(1, BlowfishEncrypt(&ctx, block, 8));
    const BYTE expected[8] = {0x45, 0x97, 0xf9, 0x4e, 0x78, 0xdd, 0x98, 0x61};
    EXPECT_EQ(0, memcmp(block, expected, 8));
}

TEST(CipherBlowfish, MatchesOpenSslForKeyLengthsOneTo72) {
    std::mt19937 rng(7);
    BlowfishContext ctx;
    for (int len = 1; len <= 72; ++len) {
        auto key = Random(rng, len);
        auto plain = Random(rng, 64);
        BlowfishInit(&ctx, key.data(), len);
        auto buf = plain;
        ASSERT_EQ(1, BlowfishEncrypt(&ctx, buf.data(), (DWORD)buf.size()));
        EXPECT_EQ(SwapHalves(OpenSslEcb(key, SwapHalves(plain), BF_ENCRYPT)), buf)
            << "key length " << len;
        ASSERT_EQ(1, BlowfishDecrypt(&ctx, buf.data(), (DWORD)buf.size()));
        EXPECT_EQ(plain, buf);
    }
}

TEST(CipherBlowfish, KeyScheduleEquivalences) {
    std::mt19937 rng(11);
    auto key = Random(rng, 73);
    static BlowfishContext a, b;

    // Re-keying a keyed context starts from the initial tables.
    BlowfishInit(&a, key.data(), 16);
    BlowfishInit(&b, key.data() + 20, 9);
    BlowfishSetKey(&b, key.data(), 16);
    EXPECT_EQ(0, memcmp(&a, &b, sizeof(a)));

    // Only the first 72 key bytes count.
    BlowfishInit(&a, key.data(), 73);
    BlowfishInit(&b, key.data(), 72);
    EXPECT_EQ(0, memcmp(&a, &b, sizeof(a)));

    // A one-byte key is repeated across all 72 positions.
    std::vector<BYTE> repeated(72, key[0]);
    BlowfishInit(&a, key.data(), 1);
    BlowfishInit(&b, repeated.data(), 72);
    EXPECT_EQ(0, memcmp(&a, &b, sizeof(a)));
}

TEST(CipherBlowfish, RefusesUnkeyedContextAndPartialBlocks) {
    BlowfishContext ctx;
    BlowfishReset(&ctx);
    BYTE buf[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    BYTE copy[16];
    memcpy(copy, buf, 16);
    EXPECT_EQ(0, BlowfishEncrypt(&ctx, buf, 8));
    EXPECT_EQ(0, BlowfishDecrypt(&ctx, buf, 8));

    const BYTE key[] = "k";
    BlowfishInit(&ctx, key, 1);
    EXPECT_EQ(0, BlowfishEncrypt(&ctx, buf, 12));
    EXPECT_EQ(0, BlowfishDecrypt(&ctx, buf, 12));
    EXPECT_EQ(1, BlowfishEncrypt(&ctx, buf, 0));
    EXPECT_EQ(0, memcmp(buf, copy, 16));

    // An empty key leaves the context unkeyed rather than keyed with nothing.
    BlowfishInit(&ctx, key, 0);
    EXPECT_EQ(0, ctx.keyed);
    EXPECT_EQ(0, BlowfishEncrypt(&ctx, buf, 8));
}

}  // namespace
