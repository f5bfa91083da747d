// The stock search end to end: the application delegate over the real
// session stack against the loopback server program. Typing the initials
// of an invented name finds it on the server, and a tap on the result asks
// for its stock page through the table of screens. Real time, bounded
// waits.
#include <gtest/gtest.h>

#include "client_stack.h"
#include "clock/clock.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "runloop/run_loop.h"
#include "screen_registry.h"
#include "search_routes.h"
#include "real_stack_rig.h"
#include "server_process.h"
#include "stock_search_controller.h"
#include "temp_folder.h"
#include "ui/image.h"
#include "ui/root_host.h"
#include "zav_app_delegate.h"

namespace {

TEST(SearchMilestone, InitialsFindTheNameAndATapRoutesTheStockPage) {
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

        shell::ScreenRegistry screens;
        std::vector<platform::Dictionary> stockPages;
        screens.Register("GGVIEW", [&](const shell::ScreenRequest& r) {
            stockPages.push_back(r.params);
            return std::make_shared<ui::ViewController>();
        });
        auto search = quotes::StockSearchController::Create(*delegate->locator());
        search->vcdelegate = quotes::SearchPageRouter(screens, nullptr);
        for (const char* key : {"Y", "B", "H", "G", "0", "7"}) search->ShowKeyValue(key, 0);
        ASSERT_TRUE(RunUntil([&] {
            return !search->results().empty() &&
                   search->results()[0]["ZQCODE"].StringValue() == "600907";
        })) << "results "
            << search->results().size();
        EXPECT_EQ(search->results().size(), 1u);
        EXPECT_EQ(search->results()[0]["ZQNAME"].StringValue(), "样本沪股07");
        EXPECT_EQ(search->results()[0]["ZQTYPE"].StringValue(), "沪市A股");
        search->SelectRow(0);
        ASSERT_EQ(stockPages.size(), 1u);
        EXPECT_EQ(stockPages[0]["MSGTYPE"].StringValue(), "GGVIEW");
        EXPECT_EQ(stockPages[0]["PARAM0"][0]["ZQCODE"].StringValue(), "600907");

        search.reset();
        delegate.reset();
        stack.reset();
    }
    platform::Folders::SetRoot("");
    ui::Image::ClearCache();
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
