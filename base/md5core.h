// The MD5 compression function (RFC 1321), shared by the base library's MD5
// helpers and the crypto kit's MD5 digest object.
//
// The rounds are always the standard ones; the two entry points differ only in
// how the 32-bit words of a block are read from its bytes: least significant
// byte first (standard MD5) or most significant byte first (the crypto kit's
// digest type 1).
#pragma once

#include <cstddef>
#include <cstdint>

// The standard initial chaining values A, B, C, D.
void Md5InitState(uint32_t state[4]);

// Compresses `count` consecutive 64-byte blocks, words little-endian.
void Md5CompressBlocks(uint32_t state[4], const uint8_t* blocks, size_t count);

// Compresses `count` consecutive 64-byte blocks, words big-endian.
void Md5CompressBlocksBE(uint32_t state[4], const uint8_t* blocks, size_t count);

// Compresses one block given as sixteen words already in host order.
void Md5CompressWords(uint32_t state[4], const uint32_t words[16]);
