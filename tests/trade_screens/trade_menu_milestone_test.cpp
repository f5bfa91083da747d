// The trade menu against the loopback server's simulated account over the
// real session stack: the account logs in on its own trade session, the
// normal trading tab's menu from the pack shows its grid, and its entries
// open their trade page, the bank-securities transfer tabs with the
// factory's transfer screen, and the trade home with the account in its
// title.
#include <gtest/gtest.h>

#include "../trade/trade_account_rig.h"
#include "device/main_screen.h"
#include "screen_registry.h"
#include "trade_hand_over.h"
#include "trade_home_screen.h"
#include "trade_login.h"
#include "trade_login_screens.h"
#include "trade_menu_registration.h"
#include "trade_menu_screen.h"
#include "trade_plugin_factory.h"
#include "trade_web_page_screen.h"
#include "transfer_tabs_screen.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/test_driver.h"
#include "ui_layout_model.h"
#include "unzip.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zav_util.h"

namespace {

// The gate as the page frame runs it, over the registry; what it shows is
// recorded.
struct TradeMenuMilestoneGate : shell::TradeHandOverHost {
    explicit TradeMenuMilestoneGate(trade::TradeAccountRegistry& r) : core(r) {}
    const shell::TradeCoreAccess* TradeCore() override { return &core; }
    std::string PhoneBindingDemand() override { return {}; }
    std::string BindPhone() override { return {}; }
    void Show(shell::HandOverScreen screen, uint32_t) override { shown.push_back(screen); }
    void DismissPopup() override {}
    void Refresh() override {}
    void PopHeldScreens() override {}
    trade::TradeCoreView core;
    std::vector<shell::HandOverScreen> shown;
};

struct TradeMenuMilestoneView : trade::TradeLoginView {
    void ShowLoginAlert(const std::string&, const std::string& message) override {
        alerts.push_back(message);
    }
    void FocusLoginField(trade::LoginField) override {}
    void ClearCodeField() override {}
    void SetLoginRunning(bool) override {}
    void CodeRowChanged() override {}
    void LoginOK(int32_t sessionId) override { ok.push_back(sessionId); }
    std::vector<std::string> alerts;
    std::vector<int32_t> ok;
};

class TradeMenuMilestone : public trademilestone::TradeAccountMilestone {
protected:
    void SetUp() override {
        TradeAccountMilestone::SetUp();
        const std::string caches = platform::Folders::Caches();
        const std::string pack = CLIENT_PACK_DIR;
        ASSERT_TRUE(UnzipToFolder((pack + "/home.zip").c_str(), caches.c_str()));
        ASSERT_TRUE(UnzipToFolder((pack + "/home2.zip").c_str(), caches.c_str()));
        platform::Folders::SetResources(pack + "/bundle");
        platform::SetMainScreen({});
        core::ZavUtil::ResetForTesting();
        ui::Image::ClearCache();
        m_zav.InitAfterCfg();
        m_layout = std::make_unique<shell::FrameConfigInfo>();
        m_registry.SetSessionMgr(m_bridge.get());
        m_registry.LoadHistAccountInfoFile(m_root.Path() + "/h.plist");
        ASSERT_TRUE(m_registry.LoadTradeXMLText(
            R"(<R><Classification><ITEM QsTag="Sample" QsId="88" QsJc="SMP" PtjySite="102"/></Classification></R>)"));

        trade::TradeMenuScreensOptions options;
        options.locator = &m_locator;
        options.registry = &m_registry;
        options.layout = m_layout.get();
        options.gate = [this] { return &m_gate; };
        options.factory = [this](const std::string& name, const std::string& code, uint32_t host,
                                 const platform::Dictionary* extra) -> ui::ViewControllerPtr {
            return trade::VovUruroPluginPlus_V2::CreateTradePluginPlusController(
                name, code, &m_locator, host,
                extra ? std::optional<platform::Dictionary>(*extra) : std::nullopt, m_registry);
        };
        options.webAppRoot = caches + "/home/webApp/app";
        trade::RegisterTradeMenuScreens(m_screens, options);
    }
    void TearDown() override {
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
        m_registry.QuitAllClient();
        core::ZavUtil::ResetForTesting();
        TradeAccountMilestone::TearDown();
    }
    void Settle() {
        m_driver.AdvanceClock(500);
        m_driver.RunTurn();
    }
    void TapEntry(trade::TradeMenuScreen& menu, const std::string& title) {
        auto* grid =
            dynamic_cast<trade::MenuGridCell*>(menu.table()->cellForRowAtIndexPath({0, 0}));
        ASSERT_NE(grid, nullptr);
        for (size_t i = 0; i < grid->entries().size(); ++i) {
            if (grid->entries()[i]->title != title) continue;
            m_driver.Tap(*grid->contentView().viewWithTag(trade::kTradeEntryTagBase + int(i)));
            Settle();
            return;
        }
        ADD_FAILURE() << "no entry " << title;
    }

    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    core::ZavCore m_zav{m_bridge};
    shell::ControllerCustomSetting m_settings;
    shell::ZavServiceLocator m_locator{m_zav, m_settings};
    trade::TradeAccountRegistry m_registry;
    TradeMenuMilestoneGate m_host{m_registry};
    shell::TradeHandOver m_gate{m_host};
    shell::ScreenRegistry m_screens;
    std::unique_ptr<shell::FrameConfigInfo> m_layout;
};

TEST_F(TradeMenuMilestone, LoggedInAccountOpensTheMenusPageTransferTabsAndTradeHome) {
    shell::ScreenRequest request;
    request.key = trade::kTradeMenuScreenKey;
    request.params = {{"itemID", "Trade.Stock"}, {"hostType", 0}};
    auto menu = std::dynamic_pointer_cast<trade::TradeMenuScreen>(m_screens.Make(request));
    ASSERT_TRUE(menu);
    auto nav = std::make_shared<ui::NavigationController>(menu);
    ui::ViewController::SetRootViewController(m_driver, nav);
    m_driver.RunTurn();
    ASSERT_FALSE(menu->rows().empty());
    ASSERT_EQ(menu->rows()[0].type, trade::MenuCellInfo::kGrid);

    // Before the login the gate asks for it and nothing opens.
    TapEntry(*menu, "撤单");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    ASSERT_EQ(m_host.shown, std::vector<shell::HandOverScreen>{shell::HandOverScreen::kTradeLogin});

    // The simulated account logs in on its own trade session.
    TradeMenuMilestoneView view;
    auto login = std::make_shared<trade::TradeLogin>(*m_bridge, m_registry);
    login->SetView(&view);
    login->selectQsid = 88;
    login->selectAccountType = 8;
    login->selectBranchID = "1";
    login->m_userText = "loopback";
    login->m_passwordText.Assign(reinterpret_cast<const uint8_t*>("loopback"), 8);
    login->OnDoneButtonClick();
    ASSERT_TRUE(Wait([&] { return !view.ok.empty() || !view.alerts.empty(); }));
    ASSERT_EQ(view.ok.size(), 1u) << (view.alerts.empty() ? "" : view.alerts.back());
    trade::ClientInfoRef account = m_registry.GetActiveClientInfo(0);
    ASSERT_TRUE(account);

    // The cancel entry opens its trade page on the account's host type.
    TapEntry(*menu, "撤单");
    auto* page = dynamic_cast<trade::TradeWebPageScreen*>(nav->viewControllers().back().get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "撤单");
    EXPECT_EQ(page->hostType(), 0u);
    nav->popToRootViewControllerAnimated(false);
    m_driver.RunTurn();

    // The transfer entry opens the tabs with the factory's transfer screen.
    TapEntry(*menu, "银证转账");
    auto* tabs = dynamic_cast<trade::TransferTabsScreen*>(nav->viewControllers().back().get());
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->GetSelectedVC()) << "the bank-to-securities screen";
    const std::string line = account->khh.account + "(" + account->mainzjzh.account + ")";
    EXPECT_EQ(tabs->navigationItem().titleView->subviews()[1]->accessibilityText(), line);
    nav->popToRootViewControllerAnimated(false);
    m_driver.RunTurn();

    // The trade home shows the stock tool tabs under the account.
    TapEntry(*menu, "交易主页");
    auto* home = dynamic_cast<trade::TradeHomeScreen*>(nav->viewControllers().back().get());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->tabItems().size(), m_layout->stockTools.size());
    EXPECT_EQ(home->navigationItem().titleView->subviews()[1]->accessibilityText(), line);
    EXPECT_EQ(m_host.shown.size(), 1u) << "no gate acted once logged in";
}

}  // namespace
