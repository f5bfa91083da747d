// The block-cipher objects: each standard primitive against its reference or
// published vectors, each departure in byte order shown as such, and the
// whole-buffer format (zero fill, length trailer, capacity and malformed
// input checks).
#include <gtest/gtest.h>

#include <memory>

#include "cipher_test_support.h"
#include "t3des.h"
#include "tblowfis.h"
#include "tidea.h"
#include "trc2.h"
#include "trc5.h"
#include "trc6.h"

namespace {

using namespace cipher_test;

Bytes EncryptBlocks(TBlockTransformation& c, Bytes data) {
    for (size_t i = 0; i < data.size(); i += c.BlockSize()) c.EncryptBlock(&data[i], &data[i]);
    return data;
}

Bytes DecryptBlocks(TBlockTransformation& c, Bytes data) {
    for (size_t i = 0; i < data.size(); i += c.BlockSize()) c.DecryptBlock(&data[i], &data[i]);
    return data;
}

TEST(CipherRc2, Rfc2268Vectors) {
    const struct {
        const char* key;
        int bits;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"0000000000000000", 63, "0000000000000000", "ebb773f993278eff"},
        {"ffffffffffffffff", 64, "ffffffffffffffff", "278b27e42e2f0d49"},
        {"3000000000000000", 64, "1000000000000001", "30649edf9be7d2c2"},
        {"88", 64, "0000000000000000", "61a8a244adacccf0"},
        {"88bca90e90875a", 64, "0000000000000000", "6ccf4308974c267f"},
        {"88bca90e90875a7f0f79c384627bafb2", 64, "0000000000000000", "1a807d272bbe5db1"},
        {"88bca90e90875a7f0f79c384627bafb2", 128, "0000000000000000", "2269552ab0f85ca6"},
        {"88bca90e90875a7f0f79c384627bafb216f80a6f85920584c42fceb0be255daf1e", 129,
         "0000000000000000", "5b78d3a43dfff1f1"},
    };
    for (const auto& c : cases) {
        Bytes key = Hex(c.key);
        TRC2 rc2(key.data(), (int)key.size(), c.bits);
        EXPECT_EQ(Hex(c.cipher), EncryptBlocks(rc2, Hex(c.plain))) << c.key << "/" << c.bits;
        EXPECT_EQ(Hex(c.plain), DecryptBlocks(rc2, Hex(c.cipher)));
    }
}

TEST(CipherRc2, MatchesOpenSslWith1024EffectiveBits) {
    std::mt19937 rng(21);
    for (int len : {1, 5, 8, 16, 33, 100, 128}) {
        Bytes key = Random(rng, len), plain = Random(rng, 64);
        TRC2 rc2(key.data(), len, 1024);
        Bytes enc = EncryptBlocks(rc2, plain);
        EXPECT_EQ(RefRc2(key, 1024, plain, RC2_ENCRYPT), enc) << len;
        EXPECT_EQ(plain, DecryptBlocks(rc2, enc));
    }
}

TEST(CipherRc5, PublishedVectorsWithBigEndianWords) {
    // RC5-32/12/16 vectors of the cipher's description, published as
    // little-endian bytes: the system's block is each 4-byte word
    // byte-reversed.
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"00000000000000000000000000000000", "0000000000000000", "21A5DBEE154B8F6D"},
        {"915F4619BE41B2516355A50110A9CE91", "21A5DBEE154B8F6D", "F7C013AC5B2B8952"},
        {"783348E75AEB0F2FD7B169BB8DC16787", "F7C013AC5B2B8952", "2F42B3B70369FC92"},
        {"DC49DB1375A5584F6485B413B5F12BAF", "2F42B3B70369FC92", "65C178B284D197CC"},
        {"5269F149D41BA0152497574D7F153125", "65C178B284D197CC", "EB44E415DA319824"},
    };
    for (const auto& c : cases) {
        Bytes key = Hex(c.key);
        TRC5 rc5(key.data(), 16, 12);
        Bytes plain = SwapWords(Hex(c.plain), 4), cipher = SwapWords(Hex(c.cipher), 4);
        EXPECT_EQ(cipher, EncryptBlocks(rc5, plain)) << c.key;
        EXPECT_EQ(plain, DecryptBlocks(rc5, cipher));
    }
}

