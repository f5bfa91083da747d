// RC5-32: key schedule and rounds, with big-endian block words.
#include "trc5.h"

#include <cstdlib>
#include <cstring>

#include "tcipherwords.h"

void Rc5KeySchedule(const BYTE* key, int keyLength, DWORD* S, int t) {
    if (key == nullptr || keyLength < 0) keyLength = 0;
    // c = max(1, ceil(b / 4)) key words; keys up to 256 bytes stay on the
    // stack, longer ones need the heap (and are cut to 256 bytes only if
    // that allocation fails).
    int c = keyLength > 0 ? (keyLength + 3) / 4 : 1;
    DWORD local[64] = {};
    DWORD* heap = c > 64 ? (DWORD*)calloc(c, sizeof(DWORD)) : nullptr;
    DWORD* L = heap != nullptr ? heap : local;
    if (heap == nullptr && c > 64) {
        c = 64;
        keyLength = 256;
    }
    for (int i = keyLength - 1; i >= 0; --i) L[i / 4] = (L[i / 4] << 8) | key[i];

    S[0] = 0xB7E15163u;
    for (int i = 1; i < t; ++i) S[i] = S[i - 1] + 0x9E3779B9u;
    DWORD A = 0, B = 0;
    int i = 0, j = 0;
    for (int k = 0, steps = 3 * (t > c ? t : c); k < steps; ++k) {
        A = S[i] = Rotl32(S[i] + A + B, 3);
        B = L[j] = Rotl32(L[j] + A + B, A + B);
        if (++i == t) i = 0;
        if (++j == c) j = 0;
    }
    explicit_bzero(L, c * sizeof(DWORD));
    free(heap);
}

TRC5::TRC5(const BYTE* key, int keyLength, int rounds)
    : m_rounds(Rc5Rounds(rounds)), m_tableSize(2 * m_rounds + 2) {
    Rc5KeySchedule(key, keyLength, m_S, m_tableSize);
}

TRC5::~TRC5() { explicit_bzero(m_S, sizeof(m_S)); }

void TRC5::EncryptBlock(const BYTE* input, BYTE* output) {
    DWORD A = LoadBE32(input) + m_S[0];
    DWORD B = LoadBE32(input + 4) + m_S[1];
    for (int i = 1; i <= m_rounds; ++i) {
        A = Rotl32(A ^ B, B) + m_S[2 * i];
        B = Rotl32(B ^ A, A) + m_S[2 * i + 1];
    }
    StoreBE32(output, A);
    StoreBE32(output + 4, B);
}

void TRC5::DecryptBlock(const BYTE* input, BYTE* output) {
    DWORD A = LoadBE32(input);
    DWORD B = LoadBE32(input + 4);
    for (int i = m_rounds; i >= 1; --i) {
        B = Rotr32(B - m_S[2 * i + 1], A) ^ A;
        A = Rotr32(A - m_S[2 * i], B) ^ B;
    }
    StoreBE32(output, A - m_S[0]);
    StoreBE32(output + 4, B - m_S[1]);
}
