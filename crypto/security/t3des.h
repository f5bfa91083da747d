// DES family object: one DES context keyed from key bytes read as a key text.
#pragma once

#include "tblocktrans.h"
#include "tdes.h"

class T3DES : public TBlockTransformation {
public:
    // DesInitWithLength: the key is read as a text of at most 259 characters
    // ending at its first zero byte.
    T3DES(DWORD desMode, const BYTE* key, int keyLength);
    ~T3DES() override;

    void EncryptBlock(const BYTE* input, BYTE* output) override;
    void DecryptBlock(const BYTE* input, BYTE* output) override;
    // The unit length of the DES mode: 8, 8, 16 or 24.
    unsigned int BlockSize() override;

protected:
    void EncryptBlocks(const BYTE* input, BYTE* output, DWORD count) override;
    void DecryptBlocks(const BYTE* input, BYTE* output, DWORD count) override;

private:
    DesContext m_ctx;
};
