// Single-DES block transform and key schedule (FIPS 46-3), used by the DES
// family's context calls.
//
// A schedule is 32 words: for each of the 16 rounds, the 48-bit round key
// packed as two words of four 6-bit groups each, laid out to match how the
// round function extracts the expansion of the right half.
#pragma once

#include "wintypes.h"

// Builds the schedule of one 8-byte DES key; `decrypt` reverses the round
// order. Parity bits are ignored.
void DesBuildSchedule(const BYTE* key, DWORD* schedule, bool decrypt);
// Reverses a schedule's round order: E(k) becomes D(k) and back.
void DesReverseSchedule(DWORD* schedule);
// One block, given as its big-endian left and right words, through the
// initial permutation, 16 rounds and the final permutation.
void DesCryptWords(DWORD* left, DWORD* right, const DWORD* schedule);

// SP[j][v]: S-box j applied to the 6-bit group v, placed at its nibble and
// put through the permutation P, so a round is eight lookups and XORs.
struct DesSPTables {
    DWORD sp[8][64];
};
extern const DesSPTables kDesSP;

namespace des_detail {

inline DWORD Rotr(DWORD x, int n) { return (x >> n) | (x << (32 - n)); }

// Delta swap of the bits of `a` selected by m << n with those of `b`
// selected by m; five of them form the initial permutation.
inline void PermOp(DWORD& a, DWORD& b, int n, DWORD m) {
    DWORD t = ((a >> n) ^ b) & m;
    b ^= t;
    a ^= t << n;
}

inline DWORD RoundF(DWORD r, const DWORD* k) {
    // Groups 0, 2, 4, 6 of the expansion E(r) sit at bits 26, 18, 10, 2 of
    // r rotated right by 1; groups 7, 1, 3, 5 at the same bits of r rotated
    // right by 5. The round key is packed to match.
    DWORD u = Rotr(r, 1) ^ k[0];
    DWORD t = Rotr(r, 5) ^ k[1];
    const auto& sp = kDesSP.sp;
    return sp[0][(u >> 26) & 63] ^ sp[2][(u >> 18) & 63] ^ sp[4][(u >> 10) & 63] ^
           sp[6][(u >> 2) & 63] ^ sp[7][(t >> 26) & 63] ^ sp[1][(t >> 18) & 63] ^
           sp[3][(t >> 10) & 63] ^ sp[5][(t >> 2) & 63];
}

}  // namespace des_detail

// N independent blocks (left and right words in w[2i], w[2i+1]) through
// one schedule, their rounds interleaved so the processor overlaps them.
template <int N>
inline void DesCryptWordsN(DWORD* w, const DWORD* schedule) {
    using namespace des_detail;
#pragma GCC unroll 4
    for (int b = 0; b < N; ++b) {
        DWORD& l = w[2 * b];
        DWORD& r = w[2 * b + 1];
        PermOp(l, r, 4, 0x0f0f0f0f);
        PermOp(l, r, 16, 0x0000ffff);
        PermOp(r, l, 2, 0x33333333);
        PermOp(r, l, 8, 0x00ff00ff);
        PermOp(l, r, 1, 0x55555555);
    }
    for (int i = 0; i < 32; i += 4) {
#pragma GCC unroll 4
        for (int b = 0; b < N; ++b) w[2 * b] ^= RoundF(w[2 * b + 1], schedule + i);
#pragma GCC unroll 4
        for (int b = 0; b < N; ++b) w[2 * b + 1] ^= RoundF(w[2 * b], schedule + i + 2);
    }
    // The halves leave the last round exchanged; the final permutation is
    // the initial one run backwards.
#pragma GCC unroll 4
    for (int b = 0; b < N; ++b) {
        DWORD l = w[2 * b], r = w[2 * b + 1];
        PermOp(r, l, 1, 0x55555555);
        PermOp(l, r, 8, 0x00ff00ff);
        PermOp(l, r, 2, 0x33333333);
        PermOp(r, l, 16, 0x0000ffff);
        PermOp(r, l, 4, 0x0f0f0f0f);
        w[2 * b] = r;
        w[2 * b + 1] = l;
    }
}
// One 8-byte block in place (big-endian words).
void DesCryptBlock(BYTE* block, const DWORD* schedule);
