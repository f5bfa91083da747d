// The chat server's answers to the conversation's requests, read from the
// answer dictionaries the session bridge hands back ("KEY_DATA" a dataset
// text): the queue's joining (5875), leaving (5877) and state (5881), the
// robot's answer (5909) with its JSON text as shown, and the file-sent
// notice's answer (5735). Plain text work, without the toolkit: what is
// shown and sent is the conversation's (chat_requests.h).
#pragma once

#include <optional>
#include <string>

#include "value.h"

class IXCommon;

namespace chat {

inline constexpr char kUploadFailedText[] = "上传失败，请确认对方是否在线";

// Whether the server accepted the request: the answer's dataset read into
// ix; else the text to show under "错误" (the transport's or the server's).
struct Acceptance {
    bool accepted = false;
    std::string refusal;
};
Acceptance ReadAcceptedAnswer(const platform::Value& answer, IXCommon& ix);

struct ChatAnswer {
    enum class Kind {
        kRefused,      // refusal
        kQueueJoined,  // queueID ("-1": no room in the queue), agent, count
        kQueueLeft,
        kQueueCounts,  // counts of the four business types; agent
        kRobotAnswer,  // sender, time, text
        kOther,
    };
    Kind kind = Kind::kOther;
    std::string refusal;
    std::string queueID, agent, count;
    std::string counts[4];
    std::string sender, time, text;
};
// An answer to a message, a queue request or a question.
ChatAnswer ReadChatAnswer(const platform::Value& answer, IXCommon& ix);

// The answer to a file-sent notice: delivered or not, and the text to show
// under "错误" when the server or the transport refused it (the server's
// text, else kUploadFailedText; none for an answer that does not read).
struct FileSentAnswer {
    bool delivered = false;
    std::optional<std::string> alert;
};
FileSentAnswer ReadFileSentAnswer(const platform::Value& answer, IXCommon& ix);

// The texts of the robot's JSON answer as shown ("content", "start" and
// the suggested questions "xgw", one a line); none when not an object.
std::optional<std::string> RobotAnswerText(const std::string& json);

}  // namespace chat
