// Small helpers shared by the digest tests.
#pragma once

#include <string>
#include <vector>

#include "hex.h"
#include "wintypes.h"

inline std::string DigestHex(const BYTE* d, size_t n) { return testsupport::HexLower(d, n); }

// Deterministic bytes that are not periodic over a block.
inline std::vector<BYTE> DigestPattern(size_t n) {
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>((i * 131 + 7) ^ (i >> 8));
    return v;
}
