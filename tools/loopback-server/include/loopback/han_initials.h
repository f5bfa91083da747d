// Pinyin initials of a name, for the symbol search by initials.
#pragma once

#include <string>
#include <string_view>

namespace loopback {

// The upper-case initials of a UTF-8 name: the first Latin letter of each
// Chinese character's reading, ASCII letters upper-cased and digits kept;
// anything else is left out. Readings come from ICU's Han-to-Latin
// transliteration, so a name of any characters gets its initials.
std::string HanInitials(std::string_view utf8);

}  // namespace loopback
