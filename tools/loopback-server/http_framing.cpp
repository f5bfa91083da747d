// HTTP request framing of family 14000.
#include "http_framing.h"

#include <strings.h>

#include <cstring>
#include <functional>

#include "loopback/framing.h"

namespace loopback {
namespace {

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// Calls fn for every "name: value" line after the request line, both
// trimmed; stops when fn returns false.
void ForEachField(const std::string& header,
                  const std::function<bool(const std::string&, const std::string&)>& fn) {
    size_t line = header.find("\r\n");
    while (line != std::string::npos) {
        const size_t start = line + 2;
        const size_t end = header.find("\r\n", start);
        if (end == std::string::npos || end == start) return;
        const std::string text = header.substr(start, end - start);
        const size_t colon = text.find(':');
        if (colon != std::string::npos &&
            !fn(Trim(text.substr(0, colon)), Trim(text.substr(colon + 1))))
            return;
        line = end;
    }
}

}  // namespace

std::string HttpAnswer(const std::vector<uint8_t>& content, bool close) {
    std::string text =
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
        std::to_string(content.size()) +
        (close ? "\r\nConnection: close\r\n\r\n" : "\r\nConnection: Keep-Alive\r\n\r\n");
    text.append(content.begin(), content.end());
    return text;
}

size_t HttpHeaderLength(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 4 <= size; ++i)
        if (std::memcmp(data + i, "\r\n\r\n", 4) == 0) return i + 4;
    return 0;
}

bool HttpHeaderField(const std::string& header, const char* name, std::string* value) {
    bool found = false;
    ForEachField(header, [&](const std::string& n, const std::string& v) {
        if (strcasecmp(n.c_str(), name) != 0) return true;
        *value = v;
        found = true;
        return false;
    });
    return found;
}

size_t HttpRequestLength(const uint8_t* data, size_t size) {
    const size_t header = HttpHeaderLength(data, size < kHttpHeaderMax ? size : kHttpHeaderMax);
    if (header == 0) return size >= kHttpHeaderMax ? kMalformed : 0;
    const std::string text(reinterpret_cast<const char*>(data), header);
    size_t content = 0;
    bool seen = false, bad = false;
    // Every "Content-Length" line must carry the same decimal value.
    ForEachField(text, [&](const std::string& name, const std::string& value) {
        if (strcasecmp(name.c_str(), "Content-Length") != 0) return true;
        size_t n = 0;
        bad = value.empty() || value.size() > 9;
        for (char c : value) {
            if (c < '0' || c > '9') bad = true;
            n = n * 10 + static_cast<size_t>(c - '0');
        }
        if (bad || n > kHttpContentMax || (seen && n != content)) {
            bad = true;
            return false;
        }
        content = n;
        seen = true;
        return true;
    });
    return bad ? kMalformed : header + content;
}

}  // namespace loopback
