// Big-number records: conversion, comparison, addition, subtraction,
// products, shifts and word operations, checked against OpenSSL's BN.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bignum_test_operands.h"

using namespace bignum_test;

namespace {

TEST(BigNumRecord, InitBytesAndBits) {
    BigNum a;
    std::memset(&a, 0x5A, sizeof(a));
    BigNumInit(&a);
    EXPECT_EQ(a.dmax, BIGNUM_WORDS);
    EXPECT_EQ(a.flags, BIGNUM_FLG_STATIC);
    EXPECT_EQ(BigNumBits(&a), 0);
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(BigNumToBytes(&a, out), 0);
    EXPECT_EQ(out[0], 0xEE);

    // Leading zero bytes vanish; the round trip keeps the value.
    const uint8_t in[] = {0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05};
    ASSERT_EQ(BigNumFromBytes(in, sizeof(in), &a), &a);
    EXPECT_EQ(a.top, 2);
    EXPECT_EQ(a.d[0], 0x02030405u);
    EXPECT_EQ(a.d[1], 0x01u);
    uint8_t back[8];
    ASSERT_EQ(BigNumToBytes(&a, back), 5);
    EXPECT_EQ(0, std::memcmp(back, in + 2, 5));
    EXPECT_EQ(BigNumFromBytes(in, 3, nullptr), nullptr);

    std::vector<uint8_t> full(BIGNUM_BYTES, 0xFF);
    ASSERT_NE(BigNumFromBytes(full.data(), BIGNUM_BYTES, &a), nullptr);
    EXPECT_EQ(a.top, BIGNUM_WORDS);
    EXPECT_EQ(BigNumBits(&a), 32 * BIGNUM_WORDS);
}

TEST(BigNumRecord, BitsAndComparisons) {
    struct {
        uint32_t w;
        int bits;
    } words[] = {{0, 0}, {1, 1}, {0xFF, 8}, {0x100, 9}, {0x80000000u, 32}, {0x7FFFFFFF, 31}};
    for (auto& c : words) EXPECT_EQ(BigNumBitsWord(c.w), c.bits) << c.w;

    BigNum a = FromHex("100000000");  // bit 32
    EXPECT_EQ(BigNumIsBitSet(&a, 32), 1);
    EXPECT_EQ(BigNumIsBitSet(&a, 31), 0);
    EXPECT_EQ(BigNumIsBitSet(&a, -1), 0);
    EXPECT_EQ(BigNumIsBitSet(&a, 5000), 0);
    EXPECT_EQ(BigNumSetBit(&a, -1), 0);
    ASSERT_EQ(BigNumSetBit(&a, 200), 1);
    EXPECT_EQ(a.top, 7);
    EXPECT_EQ(a.d[5], 0u);  // words brought into use are zeroed
    EXPECT_EQ(BigNumBits(&a), 201);

    BigNum one = Word(1), two = Word(2), m1 = Word(1), m2 = Word(2);
    BigNumSetNegative(&m1, 1);
    BigNumSetNegative(&m2, 1);
    EXPECT_EQ(BigNumCmp(nullptr, &one), 1);
    EXPECT_EQ(BigNumCmp(&one, nullptr), -1);
    EXPECT_EQ(BigNumCmp(nullptr, nullptr), 0);
    EXPECT_EQ(BigNumCmp(&m1, &one), -1);
    EXPECT_EQ(BigNumCmp(&m2, &m1), -1);
    EXPECT_EQ(BigNumCmp(&two, &one), 1);
    EXPECT_GT(BigNumUCmp(&m2, &one), 0);
    EXPECT_EQ(BigNumUCmp(&a, &one), a.top - 1);  // the difference of the word counts

    BigNum zero = Word(0);
    BigNumSetNegative(&zero, 1);
    EXPECT_EQ(zero.neg, 0);
}

// Every signed operation against OpenSSL over the operand table.
TEST(BigNumArith, MatchesOpenSslOnRandomOperands) {
    Operands ops(1);
    Ctx ctx = NewCtx();
    for (int bits : SizeTable()) {
        for (int round = 0; round < 12; round++) {
            BigNum a = ops.Signed(bits);
            BigNum b = ops.Signed(ops.Uniform(1, bits + 40));
            if (round == 0) b = a;  // equal operands
            Bn A = ToBn(a), B = ToBn(b), R = NewBn();
            BigNum r;
            BigNumInit(&r);

            ASSERT_EQ(BigNumAdd(&r, &a, &b), 1);
            BN_add(R.get(), A.get(), B.get());
            ASSERT_EQ(Hex(r), Hex(R.get())) << "add " << Hex(a) << " " << Hex(b);
            ASSERT_EQ(BigNumSub(&r, &a, &b), 1);
            BN_sub(R.get(), A.get(), B.get());
            ASSERT_EQ(Hex(r), Hex(R.get())) << "sub " << Hex(a) << " " << Hex(b);
            if (BigNumIsZero(&r)) {
                EXPECT_EQ(r.neg, 0);
            }
            ASSERT_EQ(BigNumMul(&r, &a, &b), 1);
            BN_mul(R.get(), A.get(), B.get(), ctx.get());
            ASSERT_EQ(Hex(r), Hex(R.get())) << "mul " << Hex(a) << " " << Hex(b);
            ASSERT_EQ(BigNumSqr(&r, &a), 1);
            BN_sqr(R.get(), A.get(), ctx.get());
            ASSERT_EQ(Hex(r), Hex(R.get())) << "sqr " << Hex(a);

            // Unsigned forms: |a| + |b| and |a| − |b| when |a| ≥ |b|.
            BN_set_negative(A.get(), 0);
            BN_set_negative(B.get(), 0);
            ASSERT_EQ(BigNumUAdd(&r, &a, &b), 1);
            BN_uadd(R.get(), A.get(), B.get());
            ASSERT_EQ(Hex(r), Hex(R.get()));
            if (BN_ucmp(A.get(), B.get()) >= 0) {
                ASSERT_EQ(BigNumUSub(&r, &a, &b), 1);
                BN_usub(R.get(), A.get(), B.get());
                ASSERT_EQ(Hex(r), Hex(R.get()));
            } else {
                EXPECT_EQ(BigNumUSub(&r, &a, &b), 0);
            }

            const int n = ops.Uniform(0, 100);
            Bn S = ToBn(a);
            ASSERT_EQ(BigNumLShift(&r, &a, n), 1);
            BN_lshift(R.get(), S.get(), n);
            ASSERT_EQ(Hex(r), Hex(R.get())) << "lshift " << n;
            // OpenSSL's right shift truncates the magnitude too.
            ASSERT_EQ(BigNumRShift(&r, &a, n), 1);
            BN_rshift(R.get(), S.get(), n);
            ASSERT_EQ(Hex(r), Hex(R.get())) << "rshift " << n;
            ASSERT_EQ(BigNumRShift1(&r, &a), 1);
            BN_rshift1(R.get(), S.get());
            ASSERT_EQ(Hex(r), Hex(R.get()));

            const uint32_t w = round % 3 == 0 ? 0xFFFFFFFFu : ops.Word32() | 1;
            EXPECT_EQ(BigNumModWord(&a, w), BN_mod_word(S.get(), w));
            BigNum t = a;
            ASSERT_EQ(BigNumAddWord(&t, w), 1);
            BN_copy(R.get(), S.get());
            BN_add_word(R.get(), w);
            ASSERT_EQ(Hex(t), Hex(R.get())) << "add_word " << Hex(a) << " " << w;
            t = a;
            ASSERT_EQ(BigNumSubWord(&t, w), 1);
            BN_copy(R.get(), S.get());
            BN_sub_word(R.get(), w);
            ASSERT_EQ(Hex(t), Hex(R.get())) << "sub_word " << Hex(a) << " " << w;
        }
    }
}

TEST(BigNumArith, ResultMayBeAnOperand) {
    Operands ops(2);
    for (int bits : {8 * 32, 8 * 32 - 5, 700}) {
        BigNum a = ops.Number(bits), b = ops.Number(bits);
        BigNum want;
        BigNumInit(&want);
        BigNumMul(&want, &a, &b);
        BigNum r = a;
        ASSERT_EQ(BigNumMul(&r, &r, &b), 1);
        EXPECT_EQ(BigNumCmp(&r, &want), 0);
        r = b;
        ASSERT_EQ(BigNumMul(&r, &a, &r), 1);
        EXPECT_EQ(BigNumCmp(&r, &want), 0);
        BigNumSqr(&want, &a);
        r = a;
        ASSERT_EQ(BigNumSqr(&r, &r), 1);
        EXPECT_EQ(BigNumCmp(&r, &want), 0);
        BigNumAdd(&want, &a, &b);
        r = a;
        ASSERT_EQ(BigNumAdd(&r, &r, &b), 1);
        EXPECT_EQ(BigNumCmp(&r, &want), 0);
        BigNumLShift(&want, &a, 77);
        r = a;
        ASSERT_EQ(BigNumLShift(&r, &r, 77), 1);
        EXPECT_EQ(BigNumCmp(&r, &want), 0);
    }
}

TEST(BigNumArith, WordPrimitives) {
    const uint32_t a[8] = {0xFFFFFFFF, 0xFFFFFFFF, 1, 2, 3, 4, 5, 0x80000000};
    const uint32_t b[8] = {1, 0, 0, 0, 0, 0, 0, 0x80000000};
    uint32_t r[16];
    EXPECT_EQ(WordsAdd(r, a, b, 8), 1u);
    EXPECT_EQ(r[0], 0u);
    EXPECT_EQ(r[2], 2u);
    EXPECT_EQ(WordsSub(r, b, a, 8), 1u);
    EXPECT_EQ(WordsDiv(1, 0, 2), 0x80000000u);
    EXPECT_EQ(WordsDiv(1, 0, 0), 0xFFFFFFFFu);
    WordsSqr(r, a, 2);
    EXPECT_EQ(r[0], 1u);
    EXPECT_EQ(r[1], 0xFFFFFFFEu);
    // Comba and schoolbook agree on the 8×8 product.
    uint32_t c[16];
    WordsMulComba8(r, a, a);
    WordsMulNormal(c, a, 8, a, 8);
    EXPECT_EQ(0, std::memcmp(r, c, sizeof(c)));
}

TEST(BigNumArith, SignedWordAndShiftEdges) {
    BigNum z = Word(0);
    ASSERT_EQ(BigNumSubWord(&z, 5), 1);
    EXPECT_EQ(Hex(z), "-05");
    BigNum m3 = Word(3);
    BigNumSetNegative(&m3, 1);
    ASSERT_EQ(BigNumAddWord(&m3, 5), 1);
    EXPECT_EQ(Hex(m3), "02");
    BigNum m1 = Word(1);
    BigNumSetNegative(&m1, 1);
    BigNum r;
    BigNumInit(&r);
    ASSERT_EQ(BigNumRShift(&r, &m1, 1), 1);
    EXPECT_TRUE(BigNumIsZero(&r));
    EXPECT_EQ(r.neg, 0);
    EXPECT_EQ(BigNumModWord(&m1, 0), 0xFFFFFFFFu);
    BigNum a = FromHex("123456789ABCDEF");
    ASSERT_EQ(BigNumSub(&r, &a, &a), 1);
    EXPECT_TRUE(BigNumIsZero(&r));
    EXPECT_EQ(r.neg, 0);
    BigNum copy;
    BigNumInit(&copy);
    EXPECT_EQ(BigNumCopy(nullptr, &a), nullptr);
    EXPECT_EQ(BigNumCopy(&copy, &a), &copy);
    EXPECT_EQ(BigNumCmp(&copy, &a), 0);
}

TEST(BigNumArith, ProductOfFullCapacityFits) {
    Operands ops(3);
    BigNum a = ops.Number(130 * 32), b = ops.Number(130 * 32), r;
    BigNumInit(&r);
    ASSERT_EQ(BigNumMul(&r, &a, &b), 1);
    Ctx ctx = NewCtx();
    Bn R = NewBn();
    BN_mul(R.get(), ToBn(a).get(), ToBn(b).get(), ctx.get());
    EXPECT_EQ(Hex(r), Hex(R.get()));
}

using BigNumCapacityDeathTest = ::testing::Test;

TEST_F(BigNumCapacityDeathTest, ResultPastCapacityEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Operands ops(4);
    BigNum a = ops.Number(131 * 32), b = ops.Number(130 * 32);
    EXPECT_EXIT(
        {
            BigNum r;
            BigNumInit(&r);
            BigNumMul(&r, &a, &b);
        },
        ::testing::ExitedWithCode(1), "");
    std::vector<uint8_t> big(BIGNUM_BYTES + 1, 0x01);
    EXPECT_EXIT(
        {
            BigNum r;
            BigNumInit(&r);
            BigNumFromBytes(big.data(), static_cast<int>(big.size()), &r);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            BigNum r = ops.Number(BIGNUM_WORDS * 32);
            BigNumLShift1(&r, &r);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