TEST(CipherRc6, PublishedVectorsWithBigEndianWords) {
    // RC6-32/20 vectors, published as little-endian bytes: the system's
    // block is each 4-byte word byte-reversed.
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"00000000000000000000000000000000", "00000000000000000000000000000000",
         "8fc3a53656b1f778c129df4e9848a41e"},
        {"0123456789abcdef0112233445566778", "02132435465768798a9bacbdcedfe0f1",
         "524e192f4715c6231f51f6367ea43f18"},
        {"000000000000000000000000000000000000000000000000", "00000000000000000000000000000000",
         "6cd61bcb190b30384e8a3f168690ae82"},
        {"0123456789abcdef0112233445566778899aabbccddeeff0", "02132435465768798a9bacbdcedfe0f1",
         "688329d019e505041e52e92af95291d4"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "00000000000000000000000000000000", "8f5fbd0510d15fa893fa3fda6e857ec2"},
        {"0123456789abcdef0112233445566778899aabbccddeeff01032547698badcfe",
         "02132435465768798a9bacbdcedfe0f1", "c8241816f0d7e48920ad16a1674e5d48"},
    };
    for (const auto& c : cases) {
        Bytes key = Hex(c.key);
        TRC6 rc6(key.data(), (int)key.size(), 20);
        Bytes plain = SwapWords(Hex(c.plain), 4), cipher = SwapWords(Hex(c.cipher), 4);
        EXPECT_EQ(cipher, EncryptBlocks(rc6, plain)) << c.key;
        EXPECT_EQ(plain, DecryptBlocks(rc6, cipher));
    }
}

TEST(CipherIdea, PublishedVectorAndLibgcryptWithLittleEndianDataWords) {
    // Published: key 0001000200030004 0005000600070008, plaintext
    // 0000000100020003 -> 11FBED2B01986DE5; data words are byte-reversed in
    // the system's blocks, the key is read as published.
    Bytes key = Hex("00010002000300040005000600070008");
    TIDEA idea(key.data());
    Bytes plain = SwapWords(Hex("0000000100020003"), 2);
    Bytes cipher = SwapWords(Hex("11FBED2B01986DE5"), 2);
    EXPECT_EQ(cipher, EncryptBlocks(idea, plain));
    EXPECT_EQ(plain, DecryptBlocks(idea, cipher));

    std::mt19937 rng(31);
    for (int i = 0; i < 20; ++i) {
        Bytes k = Random(rng, 16), p = Random(rng, 64);
        Bytes ref = RefIdea(k, SwapWords(p, 2), true);
        if (ref.empty()) GTEST_SKIP() << "libgcrypt without IDEA";
        TIDEA t(k.data());
        Bytes enc = EncryptBlocks(t, p);
        EXPECT_EQ(SwapWords(ref, 2), enc);
        EXPECT_EQ(p, DecryptBlocks(t, enc));
    }
}

TEST(CipherIdea, WholeBufferCallsRebuildTheScheduleTheyNeed) {
    std::mt19937 rng(33);
    Bytes k = Random(rng, 16);
    TIDEA idea(k.data());
    for (int round = 0; round < 3; ++round) {
        Bytes plain = Random(rng, 21);
        Bytes enc(40), dec(21);
        ASSERT_EQ(28, idea.Encrypt(plain.data(), 21, enc.data(), 40));
        ASSERT_EQ(21, idea.Decrypt(enc.data(), 28, dec.data(), 21));
        EXPECT_EQ(plain, dec);
    }
}

TEST(CipherWrappers, T3desAndTblowfisRunTheirKits) {
    std::mt19937 rng(41);
    Bytes key = Random(rng, 20), plain = Random(rng, 48);
    for (auto& b : key) b |= 1;  // no zero byte: the whole key is the text

    TBLOWFIS bf(key.data(), (SHORT)key.size());
    EXPECT_EQ(8u, bf.BlockSize());
    EXPECT_EQ(SwapWords(RefBlowfish(key, SwapWords(plain, 4), BF_ENCRYPT), 4),
              EncryptBlocks(bf, plain));

    const struct {
        DWORD mode;
        unsigned size;
    } modes[] = {{0, 8}, {1, 8}, {2, 16}, {3, 24}};
    for (const auto& m : modes) {
        T3DES des(m.mode, key.data(), (int)key.size());
        EXPECT_EQ(m.size, des.BlockSize());
        DesContext ctx;
        std::string text(key.begin(), key.end());
        DesInit(&ctx, text.c_str(), m.mode);
        Bytes ref = plain;
        DesEncrypt(&ctx, ref.data(), 48);
        Bytes enc = EncryptBlocks(des, plain);
        EXPECT_EQ(ref, enc) << m.mode;
        EXPECT_EQ(plain, DecryptBlocks(des, enc)) << m.mode;
    }
}

