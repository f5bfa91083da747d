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

#include <filesystem>

#include "files/atomic_file.h"

#include "chat_model.h"
#include "chat_requests.h"
#include "chat_view_controller.h"
#include "mp3_encoder.h"
#include "client_stack.h"
#include "ix_common.h"
#include "clock/clock.h"
#include "db_manager.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "kw_config.h"
#include "kw_login_server_zs.h"
#include "notify/notification_center.h"
#include "push_notify_listening.h"
#include "real_stack_rig.h"
#include "runloop/run_loop.h"
#include "server_process.h"
#include "shell_services.h"
#include "temp_folder.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/root_host.h"
#include "zav_app_delegate.h"

namespace {

class ContactReceiver : public chat::PassContactDataToChatViewDelegate {
public:
    void passContactData(const chat::KwGroupList* groups) override {
        ++calls;
        if (groups) tree = *groups;
    }
    int calls = 0;
    chat::KwGroupList tree;
};

class Answers : public platform::Object {
public:
    void OnAnswer(const platform::Value& answer, const platform::Value&) {
        last = answer;
        ++count;
    }
    platform::Value last;
    int count = 0;
};

// Two seconds of a square tone at the recording's format, as MP3.
std::vector<uint8_t> TwoSecondsOfVoice() {
    std::vector<int16_t> tone(11025 * 2 * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i / 25) % 2 ? 6000 : -6000);
    std::vector<uint8_t> mp3;
    std::string error;
    if (!chat::EncodePcmToMp3(tone.data(), tone.size() / 2, mp3, error)) mp3.clear();
    return mp3;
}

bool RunUntil(const std::function<bool()>& done) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 30000);
    return done();
}

// One launch of the client: the session stack, the shell's services with
// the chat's push receiver, the application delegate up to the tab frame.
struct Launch {
    Launch(ui::RootHost& host, uint16_t port, const std::string& data) {
        stack = std::make_unique<client::SessionStack>();
        shell::ZavAppDelegate::Options o = realstack::StackOptions(stack, port, data);
        o.initTradeCore = [] {
            shell::ControllerCustomSetting settings;
            settings.guideViewCount = 0;
            settings.bQueryNotice = false;
            settings.bHidePUL = true;
            settings.flush();
        };
        o.gotoMainView = [this] { framed = true; };
        services = shell::ShellServices::Install(o);
        delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        services->Attach(delegate.get());
        SessionMgrProtocol* const* bridge = &bridgePtr;
        services->chatPush = [bridge](const platform::Dictionary& push, int32_t sessionType) {
            auto listener = chat::PushNotifyListening::getSharedInstance();
            listener->initWithDelegate(*bridge);
            listener->getPushNotifyData(push, sessionType);
        };
        EXPECT_TRUE(delegate->didFinishLaunchingWithOptions(host, {}));
        bridgePtr = delegate->bridge();
        EXPECT_TRUE(RunUntil([this] { return framed; }));
    }
    ~Launch() {
        services.reset();
        delegate.reset();
        stack.reset();
        chat::DBManager::getSharedInstance().Close();
    }
    // The one-account user's login, which opens the server session the chat
    // travels on; the user's ZAVID from its answer.
    std::string OneAccountLogin(const std::string& account, const std::string& password) {
        IXCommon ix;
        EXPECT_TRUE(ix.WriteInit("ACL.checkuser", 1024));
        ix.SetItemValue("InputZH", account, false);
        ix.SetItemValue("InputMM", password, true);
        ix.SetItemValue("MachineInfo", std::string("2;;***wwipreplaceflag****;"), false);
        EXPECT_TRUE(ix.AddEOL() && ix.SetEOR());
        std::string text = ix.GetIXStr(IXTextEncoding::kUtf8).value_or("");
        text = text.substr(0, text.find('\0'));
        auto answers = std::make_shared<Answers>();
        EXPECT_EQ(bridgePtr->TPSerLogin(
                      "ACL.checkuser", text,
                      std::make_shared<SessionCallParam>(
                          answers, platform::Operation2(&Answers::OnAnswer, "OnAnswer")),
                      "200"),
                  6);
        EXPECT_TRUE(RunUntil([&] { return answers->count > 0; }));
        IXCommon reader;
        if (!reader.ReadInitIXStr("ACL.checkuser", answers->last["KEY_DATA"].StringValue()))
            return {};
        reader.MoveToFirst();
        return reader.GetItemValue("ZAVID", false, IXTextEncoding::kUtf8, 64).value_or("");
    }
    // Logs into the chat with the account and waits for the contact tree.
    std::shared_ptr<ContactReceiver> ChatLogin(const std::string& account) {
        auto receiver = std::make_shared<ContactReceiver>();
        login = std::make_shared<chat::KwLoginServerZS>();
        login->delegate = receiver;
        login->zavid = account;
        login->b_isLogin = true;
        login->setSessionMgr(bridgePtr);
        EXPECT_TRUE(RunUntil([&] { return receiver->calls > 0; }));
        return receiver;
    }
    void Control(const std::string& body) {
        auto answers = std::make_shared<Answers>();
        ASSERT_NE(
            bridgePtr->CallKwL("control", body, 0,
                               std::make_shared<SessionCallParam>(
                                   answers, platform::Operation2(&Answers::OnAnswer, "OnAnswer"))),
            0);
        ASSERT_TRUE(RunUntil([&] { return answers->count > 0; }));
        ASSERT_EQ(answers->last["ERR_CODE"].IntegerValue(), 0) << answers->last.Description();
    }

