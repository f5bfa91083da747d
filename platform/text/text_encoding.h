// Text conversion between UTF-8 and the Chinese encodings.
//
// GBK goes through the base runtime's code page 936 tables; GB18030 through
// the C library's iconv, with one converter per direction kept per thread.
// A text that cannot be converted whole is reported: the result is false,
// says where the first byte that failed stands in the input, and holds the
// text converted before it. Nothing is dropped or replaced silently.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct TextConversion {
    std::string text;      // the whole conversion, or what came before the failure
    bool complete = true;  // the whole input converted
    size_t failedAt = 0;   // when not complete: offset of the first input byte that failed

    explicit operator bool() const { return complete; }
};

bool IsValidUtf8(std::string_view text);
// Appends the UTF-8 form of a code point (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);

TextConversion Utf8ToGbk(std::string_view utf8);
TextConversion GbkToUtf8(std::string_view gbk);
TextConversion Utf8ToGb18030(std::string_view utf8);
TextConversion Gb18030ToUtf8(std::string_view gb18030);

}  // namespace platform
