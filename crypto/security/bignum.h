// Fixed-size signed big numbers: 260 words of 32 bits, never on the heap.
//
// Every number, temporary and table lives in its caller's record or on the
// stack. Functions that can fail return 1 for success and 0 for failure (or a
// pointer to their result and null); comparisons return negative, zero or
// positive. A result that would need more than 260 words ends the process
// with exit status 1: that only happens through misuse inside the kit, since
// every entry point that reads numbers from outside checks their size first.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int BIGNUM_WORDS = 260;
constexpr int BIGNUM_BYTES = BIGNUM_WORDS * 4;
// Flag value set by BigNumInit; it changes nothing.
constexpr int BIGNUM_FLG_STATIC = 2;
// Marks a secret operand: division, inverse and exponentiation switch to
// their constant-time forms when an operand carries it.
constexpr int BIGNUM_FLG_CONSTTIME = 4;

struct BigNum {
    int32_t top;               // words in use; 0 for the value zero
    int32_t dmax;              // capacity in words, always BIGNUM_WORDS
    int32_t neg;               // 1 for a negative number
    int32_t flags;             // BIGNUM_FLG_* bits
    uint32_t d[BIGNUM_WORDS];  // magnitude, least significant word first
};

// Record set-up and plain accessors.
void BigNumInit(BigNum* r);
void BigNumClear(BigNum* r);
int BigNumSetWord(BigNum* r, uint32_t w);
BigNum* BigNumCopy(BigNum* r, const BigNum* a);
void BigNumSetNegative(BigNum* r, int flag);
inline bool BigNumIsZero(const BigNum* a) { return a->top == 0; }
inline bool BigNumIsOdd(const BigNum* a) { return a->top > 0 && (a->d[0] & 1) != 0; }
inline bool BigNumIsOne(const BigNum* a) { return a->top == 1 && a->d[0] == 1 && !a->neg; }
inline bool BigNumIsConstTime(const BigNum* a) { return (a->flags & BIGNUM_FLG_CONSTTIME) != 0; }

// Read-only constants: 1 and the five NIST field primes.
const BigNum* BigNumOne();
const BigNum* BigNumNistP192();
const BigNum* BigNumNistP224();
const BigNum* BigNumNistP256();
const BigNum* BigNumNistP384();
const BigNum* BigNumNistP521();

// Capacity: make sure r can hold `words` words (or `bits` bits); ends the
// process when it cannot. Returns r.
BigNum* BigNumExpandWords(BigNum* r, int words);
BigNum* BigNumExpandBits(BigNum* r, int bits);
// Drops leading zero words; a zero result is non-negative.
void BigNumNormalize(BigNum* r);

// Bits and comparison.
int BigNumBitsWord(uint32_t w);
int BigNumBits(const BigNum* a);
int BigNumIsBitSet(const BigNum* a, int n);
int BigNumSetBit(BigNum* r, int n);
int BigNumUCmp(const BigNum* a, const BigNum* b);
int BigNumCmp(const BigNum* a, const BigNum* b);
int WordsCmpBigNum(const uint32_t* words, int n, const BigNum* b);

// Big-endian byte conversion.
BigNum* BigNumFromBytes(const uint8_t* bytes, int length, BigNum* r);
int BigNumToBytes(const BigNum* a, uint8_t* out);

// Addition and subtraction.
int BigNumUAdd(BigNum* r, const BigNum* a, const BigNum* b);
int BigNumUSub(BigNum* r, const BigNum* a, const BigNum* b);
int BigNumAdd(BigNum* r, const BigNum* a, const BigNum* b);
int BigNumSub(BigNum* r, const BigNum* a, const BigNum* b);
int BigNumAddWord(BigNum* r, uint32_t w);
int BigNumSubWord(BigNum* r, uint32_t w);
uint32_t BigNumModWord(const BigNum* a, uint32_t w);

// Shifts.
int BigNumLShift1(BigNum* r, const BigNum* a);
int BigNumRShift1(BigNum* r, const BigNum* a);
int BigNumLShift(BigNum* r, const BigNum* a, int n);
int BigNumRShift(BigNum* r, const BigNum* a, int n);

// Multiplication, squaring and division.
int BigNumMul(BigNum* r, const BigNum* a, const BigNum* b);
int BigNumSqr(BigNum* r, const BigNum* a);
// r = a·b, squaring when a and b are the same record.
int BigNumMulOrSqr(BigNum* r, const BigNum* a, const BigNum* b);
int BigNumDiv(BigNum* dv, BigNum* rm, const BigNum* num, const BigNum* d);
int BigNumNnMod(BigNum* r, const BigNum* a, const BigNum* m);

// Word-array primitives (least significant word first, explicit length).
uint32_t WordsAdd(uint32_t* r, const uint32_t* a, const uint32_t* b, int n);
uint32_t WordsSub(uint32_t* r, const uint32_t* a, const uint32_t* b, int n);
uint32_t WordsMul(uint32_t* r, const uint32_t* a, int n, uint32_t w);
uint32_t WordsMulAdd(uint32_t* r, const uint32_t* a, int n, uint32_t w);
void WordsSqr(uint32_t* r, const uint32_t* a, int n);
uint32_t WordsDiv(uint32_t h, uint32_t l, uint32_t d);
void WordsMulComba8(uint32_t* r, const uint32_t* a, const uint32_t* b);
void WordsMulNormal(uint32_t* r, const uint32_t* a, int na, const uint32_t* b, int nb);
// r must have room for 2n words; tmp for 2n words of scratch.
void WordsSqrNormal(uint32_t* r, const uint32_t* a, int n, uint32_t* tmp);
