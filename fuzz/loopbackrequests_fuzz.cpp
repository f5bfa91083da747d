// The loopback server's request readers over arbitrary bytes: the family-11
// and HTTP request framing cut in chunks, the HTTP calls read from each
// request (request line, "Connection" field, block header, triple-DES body)
// and the fields of their texts, the account check's text, and body
// decoding at every cipher and compression code. Nothing may be read
// outside the input, and every length a reader reports must lie within it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "loopback/accounts.h"
#include "loopback/framing.h"
#include "loopback/protection.h"
#include "http5x_request.h"
#include "tdes.h"

namespace {

// What the HTTP server reads from a request, with the cipher it starts with.
void HttpCall(const loopback::Request& request) {
    DesContext cipher;
    DesInit(&cipher, "LOOP-+2026=00", 3);
    loopback::HttpCall call;
    if (loopback::ReadHttpCall(request, &cipher, &call) != loopback::HttpRead::kCall) return;
    for (const char* name : {"FUNCTYPE", "FUNCID", "BRANCHID"})
        loopback::HttpParam(call.text, name);
    if (call.text.compare(0, 5, "skey=") == 0) loopback::FromUrlBase64(call.text.substr(5));
}

void Frame(loopback::Family family, const uint8_t* data, size_t size) {
    size_t offset = 0;
    while (offset < size) {
        const size_t length = loopback::RequestLength(family, data + offset, size - offset);
        if (length == loopback::kMalformed || length == 0 || length > size - offset) return;
        const loopback::Request r = loopback::ParseRequest(family, data + offset, length);
        if (r.option.size() + r.body.size() > length) __builtin_trap();
        if (family == loopback::Family::k14000) HttpCall(r);
        offset += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Frame(loopback::Family::k11, data, size);
    Frame(loopback::Family::k14000, data, size);
    loopback::ParseCheckAcc(std::string(reinterpret_cast<const char*>(data), size));
    if (size >= 3) {
        static loopback::Protection* protection = [] {
            auto* p = new loopback::Protection;
            p->SetBlowfishKey("0123456789ABCDEF");
            p->SetSessionKey(loopback::SessionSettings{}, loopback::Bytes(32, 'k'));
            return p;
        }();
        const loopback::Bytes body(data + 3, data + size);
        protection->Decode(data[0], body, static_cast<size_t>(data[1] | (data[2] << 8)));
    }
    return 0;
}
