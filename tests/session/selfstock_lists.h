// Generated self-selected stock lists for the tests.
#pragma once

#include <cstdio>
#include <string>

// A list of exactly nBytes bytes (at least 3): ten-byte code lines and one
// filler line.
inline std::string MakeStockList(size_t nBytes) {
    size_t nLines = nBytes / 10, nRest = nBytes % 10;
    if (nRest != 0 && nRest < 3) {
        --nLines;
        nRest += 10;
    }
    std::string str;
    char sz[32];
    for (size_t i = 0; i < nLines; ++i) {
        snprintf(sz, sizeof(sz), "SZ%06u\r\n", (unsigned)i);
        str += sz;
    }
    if (nRest != 0) str += std::string(nRest - 2, 'X') + "\r\n";
    return str;
}
