// Packet framing of the server side of families 11 and 14.
//
// Family 11: requests and answers share one 14-byte little-endian header
// (flags, request number, option length, packed length, raw length, function,
// message type, completion byte), then the option area, then the body.
// Family 14: requests carry a 12-byte header (flags, request number, option
// length, packed length, raw length, function); answers a 16-byte header
// (four free bytes, flags, request number, a free byte, function, packed
// length, raw length) and no option area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace loopback {

enum class Family { k11 = 11, k14 = 14, k14000 = 14000 };

constexpr size_t kHeader11 = 14;
constexpr size_t kRequestHeader14 = 12;
constexpr size_t kAnswerHeader14 = 16;

struct Request {
    uint8_t flags = 0;  // first header byte: kind, compression and cipher bits
    uint32_t request = 0;
    uint16_t function = 0;
    uint16_t raw_length = 0;
    uint8_t msg_type = 0;      // family 11 only
    uint8_t completion = 100;  // family 11 only
    std::vector<uint8_t> option;
    std::vector<uint8_t> body;
};

struct Answer {
    uint32_t request = 0;
    uint16_t function = 0;
    uint8_t flags = 0;  // kind, compression and cipher bits (family 14: byte 4)
    uint8_t msg_type = 0;
    uint8_t completion = 100;
    std::vector<uint8_t> option;  // family 11 only
    std::vector<uint8_t> body;
    // Raw length written in the header; the body length when unset.
    int32_t raw_length = -1;
};

// RequestLength of bytes that can never become a request (an HTTP header
// that is too long or whose content length is not a number in range): the
// server closes such a connection.
constexpr size_t kMalformed = static_cast<size_t>(-1);
// The longest HTTP header text and content a family-14000 request may have.
constexpr size_t kHttpHeaderMax = 8192;
constexpr size_t kHttpContentMax = 1 << 20;

// The size of the request packet that starts the bytes: 0 while its header
// is incomplete, kMalformed when it cannot be a request.
size_t RequestLength(Family family, const uint8_t* data, size_t size);
// Reads one whole request packet (size from RequestLength).
Request ParseRequest(Family family, const uint8_t* data, size_t size);
// The request packet of a request (what a client sends), for tests that
// speak to the server directly.
std::vector<uint8_t> EncodeRequest(Family family, const Request& request);
// The wire form of an answer. The packed length written is the body's
// length plus nLengthDelta (which a fault uses to lie about it), cut to 16
// bits.
std::vector<uint8_t> EncodeAnswer(Family family, const Answer& answer, int length_delta = 0);
// The header size of an answer of the family.
size_t AnswerHeaderSize(Family family);
// The text of an HTTP/1.1 answer "200 OK" carrying the content, with
// "Connection: close" or "Connection: Keep-Alive".
std::string HttpAnswer(const std::vector<uint8_t>& content, bool close);
// A family-11 error answer (function 100): the code at body offset 6 and the
// text at offset 12; family 14 (function 4200): at offsets 16 and 22.
Answer ErrorAnswer(Family family, uint32_t request, uint32_t code, const char* text);

}  // namespace loopback
