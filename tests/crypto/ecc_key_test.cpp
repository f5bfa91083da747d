// Type-2 keys, the point-packing cipher and per-block ECDSA signatures, with
// OpenSSL as the reference for the points and the signatures.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/obj_mac.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bignum_test_operands.h"
#include "ecckey.h"

using namespace bignum_test;

namespace {

struct Size {
    int bits;
    int ossl_nid;
    uint32_t P, B;
};

const Size kSizes[] = {
    {192, NID_X9_62_prime192v1, 23, 24}, {224, NID_secp224r1, 27, 28},
    {256, NID_X9_62_prime256v1, 31, 32}, {384, NID_secp384r1, 47, 48},
    {521, NID_secp521r1, 63, 64},
};

using Bytes = std::vector<uint8_t>;

struct Pair {
    Bytes pub, priv;
};

Pair MakePair(int bits) {
    Pair p{Bytes(ECC_MAX_PUBLIC_KEY), Bytes(ECC_MAX_PRIVATE_KEY)};
    uint32_t pl = 0, vl = 0;
    EXPECT_EQ(EccGenerateKeyPairLen(bits, p.pub.data(), &pl, p.priv.data(), &vl), 0);
    p.pub.resize(pl);
    p.priv.resize(vl);
    return p;
}

// A kit key of one size, its frame included.
struct Frame {
    EcKey key;
    EcGroup group;
    EcPoint gen, q;
    BigNum d;
    explicit Frame(int bits) {
        BigNumInit(&d);
        EcKeyInit(&key, &group);
        EXPECT_NE(EcKeySetCurveId(&key, EccCurveIdOfBits(bits), &gen), nullptr);
        EcPointInit(&group, &q);
        key.pub_key = &q;
        key.priv_key = &d;
    }
};

EC_KEY* OsslPublicKey(int nid, Frame& f) {
    BigNum x, y;
    BigNumInit(&x);
    BigNumInit(&y);
    EXPECT_EQ(EcPointGetAffineCoordinates(&f.group, &f.q, &x, &y), 1);
    EC_KEY* k = EC_KEY_new_by_curve_name(nid);
    Bn bx = ToBn(x), by = ToBn(y);
    EXPECT_EQ(EC_KEY_set_public_key_affine_coordinates(k, bx.get(), by.get()), 1);
    return k;
}

Bytes Encrypt(const Bytes& in, const Bytes& pub, int* rc) {
    uint32_t cap = 0;
    EXPECT_EQ(EccCipherLength(pub.data(), &cap, in.size()), 0);
    Bytes out(cap + 1);
    uint32_t n = 0;
    *rc = EccPublicEncrypt(out.data(), &n, in.data(), in.size(), pub.data());
    out.resize(*rc == 0 ? n : 0);
    return out;
}

Bytes Decrypt(const Bytes& in, const Bytes& priv, int* rc) {
    Bytes out(in.size() + 1);
    uint32_t n = 0;
    *rc = EccPrivateDecrypt(out.data(), &n, in.data(), in.size(), priv.data());
    out.resize(*rc == 0 ? n : 0);
    return out;
}

Bytes Sign(const Bytes& in, const Bytes& priv, int* rc) {
    uint32_t cap = 0;
    EXPECT_EQ(EccCipherLength(priv.data(), &cap, in.size()), 0);
    Bytes out(cap);
    uint32_t n = 0;
    *rc = EccPrivateEncrypt(out.data(), &n, in.data(), in.size(), priv.data());
    out.resize(*rc == 0 ? n : 0);
    return out;
}

Bytes Check(const Bytes& in, const Bytes& pub, int* rc) {
    Bytes out(in.size() + 1);
    uint32_t n = 0;
    *rc = EccPublicDecrypt(out.data(), &n, in.data(), in.size(), pub.data());
    out.resize(*rc == 0 ? n : 0);
    return out;
}

Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(seed + 31 * i);
    return b;
}

