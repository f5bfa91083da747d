// Digest type 0: MD2 (RFC 1319).
#pragma once

#include "thashmodule.h"

class TMD2 : public THashModule {
public:
    TMD2();
    void Update(const BYTE* data, DWORD length) override;
    void Final(BYTE* digest) override;
    DWORD DigestSize() override { return 16; }

private:
    void ProcessBlock(const BYTE* block);

    unsigned int m_workSize;
    // The state X, the block being processed, X XOR block and the checksum C.
    BYTE m_work[64];
    unsigned int m_count;  // bytes waiting in the block (0 to 15)
};
