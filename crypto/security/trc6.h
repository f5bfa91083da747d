// RC6 with 32-bit words: 128-bit blocks whose four words A, B, C, D are
// stored big-endian, unlike the published little-endian layout; peers read
// and write blocks this way.
#pragma once

#include "tblocktrans.h"
#include "trc5.h"

class TRC6 : public TBlockTransformation {
public:
    TRC6(const BYTE* key, int keyLength, int rounds);
    ~TRC6() override;

    void EncryptBlock(const BYTE* input, BYTE* output) override;
    void DecryptBlock(const BYTE* input, BYTE* output) override;
    unsigned int BlockSize() override { return 16; }

private:
    int m_rounds;
    int m_tableSize;  // 2 * rounds + 4
    DWORD m_S[2 * kRc5MaxRounds + 4];
};
