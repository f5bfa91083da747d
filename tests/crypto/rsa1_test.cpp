// Type-1 RSA: primes against BN_check_prime, the block operations against
// OpenSSL's raw RSA on the zero-filled block, and the entry points' texts.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/rsa.h>

#include <cstring>
#include <vector>

#include "bignum_test_operands.h"
#include "ecckey.h"
#include "rsa1.h"

using namespace bignum_test;

namespace {

using Bytes = std::vector<uint8_t>;

struct Rsa1Pair {
    Bytes pub, priv;
};

Rsa1Pair Rsa1MakePair(int bits) {
    uint32_t pl = 0, vl = 0;
    RsaKeySizes(bits, &vl, &pl);
    Rsa1Pair p{Bytes(pl), Bytes(vl)};
    EXPECT_EQ(RsaGenerateKeyPairLen(bits, p.pub.data(), &pl, p.priv.data(), &vl), 0);
    p.pub.resize(pl);
    p.priv.resize(vl);
    return p;
}

// The numbers of a private key buffer: n, d, e, p, q, dmp1, dmq1, iqmp.
std::vector<BigNum> Numbers(const Bytes& buf) {
    std::vector<BigNum> out;
    size_t pos = 1;
    while (pos < buf.size()) {
        BigNum b;
        const int k = EccUnpackNumber(buf.data() + pos, buf.size() - pos, &b);
        if (k == 0) break;
        out.push_back(b);
        pos += k;
    }
    return out;
}

using Fn = int (*)(uint8_t*, uint32_t*, const uint8_t*, uint32_t, const uint8_t*);

Bytes Apply(Fn fn, const Bytes& in, const Bytes& key, int* rc) {
    Bytes out(in.size() + 600);
    uint32_t n = 0;
    *rc = fn(out.data(), &n, in.data(), in.size(), key.data());
    out.resize(*rc == 0 ? n : 0);
    return out;
}

Bytes Text(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(0x20 + (seed + 7 * i) % 0x5F);
    return b;
}

TEST(Rsa1Prime, MillerRabinMatchesOpenSsl) {
    RandPool pool{};
    Ctx ctx = NewCtx();
    const uint64_t kValues[] = {0,         1,          2,
                                3,         4,          561,
                                2047,      1105,       7919,
                                65537,     3215031751, 4294967291ull,
                                25326001,  1373653,    2152302898747ull,
                                1000000007};
    for (uint64_t v : kValues) {
        Bn b = NewBn();
        BN_set_word(b.get(), v);
        BigNum a = FromBn(b.get());
        const int want = BN_check_prime(b.get(), ctx.get(), nullptr);
        EXPECT_EQ(BigNumIsPrime(&a, 0, &pool), want) << v;
    }
    // Large primes and their products with a neighbour prime.
    for (int bits : {128, 512}) {
        Bn p = NewBn(), q = NewBn(), pq = NewBn();
        BN_generate_prime_ex(p.get(), bits, 0, nullptr, nullptr, nullptr);
        BN_generate_prime_ex(q.get(), bits, 0, nullptr, nullptr, nullptr);
        BN_mul(pq.get(), p.get(), q.get(), ctx.get());
        BigNum a = FromBn(p.get()), c = FromBn(pq.get());
        EXPECT_EQ(BigNumIsPrime(&a, 0, &pool), 1);
        EXPECT_EQ(BigNumIsPrime(&c, 0, &pool), 0);
    }
    for (int bits : {64, 100, 256}) {
        BigNum r;
        BigNumInit(&r);
        ASSERT_EQ(BigNumGeneratePrime(&r, bits, &pool), 1);
        EXPECT_EQ(BigNumBits(&r), bits);
        EXPECT_EQ(BigNumIsBitSet(&r, bits - 2), 1);
        Bn b = ToBn(r);
        EXPECT_EQ(BN_check_prime(b.get(), ctx.get(), nullptr), 1);
    }
}

TEST(Rsa1Key, SizesAndGeneration) {
    const struct {
        int bits;
        uint32_t priv, pub;
    } kSizes[] = {{128, 93, 25}, {1024, 597, 137}, {4096, 2325, 521}};
    for (const auto& s : kSizes) {
        uint32_t pr = 0, pu = 0;
        EXPECT_EQ(RsaKeySizes(s.bits, &pr, &pu), 0);
        EXPECT_EQ(pr, s.priv);
        EXPECT_EQ(pu, s.pub);
    }
    Bytes a(600), b(600);
    EXPECT_EQ(RsaGenerateKeyPair(1000, 0, a.data(), b.data()), 1);
    Rsa1Pair p = Rsa1MakePair(1024);
    EXPECT_EQ(p.pub[0], 4);
    EXPECT_EQ(p.priv[0], 4);
    std::vector<BigNum> k = Numbers(p.priv);
    ASSERT_EQ(k.size(), 8u);
    EXPECT_EQ(BigNumBits(&k[0]), 1024);
    EXPECT_EQ(Hex(k[2]), "010001");
    EXPECT_GT(BigNumCmp(&k[3], &k[4]), 0);
    // Every derived value agrees with OpenSSL's arithmetic.
    Ctx ctx = NewCtx();
    Bn n = NewBn(), one = NewBn(), p1 = NewBn(), q1 = NewBn(), t = NewBn();
    BN_mul(n.get(), ToBn(k[3]).get(), ToBn(k[4]).get(), ctx.get());
    EXPECT_EQ(Hex(k[0]), Hex(n.get()));
    BN_one(one.get());
    BN_sub(p1.get(), ToBn(k[3]).get(), one.get());
    BN_sub(q1.get(), ToBn(k[4]).get(), one.get());
    BN_mod(t.get(), ToBn(k[1]).get(), p1.get(), ctx.get());
    EXPECT_EQ(Hex(k[5]), Hex(t.get()));
    BN_mod(t.get(), ToBn(k[1]).get(), q1.get(), ctx.get());
    EXPECT_EQ(Hex(k[6]), Hex(t.get()));
    BN_mod_inverse(t.get(), ToBn(k[4]).get(), ToBn(k[3]).get(), ctx.get());
    EXPECT_EQ(Hex(k[7]), Hex(t.get()));
}

TEST(Rsa1Block, MatchesRawRsaOnTheZeroFilledBlock) {
    Rsa1Pair p = Rsa1MakePair(512);
    std::vector<BigNum> k = Numbers(p.priv);
    ASSERT_EQ(k.size(), 8u);
    RSA* rsa = RSA_new();
    RSA_set0_key(rsa, ToBn(k[0]).release(), ToBn(k[2]).release(), ToBn(k[1]).release());
    const Bytes text = Text(40, 1);
    Bytes block(64, 0);
    std::memcpy(block.data(), text.data(), text.size());
    Bytes want(64), got;
    int rc = 1;
    ASSERT_EQ(RSA_public_encrypt(64, block.data(), want.data(), rsa, RSA_NO_PADDING), 64);
    got = Apply(RsaPublicEncrypt, text, p.pub, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(got, want);
    ASSERT_EQ(RSA_private_encrypt(64, block.data(), want.data(), rsa, RSA_NO_PADDING), 64);
    got = Apply(RsaPrivateEncrypt, text, p.priv, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(got, want);
    RSA_free(rsa);

    // The CRT path equals the direct exponentiation.
    BigNum nums[8];
    for (int i = 0; i < 8; i++) nums[i] = k[i];
    RsaKey key{&nums[0], &nums[2], &nums[1], &nums[3], &nums[4],
               &nums[5], &nums[6], &nums[7], 1,        0};
    Ctx ctx = NewCtx();
    for (int i = 0; i < 5; i++) {
        Bn c = NewBn(), r = NewBn();
        BN_rand_range(c.get(), ToBn(k[0]).get());
        BN_mod_exp(r.get(), c.get(), ToBn(k[1]).get(), ToBn(k[0]).get(), ctx.get());
        BigNum bc = FromBn(c.get()), out;
        BigNumInit(&out);
        ASSERT_EQ(RsaModExpCrt(&out, &bc, &key), 1);
        EXPECT_EQ(Hex(out), Hex(r.get()));
    }
}

TEST(Rsa1Cipher, TextsRoundTripBothWays) {
    Rsa1Pair p = Rsa1MakePair(512);
    for (size_t len : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{200}}) {
        const Bytes text = Text(len, static_cast<uint8_t>(len));
        int rc = 1;
        Bytes ct = Apply(RsaPublicEncrypt, text, p.pub, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(ct.size(), (len + 63) / 64 * 64);
        EXPECT_EQ(Apply(RsaPrivateDecrypt, ct, p.priv, &rc), text);
        EXPECT_EQ(rc, 0);
        ct = Apply(RsaPrivateEncrypt, text, p.priv, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(Apply(RsaPublicDecrypt, ct, p.pub, &rc), text);
        EXPECT_EQ(rc, 0);
        // A cut ciphertext is refused.
        ct.pop_back();
        Apply(RsaPublicDecrypt, ct, p.pub, &rc);
        EXPECT_EQ(rc, 1);
    }
    int rc = 0;
    Apply(RsaPublicEncrypt, Bytes{}, p.pub, &rc);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(Apply(RsaPrivateDecrypt, Bytes{}, p.priv, &rc).empty());
    EXPECT_EQ(rc, 0);
    // A block starting with 0xFF is not below n and fails.
    Bytes high = Text(10, 0);
    high[0] = 0xFF;
    Apply(RsaPublicEncrypt, high, p.pub, &rc);
    EXPECT_EQ(rc, 1);
    // Another pair's key gives other bytes or fails; a bad key buffer fails.
    Rsa1Pair other = Rsa1MakePair(512);
    Bytes ct = Apply(RsaPublicEncrypt, Text(30, 1), p.pub, &rc);
    Bytes back = Apply(RsaPrivateDecrypt, ct, other.priv, &rc);
    EXPECT_TRUE(rc == 1 || back != Text(30, 1));
    Bytes bad = p.priv;
    bad[0] = 7;
    Apply(RsaPrivateEncrypt, Text(5, 1), bad, &rc);
    EXPECT_EQ(rc, 1);
    bad = p.pub;
    bad[1] = 0;  // n with no words
    Apply(RsaPublicDecrypt, ct, bad, &rc);
    EXPECT_EQ(rc, 1);
}

// Zero bytes inside a text come back in place, in both directions: within a
// block, ending a block that another follows, and starting a block. Only zero
// bytes that end the whole text are lost in the zero fill; a last block of
// zero bytes only comes back whole.
TEST(Rsa1Cipher, ZeroBytesInsideTextsComeBack) {
    Rsa1Pair p = Rsa1MakePair(512);  // B = 64
    auto with_zeros = [](size_t len, std::initializer_list<size_t> at) {
        Bytes b = Text(len, 3);
        for (size_t i : at) b[i] = 0;
        return b;
    };
    const struct {
        Bytes text, want;
    } kCases[] = {
        {{0x61, 0x00, 0x62, 0x63}, {0x61, 0x00, 0x62, 0x63}},
        {with_zeros(100, {10}), with_zeros(100, {10})},
        {with_zeros(100, {63, 64, 65}), with_zeros(100, {63, 64, 65})},
        {with_zeros(128, {0, 64}), with_zeros(128, {0, 64})},
        {{0x61, 0x00, 0x62, 0x00, 0x00}, {0x61, 0x00, 0x62}},
        {with_zeros(67, {65, 66}), Text(65, 3)},
        {Bytes(3, 0), Bytes(64, 0)},
    };
    for (const auto& c : kCases) {
        int rc = 1;
        Bytes ct = Apply(RsaPublicEncrypt, c.text, p.pub, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(Apply(RsaPrivateDecrypt, ct, p.priv, &rc), c.want) << c.text.size();
        EXPECT_EQ(rc, 0);
        ct = Apply(RsaPrivateEncrypt, c.text, p.priv, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(Apply(RsaPublicDecrypt, ct, p.pub, &rc), c.want) << c.text.size();
        EXPECT_EQ(rc, 0);
    }
}

}  // namespace
