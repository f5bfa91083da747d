// The chat screen's conversation: who the user talks to (the service robot,
// an adviser, or a customer-service agent reached through the waiting
// queue), what is sent for a text, a picture or a voice message, the
// queue's joining, polling every 3.0 s and leaving, the robot's questions
// and answers, and the partner's pushed messages. Requests are named-service
// calls on the chat's session through the session bridge; answers come
// back on the main thread. What is shown goes to the screen side.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kw_config.h"
#include "kw_msg_struct.h"
#include "object/object.h"
#include "uu_message.h"
#include "value.h"

class SessionMgrProtocol;
class IXCommon;

namespace chat {

// What the conversation needs of the chat screen.
class ChatScreenSide {
public:
    virtual ~ChatScreenSide() = default;
    // Shows the user's message (and stores it unless the partner is the
    // robot), then scrolls to the bottom.
    virtual void dealTheFunctionData(const MessageDict& message) = 0;
    // Shows a message of the robot or of customer service (never stored).
    virtual void dealRobotPushNotifyInfo(const KwMsgStruct& record) = 0;
    // Appends the partner's message that arrived by push.
    virtual void addChatWithOtherDataSource(const KwMsgStruct& record) = 0;
    virtual void clearShownMessages() = 0;
    // Whether the partner is a person (the input bar then allows voice).
    virtual void controlChatBtnState(bool person) = 0;
    // Empties the input bar after a text went out.
    virtual void resetInputBar() = 0;
    virtual void passObjectToChatVC(std::shared_ptr<const ui::Image> picture) = 0;
    // The user's picture or voice message of that file name, shown as
    // sending, was delivered or not.
    virtual void showSendState(const std::string& fileName, SendState state) = 0;
    // The queue overlay with its details text, its update, the short notice,
    // and taking both away.
    virtual void showWithDetailsLabel(const std::string& details) = 0;
    virtual void updateQueuePersonNum(const std::string& details) = 0;
    virtual void showTextOnly(const std::string& text) = 0;
    virtual void removeOverlays() = 0;
    virtual void setTitleButtonEnabled(bool enabled) = 0;
    virtual void setTitleButtonTitle(const std::string& title) = 0;
};

inline constexpr char kQueueBusyText[] = "客服或投顾繁忙，请过会再试!";
inline constexpr char kQueueLeftText[] = "退出排队，智能客服将为您服务...";
inline constexpr char kUploadFailedText[] = "上传失败，请确认对方是否在线";
inline constexpr char kTextNotSentText[] = "消息未能发送，请稍后重试";
inline constexpr int64_t kQueuePollMillis = 3000;

class ChatRequests : public platform::Object {
public:
    ChatRequests(SessionMgrProtocol* bridge, int32_t connectType, ChatScreenSide* screen);
    ~ChatRequests() override;
    // The screen going: answers still on their way then show nothing.
    void forgetScreen();

    // From the input bar. A picture or voice message is shown as sending;
    // it is delivered once the server took the message (IMS.5734), its file
    // (uploaded only then) and the file-sent notice (IMS.5738), and failed
    // when any of them is refused; it is shown so and, failed, no longer
    // stored. The robot takes neither.
    void sendText(const std::string& text);
    void sendPicture(std::shared_ptr<const ui::Image> picture, platform::Data jpeg);
    void sendVoice(platform::Data mp3, int seconds);
    // A suggested question tapped in a robot answer.
    void dealAutoMsgToRobot(const std::string& question);

    // Request builders. A message and a question answer whether the request
    // went out; a picture's or voice message's file follows its message.
    bool sendMsgToServer(const MessageDict& message);
    void sendSwitchMsgToServer(const std::string& functionId, const std::string& order);
    void queryQueueFromServer(const std::string& ticket);
    void ExitQueueFromServer(const std::string& ticket);
    bool sendMsgToRobot(const std::string& question);

    // The business-type sheet's choice (4 and above: cancel).
    void chooseBusinessType(int buttonIndex);
    // The back button: leaves the queue when queued (answers true), else
    // the screen may go.
    bool backPressed();

    // Answers.
    void OnReceiveData(const platform::Value& answer, const platform::Value& param);
    // The answer to a picture's or voice message's IMS.5734 (the parameter:
    // its remote name in backslash form): taken, the file goes up.
    void OnFileMessageSent(const platform::Value& answer, const platform::Value& param);
    void OnUpLoadData(const platform::Value& answer, const platform::Value& param);
    void OnUpLoadSuccess(const platform::Value& answer, const platform::Value& param);

    // The robot conversation: greets the user (contacts: none or the tree).
    void startRobotConversation();
    // Pushed messages of the partner (the push listener's notices).
    void dealPushNotifyInfo(const KwMsgStruct& record);
    void dealPushNotifyImage(const KwMsgStruct& record);

    // The screen appears (the queue timer is made, paused) or goes.
    void viewWillAppear();
    void viewWillDisappear();
    void shutdownHUDandTimer();
    // The queue overlay was hidden (after 600 s, or the notice after 1 s).
    void overlayWasHidden();
    void timerUpdate();

    const std::string& queueID() const { return m_queueID; }
    const std::string& consultType() const { return m_consultType; }
    bool isQueued() const { return m_bExitQueueInHub; }
    bool isPolling() const;

    // Texts of the robot's JSON answer as shown; none when not an object.
    static std::optional<std::string> decodeJsonData(const std::string& json);
    // 32 capital letters, each drawn uniformly.
    static std::string ret32bitString();
    static const char* const kProblems[4];

private:
    std::unique_ptr<IXCommon> Dataset() const;
    // A text to the partner or the robot: sent first, and shown only when
    // the request went out; a refused one is told with a message and stays
    // in the input bar.
    void SendText(const std::string& text, bool toRobot, bool clearsInputBar);
    // A picture or voice message: shown as sending, then sent.
    void SendFile(MessageDict message);
    // The request with its answer operation (OnReceiveData when none) and
    // the parameter the answer brings back.
    bool Send(const char* service, const char* function,
              const std::vector<std::pair<uint64_t, std::string>>& fields,
              platform::Operation2 answer = {}, platform::Value param = {});
    // The dataset of an answer the server accepted; none, after the alert
    // "错误" with the transport's or the server's text, for any other.
    std::unique_ptr<IXCommon> AcceptedAnswer(const platform::Value& answer);
    // The file of a message the server took goes up (remote name in
    // backslash form).
    void UploadFile(const std::string& remote);
    // The outcome of a picture or voice message (remote name in backslash
    // form): shown; a failed one leaves the store.
    void FileMessageDone(const std::string& remote, bool delivered);
    std::string QueueDetails(const std::string& count) const;

    SessionMgrProtocol* m_bridge;
    int32_t m_connectType;
    ChatScreenSide* m_screen;
    std::string m_queueID = "-1";
    std::string m_consultType;
    bool m_bExitQueueInHub = false;
    // The agent the queue's latest answer named (field 5080), empty while
    // it named none: the one sender whose empty message takes the user over.
    std::string m_queueAgent;
    std::string m_remotePath;
};

}  // namespace chat
