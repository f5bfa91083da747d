// The chat screen's conversation against the fake session bridge: what is
// sent for texts, pictures and voice (fields in order, read back with the
// server's own codec), uploads and their file-sent notices, the service
// queue joined, polled every 3.0 s on the manual clock and left, the
// robot's answers, and the partner's pushed messages.
#include <map>

#include "chat_answers.h"
#include "chat_requests.h"
#include "chat_test_folders.h"
#include "clock/clock.h"
#include "fake_session_mgr.h"
#include "log/system_log.h"
#include "runloop/run_loop.h"
#include "msg_body.h"
#include "utf16_text.h"

namespace {

using chattest::Answer;
using chattest::Dataset;

struct Screen : chat::ChatScreenSide {
    std::vector<std::string> shown;  // what each call showed, in order
    std::vector<std::string> overlay;
    bool titleEnabled = true;
    std::string title;
    int resets = 0, pictures = 0;
    std::optional<bool> person;
    void dealTheFunctionData(const chat::MessageDict& m) override {
        shown.push_back("me:" + m.type + ":" + m.strContent);
        if (!m.name.empty()) states[m.name].push_back(m.sendState);
    }
    void dealRobotPushNotifyInfo(const chat::KwMsgStruct& r) override {
        shown.push_back(r.sendMsgID + ":" + r.textContent);
    }
    std::vector<chat::KwMsgStruct> pushed;
    void addChatWithOtherDataSource(const chat::KwMsgStruct& r) override {
        shown.push_back("pushed:" + r.sendMsgID + ":" + r.textContent);
        pushed.push_back(r);
    }
    void clearShownMessages() override { shown.push_back("cleared"); }
    void controlChatBtnState(bool p) override { person = p; }
    void resetInputBar() override { ++resets; }
    void passObjectToChatVC(std::shared_ptr<const ui::Image>) override { ++pictures; }
    // Each picture's and voice message's states as shown, by its file name.
    std::map<std::string, std::vector<chat::SendState>> states;
    void showSendState(const std::string& name, chat::SendState state) override {
        states[name].push_back(state);
    }
    void showWithDetailsLabel(const std::string& d) override { overlay.push_back("show:" + d); }
    void updateQueuePersonNum(const std::string& d) override { overlay.push_back("update:" + d); }
    void showTextOnly(const std::string& t) override { overlay.push_back("notice:" + t); }
    void removeOverlays() override { overlay.push_back("removed"); }
    void setTitleButtonEnabled(bool e) override { titleEnabled = e; }
    void setTitleButtonTitle(const std::string& t) override { title = t; }
};

class ChatRequests : public chattest::ChatFolders {
protected:
    void SetUp() override {
        ChatFolders::SetUp();
        LogIn("kw_88");
        chat::KwSharePublicData::shareDataModle().receiveMsgID = "adv_7";
        chat::SetChatAlertHook(
            [this](const std::string& t, const std::string& m) { alerts.push_back(t + ":" + m); });
        requests = std::make_shared<chat::ChatRequests>(&bridge, 6, &screen);
        requests->viewWillAppear();
    }
    void TearDown() override {
        requests->viewWillDisappear();
        chat::SetChatAlertHook(nullptr);
        ChatFolders::TearDown();
    }
    std::vector<FakeSessionMgr::Call> Requests(const std::string& name) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : bridge.Calls())
            if (c.name == name || c.op == name) out.push_back(c);
        return out;
    }
    static loopback::ixtext::Request Parse(const FakeSessionMgr::Call& call) {
        auto request = loopback::ixtext::ParseRequest(call.body);
        EXPECT_TRUE(request.has_value()) << call.body;
        return request.value_or(loopback::ixtext::Request());
    }
    static std::vector<uint64_t> Order(const loopback::ixtext::Request& r) {
        std::vector<uint64_t> ids;
        for (const auto& c : r.columns) ids.push_back(c.id);
        return ids;
    }
    bool Reply(const FakeSessionMgr::Call& call, const std::string& keyData) {
        return bridge.Answer(call.jobNumber, Answer(keyData));
    }
    void Advance(int64_t millis) {
        clock.Advance(millis);
        platform::RunLoop::Main().RunDue();
    }

    clib::ManualClock clock;
    clib::ScopedClock scoped{&clock};
    FakeSessionMgr bridge;
    Screen screen;
    std::vector<std::string> alerts;
    std::shared_ptr<chat::ChatRequests> requests;
};

