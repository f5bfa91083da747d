// Type-1 RSA keys and blocks: key generation, key buffers, the zero-fill text
// padding, the CRT private operation with its re-encryption check, and the
// block-wise entry points.
#include "rsa1.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "ecckey.h"
#include "mont.h"

namespace {

const int32_t kRsa1KeyBits[RSA1_SIZE_COUNT] = {128, 256, 512, 768, 1024, 2048, 4096};

// The key record and its eight numbers, in one frame.
struct Rsa1KeyFrame {
    BigNum nums[8];
    RsaKey key;
    int bits = 0;
    Rsa1KeyFrame() {
        BigNum** slots[] = {&key.n, &key.e,    &key.d,    &key.p,
                            &key.q, &key.dmp1, &key.dmq1, &key.iqmp};
        for (int i = 0; i < 8; i++) {
            BigNumInit(&nums[i]);
            *slots[i] = &nums[i];
        }
        key.references = 1;
        key.flags = 0;
    }
    ~Rsa1KeyFrame() {
        for (BigNum& b : nums) BigNumClear(&b);
    }
    uint32_t Block() const { return 4 * (bits / 32); }
    // The modulus must fill the block of its size exactly, so that no block
    // operation writes more than the block.
    bool Fits() const { return static_cast<uint32_t>((BigNumBits(key.n) + 7) / 8) == Block(); }
};

BigNum ConstTimeCopy(const BigNum* a) {
    BigNum r;
    BigNumInit(&r);
    BigNumCopy(&r, a);
    r.flags |= BIGNUM_FLG_CONSTTIME;
    return r;
}

int WriteNumbers(std::initializer_list<const BigNum*> nums, int size_index, uint8_t* out,
                 uint32_t* out_len) {
    if (size_index < 0 || size_index >= RSA1_SIZE_COUNT) return 1;
    out[0] = static_cast<uint8_t>(size_index);
    uint32_t pos = 1;
    for (const BigNum* b : nums) {
        const int k = EccPackNumber(b, out + pos);
        if (k == 0) return 1;
        pos += k;
    }
    if (out_len != nullptr) *out_len = pos;
    return 0;
}

int ReadNumbers(std::initializer_list<BigNum*> nums, int* key_bits, const uint8_t* in,
                uint32_t avail) {
    if (in == nullptr || avail < 1 || in[0] >= RSA1_SIZE_COUNT) return 1;
    const int bits = kRsa1KeyBits[in[0]];
    const int max_words = bits / 32 + 1;
    uint32_t pos = 1;
    for (BigNum* b : nums) {
        const int k = EccUnpackNumber(in + pos, avail - pos, b);
        if (k == 0 || b->top > max_words || b->neg) return 1;
        pos += k;
    }
    if (key_bits != nullptr) *key_bits = bits;
    return 0;
}

// Bytes a key buffer of the size named by its first byte holds, so that a
// malformed buffer is never read past its own length.
uint32_t KeyAvail(const uint8_t* key, bool is_public) {
    if (key == nullptr || key[0] >= RSA1_SIZE_COUNT) return 1;
    uint32_t priv = 0, pub = 0;
    RsaKeySizes(kRsa1KeyBits[key[0]], &priv, &pub);
    return is_public ? pub : priv;
}

int ModulusBytes(const RsaKey* key) { return (BigNumBits(key->n) + 7) / 8; }

// Zero-fill padding: the text at the start of a num-byte block.
bool PadBlock(int len, const uint8_t* from, int num, BigNum* f) {
    if (len < 0 || len > num) return false;
    uint8_t buf[BIGNUM_BYTES] = {};
    if (len > 0) std::memcpy(buf, from, len);
    BigNumInit(f);
    return BigNumFromBytes(buf, num, f) != nullptr;
}

bool PublicChecks(const RsaKey* key) {
    const int nbits = BigNumBits(key->n);
    if (nbits > 16384 || BigNumUCmp(key->n, key->e) <= 0) return false;
    if (nbits > 3072 && BigNumBits(key->e) > 64) return false;
    return true;
}

int WriteFixed(const BigNum* r, int num, uint8_t* to) {
    uint8_t buf[BIGNUM_BYTES + 1];
    const int j = BigNumToBytes(r, buf);
    if (j > num) return -1;
    std::memset(to, 0, num - j);
    std::memcpy(to + (num - j), buf, j);
    return num;
}

// Takes the text out of a deciphered value: the num-byte block (zero bytes in
// front where the value is shorter) up to its last non-zero byte. Zero bytes
// inside the text are kept; zero bytes that end it cannot be told from the
// zero fill and are dropped with it. A block of zero bytes only comes back
// whole.
int TakeOut(const BigNum* v, int num, uint8_t* to) {
    if (WriteFixed(v, num, to) < 0) return -1;
    int t = num;
    while (t > 0 && to[t - 1] == 0) t--;
    return t > 0 ? t : num;
}

int PublicBlock(bool encipher, int len, const uint8_t* from, uint8_t* to, const RsaKey* key) {
    if (!PublicChecks(key)) return -1;
    const int num = ModulusBytes(key);
    BigNum f, r;
    BigNumInit(&f);
    BigNumInit(&r);
    if (encipher) {
        if (!PadBlock(len, from, num, &f)) return -1;
    } else if (len < 0 || len > num || BigNumFromBytes(from, len, &f) == nullptr) {
        return -1;
    }
    if (BigNumUCmp(&f, key->n) >= 0) return -1;
    if (!BigNumModExpMont(&r, &f, key->e, key->n, nullptr)) return -1;
    return encipher ? WriteFixed(&r, num, to) : TakeOut(&r, num, to);
}

int PrivateBlock(bool encipher, int len, const uint8_t* from, uint8_t* to, const RsaKey* key) {
    const int num = ModulusBytes(key);
    BigNum f, r;
    BigNumInit(&f);
    BigNumInit(&r);
    if (encipher) {
        if (!PadBlock(len, from, num, &f)) return -1;
    } else if (len < 0 || len > num || BigNumFromBytes(from, len, &f) == nullptr) {
        return -1;
    }
    if (BigNumUCmp(&f, key->n) >= 0) return -1;
    if (!RsaModExpCrt(&r, &f, key)) return -1;
    const int rc = encipher ? WriteFixed(&r, num, to) : TakeOut(&r, num, to);
    BigNumClear(&r);
    return rc;
}

using BlockFn = int (*)(int, const uint8_t*, uint8_t*, const RsaKey*);

int EncipherBlocks(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                   const RsaKey* key, uint32_t B, BlockFn fn) {
    uint32_t pos = 0;
    for (uint32_t at = 0; at < in_len; at += B) {
        const uint32_t n = std::min(B, in_len - at);
        if (fn(static_cast<int>(n), in + at, out + pos, key) != static_cast<int>(B)) return 1;
        pos += B;
    }
    *out_len = pos;
    return 0;
}

// Whole blocks only: a cut ciphertext is refused rather than read past its
// end. `out` must hold in_len bytes.
int DecipherBlocks(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                   const RsaKey* key, uint32_t B, BlockFn fn) {
    if (B == 0 || in_len % B != 0) return 1;
    uint32_t pos = 0;
    uint8_t block[BIGNUM_BYTES];
    for (uint32_t at = 0; at < in_len; at += B) {
        const int n = fn(static_cast<int>(B), in + at, block, key);
        if (n < 1 || static_cast<uint32_t>(n) > B) return 1;
        // The enciphering side filled every block but the last with text, so
        // only the last one has zero fill to leave out.
        const uint32_t take = at + B < in_len ? B : static_cast<uint32_t>(n);
        std::memcpy(out + pos, block, take);
        pos += take;
    }
    *out_len = pos;
    return 0;
}

}  // namespace

