// Chat pushes over the bridge's fake: a person's message is stored and a
// text announced; customer service is announced but not stored; a message
// without a time is dropped; an empty body leaves the partner as it is; a
// file push downloads the file named in the notice into the user's folder
// and announces it once it is there; file names that are no chat file
// names are refused with nothing stored or fetched.
#include "chat_answers.h"
#include "chat_file_names.h"
#include "chat_test_folders.h"
#include "fake_session_mgr.h"
#include "msg_body.h"
#include "notify/notification_center.h"
#include "push_notify_listening.h"

namespace {

using chattest::Dataset;

platform::Dictionary Push(const std::string& data) {
    return platform::Dictionary{{"PUSH_DATA", platform::Value(data)}};
}

std::string MessagePush(const std::string& body, const std::string& format,
                        const std::string& sender, const std::string& time,
                        const std::string& person) {
    return Dataset("5737", 0, {5105, 5119, 5080, 5120, 5109, 5324},
                   {{body, format, sender, time, person, "IMS.5737"}});
}

class ChatPush : public chattest::ChatFolders {
protected:
    void SetUp() override {
        ChatFolders::SetUp();
        folder = LogIn("kw_88");
        listener->initWithDelegate(&bridge);
        auto& centre = platform::NotificationCenter::Default();
        textWatch = centre.AddObserver(
            this, chat::kSendRealTimeMsgToRootVC,
            [this](const platform::Notification& n) { texts.push_back(Record(n)); });
        fileWatch = centre.AddObserver(
            this, chat::kSendRealTimeImageToRootVC,
            [this](const platform::Notification& n) { files.push_back(Record(n)); });
    }
    void TearDown() override {
        platform::NotificationCenter::Default().RemoveObserver(this);
        ChatFolders::TearDown();
    }
    static std::shared_ptr<chat::KwMsgStruct> Record(const platform::Notification& n) {
        return std::dynamic_pointer_cast<chat::KwMsgStruct>(n.object.ObjectRef());
    }
    chat::KwMsgList Stored(const std::string& partner) {
        chat::KwMsgList page;
        chat::DBManager::getSharedInstance().findBySendMsgID(partner, page, 15, 0);
        return page;
    }

    FakeSessionMgr bridge;
    std::shared_ptr<chat::PushNotifyListening> listener =
        chat::PushNotifyListening::getSharedInstance();
    std::string folder;
    std::vector<std::shared_ptr<chat::KwMsgStruct>> texts, files;
    platform::Observation textWatch, fileWatch;
};

TEST_F(ChatPush, MessagesOfPersonsAreStoredAndTextsAnnounced) {
    listener->getPushNotifyData(
        Push(MessagePush(chat::AssembleTextBody("你好[微笑]"), "2", "adv_1", "1700000000", "1")),
        6);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->textContent, "你好[微笑]");
    EXPECT_EQ(texts[0]->sendMsgID, "adv_1");
    EXPECT_EQ(texts[0]->receiveMsgID, "kw_88");
    EXPECT_EQ(texts[0]->msgFrom, "1");
    chat::KwMsgList stored = Stored("adv_1");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->textContent, "你好[微笑]");
    EXPECT_EQ(stored[0]->isRead, "1");
    EXPECT_EQ(stored[0]->imageContent, "");
    EXPECT_EQ(stored[0]->msgType, "0");

    // Customer service: announced, not stored. Plain text (format 0).
    listener->getPushNotifyData(Push(MessagePush("<b>plain</b>", "0", "svc", "1700000001", "2")),
                                6);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1]->textContent, "<b>plain</b>");
    EXPECT_TRUE(Stored("svc").empty());

    // No time: neither stored nor announced.
    listener->getPushNotifyData(Push(MessagePush("x", "0", "adv_1", "", "1")), 6);
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(Stored("adv_1").size(), 1u);

    // An empty body is announced; the partner stays (the conversation
    // decides on a take-over).
    chat::KwSharePublicData::shareDataModle().receiveMsgID = "adv_1";
    listener->getPushNotifyData(Push(MessagePush("", "2", "adv_9", "1700000002", "2")), 6);
    EXPECT_EQ(chat::KwSharePublicData::shareDataModle().receiveMsgID, "adv_1");
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[2]->textContent.empty());

    // Not a chat dataset, another function, a refused dataset: ignored.
    listener->getPushNotifyData(Push("{title:x}"), 6);
    listener->getPushNotifyData(Push(Dataset("5738", 0, {5105}, {{"x"}})), 6);
    listener->getPushNotifyData(Push(Dataset("5737", -1, {5105}, {{"x"}})), 6);
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_TRUE(bridge.Calls().empty());
}

