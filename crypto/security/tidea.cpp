// IDEA: key schedule, decryption-key inversion and the eight-round block
// transform over little-endian data words.
#include "tidea.h"

#include <cstring>

namespace {

// Multiplication modulo 65537, with 0 standing for 65536.
inline DWORD Mul(DWORD a, DWORD b) {
    if (a == 0) return (1 - b) & 0xffff;
    if (b == 0) return (1 - a) & 0xffff;
    DWORD p = a * b;
    DWORD lo = p & 0xffff, hi = p >> 16;
    return (lo - hi + (lo < hi ? 1 : 0)) & 0xffff;
}

// Multiplicative inverse modulo 65537 by the extended Euclidean algorithm;
// 0 (standing for 65536 = -1) and 1 are their own inverses.
DWORD MulInverse(DWORD x) {
    if (x <= 1) return x;
    long long r0 = 65537, r1 = x, t0 = 0, t1 = 1;
    while (r1 != 0) {
        long long q = r0 / r1;
        long long r2 = r0 - q * r1, t2 = t0 - q * t1;
        r0 = r1;
        r1 = r2;
        t0 = t1;
        t1 = t2;
    }
    if (t0 < 0) t0 += 65537;
    return (DWORD)t0 & 0xffff;
}

inline DWORD AddInverse(DWORD x) { return (0x10000 - x) & 0xffff; }

}  // namespace

TIDEA::TIDEA(const BYTE* key) {
    memcpy(m_key, key, 16);
    memset(m_schedule, 0, sizeof(m_schedule));
}

TIDEA::~TIDEA() {
    explicit_bzero(m_key, sizeof(m_key));
    explicit_bzero(m_schedule, sizeof(m_schedule));
}

void TIDEA::BuildSchedule(Schedule which) {
    // Encryption subkeys: the key as eight big-endian 16-bit words, then
    // the 128-bit key rotated left by 25 bits, eight words at a time.
    DWORD ek[52];
    BYTE k[16];
    memcpy(k, m_key, 16);
    for (int i = 0; i < 52; ++i) {
        int w = i % 8;
        if (i > 0 && w == 0) {
            // Rotate left by 25 = 3 bytes and 1 bit.
            BYTE r[16];
            for (int j = 0; j < 16; ++j) {
                r[j] = (BYTE)((k[(j + 3) % 16] << 1) | (k[(j + 4) % 16] >> 7));
            }
            memcpy(k, r, 16);
        }
        ek[i] = ((DWORD)k[2 * w] << 8) | k[2 * w + 1];
    }
    explicit_bzero(k, sizeof(k));

    if (which == kEncrypt) {
        memcpy(m_schedule, ek, sizeof(ek));
    } else {
        // Decryption subkeys: the rounds in reverse, multiplicative and
        // additive inverses, the two additive keys of the inner rounds
        // exchanged.
        DWORD* dk = m_schedule;
        for (int r = 0; r <= 8; ++r) {
            const DWORD* e = ek + 48 - 6 * r;
            bool inner = r > 0 && r < 8;
            dk[6 * r] = MulInverse(e[0]);
            dk[6 * r + 1] = AddInverse(inner ? e[2] : e[1]);
            dk[6 * r + 2] = AddInverse(inner ? e[1] : e[2]);
            dk[6 * r + 3] = MulInverse(e[3]);
            if (r < 8) {
                dk[6 * r + 4] = e[-2];
                dk[6 * r + 5] = e[-1];
            }
        }
    }
    explicit_bzero(ek, sizeof(ek));
    m_count = 52;
    m_which = which;
}

void TIDEA::CryptBlock(const BYTE* input, BYTE* output) const {
    DWORD x1 = input[0] | (input[1] << 8);
    DWORD x2 = input[2] | (input[3] << 8);
    DWORD x3 = input[4] | (input[5] << 8);
    DWORD x4 = input[6] | (input[7] << 8);
    const DWORD* z = m_schedule;
    for (int round = 0; round < 8; ++round, z += 6) {
        DWORD a = Mul(x1, z[0]);
        DWORD b = (x2 + z[1]) & 0xffff;
        DWORD c = (x3 + z[2]) & 0xffff;
        DWORD d = Mul(x4, z[3]);
        DWORD e = Mul(a ^ c, z[4]);
        DWORD f = Mul(((b ^ d) + e) & 0xffff, z[5]);
        e = (e + f) & 0xffff;
        x1 = a ^ f;
        x4 = d ^ e;
        x2 = c ^ f;
        x3 = b ^ e;
    }
    // The output transformation undoes the last round's exchange of the
    // middle words.
    DWORD y1 = Mul(x1, z[0]);
    DWORD y2 = (x3 + z[1]) & 0xffff;
    DWORD y3 = (x2 + z[2]) & 0xffff;
    DWORD y4 = Mul(x4, z[3]);
    const DWORD y[4] = {y1, y2, y3, y4};
    for (int i = 0; i < 4; ++i) {
        output[2 * i] = (BYTE)y[i];
        output[2 * i + 1] = (BYTE)(y[i] >> 8);
    }
}

void TIDEA::EncryptBlock(const BYTE* input, BYTE* output) {
    if (m_which != kEncrypt) BuildSchedule(kEncrypt);
    CryptBlock(input, output);
}

void TIDEA::DecryptBlock(const BYTE* input, BYTE* output) {
    if (m_which != kDecrypt) BuildSchedule(kDecrypt);
    CryptBlock(input, output);
}
