// The DES family against OpenSSL's single DES. Mode 0 is plain DES-ECB on
// the derived key; the multi-block modes are rebuilt here from single DES plus
// the word exchanges between blocks, so each test shows where the system
// departs from triple DES.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tdes.h"
#include "tdes_core.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes DesRandom(std::mt19937& rng, size_t n) {
    Bytes v(n);
    for (auto& b : v) b = (BYTE)rng();
    return v;
}

// Single DES on one 8-byte block with OpenSSL.
void RefDes(const BYTE* key, BYTE* block, int enc) {
    DES_cblock k;
    memcpy(k, key, 8);
    DES_key_schedule ks;
    DES_set_key_unchecked(&k, &ks);
    DES_cblock out;
    DES_ecb_encrypt((const_DES_cblock*)block, &out, &ks, enc);
    memcpy(block, out, 8);
}

// Exchanges 4-byte words a and b of a unit.
void SwapWords(BYTE* unit, int a, int b) {
    BYTE t[4];
    memcpy(t, unit + 4 * a, 4);
    memcpy(unit + 4 * a, unit + 4 * b, 4);
    memcpy(unit + 4 * b, t, 4);
}

// One unit of `blocks` 8-byte blocks through three passes with the given keys
// and directions, exchanging the words that straddle neighbouring blocks
// between passes.
void RefUnit(BYTE* unit, int blocks, const BYTE* keys[3], const int enc[3]) {
    for (int pass = 0; pass < 3; ++pass) {
        if (pass > 0) {
            for (int b = 0; b + 1 < blocks; ++b) SwapWords(unit, 2 * b + 1, 2 * b + 2);
        }
        for (int b = 0; b < blocks; ++b) RefDes(keys[pass], unit + 8 * b, enc[pass]);
    }
}

// The reference key derivation: derivation-key bytes, text XORed in n bytes
// at a time, enciphered after each group.
Bytes RefDerive(const std::string& text, int n) {
    BYTE dk[24];
    DesGetDerivationKey(dk);
    Bytes k(dk, dk + n);
    const BYTE* keys[3] = {dk, dk + 8, n == 24 ? dk + 16 : dk};
    const int enc[3] = {DES_ENCRYPT, DES_DECRYPT, DES_ENCRYPT};
    size_t p = 0;
    do {
        for (int i = 0; i < n && p < text.size(); ++i, ++p) k[i] ^= (BYTE)(text[p] & 0x7f);
        RefUnit(k.data(), n / 8, keys, enc);
    } while (p < text.size());
    return k;
}

