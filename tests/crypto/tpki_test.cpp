// The public-key front: size tables, key pairs of all three types through
// make, check and the four directions, the type-0 framing and digest texts.
#include "tpki.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "thashrender.h"

namespace {

using Bytes = std::vector<BYTE>;

struct Keys {
    Bytes pub, priv;
};

Keys Make(TPKI& pki, DWORD type, int index) {
    Keys k{Bytes(pki.PkiKeyBytes(type, index, TRUE)), Bytes(pki.PkiKeyBytes(type, index, FALSE))};
    EXPECT_EQ(pki.PkiGenerateKeyPair(k.pub.data(), k.priv.data(), type, pki.PkiKeyBits(type, index),
                                     FALSE),
              0u)
        << type << " " << index;
    return k;
}

TEST(Pki, SizeTables) {
    TPKI pki;
    const struct {
        DWORD type;
        int index;
        DWORD bits;
    } kBits[] = {{1, 6, 4096}, {1, 7, 1024}, {2, 0, 192}, {0, 2, 512},
                 {3, 0, 128},  {0, -1, 512}, {2, 9, 224}};
    for (const auto& c : kBits) EXPECT_EQ(pki.PkiKeyBits(c.type, c.index), c.bits);
    EXPECT_EQ(pki.PkiKeyBytes(0, 3, TRUE), 260u);
    EXPECT_EQ(pki.PkiKeyBytes(0, 3, FALSE), 708u);
    EXPECT_EQ(pki.PkiKeyBytes(7, 0, TRUE), 260u);
    EXPECT_EQ(pki.PkiKeyBytes(1, 4, TRUE), 137u);
    EXPECT_EQ(pki.PkiKeyBytes(1, 4, FALSE), 597u);
    EXPECT_EQ(pki.PkiKeyBytes(2, 4, TRUE), 211u);
    EXPECT_EQ(pki.PkiKeyBytes(2, 99, FALSE), 31u);
}

TEST(Pki, PairsOfEveryTypeWorkInAllDirections) {
    TPKI pki;
    const struct {
        DWORD type;
        int index;
    } kCases[] = {{0, 2}, {1, 2}, {1, 4}, {2, 0}, {2, 2}, {2, 4}};
    for (const auto& c : kCases) {
        Keys k = Make(pki, c.type, c.index);
        EXPECT_TRUE(pki.PkiVerifyKeyPair(c.type, k.pub.data(), k.priv.data()))
            << c.type << " " << c.index;
        Keys other = Make(pki, c.type, c.index);
        EXPECT_FALSE(pki.PkiVerifyKeyPair(c.type, k.pub.data(), other.priv.data()));

        const char* text = "Session key 0123456789 abcdefghijklmnopqrstuvwxyz";
        const DWORD n = std::strlen(text);
        Bytes buf(2048, 0);
        std::memcpy(buf.data(), text, n);
        int len = pki.PkiEncrypt(c.type, buf.data(), n, buf.size(), k.pub.data());
        ASSERT_GT(len, 0);
        EXPECT_EQ(pki.PkiDecrypt(c.type, buf.data(), len, buf.size(), k.priv.data()),
                  static_cast<int>(n));
        EXPECT_EQ(0, std::memcmp(buf.data(), text, n));
        len = pki.PkiPrivateEncrypt(c.type, buf.data(), n, buf.size(), k.priv.data());
        ASSERT_GT(len, 0);
        EXPECT_EQ(pki.PkiPublicDecrypt(c.type, buf.data(), len, buf.size(), k.pub.data()),
                  static_cast<int>(n));
        EXPECT_EQ(0, std::memcmp(buf.data(), text, n));
        // Empty inputs and a too-small capacity are refused and leave the
        // buffer as it was.
        EXPECT_EQ(pki.PkiEncrypt(c.type, buf.data(), 0, buf.size(), k.pub.data()), -1);
        Bytes before = buf;
        EXPECT_EQ(pki.PkiEncrypt(c.type, buf.data(), n, n, k.pub.data()), -1);
        EXPECT_EQ(buf, before);
    }
    Bytes buf(64, 'a');
    Keys k = Make(pki, 3, 0);  // any other type makes a type-0 pair
    EXPECT_TRUE(pki.PkiVerifyKeyPair(0, k.pub.data(), k.priv.data()));
    EXPECT_EQ(pki.PkiEncrypt(3, buf.data(), 10, buf.size(), k.pub.data()), -1);
    EXPECT_EQ(pki.PkiDecrypt(3, buf.data(), 10, buf.size(), k.priv.data()), -1);
}

// A text with zero bytes comes back whole from every key type and size the
// client uses; type 1 once cut it at its first zero byte and reported
// success, which the pair check did not see.
TEST(Pki, TextsWithZeroBytesComeBackWhole) {
    TPKI pki;
    const struct {
        DWORD type;
        int index;
    } kCases[] = {{0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}};
    const Bytes text = {0x61, 0x00, 0x62, 0x63};
    for (const auto& c : kCases) {
        Keys k = Make(pki, c.type, c.index);
        Bytes buf(1024, 0);
        std::copy(text.begin(), text.end(), buf.begin());
        int len = pki.PkiEncrypt(c.type, buf.data(), text.size(), buf.size(), k.pub.data());
        ASSERT_GT(len, 0);
        ASSERT_EQ(pki.PkiDecrypt(c.type, buf.data(), len, buf.size(), k.priv.data()), 4)
            << c.type << " " << c.index;
        EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 4), text);
        len = pki.PkiPrivateEncrypt(c.type, buf.data(), text.size(), buf.size(), k.priv.data());
        ASSERT_GT(len, 0);
        ASSERT_EQ(pki.PkiPublicDecrypt(c.type, buf.data(), len, buf.size(), k.pub.data()), 4)
            << c.type << " " << c.index;
        EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 4), text);
        EXPECT_TRUE(pki.PkiVerifyKeyPair(c.type, k.pub.data(), k.priv.data()));
    }
}

