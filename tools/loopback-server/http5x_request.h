// Reading a family-14000 request: the HTTP request line and its
// "Connection" field, the 20-byte block header and the body (deciphered
// with the connection's triple-DES cipher when the block header says so),
// and the fields of the texts inside.
#pragma once

#include <cstdint>
#include <string>

#include "loopback/bytes.h"
#include "loopback/framing.h"

struct DesContext;

namespace loopback {

constexpr size_t kBlockHeader = 20;

enum class HttpRead {
    kNotOurs,         // not a POST request line: the connection ends
    kNoBlock,         // content shorter than a block header or not one
    kUndecipherable,  // enciphered body that does not decipher
    kCall,            // a call; its text is in HttpCall::text
};

struct HttpCall {
    std::string path;
    bool close = false;       // "Connection: Close" asked
    bool enciphered = false;  // block header byte 3 is 1
    std::string text;         // the body, deciphered, trailing zero fill cut
};

HttpRead ReadHttpCall(const Request& request, DesContext* cipher, HttpCall* call);

// URL-decoding, then base64-decoding; empty when either fails.
Bytes FromUrlBase64(const std::string& text);
// The number after "<name>=" in an '&'-separated text, 0 when absent.
uint32_t HttpParam(const std::string& text, const char* name);

}  // namespace loopback
