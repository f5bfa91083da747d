// The names of the chat's picture and voice files: "{" 32 capitals "}.jpg"
// and "{V" 32 capitals "}.mp3". They name files in the user's folder, so a
// name from a push, a message body or the store is taken only in these
// forms: anything else (a path, a "..") is refused.
#pragma once

#include <string>
#include <string_view>

namespace chat {

bool IsChatPictureName(std::string_view name);
bool IsChatVoiceName(std::string_view name);
bool IsChatFileName(std::string_view name);
// 32 capitals A-Z, each drawn uniformly.
std::string ret32bitString();
// A new file name for a picture or a recording.
std::string NewChatPictureName();
std::string NewChatVoiceName();

}  // namespace chat
