#include "chat_requests.h"

#include <random>

#include "chat_dataset.h"
#include "chat_file_names.h"
#include "clock/clock.h"
#include "db_manager.h"
#include "ix_common.h"
#include "kw_config.h"
#include "log/system_log.h"
#include "msg_body.h"
#include "runloop/run_loop.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "social_text.h"
#include "utf16_text.h"
#include "ui/image.h"

namespace chat {

namespace {

constexpr char kErrorTitle[] = "错误";

// The one queue timer of the process, and the conversation it polls for.
std::shared_ptr<platform::Timer>& QueueTimer() {
    static std::shared_ptr<platform::Timer> timer;
    return timer;
}

std::string Utf16LengthText(const std::string& text) { return std::to_string(Utf16Length(text)); }

}  // namespace

// What answers that come after the screen went show: nothing.
class NoScreen : public ChatScreenSide {
public:
    void dealTheFunctionData(const MessageDict&) override {}
    void dealRobotPushNotifyInfo(const KwMsgStruct&) override {}
    void addChatWithOtherDataSource(const KwMsgStruct&) override {}
    void clearShownMessages() override {}
    void controlChatBtnState(bool) override {}
    void resetInputBar() override {}
    void passObjectToChatVC(std::shared_ptr<const ui::Image>) override {}
    void showSendState(const std::string&, SendState) override {}
    void showWithDetailsLabel(const std::string&) override {}
    void updateQueuePersonNum(const std::string&) override {}
    void showTextOnly(const std::string&) override {}
    void removeOverlays() override {}
    void setTitleButtonEnabled(bool) override {}
    void setTitleButtonTitle(const std::string&) override {}
};

const char* const ChatRequests::kProblems[4] = {"网上开户", "预约开户", "投诉建议", "业务咨询"};

ChatRequests::ChatRequests(SessionMgrProtocol* bridge, int32_t connectType, ChatScreenSide* screen)
    : m_bridge(bridge), m_connectType(connectType), m_screen(screen) {}

ChatRequests::~ChatRequests() = default;

void ChatRequests::forgetScreen() {
    static NoScreen nothing;
    m_screen = &nothing;
}

std::unique_ptr<IXCommon> ChatRequests::Dataset() const {
    if (auto* provider = dynamic_cast<IXCacheProvider*>(m_bridge))
        return std::make_unique<IXCommon>(*provider, m_connectType);
    return std::make_unique<IXCommon>();
}

// Writes the fields in order (a missing value is left out) and sends the
// request converted to GBK; a dataset that does not fit its 2,048 bytes
// sends nothing.
bool ChatRequests::Send(const char* service, const char* function,
                        const std::vector<std::pair<uint64_t, std::string>>& fields,
                        platform::Operation2 answer, platform::Value param) {
    if (!m_bridge) return false;
    std::unique_ptr<IXCommon> ix = Dataset();
    if (!ix->WriteInit(function, kBodyCapacity)) return false;
    for (const auto& [field, value] : fields)
        if (!ix->SetItemValue2(field, value, false)) {
            platform::SystemLogf("chat: %s does not fit its request", service);
            return false;
        }
    if (!ix->AddEOL() || !ix->SetEOR()) return false;
    std::optional<std::string> text = ix->GetIXStr(IXTextEncoding::kUtf8);
    if (!text) return false;
    text->resize(std::min(text->size(), text->find('\0')));
    if (text->empty()) return false;
    if (!answer) answer = platform::Operation2(&ChatRequests::OnReceiveData, "OnReceiveData:");
    auto cb =
        std::make_shared<SessionCallParam>(shared_from_this(), std::move(answer), std::move(param));
    return m_bridge->CallKwLGBK(service, *text, m_connectType, cb) != 0;
}

std::string ChatRequests::ret32bitString() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::string name;
    for (int i = 0; i < 32; ++i) name += char(letter(random));
    return name;
}

