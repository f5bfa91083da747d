// The chat's push receiver: reads the chat pushes the application hands
// over (datasets whose field 5324 starts with "IMS") with ReadChatPush,
// takes a message push (function 5737) as a KwMsgStruct to the user,
// stores a person's message and announces a text message with
// "SendRealTimeMsgToRootVC"; a file push
// (function 5739) downloads the announced picture or voice file into the
// user's folder through the file service and announces it with
// "SendRealTimeImageToRootVC".
//
// File names in a push name files in the user's folder: only the chat's
// own forms are taken; anything else is refused with a log line and
// nothing is stored or written. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "chat_push_records.h"
#include "object/object.h"
#include "value.h"

class SessionMgrProtocol;

namespace chat {

inline constexpr const char kSendRealTimeMsgToRootVC[] = "SendRealTimeMsgToRootVC";
inline constexpr const char kSendRealTimeImageToRootVC[] = "SendRealTimeImageToRootVC";

class PushNotifyListening : public platform::Object {
public:
    static std::shared_ptr<PushNotifyListening> getSharedInstance();

    // The session bridge the downloads go through.
    void initWithDelegate(SessionMgrProtocol* bridge) { m_bridge = bridge; }
    // Reads and handles one chat push ("PUSH_DATA": the dataset text).
    void getPushNotifyData(const platform::Dictionary& push, int32_t sessionType);
    // The download's answer; param is the file push's record.
    void OnDownFile(const platform::Value& answer, const platform::Value& param);

private:
    void OnMessage(KwMsgStruct received);
    void OnFile(const ChatPush& push, int32_t sessionType);

    SessionMgrProtocol* m_bridge = nullptr;
};

}  // namespace chat
