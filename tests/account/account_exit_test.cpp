// The client's exit while its server is frozen: the phone verification's
// request is pending on a server stopped with SIGSTOP when the program ends.
// The teardown, in the program's order, ends while the server stays frozen,
// and the pending sign-in's failure never reaches the screen (whose services
// are gone by then). How long a teardown with a frozen server takes is
// measured on the Release build (scripts/stop_time.py).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "account_stack_rig.h"
#include "clock/clock.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "phone_verify_screen.h"
#include "real_stack_rig.h"
#include "runloop/run_loop.h"
#include "server_process.h"
#include "temp_folder.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

// A named namespace: the tests compile in batches with other files.
namespace accountexit {

bool RunUntil(const std::function<bool()>& done, int64_t millis = 30000) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + millis);
    return done();
}

TEST(AccountExit, EndsAndAnswersNoScreenWhileTheServerIsFrozen) {
    TempFolder temp;
    const std::string data = temp.Path() + "/srv";
    ASSERT_TRUE(platform::MakeFolders(data));
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", data}));
    ASSERT_TRUE(server.ReadPorts());
    realstack::PrepareFolders(temp.Path());
    if (HasFatalFailure()) return;
    ui::RootHost host(ui::kScreen47Inch, 2);
    std::weak_ptr<ui::ViewController> screen;
    bool frozen = false;
    {
        accountrig::AccountStack rig(host, server.inet_port(), data);
        ASSERT_TRUE(rig.Launch());
        core::ZavUserInfo& user = *rig.delegate->zavcore()->zavuserinfo;
        ASSERT_TRUE(RunUntil(
            [&] { return rig.frame->frame() && !user.m_zavid.empty() && rig.quoteConnected; }));

        // The phone verification, its number and code typed.
        shell::ScreenRequest request;
        request.key = account::ZavBaseSignInViewController::kClassName;
        auto nav = rig.frame->frame()->GetCurTabController();
        ASSERT_NE(nav, nullptr);
        nav->pushViewController(rig.frame->screens().Make(request), false);
        ASSERT_TRUE(RunUntil([&] {
            return nav && dynamic_cast<account::ZavBaseSignInViewController*>(
                              nav->topViewController()) != nullptr;
        }));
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
        const size_t pendingBefore = rig.stack->bridge()->PendingJobs();
        verify->btnSigninClick();
        ASSERT_GT(rig.stack->bridge()->PendingJobs(), pendingBefore);
        RunUntil([] { return false; }, 300);

        // The program's teardown, from the end of its loop.
        const size_t noticesBefore = rig.notices.size();
        rig.stack->StopDeliveries();
        rig.End();
        EXPECT_EQ(rig.notices.size(), noticesBefore) << rig.notices.back();
    }
    EXPECT_TRUE(screen.expired()) << "the pending request let its screen go";
    if (frozen) kill(server.pid(), SIGCONT);
    platform::Folders::SetRoot("");
    ui::Image::ClearCache();
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace accountexit