TEST(EccKey, SizesAndBuffers) {
    const uint32_t kPriv[] = {27, 31, 35, 51, 71}, kPub[] = {79, 91, 103, 151, 211};
    for (int i = 0; i < 5; i++) {
        uint32_t pr = 0, pu = 0;
        EXPECT_EQ(EccKeySizes(kSizes[i].bits, &pr, &pu), 0);
        EXPECT_EQ(pr, kPriv[i]);
        EXPECT_EQ(pu, kPub[i]);
    }
    EXPECT_EQ(EccKeySizes(256, nullptr, nullptr), 1);
    Bytes pub(ECC_MAX_PUBLIC_KEY), priv(ECC_MAX_PRIVATE_KEY);
    EXPECT_EQ(EccGenerateKeyPair(200, 0, pub.data(), priv.data()), 1);
    const int32_t table[] = {5, 7, 5};
    int idx = -1;
    EXPECT_EQ(FindSizeIndex(table, 3, 5, &idx), 0);
    EXPECT_EQ(idx, 2);
    EXPECT_EQ(FindSizeIndex(table, 3, 6, &idx), 1);

    for (const Size& s : kSizes) {
        Pair p = MakePair(s.bits);
        const int index = static_cast<int>(&s - kSizes);
        ASSERT_FALSE(p.pub.empty());
        EXPECT_EQ(p.pub[0], 0x80 | index);
        EXPECT_EQ(p.priv[0], index);
        EXPECT_LE(p.pub.size(), kPub[index]);
        EXPECT_LE(p.priv.size(), kPriv[index]);
        // The public point read back is d·G, computed by OpenSSL.
        Frame f(s.bits);
        int bits = 0;
        ASSERT_EQ(EccReadPublicKey(&f.key, &bits, p.pub.data(), p.pub.size()), 0);
        EXPECT_EQ(bits, s.bits);
        BigNum d;
        ASSERT_NE(EccUnpackNumber(p.priv.data() + 1, p.priv.size() - 1, &d), 0);
        EC_GROUP* g = EC_GROUP_new_by_curve_name(s.ossl_nid);
        EC_POINT* q = EC_POINT_new(g);
        Bn bd = ToBn(d), x = NewBn(), y = NewBn();
        ASSERT_EQ(EC_POINT_mul(g, q, bd.get(), nullptr, nullptr, nullptr), 1);
        EC_POINT_get_affine_coordinates(g, q, x.get(), y.get(), nullptr);
        BigNum kx, ky;
        BigNumInit(&kx);
        BigNumInit(&ky);
        ASSERT_EQ(EcPointGetAffineCoordinates(&f.group, &f.q, &kx, &ky), 1);
        EXPECT_EQ(Hex(kx), Hex(x.get()));
        EXPECT_EQ(Hex(ky), Hex(y.get()));
        EC_POINT_free(q);
        EC_GROUP_free(g);
    }
}

TEST(EccKey, PublicKeyReaderRefusesBadBuffers) {
    Pair p = MakePair(256);
    Frame f(256);
    Bytes bad = p.pub;
    bad[0] = 0x02;  // no public-key mark
    EXPECT_EQ(EccReadPublicKey(&f.key, nullptr, bad.data(), bad.size()), 1);
    bad = p.pub;
    bad[0] = 0x85;  // size index 5
    EXPECT_EQ(EccReadPublicKey(&f.key, nullptr, bad.data(), bad.size()), 1);
    bad = p.pub;
    bad[5] ^= 1;  // X changed: off the curve
    EXPECT_EQ(EccReadPublicKey(&f.key, nullptr, bad.data(), bad.size()), 1);
    EXPECT_EQ(EccReadPublicKey(&f.key, nullptr, p.pub.data(), p.pub.size() - 1), 1);
    // The buffer directions refuse the off-curve key as well.
    bad = p.pub;
    bad[5] ^= 1;
    int rc = 0;
    Encrypt(Pattern(10, 1), bad, &rc);
    EXPECT_EQ(rc, 1);
}

