// The chat server's pushes and answers on any dataset text, and the times
// they carry. The first byte picks the reader, the rest is the text:
//   0  a push (PUSH_DATA) as the push receiver reads it, and a message's
//      time as its row shows it;
//   1  an answer (KEY_DATA) to a message, a queue request or a question,
//      a robot's answer with its text as shown;
//   2  the answer to a file-sent notice;
//   3  a robot's JSON answer text alone;
//   4  a time as the store keeps it (seconds) and as a row shows it.
// A message push read brings its time and only chat file names, and its
// sender's id makes a remote name that splits back into its parts; a file
// push names a chat file and its remote file joins its parts by "|".
#include <cstdint>
#include <string>

#include "chat_file_names.h"
#include "chat_home.h"
#include "chat_push_records.h"
#include "chat_server_answers.h"
#include "ix_common.h"
#include "message_time.h"

namespace {

platform::Value Answer(std::string keyData) {
    return platform::Value(platform::Dictionary{{"ERR_CODE", platform::Value(0)},
                                                {"ERR_INFO", platform::Value("")},
                                                {"KEY_DATA", platform::Value(std::move(keyData))}});
}

// A time as the conversation shows it after the last label at lastShown.
void ShowTime(const std::string& seconds, const std::string& lastShown) {
    const std::string text = chat::TimeFormat(seconds);
    if (!text.empty() && !chat::ReadUtc(text)) __builtin_trap();
    (void)chat::MessageDateText(text);
    (void)chat::ShowsDateLabel(lastShown, text);
}

void ReadPush(const std::string& text) {
    IXCommon ix;
    const chat::ChatPush push = chat::ReadChatPush(ix, text);
    switch (push.kind) {
        case chat::ChatPush::Kind::kMessage: {
            if (push.message.msgTime.empty()) __builtin_trap();
            for (const std::string* name : {&push.message.imageContent, &push.message.voiceContent})
                if (!name->empty() && !chat::IsChatFileName(*name)) __builtin_trap();
            // A picture sent back to the sender goes up under a remote name
            // of the sender's id, whatever it holds: split, it gives the
            // folder, the partner and the file's name back.
            const chat::ChatRemoteName sent{"mypic", push.message.sendMsgID,
                                            chat::NewChatPictureName()};
            const chat::ChatRemoteName split =
                chat::SplitChatRemoteName(chat::JoinChatRemoteName(sent));
            if (split.folder != sent.folder || split.partner != sent.partner ||
                split.name != sent.name)
                __builtin_trap();
            ShowTime(push.message.msgTime, chat::TimeFormat("1700000000"));
            break;
        }
        case chat::ChatPush::Kind::kFile:
            if (!chat::IsChatFileName(push.fileName) ||
                push.remoteFile.find('\\') != std::string::npos)
                __builtin_trap();
            break;
        case chat::ChatPush::Kind::kNone:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chatfuzz::Home();
    if (size < 1) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
            ReadPush(text);
            break;
        case 1: {
            IXCommon ix;
            const chat::ChatAnswer answer = chat::ReadChatAnswer(Answer(std::move(text)), ix);
            if (answer.kind == chat::ChatAnswer::Kind::kRobotAnswer)
                ShowTime(answer.time, std::string());
            break;
        }
        case 2: {
            IXCommon ix;
            const chat::FileSentAnswer answer =
                chat::ReadFileSentAnswer(Answer(std::move(text)), ix);
            if (answer.delivered && answer.alert) __builtin_trap();
            break;
        }
        case 3:
            (void)chat::RobotAnswerText(text);
            break;
        default: {
            // The seconds, then after a line break the text of the last
            // label shown.
            const size_t end = text.find('\n');
            ShowTime(text.substr(0, end),
                     end == std::string::npos ? std::string() : text.substr(end + 1));
            (void)chat::MessageDateText(text);
            break;
        }
    }
    return 0;
}
