// The trade menu's screens over the generated pack with the real trade
// gate (the page frame's hand-over) on a trade core of the test's own: what
// the gate shows, what the order-entry factory is asked for and which
// screens the table of screens makes are recorded, and stand-ins take the
// place of the trade page, buy/sell container and news list screens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../shell_screens/screen_fixture.h"
#include "screen_registry.h"
#include "trade_account_registry.h"
#include "trade_hand_over.h"
#include "trade_login_screens.h"
#include "trade_screen_services.h"
#include "ui/navigation_controller.h"
#include "ui_layout_model.h"

namespace trademenutest {

using platform::Dictionary;
using shell::ZavItemPtr;

inline ZavItemPtr Item(const std::string& templ, const std::string& id, const std::string& title,
                       const std::string& type = "", const std::string& runTag = "",
                       const std::string& runParam = "", std::vector<ZavItemPtr> children = {}) {
    auto item = std::make_shared<shell::ZavItemInfo>();
    item->templateName = templ;
    item->itemID = id;
    item->title = title;
    item->type = type;
    item->runTag = runTag;
    item->preParam = runParam;
    item->childItems = std::move(children);
    return item;
}

// What the gate was asked to show.
struct GateHost : shell::TradeHandOverHost {
    explicit GateHost(trade::TradeAccountRegistry& registry) : core(registry) {}
    const shell::TradeCoreAccess* TradeCore() override { return &core; }
    std::string PhoneBindingDemand() override { return demand; }
    std::string BindPhone() override { return phone; }
    void Show(shell::HandOverScreen screen, uint32_t hostType) override {
        shown.push_back({screen, hostType});
    }
    void DismissPopup() override { ++dismissed; }
    void Refresh() override {}
    void PopHeldScreens() override { ++popped; }

    trade::TradeCoreView core;
    std::string demand;
    std::string phone = "13800000000";
    std::vector<std::pair<shell::HandOverScreen, uint32_t>> shown;
    int dismissed = 0, popped = 0;
};

// One factory request.
struct FactoryCall {
    std::string name, code;
    uint32_t hostType = 0;
    std::optional<Dictionary> extra;
};

class TradeMenuTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_layout = std::make_unique<shell::FrameConfigInfo>();
        for (const char* key : {trade::kTradeWebPageScreenKey, trade::kBuySellContainerKey,
                                trade::kNewsListScreenKey}) {
            m_screens.Register(key, [](const shell::ScreenRequest& r) {
                auto vc = std::make_shared<ui::ViewController>();
                vc->setTitle(r.key);
                return vc;
            });
        }
        m_screens.onRequest = [this](const shell::ScreenRequest& r) { m_made.push_back(r); };
    }
    void TearDown() override {
        for (int i = 0; i < 5 && ui::AlertView::Showing() != nullptr; ++i) {
            ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(500);
            m_driver.RunTurn();
        }
        ScreenTest::TearDown();
    }

    trade::TradeScreenServices Services() {
        trade::TradeScreenServices s;
        s.locator = &m_locator;
        s.registry = &m_registry;
        s.screens = &m_screens;
        s.layout = m_layout.get();
        s.gate = &m_gate;
        s.factory = [this](const std::string& name, const std::string& code, uint32_t host,
                           const Dictionary* extra) -> ui::ViewControllerPtr {
            m_factory.push_back(
                {name, code, host, extra ? std::optional<Dictionary>(*extra) : std::nullopt});
            if (code == "TM_NONE") return nullptr;
            auto vc = std::make_shared<ui::ViewController>();
            vc->setTitle("factory:" + code);
            return vc;
        };
        return s;
    }

    // A logged-in account of the host type (session 2000 + host type).
    trade::ClientInfoRef AddAccount(int32_t hostType, int64_t fxcpflag = trade::kFxcpNone) {
        trade::ZavDI50ClientInfo info;
        info.sessionid = 2000 + hostType;
        info.qsid = 88;
        info.inputsave.hostType = int16_t(hostType);
        info.inputsave.accoutType = 8;
        info.khh.account = "88000" + std::to_string(hostType);
        info.mainzjzh.account = "55000" + std::to_string(hostType);
        info.fxcpflag = fxcpflag;
        m_registry.AddClient(info);
        return m_registry.GetClientInfo(info.sessionid);
    }

    // Shows a screen as the root of a navigation stack.
    std::shared_ptr<ui::NavigationController> ShowInNavigation(
        std::shared_ptr<ui::ViewController> screen) {
        auto nav = std::make_shared<ui::NavigationController>(std::move(screen));
        ui::ViewController::SetRootViewController(m_driver, nav);
        m_driver.RunTurn();
        return nav;
    }
    // The screen on top of a navigation stack, once the push has settled.
    ui::ViewController* Top(ui::NavigationController& nav) {
        m_driver.AdvanceClock(500);
        m_driver.RunTurn();
        return nav.viewControllers().empty() ? nullptr : nav.viewControllers().back().get();
    }
    std::vector<std::string> MadeKeys() const {
        std::vector<std::string> keys;
        for (const auto& r : m_made) keys.push_back(r.key);
        return keys;
    }

    trade::TradeAccountRegistry m_registry;
    GateHost m_host{m_registry};
    shell::TradeHandOver m_gate{m_host};
    shell::ScreenRegistry m_screens;
    std::unique_ptr<shell::FrameConfigInfo> m_layout;
    std::vector<FactoryCall> m_factory;
    std::vector<shell::ScreenRequest> m_made;
};

}  // namespace trademenutest
