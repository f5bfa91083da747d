// RC6-32: the RC5 key schedule over 2r + 4 subkeys and the rounds with the
// quadratic function, with big-endian block words.
#include "trc6.h"

#include <cstring>

#include "tcipherwords.h"

TRC6::TRC6(const BYTE* key, int keyLength, int rounds)
    : m_rounds(Rc5Rounds(rounds)), m_tableSize(2 * m_rounds + 4) {
    Rc5KeySchedule(key, keyLength, m_S, m_tableSize);
}

TRC6::~TRC6() { explicit_bzero(m_S, sizeof(m_S)); }

void TRC6::EncryptBlock(const BYTE* input, BYTE* output) {
    DWORD A = LoadBE32(input), B = LoadBE32(input + 4);
    DWORD C = LoadBE32(input + 8), D = LoadBE32(input + 12);
    B += m_S[0];
    D += m_S[1];
    for (int i = 1; i <= m_rounds; ++i) {
        DWORD t = Rotl32(B * (2 * B + 1), 5);
        DWORD u = Rotl32(D * (2 * D + 1), 5);
        A = Rotl32(A ^ t, u) + m_S[2 * i];
        C = Rotl32(C ^ u, t) + m_S[2 * i + 1];
        DWORD a = A;
        A = B;
        B = C;
        C = D;
        D = a;
    }
    A += m_S[2 * m_rounds + 2];
    C += m_S[2 * m_rounds + 3];
    StoreBE32(output, A);
    StoreBE32(output + 4, B);
    StoreBE32(output + 8, C);
    StoreBE32(output + 12, D);
}

void TRC6::DecryptBlock(const BYTE* input, BYTE* output) {
    DWORD A = LoadBE32(input), B = LoadBE32(input + 4);
    DWORD C = LoadBE32(input + 8), D = LoadBE32(input + 12);
    C -= m_S[2 * m_rounds + 3];
    A -= m_S[2 * m_rounds + 2];
    for (int i = m_rounds; i >= 1; --i) {
        DWORD d = D;
        D = C;
        C = B;
        B = A;
        A = d;
        DWORD u = Rotl32(D * (2 * D + 1), 5);
        DWORD t = Rotl32(B * (2 * B + 1), 5);
        C = Rotr32(C - m_S[2 * i + 1], t) ^ u;
        A = Rotr32(A - m_S[2 * i], u) ^ t;
    }
    D -= m_S[1];
    B -= m_S[0];
    StoreBE32(output, A);
    StoreBE32(output + 4, B);
    StoreBE32(output + 8, C);
    StoreBE32(output + 12, D);
}
