// The crypto kit's block-cipher interface and its whole-buffer format.
//
// An enciphered buffer is the input cut into whole blocks, the last one
// filled up with zero bytes, each enciphered on its own (ECB), followed by the
// plaintext length as an unsigned 32-bit little-endian count. Both ends of a
// session speak this format.
#pragma once

#include "talgobase.h"
#include "wintypes.h"

class TBlockTransformation : public TAlgoBase {
public:
    ~TBlockTransformation() override {}

    // Transform one block; input and output may be the same block.
    virtual void EncryptBlock(const BYTE* input, BYTE* output) = 0;
    virtual void DecryptBlock(const BYTE* input, BYTE* output) = 0;
    virtual unsigned int BlockSize() = 0;

    // Enciphers `length` bytes into `output` (which may be `input`). Returns
    // the bytes written (whole blocks plus the 4-byte trailer), 0 for an
    // empty input, -1 when that exceeds `capacity`. The input is only read.
    int Encrypt(const BYTE* input, DWORD length, BYTE* output, DWORD capacity);
    // Deciphers an enciphered buffer into `output` (which may be `input`).
    // Returns the plaintext length m; 0 for an empty input; -1 for a
    // malformed buffer or when m exceeds `capacity`. The zero fill of the
    // last block follows the m bytes as far as `capacity` allows; nothing is
    // written past it.
    int Decrypt(const BYTE* input, DWORD length, BYTE* output, DWORD capacity);

    // Largest block size of any cipher of the kit.
    static constexpr unsigned int kMaxBlockSize = 32;

protected:
    // Transform `count` consecutive blocks (input and output may be the same
    // buffer). The defaults call the block operations one by one; ciphers
    // whose kits take whole buffers override them to hand over all blocks
    // in one call.
    virtual void EncryptBlocks(const BYTE* input, BYTE* output, DWORD count);
    virtual void DecryptBlocks(const BYTE* input, BYTE* output, DWORD count);
};
