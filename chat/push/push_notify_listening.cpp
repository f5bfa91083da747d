#include "push_notify_listening.h"

#include "chat_push_records.h"
#include "db_manager.h"
#include "ix_common.h"
#include "kw_config.h"
#include "log/system_log.h"
#include "notify/notification_center.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"

namespace chat {

std::shared_ptr<PushNotifyListening> PushNotifyListening::getSharedInstance() {
    static std::shared_ptr<PushNotifyListening> instance = std::make_shared<PushNotifyListening>();
    return instance;
}

void PushNotifyListening::getPushNotifyData(const platform::Dictionary& push, int32_t sessionType) {
    const platform::Value& data = push["PUSH_DATA"];
    if (!data.IsString() || data.String().empty()) return;
    std::unique_ptr<IXCommon> ix;
    if (auto* provider = dynamic_cast<IXCacheProvider*>(m_bridge))
        ix = std::make_unique<IXCommon>(*provider, sessionType);
    else
        ix = std::make_unique<IXCommon>();
    ChatPush read = ReadChatPush(*ix, data.String());
    switch (read.kind) {
        case ChatPush::Kind::kMessage:
            OnMessage(std::move(read.message));
            break;
        case ChatPush::Kind::kFile:
            OnFile(read, sessionType);
            break;
        case ChatPush::Kind::kNone:
            break;
    }
}

void PushNotifyListening::OnMessage(KwMsgStruct received) {
    // An empty body is an agent taking the user over; whether he becomes
    // the partner is the conversation's decision (the queue), not the
    // sender's.
    auto msg = std::make_shared<KwMsgStruct>(std::move(received));
    msg->receiveMsgID = KwSharePublicData::shareDataModle().kwid;
    if (msg->personType == "1") DBManager::getSharedInstance().saveData(*msg);
    if (msg->msgType == "0")
        platform::NotificationCenter::Default().Post(
            kSendRealTimeMsgToRootVC, platform::Value(std::shared_ptr<platform::Object>(msg)));
}

void PushNotifyListening::OnFile(const ChatPush& push, int32_t sessionType) {
    const std::string& folder = KwSharePublicData::shareDataModle().dirPath;
    if (folder.empty() || m_bridge == nullptr) {
        platform::SystemLog("chat file push dropped: no chat user folder");
        return;
    }
    auto record = std::make_shared<KwMsgStruct>();
    record->sendMsgID = push.fileSender;
    record->imageContent = push.fileName;
    auto cb = std::make_shared<SessionCallParam>(
        shared_from_this(), platform::Operation2(&PushNotifyListening::OnDownFile, "OnDownFile:"),
        platform::Value(std::shared_ptr<platform::Object>(record)));
    if (m_bridge->DownLoadFile(folder + "/" + push.fileName, push.remoteFile, sessionType, cb) == 0)
        platform::SystemLogf("chat file push: download of %s not sent", push.remoteFile.c_str());
}

void PushNotifyListening::OnDownFile(const platform::Value& answer, const platform::Value& param) {
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        platform::SystemLogf("chat file download failed: %s",
                             answer["ERR_INFO"].StringValue().c_str());
        return;
    }
    platform::NotificationCenter::Default().Post(kSendRealTimeImageToRootVC, param);
}

}  // namespace chat
