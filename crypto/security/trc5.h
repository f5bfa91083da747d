// RC5 with 32-bit words: 64-bit blocks whose two words A and B are stored
// big-endian (bytes 0-3 = A, most significant byte first), unlike RFC 2040's
// little-endian words; peers read and write blocks this way.
#pragma once

#include "tblocktrans.h"

// Most rounds RC5 and RC6 accept; counts are held to 0..255.
constexpr int kRc5MaxRounds = 255;
constexpr int Rc5Rounds(int rounds) {
    return rounds < 0 ? 0 : rounds > kRc5MaxRounds ? kRc5MaxRounds : rounds;
}

// The RC5 key schedule, shared with RC6: fills t subkeys from the key bytes
// (loaded little-endian into 32-bit words) with 3 * max(t, c) mixing steps.
void Rc5KeySchedule(const BYTE* key, int keyLength, DWORD* S, int t);

class TRC5 : public TBlockTransformation {
public:
    TRC5(const BYTE* key, int keyLength, int rounds);
    ~TRC5() override;

    void EncryptBlock(const BYTE* input, BYTE* output) override;
    void DecryptBlock(const BYTE* input, BYTE* output) override;
    unsigned int BlockSize() override { return 8; }

private:
    int m_rounds;
    int m_tableSize;  // 2 * rounds + 2
    DWORD m_S[2 * kRc5MaxRounds + 2];
};
