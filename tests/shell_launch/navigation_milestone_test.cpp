// The client's navigation end to end: the application delegate with the
// shell's services, the frame and the quote screens over the real session
// stack against the loopback server program. On the quote tab's market
// overview a tap on an index tile, a sector and a ranking row each opens
// the stock page of what was tapped, pushed on the tab with the tab bar
// hidden; the stock search's pop-up opens the stock page of a result on its
// own navigation. Real time, bounded waits; taps go through the host.
#include <gtest/gtest.h>

#include "client_frame.h"
#include "client_hooks.h"
#include "client_quote_screens.h"
#include "client_stack.h"
#include "clock/clock.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "index_pager.h"
#include "index_tile.h"
#include "overview_page.h"
#include "page_frame.h"
#include "ranking_tiles.h"
#include "real_stack_rig.h"
#include "runloop/run_loop.h"
#include "sector_tile.h"
#include "sector_zone.h"
#include "server_process.h"
#include "shell_services.h"
#include "stock_page_shell.h"
#include "stock_search_screen.h"
#include "stock_tile.h"
#include "tab_strip.h"
#include "temp_folder.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/root_host.h"
#include "zav_app_delegate.h"
#include "zone_unit.h"

namespace {

bool RunUntil(const std::function<bool()>& done, int64_t millis = 30000) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + millis);
    return done();
}

// A finger's tap on the middle of a view, through the host.
void Tap(ui::RootHost& host, const ui::View& view) {
    const ui::Rect b = view.bounds();
    const ui::Point at =
        view.convertPointToView({b.x() + b.width() / 2, b.y() + b.height() / 2}, nullptr);
    host.TouchDown(1, at);
    host.TouchUp(1, at);
}

// The stock page on top of a navigation, once it has slid in.
quotes::ZavNewGGViewController* StockPageOn(ui::NavigationController& nav) {
    if (!RunUntil([&nav] {
            return dynamic_cast<quotes::ZavNewGGViewController*>(nav.topViewController()) !=
                   nullptr;
        }))
        return nullptr;
    return dynamic_cast<quotes::ZavNewGGViewController*>(nav.topViewController());
}

