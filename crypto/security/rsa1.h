// RSA of public-key type 1: key sizes 128 to 4,096 bits, key buffers of
// packed numbers, probable-prime generation, zero-fill text padding and the
// four block directions. Buffer entry points return 0 for success and 1 for
// failure; block operations return the bytes written or −1.
#pragma once

#include <cstdint>

#include "bignum.h"
#include "randpool.h"

constexpr int RSA1_SIZE_COUNT = 7;

struct RsaKey {
    BigNum* n;
    BigNum* e;
    BigNum* d;
    BigNum* p;
    BigNum* q;
    BigNum* dmp1;
    BigNum* dmq1;
    BigNum* iqmp;
    int32_t references;
    int32_t flags;
};

int BigNumIsPrime(const BigNum* a, int checks, RandPool* pool);
int BigNumGeneratePrime(BigNum* r, int bits, RandPool* pool);

int RsaKeySizes(int key_bits, uint32_t* priv_len, uint32_t* pub_len);
int RsaCipherLength(const uint8_t* key, uint32_t* out_len, uint32_t in_len);
int RsaGenerateKey(RsaKey* key, int bits, int unused, RandPool* pool);
int RsaGenerateKeyPair(int key_bits, int unused, uint8_t* pub, uint8_t* priv);
int RsaGenerateKeyPairLen(int key_bits, uint8_t* pub, uint32_t* pub_len, uint8_t* priv,
                          uint32_t* priv_len);

int RsaWritePublicKey(const RsaKey* key, int size_index, uint8_t* out, uint32_t* out_len);
int RsaWritePrivateKey(const RsaKey* key, int size_index, uint8_t* out, uint32_t* out_len);
int RsaReadPublicKey(RsaKey* key, int* key_bits, const uint8_t* in, uint32_t avail);
int RsaReadPrivateKey(RsaKey* key, int* key_bits, const uint8_t* in, uint32_t avail);

int RsaModExpCrt(BigNum* r, const BigNum* c, const RsaKey* key);
int RsaPublicEncryptBlock(int len, const uint8_t* from, uint8_t* to, const RsaKey* key);
int RsaPrivateEncryptBlock(int len, const uint8_t* from, uint8_t* to, const RsaKey* key);
int RsaPublicDecryptBlock(int len, const uint8_t* from, uint8_t* to, const RsaKey* key);
int RsaPrivateDecryptBlock(int len, const uint8_t* from, uint8_t* to, const RsaKey* key);

int RsaPublicEncrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                     const uint8_t* key);
int RsaPrivateDecrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                      const uint8_t* key);
int RsaPrivateEncrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                      const uint8_t* key);
int RsaPublicDecrypt(uint8_t* out, uint32_t* out_len, const uint8_t* in, uint32_t in_len,
                     const uint8_t* key);

constexpr uint32_t RSA1_MAX_PUBLIC_KEY = 521;
constexpr uint32_t RSA1_MAX_PRIVATE_KEY = 2325;
