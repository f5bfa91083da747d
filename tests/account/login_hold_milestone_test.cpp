// The login screen against the loopback server program when wrong
// passwords hold the account: over the client program's session stack,
// five wrong passwords typed into the drawer's login screen are each
// answered by the server's refusal, and the right one typed after them is
// refused too, the screen showing the server's text that says how long the
// account's logins are held. Real time, bounded waits.
#include <gtest/gtest.h>

#include "account_center.h"
#include "account_stack_rig.h"
#include "clock/clock.h"
#include "message_login_screen.h"
#include "real_stack_rig.h"
#include "runloop/run_loop.h"
#include "server_process.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"
#include "ui/root_host.h"
#include "user_info.h"

namespace {

bool RunUntilDone(const std::function<bool()>& done, int64_t millis = 30000) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + millis);
    return done();
}

account::ZavMessageLoginViewController* TopLogin(shell::ClientFrame& frame) {
    auto nav = frame.frame() ? frame.frame()->GetCurTabController() : nullptr;
    return nav ? dynamic_cast<account::ZavMessageLoginViewController*>(nav->topViewController())
               : nullptr;
}

TEST(LoginHoldMilestone, TheLoginScreenShowsTheServersAnswerWhileTheAccountIsHeld) {
    TempFolder temp;
    const std::string data = temp.Path() + "/srv";
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", data}, true));
    ASSERT_TRUE(server.ReadPorts());
    realstack::PrepareFolders(temp.Path());
    if (HasFatalFailure()) return;
    ui::RootHost host(ui::kScreen47Inch, 2);
    {
        accountrig::AccountStack rig(host, server.inet_port(), data);
        auto& frame = rig.frame;
        ASSERT_TRUE(rig.Launch());
        core::ZavUserInfo& user = *rig.delegate->zavcore()->zavuserinfo;
        ASSERT_TRUE(RunUntilDone([&] { return frame->frame() && !user.m_zavid.empty(); }));

        auto* drawer =
            dynamic_cast<account::ZavAccountCenterViewController*>(frame->frame()->drawer());
        ASSERT_NE(drawer, nullptr);
        frame->frame()->showLeftViewController(true);
        drawer->btnLoginOutClick();
        ASSERT_TRUE(RunUntilDone([&] { return TopLogin(*frame) != nullptr; }, 3000));
        account::ZavMessageLoginViewController* login = TopLogin(*frame);
        login->view()->setFrame(ui::Rect(0, 0, 375, 603));
        login->view()->layoutIfNeeded();
        login->tableView()->setFrame(login->view()->bounds());
        login->tableView()->reloadData();
        login->tableView()->layoutIfNeeded();
        ASSERT_NE(login->accountField(), nullptr);
        ASSERT_NE(login->passwordField(), nullptr);

        // One try: the login's alert, dismissed (the day's notice, which
        // the launch may show meanwhile, is dismissed on the way).
        auto alertAfter = [&](const std::string& password) {
            login->accountField()->setText("loopback");
            login->passwordField()->setText(password);
            login->btnLoginClick();
            std::string message;
            RunUntilDone([&] {
                ui::AlertView* alert = ui::AlertView::Showing();
                if (alert == nullptr) return false;
                if (alert->message().find("通告") != std::string::npos) {
                    alert->dismissWithClickedButtonIndex(0, false);
                    return false;
                }
                message = alert->message();
                alert->dismissWithClickedButtonIndex(0, false);
                return true;
            });
            return message;
        };
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(alertAfter("wrong"), "account or password wrong") << i;
        const std::string held = alertAfter("loopback");
        EXPECT_NE(held.find("密码或验证码错误次数过多,请"), std::string::npos) << held;
        EXPECT_NE(held.find("秒后再试"), std::string::npos) << held;
        EXPECT_NE(rig.delegate->locator()->getLoginType(), 2) << "nobody logged in";
        rig.End();
    }
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
