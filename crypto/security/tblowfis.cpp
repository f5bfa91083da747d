// TBLOWFIS: Blowfish behind the block-cipher interface.
#include "tblowfis.h"

#include <cstring>

TBLOWFIS::TBLOWFIS(const BYTE* key, SHORT keyLength) { BlowfishInit(&m_ctx, key, keyLength); }

TBLOWFIS::~TBLOWFIS() { explicit_bzero(&m_ctx, sizeof(m_ctx)); }

void TBLOWFIS::EncryptBlock(const BYTE* input, BYTE* output) { EncryptBlocks(input, output, 1); }

void TBLOWFIS::DecryptBlock(const BYTE* input, BYTE* output) { DecryptBlocks(input, output, 1); }

void TBLOWFIS::EncryptBlocks(const BYTE* input, BYTE* output, DWORD count) {
    DWORD n = count * 8;
    if (output != input) memmove(output, input, n);
    BlowfishEncrypt(&m_ctx, output, n);
}

void TBLOWFIS::DecryptBlocks(const BYTE* input, BYTE* output, DWORD count) {
    DWORD n = count * 8;
    if (output != input) memmove(output, input, n);
    BlowfishDecrypt(&m_ctx, output, n);
}
