// JSON documents in the shape of server answers (an array of records with
// numbers, names in Chinese, flags and nulls) of 1 MB and 5 MB, shared by
// the JSON benchmarks.
#pragma once

#include <string>

namespace {

// With bLongNames the members have names of 12 to 15 bytes (as many server
// answers have) instead of 4 to 6.
std::string MakeDocument(size_t nBytes, bool bLongNames = false) {
    static const char* const names[] = {"\xE9\x9D\x92\xE5\xB2\x9A\xE9\x93\xB6\xE8\xA1\x8C",
                                        "\xE4\xBA\x91\xE6\xA0\x96\xE9\x93\xB6\xE8\xA1\x8C",
                                        "Lanshan Distillery", "\xE8\xBF\x9C\xE6\x8B\x93"};
    std::string text = "{\"code\": 0, \"msg\": \"ok\", \"rows\": [\n";
    for (int i = 0; text.size() < nBytes; ++i) {
        if (i > 0) text += ",\n";
        std::string n = std::to_string(i);
        text += std::string(bLongNames ? "{\"securitySymbol\": \"" : "{\"symbol\": \"") +
                std::to_string(600000 + i) +
                (bLongNames ? "\", \"securityName\": \"" : "\", \"name\": \"") + names[i % 4] +
                (bLongNames ? "\", \"lastTradedPrice\": " : "\", \"last\": ") +
                std::to_string(i % 97) + "." + std::to_string(i % 100) +
                ", \"change\": -0." + std::to_string(i % 9) +
                (bLongNames ? ", \"tradedVolume\": " : ", \"volume\": ") +
                std::to_string(15234800 + i * 7) +
                ", \"halted\": " + (i % 5 ? "false" : "true") +
                ", \"note\": " + (i % 3 ? "null" : "\"line \\\"" + n + "\\\"\\n\"") +
                ", \"bids\": [" + n + ", " + std::to_string(i * 3) + ", 7.5]}";
    }
    return text + "\n], \"total\": 1}";
}

// The 5 MB document with long member names.
inline const std::string& LongNameDocument() {
    static const std::string five = MakeDocument(5 << 20, true);
    return five;
}

const std::string& Document(int nMegabytes) {
    static const std::string one = MakeDocument(1 << 20);
    static const std::string five = MakeDocument(5 << 20);
    return nMegabytes == 1 ? one : five;
}

}  // namespace
