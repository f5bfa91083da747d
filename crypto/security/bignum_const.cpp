// Read-only constant numbers: 1 and the NIST field primes of FIPS 186-4,
// Appendix D.1.2, least significant word first.
#include "bignum.h"

namespace {

constexpr BigNum kOne = {1, BIGNUM_WORDS, 0, BIGNUM_FLG_STATIC, {1}};

// 2^192 − 2^64 − 1
constexpr BigNum kP192 = {6,
                          BIGNUM_WORDS,
                          0,
                          BIGNUM_FLG_STATIC,
                          {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};

// 2^224 − 2^96 + 1
constexpr BigNum kP224 = {
    7,
    BIGNUM_WORDS,
    0,
    BIGNUM_FLG_STATIC,
    {0x00000001, 0x00000000, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};

// 2^256 − 2^224 + 2^192 + 2^96 − 1
constexpr BigNum kP256 = {8,
                          BIGNUM_WORDS,
                          0,
                          BIGNUM_FLG_STATIC,
                          {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000, 0x00000000, 0x00000000,
                           0x00000001, 0xFFFFFFFF}};

// 2^384 − 2^128 − 2^96 + 2^32 − 1
constexpr BigNum kP384 = {12,
                          BIGNUM_WORDS,
                          0,
                          BIGNUM_FLG_STATIC,
                          {0xFFFFFFFF, 0x00000000, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF,
                           0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};

// 2^521 − 1
constexpr BigNum kP521 = {17,
                          BIGNUM_WORDS,
                          0,
                          BIGNUM_FLG_STATIC,
                          {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                           0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                           0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x000001FF}};

}  // namespace

const BigNum* BigNumOne() { return &kOne; }
const BigNum* BigNumNistP192() { return &kP192; }
const BigNum* BigNumNistP224() { return &kP224; }
const BigNum* BigNumNistP256() { return &kP256; }
const BigNum* BigNumNistP384() { return &kP384; }
const BigNum* BigNumNistP521() { return &kP521; }
