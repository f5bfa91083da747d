// Little-endian writes of the trading packets' fields (reads go through
// CByteReader).
#pragma once

#include "wintypes.h"

inline void TcPut16(LPBYTE p, WORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
}
inline void TcPut32(LPBYTE p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = (BYTE)(v >> (8 * i));
}
