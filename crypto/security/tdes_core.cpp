// Single DES: the tables of FIPS 46-3 folded into combined S-box and
// permutation lookups at compile time, the key schedule and the block
// transform.
#include "tdes_core.h"

#include <cstring>

namespace {

// The eight S-boxes, row by row.
constexpr BYTE kSBox[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// The permutation P applied to the S-box outputs (bit numbers from 1, most
// significant first).
constexpr BYTE kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                         2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Permuted choices 1 and 2 of the key schedule, and the rotations per round.
constexpr BYTE kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                           10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                           63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                           14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr BYTE kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                           26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                           51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr BYTE kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr DesSPTables MakeSP() {
    DesSPTables t{};
    for (int j = 0; j < 8; ++j) {
        for (int v = 0; v < 64; ++v) {
            int row = ((v >> 4) & 2) | (v & 1);
            int col = (v >> 1) & 15;
            DWORD s = (DWORD)kSBox[j][row * 16 + col] << (28 - 4 * j);
            DWORD out = 0;
            for (int i = 0; i < 32; ++i) {
                out |= ((s >> (32 - kP[i])) & 1u) << (31 - i);
            }
            t.sp[j][v] = out;
        }
    }
    return t;
}

}  // namespace

constexpr DesSPTables kDesSP = MakeSP();

void DesBuildSchedule(const BYTE* key, DWORD* schedule, bool decrypt) {
    unsigned long long k = 0;
    for (int i = 0; i < 8; ++i) k = (k << 8) | key[i];
    unsigned long long cd = 0;  // C in bits 55..28, D in bits 27..0
    for (int i = 0; i < 56; ++i) cd = (cd << 1) | ((k >> (64 - kPC1[i])) & 1);
    DWORD c = (DWORD)(cd >> 28), d = (DWORD)(cd & 0x0fffffff);

    for (int round = 0; round < 16; ++round) {
        int s = kShifts[round];
        c = ((c << s) | (c >> (28 - s))) & 0x0fffffff;
        d = ((d << s) | (d >> (28 - s))) & 0x0fffffff;
        unsigned long long both = ((unsigned long long)c << 28) | d;
        BYTE group[8] = {};
        for (int i = 0; i < 48; ++i) {
            unsigned bit = (unsigned)((both >> (56 - kPC2[i])) & 1);
            group[i / 6] = (BYTE)((group[i / 6] << 1) | bit);
        }
        int slot = decrypt ? 15 - round : round;
        schedule[2 * slot] = ((DWORD)group[0] << 26) | ((DWORD)group[2] << 18) |
                             ((DWORD)group[4] << 10) | ((DWORD)group[6] << 2);
        schedule[2 * slot + 1] = ((DWORD)group[7] << 26) | ((DWORD)group[1] << 18) |
                                 ((DWORD)group[3] << 10) | ((DWORD)group[5] << 2);
    }
}

void DesReverseSchedule(DWORD* schedule) {
    for (int i = 0, j = 15; i < j; ++i, --j) {
        DWORD a = schedule[2 * i], b = schedule[2 * i + 1];
        schedule[2 * i] = schedule[2 * j];
        schedule[2 * i + 1] = schedule[2 * j + 1];
        schedule[2 * j] = a;
        schedule[2 * j + 1] = b;
    }
}

void DesCryptWords(DWORD* left, DWORD* right, const DWORD* schedule) {
    DWORD w[2] = {*left, *right};
    DesCryptWordsN<1>(w, schedule);
    *left = w[0];
    *right = w[1];
}

void DesCryptBlock(BYTE* block, const DWORD* schedule) {
    DWORD l = ((DWORD)block[0] << 24) | ((DWORD)block[1] << 16) | ((DWORD)block[2] << 8) | block[3];
    DWORD r = ((DWORD)block[4] << 24) | ((DWORD)block[5] << 16) | ((DWORD)block[6] << 8) | block[7];
    DesCryptWords(&l, &r, schedule);
    for (int i = 0; i < 4; ++i) {
        block[i] = (BYTE)(l >> (24 - 8 * i));
        block[4 + i] = (BYTE)(r >> (24 - 8 * i));
    }
}