TEST(CipherDes, SingleBlockMatchesOpenSsl) {
    // The classic worked example of the standard.
    const BYTE key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    BYTE block[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const BYTE expected[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    DWORD sched[32];
    DesBuildSchedule(key, sched, false);
    DesCryptBlock(block, sched);
    EXPECT_EQ(0, memcmp(block, expected, 8));

    std::mt19937 rng(3);
    for (int i = 0; i < 200; ++i) {
        Bytes k = DesRandom(rng, 8), b = DesRandom(rng, 8);
        Bytes ref = b;
        RefDes(k.data(), ref.data(), DES_ENCRYPT);
        DesBuildSchedule(k.data(), sched, false);
        Bytes mine = b;
        DesCryptBlock(mine.data(), sched);
        ASSERT_EQ(ref, mine);
        DesBuildSchedule(k.data(), sched, true);
        DesCryptBlock(mine.data(), sched);
        ASSERT_EQ(b, mine);
    }
}

TEST(CipherDes, KeyDerivationFollowsTheDocumentedSteps) {
    const std::string texts[] = {"",          "a",
                                 "abcdefg",   "abcdefgh",
                                 "abcdefghi", "a longer key text spanning several groups of bytes"};
    const struct {
        DWORD mode;
        int n;
    } modes[] = {{0, 8}, {1, 8}, {2, 16}, {3, 24}, {9, 24}};
    for (const auto& m : modes) {
        for (const auto& t : texts) {
            DesContext ctx;
            DesInit(&ctx, t.c_str(), m.mode);
            EXPECT_EQ(RefDerive(t, m.n), Bytes(ctx.key, ctx.key + m.n))
                << "mode " << m.mode << " text '" << t << "'";
        }
    }
}

TEST(CipherDes, KeyTextEquivalences) {
    DesContext a, b;
    char deflt[kDesMaxKeyText + 1];
    DesGetDefaultKeyText(deflt);
    EXPECT_EQ(11u, strlen(deflt));
    DesInit(&a, nullptr, 3);
    DesInit(&b, deflt, 3);
    EXPECT_EQ(0, memcmp(a.key, b.key, 24));

    std::string longText(300, 'x');
    for (int i = 0; i < 300; ++i) longText[i] = (char)('a' + i % 26);
    DesInit(&a, longText.c_str(), 3);
    DesInit(&b, longText.substr(0, 259).c_str(), 3);
    EXPECT_EQ(0, memcmp(a.key, b.key, 24));
    DesInit(&b, longText.substr(0, 258).c_str(), 3);
    EXPECT_NE(0, memcmp(a.key, b.key, 24));

    // The top bit of each character is dropped.
    DesInit(&a, "\xE1\xE2\xE3", 2);
    DesInit(&b, "abc", 2);
    EXPECT_EQ(0, memcmp(a.key, b.key, 16));

    // Key bytes are read as a text ending at the first zero byte.
    const BYTE raw[] = {'a', 'b', 'c', 0, 'z', 'z'};
    DesInitWithLength(&a, raw, sizeof(raw), 3);
    DesInit(&b, "abc", 3);
    EXPECT_EQ(0, memcmp(&a, &b, sizeof(a)));
    DesInitWithLength(&a, raw, -5, 3);
    DesInit(&b, "", 3);
    EXPECT_EQ(0, memcmp(&a, &b, sizeof(a)));
}

TEST(CipherDes, DerivationKeyAndDefaultTextAreSettings) {
    DesContext a, b;
    DesInit(&a, "session", 0);
    const BYTE other[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                            13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    DesSetDerivationKey(other);
    DesInit(&b, "session", 0);
    EXPECT_NE(0, memcmp(a.key, b.key, 8));
    EXPECT_EQ(RefDerive("session", 8), Bytes(b.key, b.key + 8));
    DesSetDerivationKey(nullptr);
    DesInit(&b, "session", 0);
    EXPECT_EQ(0, memcmp(a.key, b.key, 8));

    DesSetDefaultKeyText("other-key-text");
    DesInit(&a, nullptr, 3);
    DesInit(&b, "other-key-text", 3);
    EXPECT_EQ(0, memcmp(a.key, b.key, 24));
    DesSetDefaultKeyText(nullptr);
    DesInit(&a, nullptr, 3);
    EXPECT_NE(0, memcmp(a.key, b.key, 24));
}

TEST(CipherDes, Mode0IsDesEcbOnTheDerivedKeyAndMode1EqualsIt) {
    std::mt19937 rng(5);
    Bytes plain = DesRandom(rng, 48);
    DesContext ctx, ctx1;
    DesInit(&ctx, "mode zero", 0);
    DesInit(&ctx1, "mode zero", 1);
    Bytes buf = plain, buf1 = plain;
    ASSERT_EQ(1, DesEncrypt(&ctx, buf.data(), 48));
    ASSERT_EQ(1, DesEncrypt(&ctx1, buf1.data(), 48));
    Bytes ref = plain;
    for (int i = 0; i < 48; i += 8) RefDes(ctx.key, &ref[i], DES_ENCRYPT);
    EXPECT_EQ(ref, buf);
    EXPECT_EQ(ref, buf1);
    ASSERT_EQ(1, DesDecrypt(&ctx1, buf1.data(), 48));
    EXPECT_EQ(plain, buf1);
}

TEST(CipherDes, MultiBlockModesExchangeWordsAcrossBlocks) {
    std::mt19937 rng(9);
    Bytes plain = DesRandom(rng, 96);
    for (DWORD mode : {2u, 3u, 7u}) {
        DesContext ctx;
        DesInit(&ctx, "unit modes", mode);
        int blocks = mode == 2 ? 2 : 3;
        const BYTE* k1 = ctx.key;
        const BYTE* k2 = ctx.key + 8;
        const BYTE* k3 = mode == 2 ? ctx.key : ctx.key + 16;
        const BYTE* keys[3] = {k1, k2, k3};
        const int enc[3] = {DES_ENCRYPT, DES_DECRYPT, DES_ENCRYPT};
        Bytes ref = plain;
        for (int off = 0; off < 96; off += 8 * blocks) RefUnit(&ref[off], blocks, keys, enc);

        Bytes buf = plain;
        ASSERT_EQ(1, DesEncrypt(&ctx, buf.data(), 96));
        EXPECT_EQ(ref, buf) << "mode " << mode;

        // Without the exchanges this would be EDE triple DES; it is not.
        Bytes ede = plain;
        for (int off = 0; off < 96; off += 8) {
            for (int pass = 0; pass < 3; ++pass) RefDes(keys[pass], &ede[off], enc[pass]);
        }
        EXPECT_NE(ede, buf);

        ASSERT_EQ(1, DesDecrypt(&ctx, buf.data(), 96));
        EXPECT_EQ(plain, buf);
    }
}

TEST(CipherDes, UnitLengthsByMode) {
    const struct {
        DWORD mode;
        DWORD unit;
    } cases[] = {{0, 8}, {1, 8}, {2, 16}, {3, 24}, {7, 24}, {0xffffffff, 24}};
    for (const auto& c : cases) {
        DesContext ctx;
        DesInit(&ctx, "units", c.mode);
        EXPECT_EQ(c.unit, DesKeyLength(&ctx));
        BYTE buf[48] = {};
        BYTE zero[48] = {};
        for (DWORD len = 1; len <= 48; ++len) {
            int expect = len % c.unit == 0 ? 1 : 0;
            EXPECT_EQ(expect, DesEncrypt(&ctx, buf, len)) << c.mode << " " << len;
            if (expect) {
                DesDecrypt(&ctx, buf, len);
            } else {
                EXPECT_EQ(0, memcmp(buf, zero, 48));
            }
        }
        EXPECT_EQ(1, DesEncrypt(&ctx, buf, 0));
    }
    // Mode 7 behaves exactly as mode 3.
    DesContext a, b;
    DesInit(&a, "seven", 7);
    DesInit(&b, "seven", 3);
    BYTE x[24] = "twenty-four byte block!", y[24];
    memcpy(y, x, 24);
    DesEncrypt(&a, x, 24);
    DesEncrypt(&b, y, 24);
    EXPECT_EQ(0, memcmp(x, y, 24));
}

TEST(CipherDes, RoundTripsAcrossDirectionSwitches) {
    std::mt19937 rng(13);
    for (DWORD mode : {0u, 1u, 2u, 3u}) {
        DesContext ctx;
        DesInit(&ctx, "switching", mode);
        DesContext fresh = ctx;
        for (int round = 0; round < 4; ++round) {
            Bytes plain = DesRandom(rng, 48);
            Bytes buf = plain;
            ASSERT_EQ(1, DesEncrypt(&ctx, buf.data(), 48));
            Bytes once = plain;
            DesContext f = fresh;
            DesEncrypt(&f, once.data(), 48);
            EXPECT_EQ(once, buf) << "mode " << mode;
            ASSERT_EQ(1, DesDecrypt(&ctx, buf.data(), 48));
            ASSERT_EQ(1, DesDecrypt(&ctx, buf.data(), 0));
            EXPECT_EQ(plain, buf) << "mode " << mode;
        }
    }
}

TEST(CipherDes, Mode1RekeyedOverATripleContextKeepsItsLaterSchedules) {
    // DesSetKey alone builds only S1 for mode 1; the second and third passes
    // then run through the schedules an earlier triple keying left behind.
    DesContext ctx;
    DesInit(&ctx, "earlier triple key", 3);
    BYTE old[24];
    memcpy(old, ctx.key, 24);
    DesSetKey(&ctx, "later single key", 1);
    BYTE block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes ref(block, block + 8);
    RefDes(ctx.key, ref.data(), DES_ENCRYPT);
    RefDes(old + 8, ref.data(), DES_DECRYPT);
    RefDes(old + 16, ref.data(), DES_ENCRYPT);
    ASSERT_EQ(1, DesEncrypt(&ctx, block, 8));
    EXPECT_EQ(ref, Bytes(block, block + 8));
}

TEST(CipherDes, Mode2MixesTheBlocksOfAUnit) {
    DesContext ctx;
    DesInit(&ctx, "mixing", 2);
    BYTE unit[16] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8};
    DesEncrypt(&ctx, unit, 16);
    EXPECT_NE(0, memcmp(unit, unit + 8, 8));
}

}  // namespace
