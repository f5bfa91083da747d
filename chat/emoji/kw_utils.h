// The two emoji code tables of the chat resource bundle: the text code of
// an emoji ("[微笑]", "[OK]") to its three-digit number ("001") and back.
// Each is read from its property list on first use and kept for the
// process; a missing or unreadable list gives an empty table.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace chat {

using EmojiTable = std::map<std::string, std::string, std::less<>>;

class KwUtils {
public:
    static const EmojiTable& emojiCStrToNumDict();
    static const EmojiTable& emojiNumToCStrDict();
};

// The pattern that finds emoji codes in a text: "[" with one to three
// ideographs U+4E00 to U+9FA5 and "]", or OK or NO in brackets, in any
// letter case. Positions and lengths are in bytes of the UTF-8 text.
struct EmojiMatch {
    size_t offset = 0;
    size_t length = 0;
};
// The next code at or after `from`; none when offset == npos.
EmojiMatch FindEmojiCode(std::string_view text, size_t from);

}  // namespace chat
