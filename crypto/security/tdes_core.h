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
// One 8-byte block in place (big-endian words).
void DesCryptBlock(BYTE* block, const DWORD* schedule);
