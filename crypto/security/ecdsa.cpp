// ECDSA over one block: the block itself is the message representative (it
// is not hashed), cut to the order's length as in SEC 1, 4.1.
#include <initializer_list>
#include "ecckey.h"
#include "mont.h"
#include "randpool.h"

namespace {

int BlockToNumber(const uint8_t* block, uint32_t len, const BigNum* order, BigNum* e) {
    const int bits = BigNumBits(order);
    const uint32_t max_bytes = (bits + 7) / 8;
    if (len > max_bytes) len = max_bytes;
    BigNumInit(e);
    if (len > 0 && BigNumFromBytes(block, static_cast<int>(len), e) == nullptr) return 0;
    if (8 * static_cast<int>(len) > bits && !BigNumRShift(e, e, 8 - (bits & 7))) return 0;
    return 1;
}

// The signature with nonce k: 1 when made, −1 when k gives r = 0 (the
// caller may draw another), 0 on failure.
int SignWithNonce(const uint8_t* block, uint32_t len, const BigNum* k, BigNum* s, BigNum* r,
                  const EcKey* key) {
    if (key == nullptr || key->group == nullptr || key->priv_key == nullptr || k == nullptr)
        return 0;
    const EcGroup* group = key->group;
    if (EcMethodFieldType(EcGroupMethodOf(group)) != EC_FIELD_PRIME) return 0;
    BigNum order, e, kinv, x, t;
    for (BigNum* b : {&order, &e, &kinv, &x, &t}) BigNumInit(b);
    if (!EcGroupGetOrder(group, &order)) return 0;
    if (BigNumIsZero(k) || k->neg || BigNumUCmp(k, &order) >= 0) return 0;
    if (!BlockToNumber(block, len, &order, &e)) return 0;
    EcPoint R;
    if (EcPointInit(group, &R) == nullptr) return 0;
    // The scalar given to the multiplication is k + n or k + 2n, so its
    // bit length does not depend on k.
    if (!BigNumAdd(&t, k, &order)) return 0;
    if (BigNumBits(&t) <= BigNumBits(&order) && !BigNumAdd(&t, &t, &order)) return 0;
    if (!EcPointMul(group, &R, &t, nullptr, nullptr)) return 0;
    if (!EcPointGetAffineCoordinates(group, &R, &x, nullptr)) return 0;
    if (!BigNumNnMod(r, &x, &order)) return 0;
    if (BigNumIsZero(r)) return -1;
    if (BigNumModInverse(&kinv, k, &order) == nullptr) return 0;
    if (!BigNumModMul(&t, key->priv_key, r, &order)) return 0;
    if (!BigNumNnMod(&e, &e, &order)) return 0;
    if (!BigNumModAddQuick(&t, &t, &e, &order)) return 0;
    if (!BigNumModMul(s, &t, &kinv, &order)) return 0;
    BigNumClear(&kinv);
    BigNumClear(&t);
    return BigNumIsZero(s) ? 0 : 1;
}

}  // namespace

int EcdsaSignBlockWithNonce(const uint8_t* block, uint32_t len, const BigNum* k, BigNum* s,
                            BigNum* r, const EcKey* key) {
    return SignWithNonce(block, len, k, s, r, key) == 1 ? 1 : 0;
}

int EcdsaSignBlock(const uint8_t* block, uint32_t len, BigNum* s, BigNum* r, const EcKey* key) {
    if (key == nullptr || key->group == nullptr || key->priv_key == nullptr) return 0;
    BigNum order, k;
    BigNumInit(&order);
    BigNumInit(&k);
    if (!EcGroupGetOrder(key->group, &order)) return 0;
    // A nonce that gives r = 0 is drawn again; s = 0 fails the signature.
    int rc = -1;
    while (rc == -1) {
        RandPool pool{};
        do {
            if (!BigNumRandRange(&k, &order, &pool)) return 0;
        } while (BigNumIsZero(&k));
        rc = SignWithNonce(block, len, &k, s, r, key);
    }
    BigNumClear(&k);
    return rc;
}

int EcdsaVerifyBlock(const uint8_t* block, uint32_t len, const BigNum* r, const BigNum* s,
                     const EcKey* key) {
    if (key == nullptr || key->group == nullptr || key->pub_key == nullptr) return -1;
    const EcGroup* group = key->group;
    BigNum order, e, w, u1, u2, x;
    for (BigNum* b : {&order, &e, &w, &u1, &u2, &x}) BigNumInit(b);
    if (!EcGroupGetOrder(group, &order)) return -1;
    for (const BigNum* v : {r, s})
        if (BigNumIsZero(v) || v->neg || BigNumUCmp(v, &order) >= 0) return 0;
    if (!BlockToNumber(block, len, &order, &e)) return -1;
    if (BigNumModInverse(&w, s, &order) == nullptr) return -1;
    if (!BigNumModMul(&u1, &e, &w, &order) || !BigNumModMul(&u2, r, &w, &order)) return -1;
    EcPoint X;
    if (EcPointInit(group, &X) == nullptr) return -1;
    if (!EcPointMul(group, &X, &u1, key->pub_key, &u2)) return -1;
    if (!EcPointGetAffineCoordinates(group, &X, &x, nullptr)) return -1;
    if (!BigNumNnMod(&x, &x, &order)) return -1;
    return BigNumUCmp(&x, r) == 0 ? 1 : 0;
}
