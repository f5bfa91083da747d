// Small RSA (public-key type 0): moduli of at most 1,024 bits, raw block
// operations (no padding) and key-pair generation, on arrays of 32-bit
// digits, least significant first, of at most 33 digits.
//
// Key records are flat byte buffers, exchanged and stored as they are: a
// 4-byte little-endian bit count, then big-endian numbers right-aligned in
// fixed fields (see the offsets below).
#pragma once

#include <cstdint>

constexpr int SMALLRSA_MAX_BITS = 1024;
constexpr int SMALLRSA_MAX_BYTES = 128;
constexpr int SMALLRSA_PRIME_BYTES = 64;
constexpr int SMALLRSA_MAX_DIGITS = 33;  // 1,024 bits plus one digit
// Smallest key the generator makes: below it the prime ranges may hold no
// usable prime and the search would not end.
constexpr int SMALLRSA_MIN_BITS = 16;

constexpr int SMALLRSA_PUBLIC_KEY_SIZE = 260;
constexpr int SMALLRSA_PRIVATE_KEY_SIZE = 708;
// Field offsets inside the key records.
constexpr int SMALLRSA_OFF_BITS = 0;
constexpr int SMALLRSA_OFF_MODULUS = 4;
constexpr int SMALLRSA_OFF_EXPONENT = 132;
constexpr int SMALLRSA_OFF_PRIVATE_EXPONENT = 260;
constexpr int SMALLRSA_OFF_PRIME1 = 388;  // p, the larger prime
constexpr int SMALLRSA_OFF_PRIME2 = 452;  // q
constexpr int SMALLRSA_OFF_EXP1 = 516;    // d mod (p − 1)
constexpr int SMALLRSA_OFF_EXP2 = 580;    // d mod (q − 1)
constexpr int SMALLRSA_OFF_COEF = 644;    // q⁻¹ mod p

// Result codes.
constexpr uint32_t SMALLRSA_OK = 0;
constexpr uint32_t SMALLRSA_ERR_DATA = 1025;      // input not below the modulus
constexpr uint32_t SMALLRSA_ERR_KEY_SIZE = 1031;  // key size outside the served range

uint32_t SmallRsaGenerateKeyPair(uint32_t bits, int use65537, uint8_t* publicKey,
                                 uint8_t* privateKey);
uint32_t SmallRsaPublicBlock(uint8_t* output, uint32_t* outputLen, const uint8_t* input,
                             uint32_t inputLen, const uint8_t* publicKey);
uint32_t SmallRsaPrivateBlock(uint8_t* output, uint32_t* outputLen, const uint8_t* input,
                              uint32_t inputLen, const uint8_t* privateKey);
void SmallRsaGeneratePrime(uint32_t* prime, uint32_t bits, const uint32_t* start, int digits,
                           const uint32_t* e, int eDigits);
// A uniform value in [0, n] from the kernel's random source.
uint32_t SmallRsaRandom(uint32_t n);

// Digit-array arithmetic.
void DigitsDecode(uint32_t* a, int digits, const uint8_t* b, uint32_t len);
void DigitsEncode(uint8_t* a, uint32_t len, const uint32_t* b, int digits);
void DigitsCopy(uint32_t* a, const uint32_t* b, int digits);
void DigitsZero(uint32_t* a, int digits);
void DigitsFill(uint8_t* a, uint8_t value, uint32_t len);
void DigitsCopyBytes(uint8_t* a, const uint8_t* b, uint32_t len);
int DigitsLength(const uint32_t* a, int digits);
int DigitsCmp(const uint32_t* a, const uint32_t* b, int digits);
uint32_t DigitsAdd(uint32_t* a, const uint32_t* b, const uint32_t* c, int digits);
uint32_t DigitsSub(uint32_t* a, const uint32_t* b, const uint32_t* c, int digits);
void DigitsMul(uint32_t* a, const uint32_t* b, const uint32_t* c, int digits);
void DigitsDivDigit(uint32_t* q, uint32_t hi, uint32_t lo, uint32_t divisor);
void DigitsDiv(uint32_t* q, uint32_t* r, const uint32_t* c, int cDigits, const uint32_t* d,
               int dDigits);
void DigitsMod(uint32_t* r, const uint32_t* c, int cDigits, const uint32_t* d, int dDigits);
void DigitsModMul(uint32_t* r, const uint32_t* a, const uint32_t* b, const uint32_t* m, int digits);
void DigitsModExp(uint32_t* r, const uint32_t* b, const uint32_t* c, int cDigits, const uint32_t* m,
                  int mDigits);
void DigitsModInverse(uint32_t* r, const uint32_t* b, const uint32_t* m, int digits);
