// Digest type 2: the SHA-1 rounds with every 32-bit word read least
// significant byte first (message words, the appended bit count and the
// digest words). Type 3 (TSHA1) is the standard SHA-1.
#pragma once

#include "thashmodule.h"

class TSHA : public TIteratedHash<unsigned int> {
public:
    TSHA();
    void Final(BYTE* digest) override;
    void Init() override;
    // Compresses the words of a block as they lie in memory.
    void HashBlock(const unsigned int* block) override;

protected:
    void HashBlocks(const BYTE* blocks, size_t count) override;
};
