// Fast reductions modulo the five NIST field primes (FIPS 186-4, D.2), for
// products of two reduced field elements: rearranged input words are added
// and subtracted, a multiple of p removes the carry, and the last subtraction
// is selected by mask. Other inputs take the general remainder.
#pragma once

#include "bignum.h"

// r = a mod p in [0, p) for the function's own prime; r may be a. The third
// argument gives all five the signature of a curve group's field reduction;
// it is not read.
int BigNumNistModP192(BigNum* r, const BigNum* a, const BigNum* m);
int BigNumNistModP224(BigNum* r, const BigNum* a, const BigNum* m);
int BigNumNistModP256(BigNum* r, const BigNum* a, const BigNum* m);
int BigNumNistModP384(BigNum* r, const BigNum* a, const BigNum* m);
int BigNumNistModP521(BigNum* r, const BigNum* a, const BigNum* m);

using BigNumNistModFunc = int (*)(BigNum* r, const BigNum* a, const BigNum* m);

// The reduction for the prime p, compared with P-192, P-224, P-256, P-384 and
// P-521 in that order; null when p is none of them. A curve group binds its
// field reduction with this when its curve is set up.
BigNumNistModFunc BigNumNistModForPrime(const BigNum* p);
