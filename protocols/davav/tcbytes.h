// Little-endian reads and writes of the trading packets' fields.
#pragma once

#include "wintypes.h"

inline WORD TcGet16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
inline DWORD TcGet32(const BYTE* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}
inline void TcPut16(LPBYTE p, WORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
}
inline void TcPut32(LPBYTE p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = (BYTE)(v >> (8 * i));
}
