// Reading a family-14000 request and the fields of its texts.
#include "http5x_request.h"

#include <strings.h>

#include <cstdlib>

#include "http_framing.h"
#include "safevcrt_text.h"
#include "tdes.h"

namespace loopback {

HttpRead ReadHttpCall(const Request& request, DesContext* cipher, HttpCall* call) {
    const std::string header(request.option.begin(), request.option.end());
    const size_t space = header.find(' ');
    const size_t space2 = header.find(' ', space + 1);
    if (header.compare(0, 5, "POST ") != 0 || space2 == std::string::npos)
        return HttpRead::kNotOurs;
    call->path = header.substr(space + 1, space2 - space - 1);
    std::string connection;
    call->close = HttpHeaderField(header, "Connection", &connection) &&
                  strcasecmp(connection.c_str(), "close") == 0;
    const Bytes& content = request.body;
    if (content.size() < kBlockHeader || content[0] >= 32) return HttpRead::kNoBlock;
    Bytes body(content.begin() + kBlockHeader, content.end());
    call->enciphered = content[3] == 1;
    if (call->enciphered) {
        if (body.size() % DesKeyLength(cipher) != 0 ||
            !DesDecrypt(cipher, body.data(), static_cast<DWORD>(body.size())))
            return HttpRead::kUndecipherable;
        while (!body.empty() && body.back() == 0) body.pop_back();
    }
    call->text.assign(body.begin(), body.end());
    return HttpRead::kCall;
}

Bytes FromUrlBase64(const std::string& text) {
    std::string decoded(text.size() + 1, '\0');
    const int n = UrlDecode(text.c_str(), decoded.data(), static_cast<int>(decoded.size()));
    if (n < 1) return {};
    decoded.resize(static_cast<size_t>(n));
    Bytes out(decoded.size() + 4);
    const int m = Base64Decode(decoded.c_str(), out.data(), static_cast<int>(out.size()));
    if (m < 1) return {};
    out.resize(static_cast<size_t>(m));
    return out;
}

uint32_t HttpParam(const std::string& text, const char* name) {
    const std::string key = std::string(name) + "=";
    size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, key.size(), key) == 0)
            return static_cast<uint32_t>(std::strtoul(text.c_str() + at + key.size(), nullptr, 10));
        const size_t amp = text.find('&', at);
        if (amp == std::string::npos) break;
        at = amp + 1;
    }
    return 0;
}

}  // namespace loopback