TEST(CipherBuffer, EncryptZeroFillsAndAppendsTheLength) {
    std::mt19937 rng(51);
    Bytes key = Random(rng, 16);
    TRC2 rc2(key.data(), 16, 1024);
    const struct {
        DWORD n;
        int written;
    } cases[] = {{0, 0}, {1, 12}, {8, 12}, {9, 20}, {16, 20}, {17, 28}};
    for (const auto& c : cases) {
        // The input is exactly n bytes on the heap: reading past it is a
        // fault the sanitizer reports.
        std::unique_ptr<BYTE[]> input(new BYTE[c.n ? c.n : 1]);
        Bytes plain = Random(rng, c.n);
        if (c.n) memcpy(input.get(), plain.data(), c.n);
        Bytes out(c.written + 8, 0xee);
        ASSERT_EQ(c.written, rc2.Encrypt(input.get(), c.n, out.data(), (DWORD)out.size()));
        if (c.n) {
            EXPECT_EQ(0, memcmp(input.get(), plain.data(), c.n)) << "input changed";
        }
        if (c.written == 0) {
            EXPECT_EQ(Bytes(out.size(), 0xee), out);
            continue;
        }
        Bytes expect = WithTrailer(RefRc2(key, 1024, ZeroFill(plain, 8), RC2_ENCRYPT), c.n);
        EXPECT_EQ(expect, Bytes(out.begin(), out.begin() + c.written)) << c.n;
        EXPECT_EQ(0xee, out[c.written]);
    }
}

TEST(CipherBuffer, EncryptRefusesAShortCapacityWithoutWriting) {
    BYTE key[16] = {1};
    TRC6 rc6(key, 16, 20);
    BYTE input[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Bytes out(20, 0xee);
    EXPECT_EQ(-1, rc6.Encrypt(input, 10, out.data(), 19));
    EXPECT_EQ(Bytes(20, 0xee), out);
    EXPECT_EQ(20, rc6.Encrypt(input, 10, out.data(), 20));

    // In place: the buffer holds the blocks and the trailer.
    BYTE inplace[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(20, rc6.Encrypt(inplace, 10, inplace, 20));
    EXPECT_EQ(0, memcmp(inplace, out.data(), 20));
    EXPECT_EQ(10, rc6.Decrypt(inplace, 20, inplace, 20));
    EXPECT_EQ(0, memcmp(inplace, input, 10));
}

TEST(CipherBuffer, DecryptRefusesMalformedBuffers) {
    BYTE key[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    TRC5 rc5(key, 8, 12);
    auto trailer = [](Bytes body, DWORD m) { return WithTrailer(body, m); };
    const struct {
        const char* what;
        Bytes buffer;
        DWORD capacity;
        int result;
    } cases[] = {
        {"3 bytes", Bytes(3), 100, -1},
        {"13 bytes", Bytes(13), 100, -1},
        {"trailer 17 for 16 bytes", trailer(Bytes(16), 17), 100, -1},
        {"trailer 8 for 16 bytes", trailer(Bytes(16), 8), 100, -1},
        {"trailer -1", trailer(Bytes(16), 0xffffffff), 100, -1},
        {"trailer above capacity", trailer(Bytes(16), 12), 11, -1},
        {"trailer 0 for 8 bytes", trailer(Bytes(8), 0), 100, -1},
        {"trailer 0 alone", trailer(Bytes(), 0), 100, 0},
        {"empty", Bytes(), 100, 0},
        {"trailer 12 for 16 bytes", trailer(Bytes(16), 12), 12, 12},
    };
    for (const auto& c : cases) {
        Bytes out(100, 0xee);
        EXPECT_EQ(c.result,
                  rc5.Decrypt(c.buffer.data(), (DWORD)c.buffer.size(), out.data(), c.capacity))
            << c.what;
        if (c.result <= 0) {
            EXPECT_EQ(Bytes(100, 0xee), out) << c.what;
        }
    }
}

TEST(CipherBuffer, DecryptNeverWritesPastTheCapacity) {
    // 25 bytes in 24-byte units: 48 bytes of blocks. Any capacity from 25
    // up is accepted; the zero fill follows the plaintext as far as the
    // capacity goes and no further (outputs are exactly `capacity` bytes on
    // the heap, so the sanitizer reports any overrun).
    BYTE key[24] = "a twenty-three byte key";
    T3DES des(3, key, 23);
    BYTE plain[25];
    for (int i = 0; i < 25; ++i) plain[i] = (BYTE)(i * 7 + 1);
    BYTE enc[52];
    ASSERT_EQ(52, des.Encrypt(plain, 25, enc, sizeof(enc)));
    for (DWORD capacity : {25u, 30u, 47u, 48u, 60u}) {
        std::unique_ptr<BYTE[]> out(new BYTE[capacity]);
        memset(out.get(), 0xee, capacity);
        ASSERT_EQ(25, des.Decrypt(enc, 52, out.get(), capacity)) << capacity;
        EXPECT_EQ(0, memcmp(out.get(), plain, 25));
        for (DWORD i = 25; i < capacity; ++i) {
            EXPECT_EQ(i < 48 ? 0 : 0xee, out[i]) << "capacity " << capacity << " byte " << i;
        }
    }
    std::unique_ptr<BYTE[]> small(new BYTE[24]);
    EXPECT_EQ(-1, des.Decrypt(enc, 52, small.get(), 24));
}

}  // namespace
