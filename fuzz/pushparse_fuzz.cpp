// The push parsers over arbitrary bodies: the first byte picks the command
// (route, roam, chain) and whether the client receives headers (client type
// 10 or 120); the rest is the pushed body. Every property is read back, and
// text pointers must end inside the body.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tapushparse.h"

namespace {

template <class Base>
class FuzzParse : public Base {
public:
    explicit FuzzParse(bool header) : m_bHeader(header) {}
    BOOL NeedsHeader(const char*) override { return m_bHeader; }
    BOOL HasOriginJob() const override { return TRUE; }
    BOOL Get(const char* lpszName, ...) {
        va_list args;
        va_start(args, lpszName);
        const BOOL b = this->_get(lpszName, args);
        va_end(args);
        return b;
    }

private:
    bool m_bHeader;
};

void CheckText(const char* p, const std::vector<uint8_t>& body) {
    if (p == nullptr) return;
    const auto* b = reinterpret_cast<const char*>(body.data());
    if (p < b || p >= b + body.size()) return;  // a text of the parser's own
    if (memchr(p, 0, (size_t)(b + body.size() - p)) == nullptr) __builtin_trap();
}

void CheckData(const void* p, DWORD n, const std::vector<uint8_t>& body) {
    if (p == nullptr) return;
    const auto* b = body.data();
    const auto* q = static_cast<const uint8_t*>(p);
    if (q < b || q + n > b + body.size()) __builtin_trap();
}

template <class P>
void Run(bool header, const std::vector<uint8_t>& body) {
    FuzzParse<P> parse(header);
    parse.Set(body.data(), (DWORD)body.size());
    DWORD a = 0, b = 0, c = 0, n = 0;
    const char* s1 = nullptr;
    const char* s2 = nullptr;
    const char* s3 = nullptr;
    const void* data = nullptr;
    UINT64 v = 0;
    parse.Get("PushType", &a);
    parse.Get("PushMsg", &s1);
    CheckText(s1, body);
    parse.Get("PushUID", &s1);
    CheckText(s1, body);
    parse.Get("PushKickOut", &s1, &s2, &v);
    CheckText(s1, body);
    parse.Get("PushIX", &a, &b, &c, &data, &n);
    CheckData(data, n, body);
    parse.Get("PushKwL", &data, &n);
    CheckData(data, n, body);
    parse.Get("PushBody", &data, &n);
    CheckData(data, n, body);
    parse.Get("PushFallDown", &a, &b, &s3);
    CheckText(s3, body);
    parse.Get("PushCmdDesc", &s1);
    parse.Get("PushAP", &s1);
    CheckText(s1, body);
    parse.Get("PushDesc", &s1);
    CheckText(s1, body);
    parse.Get("PushLinkAsyncID", &a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t pick = data[0];
    // The body in a buffer of its own size, so a read past it is caught.
    const std::vector<uint8_t> body(data + 1, data + size);
    const bool header = (pick & 4) != 0;
    switch (pick % 3) {
        case 0:
            Run<CPushParse_X7Route>(header, body);
            break;
        case 1:
            Run<CPushParse_X7Roam>(header, body);
            break;
        default:
            Run<CPushParse_X7Chain>(header, body);
            break;
    }
    return 0;
}
