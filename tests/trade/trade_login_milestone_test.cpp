// The trade login over the real session stack: the login road opens its
// own trade session through the bridge, the loopback server plays the
// account's login and shareholder functions, and the account ends up
// registered as the active normal account with its customer, fund and
// shareholder records. A wrong password is refused and leaves nothing. The
// same road runs against the loopback server's simulated account too.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "bridge_rig.h"
#include "classic_account_link.h"
#include "clock/clock.h"
#include "files/folders.h"
#include "real_core.h"
#include "temp_folder.h"
#include "text/text_encoding.h"
#include "trade_account_registry.h"
#include "loopback/trade_sim.h"
#include "trade_data_object.h"
#include "trade_login.h"

namespace {

std::string LoginGbk(const std::string& utf8) { return platform::Utf8ToGbk(utf8).text; }

bool RunLoginUntil(const std::function<bool()>& done) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 20000);
    return done();
}

struct LoginView : trade::TradeLoginView {
    void ShowLoginAlert(const std::string&, const std::string& message) override {
        alerts.push_back(message);
    }
    void FocusLoginField(trade::LoginField) override {}
    void ClearCodeField() override {}
    void SetLoginRunning(bool r) override { running = r; }
    void CodeRowChanged() override {}
    void LoginOK(int32_t sessionId) override { ok.push_back(sessionId); }
    std::vector<std::string> alerts;
    std::vector<int32_t> ok;
    bool running = false;
};

// The registry of one sample broker over the bridge and a login screen's
// road for a normal account of it, with the screen's view.
struct LoginRoad {
    LoginRoad(SessionMgrBridge& bridge, const std::string& user) {
        registry.SetSessionMgr(&bridge);
        registry.LoadHistAccountInfoFile(folder.Path() + "/h.plist");
        ready = registry.LoadTradeXMLText(
            R"(<R><Classification><ITEM QsTag="Sample" QsId="88" QsJc="SMP" PtjySite="102"/></Classification></R>)");
        login = std::make_shared<trade::TradeLogin>(bridge, registry);
        login->SetView(&view);
        login->selectQsid = 88;
        login->selectAccountType = 8;
        login->selectBranchID = "1";
        login->m_userText = user;
    }
    void Try(const std::string& password) {
        login->m_passwordText.Assign(reinterpret_cast<const uint8_t*>(password.data()),
                                     password.size());
        login->OnDoneButtonClick();
    }

    TempFolder folder;
    trade::TradeAccountRegistry registry;
    LoginView view;
    std::shared_ptr<trade::TradeLogin> login;
    bool ready = false;
};

