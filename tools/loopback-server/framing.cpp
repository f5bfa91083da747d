// Packet framing of the server side of families 11 and 14.
#include "loopback/framing.h"

#include <cstring>

#include "http_framing.h"

namespace loopback {
namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

}  // namespace

size_t RequestLength(Family family, const uint8_t* data, size_t size) {
    if (family == Family::k14000) return HttpRequestLength(data, size);
    const size_t header = family == Family::k11 ? kHeader11 : kRequestHeader14;
    if (size < header) return 0;
    return header + data[5] + Get16(data + 6);
}

Request ParseRequest(Family family, const uint8_t* data, size_t size) {
    Request r;
    if (family == Family::k14000) {
        const size_t header = HttpHeaderLength(data, size);
        if (header == 0 || header > size) return r;
        r.option.assign(data, data + header);
        r.body.assign(data + header, data + size);
        return r;
    }
    const size_t header = family == Family::k11 ? kHeader11 : kRequestHeader14;
    if (size < header) return r;
    r.flags = data[0];
    r.request = Get32(data + 1);
    r.raw_length = Get16(data + 8);
    r.function = Get16(data + 10);
    if (family == Family::k11) {
        r.msg_type = data[12];
        r.completion = data[13];
    }
    const size_t option = data[5];
    const size_t packed = Get16(data + 6);
    if (header + option + packed > size) return r;
    r.option.assign(data + header, data + header + option);
    r.body.assign(data + header + option, data + header + option + packed);
    return r;
}

std::vector<uint8_t> EncodeRequest(Family family, const Request& request) {
    const size_t header = family == Family::k11 ? kHeader11 : kRequestHeader14;
    std::vector<uint8_t> out(header + request.option.size() + request.body.size());
    uint8_t* p = out.data();
    p[0] = request.flags;
    Put32(p + 1, request.request);
    p[5] = static_cast<uint8_t>(request.option.size());
    Put16(p + 6, static_cast<uint32_t>(request.body.size()));
    Put16(p + 8, request.raw_length != 0 ? request.raw_length
                                         : static_cast<uint32_t>(request.body.size()));
    Put16(p + 10, request.function);
    if (family == Family::k11) {
        p[12] = request.msg_type;
        p[13] = request.completion;
    }
    if (!request.option.empty())
        std::memcpy(p + header, request.option.data(), request.option.size());
    if (!request.body.empty())
        std::memcpy(p + header + request.option.size(), request.body.data(), request.body.size());
    return out;
}

size_t AnswerHeaderSize(Family family) {
    if (family == Family::k14000) return 0;
    return family == Family::k11 ? kHeader11 : kAnswerHeader14;
}

std::vector<uint8_t> EncodeAnswer(Family family, const Answer& answer, int length_delta) {
    if (family == Family::k14000) return answer.body;
    const size_t option = family == Family::k11 ? answer.option.size() : 0;
    const size_t header = AnswerHeaderSize(family);
    std::vector<uint8_t> out(header + option + answer.body.size());
    uint8_t* p = out.data();
    const uint32_t packed =
        static_cast<uint32_t>(static_cast<int64_t>(answer.body.size()) + length_delta);
    const uint32_t raw = answer.raw_length >= 0 ? static_cast<uint32_t>(answer.raw_length)
                                                : static_cast<uint32_t>(answer.body.size());
    if (family == Family::k11) {
        p[0] = answer.flags;
        Put32(p + 1, answer.request);
        p[5] = static_cast<uint8_t>(option);
        Put16(p + 6, packed);
        Put16(p + 8, raw);
        Put16(p + 10, answer.function);
        p[12] = answer.msg_type;
        p[13] = answer.completion;
        if (option != 0) std::memcpy(p + header, answer.option.data(), option);
    } else {
        p[4] = answer.flags;
        Put32(p + 5, answer.request);
        Put16(p + 10, answer.function);
        Put16(p + 12, packed);
        Put16(p + 14, raw);
    }
    if (!answer.body.empty())
        std::memcpy(p + header + option, answer.body.data(), answer.body.size());
    return out;
}

Answer ErrorAnswer(Family family, uint32_t request, uint32_t code, const char* text) {
    Answer a;
    a.request = request;
    const size_t code_at = family == Family::k11 ? 6 : 16;
    const size_t text_at = family == Family::k11 ? 12 : 22;
    a.function = family == Family::k11 ? 100 : 4200;
    const size_t length = std::strlen(text);
    a.body.assign(text_at + length + 1, 0);
    Put32(a.body.data() + code_at, code);
    std::memcpy(a.body.data() + text_at, text, length);
    return a;
}

}  // namespace loopback
