// Fixtures of the trading tests: files of tests/data/trading.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "wintypes.h"

// Reads a hex fixture: pairs of hex digits, '#' to the line end a comment.
inline std::vector<BYTE> ReadHexFixture(const std::string& name) {
    std::ifstream in(std::string(CLIENT_TEST_DATA) + "/trading/" + name);
    std::vector<BYTE> out;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string w;
        while (words >> w) out.push_back((BYTE)std::stoul(w, nullptr, 16));
    }
    return out;
}