TEST(EccCipher, RoundTripsAndSegments) {
    for (const Size& s : kSizes) {
        Pair p = MakePair(s.bits);
        const uint32_t C = 4 * ((s.bits + 31) / 32) + 2;
        for (size_t len : {size_t{0}, size_t{1}, size_t{s.P}, size_t{s.P + 1}, size_t{2 * s.P},
                           size_t{2 * s.P + 1}, size_t{300}}) {
            Bytes in = Pattern(len, static_cast<uint8_t>(len));
            int rc = 1;
            Bytes ct = Encrypt(in, p.pub, &rc);
            ASSERT_EQ(rc, 0) << s.bits << " " << len;
            const size_t segments = (len + 2 * s.P - 1) / (2 * s.P);
            EXPECT_LE(ct.size(), segments * 6 * C);
            EXPECT_GT(ct.size() + 1, segments * 6 * 6);
            Bytes pt = Decrypt(ct, p.priv, &rc);
            ASSERT_EQ(rc, 0) << s.bits << " " << len;
            EXPECT_EQ(pt, in) << s.bits << " " << len;
            // Deciphering with the public key is refused.
            if (len > 0) {
                Decrypt(ct, p.pub, &rc);
                EXPECT_EQ(rc, 1);
            }
        }
    }
}

TEST(EccCipher, FreshKPerSegmentAndCheckedC1) {
    Pair p = MakePair(256);
    int rc = 1;
    Bytes ct = Encrypt(Pattern(62 * 2, 3), p.pub, &rc);
    ASSERT_EQ(rc, 0);
    // Each segment carries its own C1 (the first three packed numbers).
    auto c1_of = [&](size_t at, size_t* next) {
        size_t pos = at;
        for (int i = 0; i < 3; i++) pos += 2 + 4 * ct[pos];
        Bytes c1(ct.begin() + at, ct.begin() + pos);
        for (int i = 0; i < 3; i++) pos += 2 + 4 * ct[pos];
        *next = pos;
        return c1;
    };
    size_t next = 0;
    Bytes first = c1_of(0, &next);
    Bytes second = c1_of(next, &next);
    EXPECT_EQ(next, ct.size());
    EXPECT_NE(first, second);
    // A C1 off the curve is refused; a cut ciphertext too.
    Bytes bad = ct;
    bad[3] ^= 0x40;
    Decrypt(bad, p.priv, &rc);
    EXPECT_EQ(rc, 1);
    bad.assign(ct.begin(), ct.end() - 1);
    Decrypt(bad, p.priv, &rc);
    EXPECT_EQ(rc, 1);
    // Another key of another size does not give the text back.
    Pair other = MakePair(384);
    Bytes pt = Decrypt(ct, other.priv, &rc);
    EXPECT_TRUE(rc == 1 || pt != Pattern(62 * 2, 3));
}

// Reads a Jacobian point of a ciphertext and converts it to affine form with
// OpenSSL's field arithmetic.
std::pair<Bn, Bn> AffineFromPacked(const Bytes& ct, size_t* pos, const BIGNUM* p, BN_CTX* ctx) {
    BigNum c[3];
    for (BigNum& v : c) *pos += EccUnpackNumber(ct.data() + *pos, ct.size() - *pos, &v);
    Bn X = ToBn(c[0]), Y = ToBn(c[1]), Z = ToBn(c[2]), zi = NewBn(), t = NewBn();
    BN_mod_inverse(zi.get(), Z.get(), p, ctx);
    Bn x = NewBn(), y = NewBn();
    BN_mod_sqr(t.get(), zi.get(), p, ctx);
    BN_mod_mul(x.get(), X.get(), t.get(), p, ctx);
    BN_mod_mul(t.get(), t.get(), zi.get(), p, ctx);
    BN_mod_mul(y.get(), Y.get(), t.get(), p, ctx);
    return {std::move(x), std::move(y)};
}

