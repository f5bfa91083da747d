// The trade screens against the loopback server's simulated account over
// the real session stack: the trade milestone rig with the configuration
// pack unpacked, the quote side's core and service locator over the same
// bridge, a trade core with the pack's market classes and one broker, a
// test driver on its own trading-morning clock, the account's login on its
// own trade session, and a reader of the account's order list.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../trade/trade_account_rig.h"
#include "client_ui_settings.h"
#include "device/main_screen.h"
#include "ixcommon/ix_common.h"
#include "stock_order_manager.h"
#include "trade_account_registry.h"
#include "trade_login.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "unzip.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zav_util.h"

namespace trade_screen_milestone {

// The login screen's side of a login: the alerts it would show and success.
struct LoginView : trade::TradeLoginView {
    void ShowLoginAlert(const std::string&, const std::string& message) override {
        alerts.push_back(message);
    }
    void FocusLoginField(trade::LoginField) override {}
    void ClearCodeField() override {}
    void SetLoginRunning(bool) override {}
    void CodeRowChanged() override {}
    void LoginOK(int32_t) override { ok = true; }
    std::vector<std::string> alerts;
    bool ok = false;
};

class Answer : public platform::Object {
public:
    void OnAnswer(const platform::Value& a, const platform::Value&) { answer = a; }
    platform::Value answer;
};

class Fixture : public trademilestone::TradeAccountMilestone {
protected:
    void SetUp() override {
        TradeAccountMilestone::SetUp();
        // The screens' driver keeps a clock of its own: a trading morning too.
        m_driver.clock().SetWall(trademilestone::TradingMorningWall());
        const std::string caches = platform::Folders::Caches();
        const std::string pack = CLIENT_PACK_DIR;
        ASSERT_TRUE(UnzipToFolder((pack + "/home.zip").c_str(), caches.c_str()));
        ASSERT_TRUE(UnzipToFolder((pack + "/home2.zip").c_str(), caches.c_str()));
        platform::Folders::SetResources(pack + "/bundle");
        platform::SetMainScreen({});
        core::ZavUtil::ResetForTesting();
        ui::Image::ClearCache();
        m_zav = std::make_unique<core::ZavCore>(m_bridge);
        m_zav->InitAfterCfg();
        m_locator = std::make_unique<shell::ZavServiceLocator>(*m_zav, m_settings);
        m_registry.SetSessionMgr(m_bridge.get());
        m_registry.LoadHistAccountInfoFile(m_root.Path() + "/h.plist");
        ASSERT_TRUE(m_registry.LoadSCinfo()) << "the pack's market classes";
        ASSERT_TRUE(m_registry.LoadTradeXMLText(
            R"(<R><Classification><ITEM QsTag="Sample" QsId="88" QsJc="SMP" PtjySite="102"/></Classification></R>)"));
    }
    void TearDown() override {
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
        m_registry.QuitAllClient();
        platform::RunLoop::Main().RunDue();
        TradeAccountMilestone::TearDown();
        core::ZavUtil::ResetForTesting();
    }
    // Logs the simulated account in on a trade session of its own.
    bool LogInOnItsOwnSession() {
        LoginView view;
        auto login = std::make_shared<trade::TradeLogin>(*m_bridge, m_registry);
        login->SetView(&view);
        login->selectQsid = 88;
        login->selectAccountType = 8;
        login->selectBranchID = "1";
        login->m_bCheckYZM = false;  // the code row is the login screen's
        login->m_userText = "loopback";
        login->m_passwordText.Assign(reinterpret_cast<const uint8_t*>("loopback"), 8);
        login->OnDoneButtonClick();
        Wait([&] { return view.ok || !view.alerts.empty(); });
        if (!view.alerts.empty()) ADD_FAILURE() << view.alerts.back();
        return view.ok;
    }
    // A share of the Shanghai market of the simulated market.
    const loopback::Security* ShanghaiShare() const {
        for (const loopback::Security& s : m_model.securities())
            if (!s.index && s.market == 1) return &s;
        return nullptr;
    }
    // Whether the account's order list, asked on the manager's trade
    // session, holds an order of the code at the price.
    bool Listed(trade::ZavAStockManager& manager, const std::string& code, double price,
                int64_t* rows = nullptr) {
        auto receiver = std::make_shared<Answer>();
        if (manager.SendRequest(1156, {}, receiver, platform::Operation2(&Answer::OnAnswer)) == 0)
            return false;
        if (!Wait([&] { return !receiver->answer.IsNull(); })) return false;
        std::shared_ptr<IXCommon> list = trade::ZavAStockManager::AcceptedAnswer(receiver->answer);
        if (!list) return false;
        bool listed = false;
        const int64_t total = list->GetTotalReturn();
        if (rows) *rows = total;
        for (int64_t row = 1; row <= total && list->MoveToLine(uint64_t(row)); ++row) {
            const std::string shown = trade::ZavAStockManager::Field(*list, 140).value_or("");
            const double placed =
                std::atof(trade::ZavAStockManager::Field(*list, 145).value_or("0").c_str());
            listed |= shown == code && std::abs(placed - price) < 0.001;
        }
        return listed;
    }

    shell::ControllerCustomSetting m_settings;
    std::unique_ptr<core::ZavCore> m_zav;
    std::unique_ptr<shell::ZavServiceLocator> m_locator;
    trade::TradeAccountRegistry m_registry;
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
};

}  // namespace trade_screen_milestone