TEST(TradeLoginMilestone, LogsInOnItsOwnTradeSessionAndRegistersTheAccount) {
    realcore::Core core("<Security AllowUnsignedServer=\"YES\"/>", "nocerts/");
    std::mutex lock;
    std::vector<std::string> seen;
    core.server5x->AddTrade(100, loopback::OpenAccess(), [&](const loopback::TradeCall& c) {
        {
            std::lock_guard<std::mutex> hold(lock);
            seen.push_back("100");
        }
        loopback::TradeResult r;
        if (c.text.find("F134=pw1") == std::string::npos) {
            r.ok = false;
            r.code = -201;
            r.text = LoginGbk("密码错误");
            return r;
        }
        r.text = LoginGbk(
            "0|2|\r\nF120|账号|0|F122|姓名|0|F1212|营业部|0|F110|委托方式|0|F125|类别|0|\r\n"
            "880001|样本客户|1|32|9|\r\n550001|样本客户|1|32|8|\r\n");
        return r;
    });
    core.server5x->AddTrade(1122, loopback::OpenAccess(), [&](const loopback::TradeCall&) {
        {
            std::lock_guard<std::mutex> hold(lock);
            seen.push_back("1122");
        }
        loopback::TradeResult r;
        r.text = LoginGbk(
            "0|2|\r\nF123|股东代码|0|F124|股东姓名|0|F125|类别|0|F121|资金账号|0|\r\n"
            "A000000001|样本客户|1|550001|\r\n0000000002|样本客户|0|550001|\r\n");
        return r;
    });
    ASSERT_TRUE(core.StartServer());
    SessionMgr mgr(&core);
    std::shared_ptr<SessionMgrBridge> bridge = SessionMgrBridge::Create(&mgr);
    ASSERT_TRUE(bridge->Init("3.07"));

    LoginRoad road(*bridge, "880001");
    ASSERT_TRUE(road.ready);
    trade::TradeAccountRegistry& registry = road.registry;
    LoginView& view = road.view;
    const std::shared_ptr<trade::TradeLogin>& login = road.login;

    login->m_passwordText.Assign(reinterpret_cast<const uint8_t*>("bad"), 3);
    login->OnDoneButtonClick();
    ASSERT_TRUE(RunLoginUntil([&] { return !view.alerts.empty(); }));
    EXPECT_TRUE(registry.GetAllClientInfo().empty());
    EXPECT_TRUE(login->m_bCheckYZM);

    login->m_bCheckYZM = false;  // the code row is the screen's; here it is passed
    login->m_passwordText.Assign(reinterpret_cast<const uint8_t*>("pw1"), 3);
    login->OnDoneButtonClick();
    ASSERT_TRUE(RunLoginUntil([&] { return !view.ok.empty() || view.alerts.size() > 1; }))
        << (view.alerts.empty() ? "" : view.alerts.back());
    ASSERT_EQ(view.ok.size(), 1u) << view.alerts.back();
    auto active = registry.GetActiveClientInfo(0);
    ASSERT_TRUE(active);
    EXPECT_GE(active->sessionid, 2000);
    EXPECT_EQ(active->khh.account, "880001");
    EXPECT_EQ(active->mainzjzh.account, "550001");
    EXPECT_EQ(active->khh.wtfs, 32);
    ASSERT_EQ(active->gdinfo.size(), 2u);
    EXPECT_EQ(active->gdinfo[0]->gddm, "A000000001");
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(seen, (std::vector<std::string>{"100", "100", "1122"}));
    registry.QuitAllClient();
    // The bridge's notices already queued run while its session manager
    // lives: none may reach a later test's run loop.
    platform::RunLoop::Main().RunDue();
}

// The loopback server's simulated trade account behind a real core, session
// manager and bridge (members end in the reverse order, bridge first).
loopback::TradeSimConfig SimulatedTradeConfig(const realcore::Core& core) {
    loopback::TradeSimConfig config;
    config.data_folder = core.dir.Path() + "/srv5x";
    return config;
}

struct SimulatedTradeRig {
    realcore::Core core{"<Security AllowUnsignedServer=\"YES\"/>", "nocerts/"};
    loopback::MarketModel model{7};
    loopback::TradeSim sim{SimulatedTradeConfig(core), model};
    SessionMgr mgr{&core};
    std::shared_ptr<SessionMgrBridge> bridge;

    bool Start() {
        if (!sim.Load()) return false;
        sim.Register(*core.server5x);
        if (!core.StartServer()) return false;
        bridge = SessionMgrBridge::Create(&mgr);
        return bridge->Init("3.07");
    }
};

// The same road against the simulated account of the loopback server's trade
// service: its IX-form login answer lists the customer and fund accounts.
TEST(TradeLoginMilestone, LoginRoadAgainstTheSimulatedAccount) {
    SimulatedTradeRig rig;
    ASSERT_TRUE(rig.Start());
    loopback::TradeSim& sim = rig.sim;
    SessionMgrBridge* bridge = rig.bridge.get();

    LoginRoad road(*bridge, "loopback");
    ASSERT_TRUE(road.ready);
    LoginView& view = road.view;
    road.Try("wrong");
    ASSERT_TRUE(RunLoginUntil([&] { return !view.alerts.empty(); }));
    EXPECT_NE(view.alerts[0].find("账号或密码错误"), std::string::npos) << view.alerts[0];
    EXPECT_TRUE(road.registry.GetAllClientInfo().empty());

    road.login->m_bCheckYZM = false;  // the code row is the screen's; here it is passed
    road.Try("loopback");
    ASSERT_TRUE(RunLoginUntil([&] { return !view.ok.empty() || view.alerts.size() > 1; }))
        << view.alerts.back();
    ASSERT_EQ(view.ok.size(), 1u) << view.alerts.back();
    auto active = road.registry.GetActiveClientInfo(0);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->khh.account, "loopback");
    std::string fundAccount;
    sim.WithAccount("loopback", [&](loopback::SimAccount& account, const loopback::SimMarket&) {
        fundAccount = account.fund_account();
    });
    EXPECT_EQ(active->mainzjzh.account, fundAccount);
    ASSERT_EQ(active->gdinfo.size(), 2u);
    EXPECT_EQ(active->gdinfo[0]->gddm[0], 'A');  // Shanghai first, as the account lists them
    road.registry.QuitAllClient();
    platform::RunLoop::Main().RunDue();
}

