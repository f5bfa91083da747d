// The four block directions of public-key type 2: the point-packing cipher
// (message bytes carried as the coordinates of a point added to k·Q) and the
// plaintext followed by one ECDSA signature per block.
#include <initializer_list>
#include <algorithm>
#include <cstring>

#include "ecckey.h"
#include "randpool.h"

namespace {

// Everything one entry point works on, in its own frame.
struct KeyFrame {
    EcKey key;
    EcGroup group;
    EcPoint generator;
    EcPoint q;
    BigNum d;
    int bits = 0;
    uint32_t P = 0, B = 0, w = 0;

    // Builds the group of the size named by byte 0 of the key buffer.
    bool Setup(const uint8_t* keybuf) {
        if (keybuf == nullptr) return false;
        bits = EccKeyBitsOfIndex(keybuf[0] & 0x7F);
        if (bits == 0) return false;
        BigNumInit(&d);
        if (EcKeyInit(&key, &group) == nullptr) return false;
        if (EcKeySetCurveId(&key, EccCurveIdOfBits(bits), &generator) == nullptr) return false;
        if (EcPointInit(&group, &q) == nullptr) return false;
        key.pub_key = &q;
        key.priv_key = &d;
        w = (bits + 31) / 32;
        P = 4 * (bits / 32) - 1;
        B = 4 * (bits / 32);
        return true;
    }
    // The lengths of this size's key buffers: readers never go past them.
    uint32_t PublicAvail() const { return 12 * w + 7; }
    uint32_t PrivateAvail() const { return 4 * w + 3; }
    bool ReadPublic(const uint8_t* keybuf) {
        return Setup(keybuf) && EccReadPublicKey(&key, nullptr, keybuf, PublicAvail()) == 0;
    }
    bool ReadPrivate(const uint8_t* keybuf) {
        if (!Setup(keybuf) || keybuf[0] > 5) return false;
        const int n = EccUnpackNumber(keybuf + 1, PrivateAvail() - 1, &d);
        return n != 0 && d.top <= static_cast<int>(w) && !d.neg;
    }
    ~KeyFrame() { BigNumClear(&d); }
};

// A chunk of c bytes as a field value: byte 0 = c, the chunk, then 0x88 up
// to a whole word, read as little-endian words.
void ChunkToNumber(const uint8_t* chunk, uint32_t c, BigNum* m) {
    uint8_t buf[4 * 18];
    const uint32_t used = (c + 1 + 3) / 4 * 4;
    std::memset(buf, 0x88, used);
    buf[0] = static_cast<uint8_t>(c);
    if (c > 0) std::memcpy(buf + 1, chunk, c);
    BigNumInit(m);
    for (uint32_t i = 0; i < used / 4; i++)
        m->d[i] = buf[4 * i] | (buf[4 * i + 1] << 8) | (buf[4 * i + 2] << 16) |
                  (static_cast<uint32_t>(buf[4 * i + 3]) << 24);
    m->top = static_cast<int32_t>(used / 4);
    BigNumNormalize(m);
}

// The next chunk of at most P of the `left` bytes as a field value; its
// length. A full chunk whose value is not below the field prime would be
// reduced and come back as other bytes, so such a chunk is one byte shorter:
// its top byte is then the 0x88 filler and the value below the prime. The
// chunk's own length byte tells the decipherer how many bytes it holds.
uint32_t TakeChunk(const uint8_t* chunk, uint32_t left, const KeyFrame& f, BigNum* m) {
    uint32_t c = std::min(left, f.P);
    ChunkToNumber(chunk, c, m);
    if (c == f.P && BigNumUCmp(m, &f.group.field) >= 0) ChunkToNumber(chunk, --c, m);
    return c;
}

// Appends the chunk carried by a deciphered coordinate. Fails when its
// length byte exceeds the chunk size, which no matching ciphertext produces,
// or when the chunk would not fit in the `cap` bytes of the output.
bool NumberToChunk(const BigNum* v, uint32_t P, uint8_t* out, uint32_t* pos, uint32_t cap) {
    uint8_t buf[4 * BIGNUM_WORDS] = {};
    for (int i = 0; i < v->top; i++)
        for (int b = 0; b < 4; b++) buf[4 * i + b] = static_cast<uint8_t>(v->d[i] >> (8 * b));
    const uint32_t c = buf[0];
    if (c > P || c > cap - *pos) return false;
    if (c > 0) std::memcpy(out + *pos, buf + 1, c);
    *pos += c;
    return true;
}

bool PackPoint(const EcPoint* p, uint8_t* out, uint32_t* pos) {
    for (const BigNum* c : {&p->X, &p->Y, &p->Z}) {
        const int n = EccPackNumber(c, out + *pos);
        if (n == 0) return false;
        *pos += n;
    }
    return true;
}

bool UnpackPoint(const EcGroup* g, const uint8_t* in, uint32_t len, uint32_t* pos, EcPoint* p,
                 uint32_t w) {
    BigNum c[3];
    for (BigNum& v : c) {
        const int n = EccUnpackNumber(in + *pos, len - *pos, &v);
        if (n == 0 || v.top > static_cast<int>(w) || v.neg) return false;
        *pos += n;
    }
    return EcPointInit(g, p) != nullptr && EcPointSetJacobianCoordinates(g, p, &c[0], &c[1], &c[2]);
}

}  // namespace

int EccPublicEncrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                     const uint8_t* key) {
    if (out_len == nullptr || (in_len > 0 && (in == nullptr || out == nullptr))) return 1;
    KeyFrame f;
    if (!f.ReadPublic(key)) return 1;
    BigNum order, k, m1, m2;
    BigNumInit(&order);
    BigNumInit(&k);
    if (!EcGroupGetOrder(&f.group, &order)) return 1;
    EcPoint pm, c1, s, c2;
    for (EcPoint* p : {&pm, &c1, &s, &c2})
        if (EcPointInit(&f.group, p) == nullptr) return 1;
    uint32_t pos = 0;
    for (uint32_t at = 0; at < in_len;) {
        // A fresh k for every segment: with one k for all, one known segment
        // would give away k·Q and with it every other segment.
        RandPool pool{};
        do {
            if (!BigNumPseudoRandRange(&k, &order, &pool)) return 1;
        } while (BigNumIsZero(&k));
        const uint32_t c1len = TakeChunk(in + at, in_len - at, f, &m1);
        const uint32_t c2len = TakeChunk(in + at + c1len, in_len - at - c1len, f, &m2);
        at += c1len + c2len;
        if (!EcPointSetAffineCoordinates(&f.group, &pm, &m1, &m2)) return 1;
        if (!EcPointMul(&f.group, &c1, &k, nullptr, nullptr)) return 1;
        if (!EcPointMul(&f.group, &s, nullptr, &f.q, &k)) return 1;
        if (!EcPointAdd(&f.group, &c2, &pm, &s)) return 1;
        if (!PackPoint(&c1, out, &pos) || !PackPoint(&c2, out, &pos)) return 1;
    }
    BigNumClear(&k);
    *out_len = pos;
    return 0;
}

// `out` must hold at least in_len bytes: every segment gives back fewer
// bytes than it takes.
int EccPrivateDecrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                      const uint8_t* key) {
    if (out_len == nullptr || (in_len > 0 && (in == nullptr || out == nullptr))) return 1;
    KeyFrame f;
    if (!f.ReadPrivate(key)) return 1;
    uint32_t pos = 0, opos = 0;
    EcPoint c1, c2, t;
    BigNum x, y;
    BigNumInit(&x);
    BigNumInit(&y);
    while (pos < in_len && opos < in_len) {
        if (!UnpackPoint(&f.group, in, in_len, &pos, &c1, f.w)) return 1;
        if (!UnpackPoint(&f.group, in, in_len, &pos, &c2, f.w)) return 1;
        // C1 must be a point of the group; an invalid point would make d·C1
        // leak the private scalar modulo a small order.
        if (EcPointIsAtInfinity(&f.group, &c1) || !EcPointIsOnCurve(&f.group, &c1)) return 1;
        if (EcPointInit(&f.group, &t) == nullptr) return 1;
        if (!EcPointMul(&f.group, &t, nullptr, &c1, &f.d)) return 1;
        if (!EcPointInvert(&f.group, &t)) return 1;
        if (!EcPointAdd(&f.group, &c2, &c2, &t)) return 1;
        if (!EcPointGetAffineCoordinates(&f.group, &c2, &x, &y)) return 1;
        if (!NumberToChunk(&x, f.P, out, &opos, in_len) ||
            !NumberToChunk(&y, f.P, out, &opos, in_len))
            return 1;
    }
    *out_len = opos;
    return 0;
}

int EccPrivateEncrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                      const uint8_t* key) {
    if (out == nullptr || out_len == nullptr || (in_len > 0 && in == nullptr)) return 1;
    KeyFrame f;
    if (!f.ReadPrivate(key)) return 1;
    for (int i = 0; i < 4; i++) out[i] = static_cast<uint8_t>(in_len >> (8 * i));
    if (in_len > 0) std::memcpy(out + 4, in, in_len);
    uint32_t pos = 4 + in_len;
    BigNum r, s;
    BigNumInit(&r);
    BigNumInit(&s);
    for (uint32_t at = 0; at < in_len; at += f.B) {
        const uint32_t n = std::min(f.B, in_len - at);
        if (!EcdsaSignBlock(in + at, n, &s, &r, &f.key)) return 1;
        const int ns = EccPackNumber(&s, out + pos);
        if (ns == 0) return 1;
        pos += ns;
        const int nr = EccPackNumber(&r, out + pos);
        if (nr == 0) return 1;
        pos += nr;
    }
    *out_len = pos;
    return 0;
}

int EccPublicDecrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                     const uint8_t* key) {
    if (out == nullptr || out_len == nullptr || in == nullptr || in_len < 4) return 1;
    KeyFrame f;
    if (!f.ReadPublic(key)) return 1;
    const uint32_t L = in[0] | (in[1] << 8) | (in[2] << 16) | (static_cast<uint32_t>(in[3]) << 24);
    if (L > in_len - 4) return 1;
    uint32_t pos = 4 + L;
    BigNum r, s;
    for (uint32_t at = 0; at < L; at += f.B) {
        const uint32_t n = std::min(f.B, L - at);
        const int ns = EccUnpackNumber(in + pos, in_len - pos, &s);
        if (ns == 0) return 1;
        pos += ns;
        const int nr = EccUnpackNumber(in + pos, in_len - pos, &r);
        if (nr == 0) return 1;
        pos += nr;
        if (EcdsaVerifyBlock(in + 4 + at, n, &r, &s, &f.key) != 1) return 1;
    }
    if (L > 0) std::memcpy(out, in + 4, L);
    *out_len = L;
    return 0;
}
