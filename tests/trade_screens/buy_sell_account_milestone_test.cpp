// The buy/sell screen against the loopback server's simulated account over
// the real session stack: the account logged in on its own trade session,
// the screen shows a share, a tap on the best ask in the book sets the
// price, the order is confirmed, the result alert shows its number and the
// order is in the account's order list.
#include <gtest/gtest.h>

#include "../trade/trade_account_rig.h"
#include "buy_sell_screen.h"
#include "ixcommon/ix_common.h"
#include "client_ui_settings.h"
#include "device/main_screen.h"
#include "order_form.h"
#include "order_manager_adapter.h"
#include "stock_order_manager.h"
#include "trade_account_registry.h"
#include "trade_login.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "unzip.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zav_util.h"

namespace {

struct BuySellMilestoneLogin : trade::TradeLoginView {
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

class BuySellMilestoneAnswer : public platform::Object {
public:
    void OnAnswer(const platform::Value& a, const platform::Value&) { answer = a; }
    platform::Value answer;
};

class BuySellAccountMilestone : public trademilestone::TradeAccountMilestone {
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
        if (m_screen) m_screen->cleandata();
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
        m_registry.QuitAllClient();
        platform::RunLoop::Main().RunDue();
        TradeAccountMilestone::TearDown();
        core::ZavUtil::ResetForTesting();
    }
    bool LogInOnItsOwnSession() {
        BuySellMilestoneLogin view;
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

    shell::ControllerCustomSetting m_settings;
    std::unique_ptr<core::ZavCore> m_zav;
    std::unique_ptr<shell::ZavServiceLocator> m_locator;
    trade::TradeAccountRegistry m_registry;
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<trade::ZavAStockMRMCViewController_V2> m_screen;
};

TEST_F(BuySellAccountMilestone, LimitBuyAtTheAskIsPlacedAndListed) {
    ASSERT_TRUE(LogInOnItsOwnSession());
    const loopback::Security* security = nullptr;
    for (const loopback::Security& s : m_model.securities())
        if (!s.index && s.market == 1) {
            security = &s;
            break;
        }
    ASSERT_NE(security, nullptr);

    m_screen = std::make_shared<trade::ZavAStockMRMCViewController_V2>(m_locator.get(), m_registry);
    ui::ViewController::SetRootViewController(m_driver, m_screen);
    m_screen->SetGpInfo("");
    m_screen->SetGpInfo(security->code + ":1");
    m_driver.RunTurn();
    // Held here: an accepted order empties the screen, which then works on
    // a new manager.
    const std::shared_ptr<trade::ZavAStockManager> shown = m_screen->manager();
    const std::shared_ptr<trade::StockOrderFormManager> placing = m_screen->formManager();
    trade::ZavAStockManager& manager = *shown;
    // The quote, then the preparation's capacity.
    ASSERT_TRUE(Wait([&] {
        m_driver.RunTurn();
        return manager.futuresTradeData[0]->sellContractPrice > 0 && !manager.labelMaxNum.empty() &&
               manager.labelMaxNum != "0";
    })) << manager.labelMaxNum;
    const double ask = manager.futuresTradeData[0]->sellContractPrice;

    // 卖一 is the last row of the asks.
    m_screen->zavPKViewController()->tapRow({0, 4});
    trade::OrderForm& form = *m_screen->zavMRMCControlViewController();
    EXPECT_EQ(trademilestone::Price(ask), form.priceField()->text());
    form.quantityField()->setText("100");
    form.BuyBtnClick();
    ASSERT_NE(nullptr, form.confirmation()) << (form.notice() ? form.notice()->singleMessage : "");
    form.ZavAlertSureBtnClick();
    trade::OrderPlacementFlow* flow = placing->flow();
    ASSERT_NE(nullptr, flow);
    ASSERT_TRUE(Wait([&] {
        m_driver.RunTurn();
        return flow->resultAlert() != nullptr;
    }));
    const std::string result =
        flow->resultAlert()->TitleMessage + " " + flow->resultAlert()->detailmeassage;
    EXPECT_NE(std::string::npos, result.find("委托")) << result;
    EXPECT_EQ("", m_screen->manager()->code) << "the broker's default empties the screen";

    // The account's order list, asked on the same trade session, holds it
    // at that price.
    auto receiver = std::make_shared<BuySellMilestoneAnswer>();
    ASSERT_NE(0, manager.SendRequest(1156, {}, receiver,
                                     platform::Operation2(&BuySellMilestoneAnswer::OnAnswer)));
    ASSERT_TRUE(Wait([&] { return !receiver->answer.IsNull(); }));
    std::shared_ptr<IXCommon> list = trade::ZavAStockManager::AcceptedAnswer(receiver->answer);
    ASSERT_TRUE(list);
    bool listed = false;
    const int64_t rows = list->GetTotalReturn();
    for (int64_t row = 1; row <= rows && list->MoveToLine(uint64_t(row)); ++row) {
        const std::string code = trade::ZavAStockManager::Field(*list, 140).value_or("");
        const double price =
            std::atof(trade::ZavAStockManager::Field(*list, 145).value_or("0").c_str());
        listed |= code == security->code && std::abs(price - ask) < 0.001;
    }
    EXPECT_TRUE(listed) << rows << " orders after: " << result;
}

}  // namespace
