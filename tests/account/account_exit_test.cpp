// The client's exit while its server is frozen: the phone verification's
// request is pending on a server stopped with SIGSTOP when the program ends.
// The teardown, in the program's order, ends within 2 s however long the
// server stays frozen, and the pending sign-in's failure never reaches the
// screen (whose services are gone by then).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "account_center.h"
#include "client_account_screens.h"
#include "client_frame.h"
#include "client_stack.h"
#include "clock/clock.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "phone_verify_screen.h"
#include "real_stack_rig.h"
#include "runloop/run_loop.h"
#include "server_process.h"
#include "shell_services.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/root_host.h"
#include "user_info.h"
#include "zav_app_delegate.h"

// A named namespace: the tests compile in batches with other files.
namespace accountexit {

bool RunUntil(const std::function<bool()>& done, int64_t millis = 30000) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + millis);
    return done();
}

TEST(AccountExit, EndsWithinTwoSecondsAndAnswersNoScreenWhileTheServerIsFrozen) {
    TempFolder temp;
    const std::string data = temp.Path() + "/srv";
    ASSERT_TRUE(platform::MakeFolders(data));
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", data}));
    ASSERT_TRUE(server.ReadPorts());
    realstack::PrepareFolders(temp.Path());
    if (HasFatalFailure()) return;
    ui::RootHost host(ui::kScreen47Inch, 2);
    std::vector<std::string> notices;
    std::weak_ptr<ui::ViewController> screen;
    bool frozen = false;
    {
        auto stack = std::make_unique<client::SessionStack>();
        std::shared_ptr<shell::AppDelegate> delegate;
        auto frame = std::make_unique<shell::ClientFrame>();
        shell::ZavAppDelegate::Options o = realstack::StackOptions(stack, server.inet_port(), data);
        o.initTradeCore = [] {
            shell::ControllerCustomSetting settings;
            settings.guideViewCount = 0;
            settings.flush();
        };
        bool registered = false;
        o.gotoMainView = [&] {
            if (!registered) {
                client::RegisterAccountScreens(*frame, *delegate->locator());
                registered = true;
            }
            delegate->locator()->statusBarNotice = [&notices](std::string_view text) {
                notices.emplace_back(text);
            };
            frame->Show(host, {delegate->locator(), delegate->fci(), delegate->ctrlSetting(),
                               [] { return int64_t(0); }});
        };
        o.showGuidePages = o.gotoMainView;
        bool connected = false;
        o.onQuoteConnection = [&connected](const platform::Value& error) {
            connected = error.IsNull();
        };
        o.closeDrawer = [&] { frame->CloseDrawer(); };
        auto services = shell::ShellServices::Install(o);
        client::SetAccountServices(services);
        delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        services->Attach(delegate.get());
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(host, platform::Dictionary()));
        core::ZavUserInfo& user = *delegate->zavcore()->zavuserinfo;
        ASSERT_TRUE(
            RunUntil([&] { return frame->frame() && !user.m_zavid.empty() && connected; }));

        // The phone verification, its number and code typed.
        shell::ScreenRequest request;
        request.key = account::ZavBaseSignInViewController::kClassName;
        auto nav = frame->frame()->GetCurTabController();
        ASSERT_NE(nav, nullptr);
        nav->pushViewController(frame->screens().Make(request), false);
        ASSERT_TRUE(RunUntil(
            [&] {
                return nav && dynamic_cast<account::ZavBaseSignInViewController*>(
                                  nav->topViewController()) != nullptr;
            },
            3000));
        auto* verify =
            dynamic_cast<account::ZavBaseSignInViewController*>(nav->topViewController());
        screen = verify->weak_from_this();
        verify->view()->setFrame(ui::Rect(0, 0, 375, 603));
        verify->view()->layoutIfNeeded();
        verify->tableView()->setFrame(verify->view()->bounds());
        verify->tableView()->reloadData();
        verify->tableView()->layoutIfNeeded();
        ASSERT_NE(verify->phoneField(), nullptr);
        ASSERT_NE(verify->codeField(), nullptr);
        verify->phoneField()->setText("13912345678");
        verify->codeField()->setText("123456");

        // The server freezes; the user taps 验  证 and the request waits.
        ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
        frozen = true;
        const size_t pendingBefore = stack->bridge()->PendingJobs();
        verify->btnSigninClick();
        ASSERT_GT(stack->bridge()->PendingJobs(), pendingBefore);
        RunUntil([] { return false; }, 300);

        // The program's teardown, from the end of its loop.
        const size_t noticesBefore = notices.size();
        const auto start = std::chrono::steady_clock::now();
        stack->StopDeliveries();
        while (ui::AlertView* shown = ui::AlertView::Showing())
            shown->dismissWithClickedButtonIndex(0, false);
        client::SetAccountServices({});
        services.reset();
        frame.reset();
        delegate.reset();
        stack.reset();
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::seconds(2))
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        EXPECT_EQ(notices.size(), noticesBefore) << notices.back();
    }
    EXPECT_TRUE(screen.expired()) << "the pending request let its screen go";
    if (frozen) kill(server.pid(), SIGCONT);
    platform::Folders::SetRoot("");
    ui::Image::ClearCache();
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace accountexit
