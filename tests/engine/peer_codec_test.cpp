// The packet body codec checked against an independent path: what the
// encoder builds is deciphered with OpenSSL's Blowfish and decompressed with
// zlib, and the session cipher's wire form (blocks, length trailer, digests)
// is rebuilt with OpenSSL. Then the decoder's checks of the header lengths.
// OpenSSL's low-level Blowfish serves as the reference (bf_reference.h).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "bf_reference.h"
#include "security/tpki.h"
#include "skeppeer_protect.h"
#include "tapeercodec.h"

namespace {

using Bytes = std::vector<BYTE>;

const DWORD kHeader = 14;
const DWORD kOption = 3;
const char kBlowfishKey[] = "0123456789abcdef";
const char kSessionKey[] = "session-key-of-twenty-four";

Bytes Digest(const char* name, const Bytes& data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), md, &n, EVP_get_digestbyname(name), nullptr);
    return Bytes(md, md + n);
}

Bytes Body(size_t n, unsigned seed) {
    Bytes b(n);
    // Text-like bytes so that compression has something to find.
    for (size_t i = 0; i < n; ++i) b[i] = (BYTE)("abcdefgh 0123"[(i * 7 + seed + i / 13) % 13]);
    return b;
}

// A peer's protection with Blowfish keyed and a session cipher (mode 9,
// Blowfish) keyed through the key exchange's own path: the session key is
// enciphered with the peer's public key and handed to SetSessionKey.
class KeyedProtect : public CSkepPeerProtect {
public:
    KeyedProtect(BYTE bDigestBefore, BYTE bDigestAfter, BYTE bDigestType) {
        SetBlowfishKey(kBlowfishKey);
        EXPECT_TRUE(SetPKI(0, 2, 9, 3, bDigestBefore, bDigestAfter, bDigestType, nullptr));
        TPKI pki;
        Bytes pub(1024), priv(3072);
        EXPECT_EQ(pki.PkiGenerateKeyPair(pub.data(), priv.data(), 0, pki.PkiKeyBits(0, 2), FALSE),
                  0u);
        SetKeyPair(pub.data(), priv.data());
        Bytes blob(512, 0);
        memcpy(blob.data(), kSessionKey, strlen(kSessionKey));
        const int n = pki.PkiEncrypt(0, blob.data(), (DWORD)strlen(kSessionKey), 512, pub.data());
        EXPECT_GT(n, 0);
        EXPECT_TRUE(SetSessionKey(blob.data(), (DWORD)n));
    }
};

struct Encoded {
    BOOL bOk = FALSE;
    Bytes buffer;
    DWORD cbPacked = 0;
    Bytes Packed() const {
        return Bytes(buffer.begin() + kHeader + kOption,
                     buffer.begin() + kHeader + kOption + cbPacked);
    }
};

Encoded Encode(CSkepPeerProtect* pProtect, const Bytes& body, BOOL bCompress, DWORD dwCipher,
               DWORD cbCapacity = 0x10000 + 64) {
    Encoded e;
    e.buffer.assign(cbCapacity, 0);
    for (DWORD i = 0; i < kHeader + kOption; ++i) e.buffer[i] = (BYTE)(0xA0 + i);
    memcpy(e.buffer.data() + kHeader + kOption, body.data(), body.size());
    Bytes scratch(0x20000);
    e.bOk =
        TAEncodeBody(pProtect, e.buffer.data(), cbCapacity, kHeader, kOption, (DWORD)body.size(),
                     bCompress, dwCipher, scratch.data(), (DWORD)scratch.size(), &e.cbPacked);
    return e;
}

