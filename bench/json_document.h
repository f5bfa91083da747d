// JSON documents in the shape of server answers (an array of records with
// numbers, names in Chinese, flags and nulls) of 1 MB and 5 MB, shared by
// the JSON benchmarks.
#pragma once

#include <string>

namespace {

std::string MakeDocument(size_t nBytes) {
    static const char* const names[] = {"\xE9\x9D\x92\xE5\xB2\x9A\xE9\x93\xB6\xE8\xA1\x8C",
                                        "\xE4\xBA\x91\xE6\xA0\x96\xE9\x93\xB6\xE8\xA1\x8C",
                                        "Lanshan Distillery", "\xE8\xBF\x9C\xE6\x8B\x93"};
    std::string text = "{\"code\": 0, \"msg\": \"ok\", \"rows\": [\n";
    for (int i = 0; text.size() < nBytes; ++i) {
        if (i > 0) text += ",\n";
        std::string n = std::to_string(i);
        text += "{\"symbol\": \"" + std::to_string(600000 + i) + "\", \"name\": \"" + names[i % 4] +
                "\", \"last\": " + std::to_string(i % 97) + "." + std::to_string(i % 100) +
                ", \"change\": -0." + std::to_string(i % 9) +
                ", \"volume\": " + std::to_string(15234800 + i * 7) +
                ", \"halted\": " + (i % 5 ? "false" : "true") +
                ", \"note\": " + (i % 3 ? "null" : "\"line \\\"" + n + "\\\"\\n\"") +
                ", \"bids\": [" + n + ", " + std::to_string(i * 3) + ", 7.5]}";
    }
    return text + "\n], \"total\": 1}";
}

const std::string& Document(int nMegabytes) {
    static const std::string one = MakeDocument(1 << 20);
    static const std::string five = MakeDocument(5 << 20);
    return nMegabytes == 1 ? one : five;
}

}  // namespace
