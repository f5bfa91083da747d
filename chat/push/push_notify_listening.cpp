#include "push_notify_listening.h"

#include <vector>

#include "chat_file_names.h"
#include "db_manager.h"
#include "ix_common.h"
#include "kw_config.h"
#include "kw_msg_struct.h"
#include "log/system_log.h"
#include "msg_body.h"
#include "notify/notification_center.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"

namespace chat {
namespace {

constexpr int64_t kMessagePush = 5737;
constexpr int64_t kFilePush = 5739;

std::string Field(IXCommon& ix, uint64_t field, uint64_t limit = 256) {
    return ix.GetItemValue2(field, false, IXTextEncoding::kUtf8, limit).value_or(std::string());
}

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

}  // namespace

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
    if (!ix->ReadInitIXStr("", data.String()) || ix->GetReturnNo() != 0) return;
    ix->MoveToFirst();
    switch (ix->GetStructID()) {
        case kMessagePush:
            OnMessage(*ix);
            break;
        case kFilePush:
            OnFile(*ix, sessionType);
            break;
        default:
            break;
    }
}

void PushNotifyListening::OnMessage(IXCommon& ix) {
    KwSharePublicData& user = KwSharePublicData::shareDataModle();
    auto msg = std::make_shared<KwMsgStruct>();
    const std::string body = Field(ix, 5105, 1024);
    // An empty body is an agent taking the user over; whether he becomes
    // the partner is the conversation's decision (the queue), not the
    // sender's.
    const std::string sender = Field(ix, 5080);
    const std::string format = Field(ix, 5119);
    const bool xml = !format.empty() && std::strtol(format.c_str(), nullptr, 10) != 0;
    ReadMessage read = ReadMessageBody(body, xml);
    for (const std::string* name : {&read.imageContent, &read.voiceContent}) {
        if (!name->empty() && !IsChatFileName(*name)) {
            platform::SystemLogf("chat push from %s refused: file name is not a chat file name",
                                 sender.c_str());
            return;
        }
    }
    msg->textContent = std::move(read.textContent);
    msg->imageContent = std::move(read.imageContent);
    msg->voiceContent = std::move(read.voiceContent);
    msg->strVoiceTime = std::move(read.strVoiceTime);
    msg->msgType = std::move(read.msgType);
    msg->receiveMsgID = user.kwid;
    msg->msgTime = Field(ix, 5120);
    msg->sendMsgID = sender;
    msg->isRead = "1";
    msg->msgFrom = "1";
    msg->personType = Field(ix, 5109);
    if (msg->msgTime.empty()) return;
    if (msg->personType == "1") DBManager::getSharedInstance().saveData(*msg);
    if (msg->msgType == "0")
        platform::NotificationCenter::Default().Post(
            kSendRealTimeMsgToRootVC, platform::Value(std::shared_ptr<platform::Object>(msg)));
}

void PushNotifyListening::OnFile(IXCommon& ix, int32_t sessionType) {
    const std::string notice = Field(ix, 5105);
    const std::vector<std::string> parts = Split(notice, '\\');
    if (parts.size() < 3) return;
    if (!IsChatFileName(parts[2])) {
        platform::SystemLogf("chat file push refused: \"%s\" is not a chat file name",
                             parts[2].c_str());
        return;
    }
    const std::string& folder = KwSharePublicData::shareDataModle().dirPath;
    if (folder.empty() || m_bridge == nullptr) {
        platform::SystemLog("chat file push dropped: no chat user folder");
        return;
    }
    auto record = std::make_shared<KwMsgStruct>();
    record->sendMsgID = parts[1];
    record->imageContent = parts[2];
    std::string remote = notice;
    for (char& c : remote)
        if (c == '\\') c = '|';
    auto cb = std::make_shared<SessionCallParam>(
        shared_from_this(), platform::Operation2(&PushNotifyListening::OnDownFile, "OnDownFile:"),
        platform::Value(std::shared_ptr<platform::Object>(record)));
    if (m_bridge->DownLoadFile(folder + "/" + parts[2], remote, sessionType, cb) == 0)
        platform::SystemLogf("chat file push: download of %s not sent", remote.c_str());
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
