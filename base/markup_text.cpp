#include "markup_text.h"

std::string MarkupEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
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
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Copies into a new text in one pass: replacing in place moves the rest of
// the text at each match, which makes a long text with many matches
// quadratic.
void ReplaceEvery(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) return;
    size_t at = text.find(what);
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    size_t from = 0;
    for (; at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        out.append(with);
        from = at + what.size();
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}