void ChatRequests::sendText(const std::string& text) {
    SendText(text, KwSharePublicData::shareDataModle().receiveMsgID == kRobotPartner, true);
}

void ChatRequests::SendText(const std::string& text, bool toRobot, bool clearsInputBar) {
    MessageDict message;
    message.type = "0";
    // The request travels in GBK: a character it cannot carry (an emoji
    // typed as a character, "€") becomes "?", and the message is shown and
    // stored as it was sent.
    message.strContent = shell::GbkSafeText(text);
    if (!(toRobot ? sendMsgToRobot(message.strContent) : sendMsgToServer(message))) {
        ShowChatAlert("提示", kTextNotSentText);
        return;
    }
    if (clearsInputBar) m_screen->resetInputBar();
    m_screen->dealTheFunctionData(message);
}

void ChatRequests::sendPicture(std::shared_ptr<const ui::Image> picture, platform::Data jpeg) {
    MessageDict message;
    message.type = "1";
    message.picture = picture;
    message.pictureJpeg = std::move(jpeg);
    message.name = "{" + ret32bitString() + "}.jpg";
    SendFile(std::move(message));
}

void ChatRequests::sendVoice(platform::Data mp3, int seconds) {
    MessageDict message;
    message.type = "2";
    message.voice = std::move(mp3);
    message.strVoiceTime = std::to_string(seconds);
    message.name = "{V" + ret32bitString() + "}.mp3";
    SendFile(std::move(message));
}

void ChatRequests::SendFile(MessageDict message) {
    // The robot answers texts only: the input bar offers it no picture and
    // no recording, and one that comes anyway is neither shown nor sent.
    if (KwSharePublicData::shareDataModle().receiveMsgID == kRobotPartner) {
        platform::SystemLogf("chat: %s not sent: the robot takes texts only", message.name.c_str());
        return;
    }
    message.sendState = SendState::kSending;
    if (message.type == "1") m_screen->passObjectToChatVC(message.picture);
    m_screen->dealTheFunctionData(message);
    sendMsgToServer(message);
}

void ChatRequests::dealAutoMsgToRobot(const std::string& question) {
    SendText(question, true, false);
}

bool ChatRequests::sendMsgToServer(const MessageDict& message) {
    const KwSharePublicData& user = KwSharePublicData::shareDataModle();
    std::string body;
    if (message.type == "0")
        body = AssembleTextBody(message.strContent);
    else if (message.type == "1" || message.type == "2")
        body = AssembleFileBody(message.type, message.name);
    // A picture's or voice message's file goes up once the server took the
    // message, never for a message that was not sent; its remote name, in
    // backslash form, travels with each step.
    const bool file = message.type == "1" || message.type == "2";
    const std::string remote = file ? JoinChatRemoteName({message.type == "1" ? "mypic" : "myvoice",
                                                          user.receiveMsgID, message.name})
                                    : std::string();
    const bool sent =
        Send("IMS.5734", "5734",
             {{5128, "0"},
              {5109, "1"},
              {5080, user.receiveMsgID},
              {5124, "0"},
              {5103, "0"},
              {5119, "2"},
              {5104, Utf16LengthText(body)},
              {5105, body},
              {120, user.kwid}},
             file ? platform::Operation2(&ChatRequests::OnFileMessageSent, "OnFileMessageSent:")
                  : platform::Operation2(),
             file ? platform::Value(remote) : platform::Value());
    if (file && !sent) FileMessageDone(remote, false);
    return sent;
}

void ChatRequests::UploadFile(const std::string& remote) {
    // The remote file joins the same parts by "|".
    const ChatRemoteName parts = SplitChatRemoteName(remote);
    m_remotePath = remote;
    auto cb = std::make_shared<SessionCallParam>(
        shared_from_this(), platform::Operation2(&ChatRequests::OnUpLoadData, "OnUpLoadData:"),
        platform::Value(remote));
    const bool sent =
        m_bridge && !parts.name.empty() &&
        m_bridge->UpLoadFile(KwSharePublicData::shareDataModle().dirPath + "/" + parts.name,
                             parts.folder + "|" + parts.partner + "|" + parts.name, 1,
                             m_connectType, cb) != 0;
    if (!sent) FileMessageDone(remote, false);
}