    std::unique_ptr<client::SessionStack> stack;
    std::shared_ptr<shell::ShellServices> services;
    std::shared_ptr<shell::AppDelegate> delegate;
    SessionMgrProtocol* bridgePtr = nullptr;
    std::shared_ptr<chat::KwLoginServerZS> login;
    bool framed = false;
};

// The server program on a data folder of its own, the client's folders in
// a scratch home, and no chat user yet.
class ChatMilestone : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::MakeFolders(data));
        ASSERT_TRUE(server.Start({"--data", data}));
        ASSERT_TRUE(server.ReadPorts());
        realstack::PrepareFolders(temp.Path());
        chat::KwSharePublicData::shareDataModle() = chat::KwSharePublicData();
    }
    void TearDown() override {
        platform::Folders::SetRoot("");
        ui::Image::ClearCache();
        EXPECT_EQ(server.Stop(), 0);
    }

    TempFolder temp;
    const std::string data = temp.Path() + "/srv";
    serverprocess::ServerProcess server;
};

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

// What the conversation shows, as the chat screen would; new pictures and
// recordings are written into the user's folder as the chat model does.
struct ShownConversation : chat::ChatScreenSide {
    std::vector<std::string> shown, overlay;
    std::optional<bool> person;
    std::string title;
    void dealTheFunctionData(const chat::MessageDict& m) override {
        shown.push_back("me:" + m.strContent);
        const platform::Data& bytes = m.type == "1" ? m.pictureJpeg : m.voice;
        if (!m.name.empty())
            platform::WriteFileAtomically(
                chat::KwSharePublicData::shareDataModle().dirPath + "/" + m.name,
                std::string(bytes.begin(), bytes.end()));
    }
    void dealRobotPushNotifyInfo(const chat::KwMsgStruct& r) override {
        shown.push_back(r.sendMsgID + ":" + r.textContent);
    }
    void addChatWithOtherDataSource() override { shown.push_back("stored"); }
    void clearShownMessages() override { shown.push_back("cleared"); }
    void controlChatBtnState(bool p) override { person = p; }
    void resetInputBar() override {}
    void passObjectToChatVC(std::shared_ptr<const ui::Image>) override {}
    void showWithDetailsLabel(const std::string& d) override { overlay.push_back(d); }
    void updateQueuePersonNum(const std::string& d) override { overlay.push_back(d); }
    void showTextOnly(const std::string& t) override { overlay.push_back(t); }
    void removeOverlays() override { overlay.push_back("removed"); }
    void setTitleButtonEnabled(bool) override {}
    void setTitleButtonTitle(const std::string& t) override { title = t; }
};

TEST_F(ChatMilestone, AskTheRobotQueueForAnAgentAndTalkWithAnAdviser) {
    std::vector<std::string> alerts;
    chat::SetChatAlertHook(
        [&alerts](const std::string& t, const std::string& m) { alerts.push_back(t + ":" + m); });
    ui::RootHost host(ui::kScreen47Inch, 2);
    {
        Launch launch(host, server.inet_port(), data);
        launch.ChatLogin(launch.OneAccountLogin("loopback", "loopback"));
        ShownConversation screen;
        auto requests = std::make_shared<chat::ChatRequests>(launch.bridgePtr, 6, &screen);
        platform::Observation pushes = platform::NotificationCenter::Default().AddObserver(
            &screen, chat::kSendRealTimeMsgToRootVC, [&requests](const platform::Notification& n) {
                if (auto record =
                        std::dynamic_pointer_cast<chat::KwMsgStruct>(n.object.ObjectRef()))
                    requests->dealPushNotifyInfo(*record);
            });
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
        ASSERT_TRUE(RunUntil([&] { return screen.shown.back() == "stored"; }));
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
        platform::RunLoop::Main().RunUntil([] { return false; },
                                           clib::ClockMonotonicMillis() + 1500);
        EXPECT_TRUE(alerts.empty()) << alerts.front();
        requests->viewWillDisappear();
    }
    chat::SetChatAlertHook(nullptr);
}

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
        auto screen = std::make_shared<chat::ChatViewController>(*launch.delegate->locator());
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
        ASSERT_TRUE(RunUntil([&] { return screen->queueOverlay() != nullptr; }));
        EXPECT_EQ(screen->queueOverlay()->detailsText(), "业务咨询业务,有3人在排队!");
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
        const std::string folder = data + "/files";
        ASSERT_TRUE(RunUntil([&] {
            std::error_code ec;
            return std::filesystem::exists(folder + "/mypic/adv_li", ec) &&
                   !std::filesystem::is_empty(folder + "/mypic/adv_li", ec) &&
                   std::filesystem::exists(folder + "/myvoice/adv_li", ec) &&
                   !std::filesystem::is_empty(folder + "/myvoice/adv_li", ec);
        }));
        platform::RunLoop::Main().RunUntil([] { return false; },
                                           clib::ClockMonotonicMillis() + 1500);
        EXPECT_TRUE(alerts.empty()) << alerts.front();
        ui::ViewController::ClearRootViewController(host);
    }
    chat::SetChatAlertHook(nullptr);
}

}  // namespace
