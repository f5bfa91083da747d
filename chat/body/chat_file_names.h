// The names of the chat's picture and voice files: "{" 32 capitals "}.jpg"
// and "{V" 32 capitals "}.mp3". They name files in the user's folder, so a
// name from a push, a message body or the store is taken only in these
// forms: anything else (a path, a "..") is refused. And the remote names
// the upload of such a file carries.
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

// A picture's or voice message's remote name in backslash form,
// "folder\partner\name": the folder ("mypic" or "myvoice"), the partner the
// message went to (as the chat server names it) and the file's name. The
// upload and the answers to it carry it.
struct ChatRemoteName {
    std::string folder, partner, name;
};
std::string JoinChatRemoteName(const ChatRemoteName& parts);
// Its parts: the folder up to the first backslash, the name after the last,
// the partner between them (backslashes it holds included); all empty when
// the text holds fewer than two backslashes.
ChatRemoteName SplitChatRemoteName(std::string_view remote);

}  // namespace chat