TEST(EccCipher, PackedMessagePointAgainstOpenSsl) {
    // C2 − d·C1, computed with OpenSSL, is the message point whose
    // coordinates are the packed chunks: 03 61 62 63 for "abc" and a second
    // chunk of length 0 (00 88 88 88); 02 61 62 88 for "ab".
    const struct {
        const char* text;
        const char* m1;
        const char* m2;
    } kCases[] = {{"abc", "63626103", "88888800"}, {"ab", "88626102", "88888800"}};
    Pair p = MakePair(256);
    BigNum d;
    ASSERT_NE(EccUnpackNumber(p.priv.data() + 1, p.priv.size() - 1, &d), 0);
    Ctx ctx = NewCtx();
    EC_GROUP* g = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
    Bn prime = NewBn();
    EC_GROUP_get_curve(g, prime.get(), nullptr, nullptr, ctx.get());
    for (const auto& c : kCases) {
        int rc = 1;
        Bytes ct = Encrypt(Bytes(c.text, c.text + std::strlen(c.text)), p.pub, &rc);
        ASSERT_EQ(rc, 0);
        size_t pos = 0;
        auto c1 = AffineFromPacked(ct, &pos, prime.get(), ctx.get());
        auto c2 = AffineFromPacked(ct, &pos, prime.get(), ctx.get());
        EXPECT_EQ(pos, ct.size());
        // C1 is a point of the curve; S = d·C1.
        EC_POINT* pc1 = EC_POINT_new(g);
        ASSERT_EQ(
            EC_POINT_set_affine_coordinates(g, pc1, c1.first.get(), c1.second.get(), ctx.get()), 1);
        EC_POINT* s = EC_POINT_new(g);
        Bn bd = ToBn(d), sx = NewBn(), sy = NewBn();
        ASSERT_EQ(EC_POINT_mul(g, s, nullptr, pc1, bd.get(), ctx.get()), 1);
        EC_POINT_get_affine_coordinates(g, s, sx.get(), sy.get(), ctx.get());
        // M = C2 + (−S) by the affine addition law.
        Bn nsy = NewBn(), num = NewBn(), den = NewBn(), lam = NewBn(), mx = NewBn(), my = NewBn(),
           t = NewBn();
        BN_mod_sub(nsy.get(), prime.get(), sy.get(), prime.get(), ctx.get());
        BN_mod_sub(num.get(), nsy.get(), c2.second.get(), prime.get(), ctx.get());
        BN_mod_sub(den.get(), sx.get(), c2.first.get(), prime.get(), ctx.get());
        BN_mod_inverse(den.get(), den.get(), prime.get(), ctx.get());
        BN_mod_mul(lam.get(), num.get(), den.get(), prime.get(), ctx.get());
        BN_mod_sqr(mx.get(), lam.get(), prime.get(), ctx.get());
        BN_mod_sub(mx.get(), mx.get(), c2.first.get(), prime.get(), ctx.get());
        BN_mod_sub(mx.get(), mx.get(), sx.get(), prime.get(), ctx.get());
        BN_mod_sub(t.get(), c2.first.get(), mx.get(), prime.get(), ctx.get());
        BN_mod_mul(my.get(), lam.get(), t.get(), prime.get(), ctx.get());
        BN_mod_sub(my.get(), my.get(), c2.second.get(), prime.get(), ctx.get());
        EXPECT_EQ(Hex(mx.get()), c.m1) << c.text;
        EXPECT_EQ(Hex(my.get()), c.m2) << c.text;
        EC_POINT_free(s);
        EC_POINT_free(pc1);
    }
    EC_GROUP_free(g);
}

// A full chunk of 0xFF bytes packs to a value above the field prime of every
// curve but P-521; reduced as a coordinate it would come back as other
// bytes. Such a chunk is taken one byte shorter, so every input deciphers
// to itself, and the ciphertext stays inside the bound callers allocate.
TEST(EccCipher, ChunksAboveThePrimeRoundTrip) {
    for (const Size& s : kSizes) {
        Pair p = MakePair(s.bits);
        for (size_t len : {size_t{s.P}, size_t{s.P + 1}, size_t{2 * s.P}, size_t{5 * s.P + 3}}) {
            Bytes in(len, 0xFF);
            in[0] = 0x01;  // a first byte below 0xFF changes nothing at the top
            uint32_t cap = 0;
            ASSERT_EQ(EccCipherLength(p.pub.data(), &cap, in.size()), 0);
            int rc = 1;
            Bytes ct = Encrypt(in, p.pub, &rc);
            ASSERT_EQ(rc, 0) << s.bits << " " << len;
            EXPECT_LE(ct.size(), cap) << s.bits << " " << len;
            Bytes pt = Decrypt(ct, p.priv, &rc);
            ASSERT_EQ(rc, 0) << s.bits << " " << len;
            EXPECT_EQ(pt, in) << s.bits << " " << len;
        }
    }
}

