// Blowfish object: one Blowfish context behind the block-cipher interface.
#pragma once

#include "tblocktrans.h"
#include "tblowfish.h"

class TBLOWFIS : public TBlockTransformation {
public:
    // Keys with BlowfishInit; the length is a signed 16-bit count of at
    // least 1 (a shorter key leaves the object unkeyed; see IsKeyed).
    TBLOWFIS(const BYTE* key, SHORT keyLength);
    ~TBLOWFIS() override;

    void EncryptBlock(const BYTE* input, BYTE* output) override;
    void DecryptBlock(const BYTE* input, BYTE* output) override;
    unsigned int BlockSize() override { return 8; }

    bool IsKeyed() const { return m_ctx.keyed != 0; }

protected:
    void EncryptBlocks(const BYTE* input, BYTE* output, DWORD count) override;
    void DecryptBlocks(const BYTE* input, BYTE* output, DWORD count) override;

private:
    BlowfishContext m_ctx;
};
