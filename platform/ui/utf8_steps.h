// Steps through UTF-8 text by characters (code points), for editing.
#pragma once

#include <string>
#include <string_view>

namespace ui::utf8 {

inline bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters of the text: bytes that do not continue a sequence.
inline size_t CountCharacters(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

// The start of the character after (before) the one at a byte offset,
// staying within the text.
inline size_t NextCharacter(std::string_view text, size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && IsContinuation(text[at])) ++at;
    return at;
}

inline size_t PreviousCharacter(std::string_view text, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && IsContinuation(text[at])) --at;
    return at;
}

// The byte offset of a character index (the end when past it).
inline size_t OffsetOfCharacter(std::string_view text, size_t chars) {
    size_t at = 0;
    while (chars-- > 0 && at < text.size()) at = NextCharacter(text, at);
    return at;
}

}  // namespace ui::utf8
