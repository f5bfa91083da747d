// The SHA family against OpenSSL and the FIPS 180-4 examples, on both the
// accelerated and the portable compression.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>
#include <string>
#include <vector>

#include "safevcrt.h"
#include "shacpu.h"
#include "tsha1.h"
#include "tsha2.h"
#include "tsha4.h"
#include "digest_test_util.h"

namespace {

std::string Reference(const EVP_MD* md, const void* data, size_t n) {
    BYTE out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data, n, out, &len, md, nullptr);
    return DigestHex(out, len);
}

std::string Sha1Of(const BYTE* p, size_t n) {
    BYTE d[20];
    EXPECT_NE(Sha1Once(p, static_cast<int>(n), d, 20), nullptr);
    return DigestHex(d, 20);
}

std::string Sha256Of(int variant, const BYTE* p, size_t n) {
    Sha256State st;
    Sha256Start(&st, variant);
    Sha256Update(&st, p, static_cast<int>(n));
    BYTE d[32];
    Sha256Finish(&st, d);
    return DigestHex(d, variant ? 28 : 32);
}

std::string Sha512Of(int variant, const BYTE* p, size_t n) {
    Sha512State st;
    Sha512Start(&st, variant);
    Sha512Update(&st, p, static_cast<int>(n));
    BYTE d[64];
    Sha512Finish(&st, d);
    return DigestHex(d, variant ? 48 : 64);
}

// SHA-512 of data given in two updates, the first of `split` bytes.
std::string Sha512InTwo(const std::vector<BYTE>& data, size_t split) {
    Sha512State st;
    Sha512Start(&st, 0);
    Sha512Update(&st, data.data(), static_cast<int>(split));
    Sha512Update(&st, data.data() + split, static_cast<int>(data.size() - split));
    BYTE d[64];
    Sha512Finish(&st, d);
    return DigestHex(d, 64);
}

// Runs each test once with the accelerated compression (where the CPU has
// it) and once with the portable code.
class ShaFamily : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { previous_ = ShaAllowHardware(GetParam()); }
    void TearDown() override { ShaAllowHardware(previous_); }
    bool previous_ = true;
};

