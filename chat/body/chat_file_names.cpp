#include "chat_file_names.h"

#include <random>

namespace chat {
namespace {

bool Capitals(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

bool Framed(std::string_view name, std::string_view head, std::string_view tail) {
    return name.size() == head.size() + 32 + tail.size() && name.substr(0, head.size()) == head &&
           name.substr(name.size() - tail.size()) == tail && Capitals(name.substr(head.size(), 32));
}

}  // namespace

bool IsChatPictureName(std::string_view name) { return Framed(name, "{", "}.jpg"); }
bool IsChatVoiceName(std::string_view name) { return Framed(name, "{V", "}.mp3"); }
bool IsChatFileName(std::string_view name) {
    return IsChatPictureName(name) || IsChatVoiceName(name);
}

std::string JoinChatRemoteName(const ChatRemoteName& parts) {
    return parts.folder + "\\" + parts.partner + "\\" + parts.name;
}

ChatRemoteName SplitChatRemoteName(std::string_view remote) {
    const size_t first = remote.find('\\'), last = remote.rfind('\\');
    if (first == std::string_view::npos || first == last) return {};
    return {std::string(remote.substr(0, first)),
            std::string(remote.substr(first + 1, last - first - 1)),
            std::string(remote.substr(last + 1))};
}

std::string ret32bitString() {
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> letter(0, 25);
    std::string text(32, 'A');
    for (char& c : text) c = char('A' + letter(engine));
    return text;
}

std::string NewChatPictureName() { return "{" + ret32bitString() + "}.jpg"; }
std::string NewChatVoiceName() { return "{V" + ret32bitString() + "}.mp3"; }

}  // namespace chat