TEST_F(ChatRequests, ATextGoesAsIms5734WithItsEmojiBodyAndUtf16Length) {
    requests->sendText("a[微笑]b");
    EXPECT_EQ(screen.resets, 1);
    EXPECT_EQ(screen.shown, std::vector<std::string>{"me:0:a[微笑]b"});
    auto sent = Requests("IMS.5734");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].op, "CallKwLGBK");
    EXPECT_EQ(sent[0].sessionType, 6);
    auto r = Parse(sent[0]);
    EXPECT_EQ(r.struct_name, "5734");
    EXPECT_EQ(Order(r),
              (std::vector<uint64_t>{5128, 5109, 5080, 5124, 5103, 5119, 5104, 5105, 120}));
    const std::string body = r.ById(0, 5105).value_or("");
    EXPECT_EQ(body, chat::AssembleTextBody("a[微笑]b"));
    EXPECT_EQ(r.ById(0, 5104).value_or(""), std::to_string(chat::Utf16Length(body)));
    EXPECT_EQ(r.ById(0, 5080).value_or(""), "adv_7");
    EXPECT_EQ(r.ById(0, 120).value_or(""), "kw_88");
    EXPECT_TRUE(Requests("UpLoadFile").empty());
}

// A text the bridge does not take (to the partner or the robot) is told
// and left in the input bar, never shown or stored as sent.
TEST_F(ChatRequests, ARefusedTextIsToldAndNotShown) {
    bridge.SetAccept(0);
    for (const char* partner : {"adv_7", chat::kRobotPartner}) {
        SCOPED_TRACE(partner);
        alerts.clear();
        chat::KwSharePublicData::shareDataModle().receiveMsgID = partner;
        requests->sendText("在吗");
        EXPECT_EQ(alerts, std::vector<std::string>{std::string("提示:") + chat::kTextNotSentText});
    }
    requests->dealAutoMsgToRobot("1. 怎么开户");
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_TRUE(screen.shown.empty());
    EXPECT_EQ(screen.resets, 0);
}

// A file goes up only once the server took its message, and each notice
// names its own file and the partner the message went to; a picture is
// shown as sending until its notice is taken.
TEST_F(ChatRequests, EachPictureIsUploadedAfterItsMessageAndAnnouncedUnderItsOwnName) {
    using chat::SendState;
    requests->sendPicture(nullptr, platform::Data{1, 2, 3});
    requests->sendVoice(platform::Data{4, 5}, 3);
    auto messages = Requests("IMS.5734");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(Requests("UpLoadFile").empty()) << "no file before its message was taken";
    ASSERT_EQ(screen.states.size(), 2u);
    for (const auto& [name, states] : screen.states)
        EXPECT_EQ(states, std::vector<SendState>{SendState::kSending}) << name;
    const std::string pictureBody = Parse(messages[0]).ById(0, 5105).value_or("");
    ASSERT_TRUE(Reply(messages[1], Dataset("5735", 0, {5310}, {{"1"}})));
    ASSERT_TRUE(Reply(messages[0], Dataset("5735", 0, {5310}, {{"1"}})));
    auto uploads = Requests("UpLoadFile");
    ASSERT_EQ(uploads.size(), 2u);
    const std::string voice = uploads[0].name, picture = uploads[1].name;
    EXPECT_EQ(picture.substr(0, 13), "mypic|adv_7|{");
    EXPECT_EQ(voice.substr(0, 16), "myvoice|adv_7|{V");
    const std::string pictureName = picture.substr(picture.rfind('|') + 1);
    const std::string voiceName = voice.substr(voice.rfind('|') + 1);
    EXPECT_EQ(pictureBody, chat::AssembleFileBody("1", pictureName));
    EXPECT_EQ(uploads[1].body,
              chat::KwSharePublicData::shareDataModle().dirPath + "/" + pictureName);
    // The user turns to another partner meanwhile: the notices still name
    // the one the messages went to. The voice upload succeeds first.
    chat::KwSharePublicData::shareDataModle().receiveMsgID = "adv_8";
    ASSERT_TRUE(bridge.Answer(uploads[0].jobNumber,
                              platform::Dictionary{{"ERR_CODE", platform::Value(0)}}));
    ASSERT_TRUE(bridge.Answer(uploads[1].jobNumber,
                              platform::Dictionary{{"ERR_CODE", platform::Value(0)}}));
    auto notices = Requests("IMS.5738");
    ASSERT_EQ(notices.size(), 2u);
    auto first = Parse(notices[0]);
    EXPECT_EQ(Order(first), (std::vector<uint64_t>{5109, 5124, 5080, 5128, 5157, 5105, 120}));
    EXPECT_EQ(first.ById(0, 5105).value_or(""), "myvoice\\adv_7\\" + voiceName);
    EXPECT_EQ(first.ById(0, 5080).value_or(""), "adv_7");
    EXPECT_EQ(Parse(notices[1]).ById(0, 5105).value_or(""), "mypic\\adv_7\\" + pictureName);
    ASSERT_TRUE(Reply(notices[0], Dataset("5735", 0, {5105}, {{""}})));
    // The notice refused without a text: the fixed message, and not sent.
    ASSERT_TRUE(Reply(notices[1], Dataset("5735", -1, {5105}, {{""}})));
    EXPECT_EQ(alerts, std::vector<std::string>{std::string("错误:") + chat::kUploadFailedText});
    EXPECT_EQ(screen.states[voiceName],
              (std::vector<SendState>{SendState::kSending, SendState::kSent}));
    EXPECT_EQ(screen.states[pictureName],
              (std::vector<SendState>{SendState::kSending, SendState::kFailed}));
}