int RsaKeySizes(int key_bits, uint32_t* priv_len, uint32_t* pub_len) {
    const uint32_t k = key_bits, K = k / 32;
    if (priv_len != nullptr)
        *priv_len = 3 + 8 * K + 4 * ((k + 1) / 64) + 16 * ((k - (k + 1) / 2) / 32) + 18;
    if (pub_len != nullptr) *pub_len = 4 * K + 9;
    return (priv_len == nullptr && pub_len == nullptr) ? 1 : 0;
}

int RsaCipherLength(const uint8_t* key, uint32_t* out_len, uint32_t in_len) {
    if (key == nullptr || out_len == nullptr || in_len < 1 || key[0] >= RSA1_SIZE_COUNT) return 1;
    const uint32_t B = 4 * (kRsa1KeyBits[key[0]] / 32);
    *out_len = (in_len + B - 1) / B * B;
    return 0;
}

int RsaModExpCrt(BigNum* r, const BigNum* c, const RsaKey* key) {
    BigNum p = ConstTimeCopy(key->p), q = ConstTimeCopy(key->q), cc = ConstTimeCopy(c);
    BigNum dmp1 = ConstTimeCopy(key->dmp1), dmq1 = ConstTimeCopy(key->dmq1);
    BigNum m1, r0, t, v;
    for (BigNum* b : {&m1, &r0, &t, &v}) BigNumInit(b);
    if (!BigNumNnMod(&t, &cc, &q) || !BigNumModExpMont(&m1, &t, &dmq1, &q, nullptr)) return 0;
    if (!BigNumNnMod(&t, &cc, &p) || !BigNumModExpMont(&r0, &t, &dmp1, &p, nullptr)) return 0;
    if (!BigNumSub(&r0, &r0, &m1)) return 0;
    if (r0.neg && !BigNumAdd(&r0, &r0, &p)) return 0;
    if (!BigNumMul(&t, &r0, key->iqmp) || !BigNumNnMod(&r0, &t, &p)) return 0;
    if (!BigNumMul(&t, &r0, &q) || !BigNumAdd(&r0, &t, &m1)) return 0;
    // A fault in the CRT path would give away a factor of n: check the
    // result by re-encryption and fall back to the direct exponentiation.
    if (!BigNumModExpMont(&v, &r0, key->e, key->n, nullptr)) return 0;
    if (!BigNumSub(&v, &v, c) || !BigNumNnMod(&v, &v, key->n)) return 0;
    if (!BigNumIsZero(&v)) {
        BigNum d = ConstTimeCopy(key->d);
        if (!BigNumModExpMont(&r0, c, &d, key->n, nullptr)) return 0;
        BigNumClear(&d);
    }
    BigNumClear(&dmp1);
    BigNumClear(&dmq1);
    return BigNumCopy(r, &r0) != nullptr ? 1 : 0;
}