INSTANTIATE_TEST_SUITE_P(Paths, ShaFamily, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Hardware" : "Portable"; });

TEST_P(ShaFamily, FipsExamples) {
    const BYTE* abc = reinterpret_cast<const BYTE*>("abc");
    EXPECT_EQ(Sha1Of(abc, 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha256Of(1, abc, 3), "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7");
    EXPECT_EQ(Sha256Of(0, abc, 3),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha512Of(1, abc, 3),
              "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358b"
              "aeca134c825a7");
    EXPECT_EQ(Sha512Of(0, abc, 3),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836b"
              "a3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    const char* two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(Sha1Of(reinterpret_cast<const BYTE*>(two), std::strlen(two)),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

TEST_P(ShaFamily, MatchesOpenSslAtEveryPaddingBoundary) {
    const std::vector<BYTE> data = DigestPattern(5000);
    // SHA-512 runs its vector schedule over two or more whole blocks: 256,
    // 384 and 1024 bytes give two, three and eight blocks in one update.
    const size_t lengths[] = {0,   1,   55,  56,  57,  63,   64,   65,   111,  112,  113,
                              119, 120, 127, 128, 129, 191,  192,  239,  240,  255,  256,
                              257, 383, 384, 439, 440, 1000, 1023, 1024, 1025, 4097, 5000};
    for (size_t n : lengths) {
        const BYTE* p = data.data();
        EXPECT_EQ(Sha1Of(p, n), Reference(EVP_sha1(), p, n)) << n;
        EXPECT_EQ(Sha256Of(1, p, n), Reference(EVP_sha224(), p, n)) << n;
        EXPECT_EQ(Sha256Of(0, p, n), Reference(EVP_sha256(), p, n)) << n;
        EXPECT_EQ(Sha512Of(1, p, n), Reference(EVP_sha384(), p, n)) << n;
        EXPECT_EQ(Sha512Of(0, p, n), Reference(EVP_sha512(), p, n)) << n;
    }
}

TEST_P(ShaFamily, StateAccumulatesAcrossUpdatesInAnySplit) {
    const std::vector<BYTE> data = DigestPattern(777);
    for (size_t split : {0, 1, 3, 63, 64, 65, 127, 128, 129, 500, 777}) {
        Sha256State s2;
        Sha256Start(&s2, 0);
        Sha256Update(&s2, data.data(), static_cast<int>(split));
        Sha256Update(&s2, data.data() + split, static_cast<int>(data.size() - split));
        BYTE d2[32];
        Sha256Finish(&s2, d2);
        EXPECT_EQ(DigestHex(d2, 32), Reference(EVP_sha256(), data.data(), data.size())) << split;

        EXPECT_EQ(Sha512InTwo(data, split), Reference(EVP_sha512(), data.data(), data.size()))
            << split;
    }
}

TEST_P(ShaFamily, UnalignedInputGivesSameDigest) {
    std::vector<BYTE> buf(1100);
    const std::vector<BYTE> data = DigestPattern(1000);
    for (size_t offset = 1; offset < 4; ++offset) {
        std::memcpy(buf.data() + offset, data.data(), data.size());
        const BYTE* p = buf.data() + offset;
        EXPECT_EQ(Sha1Of(p, 1000), Sha1Of(data.data(), 1000));
        EXPECT_EQ(Sha256Of(0, p, 1000), Sha256Of(0, data.data(), 1000));
        EXPECT_EQ(Sha512Of(0, p, 1000), Sha512Of(0, data.data(), 1000));
    }
}

namespace {

// Runs `check(level)` with SHA-512 capped in turn at each build from `first`
// up to the widest this CPU runs (SHA_VECTOR_NONE: the portable code), and
// puts the settings back after.
template <typename Check>
void ForEachSha512Build(int first, Check check) {
    const bool allowed = ShaAllowHardware(true);
    const int cap = ShaCapVectorLevel(SHA_VECTOR_AVX512);
    for (int level = first; level <= ShaCpuVectorLevel(); level++) {
        ShaAllowHardware(level != SHA_VECTOR_NONE);
        ShaCapVectorLevel(level);
        EXPECT_EQ(ShaVectorLevelInUse(), level);
        check(level);
    }
    ShaAllowHardware(false);
    EXPECT_EQ(ShaVectorLevelInUse(), SHA_VECTOR_NONE);
    ShaCapVectorLevel(cap);
    ShaAllowHardware(allowed);
}

}  // namespace

// Each vector build of the SHA-512 schedule this CPU runs (SSSE3, AVX2,
// AVX-512), capped in turn, against OpenSSL on whole-block runs of one to
// nine blocks, the padding edges and updates split across blocks.
TEST(ShaPaths, EverySha512VectorBuildMatchesOpenSsl) {
    if (ShaCpuVectorLevel() == SHA_VECTOR_NONE) GTEST_SKIP() << "no SSSE3 and BMI2";
    const std::vector<BYTE> data = DigestPattern(3000);
    ForEachSha512Build(SHA_VECTOR_SSSE3, [&data](int level) {
        for (size_t n :
             {111, 112, 128, 239, 240, 256, 383, 384, 512, 640, 768, 896, 1023, 1024, 1152, 2999}) {
            EXPECT_EQ(Sha512Of(0, data.data(), n), Reference(EVP_sha512(), data.data(), n))
                << "level " << level << " length " << n;
            EXPECT_EQ(Sha512Of(1, data.data(), n), Reference(EVP_sha384(), data.data(), n))
                << "level " << level << " length " << n;
        }
        for (size_t split : {1, 127, 129, 300, 1000}) {
            EXPECT_EQ(Sha512InTwo(data, split), Reference(EVP_sha512(), data.data(), data.size()))
                << "level " << level << " split " << split;
        }
    });
}

// Long runs of whole blocks, which the AVX2 build compresses four blocks at
// a time from 256 blocks on, on every build and the portable code: around
// that threshold, with every tail of zero to three blocks and a partial
// last block, from an unaligned start, and after a first update that leaves
// part of a block held.
TEST(ShaPaths, LongMessagesMatchOpenSslOnEveryBuild) {
    const std::vector<BYTE> data = DigestPattern(40000);
    ForEachSha512Build(SHA_VECTOR_NONE, [&data](int level) {
        for (size_t blocks : {128, 131, 252, 255, 256, 257, 258, 259, 260, 264, 300}) {
            for (size_t extra : {0, 1, 127}) {
                const size_t n = 128 * blocks + extra;
                EXPECT_EQ(Sha512Of(0, data.data(), n), Reference(EVP_sha512(), data.data(), n))
                    << "level " << level << " length " << n;
            }
        }
        EXPECT_EQ(Sha512Of(1, data.data(), data.size()),
                  Reference(EVP_sha384(), data.data(), data.size()))
            << "level " << level;
        // Input that starts off any vector boundary.
        EXPECT_EQ(Sha512Of(0, data.data() + 3, 128 * 300),
                  Reference(EVP_sha512(), data.data() + 3, 128 * 300))
            << "level " << level;
        for (size_t split : {1, 100, 128, 640}) {
            EXPECT_EQ(Sha512InTwo(data, split), Reference(EVP_sha512(), data.data(), data.size()))
                << "level " << level << " split " << split;
        }
    });
}

TEST(ShaPaths, HardwareAndPortableAgreeOnRandomLengths) {
    if (!ShaCpuHasExtensions()) GTEST_SKIP() << "no SHA extensions on this CPU";
    const std::vector<BYTE> data = DigestPattern(20000);
    for (size_t n = 0; n < data.size(); n += 997) {
        const bool was = ShaAllowHardware(true);
        ASSERT_TRUE(ShaHardwareInUse());
        const std::string h1 = Sha1Of(data.data(), n), h2 = Sha256Of(0, data.data(), n);
        ShaAllowHardware(false);
        ASSERT_FALSE(ShaHardwareInUse());
        EXPECT_EQ(Sha1Of(data.data(), n), h1);
        EXPECT_EQ(Sha256Of(0, data.data(), n), h2);
        ShaAllowHardware(was);
    }
}

TEST(Sha1Once, ArgumentChecks) {
    BYTE out[21];
    std::memset(out, 0xEE, sizeof(out));
    EXPECT_EQ(Sha1Once("abc", 3, out, 19), nullptr);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(Sha1Once(nullptr, 3, out, 20), nullptr);
    EXPECT_EQ(Sha1Once("abc", -9, out, 20), nullptr);
    EXPECT_EQ(Sha1Once("abc", 3, out, 21), out);
    EXPECT_EQ(DigestHex(out, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(out[20], 0xEE);
}

TEST(Sha1Once, SmallNegativeLengthsDigestAnEmptyMessageWithThatLengthWord) {
    // Reference: one block of 0x80, zeros and the length word, put through
    // OpenSSL's SHA-1 compression.
    for (int length : {-8, -1, 0}) {
        BYTE block[64] = {0x80};
        const uint32_t bits = static_cast<uint32_t>(length) << 3;
        for (int i = 0; i < 4; ++i) block[60 + i] = static_cast<BYTE>(bits >> (24 - 8 * i));
        SHA_CTX ctx;
        SHA1_Init(&ctx);
        SHA1_Transform(&ctx, block);
        const uint32_t h[5] = {ctx.h0, ctx.h1, ctx.h2, ctx.h3, ctx.h4};
        BYTE want[20];
        for (int i = 0; i < 20; ++i) want[i] = static_cast<BYTE>(h[i / 4] >> (24 - 8 * (i % 4)));
        BYTE out[20];
        ASSERT_NE(Sha1Once("x", length, out, 20), nullptr);
        EXPECT_EQ(DigestHex(out, 20), DigestHex(want, 20)) << length;
    }
}

TEST(Sha1Object, EachUpdateStartsAfreshAndNullOutputIsReported) {
    TSHA1 sha;
    sha.Update(reinterpret_cast<const BYTE*>("a"), 1);
    sha.Update(reinterpret_cast<const BYTE*>("bc"), 2);
    BYTE d[20];
    sha.Final(d);
    EXPECT_EQ(DigestHex(d, 20), Reference(EVP_sha1(), "bc", 2));

    sha.Update(nullptr, 5);
    sha.Final(d);
    EXPECT_EQ(DigestHex(d, 20), std::string(40, '0'));

    static std::string seen;
    seen.clear();
    DEBUGOUTPUTOBSERVER old = SetDebugOutputObserver([](LPCSTR text) { seen += text; });
    sha.Final(nullptr);
    SetDebugOutputObserver(old);
    EXPECT_NE(seen.find("security/tsha1"), std::string::npos);
    EXPECT_NE(seen.find("digest!=NULL"), std::string::npos);
}

TEST(Sha2Objects, UpdateRestartsAndFinalResets) {
    struct Case {
        BYTE variant;
        bool wide;
        const EVP_MD* md;
    };
    const Case cases[] = {{1, false, EVP_sha224()},
                          {0, false, EVP_sha256()},
                          {1, true, EVP_sha384()},
                          {0, true, EVP_sha512()}};
    for (const Case& c : cases) {
        TSHA2 s2(c.variant);
        TSHA4 s4(c.variant);
        THashModule& h = c.wide ? static_cast<THashModule&>(s4) : s2;
        BYTE d[64];
        h.Update(reinterpret_cast<const BYTE*>("a"), 1);
        h.Update(reinterpret_cast<const BYTE*>("bc"), 2);
        h.Final(d);
        EXPECT_EQ(DigestHex(d, h.DigestSize()), Reference(c.md, "bc", 2));
        EXPECT_EQ(h.DigestSize(), static_cast<DWORD>(EVP_MD_get_size(c.md)));
        h.CalculateDigest(d, reinterpret_cast<const BYTE*>("abc"), 3);
        EXPECT_EQ(DigestHex(d, h.DigestSize()), Reference(c.md, "abc", 3));
    }
}

}  // namespace
