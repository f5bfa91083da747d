// The chat's push receiver: reads the chat pushes the application hands
// over (datasets whose field 5324 starts with "IMS"), turns a message push
// (function 5737) into a KwMsgStruct, stores a person's message and
// announces a text message with "SendRealTimeMsgToRootVC"; a file push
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

#include "object/object.h"
#include "value.h"

class SessionMgrProtocol;
class IXCommon;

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
    void OnMessage(IXCommon& ix);
    void OnFile(IXCommon& ix, int32_t sessionType);

    SessionMgrProtocol* m_bridge = nullptr;
};

}  // namespace chat
