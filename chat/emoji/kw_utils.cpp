#include "kw_utils.h"

#include <mutex>

#include "kw_config.h"
#include "plist/property_list.h"

namespace chat {
namespace {

EmojiTable ReadTable(const char* file) {
    EmojiTable table;
    std::optional<platform::Value> list = platform::ReadPropertyListFile(ChatResourcePath(file));
    if (!list || !list->IsDictionary()) return table;
    for (const auto& [key, value] : list->Dict())
        if (value.IsString()) table.emplace(key, value.String());
    return table;
}

// The code point of the UTF-8 sequence at i and its length; 0 length when
// the bytes are no sequence.
char32_t DecodeAt(std::string_view text, size_t i, size_t* length) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    *length = 0;
    if (i >= text.size()) return 0;
    const unsigned char c = b(i);
    if (c < 0x80) {
        *length = 1;
        return c;
    }
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    char32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    *length = n;
    return cp;
}

// The length of a code starting with "[" at i; 0 when none starts there.
size_t CodeAt(std::string_view text, size_t i) {
    if (text[i] != '[') return 0;
    if (i + 3 < text.size() && text[i + 3] == ']') {
        const char a = char(text[i + 1] & ~0x20), b = char(text[i + 2] & ~0x20);
        if ((a == 'O' && b == 'K') || (a == 'N' && b == 'O')) return 4;
    }
    size_t at = i + 1;
    for (int ideographs = 0; ideographs < 3; ++ideographs) {
        size_t n = 0;
        const char32_t cp = DecodeAt(text, at, &n);
        if (n == 0 || cp < 0x4E00 || cp > 0x9FA5) return 0;
        at += n;
        if (at < text.size() && text[at] == ']') return at + 1 - i;
    }
    return 0;
}

}  // namespace

const EmojiTable& KwUtils::emojiCStrToNumDict() {
    static std::once_flag once;
    static EmojiTable table;
    std::call_once(once, [] { table = ReadTable("emojiCStrToNum.plist"); });
    return table;
}

const EmojiTable& KwUtils::emojiNumToCStrDict() {
    static std::once_flag once;
    static EmojiTable table;
    std::call_once(once, [] { table = ReadTable("emojiNumToCStr.plist"); });
    return table;
}

EmojiMatch FindEmojiCode(std::string_view text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        if (const size_t n = CodeAt(text, i)) return {i, n};
    }
    return {std::string_view::npos, 0};
}

}  // namespace chat
