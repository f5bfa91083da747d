// Reductions modulo the NIST primes against OpenSSL's BN_nist_mod_* and the
// general remainder.
#include <gtest/gtest.h>

#include "bignum_test_operands.h"
#include "modnist.h"

using namespace bignum_test;

namespace {

struct Prime {
    const char* name;
    const BigNum* (*p)();
    BigNumNistModFunc mod;
    const BIGNUM* (*ossl_p)();
    int (*ossl_mod)(BIGNUM*, const BIGNUM*, const BIGNUM*, BN_CTX*);
};

const Prime kPrimes[] = {
    {"P-192", BigNumNistP192, BigNumNistModP192, BN_get0_nist_prime_192, BN_nist_mod_192},
    {"P-224", BigNumNistP224, BigNumNistModP224, BN_get0_nist_prime_224, BN_nist_mod_224},
    {"P-256", BigNumNistP256, BigNumNistModP256, BN_get0_nist_prime_256, BN_nist_mod_256},
    {"P-384", BigNumNistP384, BigNumNistModP384, BN_get0_nist_prime_384, BN_nist_mod_384},
    {"P-521", BigNumNistP521, BigNumNistModP521, BN_get0_nist_prime_521, BN_nist_mod_521},
};

BigNum Reduce(const Prime& pr, const BigNum& a) {
    BigNum r;
    BigNumInit(&r);
    EXPECT_EQ(pr.mod(&r, &a, nullptr), 1);
    return r;
}

TEST(BigNumNist, PrimesAreTheStandardOnes) {
    for (const Prime& pr : kPrimes) {
        EXPECT_EQ(Hex(*pr.p()), Hex(pr.ossl_p())) << pr.name;
        EXPECT_EQ(pr.p()->dmax, BIGNUM_WORDS);
        EXPECT_EQ(BigNumNistModForPrime(pr.p()), pr.mod) << pr.name;
    }
    BigNum x25519 = FromHex("7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFED");
    EXPECT_EQ(BigNumNistModForPrime(&x25519), nullptr);
}

// Products of field elements, with many all-ones words to drive the carry
// count to both extremes, against BN_nist_mod_*.
TEST(BigNumNist, ProductsMatchOpenSsl) {
    Operands ops(40);
    Ctx ctx = NewCtx();
    for (const Prime& pr : kPrimes) {
        const BigNum* p = pr.p();
        const int n = p->top;
        for (int round = 0; round < 3000; round++) {
            BigNum x, y, a;
            BigNumInit(&x);
            BigNumInit(&y);
            BigNumInit(&a);
            if (round < 500) {
                // Words drawn from {0, all ones, random}: the telling inputs.
                BigNumInit(&a);
                for (int i = 0; i < 2 * n; i++) {
                    const int k = ops.Uniform(0, 2);
                    a.d[i] = k == 0 ? 0 : k == 1 ? 0xFFFFFFFFu : ops.Word32();
                }
                a.top = 2 * n;
                BigNumNormalize(&a);
                BigNum sq;
                BigNumInit(&sq);
                BigNumSqr(&sq, p);
                if (BigNumUCmp(&a, &sq) >= 0) BigNumNnMod(&a, &a, &sq);
            } else {
                BigNum s = ops.Number(ops.Uniform(1, 32 * n)), t = ops.Number(32 * n);
                BigNumNnMod(&x, &s, p);
                BigNumNnMod(&y, &t, p);
                BigNumMul(&a, &x, &y);
            }
            BigNum r = Reduce(pr, a);
            Bn R = NewBn();
            ASSERT_EQ(pr.ossl_mod(R.get(), ToBn(a).get(), pr.ossl_p(), ctx.get()), 1);
            ASSERT_EQ(Hex(r), Hex(R.get())) << pr.name << " " << Hex(a);
            EXPECT_EQ(r.neg, 0);
        }
    }
}

TEST(BigNumNist, EdgeInputs) {
    for (const Prime& pr : kPrimes) {
        const BigNum* p = pr.p();
        BigNum pm1 = *p, sq, sqm1, t, neg1 = Word(1), zero = Word(0);
        BigNumSubWord(&pm1, 1);
        BigNumInit(&sq);
        BigNumInit(&sqm1);
        BigNumInit(&t);
        BigNumSqr(&sq, p);
        sqm1 = sq;
        BigNumSubWord(&sqm1, 1);
        BigNumSetNegative(&neg1, 1);
        BigNumSqr(&t, &pm1);  // (p − 1)², the largest product of field elements

        const BigNum one = Word(1);
        const struct {
            const char* what;
            const BigNum* in;
            const BigNum* want;
        } cases[] = {
            {"p", p, &zero},         {"p - 1", &pm1, &pm1},    {"0", &zero, &zero},
            {"(p - 1)^2", &t, &one}, {"p^2 - 1", &sqm1, &pm1}, {"p^2", &sq, &zero},
            {"-1", &neg1, &pm1},
        };
        for (const auto& c : cases) {
            BigNum r = Reduce(pr, *c.in);
            EXPECT_EQ(Hex(r), Hex(*c.want)) << pr.name << " " << c.what;
        }

        // In place, and a large input through the general path.
        BigNum a = t;
        ASSERT_EQ(pr.mod(&a, &a, nullptr), 1);
        EXPECT_TRUE(BigNumIsOne(&a));
        Operands ops(41);
        BigNum big = ops.Signed(3000), want;
        BigNumInit(&want);
        BigNumNnMod(&want, &big, p);
        EXPECT_EQ(Hex(Reduce(pr, big)), Hex(want));
    }
}

}  // namespace