// Builds back the plain body from the wire form without the system's code.
Bytes IndependentDecode(const Bytes& packed, BOOL bCompressed, DWORD dwCipher, size_t cbRaw,
                        BYTE bBefore, BYTE bAfter, const char* digest) {
    Bytes plain = packed;
    if (dwCipher == TA_CIPHER_BLOWFISH) {
        EXPECT_EQ(packed.size() % 8, 0u);
        plain = OpenSslBlowfish(kBlowfishKey, packed, BF_DECRYPT);
    } else if (dwCipher == TA_CIPHER_SESSION) {
        Bytes wire = packed;
        if (bAfter) {
            const size_t d = Digest(digest, {}).size();
            Bytes tail(wire.end() - d, wire.end());
            wire.resize(wire.size() - d);
            EXPECT_EQ(tail, Digest(digest, wire)) << "digest after encipherment";
        }
        const size_t n = wire[wire.size() - 4] | wire[wire.size() - 3] << 8 |
                         wire[wire.size() - 2] << 16 | wire[wire.size() - 1] << 24;
        wire.resize(wire.size() - 4);
        EXPECT_EQ(wire.size(), (n + 7) / 8 * 8);
        plain = OpenSslBlowfish(kSessionKey, wire, BF_DECRYPT);
        plain.resize(n);
        if (bBefore) {
            const size_t d = Digest(digest, {}).size();
            Bytes tail(plain.end() - d, plain.end());
            plain.resize(plain.size() - d);
            EXPECT_EQ(tail, Digest(digest, plain)) << "digest before encipherment";
        }
    }
    if (!bCompressed) {
        if (dwCipher == TA_CIPHER_BLOWFISH) {
            // The fill after the body is zeros.
            for (size_t i = cbRaw; i < plain.size(); ++i) EXPECT_EQ(plain[i], 0) << i;
        }
        plain.resize(cbRaw);
        return plain;
    }
    Bytes out(cbRaw + 16);
    uLongf cbOut = out.size();
    // Only the bytes the compressor wrote may precede the zero fill.
    EXPECT_EQ(uncompress(out.data(), &cbOut, plain.data(), plain.size()), Z_OK);
    out.resize(cbOut);
    return out;
}

struct DigestCase {
    BYTE bBefore, bAfter, bType;
    const char* name;
};

TEST(PeerCodec, EveryCipherAndCompressionAgainstTheIndependentPath) {
    const DigestCase kDigests[] = {
        {0, 0, 3, "SHA1"}, {1, 0, 3, "SHA1"}, {0, 1, 7, "SHA256"}, {1, 1, 7, "SHA256"}};
    const size_t kSizes[] = {1, 13, 1023, 1024, 4000, 60 * 1024};
    for (const DigestCase& dc : kDigests) {
        KeyedProtect protect(dc.bBefore, dc.bAfter, dc.bType);
        ASSERT_TRUE(protect.IsSessionCipherActive());
        for (DWORD dwCipher = 0; dwCipher <= 3; ++dwCipher) {
            for (BOOL bCompress : {FALSE, TRUE}) {
                for (size_t n : kSizes) {
                    SCOPED_TRACE(testing::Message()
                                 << "cipher " << dwCipher << " compress " << bCompress << " size "
                                 << n << " digests " << (int)dc.bBefore << (int)dc.bAfter);
                    const Bytes body = Body(n, (unsigned)n);
                    Encoded e = Encode(&protect, body, bCompress, dwCipher);
                    if (dwCipher == TA_CIPHER_DES3) {
                        // The peer's triple-DES context is never keyed.
                        EXPECT_FALSE(e.bOk);
                        continue;
                    }
                    ASSERT_TRUE(e.bOk);
                    // Header and option are left as they were.
                    for (DWORD i = 0; i < kHeader + kOption; ++i)
                        EXPECT_EQ(e.buffer[i], (BYTE)(0xA0 + i));
                    if (dwCipher == TA_CIPHER_BLOWFISH && !bCompress) {
                        EXPECT_EQ(e.cbPacked, (n + 7) / 8 * 8);
                    }
                    if (dwCipher == TA_CIPHER_NONE && !bCompress) {
                        EXPECT_EQ(e.Packed(), body);
                    }
                    EXPECT_EQ(IndependentDecode(e.Packed(), bCompress, dwCipher, n, dc.bBefore,
                                                dc.bAfter, dc.name),
                              body);

                    // And the system's own decoder takes it back.
                    TAPACKETINFO info = {bCompress ? (DWORD)TA_COMPRESS_ZLIB : 0u,
                                         dwCipher,
                                         kHeader,
                                         kOption,
                                         e.cbPacked,
                                         (DWORD)n};
                    Bytes scratch(0x20000);
                    DWORD cbBody = 0;
                    ASSERT_TRUE(TADecodeBody(&protect, e.buffer.data(), (DWORD)e.buffer.size(),
                                             kHeader + kOption + e.cbPacked, info, scratch.data(),
                                             (DWORD)scratch.size(), &cbBody));
                    ASSERT_EQ(cbBody, n);
                    EXPECT_EQ(0, memcmp(e.buffer.data() + kHeader + kOption, body.data(), n));
                }
            }
        }
    }
}