// The robot takes texts only: a picture or a recording is neither shown
// nor sent nor uploaded.
TEST_F(ChatRequests, NoPictureOrVoiceGoesToTheRobot) {
    chat::KwSharePublicData::shareDataModle().receiveMsgID = chat::kRobotPartner;
    requests->sendPicture(nullptr, platform::Data{1});
    requests->sendVoice(platform::Data{4, 5}, 3);
    EXPECT_TRUE(bridge.Calls().empty());
    EXPECT_TRUE(screen.shown.empty());
    EXPECT_TRUE(screen.states.empty());
    EXPECT_EQ(screen.pictures, 0);
}

TEST_F(ChatRequests, TheQueueIsJoinedPolledEveryThreeSecondsAndLeft) {
    requests->chooseBusinessType(1);
    auto join = Requests("IMS.5874");
    ASSERT_EQ(join.size(), 1u);
    EXPECT_EQ(Order(Parse(join[0])), (std::vector<uint64_t>{120, 5080, 5124}));
    EXPECT_EQ(Parse(join[0]).ById(0, 5124).value_or(""), "2");
    ASSERT_TRUE(Reply(join[0], Dataset("5875", 0, {5310, 5311}, {{"T9", "3"}})));
    EXPECT_TRUE(requests->isQueued());
    EXPECT_FALSE(screen.titleEnabled);
    EXPECT_EQ(screen.overlay, std::vector<std::string>{"show:预约开户业务,有3人在排队!"});
    // At once by the direct call and the timer's first firing.
    Advance(0);
    EXPECT_EQ(Requests("IMS.5880").size(), 2u);
    Advance(2999);
    EXPECT_EQ(Requests("IMS.5880").size(), 2u);
    Advance(1);
    auto polls = Requests("IMS.5880");
    ASSERT_EQ(polls.size(), 3u);
    auto poll = Parse(polls[2]);
    EXPECT_EQ(Order(poll), (std::vector<uint64_t>{120, 5111, 5310, 5124}));
    EXPECT_EQ(poll.ById(0, 5310).value_or(""), "T9");
    ASSERT_TRUE(
        Reply(polls[2], Dataset("5881", 0, {5312, 5313, 5314, 5315}, {{"9", "1", "7", "8"}})));
    EXPECT_EQ(screen.overlay.back(), "update:预约开户业务,有1人在排队!");

    // Back: the queue is left, polling stops; the next back leaves.
    EXPECT_TRUE(requests->backPressed());
    EXPECT_FALSE(requests->isPolling());
    EXPECT_TRUE(screen.titleEnabled);
    auto leave = Requests("IMS.5876");
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(Order(Parse(leave[0])), (std::vector<uint64_t>{120, 5310, 5124}));
    Advance(9000);
    EXPECT_EQ(Requests("IMS.5880").size(), 3u);
    ASSERT_TRUE(Reply(leave[0], Dataset("5877", 0, {5310}, {{"T9"}})));
    EXPECT_EQ(screen.overlay.back(), std::string("notice:") + chat::kQueueLeftText);
    EXPECT_FALSE(requests->backPressed());
}

