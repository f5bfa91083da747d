// Random pool: a 1,023-byte state stirred with SHA-1, in which added data is
// mixed and from which output is drawn ten bytes at a time, and the random
// big numbers drawn from it. Each operation that needs randomness keeps a
// zero-filled pool in its own frame; the pool seeds itself from the kernel's
// random source on its first draw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bignum.h"

constexpr int RANDPOOL_STATE_SIZE = 1023;
constexpr int RANDPOOL_DIGEST_LENGTH = 20;
constexpr double RANDPOOL_ENTROPY_NEEDED = 32.0;

struct RandPool {
    int32_t state_num;    // state bytes in use
    int32_t state_index;  // where the next addition or draw starts
    uint8_t state[RANDPOOL_STATE_SIZE + RANDPOOL_DIGEST_LENGTH];
    uint8_t md[RANDPOOL_DIGEST_LENGTH];  // chaining digest
    int64_t md_count[2];                 // [0] draws, [1] added 20-byte pieces
    double entropy;                      // estimate of the entropy added, in bytes
    int32_t initialized;                 // 1 once the pool has seeded itself
};

// Fills `out` from the kernel's random source (getrandom), the seed of every
// random value of the kit; false when the kernel cannot deliver.
bool RandKernelBytes(uint8_t* out, size_t length);

void RandPoolAdd(const void* data, int length, RandPool* pool, double entropy);
int RandPoolBytes(uint8_t* out, int count, RandPool* pool);
int RandPoolPseudoBytes(uint8_t* out, int count, RandPool* pool);

// top: 1 sets the two highest bits, 0 the highest, −1 neither; bottom 1
// makes the number odd. At most 4,160 bits.
int BigNumRandBits(int pseudo, BigNum* r, int bits, int top, int bottom, RandPool* pool);
int BigNumRand(BigNum* r, int bits, int top, int bottom, RandPool* pool);
int BigNumPseudoRand(BigNum* r, int bits, int top, int bottom, RandPool* pool);
// Uniform in [0, range).
int BigNumRandRangeWith(int pseudo, BigNum* r, const BigNum* range, RandPool* pool);
int BigNumRandRange(BigNum* r, const BigNum* range, RandPool* pool);
int BigNumPseudoRandRange(BigNum* r, const BigNum* range, RandPool* pool);
