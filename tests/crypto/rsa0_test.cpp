// Small RSA: key layout, primes, raw block operations against OpenSSL's
// BN_mod_exp, keys made by OpenSSL, and the digit arithmetic underneath.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/rsa.h>

#include <cstring>
#include <random>
#include <vector>

#include "bignum_test_operands.h"
#include "tsmallrsa.h"

using namespace bignum_test;

namespace {

using Bytes = std::vector<uint8_t>;

Bn BnOf(const uint8_t* p, int len) { return Bn(BN_bin2bn(p, len, nullptr)); }

Bytes BytesOf(const BIGNUM* b, int len) {
    Bytes out(len);
    BN_bn2binpad(b, out.data(), len);
    return out;
}

uint32_t KeyBits(const uint8_t* key) {
    return key[0] | key[1] << 8 | key[2] << 16 | static_cast<uint32_t>(key[3]) << 24;
}

struct KeyPair {
    Bytes pub = Bytes(SMALLRSA_PUBLIC_KEY_SIZE), priv = Bytes(SMALLRSA_PRIVATE_KEY_SIZE);
};

KeyPair Generate(uint32_t bits, int use65537 = 0) {
    KeyPair k;
    EXPECT_EQ(SmallRsaGenerateKeyPair(bits, use65537, k.pub.data(), k.priv.data()), SMALLRSA_OK);
    return k;
}

// A key of the small RSA's layout from an OpenSSL key.
KeyPair FromOpenSsl(int bits, unsigned long e) {
    RSA* rsa = RSA_new();
    Bn E = NewBn();
    BN_set_word(E.get(), e);
    EXPECT_EQ(RSA_generate_key_ex(rsa, bits, E.get(), nullptr), 1);
    KeyPair k;
    for (uint8_t* key : {k.pub.data(), k.priv.data()}) {
        for (int i = 0; i < 4; i++) key[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    auto put = [](uint8_t* key, int off, const BIGNUM* b, int len) {
        Bytes v = BytesOf(b, len);
        std::memcpy(key + off, v.data(), len);
    };
    for (uint8_t* key : {k.pub.data(), k.priv.data()}) {
        put(key, SMALLRSA_OFF_MODULUS, RSA_get0_n(rsa), 128);
        put(key, SMALLRSA_OFF_EXPONENT, RSA_get0_e(rsa), 128);
    }
    put(k.priv.data(), SMALLRSA_OFF_PRIVATE_EXPONENT, RSA_get0_d(rsa), 128);
    put(k.priv.data(), SMALLRSA_OFF_PRIME1, RSA_get0_p(rsa), 64);
    put(k.priv.data(), SMALLRSA_OFF_PRIME2, RSA_get0_q(rsa), 64);
    put(k.priv.data(), SMALLRSA_OFF_EXP1, RSA_get0_dmp1(rsa), 64);
    put(k.priv.data(), SMALLRSA_OFF_EXP2, RSA_get0_dmq1(rsa), 64);
    put(k.priv.data(), SMALLRSA_OFF_COEF, RSA_get0_iqmp(rsa), 64);
    RSA_free(rsa);
    return k;
}

// Public and private blocks against raw RSA (x^e, x^d mod n) for random x.
void ExpectBlocksMatchRawRsa(const KeyPair& k, std::mt19937_64& rng, int rounds) {
    const uint32_t bits = KeyBits(k.pub.data());
    const int len = static_cast<int>((bits + 7) / 8);
    Bn n = BnOf(k.pub.data() + SMALLRSA_OFF_MODULUS, 128);
    Bn e = BnOf(k.pub.data() + SMALLRSA_OFF_EXPONENT, 128);
    Bn d = BnOf(k.priv.data() + SMALLRSA_OFF_PRIVATE_EXPONENT, 128);
    Ctx ctx = NewCtx();
    for (int round = 0; round < rounds; round++) {
        Bytes x(len);
        for (auto& b : x) b = static_cast<uint8_t>(rng());
        if (round == 0) std::fill(x.begin(), x.end(), 0xFF);  // reduced below n next
        Bn X = BnOf(x.data(), len);
        BN_mod(X.get(), X.get(), n.get(), ctx.get());
        x = BytesOf(X.get(), len);

        Bytes y(len + 8), z(len + 8);
        uint32_t ylen = 0, zlen = 0;
        ASSERT_EQ(SmallRsaPublicBlock(y.data(), &ylen, x.data(), len, k.pub.data()), SMALLRSA_OK);
        ASSERT_EQ(ylen, static_cast<uint32_t>(len));
        Bn Y = NewBn();
        BN_mod_exp(Y.get(), X.get(), e.get(), n.get(), ctx.get());
        ASSERT_EQ(Bytes(y.begin(), y.begin() + len), BytesOf(Y.get(), len)) << bits;

        ASSERT_EQ(SmallRsaPrivateBlock(z.data(), &zlen, y.data(), len, k.priv.data()), SMALLRSA_OK);
        ASSERT_EQ(zlen, static_cast<uint32_t>(len));
        ASSERT_EQ(Bytes(z.begin(), z.begin() + len), x) << bits;
        // The private block alone is raw x^d mod n.
        ASSERT_EQ(SmallRsaPrivateBlock(z.data(), &zlen, x.data(), len, k.priv.data()), SMALLRSA_OK);
        BN_mod_exp(Y.get(), X.get(), d.get(), n.get(), ctx.get());
        ASSERT_EQ(Bytes(z.begin(), z.begin() + len), BytesOf(Y.get(), len)) << bits;
    }
}

TEST(SmallRsa, GeneratedKeyLayout512) {
    KeyPair k = Generate(512);
    const uint8_t* pub = k.pub.data();
    EXPECT_EQ(KeyBits(pub), 512u);
    for (int i = 4; i < 68; i++) ASSERT_EQ(pub[i], 0) << i;
    EXPECT_GE(pub[68], 0x80);  // n has exactly 512 bits
    for (int i = 132; i < 259; i++) ASSERT_EQ(pub[i], 0) << i;
    EXPECT_EQ(pub[259], 3);  // e = 3
    EXPECT_EQ(0, std::memcmp(k.priv.data(), pub, SMALLRSA_PUBLIC_KEY_SIZE));
    for (int i = SMALLRSA_OFF_PRIME1; i < SMALLRSA_OFF_PRIME1 + 32; i++) ASSERT_EQ(k.priv[i], 0);
    Bn p = BnOf(k.priv.data() + SMALLRSA_OFF_PRIME1, 64);
    Bn q = BnOf(k.priv.data() + SMALLRSA_OFF_PRIME2, 64);
    EXPECT_GT(BN_cmp(p.get(), q.get()), 0);
    EXPECT_EQ(BN_num_bits(p.get()), 256);
    Ctx ctx = NewCtx();
    EXPECT_EQ(BN_check_prime(p.get(), ctx.get(), nullptr), 1);
    EXPECT_EQ(BN_check_prime(q.get(), ctx.get(), nullptr), 1);
    Bn n = NewBn();
    BN_mul(n.get(), p.get(), q.get(), ctx.get());
    EXPECT_EQ(BN_cmp(n.get(), BnOf(pub + SMALLRSA_OFF_MODULUS, 128).get()), 0);
}

TEST(SmallRsa, GeneratedKeysWorkAtEverySize) {
    std::mt19937_64 rng(60);
    for (uint32_t bits : {16u, 64u, 128u, 255u, 256u, 512u, 768u, 1016u, 1017u, 1024u}) {
        KeyPair k = Generate(bits);
        Bn n = BnOf(k.pub.data() + SMALLRSA_OFF_MODULUS, 128);
        EXPECT_EQ(BN_num_bits(n.get()), static_cast<int>(bits));
        ExpectBlocksMatchRawRsa(k, rng, 4);
    }
    KeyPair k = Generate(512, 1);
    EXPECT_EQ(k.pub[257], 0x01);
    EXPECT_EQ(k.pub[259], 0x01);  // e = 65537
    ExpectBlocksMatchRawRsa(k, rng, 4);
}

TEST(SmallRsa, PrimesOf128BitKeys) {
    KeyPair k = Generate(128);
    Ctx ctx = NewCtx();
    Bn low = NewBn(), top = NewBn();
    BN_set_bit(low.get(), 63);
    BN_set_bit(low.get(), 62);  // 3·2^62
    for (int off : {SMALLRSA_OFF_PRIME1, SMALLRSA_OFF_PRIME2}) {
        Bn p = BnOf(k.priv.data() + off, 64);
        EXPECT_GE(BN_cmp(p.get(), low.get()), 0);
        EXPECT_EQ(BN_num_bits(p.get()), 64);
        EXPECT_EQ(BN_check_prime(p.get(), ctx.get(), nullptr), 1);
        EXPECT_EQ(BN_mod_word(p.get(), 3), 2u);  // p − 1 not divisible by e = 3
    }
}

TEST(SmallRsa, KeySizesServed) {
    KeyPair k;
    for (uint32_t bits : {0u, 1025u, 15u, 0xFFFFFFFFu}) {
        EXPECT_EQ(SmallRsaGenerateKeyPair(bits, 0, k.pub.data(), k.priv.data()),
                  SMALLRSA_ERR_KEY_SIZE)
            << bits;
    }
    EXPECT_EQ(k.pub, Bytes(SMALLRSA_PUBLIC_KEY_SIZE));  // nothing written
}

// Keys made by OpenSSL, with bit counts that set the output length.
TEST(SmallRsa, OpenSslKeysAndOutputLengths) {
    std::mt19937_64 rng(61);
    for (int bits : {1023, 1017, 1016, 512}) {
        KeyPair k = FromOpenSsl(bits, bits == 512 ? 65537 : 3);
        ExpectBlocksMatchRawRsa(k, rng, 6);
    }
}

TEST(SmallRsa, InputNotBelowModulus) {
    KeyPair k = FromOpenSsl(512, 3);
    uint8_t out[200];
    uint32_t len = 777;
    const uint8_t* n = k.pub.data() + SMALLRSA_OFF_MODULUS + 64;
    EXPECT_EQ(SmallRsaPublicBlock(out, &len, n, 64, k.pub.data()), SMALLRSA_ERR_DATA);
    EXPECT_EQ(SmallRsaPrivateBlock(out, &len, n, 64, k.priv.data()), SMALLRSA_ERR_DATA);
    EXPECT_EQ(len, 777u);  // left unset
    // Zero gives k zero bytes.
    uint8_t zero[64] = {};
    std::memset(out, 0xEE, sizeof(out));
    ASSERT_EQ(SmallRsaPublicBlock(out, &len, zero, 64, k.pub.data()), SMALLRSA_OK);
    EXPECT_EQ(len, 64u);
    for (int i = 0; i < 64; i++) ASSERT_EQ(out[i], 0);
    // An input longer than the 33 digits: zeros in front are harmless, any
    // other byte there makes it larger than every modulus.
    Bytes longer(200, 0);
    longer[199] = 5;
    EXPECT_EQ(SmallRsaPublicBlock(out, &len, longer.data(), 200, k.pub.data()), SMALLRSA_OK);
    longer[0] = 1;
    EXPECT_EQ(SmallRsaPublicBlock(out, &len, longer.data(), 200, k.pub.data()), SMALLRSA_ERR_DATA);
    // Digits above the modulus's length are compared too.
    Bytes wide(132, 0);
    wide[0] = 1;
    EXPECT_EQ(SmallRsaPublicBlock(out, &len, wide.data(), 132, k.pub.data()), SMALLRSA_ERR_DATA);
}

TEST(SmallRsa, KeyBitCountFromOutsideIsChecked) {
    // A key claiming more than 1,024 bits would set an output length past
    // any caller's buffer; it is refused before anything is written.
    KeyPair k = FromOpenSsl(512, 3);
    uint8_t in[64] = {1};
    uint8_t out[128];
    uint32_t len = 0;
    for (uint32_t bits : {0u, 1025u, 0xFFFFFFFFu}) {
        for (uint8_t* key : {k.pub.data(), k.priv.data()}) {
            for (int i = 0; i < 4; i++) key[i] = static_cast<uint8_t>(bits >> (8 * i));
        }
        EXPECT_EQ(SmallRsaPublicBlock(out, &len, in, 64, k.pub.data()), SMALLRSA_ERR_KEY_SIZE);
        EXPECT_EQ(SmallRsaPrivateBlock(out, &len, in, 64, k.priv.data()), SMALLRSA_ERR_KEY_SIZE);
    }
}

TEST(SmallRsa, PrimeSearchWrapsFromTheTop) {
    // b = 16: L = 49152, W = 16384. A start of W − 1 begins at 2^16 − 1,
    // which fails, so the walk goes on at L + 1.
    const uint32_t start[1] = {16383}, e[1] = {3};
    uint32_t prime[1];
    SmallRsaGeneratePrime(prime, 16, start, 1, e, 1);
    uint32_t want = 49153;
    auto ok = [](uint32_t c) {
        if (c % 3 == 0 || c % 5 == 0 || c % 7 == 0 || c % 11 == 0 || (c - 1) % 3 == 0) {
            return false;
        }
        for (uint32_t f = 13; f * f <= c; f += 2) {
            if (c % f == 0) return false;
        }
        return true;
    };
    while (!ok(want)) want += 2;
    EXPECT_EQ(prime[0], want);
}

// Division, exponentiation and inverse of the digit arithmetic.
TEST(SmallRsaDigits, MatchOpenSsl) {
    Operands ops(62);
    Ctx ctx = NewCtx();
    for (int bits : {1, 31, 32, 33, 64, 100, 256, 511, 512, 1024}) {
        for (int round = 0; round < 10; round++) {
            const int cd = SMALLRSA_MAX_DIGITS;
            BigNum c = ops.Number(ops.Uniform(1, 2 * cd * 32 - 1)), d = ops.Number(bits);
            uint32_t cw[2 * SMALLRSA_MAX_DIGITS] = {}, dw[SMALLRSA_MAX_DIGITS] = {};
            std::memcpy(cw, c.d, 4 * c.top);
            std::memcpy(dw, d.d, 4 * d.top);
            uint32_t q[2 * SMALLRSA_MAX_DIGITS], r[SMALLRSA_MAX_DIGITS];
            DigitsDiv(q, r, cw, 2 * cd, dw, cd);
            Bn Q = NewBn(), R = NewBn();
            BN_div(Q.get(), R.get(), ToBn(c).get(), ToBn(d).get(), ctx.get());
            BigNum got;
            BigNumInit(&got);
            std::memcpy(got.d, r, sizeof(r));
            got.top = cd;
            BigNumNormalize(&got);
            ASSERT_EQ(Hex(got), Hex(R.get())) << Hex(c) << " % " << Hex(d);
            std::memcpy(got.d, q, sizeof(q));
            got.top = 2 * cd;
            BigNumNormalize(&got);
            ASSERT_EQ(Hex(got), Hex(Q.get()));

            if (bits < 2) continue;
            // m of `bits` bits, odd or even; b < m; exponent up to the modulus size.
            BigNum m = ops.Odd(bits), b, x = ops.Number(bits), p = ops.Number(ops.Uniform(1, bits));
            BigNumInit(&b);
            if (round % 2 == 1 && bits > 2) {  // even moduli take the windowed loop
                m.d[0] = (m.d[0] & ~1u) | 2u;
            }
            BigNumNnMod(&b, &x, &m);
            uint32_t mw[SMALLRSA_MAX_DIGITS] = {}, bw[SMALLRSA_MAX_DIGITS] = {},
                     pw[SMALLRSA_MAX_DIGITS] = {}, out[SMALLRSA_MAX_DIGITS] = {};
            std::memcpy(mw, m.d, 4 * m.top);
            std::memcpy(bw, b.d, 4 * b.top);
            std::memcpy(pw, p.d, 4 * p.top);
            DigitsModExp(out, bw, pw, p.top, mw, m.top);
            BN_mod_exp(R.get(), ToBn(b).get(), ToBn(p).get(), ToBn(m).get(), ctx.get());
            BigNumInit(&got);
            std::memcpy(got.d, out, 4 * m.top);
            got.top = m.top;
            BigNumNormalize(&got);
            ASSERT_EQ(Hex(got), Hex(R.get()));
            if (BN_mod_inverse(R.get(), ToBn(b).get(), ToBn(m).get(), ctx.get()) != nullptr) {
                DigitsModInverse(out, bw, mw, m.top);
                BigNumInit(&got);
                std::memcpy(got.d, out, 4 * m.top);
                got.top = m.top;
                BigNumNormalize(&got);
                ASSERT_EQ(Hex(got), Hex(R.get()));
            }
        }
    }
}

TEST(SmallRsaDigits, BytesRoundTrip) {
    const uint8_t in[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    uint32_t d[3];
    DigitsDecode(d, 3, in, sizeof(in));
    EXPECT_EQ(d[0], 0x02030405u);
    EXPECT_EQ(d[1], 0x01u);
    EXPECT_EQ(d[2], 0u);
    uint8_t out[8];
    DigitsEncode(out, 8, d, 3);
    const uint8_t want[8] = {0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x05};
    EXPECT_EQ(0, std::memcmp(out, want, 8));
    DigitsEncode(out, 3, d, 3);  // digits that do not fit are dropped
    EXPECT_EQ(out[0], 0x03);
    EXPECT_EQ(DigitsLength(d, 3), 2);
    const uint32_t range = 10;
    for (int i = 0; i < 200; i++) EXPECT_LE(SmallRsaRandom(range), range);
}

}  // namespace
