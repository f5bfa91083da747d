// Elliptic-curve keys of public-key type 2: key sizes and curves, the packed
// number and key buffer formats, key generation, the point-packing cipher and
// per-block ECDSA signatures. The buffer entry points return 0 for success and
// 1 for failure; the record-level operations return 1 for success.
#pragma once

#include <cstdint>

#include "bignum.h"
#include "ecgroup.h"

constexpr int ECC_SIZE_COUNT = 5;

struct EcKey {
    EcGroup* group;
    EcPoint* pub_key;
    BigNum* priv_key;
    int32_t version;
    int32_t conv_form;
    int32_t references;
};

int FindSizeIndex(const int32_t* table, int count, int32_t value, int* index);
int EccKeyBitsOfIndex(int index);
int EccCurveIdOfBits(int bits);

// Packed number: top, neg, then top little-endian words. The writer returns
// the bytes written (0 on failure); the reader the bytes consumed (0 when the
// number is malformed, zero or runs past `avail`).
int EccPackNumber(const BigNum* a, uint8_t* out);
int EccUnpackNumber(const uint8_t* in, uint32_t avail, BigNum* r);

EcKey* EcKeyInit(EcKey* key, EcGroup* group);
EcKey* EcKeySetCurveId(EcKey* key, int curve_id, EcPoint* generator);
int EcKeyGenerate(EcKey* key);
const EcGroup* EcKeyGet0Group(const EcKey* key);
const BigNum* EcKeyGet0PrivateKey(const EcKey* key);
const EcPoint* EcKeyGet0PublicKey(const EcKey* key);

// Public key buffer: 0x80 | size index, packed X, Y, Z. The writer returns 0
// and the length written; the reader returns 0 and the key bits, refusing
// points that are not on the curve or at infinity.
int EccWritePublicKey(const EcKey* key, int size_index, uint8_t* out, uint32_t* out_len);
int EccReadPublicKey(EcKey* key, int* key_bits, const uint8_t* in, uint32_t avail);

int EccKeySizes(int key_bits, uint32_t* priv_len, uint32_t* pub_len);
int EccCipherLength(const uint8_t* key, uint32_t* out_len, uint32_t in_len);
int EccGenerateKeyPair(int key_bits, int unused, uint8_t* pub, uint8_t* priv);
int EccGenerateKeyPairLen(int key_bits, uint8_t* pub, uint32_t* pub_len, uint8_t* priv,
                          uint32_t* priv_len);

int EccPublicEncrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                     const uint8_t* key);
int EccPrivateDecrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                      const uint8_t* key);
int EccPrivateEncrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                      const uint8_t* key);
int EccPublicDecrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                     const uint8_t* key);

int EcdsaSignBlock(const uint8_t* block, uint32_t len, BigNum* s, BigNum* r, const EcKey* key);
// The signature with a given nonce 1 ≤ k < n, which EcdsaSignBlock draws at
// random; fails when k is out of range or gives r = 0 or s = 0. Known-answer
// checks use it.
int EcdsaSignBlockWithNonce(const uint8_t* block, uint32_t len, const BigNum* k, BigNum* s,
                            BigNum* r, const EcKey* key);
int EcdsaVerifyBlock(const uint8_t* block, uint32_t len, const BigNum* r, const BigNum* s,
                     const EcKey* key);

// Size limits of one key size: maximum public and private buffer lengths.
constexpr uint32_t ECC_MAX_PUBLIC_KEY = 211;
constexpr uint32_t ECC_MAX_PRIVATE_KEY = 71;
