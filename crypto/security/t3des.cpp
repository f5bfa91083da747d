// T3DES: the DES family behind the block-cipher interface.
#include "t3des.h"

#include <cstring>

T3DES::T3DES(DWORD desMode, const BYTE* key, int keyLength) {
    DesInitWithLength(&m_ctx, key, keyLength, desMode);
}

T3DES::~T3DES() { explicit_bzero(&m_ctx, sizeof(m_ctx)); }

void T3DES::EncryptBlock(const BYTE* input, BYTE* output) {
    if (output != input) memcpy(output, input, BlockSize());
    DesEncrypt(&m_ctx, output, BlockSize());
}

void T3DES::DecryptBlock(const BYTE* input, BYTE* output) {
    if (output != input) memcpy(output, input, BlockSize());
    DesDecrypt(&m_ctx, output, BlockSize());
}

unsigned int T3DES::BlockSize() { return DesKeyLength(&m_ctx); }