TEST(NavigationMilestone, OverviewTilesAndSearchResultsOpenTheStockPage) {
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
        // The frame goes before the delegate, the delegate before the stack.
        auto stack = std::make_unique<client::SessionStack>();
        std::shared_ptr<shell::ZavAppDelegate> delegate;
        auto screens = std::make_unique<shell::ClientFrame>();
        shell::ZavAppDelegate::Options o = realstack::StackOptions(stack, server.inet_port(), data);
        o.initTradeCore = [] {
            shell::ControllerCustomSetting settings;
            settings.guideViewCount = 0;
            settings.sessionType = 0;
            settings.flush();
        };
        o.onQuoteConnection = [&](const platform::Value& v) { connected += v.IsNull() ? 1 : 0; };
        bool registered = false;
        o.gotoMainView = [&] {
            if (!registered) client::RegisterQuoteScreens(*screens, *delegate->locator());
            registered = true;
            shell::ClientFrame::Services frameServices;
            frameServices.locator = delegate->locator();
            frameServices.layout = delegate->fci();
            frameServices.settings = delegate->ctrlSetting();
            screens->Show(host, frameServices);
        };
        auto services = shell::ShellServices::Install(o);
        client::HookServicesToFrame(*services, *screens);
        delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        services->Attach(delegate.get());
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(host, platform::Dictionary()));
        ASSERT_TRUE(RunUntil([&] { return connected > 0 && screens->frame() != nullptr; }));
        shell::MainFrame& frame = *screens->frame();
        std::shared_ptr<ui::NavigationController> tab = frame.GetCurTabController();
        ASSERT_TRUE(tab);

        // The quote tab's first segment: the market strip, on the overview.
        auto* quotesPage =
            dynamic_cast<shell::ZavFrameViewController*>(tab->viewControllers().front().get());
        ASSERT_NE(quotesPage, nullptr);
        ASSERT_FALSE(quotesPage->subPages().empty());
        auto* strip =
            dynamic_cast<shell::ZavTabViewController*>(quotesPage->subPages()[0].vc.get());
        ASSERT_NE(strip, nullptr);
        auto* overview =
            dynamic_cast<quotes::ZavHQZoneViewController*>(strip->GetSelectedVC().get());
        ASSERT_NE(overview, nullptr);
        ui::TableView& table = *overview->table();
        auto showZone = [&](const std::string& zoneID) {
            for (size_t r = 0; r < overview->rows().size(); ++r)
                if (!overview->rows()[r].head && overview->rows()[r].zoneID == zoneID) {
                    table.scrollToRowAtIndexPath({0, int(r)}, ui::TableViewScrollPosition::kTop,
                                                 false);
                    overview->flushZoneData();
                }
        };
        // Each tap opens the stock page of what it showed, with the tab bar
        // hidden; back returns to the overview.
        auto opens = [&](const ui::View& tapped, const std::string& code) {
            SCOPED_TRACE(code);
            Tap(host, tapped);
            quotes::ZavNewGGViewController* page = StockPageOn(*tab);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->secu1()["ZQCODE"].StringValue(), code);
            EXPECT_TRUE(page->hidesBottomBarWhenPushed());
            EXPECT_TRUE(RunUntil([&] { return frame.IsToolBarHide(); }));
            tab->popToRootViewControllerAnimated(false);
            EXPECT_TRUE(RunUntil([&] { return !frame.IsToolBarHide(); }));
        };

        showZone("hs_zs");
        auto* indexes = dynamic_cast<quotes::ZavZsScrollView*>(overview->Unit("hs_zs")->tile());
        ASSERT_NE(indexes, nullptr);
        ASSERT_NE(indexes->Tile(1), nullptr);
        opens(*indexes->Tile(1), indexes->Tile(1)->m_zqdm);

        showZone("hs_lzbk");
        auto* sectors = dynamic_cast<quotes::ZavBkScrollView*>(overview->Unit("hs_lzbk")->tile());
        ASSERT_NE(sectors, nullptr);
        ASSERT_TRUE(RunUntil([&] { return !sectors->Cell(1)->m_bkdm.empty(); }));
        opens(sectors->Cell(1)->sectorName(), sectors->Cell(1)->m_bkdm);

        showZone("hs_gg_zfb");
        auto* gainers = dynamic_cast<quotes::ZavGgScrollView*>(overview->Unit("hs_gg_zfb")->tile());
        ASSERT_NE(gainers, nullptr);
        ASSERT_TRUE(RunUntil([&] { return !gainers->Row(1)->codeLabel().text().empty(); }));
        opens(*gainers->Row(1), gainers->Row(1)->codeLabel().text());

        // The search pop-up: initials typed, a result tapped, its stock page
        // on the pop-up's navigation.
        frame.PopSearchController();
        ui::NavigationController* searchNav = nullptr;
        for (const auto& child : frame.childViewControllers())
            if (auto* nav = dynamic_cast<ui::NavigationController*>(child.get()))
                if (dynamic_cast<quotes::ZavSearchController*>(nav->topViewController()))
                    searchNav = nav;
        ASSERT_NE(searchNav, nullptr);
        auto* search = dynamic_cast<quotes::ZavSearchController*>(searchNav->topViewController());
        for (const char* key : {"Y", "B", "H", "G", "0", "7"}) search->ShowKeyValue(key, 0);
        ASSERT_TRUE(RunUntil([&] {
            return !search->controller().results().empty() &&
                   search->tableView()->numberOfRowsInSection(0) > 0;
        }));
        host.RunPass();
        ui::TableViewCell* row = search->tableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_NE(row, nullptr);
        const std::string code = search->controller().results()[0]["ZQCODE"].StringValue();
        Tap(host, *row);
        quotes::ZavNewGGViewController* page = StockPageOn(*searchNav);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->secu1()["ZQCODE"].StringValue(), code);
        EXPECT_EQ(tab->viewControllers().size(), 1u);
        frame.CloseSearchController();

        // The tab held here keeps its pages, and their refresh timers, alive:
        // it goes before the services those timers read.
        tab.reset();
        services.reset();
        screens.reset();
        delegate.reset();
        stack.reset();
    }
    platform::Folders::SetRoot("");
    ui::Image::ClearCache();
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