TEST(Pki, SmallRsaFraming) {
    TPKI pki;
    Keys k = Make(pki, 0, 2);  // 512 bits, k = 64
    Bytes buf(132, 0);
    for (int i = 0; i < 100; i++) buf[i] = static_cast<BYTE>('A' + i % 26);
    const Bytes text(buf.begin(), buf.begin() + 100);
    Bytes before = buf;
    EXPECT_EQ(pki.PkiEncrypt(0, buf.data(), 100, 131, k.pub.data()), -1);
    EXPECT_EQ(buf, before);
    ASSERT_EQ(pki.PkiEncrypt(0, buf.data(), 100, 132, k.pub.data()), 132);
    EXPECT_EQ(Bytes(buf.begin() + 128, buf.end()), (Bytes{100, 0, 0, 0}));
    ASSERT_EQ(pki.PkiDecrypt(0, buf.data(), 132, 132, k.priv.data()), 100);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 100), text);
    // A count that does not match the blocks is refused.
    ASSERT_EQ(pki.PkiEncrypt(0, buf.data(), 100, 132, k.pub.data()), 132);
    buf[128] = 10;
    EXPECT_EQ(pki.PkiDecrypt(0, buf.data(), 132, 132, k.priv.data()), -1);

    Keys k768 = Make(pki, 0, 3);
    Bytes big(256, 'x');
    EXPECT_EQ(pki.PkiEncrypt(0, big.data(), 128, big.size(), k768.pub.data()), 196);
}

TEST(Pki, DigestTexts) {
    TPKI pki;
    Keys k = Make(pki, 1, 4);
    const BYTE data[] = {0x01, 0xAB, 0x7F};
    // Digest type -1 with the hex flag: the signature's plaintext is the
    // upper-case hex of the data, not the data itself.
    const char* hex = "01AB7F";
    Bytes sig(600, 0);
    std::memcpy(sig.data(), hex, 6);
    int n = pki.PkiPrivateEncrypt(1, sig.data(), 6, sig.size(), k.priv.data());
    ASSERT_GT(n, 0);
    EXPECT_TRUE(TPKI::PkiVerifyDigest(data, 3, sig.data(), n, 1, k.pub.data(), 0xFFFFFFFF, TRUE));
    Bytes raw(600, 0);
    std::memcpy(raw.data(), "\x41\x42\x43", 3);
    n = pki.PkiPrivateEncrypt(1, raw.data(), 3, raw.size(), k.priv.data());
    const BYTE abc[] = {'A', 'B', 'C'};
    EXPECT_FALSE(TPKI::PkiVerifyDigest(abc, 3, raw.data(), n, 1, k.pub.data(), 0xFFFFFFFF, TRUE));
    EXPECT_TRUE(TPKI::PkiVerifyDigest(abc, 3, raw.data(), n, 1, k.pub.data(), 0xFFFFFFFF, FALSE));
    EXPECT_FALSE(TPKI::PkiVerifyDigest(abc, 3, raw.data(), 0, 1, k.pub.data(), 0xFFFFFFFF, FALSE));

    // An enciphered digest of a known type: the text is its hex digest; a
    // capacity one byte short writes nothing.
    THashRender render;
    int types = 0;
    for (DWORD type = 0; type < 16; type++) {
        if (!render.SetType(type)) continue;
        types++;
        const DWORD tlen = render.DigestSize() * 2;
        const DWORD need = (tlen + 127) / 128 * 128;
        Bytes out(need, 0xEE);
        EXPECT_EQ(
            TPKI::PkiEncryptDigest(data, 3, out.data(), need - 1, 1, k.pub.data(), type, FALSE), 0);
        EXPECT_EQ(out, Bytes(need, 0xEE));
        const int len =
            TPKI::PkiEncryptDigest(data, 3, out.data(), need, 1, k.pub.data(), type, FALSE);
        ASSERT_EQ(len, static_cast<int>(need)) << type;
        // Deciphering with the private key gives the hex digest back.
        ASSERT_EQ(pki.PkiDecrypt(1, out.data(), len, out.size(), k.priv.data()),
                  static_cast<int>(tlen));
        // The digest checks as the signature of the same data, through the
        // pair's other direction.
        Bytes s(out.begin(), out.begin() + tlen);
        s.resize(need, 0);
        const int sl = pki.PkiPrivateEncrypt(1, s.data(), tlen, s.size(), k.priv.data());
        ASSERT_GT(sl, 0);
        EXPECT_TRUE(TPKI::PkiVerifyDigest(data, 3, s.data(), sl, 1, k.pub.data(), type, FALSE));
    }
    EXPECT_GT(types, 3);
}

}  // namespace
