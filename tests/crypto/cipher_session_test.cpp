// The session cipher selector: every mode number mapped to its cipher, the
// wire format per mode against the standard primitive it is built on, and the
// selector's own rules for refused modes, keys and capacities.
#include <gtest/gtest.h>

#include "cipher_test_support.h"
#include "tdes.h"
#include "tsessionrender.h"

namespace {

using namespace cipher_test;

Bytes Enc(TSessionRender& r, const Bytes& plain) {
    Bytes out(plain.size() + 64);
    int n = r.Encrypt(const_cast<BYTE*>(plain.data()), (DWORD)plain.size(), out.data(),
                      (DWORD)out.size());
    if (n < 0) return {};
    out.resize(n);
    return out;
}

Bytes Dec(TSessionRender& r, const Bytes& enc) {
    Bytes out(enc.size());
    int n =
        r.Decrypt(const_cast<BYTE*>(enc.data()), (DWORD)enc.size(), out.data(), (DWORD)out.size());
    if (n < 0) return {};
    out.resize(n);
    return out;
}

TSessionRender* Keyed(TSessionRender& r, DWORD mode, const Bytes& key) {
    r.SetMode(mode);
    EXPECT_EQ(1, r.SetKey(key.data(), (int)key.size())) << "mode " << mode;
    return &r;
}

// The expected wire buffer of each mode: the standard primitive over the
// zero-filled input in the system's byte order, then the length trailer.
Bytes Expected(DWORD mode, const Bytes& key, const Bytes& plain) {
    switch (mode) {
        case 0:
        case 1:
            return WithTrailer(RefRc2(key, 1024, ZeroFill(plain, 8), RC2_ENCRYPT),
                               (DWORD)plain.size());
        case 4: {
            Bytes k = key;
            k.resize(16, 0);
            Bytes ref = RefIdea(k, SwapWords(ZeroFill(plain, 8), 2), true);
            if (ref.empty()) return {};
            return WithTrailer(SwapWords(ref, 2), (DWORD)plain.size());
        }
        case 7:
        case 8: {
            DesContext ctx;
            std::string text(key.begin(), key.end());
            DesInit(&ctx, text.c_str(), 0);
            return WithTrailer(RefDes(ctx.key, ZeroFill(plain, 8), DES_ENCRYPT),
                               (DWORD)plain.size());
        }
        case 9:
            return WithTrailer(
                SwapWords(RefBlowfish(key, SwapWords(ZeroFill(plain, 8), 4), BF_ENCRYPT), 4),
                (DWORD)plain.size());
        default:
            return {};
    }
}

TEST(CipherSession, EveryModeRoundTripsWithItsLength) {
    std::mt19937 rng(61);
    Bytes key = Random(rng, 24);
    for (auto& b : key) b |= 0x80;  // no zero byte for the DES modes
    const struct {
        DWORD mode;
        size_t tenBytes;  // length of 10 bytes enciphered
    } modes[] = {{0, 20}, {1, 20}, {2, 20}, {3, 20}, {4, 20},
                 {5, 28}, {6, 20}, {7, 20}, {8, 20}, {9, 20}};
    for (const auto& m : modes) {
        TSessionRender r;
        Keyed(r, m.mode, key);
        for (size_t n : {1u, 10u, 16u, 24u, 49u, 1000u}) {
            Bytes plain = Random(rng, n);
            Bytes enc = Enc(r, plain);
            if (n == 10) {
                EXPECT_EQ(m.tenBytes, enc.size()) << "mode " << m.mode;
                EXPECT_EQ(Bytes({10, 0, 0, 0}), Bytes(enc.end() - 4, enc.end()));
            }
            EXPECT_EQ(plain, Dec(r, enc)) << "mode " << m.mode << " n " << n;
        }
    }
}

TEST(CipherSession, StandardModesMatchTheirReferences) {
    std::mt19937 rng(63);
    Bytes plain = Random(rng, 37);
    for (DWORD mode : {0u, 1u, 4u, 7u, 8u, 9u}) {
        for (size_t len : {5u, 16u, 40u}) {
            Bytes key = Random(rng, len);
            for (auto& b : key) b |= 1;
            Bytes expect = Expected(mode, key, plain);
            if (expect.empty()) continue;  // libgcrypt without IDEA
            TSessionRender r;
            Keyed(r, mode, key);
            EXPECT_EQ(expect, Enc(r, plain)) << "mode " << mode << " key " << len;
        }
    }
}

TEST(CipherSession, KeyHandlingPerMode) {
    std::mt19937 rng(65);
    Bytes plain = Random(rng, 30);
    Bytes longKey = Random(rng, 200);
    TSessionRender a, b;

    // RC2 modes use at most 128 key bytes.
    for (DWORD mode : {0u, 1u}) {
        Keyed(a, mode, longKey);
        Keyed(b, mode, Bytes(longKey.begin(), longKey.begin() + 128));
        EXPECT_EQ(Enc(a, plain), Enc(b, plain)) << mode;
    }

    // IDEA reads no more than the key's own bytes: a short key acts as
    // padded with zero bytes, whatever follows it in memory.
    Bytes buffer = {'a', 'b', 'c', 0x55, 0x66, 0x77, 0x88, 0x99, 1, 2, 3, 4, 5, 6, 7, 8};
    a.SetMode(4);
    ASSERT_EQ(1, a.SetKey(buffer.data(), 3));
    Keyed(b, 4, Bytes({'a', 'b', 'c'}));
    Bytes padded = {'a', 'b', 'c'};
    padded.resize(16, 0);
    TSessionRender c;
    Keyed(c, 4, padded);
    EXPECT_EQ(Enc(b, plain), Enc(a, plain));
    EXPECT_EQ(Enc(c, plain), Enc(a, plain));

    // Blowfish takes the length as a signed 16-bit count.
    Bytes huge(70000, 0x5a);
    a.SetMode(9);
    ASSERT_EQ(1, a.SetKey(huge.data(), 70000));  // 70000 as 16 bits is 4464
    Keyed(b, 9, Bytes(72, 0x5a));
    EXPECT_EQ(Enc(b, plain), Enc(a, plain));
    EXPECT_EQ(0, a.SetKey(huge.data(), 65536));  // 0 as 16 bits

    // Modes 7 and 8 give the same ciphertext.
    Keyed(a, 7, longKey);
    Keyed(b, 8, longKey);
    EXPECT_EQ(Enc(a, plain), Enc(b, plain));
}

TEST(CipherSession, RefusedModesAndKeys) {
    BYTE key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BYTE data[40] = {1, 2, 3};
    TSessionRender r;
    EXPECT_EQ(1, r.SetMode(10));
    EXPECT_EQ(0, r.SetKey(key, 8));
    EXPECT_EQ(0, r.Encrypt(data, 3, nullptr, sizeof(data)));
    EXPECT_EQ(0, r.Decrypt(data, 3, nullptr, sizeof(data)));

    // Empty keys are refused except by the DES modes, which read a key text.
    for (DWORD mode : {0u, 1u, 2u, 3u, 9u}) {
        r.SetMode(mode);
        EXPECT_EQ(0, r.SetKey(key, 0)) << mode;
        EXPECT_EQ(0, r.SetKey(key, -3)) << mode;
        EXPECT_EQ(-1, r.Encrypt(data, 3, nullptr, sizeof(data))) << mode;
    }
    r.SetMode(5);
    EXPECT_EQ(1, r.SetKey(key, 0));
    EXPECT_EQ(0, r.SetKey(nullptr, 8));

    // Without a keyed cipher nothing is enciphered; SetMode drops the key
    // even when the mode stays the same.
    TSessionRender fresh;
    EXPECT_EQ(-1, fresh.Encrypt(data, 3, nullptr, sizeof(data)));
    EXPECT_EQ(0, fresh.Encrypt(data, 0, nullptr, sizeof(data)));
    r.SetMode(2);
    ASSERT_EQ(1, r.SetKey(key, 8));
    EXPECT_EQ(12, r.Encrypt(data, 3, nullptr, sizeof(data)));
    r.SetMode(2);
    EXPECT_EQ(-1, r.Encrypt(data, 3, nullptr, sizeof(data)));
    EXPECT_EQ(-1, r.Decrypt(data, 12, nullptr, sizeof(data)));
}

TEST(CipherSession, CapacityAndInPlaceUse) {
    BYTE key[16] = "sixteen byte ke";
    for (DWORD mode : {2u, 3u, 5u}) {
        TSessionRender r;
        r.SetMode(mode);
        ASSERT_EQ(1, r.SetKey(key, 16));
        BYTE data[64] = "ten bytes!";
        BYTE out[64];
        memset(out, 0xee, sizeof(out));
        int need = r.Encrypt(data, 10, out, sizeof(out));
        ASSERT_GT(need, 0);
        BYTE again[64];
        memset(again, 0xee, sizeof(again));
        EXPECT_EQ(-1, r.Encrypt(data, 10, again, need - 1));
        for (BYTE b : again) ASSERT_EQ(0xee, b);
        EXPECT_EQ(0, r.Encrypt(data, 0, again, sizeof(again)));
        EXPECT_EQ(0, r.Decrypt(data, 0, again, sizeof(again)));

        // In place, with null output.
        BYTE buf[64] = "ten bytes!";
        EXPECT_EQ(need, r.Encrypt(buf, 10, nullptr, need));
        EXPECT_EQ(0, memcmp(buf, out, need));
        EXPECT_EQ(-1, r.Decrypt(buf, need, nullptr, 9));
        EXPECT_EQ(10, r.Decrypt(buf, need, nullptr, 10));
        EXPECT_EQ(0, memcmp(buf, "ten bytes!", 10));
    }
}

}  // namespace
