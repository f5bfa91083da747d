// Modular exponentiation, sliding-window and constant-time forms, against
// OpenSSL's BN_mod_exp_mont and BN_mod_exp_mont_consttime.
#include <gtest/gtest.h>

#include "bignum_test_operands.h"
#include "mont.h"

using namespace bignum_test;

namespace {

struct ExpCase {
    BigNum a, p, m;
};

// Moduli from the size table; exponents of random length and of the lengths
// at which either window width changes.
std::vector<ExpCase> ExpCases(uint64_t seed) {
    Operands ops(seed);
    std::vector<ExpCase> cases;
    const int widths[] = {22, 23, 24, 79, 80, 89, 90, 239, 240, 306, 307, 671, 672, 937, 938};
    for (int bits : SizeTable()) {
        if (bits < 2) continue;
        for (int round = 0; round < 6; round++) {
            ExpCase c{ops.Signed(bits + 40), ops.Number(ops.Uniform(1, bits)), ops.Odd(bits)};
            cases.push_back(c);
        }
    }
    for (int w : widths) cases.push_back({ops.Number(500), ops.Number(w), ops.Odd(1024)});
    return cases;
}

void ExpectExp(const ExpCase& c, bool flagged, bool with_ctx) {
    BigNum p = c.p, r;
    BigNumInit(&r);
    if (flagged) p.flags |= BIGNUM_FLG_CONSTTIME;
    MontCtx mont;
    MontCtxInit(&mont);
    if (with_ctx) {
        ASSERT_EQ(MontCtxSet(&mont, &c.m), 1);
    }
    ASSERT_EQ(BigNumModExpMont(&r, &c.a, &p, &c.m, with_ctx ? &mont : nullptr), 1);
    Ctx ctx = NewCtx();
    Bn R = NewBn(), A = NewBn(), M = ToBn(c.m);
    // OpenSSL wants the base reduced for the constant-time form.
    BN_nnmod(A.get(), ToBn(c.a).get(), M.get(), ctx.get());
    if (flagged) {
        BN_mod_exp_mont_consttime(R.get(), A.get(), ToBn(c.p).get(), M.get(), ctx.get(), nullptr);
    } else {
        BN_mod_exp_mont(R.get(), A.get(), ToBn(c.p).get(), M.get(), ctx.get(), nullptr);
    }
    ASSERT_EQ(Hex(r), Hex(R.get())) << Hex(c.a) << " ^ " << Hex(c.p) << " mod " << Hex(c.m);
}

TEST(BigNumModExp, SlidingWindowMatchesOpenSsl) {
    for (const ExpCase& c : ExpCases(30)) ExpectExp(c, false, false);
}

TEST(BigNumModExp, ConstantTimeMatchesOpenSsl) {
    for (const ExpCase& c : ExpCases(31)) ExpectExp(c, true, false);
}

TEST(BigNumModExp, SuppliedContextGivesTheSameResults) {
    std::vector<ExpCase> cases = ExpCases(32);
    for (size_t i = 0; i < cases.size(); i += 3) {
        ExpectExp(cases[i], false, true);
        ExpectExp(cases[i], true, true);
    }
}

TEST(BigNumModExp, SpecialCases) {
    Operands ops(33);
    BigNum r;
    BigNumInit(&r);
    BigNum m = ops.Odd(256), zero = Word(0), p = ops.Number(100);
    BigNum even = Word(100), one = Word(1);
    for (int flagged = 0; flagged < 2; flagged++) {
        BigNum e = p, z = zero;
        if (flagged) {
            e.flags |= BIGNUM_FLG_CONSTTIME;
            z.flags |= BIGNUM_FLG_CONSTTIME;
        }
        EXPECT_EQ(BigNumModExpMont(&r, &m, &e, &even, nullptr), 0);
        ASSERT_EQ(BigNumModExpMont(&r, &zero, &z, &m, nullptr), 1);  // 0⁰ = 1
        EXPECT_TRUE(BigNumIsOne(&r));
        ASSERT_EQ(BigNumModExpMont(&r, &m, &e, &m, nullptr), 1);  // base = m
        EXPECT_TRUE(BigNumIsZero(&r));
        ASSERT_EQ(BigNumModExpMont(&r, &p, &z, &one, nullptr), 1);  // everything is 0 mod 1
        EXPECT_TRUE(BigNumIsZero(&r));
    }
    // A modulus longer than 4,096 bits is refused, not fatal.
    BigNum huge = ops.Odd(4097);
    EXPECT_EQ(BigNumModExpMont(&r, &p, &p, &huge, nullptr), 0);
    EXPECT_EQ(BigNumModExpMontConstTime(&r, &p, &p, &huge, nullptr), 0);
}

TEST(BigNumModExp, LargestModulus) {
    Operands ops(34);
    ExpCase c{ops.Number(4096), ops.Number(4096), ops.Odd(4096)};
    ExpectExp(c, false, false);
    ExpectExp(c, true, false);
}

}  // namespace
