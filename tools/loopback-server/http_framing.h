// Request framing of family 14000: an HTTP/1.1 header text, then the content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace loopback {

// The header's length with its blank line, 0 while it is incomplete.
size_t HttpHeaderLength(const uint8_t* data, size_t size);
// The length of the request that starts the bytes: 0 while incomplete,
// kMalformed for a header past its limit or a "Content-Length" that is not
// a decimal number within the limit (negative, empty, with other characters
// or repeated with another value).
size_t HttpRequestLength(const uint8_t* data, size_t size);
// The value of a header field (name compared without regard to case,
// blanks around the value trimmed); false when absent.
bool HttpHeaderField(const std::string& header, const char* name, std::string* value);

}  // namespace loopback
