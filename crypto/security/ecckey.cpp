// Type-2 key records and buffers: the size tables, packed numbers, key
// generation and the public and private key buffers.
#include <initializer_list>
#include "ecckey.h"

#include <cstring>

#include "randpool.h"

namespace {

const int32_t kKeyBits[ECC_SIZE_COUNT] = {192, 224, 256, 384, 521};
const int32_t kBitsToCurve[ECC_SIZE_COUNT][2] = {
    {192, EC_CURVE_P192}, {224, EC_CURVE_P224}, {256, EC_CURVE_P256},
    {384, EC_CURVE_P384}, {521, EC_CURVE_P521},
};

int WordsOfBits(int bits) { return (bits + 31) / 32; }

}  // namespace

int FindSizeIndex(const int32_t* table, int count, int32_t value, int* index) {
    for (int i = count - 1; i >= 0; i--) {
        if (table[i] == value) {
            if (index != nullptr) *index = i;
            return 0;
        }
    }
    return 1;
}

int EccKeyBitsOfIndex(int index) {
    if (index < 0 || index >= ECC_SIZE_COUNT) return 0;
    return kKeyBits[index];
}

int EccCurveIdOfBits(int bits) {
    for (const auto& e : kBitsToCurve)
        if (e[0] == bits) return e[1];
    return 0;
}

int EccPackNumber(const BigNum* a, uint8_t* out) {
    if (a->top >= 256 || a->neg >= 256 || a->flags >= 256 || BigNumIsZero(a)) return 0;
    out[0] = static_cast<uint8_t>(a->top);
    out[1] = static_cast<uint8_t>(a->neg);
    for (int i = 0; i < a->top; i++) {
        const uint32_t w = a->d[i];
        out[2 + 4 * i] = static_cast<uint8_t>(w);
        out[3 + 4 * i] = static_cast<uint8_t>(w >> 8);
        out[4 + 4 * i] = static_cast<uint8_t>(w >> 16);
        out[5 + 4 * i] = static_cast<uint8_t>(w >> 24);
    }
    return 2 + 4 * a->top;
}

