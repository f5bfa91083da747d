// The random pool: its SHA-1, its mixing and drawing against a model built on
// OpenSSL's SHA-1, seeding, and the random numbers drawn from it.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bignum_test_operands.h"
#include "randpool.h"
#include "randpool_sha1.h"

using namespace bignum_test;

namespace {

TEST(RandPoolSha1, MatchesOpenSslForAnySplit) {
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<uint8_t>(i * 7 + 3);
    for (size_t len : {0, 1, 55, 56, 63, 64, 65, 119, 120, 128, 300}) {
        for (size_t split : {size_t{0}, size_t{1}, len / 2, len}) {
            if (split > len) continue;
            RandPoolSha1 c;
            RandPoolSha1Init(&c);
            RandPoolSha1Update(&c, data.data(), split);
            RandPoolSha1Update(&c, data.data() + split, len - split);
            uint8_t got[20], want[20];
            RandPoolSha1Final(&c, got);
            SHA1(data.data(), len, want);
            EXPECT_EQ(0, std::memcmp(got, want, 20)) << len << " split " << split;
        }
    }
}

// The pool's algorithm written out with OpenSSL's SHA-1.
struct Model {
    RandPool p;
    static void Counts(const int64_t c[2], uint8_t out[16]) {
        for (int k = 0; k < 2; k++)
            for (int i = 0; i < 8; i++) out[8 * k + i] = static_cast<uint8_t>(c[k] >> (8 * i));
    }
    void Add(const uint8_t* buf, int num, double add) {
        int st = p.state_index;
        int64_t mc[2] = {p.md_count[0], p.md_count[1]};
        uint8_t md[20];
        std::memcpy(md, p.md, 20);
        p.state_index += num;
        if (p.state_index >= 1023) {
            p.state_index %= 1023;
            p.state_num = 1023;
        } else if (p.state_num < 1023 && p.state_index > p.state_num) {
            p.state_num = p.state_index;
        }
        p.md_count[1] += (num + 19) / 20;
        for (int i = 0; i < num; i += 20) {
            const int j = std::min(20, num - i);
            std::vector<uint8_t> in(md, md + 20);
            for (int k = 0; k < j; k++) in.push_back(p.state[(st + k) % 1023]);
            in.insert(in.end(), buf + i, buf + i + j);
            uint8_t cb[16];
            Counts(mc, cb);
            in.insert(in.end(), cb, cb + 16);
            SHA1(in.data(), in.size(), md);
            mc[1]++;
            for (int k = 0; k < j; k++) {
                p.state[st] ^= md[k];
                st = (st + 1) % 1023;
            }
        }
        for (int k = 0; k < 20; k++) p.md[k] ^= md[k];
        if (p.entropy < 32) p.entropy += add;
    }
    void Bytes(uint8_t* out, int num) {  // pool already seeded and stirred
        int st = p.state_index;
        const int sn = p.state_num;
        uint8_t cb[16];
        Counts(p.md_count, cb);
        uint8_t md[20];
        std::memcpy(md, p.md, 20);
        p.state_index += (num + 9) / 10 * 10;
        if (p.state_index > sn) p.state_index %= sn;
        p.md_count[0]++;
        while (num > 0) {
            const int j = std::min(10, num);
            std::vector<uint8_t> in(md, md + 20);
            in.insert(in.end(), cb, cb + 16);
            in.insert(in.end(), out, out + j);
            for (int k = 0; k < 10; k++) in.push_back(p.state[(st + k) % sn]);
            SHA1(in.data(), in.size(), md);
            for (int i = 0; i < 10; i++) {
                p.state[st] ^= md[i];
                st = (st + 1) % sn;
                if (i < j) *out++ = md[10 + i];
            }
            num -= j;
        }
        std::vector<uint8_t> in(cb, cb + 16);
        in.insert(in.end(), md, md + 20);
        in.insert(in.end(), p.md, p.md + 20);
        SHA1(in.data(), in.size(), p.md);
    }
};

// A pool fed with known data (marked as seeded) draws exactly as the model.
TEST(RandPool, MixingAndDrawingMatchTheModel) {
    RandPool warm{};
    uint8_t tmp[8];
    ASSERT_EQ(RandPoolBytes(tmp, sizeof(tmp), &warm), 1);  // the process's stirring is done

    RandPool pool{};
    Model model{};
    std::vector<uint8_t> data(2100);
    for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<uint8_t>(i * 131 + 17);
    // Pieces that end inside a 20-byte piece and wrap the state.
    for (int len : {4, 37, 600, 20, 1, 500}) {
        RandPoolAdd(data.data(), len, &pool, 8.0);
        model.Add(data.data(), len, 8.0);
    }
    pool.initialized = model.p.initialized = 1;
    for (int count : {1, 9, 10, 15, 33, 200}) {
        std::vector<uint8_t> got(count, 0xA5), want(count, 0xA5);
        ASSERT_EQ(RandPoolBytes(got.data(), count, &pool), 1);
        model.Bytes(want.data(), count);
        ASSERT_EQ(got, want) << count;
    }
    EXPECT_EQ(0, std::memcmp(&pool, &model.p, sizeof(pool)));
}

TEST(RandPool, SeedingAndIndexes) {
    RandPool warm{};
    uint8_t tmp[8];
    ASSERT_EQ(RandPoolBytes(tmp, sizeof(tmp), &warm), 1);

    RandPool pool{};
    uint8_t out[16] = {};
    EXPECT_EQ(RandPoolBytes(out, 0, &pool), 1);  // nothing drawn, nothing seeded
    EXPECT_EQ(pool.initialized, 0);
    ASSERT_EQ(RandPoolBytes(out, 15, &pool), 1);
    EXPECT_EQ(pool.initialized, 1);
    EXPECT_EQ(pool.state_num, 512);  // 128 additions of 4 bytes; not stirred again
    EXPECT_GE(pool.entropy, 32.0);
    const int before = pool.state_index;
    ASSERT_EQ(RandPoolBytes(out, 15, &pool), 1);
    EXPECT_EQ(pool.state_index, (before + 20) % pool.state_num);

    // Two pools seeded in the same second still differ: the seed comes from
    // the kernel, not from the clock.
    RandPool a{}, b{};
    uint8_t x[32], y[32];
    ASSERT_EQ(RandPoolBytes(x, 32, &a), 1);
    ASSERT_EQ(RandPoolBytes(y, 32, &b), 1);
    EXPECT_NE(0, std::memcmp(x, y, 32));
}

// Only the first pool that draws in a process is stirred. A death test runs
// in a fresh process, where no pool has drawn yet.
using RandPoolStirDeathTest = ::testing::Test;

TEST_F(RandPoolStirDeathTest, FirstPoolOfTheProcessIsStirred) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RandPool first{};
            RandPool second{};
            uint8_t out[4];
            RandPoolBytes(out, sizeof(out), &first);
            RandPoolBytes(out, sizeof(out), &second);
            std::exit(first.state_num == 1023 && second.state_num == 512 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RandPool, NumbersOfAGivenLength) {
    RandPool pool{};
    BigNum r;
    BigNumInit(&r);
    ASSERT_EQ(BigNumRand(&r, 0, 1, 1, &pool), 1);
    EXPECT_TRUE(BigNumIsZero(&r));
    ASSERT_EQ(BigNumRand(&r, 1, 1, 0, &pool), 1);
    EXPECT_TRUE(BigNumIsOne(&r));
    EXPECT_EQ(BigNumRand(&r, 4161, -1, 0, &pool), 0);
    struct {
        int bits, top, bottom;
        uint32_t lo, hi;
    } cases[] = {{8, 1, 1, 0xC1, 0xFF},
                 {12, 0, 0, 0x800, 0xFFF},
                 {9, 1, 0, 0x180, 0x1FF},
                 {5, -1, 1, 0x01, 0x1F}};
    for (const auto& c : cases) {
        for (int i = 0; i < 200; i++) {
            ASSERT_EQ(BigNumPseudoRand(&r, c.bits, c.top, c.bottom, &pool), 1);
            const uint32_t v = r.top ? r.d[0] : 0;
            ASSERT_GE(v, c.lo) << c.bits;
            ASSERT_LE(v, c.hi) << c.bits;
            if (c.bottom) {
                ASSERT_EQ(v & 1, 1u);
            }
        }
    }
    ASSERT_EQ(BigNumRand(&r, 4160, 1, 1, &pool), 1);
    EXPECT_EQ(BigNumBits(&r), 4160);
}

TEST(RandPool, NumbersBelowABound) {
    RandPool pool{};
    BigNum r;
    BigNumInit(&r);
    BigNum one = Word(1), zero = Word(0), m5 = Word(5);
    BigNumSetNegative(&m5, 1);
    ASSERT_EQ(BigNumRandRange(&r, &one, &pool), 1);
    EXPECT_TRUE(BigNumIsZero(&r));
    EXPECT_EQ(BigNumRandRange(&r, &zero, &pool), 0);
    EXPECT_EQ(BigNumRandRange(&r, &m5, &pool), 0);
    // Every value of a small range turns up, none at or above it.
    for (uint32_t range : {2u, 4u, 5u, 7u, 8u}) {
        BigNum rg = Word(range);
        std::vector<int> seen(range, 0);
        for (int i = 0; i < 400; i++) {
            ASSERT_EQ(BigNumPseudoRandRange(&r, &rg, &pool), 1);
            const uint32_t v = r.top ? r.d[0] : 0;
            ASSERT_LT(v, range);
            seen[v]++;
        }
        for (uint32_t v = 0; v < range; v++) EXPECT_GT(seen[v], 0) << range << " " << v;
    }
    Operands ops(50);
    for (int bits : {64, 100, 521, 2048}) {
        BigNum rg = ops.Number(bits);
        for (int i = 0; i < 20; i++) {
            ASSERT_EQ(BigNumRandRange(&r, &rg, &pool), 1);
            ASSERT_LT(BigNumCmp(&r, &rg), 0);
            EXPECT_EQ(r.neg, 0);
        }
    }
}

}  // namespace
