// SHA-1 compression (FIPS 180-4) over whole 64-byte blocks, in the standard
// big-endian word order and in the little-endian order of the iterated
// family's SHA-1 object. Uses the CPU's SHA extensions when present.
#pragma once

#include <cstddef>
#include <cstdint>

void Sha1InitState(uint32_t state[5]);
void Sha1CompressBlocks(uint32_t state[5], const uint8_t* blocks, size_t count);
void Sha1CompressBlocksLE(uint32_t state[5], const uint8_t* blocks, size_t count);

// The accelerated forms; callers go through the two functions above.
void Sha1CompressBlocksNI(uint32_t state[5], const uint8_t* blocks, size_t count,
                          bool littleEndianWords);
