// Digest type 1: the MD5 rounds with every 32-bit word read most significant
// byte first (message words, the appended bit count and the digest words).
#pragma once

#include "thashmodule.h"

class TMD5 : public TIteratedHash<unsigned int> {
public:
    TMD5();
    void Final(BYTE* digest) override;
    void Init() override;
    // Takes the words of a block as they lie in memory and reads each one
    // most significant byte first.
    void HashBlock(const unsigned int* block) override;

protected:
    void HashBlocks(const BYTE* blocks, size_t count) override;
};
