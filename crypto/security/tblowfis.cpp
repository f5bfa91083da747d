// TBLOWFIS: Blowfish behind the block-cipher interface.
#include "tblowfis.h"

#include <cstring>

TBLOWFIS::TBLOWFIS(const BYTE* key, SHORT keyLength) { BlowfishInit(&m_ctx, key, keyLength); }

TBLOWFIS::~TBLOWFIS() { explicit_bzero(&m_ctx, sizeof(m_ctx)); }

void TBLOWFIS::EncryptBlock(const BYTE* input, BYTE* output) {
    if (output != input) memcpy(output, input, 8);
    BlowfishEncrypt(&m_ctx, output, 8);
}

void TBLOWFIS::DecryptBlock(const BYTE* input, BYTE* output) {
    if (output != input) memcpy(output, input, 8);
    BlowfishDecrypt(&m_ctx, output, 8);
}