// Five wrong passwords in a row hold the account's trade logins: the screen
// shows the server's answer saying how long, the right password too.
TEST(TradeLoginMilestone, WrongPasswordsHoldTheLoginAndTheScreenSaysSo) {
    SimulatedTradeRig rig;
    ASSERT_TRUE(rig.Start());
    LoginRoad road(*rig.bridge, "loopback");
    ASSERT_TRUE(road.ready);
    LoginView& view = road.view;
    for (size_t i = 1; i <= 5; ++i) {
        // A failed login asks for the code row again; here it is passed.
        road.login->m_bCheckYZM = false;
        road.Try("wrong");
        ASSERT_TRUE(RunLoginUntil([&] { return view.alerts.size() == i; })) << i;
        EXPECT_NE(view.alerts.back().find("账号或密码错误"), std::string::npos)
            << view.alerts.back();
    }
    road.login->m_bCheckYZM = false;
    road.Try("loopback");
    ASSERT_TRUE(RunLoginUntil([&] { return view.alerts.size() == 6 || !view.ok.empty(); }));
    EXPECT_TRUE(view.ok.empty());
    ASSERT_EQ(view.alerts.size(), 6u);
    EXPECT_NE(view.alerts.back().find("密码或验证码错误次数过多,请"), std::string::npos)
        << view.alerts.back();
    EXPECT_NE(view.alerts.back().find("秒后再试"), std::string::npos) << view.alerts.back();
    EXPECT_TRUE(road.registry.GetAllClientInfo().empty());
    platform::RunLoop::Main().RunDue();
}

// The account logged in against the simulated account reaches the classic
// trade layer: its requests carry the account, the multi-account manager's
// lists hold it, and the manager's log-out ends its trade login.
TEST(TradeLoginMilestone, SimulatedAccountReachesTheClassicListsAndLogsOutFromThem) {
    SimulatedTradeRig rig;
    ASSERT_TRUE(rig.Start());
    loopback::TradeSim& sim = rig.sim;
    SessionMgrBridge* bridge = rig.bridge.get();

    LoginRoad road(*bridge, "loopback");
    ASSERT_TRUE(road.ready);
    platform::Folders::SetRoot(road.folder.Path());
    auto data = std::make_shared<trade::EGetData>(bridge);
    auto link = trade::ClassicAccountLink::Install(road.registry, [data] { return data; });
    road.Try("loopback");
    ASSERT_TRUE(RunLoginUntil([&] { return !road.view.ok.empty() || !road.view.alerts.empty(); }));
    ASSERT_EQ(road.view.ok.size(), 1u) << road.view.alerts.back();

    std::string fundAccount;
    sim.WithAccount("loopback", [&](loopback::SimAccount& account, const loopback::SimMarket&) {
        fundAccount = account.fund_account();
    });
    ASSERT_EQ(data->multizhlogin.zhinfo.size(), 1u);
    const trade::LoginInfo entry = data->multizhlogin.zhinfo[0].zhinfo;
    EXPECT_EQ(entry.m_rawzjzh, "loopback");
    EXPECT_EQ(entry.m_zjzh, fundAccount);
    EXPECT_EQ(entry.nqsid, 88);
    EXPECT_TRUE(data->tradeLoginFlag);
    const std::string header = data->RequestText(0, {});
    EXPECT_NE(header.find("F120=loopback&F121=" + fundAccount + "&F134=loopback"),
              std::string::npos)
        << header;
    EXPECT_EQ(data->clientinfos->gdinfos.gddms.size(), 2u);

    // The manager logs it out.
    data->multizhlogin.zhinfo.clear();
    data->OnMultiAccountLoggedOut(entry);
    EXPECT_TRUE(road.registry.GetAllClientInfo().empty());
    EXPECT_FALSE(data->tradeLoginFlag);
    link.reset();
    platform::RunLoop::Main().RunDue();
    platform::Folders::SetRoot("");
}

}  // namespace
