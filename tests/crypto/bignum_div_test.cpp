// Big-number division in its normal and constant-time forms, and the
// non-negative remainder, against OpenSSL's BN_div and BN_nnmod.
#include <gtest/gtest.h>

#include "bignum_test_operands.h"

using namespace bignum_test;

namespace {

struct DivCase {
    BigNum num, d;
};

// Dividend and divisor lengths from the size table, with the divisor longer,
// shorter and of equal length; divisors whose bit length is a multiple of 32
// take the 32-bit normalisation shift.
std::vector<DivCase> DivCases(uint64_t seed) {
    Operands ops(seed);
    std::vector<DivCase> cases;
    for (int bits : SizeTable()) {
        for (int round = 0; round < 10; round++) {
            DivCase c{ops.Signed(2 * bits), ops.Signed(bits)};
            if (round == 1) c.num = ops.Number(bits);
            if (round == 2) c.d = ops.Number((bits + 31) / 32 * 32);
            if (round == 3) c.num = c.d;
            cases.push_back(c);
        }
    }
    return cases;
}

void ExpectDivMatches(const DivCase& c, bool flagged) {
    BigNum num = c.num, d = c.d, q, r;
    BigNumInit(&q);
    BigNumInit(&r);
    if (flagged) num.flags |= BIGNUM_FLG_CONSTTIME;
    ASSERT_EQ(BigNumDiv(&q, &r, &num, &d), 1) << Hex(num) << " / " << Hex(d);
    Ctx ctx = NewCtx();
    Bn Q = NewBn(), R = NewBn();
    BN_div(Q.get(), R.get(), ToBn(c.num).get(), ToBn(c.d).get(), ctx.get());
    ASSERT_EQ(Hex(q), Hex(Q.get())) << Hex(num) << " / " << Hex(d) << (flagged ? " ct" : "");
    ASSERT_EQ(Hex(r), Hex(R.get())) << Hex(num) << " % " << Hex(d) << (flagged ? " ct" : "");
}

TEST(BigNumDiv, MatchesOpenSsl) {
    for (const DivCase& c : DivCases(10)) ExpectDivMatches(c, false);
}

TEST(BigNumDiv, ConstantTimeFormGivesTheSameResults) {
    for (const DivCase& c : DivCases(11)) ExpectDivMatches(c, true);
}

TEST(BigNumDiv, NnModMatchesOpenSsl) {
    Ctx ctx = NewCtx();
    for (const DivCase& c : DivCases(12)) {
        BigNum r;
        BigNumInit(&r);
        ASSERT_EQ(BigNumNnMod(&r, &c.num, &c.d), 1);
        Bn R = NewBn();
        BN_nnmod(R.get(), ToBn(c.num).get(), ToBn(c.d).get(), ctx.get());
        ASSERT_EQ(Hex(r), Hex(R.get())) << Hex(c.num) << " mod " << Hex(c.d);
        EXPECT_EQ(r.neg, 0);
    }
}

TEST(BigNumDiv, RequiredArgumentsAndFailures) {
    BigNum small = Word(7), big = FromHex("1234567890ABCDEF1234"), r, q;
    BigNumInit(&r);
    BigNumInit(&q);
    // |num| < |d|: no quotient record needed, the remainder is num.
    ASSERT_EQ(BigNumDiv(nullptr, &r, &small, &big), 1);
    EXPECT_EQ(Hex(r), "07");
    // Otherwise the quotient record is required.
    EXPECT_EQ(BigNumDiv(nullptr, &r, &big, &small), 0);
    // Flagged: required in every case, results as the normal form.
    BigNum fs = small;
    fs.flags |= BIGNUM_FLG_CONSTTIME;
    EXPECT_EQ(BigNumDiv(nullptr, &r, &fs, &big), 0);
    ASSERT_EQ(BigNumDiv(&q, &r, &fs, &big), 1);
    EXPECT_TRUE(BigNumIsZero(&q));
    EXPECT_EQ(Hex(r), "07");
    // Zero divisor and a dividend that is not normalised fail.
    BigNum zero = Word(0);
    EXPECT_EQ(BigNumDiv(&q, &r, &big, &zero), 0);
    BigNum bad = big;
    bad.d[bad.top++] = 0;
    EXPECT_EQ(BigNumDiv(&q, &r, &bad, &small), 0);
    // The remainder takes the dividend's sign; NnMod makes it non-negative.
    BigNum neg = big;
    BigNumSetNegative(&neg, 1);
    ASSERT_EQ(BigNumDiv(&q, &r, &neg, &small), 1);
    EXPECT_EQ(r.neg, 1);
    ASSERT_EQ(BigNumNnMod(&r, &neg, &small), 1);
    EXPECT_EQ(r.neg, 0);
    // The quotient may be written over the dividend when no remainder is asked.
    BigNum num = big;
    ASSERT_EQ(BigNumDiv(&num, nullptr, &num, &small), 1);
    Ctx ctx = NewCtx();
    Bn Q = NewBn();
    BN_div(Q.get(), nullptr, ToBn(big).get(), ToBn(small).get(), ctx.get());
    EXPECT_EQ(Hex(num), Hex(Q.get()));
}

TEST(BigNumDiv, LongestDividendFitsItsShiftedCopy) {
    // A 257-word dividend by a divisor of a whole number of words needs 260
    // words for its shifted copy.
    Operands ops(13);
    BigNum num = ops.Number(257 * 32), d = ops.Number(64);
    ExpectDivMatches({num, d}, false);
}

using BigNumDivDeathTest = ::testing::Test;

TEST_F(BigNumDivDeathTest, DividendPastCapacityEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Operands ops(14);
    BigNum num = ops.Number(258 * 32), d = ops.Number(64);
    EXPECT_EXIT(
        {
            BigNum q;
            BigNum r;
            BigNumInit(&q);
            BigNumInit(&r);
            BigNumDiv(&q, &r, &num, &d);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
