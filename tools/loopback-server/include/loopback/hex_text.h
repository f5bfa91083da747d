// Hex texts of the loopback server's own: digests shown as text, salts,
// session keys and ticket names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace loopback {

// Two hex digits a byte, lower-case unless `upper`.
std::string HexText(const uint8_t* data, size_t size, bool upper = false);
// `digits` random hex digits from the system's random device.
std::string RandomHexText(size_t digits, bool upper = false);

}  // namespace loopback
