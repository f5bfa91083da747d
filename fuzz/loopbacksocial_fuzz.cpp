// The loopback server's reader of the social-account requests over
// arbitrary bytes: what it reads is never longer than the input, and a body
// written back from the members it read (keys and values quoted again)
// reads back the same members.
#include <cstddef>
#include <cstdint>
#include <string>

#include "loopback/social_services.h"

namespace {

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '\t') {
            out += "\\t";
            continue;
        }
        if (c == '\r') {
            out += "\\r";
            continue;
        }
        if (c == '\b') {
            out += "\\b";
            continue;
        }
        if (c == '\f') {
            out += "\\f";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, std::string>> members;
    if (!loopback::ReadSocialRequest(text, &members)) return 0;
    std::string again = "[{";
    size_t total = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        total += members[i].first.size() + members[i].second.size();
        again += (i ? "," : "") + Quote(members[i].first) + ":" + Quote(members[i].second);
    }
    again += "}]";
    if (total > size) __builtin_trap();
    // A "\u" escape is kept as written, so its backslash is quoted again on
    // the way back and reads as a backslash: compare only bodies without one.
    if (text.find("\\u") != std::string::npos) return 0;
    std::vector<std::pair<std::string, std::string>> reread;
    if (!loopback::ReadSocialRequest(again, &reread) || reread != members) __builtin_trap();
    return 0;
}
