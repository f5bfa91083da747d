// The text of an XML attribute value in double quotes: '&', '<', '>' and '"'
// written as named references, every other byte as it is (the tools write
// UTF-8 and no control bytes).
#pragma once

#include <string>
#include <string_view>

namespace tools {

inline std::string XmlAttributeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace tools
