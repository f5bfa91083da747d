// Modular arithmetic on big numbers: quick forms for reduced operands,
// Montgomery contexts and products, modular exponentiation (sliding window and
// constant-time fixed window), modular inverse and greatest common divisor.
//
// Same conventions as bignum.h: 1 for success, 0 for failure, no heap.
#pragma once

#include "bignum.h"

// Largest modulus the Montgomery code serves, in words: R² of a larger one
// would not fit a record. Moduli from outside are refused above it.
constexpr int MONT_MAX_MODULUS_WORDS = 128;

struct MontCtx {
    int32_t ri;          // bit length of R: the modulus's bit length rounded up to 32
    BigNum RR;           // R² mod N
    BigNum N;            // the modulus, non-negative
    uint32_t nprime[2];  // −N⁻¹ mod 2⁶⁴, low word first
};

int BigNumModAddQuick(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m);
int BigNumModSubQuick(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m);
int BigNumModMul(BigNum* r, const BigNum* a, const BigNum* b, const BigNum* m);
int BigNumModSqr(BigNum* r, const BigNum* a, const BigNum* m);
int BigNumModLShift1Quick(BigNum* r, const BigNum* a, const BigNum* m);
int BigNumModLShiftNQuick(BigNum* r, const BigNum* a, int n, const BigNum* m);
int BigNumGcd(BigNum* r, const BigNum* a, const BigNum* b);
BigNum* BigNumModInverse(BigNum* r, const BigNum* a, const BigNum* n);

void MontCtxInit(MontCtx* mont);
int MontCtxSet(MontCtx* mont, const BigNum* m);
int MontCtxSetLocked(MontCtx** slot, int lock, const BigNum* m);
int BigNumModMulMont(BigNum* r, const BigNum* a, const BigNum* b, MontCtx* mont);
int BigNumFromMont(BigNum* r, const BigNum* a, MontCtx* mont);
int BigNumFromMontWord(BigNum* r, BigNum* a, MontCtx* mont);
int BigNumModExpMont(BigNum* r, const BigNum* a, const BigNum* p, const BigNum* m, MontCtx* mont);
int BigNumModExpMontConstTime(BigNum* r, const BigNum* a, const BigNum* p, const BigNum* m,
                              MontCtx* mont);
int WordsMulMont(uint32_t* r, const uint32_t* a, const uint32_t* b, const uint32_t* np,
                 const uint32_t* n0, int num);
