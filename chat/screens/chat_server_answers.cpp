#include "chat_server_answers.h"

#include <algorithm>

#include "chat_dataset.h"
#include "ix_common.h"
#include "json/value_json.h"

namespace chat {
Acceptance ReadAcceptedAnswer(const platform::Value& answer, IXCommon& ix) {
    if (TransportFailed(answer)) return {false, answer["ERR_INFO"].StringValue()};
    if (!ix.ReadInitIXStr("", answer["KEY_DATA"].StringValue()) || ix.GetReturnNo() != 0)
        return {false, ix.GetErrInfo(IXTextEncoding::kUtf8).value_or(std::string())};
    return {true, {}};
}

ChatAnswer ReadChatAnswer(const platform::Value& answer, IXCommon& ix) {
    ChatAnswer read;
    const Acceptance acceptance = ReadAcceptedAnswer(answer, ix);
    if (!acceptance.accepted) {
        read.kind = ChatAnswer::Kind::kRefused;
        read.refusal = acceptance.refusal;
        return read;
    }
    ix.MoveToFirst();
    switch (ix.GetStructID()) {
        case 5875:
            read.kind = ChatAnswer::Kind::kQueueJoined;
            read.queueID = ReadField(ix, 5310);
            read.agent = ReadField(ix, 5080);
            read.count = ReadField(ix, 5311);
            break;
        case 5877:
            read.kind = ChatAnswer::Kind::kQueueLeft;
            break;
        case 5881:
            read.kind = ChatAnswer::Kind::kQueueCounts;
            for (int i = 0; i < 4; ++i) read.counts[i] = ReadField(ix, uint64_t(5312 + i));
            read.agent = ReadField(ix, 5080);
            break;
        case 5909: {
            read.kind = ChatAnswer::Kind::kRobotAnswer;
            read.sender = ReadField(ix, 5080);
            read.time = ReadField(ix, 5120);
            // The answer's length (5104) widens the limit of its text.
            const int64_t length = platform::TextIntegerValue(ReadField(ix, 5104));
            const std::string content =
                ReadField(ix, 5105, uint64_t(std::max<int64_t>(length, 0)) + kFieldLimit);
            read.text = RobotAnswerText(content).value_or(content);
            break;
        }
        default:
            break;
    }
    return read;
}

FileSentAnswer ReadFileSentAnswer(const platform::Value& answer, IXCommon& ix) {
    if (TransportFailed(answer)) return {false, answer["ERR_INFO"].StringValue()};
    // An answer that does not read confirms nothing.
    if (!ix.ReadInitIXStr("5735", answer["KEY_DATA"].StringValue())) return {};
    if (ix.GetReturnNo() != 0) {
        std::string text = ix.GetErrInfo(IXTextEncoding::kUtf8).value_or(std::string());
        return {false, text.empty() ? std::string(kUploadFailedText) : text};
    }
    return {true, std::nullopt};
}

std::optional<std::string> RobotAnswerText(const std::string& json) {
    std::optional<platform::Value> value = platform::ReadJson(json);
    if (!value || !value->IsDictionary()) return std::nullopt;
    std::string text;
    if (value->Dict().Contains("content")) text += (*value)["content"].StringValue();
    if (value->Dict().Contains("start")) text += (*value)["start"].StringValue() + "\n";
    if (value->Dict().Contains("xgw") && (*value)["xgw"].IsArray()) {
        const auto& questions = (*value)["xgw"].Elements();
        for (const platform::Value& q : questions) {
            text += "  " + q["id"].StringValue() + ". " + q["ques"].StringValue();
            if (q["id"].IntegerValue() != int64_t(questions.size())) text += "\n";
        }
    }
    return text;
}

}  // namespace chat
