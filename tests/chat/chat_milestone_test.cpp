// The chat against the loopback server program, over the client's own
// session stack and application delegate: log into the chat service with
// the one-account ID, load the adviser teams, receive a pushed message with
// a picture (the file fetched through the file service into the user's
// folder), then restart the client and page the conversation back from the
// store. Then the conversation: ask the robot, wait in the service queue
// until an agent takes over, and send an adviser a text, a picture and a
// voice message, receiving the adviser's reply by push. Real time, bounded
// waits.
#include <gtest/gtest.h>

#include "chat_stack_launch.h"

namespace {

using chattest::ChatMilestone;
using chattest::ContactReceiver;
using chattest::Launch;
using chattest::RunUntil;
using chattest::ShownConversation;
using chattest::StackConversation;
using chattest::TwoSecondsOfVoice;

TEST_F(ChatMilestone, LogInLoadContactsReceiveAPictureRestartAndPageBack) {
    ui::RootHost host(ui::kScreen47Inch, 2);
    std::vector<std::shared_ptr<chat::KwMsgStruct>> texts, files;
    auto& centre = platform::NotificationCenter::Default();
    platform::Observation textWatch = centre.AddObserver(
        &texts, chat::kSendRealTimeMsgToRootVC, [&texts](const platform::Notification& n) {
            texts.push_back(std::dynamic_pointer_cast<chat::KwMsgStruct>(n.object.ObjectRef()));
        });
    platform::Observation fileWatch = centre.AddObserver(
        &files, chat::kSendRealTimeImageToRootVC, [&files](const platform::Notification& n) {
            files.push_back(std::dynamic_pointer_cast<chat::KwMsgStruct>(n.object.ObjectRef()));
        });
    std::string picture;
    {
        Launch launch(host, server.inet_port(), data);
        const std::string zavid = launch.OneAccountLogin("loopback", "loopback");
        ASSERT_FALSE(zavid.empty());
        std::shared_ptr<ContactReceiver> contacts = launch.ChatLogin(zavid);
        const auto& user = chat::KwSharePublicData::shareDataModle();
        ASSERT_EQ(user.kwid, "kw_" + zavid);
        EXPECT_EQ(user.name, "客户" + zavid);
        EXPECT_TRUE(std::filesystem::is_directory(user.dirPath));
        ASSERT_EQ(contacts->tree.size(), 2u);
        EXPECT_EQ(contacts->tree[0]->groupName, "财富顾问团队");
        ASSERT_EQ(contacts->tree[0]->clients.size(), 3u);
        EXPECT_EQ(contacts->tree[0]->clients[0].kwid, "adv_li");
        EXPECT_EQ(contacts->tree[1]->clients[0].name, "周小满");

        launch.Control("chat=push&from=adv_li&to=" + user.kwid + "&text=您好，今天的策略请查收");
        ASSERT_TRUE(RunUntil([&] { return !texts.empty(); }));
        EXPECT_EQ(texts[0]->textContent, "您好，今天的策略请查收");
        launch.Control("chat=push&from=adv_li&to=" + user.kwid + "&picture=1&text=");
        ASSERT_TRUE(RunUntil([&] { return !files.empty(); }));
        picture = files[0]->imageContent;
        EXPECT_EQ(files[0]->sendMsgID, "adv_li");
        EXPECT_TRUE(ui::Image::FromFile(user.dirPath + "/" + picture) != nullptr) << picture;
    }

    // A new launch: the store in the user's folder still holds both.
    chat::KwSharePublicData::shareDataModle() = chat::KwSharePublicData();
    {
        Launch launch(host, server.inet_port(), data);
        launch.ChatLogin(launch.OneAccountLogin("loopback", "loopback"));
        auto& user = chat::KwSharePublicData::shareDataModle();
        user.receiveMsgID = "adv_li";
        chat::ChatModel model;
        model.setZavid("loopback");
        model.populateRandomDataSource();
        ASSERT_EQ(model.dataSource.size(), 2u);
        EXPECT_EQ(model.dataSource[0]->message().strContent, "您好，今天的策略请查收");
        EXPECT_EQ(model.dataSource[1]->message().type, 1);
        ASSERT_NE(model.dataSource[1]->message().picture, nullptr);
        EXPECT_EQ(model.dataSource[1]->message().strIcon, "malehead");
    }
}

TEST_F(ChatMilestone, AskTheRobotQueueForAnAgentAndTalkWithAnAdviser) {
    std::vector<std::string> alerts;
    chat::SetChatAlertHook(
        [&alerts](const std::string& t, const std::string& m) { alerts.push_back(t + ":" + m); });
    ui::RootHost host(ui::kScreen47Inch, 2);
    {
        Launch launch(host, server.inet_port(), data);
        launch.ChatLogin(launch.OneAccountLogin("loopback", "loopback"));
        StackConversation talk(launch.bridgePtr);
        ShownConversation& screen = talk.screen;
        std::shared_ptr<chat::ChatRequests>& requests = talk.requests;
        requests->viewWillAppear();
        requests->startRobotConversation();
        requests->sendText("怎么开户");
        ASSERT_TRUE(RunUntil([&] { return screen.shown.size() == 3; }));
        EXPECT_NE(screen.shown[2].find("网上开户"), std::string::npos) << screen.shown[2];

        // The queue: three waiting, polled every 3.0 s until the agent
        // takes over and greets.
        requests->chooseBusinessType(3);
        ASSERT_TRUE(RunUntil([&] { return screen.title == "svc_zhou"; }));
        EXPECT_EQ(screen.overlay.front(), "业务咨询业务,有3人在排队!");
        EXPECT_EQ(screen.person, true);
        EXPECT_FALSE(requests->isQueued());
        EXPECT_FALSE(requests->isPolling());
        EXPECT_NE(screen.shown.back().find("svc_zhou:您好"), std::string::npos)
            << screen.shown.back();

        // An adviser: a text answered by push, a picture and a voice message.
        chat::KwSharePublicData::shareDataModle().receiveMsgID = "adv_li";
        requests->sendText("今天买什么");
        ASSERT_TRUE(RunUntil([&] { return screen.shown.back().rfind("pushed:adv_li:", 0) == 0; }));
        chat::KwMsgList newest;
        chat::DBManager::getSharedInstance().findBySendMsgID("adv_li", newest, 1, 0);
        ASSERT_EQ(newest.size(), 1u);
        EXPECT_NE(newest[0]->textContent.find("今天买什么"), std::string::npos)
            << newest[0]->textContent;
        const std::vector<uint8_t> mp3 = TwoSecondsOfVoice();
        ASSERT_FALSE(mp3.empty());
        requests->sendPicture(nullptr, platform::Data{0xFF, 0xD8, 0xFF, 0xD9});
        requests->sendVoice(mp3, 2);
        const std::string folder = data + "/files";
        ASSERT_TRUE(RunUntil([&] {
            std::error_code ec;
            return std::filesystem::exists(folder + "/mypic/adv_li", ec) &&
                   std::filesystem::exists(folder + "/myvoice/adv_li", ec) &&
                   !std::filesystem::is_empty(folder + "/myvoice/adv_li", ec);
        }));
        // Both delivered: message, file and file-sent notice taken.
        auto all = [&](chat::SendState state) {
            for (const auto& [name, now] : screen.sending)
                if (now != state) return false;
            return true;
        };
        ASSERT_EQ(screen.sending.size(), 2u);
        ASSERT_TRUE(RunUntil([&] { return all(chat::SendState::kSent); }));
        platform::RunLoop::Main().RunUntil([] { return false; },
                                           clib::ClockMonotonicMillis() + 1500);
        EXPECT_TRUE(alerts.empty()) << alerts.front();
        requests->viewWillDisappear();
    }
    chat::SetChatAlertHook(nullptr);
}

// The chat screen, keeping the details of the queue overlay as each was
// shown: the first queue poll goes out with the answer that shows the
// overlay, so by the time a wait looks at the overlay its count may have
// gone down.
class QueueWatchingScreen : public chat::ChatViewController {
public:
    using ChatViewController::ChatViewController;
    void showWithDetailsLabel(const std::string& details) override {
        shownDetails.push_back(details);
        ChatViewController::showWithDetailsLabel(details);
    }
    std::vector<std::string> shownDetails;
};

// The chat screen itself over the client's stack: the customer-service
// screen with the chat login greets with the robot and shows its answer,
// queues until an agent takes over, then switches to the first adviser,
// whose reply to a text with an emoji comes back by push; a picture and a
// voice message go up to the server's files.
TEST_F(ChatMilestone, TheScreenTalksWithTheRobotAnAgentAndAnAdviser) {
    std::vector<std::string> alerts;
    chat::SetChatAlertHook(
        [&alerts](const std::string& t, const std::string& m) { alerts.push_back(t + ":" + m); });
    ui::RootHost host(ui::kScreen47Inch, 2);
    {
        Launch launch(host, server.inet_port(), data);
        const std::string zavid = launch.OneAccountLogin("loopback", "loopback");
        ASSERT_FALSE(zavid.empty());
        auto screen = std::make_shared<QueueWatchingScreen>(*launch.delegate->locator());
        screen->setName("智能客服");
        screen->setConnectType(6);
        screen->initLoginServer(zavid, true, 0);
        auto nav = std::make_shared<ui::NavigationController>(screen);
        ui::ViewController::SetRootViewController(host, nav);
        auto rows = [&] { return screen->chatModel().dataSource.size(); };
        ASSERT_TRUE(RunUntil([&] { return rows() == 1; }));
        EXPECT_EQ(chat::KwSharePublicData::shareDataModle().receiveMsgID, chat::kRobotPartner);
        EXPECT_EQ(chat::KwSharePublicData::shareDataModle().kwid, "kw_" + zavid);
        auto type = [&](const std::string& text) {
            screen->inputBar().TextViewInput().setText(text);
            screen->inputBar().textViewDidChange();
            screen->inputBar().sendMessage();
        };
        type("怎么开户");
        ASSERT_TRUE(RunUntil([&] { return rows() == 3; }));
        EXPECT_NE(screen->chatModel().dataSource[2]->message().strContent.find("网上开户"),
                  std::string::npos);

        // The queue: the overlay until the agent takes over and greets.
        screen->requests().chooseBusinessType(3);
        ASSERT_TRUE(RunUntil([&] { return !screen->shownDetails.empty(); }));
        EXPECT_EQ(screen->shownDetails, std::vector<std::string>{"业务咨询业务,有3人在排队!"});
        ASSERT_TRUE(RunUntil([&] {
            return screen->titleButton().titleForState(ui::kControlStateNormal) == "svc_zhou";
        }));
        EXPECT_EQ(screen->queueOverlay(), nullptr);
        EXPECT_TRUE(screen->inputBar().isPerson());

        // The first adviser from the title menu's pick list.
        screen->GotoChatPageWithPerson(2);
        trade::ZavSelectViewController picker;
        screen->DidSelectIndex(picker, 0);
        ASSERT_EQ(chat::KwSharePublicData::shareDataModle().receiveMsgID, "adv_li");
        const size_t before = rows();
        type("今天买什么[微笑]");
        ASSERT_TRUE(RunUntil([&] { return rows() == before + 2; }));
        EXPECT_EQ(screen->chatModel().dataSource[before]->message().strContent, "今天买什么[微笑]");
        EXPECT_EQ(screen->chatModel().dataSource.back()->message().from, 1);

        const std::vector<uint8_t> mp3 = TwoSecondsOfVoice();
        ASSERT_FALSE(mp3.empty());
        auto picture = ui::Image::Named("zavKwCore.bundle/Contents/Resources/emoji");
        ASSERT_NE(picture, nullptr);
        screen->sendPicture(screen->inputBar(), picture);
        screen->sendVoice(screen->inputBar(), mp3, 2);
        EXPECT_EQ(rows(), before + 4);
        EXPECT_EQ(screen->photos().front(), picture);
        auto state = [&](size_t row) {
            return screen->chatModel().dataSource[row]->message().sendState;
        };
        EXPECT_EQ(state(before + 2), chat::SendState::kSending);
        EXPECT_EQ(state(before + 3), chat::SendState::kSending);
        const std::string folder = data + "/files";
        ASSERT_TRUE(RunUntil([&] {
            std::error_code ec;
            return std::filesystem::exists(folder + "/mypic/adv_li", ec) &&
                   !std::filesystem::is_empty(folder + "/mypic/adv_li", ec) &&
                   std::filesystem::exists(folder + "/myvoice/adv_li", ec) &&
                   !std::filesystem::is_empty(folder + "/myvoice/adv_li", ec);
        }));
        ASSERT_TRUE(RunUntil([&] {
            return state(before + 2) == chat::SendState::kSent &&
                   state(before + 3) == chat::SendState::kSent;
        }));
        // A partner the server keeps no upload folder for: the message is
        // taken, the file is not, and the picture shows it failed and
        // leaves the store.
        chat::KwSharePublicData::shareDataModle().receiveMsgID = "adv.nobody";
        const size_t failing = rows();
        screen->sendPicture(screen->inputBar(), picture);
        ASSERT_EQ(rows(), failing + 1);
        const std::string name = screen->chatModel().dataSource[failing]->message().fileName;
        EXPECT_NE(chat::DBManager::getSharedInstance().findByFileName(
                      chat::KwSharePublicData::shareDataModle().kwid, name),
                  nullptr);
        ASSERT_TRUE(RunUntil([&] { return state(failing) == chat::SendState::kFailed; }));
        EXPECT_EQ(chat::DBManager::getSharedInstance().findByFileName(
                      chat::KwSharePublicData::shareDataModle().kwid, name),
                  nullptr);
        platform::RunLoop::Main().RunUntil([] { return false; },
                                           clib::ClockMonotonicMillis() + 1500);
        EXPECT_TRUE(alerts.empty()) << alerts.front();
        ui::ViewController::ClearRootViewController(host);
    }
    chat::SetChatAlertHook(nullptr);
}

}  // namespace
