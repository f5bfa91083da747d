// Text between encodings (iconv): the trade and shell services answer in
// GB18030 and read GBK requests.
#pragma once

#include <string>

namespace loopback {

// The text converted from one encoding to another; the text as it is when
// it does not convert.
std::string ConvertText(const std::string& text, const char* to, const char* from);

}  // namespace loopback