int RsaPublicEncryptBlock(int len, const uint8_t* from, uint8_t* to, const RsaKey* key) {
    return PublicBlock(true, len, from, to, key);
}
int RsaPublicDecryptBlock(int len, const uint8_t* from, uint8_t* to, const RsaKey* key) {
    return PublicBlock(false, len, from, to, key);
}
int RsaPrivateEncryptBlock(int len, const uint8_t* from, uint8_t* to, const RsaKey* key) {
    return PrivateBlock(true, len, from, to, key);
}
int RsaPrivateDecryptBlock(int len, const uint8_t* from, uint8_t* to, const RsaKey* key) {
    return PrivateBlock(false, len, from, to, key);
}

int RsaGenerateKey(RsaKey* key, int bits, int, RandPool* pool) {
    BigNum t, u, phi;
    for (BigNum* b : {&t, &u, &phi}) BigNumInit(b);
    if (!BigNumSetWord(key->e, 65537)) return 0;
    const int pbits = (bits + 1) / 2, qbits = bits - pbits;
    do {
        if (!BigNumGeneratePrime(key->p, pbits, pool)) return 0;
        if (BigNumCopy(&t, key->p) == nullptr || !BigNumSubWord(&t, 1)) return 0;
        if (!BigNumGcd(&u, &t, key->e)) return 0;
    } while (!BigNumIsOne(&u));
    do {
        int equal = 0;
        for (;;) {
            if (!BigNumGeneratePrime(key->q, qbits, pool)) return 0;
            if (BigNumCmp(key->p, key->q) != 0) break;
            if (++equal == 3) return 0;
        }
        if (BigNumCopy(&t, key->q) == nullptr || !BigNumSubWord(&t, 1)) return 0;
        if (!BigNumGcd(&u, &t, key->e)) return 0;
    } while (!BigNumIsOne(&u));
    if (BigNumCmp(key->p, key->q) < 0) std::swap(*key->p, *key->q);
    if (!BigNumMul(key->n, key->p, key->q)) return 0;
    BigNum p1, q1;
    BigNumInit(&p1);
    BigNumInit(&q1);
    if (BigNumCopy(&p1, key->p) == nullptr || !BigNumSubWord(&p1, 1)) return 0;
    if (BigNumCopy(&q1, key->q) == nullptr || !BigNumSubWord(&q1, 1)) return 0;
    if (!BigNumMul(&phi, &p1, &q1)) return 0;
    phi.flags |= BIGNUM_FLG_CONSTTIME;
    if (BigNumModInverse(key->d, key->e, &phi) == nullptr) return 0;
    BigNum d = ConstTimeCopy(key->d);
    BigNum quot;
    BigNumInit(&quot);
    if (!BigNumDiv(&quot, key->dmp1, &d, &p1) || !BigNumDiv(&quot, key->dmq1, &d, &q1)) return 0;
    BigNumClear(&d);
    BigNum p = ConstTimeCopy(key->p);
    if (BigNumModInverse(key->iqmp, key->q, &p) == nullptr) return 0;
    BigNumClear(&phi);
    return 1;
}

