// T3DES: the DES family behind the block-cipher interface.
#include "t3des.h"

#include <cstring>

T3DES::T3DES(DWORD desMode, const BYTE* key, int keyLength) {
    DesInitWithLength(&m_ctx, key, keyLength, desMode);
}

T3DES::~T3DES() { explicit_bzero(&m_ctx, sizeof(m_ctx)); }

void T3DES::EncryptBlock(const BYTE* input, BYTE* output) { EncryptBlocks(input, output, 1); }

void T3DES::DecryptBlock(const BYTE* input, BYTE* output) { DecryptBlocks(input, output, 1); }

unsigned int T3DES::BlockSize() { return DesKeyLength(&m_ctx); }

void T3DES::EncryptBlocks(const BYTE* input, BYTE* output, DWORD count) {
    DWORD n = count * BlockSize();
    if (output != input) memmove(output, input, n);
    DesEncrypt(&m_ctx, output, n);
}

void T3DES::DecryptBlocks(const BYTE* input, BYTE* output, DWORD count) {
    DWORD n = count * BlockSize();
    if (output != input) memmove(output, input, n);
    DesDecrypt(&m_ctx, output, n);
}
