// Answer capture for seed corpora: with LOOPBACK_CAPTURE_DIR set in the
// environment, every answer body the servers write is also saved, in clear
// and before compression, as a file of that folder (mode 0600: the answers
// carry tokens and account data) named
// "<side>-<function>-<n>" (n counts the answers of the process). Without
// the variable nothing is written. The fuzz targets of the client's answer
// readers take their seeds from these files.
#pragma once

#include <cstdint>
#include <vector>

namespace loopback {

void CaptureAnswer(const char* side, uint16_t function, const std::vector<uint8_t>& body);

}  // namespace loopback