TEST_F(ChatRequests, AQueueAnswerOfNoOneWaitingDoesNotPollAndABusyOneRefuses) {
    requests->chooseBusinessType(3);
    ASSERT_TRUE(Reply(Requests("IMS.5874")[0], Dataset("5875", 0, {5310, 5311}, {{"T1", "0"}})));
    EXPECT_EQ(screen.overlay, std::vector<std::string>{"show:业务咨询业务,有0人在排队!"});
    Advance(10000);
    EXPECT_TRUE(Requests("IMS.5880").empty());

    requests->chooseBusinessType(4);  // the cancel button
    EXPECT_EQ(Requests("IMS.5874").size(), 1u);
    requests->chooseBusinessType(0);
    ASSERT_TRUE(Reply(Requests("IMS.5874")[1], Dataset("5875", 0, {5310, 5311}, {{"-1", "0"}})));
    EXPECT_FALSE(requests->isQueued());
    EXPECT_EQ(alerts, std::vector<std::string>{std::string("提示:") + chat::kQueueBusyText});
    // A server error changes nothing.
    requests->chooseBusinessType(0);
    ASSERT_TRUE(bridge.Answer(Requests("IMS.5874")[2].jobNumber,
                              platform::Dictionary{{"ERR_CODE", platform::Value(-3)},
                                                   {"ERR_INFO", platform::Value("down")}}));
    EXPECT_EQ(alerts.back(), "错误:down");
}

TEST_F(ChatRequests, TheRobotIsAskedAndItsAnswersShown) {
    requests->startRobotConversation();
    EXPECT_EQ(chat::KwSharePublicData::shareDataModle().receiveMsgID, "robot");
    EXPECT_EQ(screen.person, false);
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(screen.shown[0].substr(0, 6), "robot:");

    requests->sendText("开户");
    auto asks = Requests("IMS.5908");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_TRUE(Requests("IMS.5734").empty());
    auto ask = Parse(asks[0]);
    EXPECT_EQ(Order(ask),
              (std::vector<uint64_t>{120, 5128, 5080, 5124, 5119, 5143, 5319, 5320, 5105}));
    EXPECT_EQ(ask.ById(0, 5105).value_or(""), "开户");
    EXPECT_EQ(ask.ById(0, 5080).value_or(""), "robot");

    const std::string json =
        R"({"content":"","start":"您可以问:","xgw":[{"id":1,"ques":"如何开户"},{"id":"2","ques":"手续费"}]})";
    ASSERT_TRUE(
        Reply(asks[0], Dataset("5909", 0, {5080, 5120, 5104, 5105},
                               {{"robot", "1700000000", std::to_string(json.size()), json}})));
    EXPECT_EQ(screen.shown.back(), "robot:您可以问:\n  1. 如何开户\n  2. 手续费");

    // A suggested question tapped is shown and asked.
    requests->dealAutoMsgToRobot("如何开户");
    EXPECT_EQ(Requests("IMS.5908").size(), 2u);
    EXPECT_EQ(screen.shown.back(), "me:0:如何开户");
}

TEST_F(ChatRequests, RobotJsonIsDecodedOrShownRaw) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {R"({"content":"你好"})", "你好"},
        {R"({"content":"A","start":"B","xgw":[{"id":1,"ques":"Q"}]})", "AB\n  1. Q"},
        {R"({"xgw":[{"id":2,"ques":"Q"},{"id":5,"ques":"R"}]})",
         "  2. Q  5. R\n"},  // ids, not places, end the lines
        {R"(["not","an object"])", std::nullopt},
        {"plain words", std::nullopt},
    };
    for (const auto& [json, shown] : cases)
        EXPECT_EQ(chat::ChatRequests::decodeJsonData(json), shown) << json;
}

