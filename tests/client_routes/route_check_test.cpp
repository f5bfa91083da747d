// The route check: the client started over the generated pack and the fake
// session manager, its screens registered as the client program registers
// them, and every name the pack's layout gives looked up (see
// route_checker.h). It fails listing each name that does not resolve, with
// the layout entry that names it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "client_frame.h"
#include "client_screens.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "launch_screen.h"
#include "route_checker.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "zav_app_delegate.h"
#include "zav_util.h"

namespace {

const std::string kPack = CLIENT_PACK_DIR;

// Screens the layout may name that the client does not have yet: none now
// (every subsystem's screens are registered); the checker still takes the
// list, so that a subsystem in the making can name its screens here.
const std::set<std::string> kScreensToCome = {};

class RouteCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        platform::Folders::SetResources(kPack + "/bundle");
        platform::Folders::SetShortVersion("1.0");
        ui::Image::ClearCache();
    }
    void TearDown() override {
        while (ui::AlertView* alert = ui::AlertView::Showing()) {
            alert->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(1000);
        }
        m_client.reset();
        client::StopTradeCore();
        m_delegate.reset();
        m_driver.RunTurn();
        core::ZavUtil::SetSkinScheme(0);
        platform::Folders::SetRoot("");
        ui::Image::ClearCache();
    }

    // Starts the client up to its main frame, its screens registered before
    // the frame shows, as the program does.
    void LaunchToFrame() {
        m_client = std::make_unique<shell::ClientFrame>();
        shell::ZavAppDelegate::Options o;
        o.makeBridge = [this] { return m_fake; };
        o.launch = shell::LaunchScreen::BundleOptions();
        o.launch.firstArchive = kPack + "/home.zip";
        o.launch.secondArchive = kPack + "/home2.zip";
        o.launch.runInBackground = [](std::function<void()> work) { work(); };
        auto show = [this] {
            client::RegisterScreens(*m_client, *m_delegate->locator(),
                                    [this] { return m_delegate->tradeData(); });
            m_client->Show(m_driver,
                           {m_delegate->locator(), m_delegate->fci(), m_delegate->ctrlSetting(),
                            nullptr, client::TradeCore(), client::SetTradeSegments});
        };
        o.gotoMainView = show;
        o.showGuidePages = show;
        o.closeDrawer = [this] { m_client->CloseDrawer(); };
        m_delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        ASSERT_TRUE(m_delegate->didFinishLaunchingWithOptions(m_driver, platform::Dictionary()));
        m_driver.RunTurn();
        m_driver.AdvanceClock(shell::LaunchScreen::kPackCheckDelayMillis);
        m_driver.RunTurn();
        ASSERT_NE(m_client->frame(), nullptr);
        m_driver.AdvanceClock(1000);
    }

    TempFolder m_root;
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
    std::shared_ptr<shell::ZavAppDelegate> m_delegate;
    std::unique_ptr<shell::ClientFrame> m_client;
};

TEST_F(RouteCheckTest, EveryNameTheLayoutGivesResolves) {
    LaunchToFrame();
    ASSERT_NE(m_delegate->fci(), nullptr);
    routecheck::RouteChecker checker(*m_client, *m_delegate->locator(), *m_delegate->fci(), kPack,
                                     kScreensToCome);
    checker.CheckLayout();
    m_driver.AdvanceClock(1000);

    std::string misses;
    for (const std::string& miss : checker.misses()) misses += "\n  " + miss;
    EXPECT_TRUE(checker.misses().empty())
        << checker.misses().size() << " names of the layout do not resolve:" << misses;
    std::string toCome;
    for (const std::string& seen : checker.expectedSeen()) toCome += "\n  " + seen;
    if (!toCome.empty())
        std::printf("Screens still to come that the layout names:%s\n", toCome.c_str());
}

// The faults the check is for, each in one entry of an otherwise sound
// layout: each is reported with the entry that names it.
TEST_F(RouteCheckTest, NamesThatDoNotResolveAreListedWithTheirEntries) {
    LaunchToFrame();
    shell::FrameConfigInfo& fci = *m_delegate->fci();
    auto item = [](std::string templ, std::string id, std::string title, std::string type,
                   std::string runTag) {
        auto made = std::make_shared<shell::ZavItemInfo>();
        made->templateName = std::move(templ);
        made->itemID = std::move(id);
        made->title = std::move(title);
        made->type = std::move(type);
        made->runTag = std::move(runTag);
        return made;
    };
    auto frameItem = [&fci](const std::string& id) {
        for (const shell::ZavItemPtr& tab : fci.frameItems)
            if (tab->itemID == id) return tab;
        return shell::ZavItemPtr();
    };
    // The page kind written where the frame does not read it, and a quote
    // zone page straight under a frame: no page either way.
    frameItem("ZXG")->childItems.push_back(item("ZXG", "BadList", "坏自选", "", ""));
    auto zones = item("HqZones", "BadZones", "坏排行", "", "HqZones");
    zones->zones = std::vector<std::string>{"hs_gg_zfb"};
    frameItem("HQ")->childItems.push_back(zones);
    // A trade page that is not in the pack, an unknown menu code, an image
    // that no skin has.
    shell::ZavItemPtr stock = frameItem("Trade")->childItems.front();
    auto grid = item("Grid", "BadGrid", "坏", "", "");
    auto page = item("", "BadPage", "坏页", "JyURL", "jyhtml/none.html");
    page->image = "jy_none";
    grid->childItems = {page, item("", "BadCode", "坏码", "Native", "TM_NONE")};
    stock->childItems.push_back(grid);
    // A column of an unknown zone, a stock page menu row of an unknown ID, a
    // settings row of an unknown code.
    auto column = item("", "BadZone", "坏区", "", "HqZones");
    column->zones = std::vector<std::string>{"no_such_zone"};
    frameItem("HQ")->childItems.front()->childItems.push_back(column);
    fci.ggMoreTool.push_back(item("", "GGAddZXG", "", "", ""));
    frameItem("More")->childItems.front()->childItems.push_back(item("", "XXXX", "坏行", "", ""));

    routecheck::RouteChecker checker(*m_client, *m_delegate->locator(), fci, kPack, kScreensToCome);
    checker.CheckLayout();
    m_driver.AdvanceClock(1000);
    auto reported = [&checker](const std::string& entry, const std::string& what) {
        for (const std::string& miss : checker.misses())
            if (miss.find(entry) != std::string::npos && miss.find(what) != std::string::npos)
                return true;
        return false;
    };
    const struct {
        const char* entry;
        const char* what;
    } cases[] = {
        {"坏自选 (BadList)", "no page: the frame makes none"},
        {"坏排行 (BadZones)", "no page: the frame makes none"},
        {"坏页 (BadPage)", "no page home/webApp/app/jyhtml/none.html"},
        {"坏页 (BadPage)", "ZavJyCoreV2_Resource/jy_none.png"},
        {"坏码 (BadCode)", "the trade screen factory makes nothing for the code \"TM_NONE\""},
        {"坏区 (BadZone)", "no quote zone \"no_such_zone\""},
        {"GGAddZXG", "the stock page's more-menu has no row for it"},
        {"坏行 (XXXX)", "the settings page opens nothing for the row"},
    };
    for (const auto& c : cases) EXPECT_TRUE(reported(c.entry, c.what)) << c.entry << ": " << c.what;
}

}  // namespace