void ChatRequests::FileMessageDone(const std::string& remote, bool delivered) {
    const std::string name = SplitChatRemoteName(remote).name;
    if (!delivered) {
        platform::SystemLogf("chat: %s was not delivered", remote.c_str());
        // Kept, it would read back as a message the partner has.
        DBManager& store = DBManager::getSharedInstance();
        if (auto stored = store.findByFileName(KwSharePublicData::shareDataModle().kwid, name);
            stored && stored->msgFrom == "0")
            store.removeACellData(stored->rowId);
    }
    m_screen->showSendState(name, delivered ? SendState::kSent : SendState::kFailed);
}

void ChatRequests::sendSwitchMsgToServer(const std::string& functionId, const std::string& order) {
    if (functionId == "5874")
        Send("IMS.5874", "5874",
             {{120, KwSharePublicData::shareDataModle().kwid}, {5080, ""}, {5124, order}});
    m_consultType = order;
}

void ChatRequests::queryQueueFromServer(const std::string& ticket) {
    Send("IMS.5880", "5880",
         {{120, KwSharePublicData::shareDataModle().kwid},
          {5111, "1"},
          {5310, ticket},
          {5124, m_consultType}});
}

void ChatRequests::ExitQueueFromServer(const std::string& ticket) {
    Send("IMS.5876", "5876",
         {{120, KwSharePublicData::shareDataModle().kwid}, {5310, ticket}, {5124, m_consultType}});
}

bool ChatRequests::sendMsgToRobot(const std::string& question) {
    const KwSharePublicData& user = KwSharePublicData::shareDataModle();
    return Send("IMS.5908", "5908",
                {{120, user.kwid},
                 {5128, "1"},
                 {5080, user.receiveMsgID},
                 {5124, user.receiveMsgID},
                 {5119, "json"},
                 {5143, "0"},
                 {5319, "web"},
                 {5320, "003"},
                 {5105, question}});
}

void ChatRequests::chooseBusinessType(int buttonIndex) {
    if (buttonIndex >= 0 && buttonIndex < 4)
        sendSwitchMsgToServer("5874", std::to_string(buttonIndex + 1));
}

bool ChatRequests::backPressed() {
    if (!m_bExitQueueInHub) return false;
    shutdownHUDandTimer();
    ExitQueueFromServer(m_queueID);
    // Leaving is under way: the next press leaves the screen.
    m_bExitQueueInHub = false;
    return true;
}

bool ChatRequests::Accepted(const platform::Value& answer) {
    const Acceptance acceptance = ReadAcceptedAnswer(answer, *Dataset());
    if (!acceptance.accepted) ShowChatAlert(kErrorTitle, acceptance.refusal);
    return acceptance.accepted;
}

void ChatRequests::OnFileMessageSent(const platform::Value& answer, const platform::Value& param) {
    if (Accepted(answer))
        UploadFile(param.StringValue());
    else
        FileMessageDone(param.StringValue(), false);
}

