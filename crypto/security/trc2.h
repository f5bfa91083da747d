// RC2 (RFC 2268): 64-bit blocks of four 16-bit little-endian words.
#pragma once

#include "tblocktrans.h"

class TRC2 : public TBlockTransformation {
public:
    // Key of 1 to 128 bytes (longer keys are cut to 128; callers never pass
    // an empty one) and the effective key bits, 1 to 1024.
    TRC2(const BYTE* key, int keyLength, int effectiveBits);
    ~TRC2() override;

    void EncryptBlock(const BYTE* input, BYTE* output) override;
    void DecryptBlock(const BYTE* input, BYTE* output) override;
    unsigned int BlockSize() override { return 8; }

private:
    WORD m_K[64];  // the expanded key as 64 subkeys
};
