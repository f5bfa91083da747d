// The chat's milestones share this: the loopback server program on a data
// folder of its own, one launch of the client (its session stack, the
// shell's services with the chat's push receiver and the application
// delegate up to the tab frame), the one-account and chat logins, the
// server's control service, and a conversation's screen side that records
// what it shows. Real time, bounded waits.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "files/atomic_file.h"

#include "chat_model.h"
#include "chat_requests.h"
#include "chat_view_controller.h"
#include "mp3_encoder.h"
#include "client_stack.h"
#include "ix_common.h"
#include "clock/clock.h"
#include "control_key.h"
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

namespace chattest {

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
inline std::vector<uint8_t> TwoSecondsOfVoice() {
    std::vector<int16_t> tone(11025 * 2 * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i / 25) % 2 ? 6000 : -6000);
    std::vector<uint8_t> mp3;
    std::string error;
    if (!chat::EncodePcmToMp3(tone.data(), tone.size() / 2, mp3, error)) mp3.clear();
    return mp3;
}

inline bool RunUntil(const std::function<bool()>& done) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 30000);
    return done();
}

// One launch of the client: the session stack, the shell's services with
// the chat's push receiver, the application delegate up to the tab frame.
struct Launch {
    Launch(ui::RootHost& host, uint16_t port, const std::string& data) : dataFolder(data) {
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
            bridgePtr->CallKwL("control", testsupport::ControlBody(dataFolder, body), 0,
                               std::make_shared<SessionCallParam>(
                                   answers, platform::Operation2(&Answers::OnAnswer, "OnAnswer"))),
            0);
        ASSERT_TRUE(RunUntil([&] { return answers->count > 0; }));
        ASSERT_EQ(answers->last["ERR_CODE"].IntegerValue(), 0) << answers->last.Description();
    }

    // The server's data folder, where its control key is.
    std::string dataFolder;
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

// What the conversation shows, as the chat screen would; new pictures and
// recordings are written into the user's folder as the chat model does.
struct ShownConversation : chat::ChatScreenSide {
    std::vector<std::string> shown, overlay;
    std::optional<bool> person;
    std::string title;
    // Each picture's and voice message's state by its file name.
    std::map<std::string, chat::SendState> sending;
    void dealTheFunctionData(const chat::MessageDict& m) override {
        if (!m.name.empty()) sending[m.name] = m.sendState;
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
    void addChatWithOtherDataSource(const chat::KwMsgStruct& r) override {
        shown.push_back("pushed:" + r.sendMsgID + ":" + r.textContent);
    }
    void clearShownMessages() override { shown.push_back("cleared"); }
    void controlChatBtnState(bool p) override { person = p; }
    void resetInputBar() override {}
    void passObjectToChatVC(std::shared_ptr<const ui::Image>) override {}
    void showSendState(const std::string& name, chat::SendState state) override {
        sending[name] = state;
    }
    void showWithDetailsLabel(const std::string& d) override { overlay.push_back(d); }
    void updateQueuePersonNum(const std::string& d) override { overlay.push_back(d); }
    void showTextOnly(const std::string& t) override { overlay.push_back(t); }
    void removeOverlays() override { overlay.push_back("removed"); }
    void setTitleButtonEnabled(bool) override {}
    void setTitleButtonTitle(const std::string& t) override { title = t; }
};

// The conversation over a launch's bridge as the chat screen holds it: its
// requests, what it shows, and the pushed texts handed to it.
struct StackConversation {
    explicit StackConversation(SessionMgrProtocol* bridge)
        : requests(std::make_shared<chat::ChatRequests>(bridge, 6, &screen)) {
        pushes = platform::NotificationCenter::Default().AddObserver(
            &screen, chat::kSendRealTimeMsgToRootVC, [this](const platform::Notification& n) {
                if (auto record =
                        std::dynamic_pointer_cast<chat::KwMsgStruct>(n.object.ObjectRef()))
                    requests->dealPushNotifyInfo(*record);
            });
    }
    StackConversation(const StackConversation&) = delete;
    StackConversation& operator=(const StackConversation&) = delete;

    ShownConversation screen;
    std::shared_ptr<chat::ChatRequests> requests;
    platform::Observation pushes;
};

}  // namespace chattest