void ChatRequests::OnReceiveData(const platform::Value& answer, const platform::Value&) {
    const ChatAnswer read = ReadChatAnswer(answer, *Dataset());
    switch (read.kind) {
        case ChatAnswer::Kind::kRefused:
            ShowChatAlert(kErrorTitle, read.refusal);
            return;
        case ChatAnswer::Kind::kQueueJoined:
            m_queueID = read.queueID;
            m_queueAgent = read.agent;
            if (m_queueID == "-1") {
                m_bExitQueueInHub = false;
                ShowChatAlert("提示", kQueueBusyText);
                return;
            }
            m_bExitQueueInHub = true;
            m_screen->showWithDetailsLabel(QueueDetails(read.count));
            m_screen->setTitleButtonEnabled(false);
            if (platform::TextIntegerValue(read.count) >= 1) {
                timerUpdate();
                if (!QueueTimer()) viewWillAppear();
                QueueTimer()->SetFireDate(platform::kDistantPast);
            }
            return;
        case ChatAnswer::Kind::kQueueLeft:
            m_bExitQueueInHub = false;
            m_screen->showTextOnly(kQueueLeftText);
            return;
        case ChatAnswer::Kind::kQueueCounts: {
            if (!read.agent.empty()) m_queueAgent = read.agent;
            const int64_t type = platform::TextIntegerValue(m_consultType);
            if (type >= 1 && type <= 4)
                m_screen->updateQueuePersonNum(QueueDetails(read.counts[type - 1]));
            return;
        }
        case ChatAnswer::Kind::kRobotAnswer: {
            KwMsgStruct record;
            record.sendMsgID = read.sender;
            record.msgTime = read.time;
            record.receiveMsgID = KwSharePublicData::shareDataModle().receiveMsgID;
            record.msgType = "0";
            record.msgFrom = "1";
            record.textContent = read.text;
            if (!record.textContent.empty()) m_screen->dealRobotPushNotifyInfo(record);
            return;
        }
        case ChatAnswer::Kind::kOther:
            return;
    }
}

void ChatRequests::OnUpLoadData(const platform::Value& answer, const platform::Value& param) {
    // A failed upload shows no alert; the message is shown as not sent.
    if (TransportFailed(answer)) {
        platform::SystemLogf("chat: the upload of %s failed: %s", param.StringValue().c_str(),
                             answer["ERR_INFO"].StringValue().c_str());
        FileMessageDone(param.StringValue(), false);
        return;
    }
    // To the partner the message went to, whoever the partner is now.
    if (!Send("IMS.5738", "5738",
              {{5109, "1"},
               {5124, "10"},
               {5080, SplitChatRemoteName(param.StringValue()).partner},
               {5128, "1"},
               {5157, ""},
               {5105, param.StringValue()},
               {120, KwSharePublicData::shareDataModle().kwid}},
              platform::Operation2(&ChatRequests::OnUpLoadSuccess, "OnUpLoadSuccess:"), param))
        FileMessageDone(param.StringValue(), false);
}

void ChatRequests::OnUpLoadSuccess(const platform::Value& answer, const platform::Value& param) {
    const FileSentAnswer read = ReadFileSentAnswer(answer, *Dataset());
    if (read.alert) ShowChatAlert(kErrorTitle, *read.alert);
    FileMessageDone(param.StringValue(), read.delivered);
}

std::string ChatRequests::QueueDetails(const std::string& count) const {
    const int64_t type = platform::TextIntegerValue(m_consultType);
    const std::string business = type >= 1 && type <= 4 ? kProblems[type - 1] : "";
    return business + "业务,有" + count + "人在排队!";
}

void ChatRequests::startRobotConversation() {
    KwSharePublicData& user = KwSharePublicData::shareDataModle();
    m_screen->controlChatBtnState(false);
    user.receiveMsgID = kRobotPartner;
    KwMsgStruct record;
    record.sendMsgID = kRobotPartner;
    record.msgTime = std::to_string(clib::ClockWallMillis() / 1000);
    record.receiveMsgID = user.kwid;
    record.msgType = "0";
    record.msgFrom = "1";
    record.textContent = "您好，我是智能客服小蓝，很高兴为您服务！";
    m_screen->dealRobotPushNotifyInfo(record);
}

