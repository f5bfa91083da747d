// Incremental standard SHA-1 (FIPS 180-4) for the random pool: initialise,
// add bytes, finish into 20 bytes. The compression is the kit's shared one.
#pragma once

#include <cstddef>
#include <cstdint>

struct RandPoolSha1 {
    uint32_t state[5];
    uint64_t length;  // bytes added so far
    uint8_t block[64];
    size_t used;  // bytes waiting in block
};

void RandPoolSha1Init(RandPoolSha1* c);
void RandPoolSha1Update(RandPoolSha1* c, const void* data, size_t length);
void RandPoolSha1Final(RandPoolSha1* c, uint8_t digest[20]);
