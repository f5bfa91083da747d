// IDEA: published IDEA with its 16-bit data words stored little-endian
// (byte 0 least significant), unlike the published big-endian layout; the
// 16 key bytes are read as published. Peers read and write blocks this way.
#pragma once

#include "tblocktrans.h"

class TIDEA : public TBlockTransformation {
public:
    // Keeps exactly 16 key bytes.
    explicit TIDEA(const BYTE* key);
    ~TIDEA() override;

    // One working schedule is kept, for the direction last used: a block
    // call in the other direction rebuilds it first (key expansion, and for
    // deciphering the inversion of the 52 subkeys), so a whole-buffer call
    // pays that at most once.
    void EncryptBlock(const BYTE* input, BYTE* output) override;
    void DecryptBlock(const BYTE* input, BYTE* output) override;
    unsigned int BlockSize() override { return 8; }

private:
    enum Schedule { kNone, kEncrypt, kDecrypt };
    void BuildSchedule(Schedule which);
    void CryptBlock(const BYTE* input, BYTE* output) const;

    BYTE m_key[16];
    DWORD m_schedule[52];
    int m_count = 0;  // entries of m_schedule in use
    Schedule m_which = kNone;
};
