#include "chat_push_records.h"

#include <cstdlib>
#include <vector>

#include "chat_dataset.h"
#include "chat_file_names.h"
#include "ix_common.h"
#include "log/system_log.h"
#include "msg_body.h"

namespace chat {
namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t next = text.find(separator, at);
        parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) return parts;
        at = next + 1;
    }
}

ChatPush ReadMessagePush(IXCommon& ix) {
    ChatPush push;
    KwMsgStruct& msg = push.message;
    const std::string body = ReadField(ix, 5105, 1024);
    const std::string sender = ReadField(ix, 5080);
    const std::string format = ReadField(ix, 5119);
    const bool xml = !format.empty() && std::strtol(format.c_str(), nullptr, 10) != 0;
    ReadMessage read = ReadMessageBody(body, xml);
    for (const std::string* name : {&read.imageContent, &read.voiceContent}) {
        if (!name->empty() && !IsChatFileName(*name)) {
            platform::SystemLogf("chat push from %s refused: file name is not a chat file name",
                                 sender.c_str());
            return push;
        }
    }
    msg.textContent = std::move(read.textContent);
    msg.imageContent = std::move(read.imageContent);
    msg.voiceContent = std::move(read.voiceContent);
    msg.strVoiceTime = std::move(read.strVoiceTime);
    msg.msgType = std::move(read.msgType);
    msg.msgTime = ReadField(ix, 5120);
    msg.sendMsgID = sender;
    msg.isRead = "1";
    msg.msgFrom = "1";
    msg.personType = ReadField(ix, 5109);
    if (!msg.msgTime.empty()) push.kind = ChatPush::Kind::kMessage;
    return push;
}

ChatPush ReadFilePush(IXCommon& ix) {
    ChatPush push;
    const std::string notice = ReadField(ix, 5105);
    const std::vector<std::string> parts = Split(notice, '\\');
    if (parts.size() < 3) return push;
    if (!IsChatFileName(parts[2])) {
        platform::SystemLogf("chat file push refused: \"%s\" is not a chat file name",
                             parts[2].c_str());
        return push;
    }
    push.kind = ChatPush::Kind::kFile;
    push.fileSender = parts[1];
    push.fileName = parts[2];
    push.remoteFile = notice;
    for (char& c : push.remoteFile)
        if (c == '\\') c = '|';
    return push;
}

}  // namespace

ChatPush ReadChatPush(IXCommon& ix, const std::string& data) {
    if (!ix.ReadInitIXStr("", data) || ix.GetReturnNo() != 0) return {};
    ix.MoveToFirst();
    switch (ix.GetStructID()) {
        case kMessagePush:
            return ReadMessagePush(ix);
        case kFilePush:
            return ReadFilePush(ix);
        default:
            return {};
    }
}

}  // namespace chat