TEST(EccSign, SignaturesCheckHereAndWithOpenSsl) {
    for (const Size& s : kSizes) {
        Pair p = MakePair(s.bits);
        int rc = 1;
        Bytes empty = Sign({}, p.priv, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(empty, Bytes(4, 0));
        Bytes in = Pattern(s.B + 1, 9);
        Bytes sig = Sign(in, p.priv, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(0, std::memcmp(sig.data() + 4, in.data(), in.size()));
        EXPECT_EQ(Check(sig, p.pub, &rc), in);
        EXPECT_EQ(rc, 0);

        // Each (s, r) verifies with OpenSSL over the raw block.
        Frame f(s.bits);
        ASSERT_EQ(EccReadPublicKey(&f.key, nullptr, p.pub.data(), p.pub.size()), 0);
        EC_KEY* ok = OsslPublicKey(s.ossl_nid, f);
        size_t pos = 4 + in.size();
        for (size_t at = 0; at < in.size(); at += s.B) {
            BigNum bs, br;
            pos += EccUnpackNumber(sig.data() + pos, sig.size() - pos, &bs);
            pos += EccUnpackNumber(sig.data() + pos, sig.size() - pos, &br);
            ECDSA_SIG* es = ECDSA_SIG_new();
            ECDSA_SIG_set0(es, ToBn(br).release(), ToBn(bs).release());
            const int n = static_cast<int>(std::min<size_t>(s.B, in.size() - at));
            EXPECT_EQ(ECDSA_do_verify(in.data() + at, n, es, ok), 1) << s.bits << " " << at;
            ECDSA_SIG_free(es);
        }
        EXPECT_EQ(pos, sig.size());
        EC_KEY_free(ok);

        // Any changed data byte, swapped s and r, a cut signature or a
        // length beyond the input fail.
        Bytes bad = sig;
        bad[4 + s.B] ^= 1;
        Check(bad, p.pub, &rc);
        EXPECT_EQ(rc, 1);
        bad = sig;
        const size_t first = 4 + in.size();
        const size_t ls = 2 + 4 * bad[first];
        const size_t lr = 2 + 4 * bad[first + ls];
        Bytes swapped(bad.begin(), bad.begin() + first);
        swapped.insert(swapped.end(), bad.begin() + first + ls, bad.begin() + first + ls + lr);
        swapped.insert(swapped.end(), bad.begin() + first, bad.begin() + first + ls);
        swapped.insert(swapped.end(), bad.begin() + first + ls + lr, bad.end());
        Check(swapped, p.pub, &rc);
        EXPECT_EQ(rc, 1);
        bad.assign(sig.begin(), sig.end() - 1);
        Check(bad, p.pub, &rc);
        EXPECT_EQ(rc, 1);
        bad = sig;
        bad[0] = 0xFF;
        Check(bad, p.pub, &rc);
        EXPECT_EQ(rc, 1);
        // Signing with a public key fails.
        Sign(in, p.pub, &rc);
        EXPECT_EQ(rc, 1);
    }
}

TEST(EccSign, VerifiesOpenSslSignaturesOfDigests) {
    // SigVer-style vectors made by OpenSSL: the digest is passed as the block.
    const struct {
        int bits, nid;
        const EVP_MD* (*md)();
    } kCases[] = {
        {192, NID_X9_62_prime192v1, EVP_sha1},   {224, NID_secp224r1, EVP_sha224},
        {256, NID_X9_62_prime256v1, EVP_sha256}, {384, NID_secp384r1, EVP_sha384},
        {521, NID_secp521r1, EVP_sha512},
    };
    for (const auto& c : kCases) {
        EC_KEY* ok = EC_KEY_new_by_curve_name(c.nid);
        ASSERT_EQ(EC_KEY_generate_key(ok), 1);
        Frame f(c.bits);
        Bn x = NewBn(), y = NewBn();
        EC_POINT_get_affine_coordinates(EC_KEY_get0_group(ok), EC_KEY_get0_public_key(ok), x.get(),
                                        y.get(), nullptr);
        BigNum bx = FromBn(x.get()), by = FromBn(y.get());
        ASSERT_EQ(EcPointSetAffineCoordinates(&f.group, &f.q, &bx, &by), 1);
        for (int msg = 0; msg < 4; msg++) {
            uint8_t digest[EVP_MAX_MD_SIZE];
            unsigned dlen = 0;
            const Bytes m = Pattern(40 + msg, static_cast<uint8_t>(msg));
            EVP_Digest(m.data(), m.size(), digest, &dlen, c.md(), nullptr);
            ECDSA_SIG* es = ECDSA_do_sign(digest, dlen, ok);
            BigNum r = FromBn(ECDSA_SIG_get0_r(es)), s = FromBn(ECDSA_SIG_get0_s(es));
            EXPECT_EQ(EcdsaVerifyBlock(digest, dlen, &r, &s, &f.key), 1) << c.bits;
            digest[0] ^= 0x80;
            EXPECT_EQ(EcdsaVerifyBlock(digest, dlen, &r, &s, &f.key), 0) << c.bits;
            // r or s out of range is invalid, not an error.
            BigNum zero;
            BigNumInit(&zero);
            EXPECT_EQ(EcdsaVerifyBlock(digest, dlen, &zero, &s, &f.key), 0);
            EXPECT_EQ(EcdsaVerifyBlock(digest, dlen, &r, &f.group.order, &f.key), 0);
            ECDSA_SIG_free(es);
        }
        EC_KEY_free(ok);
    }
}

}  // namespace

Bn BnFromHex(const char* hex) {
    BIGNUM* b = nullptr;
    EXPECT_GT(BN_hex2bn(&b, hex), 0);
    return Bn(b);
}

// Signatures made with fixed keys and nonces, pinned as the kit made them
// and checked against OpenSSL signing with the same nonce: a faster point
// multiplication or scalar arithmetic must give the very same (r, s).
TEST(EccSign, FixedNonceSignaturesArePinned) {
    const struct {
        int bits, nid;
        const char *d, *k, *r, *s;
    } kCases[] = {
        {192, NID_X9_62_prime192v1, "1A2B3C4D5E6F708192A3B4C5D6E7F8091A2B3C4D5E6F7081",
         "0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A6978",
         "E4B3DA34DC2BA5FD63AAAA5FD8EB11CB501F03006F356B0A",
         "33F88D41C722366EAABEB524428E8555728F493C5A1B15EF"},
        {224, NID_secp224r1, "2B3C4D5E6F708192A3B4C5D6E7F8091A2B3C4D5E6F708192A3B4C5D6",
         "1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3",
         "A1962519F3DF9764AADB551091AF0D68DEC72BAC7114BD5149B2C5BD",
         "A57A2489DF11D8B98A309138CB3AA052EEB47068259FCE889691E80D"},
        {256, NID_X9_62_prime256v1,
         "C9AFA9D845BA75166B5C215767B1D6934E50C3DB36E89B127B8A622B120F6721",
         "A6E3C57DD01ABE90086538398355DD4C3B17AA873382B0F24D6129493D8AAD60",
         "EFD48B2AACB6A8FD1140DD9CD45E81D69D2C877B56AAF991C34D0EA84EAF3716",
         "B9ACC53B5873A61DA71EFD592158BCBFF78DA4E00768C8BEA999B9D3D29C8353"},
        {256, NID_X9_62_prime256v1,
         "FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632550",
         "0000000000000000000000000000000000000000000000000000000000000001",
         "6B17D1F2E12C4247F8BCE6E563A440F277037D812DEB33A0F4A13945D898C296",
         "EF61C6C3F5C8D1EC59B4A9CA6B48CB38904D05D440116F07417A121CE2A85ED6"},
        {256, NID_X9_62_prime256v1,
         "0000000000000000000000000000000000000000000000000000000000000001",
         "FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632550",
         "6B17D1F2E12C4247F8BCE6E563A440F277037D812DEB33A0F4A13945D898C296",
         "3A6E955447DEA985B4D1886ACD6EB2E1FB79F484B24766C0BCB710DD64EC66A0"},
        {384, NID_secp384r1,
         "6B9D3DAD2E1B8C1C05B19875B6659F4DE23C3B667BF297BA9AA47740787137D896D5724E4C70A825F872C9EA6"
         "0D2EDF5",
         "94ED910D1A099DAD3254E9242AE85ABDE4BA15168EAF0CA87A555FD56D10FBCA2907E3E83BA95368623B8C468"
         "6915CF9",

         "94EDBB92A5ECB8AAD4736E56C691916B3F88140666CE9FA73D64C4EA95AD133C81A648152E44ACF96E36DD1E8"
         "0FABE46",
         "74FB7E1E954873B021573A2D24A38FDD6B846C52012493A1D3900BCF5340F47569A6716E77592241623332174"
         "B82D82B"},
        {521, NID_secp521r1,
         "00FAD06DAA62BA3B25D2FB40133DA757205DE67F5BB0018FEE8C86E1B68C7E75CAA896EB32F1F47C70855836A"
         "6D16FCC1466F6D8FBEC67DB89EC0C08B0E996B83538",
         "01DAE2EA071F8110DC26882D4D5EAE0621A3256FC8847FB9022E2B7D28E6F10198B1574FDD03A9053C08A1854"
         "A168AA5A57470EC97DD5CE090124EF52A2F7ECBFFD3",

         "C328FAFCBD79DD77850370C46325D987CB525569FB63C5D3BC53950E6D4C5F174E25A1EE9017B5D450606ADD1"
         "52B534931D7D4E8455CC91F9B15BF05EC36E377FA",
         "C56306192E1685FD22483C741AC51FE395D6405DD6830B9380E85158B7619981C8064626FBBC8220A1B29D7B5"
         "D4E61EBA36C7AAF4237EA84DBB36EF6D810CCB63B"},
    };
    const Bytes block = Pattern(70, 0x5A);
    for (const auto& c : kCases) {
        Frame f(c.bits);
        Bn bd = BnFromHex(c.d), bk = BnFromHex(c.k);
        f.d = FromBn(bd.get());
        const BigNum k = FromBn(bk.get());
        ASSERT_EQ(EcPointMul(&f.group, &f.q, &f.d, nullptr, nullptr), 1);
        const uint32_t len = static_cast<uint32_t>((c.bits + 7) / 8 + 3);
        BigNum r, s;
        BigNumInit(&r);
        BigNumInit(&s);
        ASSERT_EQ(EcdsaSignBlockWithNonce(block.data(), len, &k, &s, &r, &f.key), 1) << c.bits;
        EXPECT_EQ(Hex(r), c.r) << c.bits;
        EXPECT_EQ(Hex(s), c.s) << c.bits;
        EXPECT_EQ(EcdsaVerifyBlock(block.data(), len, &r, &s, &f.key), 1);

        // OpenSSL with the same nonce: k⁻¹ and r given to the signer.
        EC_KEY* ok = EC_KEY_new_by_curve_name(c.nid);
        ASSERT_EQ(EC_KEY_set_private_key(ok, bd.get()), 1);
        Ctx ctx = NewCtx();
        const EC_GROUP* g = EC_KEY_get0_group(ok);
        Bn kinv = NewBn();
        ASSERT_NE(BN_mod_inverse(kinv.get(), bk.get(), EC_GROUP_get0_order(g), ctx.get()), nullptr);
        Bn rr = ToBn(r);
        ECDSA_SIG* es =
            ECDSA_do_sign_ex(block.data(), static_cast<int>(len), kinv.get(), rr.get(), ok);
        ASSERT_NE(es, nullptr);
        EXPECT_EQ(Hex(ECDSA_SIG_get0_s(es)), Hex(s)) << c.bits;
        ECDSA_SIG_free(es);
        EC_KEY_free(ok);
    }
    // Nonces out of range are refused.
    Frame f(256);
    BigNum zero, n;
    BigNumInit(&zero);
    BigNumInit(&n);
    BigNumCopy(&n, &f.group.order);
    BigNumSetWord(&f.d, 7);
    BigNum r, s;
    BigNumInit(&r);
    BigNumInit(&s);
    EXPECT_EQ(EcdsaSignBlockWithNonce(block.data(), 32, &zero, &s, &r, &f.key), 0);
    EXPECT_EQ(EcdsaSignBlockWithNonce(block.data(), 32, &n, &s, &r, &f.key), 0);
}