TEST(PeerCodec, CompressedBlowfishFillIsZeros) {
    KeyedProtect protect(0, 0, 3);
    // Bodies whose packed form is not a multiple of 8, written over plain
    // bytes that must not leak into the fill.
    int nFilled = 0;
    for (size_t n = 5000; n < 5016; ++n) {
        SCOPED_TRACE(n);
        Bytes body = Body(n, 3);
        // A prefix of a varying length that does not compress moves the
        // packed length through every remainder of 8.
        for (size_t k = 0; k < n - 5000; ++k) body[k] = (BYTE)(k * 151 + 17);
        Encoded e = Encode(&protect, body, TRUE, TA_CIPHER_BLOWFISH);
        ASSERT_TRUE(e.bOk);
        Bytes plain = OpenSslBlowfish(kBlowfishKey, e.Packed(), BF_DECRYPT);
        uLongf cbPacked = 0x10000;
        Bytes ref(cbPacked);
        ASSERT_EQ(compress(ref.data(), &cbPacked, body.data(), body.size()), Z_OK);
        ASSERT_EQ(e.cbPacked, (cbPacked + 7) / 8 * 8);
        EXPECT_EQ(Bytes(plain.begin(), plain.begin() + cbPacked),
                  Bytes(ref.begin(), ref.begin() + cbPacked));
        for (size_t i = cbPacked; i < plain.size(); ++i) EXPECT_EQ(plain[i], 0) << i;
        if (cbPacked % 8 != 0) ++nFilled;
    }
    EXPECT_GT(nFilled, 0) << "no body needed a fill";
}

TEST(PeerCodec, LengthsThatDoNotFitAreRefused) {
    KeyedProtect protect(0, 0, 3);
    struct Case {
        size_t cbBody;
        DWORD dwCipher;
        DWORD cbCapacity;
        BOOL bOk;
    } kCases[] = {
        {65528, TA_CIPHER_BLOWFISH, 0x10000 + 64, TRUE},
        // Rounding 65535 up to a multiple of 8 reaches 65536: no 16-bit field holds it.
        {65535, TA_CIPHER_BLOWFISH, 0x10000 + 64, FALSE},
        {65535, TA_CIPHER_NONE, 0x10000 + 64, TRUE},
        {65536, TA_CIPHER_NONE, 0x10000 + 64, FALSE},
        // The session cipher's trailer pushes the length past 16 bits.
        {65530, TA_CIPHER_SESSION, 0x10000 + 64, FALSE},
        // 13 bytes go out as 16; the rounded length must still fit the buffer.
        {13, TA_CIPHER_BLOWFISH, kHeader + kOption + 16, TRUE},
        {13, TA_CIPHER_BLOWFISH, kHeader + kOption + 15, FALSE},
        {13, 4, 0x100, FALSE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.cbBody << " cipher " << c.dwCipher);
        const Bytes body = Body(c.cbBody, 1);
        if (c.cbBody + kHeader + kOption > c.cbCapacity) continue;
        Encoded e = Encode(&protect, body, FALSE, c.dwCipher, c.cbCapacity);
        EXPECT_EQ(e.bOk, c.bOk);
        if (c.bOk && c.dwCipher == TA_CIPHER_BLOWFISH) {
            EXPECT_EQ(e.cbPacked % 8, 0u);
        }
    }
}

