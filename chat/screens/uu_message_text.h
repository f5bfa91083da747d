// The runs of a chat text: emoji codes shown as 22 × 22 pictures, and
// links: in the robot's conversation the numbered lines of its answers
// ("1. question"), elsewhere web addresses. Offsets are bytes of the
// UTF-8 text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chat {

struct MessageRun {
    enum class Kind { kEmoji, kLink };
    Kind kind = Kind::kEmoji;
    size_t offset = 0;
    size_t length = 0;
    // Emoji: the picture's three-digit number (empty when the code table
    // lacks the code); link: the matched text.
    std::string data;
};

// The runs in text order.
std::vector<MessageRun> ParseMessageRuns(std::string_view text, bool robotConversation);

// What a tap on a robot line sends to the robot: the piece after the first
// single blank, up to the next blank; none when there is no such piece.
std::optional<std::string> RobotQuestionOfLine(std::string_view line);

}  // namespace chat