TEST_F(ChatRequests, CustomerServicePushesEndTheQueueOrTakeTheUserOver) {
    chat::KwSharePublicData::shareDataModle().receiveMsgID = chat::kRobotPartner;
    requests->chooseBusinessType(0);
    ASSERT_TRUE(Reply(Requests("IMS.5874")[0], Dataset("5875", 0, {5310, 5311}, {{"T1", "2"}})));
    chat::KwMsgStruct takeOver;
    takeOver.sendMsgID = "agent_3";
    takeOver.personType = "2";
    requests->dealPushNotifyInfo(takeOver);
    EXPECT_EQ(chat::KwSharePublicData::shareDataModle().receiveMsgID, "agent_3");
    EXPECT_EQ(screen.shown.back(), "cleared");
    EXPECT_EQ(screen.person, true);
    chat::KwMsgStruct hello = takeOver;
    hello.textContent = "您好";
    chat::KwMsgStruct other = hello;
    other.sendMsgID = "someone_else";
    requests->dealPushNotifyInfo(other);
    EXPECT_EQ(screen.shown.back(), "cleared");
    requests->dealPushNotifyInfo(hello);
    EXPECT_EQ(screen.shown.back(), "agent_3:您好");
    EXPECT_EQ(screen.title, "agent_3");
    EXPECT_FALSE(requests->isQueued());
    EXPECT_FALSE(requests->isPolling());
    EXPECT_TRUE(screen.titleEnabled);
}

// Where texts go changes only by the user's choice or by the agent who
// takes over a queued user: customer service (person type 2), and the very
// agent the queue's answer named when it named one. An empty message of
// anybody else (an adviser, a sender of no type or another type, another
// agent) is logged and leaves the partner, the input bar and the shown
// messages as they are; so does a message from a sender who is not the
// partner.
TEST_F(ChatRequests, OnlyTheQueuesAgentTakesOverThePartner) {
    struct Case {
        const char* partner;
        bool queued;
        const char* agent;  // the agent the queue's answer names, "" none
        const char* sender;
        const char* personType;
        const char* text;
        const char* partnerAfter;
        const char* shown;  // what the screen showed last, "" nothing
    };
    const Case cases[] = {
        {"robot", true, "", "svc_1", "2", "", "svc_1", "cleared"},
        {"robot", true, "svc_1", "svc_1", "2", "", "svc_1", "cleared"},
        {"robot", true, "svc_2", "svc_1", "2", "", "robot", ""},
        {"robot", true, "", "adv_9", "1", "", "robot", ""},
        {"robot", true, "", "any_0", "0", "", "robot", ""},
        {"robot", true, "", "any_e", "", "", "robot", ""},
        {"robot", true, "", "any_7", "7", "", "robot", ""},
        {"robot", false, "", "svc_1", "2", "", "robot", ""},
        {"robot", true, "", "svc_1", "2", "hi", "robot", ""},
        {"adv_7", false, "", "adv_9", "1", "", "adv_7", ""},
        {"adv_7", false, "", "svc_1", "2", "", "adv_7", ""},
        {"adv_7", false, "", "adv_7", "1", "", "adv_7", "pushed:adv_7:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.partner) + (c.queued ? " queued by " : " ") + c.agent + " " +
                     c.sender + " type \"" + c.personType + "\" " + c.text);
        screen = Screen();
        requests = std::make_shared<chat::ChatRequests>(&bridge, 6, &screen);
        requests->viewWillAppear();
        chat::KwSharePublicData::shareDataModle().receiveMsgID = c.partner;
        if (c.queued) {
            requests->chooseBusinessType(0);
            const std::string joined =
                *c.agent ? Dataset("5875", 0, {5310, 5311, 5080}, {{"T1", "0", c.agent}})
                         : Dataset("5875", 0, {5310, 5311}, {{"T1", "0"}});
            ASSERT_TRUE(Reply(Requests("IMS.5874").back(), joined));
        }
        chat::KwMsgStruct push;
        push.sendMsgID = c.sender;
        push.personType = c.personType;
        push.textContent = c.text;
        push.msgTime = "1700000000";
        platform::LogCapture log;
        requests->dealPushNotifyInfo(push);
        const bool tookOver = std::string(c.shown) == "cleared";
        EXPECT_EQ(chat::KwSharePublicData::shareDataModle().receiveMsgID, c.partnerAfter);
        EXPECT_EQ(screen.shown.empty() ? std::string() : screen.shown.back(), c.shown);
        EXPECT_EQ(screen.person, tookOver ? std::optional<bool>(true) : std::nullopt);
        // An empty message that takes nobody over is logged with its sender.
        const bool refused = !tookOver && std::string(c.partner) != c.sender && !*c.text;
        EXPECT_EQ(log.Contains(std::string("empty message from ") + c.sender), refused);
        requests->viewWillDisappear();
    }
}

