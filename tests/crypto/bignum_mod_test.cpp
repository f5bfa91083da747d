// Modular forms: quick addition, subtraction and shifts, gcd, inverse and
// Montgomery contexts and products, against OpenSSL's BN.
#include <gtest/gtest.h>

#include "bignum_test_operands.h"
#include "mont.h"

using namespace bignum_test;

namespace {

TEST(BigNumMod, QuickFormsMatchOpenSsl) {
    Operands ops(20);
    Ctx ctx = NewCtx();
    for (int bits : SizeTable()) {
        for (int round = 0; round < 8; round++) {
            BigNum m = ops.Number(bits + 1), a, b;
            BigNumInit(&a);
            BigNumInit(&b);
            BigNum x = ops.Number(ops.Uniform(1, bits + 1)), y = ops.Number(bits + 1);
            BigNumNnMod(&a, &x, &m);
            BigNumNnMod(&b, &y, &m);
            Bn A = ToBn(a), B = ToBn(b), M = ToBn(m), R = NewBn();
            BigNum r;
            BigNumInit(&r);
            ASSERT_EQ(BigNumModAddQuick(&r, &a, &b, &m), 1);
            BN_mod_add_quick(R.get(), A.get(), B.get(), M.get());
            ASSERT_EQ(Hex(r), Hex(R.get()));
            ASSERT_EQ(BigNumModSubQuick(&r, &a, &b, &m), 1);
            BN_mod_sub_quick(R.get(), A.get(), B.get(), M.get());
            ASSERT_EQ(Hex(r), Hex(R.get()));
            ASSERT_EQ(BigNumModLShift1Quick(&r, &a, &m), 1);
            BN_mod_lshift1_quick(R.get(), A.get(), M.get());
            ASSERT_EQ(Hex(r), Hex(R.get()));
            const int n = ops.Uniform(0, 300);
            ASSERT_EQ(BigNumModLShiftNQuick(&r, &a, n, &m), 1);
            BN_mod_lshift_quick(R.get(), A.get(), n, M.get());
            ASSERT_EQ(Hex(r), Hex(R.get())) << n;
            // Full products of unreduced, signed operands.
            BigNum s = ops.Signed(bits), t = ops.Signed(bits);
            ASSERT_EQ(BigNumModMul(&r, &s, &t, &m), 1);
            BN_mod_mul(R.get(), ToBn(s).get(), ToBn(t).get(), M.get(), ctx.get());
            ASSERT_EQ(Hex(r), Hex(R.get()));
            ASSERT_EQ(BigNumModSqr(&r, &s, &m), 1);
            BN_mod_sqr(R.get(), ToBn(s).get(), M.get(), ctx.get());
            ASSERT_EQ(Hex(r), Hex(R.get()));
        }
    }
}

TEST(BigNumMod, LShiftNQuickRefusesAnUnreducedBase) {
    BigNum m = FromHex("F123456789"), a = FromHex("1F123456789"), r;
    BigNumInit(&r);
    EXPECT_EQ(BigNumModLShiftNQuick(&r, &a, 5, &m), 0);
}

TEST(BigNumMod, GcdMatchesOpenSsl) {
    Operands ops(21);
    Ctx ctx = NewCtx();
    for (int bits : SizeTable()) {
        for (int round = 0; round < 8; round++) {
            BigNum a = ops.Signed(bits), b = ops.Signed(bits), g = ops.Number(ops.Uniform(1, 90));
            if (round % 2 == 0) {  // a shared factor, sometimes with powers of two
                BigNumMul(&a, &a, &g);
                BigNumMul(&b, &b, &g);
                BigNumLShift(&a, &a, round);
                BigNumLShift(&b, &b, round / 2);
            }
            BigNum r;
            BigNumInit(&r);
            ASSERT_EQ(BigNumGcd(&r, &a, &b), 1);
            Bn R = NewBn();
            BN_gcd(R.get(), ToBn(a).get(), ToBn(b).get(), ctx.get());
            ASSERT_EQ(Hex(r), Hex(R.get())) << Hex(a) << " " << Hex(b);
        }
    }
    BigNum r;
    BigNumInit(&r);
    BigNum a = Word(12), b = Word(18), z = Word(0), f = Word(5);
    BigNumSetNegative(&b, 1);
    BigNumGcd(&r, &a, &b);
    EXPECT_EQ(Hex(r), "06");
    BigNumGcd(&r, &z, &f);
    EXPECT_EQ(Hex(r), "05");
}

// Inverse of a modulo n, checked against BN_mod_inverse (or its absence).
void ExpectInverse(const BigNum& a, const BigNum& n, bool flagged) {
    BigNum aa = a, nn = n, r;
    BigNumInit(&r);
    if (flagged) aa.flags |= BIGNUM_FLG_CONSTTIME;
    BigNum* got = BigNumModInverse(&r, &aa, &nn);
    Ctx ctx = NewCtx();
    Bn R = NewBn();
    BIGNUM* want = BN_mod_inverse(R.get(), ToBn(a).get(), ToBn(n).get(), ctx.get());
    if (want == nullptr) {
        EXPECT_EQ(got, nullptr) << Hex(a) << " mod " << Hex(n);
    } else {
        ASSERT_EQ(got, &r) << Hex(a) << " mod " << Hex(n);
        ASSERT_EQ(Hex(r), Hex(R.get())) << Hex(a) << " mod " << Hex(n);
    }
}

TEST(BigNumMod, InverseMatchesOpenSsl) {
    Operands ops(22);
    for (int bits : SizeTable()) {
        if (bits < 2) continue;
        for (int round = 0; round < 8; round++) {
            BigNum a = ops.Signed(bits + 30);
            BigNum odd = ops.Odd(bits);
            if (bits <= 2048) ExpectInverse(a, odd, false);
            ExpectInverse(a, odd, true);
            BigNum even = ops.Number(bits);
            even.d[0] &= ~1u;
            BigNumNormalize(&even);
            if (!BigNumIsZero(&even)) ExpectInverse(a, even, true);
        }
    }
}

TEST(BigNumMod, InverseCasesServedByEachPath) {
    BigNum r;
    BigNumInit(&r);
    BigNum three = Word(3), seven = Word(7), two = Word(2), four = Word(4), eight = Word(8);
    ASSERT_NE(BigNumModInverse(&r, &three, &seven), nullptr);
    EXPECT_EQ(Hex(r), "05");
    EXPECT_EQ(BigNumModInverse(&r, &two, &four), nullptr);
    // An even modulus needs a flagged operand.
    EXPECT_EQ(BigNumModInverse(&r, &three, &eight), nullptr);
    BigNum f = three;
    f.flags |= BIGNUM_FLG_CONSTTIME;
    ASSERT_NE(BigNumModInverse(&r, &f, &eight), nullptr);
    EXPECT_EQ(Hex(r), "03");
    BigNum fe = eight;
    fe.flags |= BIGNUM_FLG_CONSTTIME;
    ASSERT_NE(BigNumModInverse(&r, &three, &fe), nullptr);
    EXPECT_EQ(Hex(r), "03");
    // The binary path serves odd moduli up to 2,048 bits.
    Operands ops(23);
    BigNum big = ops.Odd(2049), a = ops.Number(100);
    EXPECT_EQ(BigNumModInverse(&r, &a, &big), nullptr);
    big.flags |= BIGNUM_FLG_CONSTTIME;
    EXPECT_NE(BigNumModInverse(&r, &a, &big), nullptr);
}

TEST(BigNumMont, ContextAndProductsFollowTheDefinitions) {
    Operands ops(24);
    Ctx ctx = NewCtx();
    for (int bits : SizeTable()) {
        if (bits < 2) continue;
        for (int round = 0; round < 4; round++) {
            BigNum m = ops.Odd(bits);
            if (round == 0) {  // 2^(ri−1) + 1: the top word is a single bit
                BigNumSetWord(&m, 0);
                BigNumSetBit(&m, (bits + 31) / 32 * 32 - 1);
                BigNumAddWord(&m, 1);
            }
            MontCtx mont;
            MontCtxInit(&mont);
            ASSERT_EQ(MontCtxSet(&mont, &m), 1) << Hex(m);
            const int ri = (BigNumBits(&m) + 31) / 32 * 32;
            EXPECT_EQ(mont.ri, ri);
            // nprime·m ≡ −1 (mod 2⁶⁴).
            const uint64_t m64 = (static_cast<uint64_t>(m.top > 1 ? m.d[1] : 0) << 32) | m.d[0];
            const uint64_t np = (static_cast<uint64_t>(mont.nprime[1]) << 32) | mont.nprime[0];
            EXPECT_EQ(np * m64, ~0ull);
            // RR = R² mod m; a·b·R⁻¹ mod m for the product.
            Bn M = ToBn(m), R = NewBn(), RR = NewBn(), Rinv = NewBn();
            BN_set_bit(R.get(), ri);
            BN_mod_sqr(RR.get(), R.get(), M.get(), ctx.get());
            EXPECT_EQ(Hex(mont.RR), Hex(RR.get()));
            BN_mod_inverse(Rinv.get(), R.get(), M.get(), ctx.get());
            BigNum a = ops.Number(bits), b = ops.Number(bits), ra, rb, r;
            BigNumInit(&ra);
            BigNumInit(&rb);
            BigNumInit(&r);
            BigNumNnMod(&ra, &a, &m);
            BigNumNnMod(&rb, &b, &m);
            ASSERT_EQ(BigNumModMulMont(&r, &ra, &rb, &mont), 1);
            Bn W = NewBn();
            BN_mod_mul(W.get(), ToBn(ra).get(), ToBn(rb).get(), M.get(), ctx.get());
            BN_mod_mul(W.get(), W.get(), Rinv.get(), M.get(), ctx.get());
            ASSERT_EQ(Hex(r), Hex(W.get())) << Hex(m);
            ASSERT_EQ(BigNumModMulMont(&r, &ra, &ra, &mont), 1);
            BN_mod_mul(W.get(), ToBn(ra).get(), ToBn(ra).get(), M.get(), ctx.get());
            BN_mod_mul(W.get(), W.get(), Rinv.get(), M.get(), ctx.get());
            ASSERT_EQ(Hex(r), Hex(W.get()));
            ASSERT_EQ(BigNumFromMont(&r, &ra, &mont), 1);
            BN_mod_mul(W.get(), ToBn(ra).get(), Rinv.get(), M.get(), ctx.get());
            ASSERT_EQ(Hex(r), Hex(W.get()));
        }
    }
}

TEST(BigNumMont, ContextLimits) {
    Operands ops(25);
    MontCtx mont;
    MontCtxInit(&mont);
    BigNum m4096 = ops.Odd(4096);
    EXPECT_EQ(MontCtxSet(&mont, &m4096), 1);
    // A modulus past 4,096 bits (from a peer's key) is refused, not fatal.
    BigNum m4097 = ops.Odd(4097);
    EXPECT_EQ(MontCtxSet(&mont, &m4097), 0);
    BigNum even = Word(10);
    EXPECT_EQ(MontCtxSet(&mont, &even), 0);
    EXPECT_EQ(MontCtxSetLocked(nullptr, 0, &m4096), 0);
    EXPECT_EQ(WordsMulMont(nullptr, nullptr, nullptr, nullptr, nullptr, 0), 0);
}

}  // namespace
