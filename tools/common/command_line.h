// The command-line reading the tool programs share: "--help" or "-h", and
// options that each take the argument after them as their value.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace tools {

// A decimal number of at most 10 digits within [low, high]; false for
// anything else (signs, blanks and other bytes included).
inline bool ParseDecimal(const std::string& text, uint64_t low, uint64_t high, uint64_t* value) {
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const uint64_t v = std::strtoull(text.c_str(), nullptr, 10);
    if (v < low || v > high) return false;
    *value = v;
    return true;
}

// The value of a port option within [low, 65535] into *port; false with
// "<option>: not a port: <value>" in *error for anything else.
inline bool ParsePort(const std::string& option, const std::string& value, uint64_t low,
                      uint16_t* port, std::string* error) {
    uint64_t n = 0;
    if (!ParseDecimal(value, low, 65535, &n)) {
        *error = option + ": not a port: " + value;
        return false;
    }
    *port = static_cast<uint16_t>(n);
    return true;
}

// Walks argv: "--help" and "-h" set *help; every other argument must be one
// of `valued` and have a value after it, which `take(name, value)` checks
// and stores (false with *error set to stop). False with *error for an
// unknown option or a missing value.
template <typename Take>
bool ReadOptions(int argc, char** argv, std::span<const char* const> valued, bool* help,
                 std::string* error, Take&& take) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            *help = true;
            continue;
        }
        bool known = false;
        for (const char* name : valued) known = known || arg == name;
        if (!known) {
            *error = "unknown option " + arg;
            return false;
        }
        if (i + 1 >= argc) {
            *error = arg + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (!take(arg, value)) return false;
    }
    return true;
}

}  // namespace tools