TEST(PeerCodec, CompressionDecision) {
    struct Case {
        LONG nMode, nMin;
        DWORD cbBody;
        WORD wFlags;
        BOOL bCompress;
    } kCases[] = {
        {1, 1024, 1023, 0, FALSE},  {1, 1024, 1024, 0, TRUE}, {1, 1024, 10, 4, TRUE},
        {0, 1024, 60000, 0, FALSE}, {0, 1024, 10, 4, TRUE},   {2, 1024, 1, 0, TRUE},
        {-1, 0, 0, 0, TRUE},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(TAShouldCompress(c.nMode, c.nMin, c.cbBody, c.wFlags), c.bCompress)
            << c.nMode << " " << c.cbBody << " " << c.wFlags;
    EXPECT_EQ(TARequestCipher(TA_CIPHER_BLOWFISH, 8), (DWORD)TA_CIPHER_NONE);
    EXPECT_EQ(TARequestCipher(TA_CIPHER_SESSION, 4), (DWORD)TA_CIPHER_SESSION);
}

// Answers whose header does not describe what arrived.
TEST(PeerCodec, DecoderRefusesHeadersThatLie) {
    KeyedProtect protect(0, 0, 3);
    const Bytes body = Body(3000, 5);
    Encoded plain = Encode(&protect, body, FALSE, TA_CIPHER_NONE);
    Encoded packed = Encode(&protect, body, TRUE, TA_CIPHER_NONE);
    Encoded bf = Encode(&protect, Body(13, 1), FALSE, TA_CIPHER_BLOWFISH);
    // A bomb: 60,000 zeros squeezed into a few dozen bytes, announced as 100.
    Encoded bomb = Encode(&protect, Bytes(60000, 0), TRUE, TA_CIPHER_NONE);
    ASSERT_TRUE(plain.bOk && packed.bOk && bf.bOk && bomb.bOk);
    const DWORD S = kHeader + kOption;
    struct Case {
        const char* what;
        const Encoded* e;
        TAPACKETINFO info;
        DWORD cbArrived;
        BOOL bOk;
    } kCases[] = {
        {"plain", &plain, {0, 0, kHeader, kOption, 3000, 3000}, S + 3000, TRUE},
        {"packed longer than arrived",
         &plain,
         {0, 0, kHeader, kOption, 3000, 3000},
         S + 2999,
         FALSE},
        {"packed shorter than arrived",
         &plain,
         {0, 0, kHeader, kOption, 2999, 2999},
         S + 3000,
         FALSE},
        {"raw above plain", &plain, {0, 0, kHeader, kOption, 3000, 3001}, S + 3000, FALSE},
        {"raw below plain", &plain, {0, 0, kHeader, kOption, 3000, 2990}, S + 3000, FALSE},
        {"zlib",
         &packed,
         {3, 0, kHeader, kOption, packed.cbPacked, 3000},
         S + packed.cbPacked,
         TRUE},
        {"zlib raw too small",
         &packed,
         {3, 0, kHeader, kOption, packed.cbPacked, 2999},
         S + packed.cbPacked,
         FALSE},
        {"zlib raw too large",
         &packed,
         {3, 0, kHeader, kOption, packed.cbPacked, 3001},
         S + packed.cbPacked,
         FALSE},
        {"bomb", &bomb, {3, 0, kHeader, kOption, bomb.cbPacked, 100}, S + bomb.cbPacked, FALSE},
        {"not zlib", &plain, {3, 0, kHeader, kOption, 3000, 3000}, S + 3000, FALSE},
        {"cipher 4", &plain, {0, 4, kHeader, kOption, 3000, 3000}, S + 3000, FALSE},
        {"cipher 3", &bf, {0, 3, kHeader, kOption, 48, 13}, S + 48, FALSE},
        {"blowfish", &bf, {0, 2, kHeader, kOption, 16, 13}, S + 16, TRUE},
        {"blowfish raw inside fill", &bf, {0, 2, kHeader, kOption, 16, 8}, S + 16, FALSE},
        {"blowfish not whole blocks", &bf, {0, 2, kHeader, kOption, 13, 13}, S + 13, FALSE},
        {"empty", &plain, {0, 2, kHeader, kOption, 0, 0}, S, TRUE},
        {"empty with a raw length", &plain, {0, 0, kHeader, kOption, 0, 40}, S, FALSE},
        {"option past the packet", &plain, {0, 0, kHeader, 255, 3000, 3000}, S + 3000, FALSE},
        {"session cipher garbage", &plain, {0, 1, kHeader, kOption, 3000, 3000}, S + 3000, FALSE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // An exact-size copy: anything read or written past it is caught by
        // the address sanitizer.
        Bytes buf(c.e->buffer.begin(), c.e->buffer.begin() + c.cbArrived);
        const DWORD cbCapacity = (DWORD)std::max<size_t>(buf.size(), kHeader + kOption + 3001);
        buf.resize(cbCapacity, 0);
        Bytes scratch(c.info.cbRaw);
        DWORD cbBody = 0xDEAD;
        EXPECT_EQ(TADecodeBody(&protect, buf.data(), cbCapacity, c.cbArrived, c.info,
                               scratch.data(), (DWORD)scratch.size(), &cbBody),
                  c.bOk);
        if (c.bOk) {
            EXPECT_EQ(cbBody, c.info.cbRaw);
        }
    }
}

}  // namespace
