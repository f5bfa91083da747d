// The remote names a picture's or voice message's upload carries:
// "folder\partner\name", split back into the same parts whatever the
// partner's id holds, and nothing from a text without both separators.
#include <gtest/gtest.h>

#include <string>

#include "chat_file_names.h"

namespace chat {
namespace {

TEST(ChatRemoteNameTest, PartsOfTheRemoteName) {
    const struct {
        std::string remote;
        ChatRemoteName parts;
    } cases[] = {
        {"mypic\\u-7\\{AB}.jpg", {"mypic", "u-7", "{AB}.jpg"}},
        {"myvoice\\\\{V}.mp3", {"myvoice", "", "{V}.mp3"}},
        {"mypic\\a\\b\\n.jpg", {"mypic", "a\\b", "n.jpg"}},  // the partner keeps its own
        {"\\\\", {"", "", ""}},
        {"mypic\\u-7", {}},
        {"mypic", {}},
        {"", {}},
        {std::string("a\\\0\\b", 5), {"a", std::string("\0", 1), "b"}},
    };
    for (const auto& c : cases) {
        const ChatRemoteName split = SplitChatRemoteName(c.remote);
        EXPECT_EQ(split.folder, c.parts.folder) << c.remote;
        EXPECT_EQ(split.partner, c.parts.partner) << c.remote;
        EXPECT_EQ(split.name, c.parts.name) << c.remote;
    }
    // What the client joins splits back whatever the partner's id holds.
    for (const std::string partner : {"u-7", "", "a\\b", "\\", "x\\\\y"}) {
        const ChatRemoteName sent{"mypic", partner, NewChatPictureName()};
        const ChatRemoteName back = SplitChatRemoteName(JoinChatRemoteName(sent));
        EXPECT_EQ(back.folder, "mypic") << partner;
        EXPECT_EQ(back.partner, partner);
        EXPECT_EQ(back.name, sent.name) << partner;
    }
}

}  // namespace
}  // namespace chat
