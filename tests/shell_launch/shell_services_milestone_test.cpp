// The shell's services end to end: the application delegate over the real
// session stack against the loopback server program on 127.0.0.1. The
// device logs in anonymously, the remembered token of the account file logs
// the user in on the server session, the user check after the quote
// connection brings the version check (an optional upgrade) and the day's
// notice, the head photo is stored, and after the server drops the quote
// connection the client connects again by itself. Real time, bounded waits.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>

#include "account_file.h"
#include "client_stack.h"
#include "clock/clock.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "head_photo.h"
#include "hextext.h"
#include "runloop/run_loop.h"
#include "real_stack_rig.h"
#include "server_process.h"
#include "shell_services.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "control_key.h"
#include "ui/root_host.h"
#include "user_info.h"
#include "zav_app_delegate.h"

namespace {

// Answers nothing; keeps a control request's record.
class Ignore : public platform::Object {
public:
    void OnAnswer(const platform::Value&, const platform::Value&) { ++answers; }
    int answers = 0;
};

TEST(ShellServicesMilestone, LoginsChecksNoticeAndPhotoAgainstTheServerProgram) {
    TempFolder temp;
    const std::string data = temp.Path() + "/srv";
    ASSERT_TRUE(platform::MakeFolders(data));
    // The remembered login: the server knows the token by its digest.
    const std::string token = "remembered-" + std::to_string(clib::ClockWallMillis());
    unsigned char digest[32];
    unsigned int n = 0;
    EVP_Digest(token.data(), token.size(), digest, &n, EVP_sha256(), nullptr);
    std::ofstream(data + "/tokens.txt") << "30001\t" << HexString(digest, 32, true) << "\n";

    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", data, "--client-upgrade", "optional"}));
    ASSERT_TRUE(server.ReadPorts());

    realstack::PrepareFolders(temp.Path());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shell::WriteAccountFile("30001", token, ""));

    ui::RootHost host(ui::kScreen47Inch, 2);
    std::vector<std::string> notices;
    int connected = 0, lost = 0;
    {
        auto stack = std::make_unique<client::SessionStack>();
        shell::ZavAppDelegate::Options o = realstack::StackOptions(stack, server.inet_port(), data);
        o.initTradeCore = [] {
            shell::ControllerCustomSetting settings;
            settings.guideViewCount = 0;
            settings.bQueryNotice = true;
            settings.flush();
        };
        o.onQuoteConnection = [&](const platform::Value& v) { ++(v.IsNull() ? connected : lost); };
        auto services = shell::ShellServices::Install(o);
        services->presentNotice = [&notices](const std::string&, const std::string& content,
                                             std::function<void()>, std::function<void(bool)>) {
            notices.push_back(content);
        };
        auto delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        services->Attach(delegate.get());
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(host, platform::Dictionary()));

        core::ZavUserInfo& user = *delegate->zavcore()->zavuserinfo;
        const std::string photo = *shell::HeadPhoto::PhotoPath("Z30001");
        auto RunUntil = [](const std::function<bool()>& done) {
            platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 30000);
            return done();
        };
        auto Alerted = [] {
            ui::AlertView* alert = ui::AlertView::Showing();
            return alert != nullptr && alert->title() == "版本升级";
        };
        EXPECT_TRUE(RunUntil([&] {
            return user.m_zavid == "Z30001" && Alerted() && !notices.empty() &&
                   shell::HeadPhoto::fileSizeAtPath(photo) > 0;
        })) << "zavid "
            << user.m_zavid << ", notices " << notices.size() << ", connected " << connected
            << ", lost " << lost;
        EXPECT_EQ(user.m_uid, "30001");
        EXPECT_EQ(user.m_yyb, "0001");
        EXPECT_EQ(user.m_data["OID"].StringValue(), "O30001");
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.front(), "回环服务器通告：今日行情服务正常。");
        const std::string png = platform::ReadWholeFile(photo).value_or("");
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // The account file keeps the remembered token, enciphered.
        EXPECT_EQ((*shell::ReadAccountFile())[1], token);
        EXPECT_EQ(platform::ReadWholeFile(shell::AccountFilePath())->find(token),
                  std::string::npos);

        // The server drops the quote connection after its next answer; the
        // client connects again by itself (the session layer may reconnect
        // before a loss is reported) and checks the user again.
        ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
        auto ignore = std::make_shared<Ignore>();
        auto record = [&ignore] {
            return std::make_shared<SessionCallParam>(
                ignore, platform::Operation2(&Ignore::OnAnswer, "OnAnswer"));
        };
        SessionMgrProtocol* bridge = delegate->bridge();
        ASSERT_NE(bridge->CallKwL("control", testsupport::ControlBody(data, "fault=drop-after=1"),
                                  0, record()),
                  0);
        ASSERT_TRUE(RunUntil([&] { return ignore->answers == 1; }));
        const int before = connected;
        ASSERT_NE(bridge->CallKwL("echo", "hello", 0, record()), 0);
        EXPECT_TRUE(RunUntil([&] { return connected > before; }))
            << "connected " << connected << ", lost " << lost;

        services.reset();
        delegate.reset();
        stack.reset();
    }
    platform::Folders::SetRoot("");
    ui::Image::ClearCache();
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
