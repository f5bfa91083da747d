// Server pushes end to end: the application delegate over the real session
// stack against the loopback server program on 127.0.0.1. A message that
// launched the client opens 1.0 s after the tab frame stands; a message
// pushed later shows its banner (saved as a picture), and opening it fetches
// its content from the server and marks it read there; a chat dataset push
// reaches the chat listener. Real time, bounded waits.
#include <gtest/gtest.h>

#include <filesystem>

#include "client_stack.h"
#include "clock/clock.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "json/value_json.h"
#include "loopback/ix_text_codec.h"
#include "runloop/run_loop.h"
#include "real_stack_rig.h"
#include "server_process.h"
#include "shell_services.h"
#include "control_key.h"
#include "temp_folder.h"
#include "test_pictures.h"
#include "ui/bitmap.h"
#include "ui/image.h"
#include "ui/root_host.h"
#include "zav_app_delegate.h"

namespace {

// Keeps the answers of the test's own requests.
class Answers : public platform::Object {
public:
    void OnAnswer(const platform::Value& answer, const platform::Value&) {
        last = answer;
        ++count;
    }
    platform::Value last;
    int count = 0;
};

// Whether a view under root shows the text.
bool ShowsText(const ui::View& root, const std::string& text) {
    if (root.accessibilityText().find(text) != std::string::npos) return true;
    for (const auto& sub : root.subviews())
        if (sub && ShowsText(*sub, text)) return true;
    return false;
}

std::string PictureFolder() { return testsupport::PicturesFolder("screen-pictures"); }

TEST(PushMessagesMilestone, PushesBeforeAndAfterTheFrameAgainstTheServerProgram) {
    TempFolder temp;
    const std::string data = temp.Path() + "/srv";
    ASSERT_TRUE(platform::MakeFolders(data));
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", data}));
    ASSERT_TRUE(server.ReadPorts());

    realstack::PrepareFolders(temp.Path());
    if (HasFatalFailure()) return;

    ui::RootHost host(ui::kScreen47Inch, 2);
    std::vector<shell::MessageDetail> details;
    std::vector<platform::Dictionary> chats;
    int64_t frameAt = 0;
    {
        auto stack = std::make_unique<client::SessionStack>();
        shell::ZavAppDelegate::Options o = realstack::StackOptions(stack, server.inet_port(), data);
        o.initTradeCore = [] {
            shell::ControllerCustomSetting settings;
            settings.guideViewCount = 0;
            settings.sessionType = 0;
            settings.bQueryNotice = false;
            settings.bHidePUL = true;
            settings.flush();
        };
        o.gotoMainView = [&frameAt] { frameAt = clib::ClockMonotonicMillis(); };
        auto services = shell::ShellServices::Install(o);
        services->openMessageDetail = [&details](const std::shared_ptr<platform::Object>&,
                                                 const shell::MessageDetail& d) {
            details.push_back(d);
        };
        services->chatPush = [&chats](const platform::Dictionary& push, int32_t) {
            chats.push_back(push);
        };
        auto delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        services->Attach(delegate.get());

        // Launched from a notification: the message is held until the frame
        // stands and asked for 1.0 s after.
        const platform::Value early(platform::Dictionary{
            {"pushinfo",
             platform::Value(platform::Dictionary{{"refContent", platform::Value("1")},
                                                  {"content", platform::Value("m-early")},
                                                  {"row", platform::Value("0")}})}});
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(
            host, platform::Dictionary{{shell::kLaunchOptionsRemoteNotificationKey, early}}));
        auto RunUntil = [](const std::function<bool()>& done) {
            platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 30000);
            return done();
        };
        ASSERT_TRUE(RunUntil([&] { return frameAt != 0; }));
        EXPECT_TRUE(services->pushes().needPushAfterInit());
        ASSERT_TRUE(RunUntil([&] { return !services->pushes().needPushAfterInit(); }));
        EXPECT_GE(clib::ClockMonotonicMillis() - frameAt, 1000);

        // A message the server keeps and pushes: its notice arrives as data
        // in GB18030, its title without the space.
        SessionMgrProtocol* bridge = delegate->bridge();
        auto answers = std::make_shared<Answers>();
        auto Call = [&](const std::string& name, const std::string& body) {
            const int before = answers->count;
            EXPECT_NE(
                bridge->CallKwL(name, body, 0,
                                std::make_shared<SessionCallParam>(
                                    answers, platform::Operation2(&Answers::OnAnswer, "OnAnswer"))),
                0);
            EXPECT_TRUE(RunUntil([&] { return answers->count > before; })) << name;
        };
        Call("control",
             testsupport::ControlBody(
                 data, "push=message&id=m1&title=季度 报告&abstract=三季度报告已发布&row=0"));
        ASSERT_TRUE(RunUntil([&] { return ShowsText(*host.rootView(), "季度报告"); }));

        const std::string picture = PictureFolder() + "/push-banner-2x.png";
        EXPECT_TRUE(ui::RenderToBitmap(host).SavePng(picture)) << picture;
        EXPECT_EQ(services->pushes().bannerMessage()["pushinfo"]["content"].String(), "m1");

        // Opening it (what a tap on the title runs): content and read flag.
        services->pushes().btnTitleClick();
        ASSERT_TRUE(RunUntil([&] { return !details.empty(); }));
        EXPECT_EQ(details[0].msgId, "m1");
        EXPECT_EQ(details[0].title, "季度 报告");
        EXPECT_EQ(details[0].abstract, "三季度报告已发布");
        // The server's row says whether the message is read (value 7); the
        // read flag went out after the content request, so ask again until
        // the server has taken it (a few answers at most).
        bool read = false;
        for (int i = 0; i < 20 && !read; ++i) {
            Call("CMS:ClientPMContent", *shell::MessageContentRequest("m1"));
            auto json = platform::ReadJson(answers->last["KEY_DATA"].StringValue());
            read = json && (*json)[3][7].StringValue() == "1";
        }
        EXPECT_TRUE(read);

        // A chat dataset push reaches the chat listener; a bare "IMS" does not.
        for (const char* mark : {"IMS", "IMS0042"}) {
            const std::string text =
                loopback::ixtext::WriteAnswer("push", 0, "", {{5324, "MARK", mark, false}});
            ASSERT_EQ(text.find('&'), std::string::npos);
            Call("control", testsupport::ControlBody(data, "push=text&type=105&text=" + text));
        }
        ASSERT_TRUE(RunUntil([&] { return !chats.empty(); }));
        EXPECT_EQ(chats.size(), 1u);
        EXPECT_NE(chats[0]["PUSH_DATA"].StringValue().find("IMS0042"), std::string::npos);

        services.reset();
        delegate.reset();
        stack.reset();
    }
    platform::Folders::SetRoot("");
    ui::Image::ClearCache();
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