int EccUnpackNumber(const uint8_t* in, uint32_t avail, BigNum* r) {
    if (avail < 2) return 0;
    const int top = in[0];
    if (top == 0 || 2u + 4u * top > avail) return 0;
    BigNumInit(r);
    for (int i = 0; i < top; i++) {
        const uint8_t* p = in + 2 + 4 * i;
        r->d[i] = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    r->top = top;
    BigNumNormalize(r);
    if (BigNumIsZero(r)) return 0;
    r->neg = in[1] != 0 ? 1 : 0;
    return 2 + 4 * top;
}

EcKey* EcKeyInit(EcKey* key, EcGroup* group) {
    if (key == nullptr) return nullptr;
    key->group = group;
    key->pub_key = nullptr;
    key->priv_key = nullptr;
    key->version = 1;
    key->conv_form = 4;
    key->references = 1;
    return key;
}

EcKey* EcKeySetCurveId(EcKey* key, int curve_id, EcPoint* generator) {
    if (key == nullptr || EcGroupByCurveId(key->group, curve_id, generator) == nullptr)
        return nullptr;
    return key;
}

int EcKeyGenerate(EcKey* key) {
    if (key == nullptr || key->priv_key == nullptr || key->pub_key == nullptr) return 0;
    BigNum order;
    BigNumInit(&order);
    if (!EcGroupGetOrder(key->group, &order)) return 0;
    RandPool pool{};
    do {
        if (!BigNumPseudoRandRange(key->priv_key, &order, &pool)) return 0;
    } while (BigNumIsZero(key->priv_key));
    return EcPointMul(key->group, key->pub_key, key->priv_key, nullptr, nullptr);
}

const EcGroup* EcKeyGet0Group(const EcKey* key) { return key->group; }
const BigNum* EcKeyGet0PrivateKey(const EcKey* key) { return key->priv_key; }
const EcPoint* EcKeyGet0PublicKey(const EcKey* key) { return key->pub_key; }

int EccWritePublicKey(const EcKey* key, int size_index, uint8_t* out, uint32_t* out_len) {
    if (size_index < 0 || size_index >= ECC_SIZE_COUNT || key->pub_key == nullptr) return 1;
    out[0] = static_cast<uint8_t>(0x80 | size_index);
    uint32_t n = 1;
    for (const BigNum* c : {&key->pub_key->X, &key->pub_key->Y, &key->pub_key->Z}) {
        const int k = EccPackNumber(c, out + n);
        if (k == 0) return 1;
        n += k;
    }
    if (out_len != nullptr) *out_len = n;
    return 0;
}

int EccReadPublicKey(EcKey* key, int* key_bits, const uint8_t* in, uint32_t avail) {
    if (in == nullptr || avail < 1 || (in[0] & 0x80) == 0) return 1;
    const int index = in[0] & 0x7F;
    if (index >= ECC_SIZE_COUNT || key->pub_key == nullptr) return 1;
    const int w = WordsOfBits(kKeyBits[index]);
    BigNum c[3];
    uint32_t pos = 1;
    for (BigNum& v : c) {
        const int k = EccUnpackNumber(in + pos, avail - pos, &v);
        if (k == 0 || v.top > w || v.neg) return 1;
        pos += k;
    }
    if (!EcPointSetJacobianCoordinates(key->group, key->pub_key, &c[0], &c[1], &c[2])) return 1;
    // A public point off the curve, or at infinity, would let a peer steer
    // the scalar multiplications with the private key: refuse it.
    if (EcPointIsAtInfinity(key->group, key->pub_key) ||
        !EcPointIsOnCurve(key->group, key->pub_key))
        return 1;
    if (key_bits != nullptr) *key_bits = kKeyBits[index];
    return 0;
}

int EccKeySizes(int key_bits, uint32_t* priv_len, uint32_t* pub_len) {
    const uint32_t w = WordsOfBits(key_bits);
    if (priv_len != nullptr) *priv_len = 4 * w + 3;
    if (pub_len != nullptr) *pub_len = 12 * w + 7;
    return (priv_len == nullptr && pub_len == nullptr) ? 1 : 0;
}

int EccCipherLength(const uint8_t* key, uint32_t* out_len, uint32_t in_len) {
    if (key == nullptr || out_len == nullptr) return 1;
    const int index = key[0] & 0x7F;
    if (index >= ECC_SIZE_COUNT) return 1;
    const int bits = kKeyBits[index];
    const uint32_t w = WordsOfBits(bits), W = bits / 32;
    const uint32_t P = 4 * W - 1, B = 4 * W, C = 4 * w + 2;
    if (key[0] & 0x80) {
        // Segments carry two chunks of up to P bytes, or P - 1 when a full
        // chunk's value would not lie below the field prime: the bound
        // counts segments of the shorter kind.
        *out_len = (in_len + 2 * (P - 1) - 1) / (2 * (P - 1)) * 6 * C;
    } else {
        *out_len = in_len + (in_len + B - 1) / B * 2 * C + 4;
    }
    return 0;
}

int EccGenerateKeyPairLen(int key_bits, uint8_t* pub, uint32_t* pub_len, uint8_t* priv,
                          uint32_t* priv_len) {
    int index = 0;
    if (pub == nullptr || priv == nullptr) return 1;
    if (FindSizeIndex(kKeyBits, ECC_SIZE_COUNT, key_bits, &index) != 0) return 1;
    EcKey key;
    EcGroup group;
    EcPoint generator, q;
    BigNum d;
    BigNumInit(&d);
    if (EcKeyInit(&key, &group) == nullptr) return 1;
    if (EcKeySetCurveId(&key, EccCurveIdOfBits(key_bits), &generator) == nullptr) return 1;
    if (EcPointInit(&group, &q) == nullptr) return 1;
    key.priv_key = &d;
    key.pub_key = &q;
    if (!EcKeyGenerate(&key)) return 1;
    if (EccWritePublicKey(&key, index, pub, pub_len) != 0) return 1;
    priv[0] = static_cast<uint8_t>(index);
    const int n = EccPackNumber(&d, priv + 1);
    BigNumClear(&d);
    if (n == 0) return 1;
    if (priv_len != nullptr) *priv_len = 1 + n;
    return 0;
}

int EccGenerateKeyPair(int key_bits, int, uint8_t* pub, uint8_t* priv) {
    return EccGenerateKeyPairLen(key_bits, pub, nullptr, priv, nullptr);
}