TEST_F(ChatPush, PictureMessageThenItsFileIsFetchedAndAnnounced) {
    const std::string name = chat::NewChatPictureName();
    listener->getPushNotifyData(
        Push(MessagePush(chat::AssembleFileBody("1", name), "2", "adv_1", "1700000000", "1")), 6);
    EXPECT_TRUE(texts.empty()) << "a picture is announced with its file";
    ASSERT_EQ(Stored("adv_1").size(), 1u);
    EXPECT_EQ(Stored("adv_1")[0]->imageContent, name);
    EXPECT_EQ(Stored("adv_1")[0]->msgType, "1");

    listener->getPushNotifyData(
        Push(Dataset("5739", 0, {5105, 5324}, {{"mypic\\adv_1\\" + name, "IMS.5739"}})), 6);
    ASSERT_EQ(bridge.Calls().size(), 1u);
    const FakeSessionMgr::Call& download = bridge.Calls()[0];
    EXPECT_EQ(download.op, "DownLoadFile");
    EXPECT_EQ(download.name, "mypic|adv_1|" + name);
    EXPECT_EQ(download.body, folder + "/" + name);
    EXPECT_EQ(download.sessionType, 6);
    EXPECT_TRUE(files.empty());

    ASSERT_TRUE(bridge.Answer(
        download.jobNumber, {{"ERR_CODE", platform::Value(0)}, {"ERR_INFO", platform::Value("")}}));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->sendMsgID, "adv_1");
    EXPECT_EQ(files[0]->imageContent, name);

    // A failed download announces nothing.
    listener->getPushNotifyData(Push(Dataset("5739", 0, {5105}, {{"mypic\\adv_1\\" + name}})), 6);
    ASSERT_TRUE(
        bridge.Answer(bridge.Calls().back().jobNumber,
                      {{"ERR_CODE", platform::Value(-1)}, {"ERR_INFO", platform::Value("gone")}}));
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(ChatPush, HostileFileNamesAreRefused) {
    const std::vector<std::string> names = {"../../.bashrc",
                                            "/etc/passwd",
                                            "{ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE}.jpg",
                                            "{abcdefghijklmnopqrstuvwxyzabcdef}.jpg",
                                            "{ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF}.jpg/..",
                                            "{VABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF}.jpg",
                                            "x.mp3",
                                            ""};
    int64_t t = 1700000000;
    for (const std::string& name : names) {
        listener->getPushNotifyData(Push(Dataset("5739", 0, {5105}, {{"mypic\\adv_1\\" + name}})),
                                    6);
        listener->getPushNotifyData(Push(MessagePush(chat::AssembleFileBody("1", name), "2",
                                                     "adv_1", std::to_string(++t), "1")),
                                    6);
        listener->getPushNotifyData(
            Push(MessagePush("<msg><voice NAME=\"" + name + "\" TIME=\"3\"/></msg>", "2", "adv_1",
                             std::to_string(++t), "1")),
            6);
    }
    EXPECT_TRUE(bridge.Calls().empty());
    // Only the empty name is a message without a file: stored as such.
    for (const auto& m : Stored("adv_1")) {
        EXPECT_TRUE(m->imageContent.empty());
        EXPECT_TRUE(m->voiceContent.empty());
    }
    // A notice of fewer than three parts is ignored; the chat's own names
    // of both kinds are fetched.
    listener->getPushNotifyData(Push(Dataset("5739", 0, {5105}, {{"mypic\\adv_1"}})), 6);
    EXPECT_TRUE(bridge.Calls().empty());
    for (const std::string& good : {chat::NewChatPictureName(), chat::NewChatVoiceName()})
        listener->getPushNotifyData(Push(Dataset("5739", 0, {5105}, {{"myvoice\\adv_1\\" + good}})),
                                    6);
    EXPECT_EQ(bridge.Calls().size(), 2u);
}

}  // namespace
