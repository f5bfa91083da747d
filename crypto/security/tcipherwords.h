// Word loads, stores and rotations shared by the kit's block ciphers.
#pragma once

#include "wintypes.h"

// Rotations by n mod 32, in the form compilers turn into one instruction.
inline DWORD Rotl32(DWORD x, DWORD n) { return (x << (n & 31)) | (x >> ((32 - n) & 31)); }
inline DWORD Rotr32(DWORD x, DWORD n) { return (x >> (n & 31)) | (x << ((32 - n) & 31)); }

inline DWORD LoadBE32(const BYTE* p) {
    return ((DWORD)p[0] << 24) | ((DWORD)p[1] << 16) | ((DWORD)p[2] << 8) | p[3];
}

inline void StoreBE32(BYTE* p, DWORD v) {
    p[0] = (BYTE)(v >> 24);
    p[1] = (BYTE)(v >> 16);
    p[2] = (BYTE)(v >> 8);
    p[3] = (BYTE)v;
}

inline DWORD LoadLE32(const BYTE* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

inline void StoreLE32(BYTE* p, DWORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
    p[2] = (BYTE)(v >> 16);
    p[3] = (BYTE)(v >> 24);
}