// The agent the queue names is the queue's latest word: a poll's answer
// that names one replaces the one joined with.
TEST_F(ChatRequests, AQueuePollThatNamesTheAgentDecidesWhoTakesOver) {
    chat::KwSharePublicData::shareDataModle().receiveMsgID = chat::kRobotPartner;
    requests->chooseBusinessType(0);
    ASSERT_TRUE(Reply(Requests("IMS.5874")[0],
                      Dataset("5875", 0, {5310, 5311, 5080}, {{"T1", "2", "svc_1"}})));
    Advance(0);
    auto polls = Requests("IMS.5880");
    ASSERT_FALSE(polls.empty());
    ASSERT_TRUE(Reply(polls.back(), Dataset("5881", 0, {5312, 5313, 5314, 5315, 5080},
                                            {{"0", "0", "0", "0", "svc_2"}})));
    chat::KwMsgStruct takeOver;
    takeOver.personType = "2";
    takeOver.msgTime = "1700000000";
    takeOver.sendMsgID = "svc_1";
    requests->dealPushNotifyInfo(takeOver);
    EXPECT_EQ(chat::KwSharePublicData::shareDataModle().receiveMsgID, chat::kRobotPartner);
    takeOver.sendMsgID = "svc_2";
    requests->dealPushNotifyInfo(takeOver);
    EXPECT_EQ(chat::KwSharePublicData::shareDataModle().receiveMsgID, "svc_2");
    EXPECT_EQ(screen.person, true);
}

// A fetched file shows the message that named it, not the newest stored
// one (here a newer text, as a device clock ahead of the server's stores
// the user's own); a file no stored message names (customer service) shows
// alone, as a picture or a voice message by its name.
TEST_F(ChatRequests, AFetchedFileShowsTheMessageThatNamedIt) {
    const std::string picture = "{" + std::string(32, 'P') + "}.jpg";
    const std::string voice = "{V" + std::string(32, 'Q') + "}.mp3";
    chat::KwMsgStruct named;
    named.sendMsgID = "adv_7";
    named.receiveMsgID = "kw_88";
    named.msgTime = "1700000000";
    named.msgType = "3";
    named.textContent = "看图";
    named.imageContent = picture;
    named.msgFrom = "1";
    chat::KwMsgStruct mine;
    mine.sendMsgID = "kw_88";
    mine.receiveMsgID = "adv_7";
    mine.msgTime = "1700003600";
    mine.textContent = "我的";
    mine.msgFrom = "0";
    chat::DBManager::getSharedInstance().saveData(named);
    chat::DBManager::getSharedInstance().saveData(mine);

    struct Case {
        std::string file;
        const char* type;
        const char* text;
    };
    for (const Case& c : {Case{picture, "3", "看图"}, Case{voice, "2", ""}}) {
        SCOPED_TRACE(c.file);
        screen.pushed.clear();
        chat::KwMsgStruct notice;
        notice.sendMsgID = "adv_7";
        notice.imageContent = c.file;
        requests->dealPushNotifyImage(notice);
        ASSERT_EQ(screen.pushed.size(), 1u);
        EXPECT_EQ(screen.pushed[0].msgType, c.type);
        EXPECT_EQ(screen.pushed[0].textContent, c.text);
        EXPECT_EQ(screen.pushed[0].msgFrom, "1");
        EXPECT_EQ(c.type == std::string("2") ? screen.pushed[0].voiceContent
                                             : screen.pushed[0].imageContent,
                  c.file);
    }
}

}  // namespace