void ChatRequests::dealPushNotifyInfo(const KwMsgStruct& record) {
    KwSharePublicData& user = KwSharePublicData::shareDataModle();
    if (record.sendMsgID != user.receiveMsgID) {
        // Only the customer-service agent who takes over a user waiting in
        // the service queue becomes the partner, by an empty message, and
        // when the queue named its agent only that one; a message of
        // anybody else never changes where the user's texts go.
        const bool takesOver = m_bExitQueueInHub && user.receiveMsgID == kRobotPartner &&
                               record.textContent.empty() && !record.sendMsgID.empty() &&
                               record.personType == "2" &&
                               (m_queueAgent.empty() || record.sendMsgID == m_queueAgent);
        if (!takesOver) {
            if (record.textContent.empty())
                platform::SystemLogf(
                    "chat: an empty message from %s (person type \"%s\") ignored: not the "
                    "agent of the queue the user waits in",
                    record.sendMsgID.c_str(), record.personType.c_str());
            return;
        }
        user.receiveMsgID = record.sendMsgID;
    }
    if (record.personType == "1") {
        DBManager::getSharedInstance().updateData(record.sendMsgID);
        m_screen->addChatWithOtherDataSource(record);
    } else if (record.personType == "2") {
        if (!record.textContent.empty()) {
            m_bExitQueueInHub = false;
            shutdownHUDandTimer();
            m_screen->setTitleButtonTitle(record.sendMsgID);
            m_screen->dealRobotPushNotifyInfo(record);
        } else {
            m_screen->clearShownMessages();
            m_screen->controlChatBtnState(true);
        }
    }
}

void ChatRequests::dealPushNotifyImage(const KwMsgStruct& record) {
    const KwSharePublicData& user = KwSharePublicData::shareDataModle();
    if (record.sendMsgID != user.receiveMsgID) return;
    if (auto picture = ui::Image::FromFile(user.dirPath + "/" + record.imageContent))
        m_screen->passObjectToChatVC(picture);
    DBManager& store = DBManager::getSharedInstance();
    std::shared_ptr<KwMsgStruct> stored =
        store.findByFileName(record.sendMsgID, record.imageContent);
    store.updateData(record.sendMsgID);
    if (stored) {
        m_screen->addChatWithOtherDataSource(*stored);
        return;
    }
    // Not stored (customer service): the file alone, received now.
    KwMsgStruct file;
    file.sendMsgID = record.sendMsgID;
    file.receiveMsgID = user.kwid;
    file.msgFrom = "1";
    file.msgTime = std::to_string(clib::ClockWallSeconds());
    if (IsChatVoiceName(record.imageContent)) {
        file.msgType = "2";
        file.voiceContent = record.imageContent;
    } else {
        file.msgType = "1";
        file.imageContent = record.imageContent;
    }
    m_screen->addChatWithOtherDataSource(file);
}

void ChatRequests::viewWillAppear() {
    if (QueueTimer()) QueueTimer()->Invalidate();
    std::weak_ptr<platform::Object> weak = weak_from_this();
    QueueTimer() =
        platform::RunLoop::Main().ScheduleTimer(kQueuePollMillis, true, [weak](platform::Timer&) {
            if (auto self = weak.lock())
                std::static_pointer_cast<ChatRequests>(self)->timerUpdate();
        });
    QueueTimer()->SetFireDate(platform::kDistantFuture);
}

void ChatRequests::viewWillDisappear() {
    if (QueueTimer()) {
        QueueTimer()->SetFireDate(platform::kDistantFuture);
        QueueTimer()->Invalidate();
    }
    QueueTimer().reset();
}

void ChatRequests::shutdownHUDandTimer() {
    m_screen->removeOverlays();
    viewWillDisappear();
    m_screen->setTitleButtonEnabled(true);
}

void ChatRequests::overlayWasHidden() {
    m_screen->removeOverlays();
    m_screen->setTitleButtonEnabled(true);
}

void ChatRequests::timerUpdate() { queryQueueFromServer(m_queueID); }

bool ChatRequests::isPolling() const {
    return QueueTimer() && QueueTimer()->IsValid() &&
           QueueTimer()->FireDate() != platform::kDistantFuture;
}

}  // namespace chat
