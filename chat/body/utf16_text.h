// UTF-8 texts in UTF-16 code units: the unit in which message bodies count
// the positions of their emoji. Bytes that are no UTF-8 become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace chat {

std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);
// The number of UTF-16 code units of a UTF-8 text.
size_t Utf16Length(std::string_view text);

}  // namespace chat
