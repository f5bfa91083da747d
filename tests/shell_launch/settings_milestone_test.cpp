// The main-station chooser in the client over the real session stack
// against the loopback server program, whose server list gives the quote
// cluster two hosts (and a third where nothing listens): choosing the host
// the quote session does not use moves the session there, the shell's
// connection notice reaches the chooser and it says so; choosing the dead
// host ends in the failure notice and the session back on the host it had.
// The feedback form's request is kept by the server and answered with
// thanks. Real time, bounded waits.
#include <gtest/gtest.h>

#include "client_stack.h"
#include "clock/clock.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "feedback_controller.h"
#include "main_station_controller.h"
#include "real_stack_rig.h"
#include "runloop/run_loop.h"
#include "server_process.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/root_host.h"
#include "zav_app_delegate.h"

namespace {

TEST(SettingsMilestone, QuoteHostChoicesAndFeedbackOverTheRealStack) {
    TempFolder temp;
    const std::string data = temp.Path() + "/srv";
    ASSERT_TRUE(platform::MakeFolders(data));
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", data, "--market", "7"}));
    ASSERT_TRUE(server.ReadPorts());

    realstack::PrepareFolders(temp.Path());
    if (HasFatalFailure()) return;

    ui::RootHost host(ui::kScreen47Inch, 2);
    int connected = 0;
    {
        auto stack = std::make_unique<client::SessionStack>();
        shell::ZavAppDelegate::Options o = realstack::StackOptions(stack, server.inet_port(), data);
        // A third quote host, where nothing listens.
        o.beforeSessionStart = [before = o.beforeSessionStart] {
            before();
            const std::string path = platform::Folders::Caches() + "/home/syscfg/roved.xml";
            std::optional<std::string> xml = platform::ReadWholeFile(path);
            ASSERT_TRUE(xml);
            const size_t end = xml->find("</Cluster>");
            ASSERT_NE(end, std::string::npos);
            xml->insert(end, "<Host ID=\"3\" Name=\"dead\" Addr=\"127.0.0.1\" Port=\"1\"/>");
            ASSERT_TRUE(platform::WriteFileAtomically(path, *xml));
        };
        o.initTradeCore = [] {
            shell::ControllerCustomSetting settings;
            settings.guideViewCount = 0;
            settings.flush();
        };
        o.onQuoteConnection = [&](const platform::Value& v) { connected += v.IsNull() ? 1 : 0; };
        auto delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(host, platform::Dictionary()));
        auto RunUntil = [](const std::function<bool()>& done) {
            platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 30000);
            return done();
        };
        ASSERT_TRUE(RunUntil([&] { return connected > 0; }));
        SessionMgrProtocol* bridge = delegate->locator()->GetSessionMgr();
        ASSERT_NE(bridge, nullptr);
        const int64_t before = bridge->GetCurentConnectID(0);
        ASSERT_TRUE(before == 1 || before == 2) << before;

        auto chooser = std::make_shared<settings::ZavMainStationSettingsViewController_V2>(
            *delegate->locator(), 0);
        chooser->setGnname("主站设置");
        chooser->setSType(2, {});
        auto nav = std::make_shared<ui::NavigationController>(chooser);
        ui::ViewController::SetRootViewController(host, nav);
        platform::RunLoop::Main().RunDue();
        chooser->viewDidAppear(false);
        ASSERT_EQ(chooser->rowNames().at(1), "行情主站");
        const int connectedBefore = connected;
        chooser->chooseHost(1, before == 1 ? 1 : 0);
        EXPECT_TRUE(chooser->isWaiting());
        ASSERT_TRUE(RunUntil([&] { return !chooser->isWaiting(); }));
        EXPECT_GT(connected, connectedBefore);
        ui::AlertView* alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "设置成功!");
        EXPECT_EQ(bridge->GetCurentConnectID(0), before == 1 ? 2 : 1);
        alert->dismissWithClickedButtonIndex(0, false);

        // A host where nothing listens: the failure notice (or none within
        // the chooser's bound) puts the host in use back, and the quote
        // session returns to it.
        const int64_t inUse = bridge->GetCurentConnectID(0);
        chooser->chooseHost(1, 2);
        ASSERT_TRUE(RunUntil([&] { return !chooser->isWaiting(); }));
        alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "设置失败，请重连!");
        alert->dismissWithClickedButtonIndex(0, false);
        EXPECT_TRUE(RunUntil([&] { return bridge->GetCurentConnectID(0) == inUse; }))
            << bridge->GetCurentConnectID(0);
        EXPECT_EQ(chooser->shownHost("行情主站"), inUse == 1 ? "server" : "server-2");

        // The feedback form's request reaches the server, which keeps it
        // and thanks the user.
        auto feedback = std::make_shared<settings::ZavFeedbackController>(
            *delegate->locator(), [] { return std::string("样例证券"); });
        nav->pushViewController(feedback, false);
        platform::RunLoop::Main().RunDue();
        feedback->phoneField()->setText("13800138000");
        feedback->contentField()->setText("行情\"很快\"");
        feedback->btnSubmitClick();
        ASSERT_TRUE(RunUntil([&] { return ui::AlertView::Showing() != nullptr; }));
        EXPECT_EQ(ui::AlertView::Showing()->message(),
                  "非常感谢您对样例证券的支持,我们会尽快评估您的意见！");
        ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
        EXPECT_EQ(platform::ReadWholeFile(data + "/feedback.log").value_or(""),
                  "13800138000\t行情\"很快\"\n");
        feedback.reset();

        ui::ViewController::ClearRootViewController(host);
        platform::RunLoop::Main().RunDue();
        chooser.reset();
        nav.reset();
        delegate.reset();
        stack.reset();
    }
    platform::Folders::SetRoot("");
    ui::Image::ClearCache();
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