int RsaWritePublicKey(const RsaKey* key, int size_index, uint8_t* out, uint32_t* out_len) {
    return WriteNumbers({key->n, key->e}, size_index, out, out_len);
}

int RsaWritePrivateKey(const RsaKey* key, int size_index, uint8_t* out, uint32_t* out_len) {
    return WriteNumbers({key->n, key->d, key->e, key->p, key->q, key->dmp1, key->dmq1, key->iqmp},
                        size_index, out, out_len);
}

int RsaReadPublicKey(RsaKey* key, int* key_bits, const uint8_t* in, uint32_t avail) {
    return ReadNumbers({key->n, key->e}, key_bits, in, avail);
}

int RsaReadPrivateKey(RsaKey* key, int* key_bits, const uint8_t* in, uint32_t avail) {
    return ReadNumbers({key->n, key->d, key->e, key->p, key->q, key->dmp1, key->dmq1, key->iqmp},
                       key_bits, in, avail);
}

int RsaGenerateKeyPairLen(int key_bits, uint8_t* pub, uint32_t* pub_len, uint8_t* priv,
                          uint32_t* priv_len) {
    int index = 0;
    if (pub == nullptr || priv == nullptr) return 1;
    if (FindSizeIndex(kRsa1KeyBits, RSA1_SIZE_COUNT, key_bits, &index) != 0) return 1;
    Rsa1KeyFrame f;
    RandPool pool{};
    if (!RsaGenerateKey(&f.key, key_bits, 0, &pool)) return 1;
    if (RsaWritePublicKey(&f.key, index, pub, pub_len) != 0) return 1;
    return RsaWritePrivateKey(&f.key, index, priv, priv_len);
}

int RsaGenerateKeyPair(int key_bits, int, uint8_t* pub, uint8_t* priv) {
    return RsaGenerateKeyPairLen(key_bits, pub, nullptr, priv, nullptr);
}

namespace {

// Reads the public or the private key of a buffer into the frame; false when
// the buffer is malformed or its modulus does not fill its block size.
bool ReadKeyFrame(Rsa1KeyFrame* f, const uint8_t* key, bool is_public) {
    const int rc = is_public ? RsaReadPublicKey(&f->key, &f->bits, key, KeyAvail(key, is_public))
                             : RsaReadPrivateKey(&f->key, &f->bits, key, KeyAvail(key, is_public));
    return rc == 0 && f->Fits();
}

int EncipherWithKey(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                    const uint8_t* key, bool is_public, BlockFn fn) {
    if (out == nullptr || out_len == nullptr || in == nullptr || in_len == 0) return 1;
    Rsa1KeyFrame f;
    if (!ReadKeyFrame(&f, key, is_public)) return 1;
    return EncipherBlocks(out, out_len, in, in_len, &f.key, f.Block(), fn);
}

int DecipherWithKey(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                    const uint8_t* key, bool is_public, BlockFn fn) {
    if (out_len == nullptr) return 1;
    Rsa1KeyFrame f;
    if (!ReadKeyFrame(&f, key, is_public)) return 1;
    if (in_len == 0) {
        *out_len = 0;
        return 0;
    }
    if (out == nullptr || in == nullptr) return 1;
    return DecipherBlocks(out, out_len, in, in_len, &f.key, f.Block(), fn);
}

}  // namespace

int RsaPublicEncrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                     const uint8_t* key) {
    return EncipherWithKey(out, out_len, in, in_len, key, true, RsaPublicEncryptBlock);
}

int RsaPrivateEncrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                      const uint8_t* key) {
    return EncipherWithKey(out, out_len, in, in_len, key, false, RsaPrivateEncryptBlock);
}

int RsaPrivateDecrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                      const uint8_t* key) {
    return DecipherWithKey(out, out_len, in, in_len, key, false, RsaPrivateDecryptBlock);
}

int RsaPublicDecrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                     const uint8_t* key) {
    return DecipherWithKey(out, out_len, in, in_len, key, true, RsaPublicDecryptBlock);
}
