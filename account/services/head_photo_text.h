// The head photo's bytes as the account server carries them: Base64 text
// (standard alphabet, "=" padding, no line breaks) going up, and the text
// of a downloaded photo read back into bytes.
#pragma once

#include <string>

namespace account {

std::string Base64Text(const std::string& bytes);
// The bytes of a photo's Base64 text; anything outside the alphabet and
// "=" (line breaks, spaces) is skipped. Empty for a text of no bytes.
std::string PhotoBytes(const std::string& text);

}  // namespace account
