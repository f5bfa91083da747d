// The page frame's cloud sync of the self-selected list and its trade
// hand-over, over real user folders and list files, the fake session
// manager and hosts that record what they were asked to show.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "fake_session_mgr.h"
#include "files/atomic_file.h"
#include "scoped_time_zone.h"
#include "shell_folders.h"
#include "trade_hand_over.h"
#include "user/zxg_manager.h"
#include "zxg_cloud_sync.h"

namespace {

using namespace shell;

const char kOkAnswer[] = "IX,SPEC=1058,STRUCT=5\r\n0||1|||\r\n101,,A,0,0,10,0,1|\r\nv|\r\n";
const char kRefusedAnswer[] =
    "IX,SPEC=1058,STRUCT=5\r\n-5|list too long|1|||\r\n101,,A,0,0,10,0,1|\r\nv|\r\n";

class SyncHost : public ZxgSyncHost {
public:
    ControllerCustomSetting& Settings() override { return settings; }
    int64_t getLoginType() override { return loginType; }
    const TradeCoreAccess* TradeCore() override { return &trade; }
    std::shared_ptr<core::ZavUserInfo> UserInfo() override { return user; }
    std::shared_ptr<core::ZAVZXGProtocol> ZxgMgr() override { return zxg; }
    SessionMgrProtocol* SessionMgr() override { return &fake; }
    void ShowSyncSheet() override { log.push_back("sheet"); }
    void ShowAlert(const std::string& title, const std::string& message,
                   const std::string& button) override {
        log.push_back(title + "|" + message + "|" + button);
    }
    void ShowStatusBarNotification(const std::string& text) override {
        log.push_back("notice " + text);
    }
    void SetSyncTime(const std::string& text) override { log.push_back("time " + text); }

    ControllerCustomSetting settings;
    int64_t loginType = 0;
    TradeCoreState trade;
    std::shared_ptr<core::ZavUserInfo> user = std::make_shared<core::ZavUserInfo>();
    std::shared_ptr<core::ZAVZXGMgr> zxg = std::make_shared<core::ZAVZXGMgr>();
    FakeSessionMgr fake;
    std::vector<std::string> log;
};

class ZxgCloudSyncTest : public ShellFoldersTest {
protected:
    void SetUp() override {
        ShellFoldersTest::SetUp();
        host = std::make_unique<SyncHost>();
        sync = std::make_shared<ZxgCloudSync>(*host);
    }
    void TearDown() override {
        clib::ClockInstall(nullptr);
        sync.reset();
        host.reset();
        ShellFoldersTest::TearDown();
    }
    platform::Dictionary Answer(int code, const std::string& data, const std::string& info = "") {
        return platform::Dictionary{{"ERR_CODE", code}, {"ERR_INFO", info}, {"KEY_DATA", data}};
    }
    TradeAccount Account() {
        TradeAccount a;
        a.qsid = 50;
        a.account = "880012";
        a.hostType = 0;
        a.accountType = 1;
        a.virtualbranchId = "7";
        return a;
    }

    std::unique_ptr<SyncHost> host;
    std::shared_ptr<ZxgCloudSync> sync;
};

TEST_F(ZxgCloudSyncTest, SyncButtonShowsTheSheetOnlyToWhoeverTheModeKeysBy) {
    struct Case {
        int64_t mode;
        int64_t loginType;
        bool tradeAccount;
        const char* shown;  // nullptr: nothing
    } cases[] = {
        {0, 2, true, nullptr},  {3, 2, true, nullptr},
        {1, 2, false, "sheet"}, {1, 1, true, "提示|请先登陆duz|确定"},
        {2, 0, true, "sheet"},  {2, 2, false, "提示|请先登陆股票交易|确定"},
    };
    for (const Case& c : cases) {
        host->log.clear();
        host->settings.haveSyncZXG = c.mode;
        host->loginType = c.loginType;
        host->trade.accounts.clear();
        if (c.tradeAccount) host->trade.accounts.push_back(Account());
        sync->OnZxgSync();
        if (c.shown)
            EXPECT_EQ(host->log, std::vector<std::string>{c.shown}) << c.mode;
        else
            EXPECT_TRUE(host->log.empty()) << c.mode;
    }
}

// The sync goes on the configured session, the one the user logs in on.
TEST_F(ZxgCloudSyncTest, ChoicesSendUploadDownloadOrMergeUnderTheUserKey) {
    host->settings.haveSyncZXG = 1;
    host->user->m_zavid = "u100";
    sync->actionSheetClicked(ZxgCloudSync::kSheetTag, 0, "上传到云端");
    sync->actionSheetClicked(ZxgCloudSync::kSheetTag, 1, "从云端下载");
    sync->actionSheetClicked(ZxgCloudSync::kSheetTag, 2, "合并");
    sync->actionSheetClicked(ZxgCloudSync::kSheetTag, 3, "取消");
    sync->actionSheetClicked(1, 0, "other sheet");
    host->settings.sessionType = 0;
    sync->actionSheetClicked(ZxgCloudSync::kSheetTag, 1, "从云端下载");
    const auto& calls = host->fake.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, "SelfStockDS");
    EXPECT_EQ(calls[1].op, "SelfStockDS");
    EXPECT_EQ(calls[2].op, "StockDSMerge");
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].sessionType, i < 3 ? 6 : 0) << i;
        EXPECT_EQ(calls[i].name, "u100");
    }
    // Upload and merge wrote the list file the service sends.
    EXPECT_TRUE(platform::ReadWholeFile(Caches("home/user/user_u100/zxg.blk")).has_value());
}

TEST_F(ZxgCloudSyncTest, TradeAccountModeKeepsTheLoggedInUser) {
    host->settings.haveSyncZXG = 2;
    host->trade.accounts.push_back(Account());
    host->trade.qsid = 50;
    host->user->m_zavid = "u100";
    sync->actionSheetClicked(ZxgCloudSync::kSheetTag, 0, "上传到云端");
    ASSERT_EQ(host->fake.Calls().size(), 1u);
    EXPECT_EQ(host->fake.Calls()[0].name, "880012_50_7_0");
    EXPECT_EQ(host->user->m_zavid, "u100");

    // Without a one-account user the guest folder holds the list files; the
    // cancel button still names it.
    host->user->m_zavid.clear();
    sync->actionSheetClicked(ZxgCloudSync::kSheetTag, 3, "取消");
    EXPECT_EQ(host->user->m_zavid, "guest");
    EXPECT_EQ(host->fake.Calls().size(), 1u);
}

TEST_F(ZxgCloudSyncTest, AnswersSetTheSyncTimeAndReloadAfterDownloadAndMergeOnly) {
    ScopedTimeZone zone("UTC0");
    clib::ManualClock clock(1700000000000LL);  // 2023-11-14 22:13:20 UTC
    clib::ClockInstall(&clock);
    host->user->m_zavid = "u7";
    host->user->CreateUserDir();
    WriteAt(Caches("home/user/user_u7/zxg.blk"), "1600519\r\n");
    const size_t before = host->zxg->GetAllZXG().size();

    sync->OnSelfStockDone(Answer(0, kOkAnswer), platform::Value("up"));
    EXPECT_EQ(host->log,
              (std::vector<std::string>{"time 11/14 22:13:20", "提示|自选股上传成功|确定"}));
    EXPECT_EQ(host->settings.zxgSyncTime, "11/14 22:13:20");
    EXPECT_EQ(host->zxg->GetAllZXG().size(), before);

    host->log.clear();
    sync->OnSelfStockDone(Answer(0, kOkAnswer), platform::Value("down"));
    EXPECT_EQ(host->log.back(), "提示|自选股下载成功|确定");
    ASSERT_EQ(host->zxg->GetAllZXG().size(), 1u);
    EXPECT_EQ(host->zxg->GetAllZXG()[0]["ZQCODE"].String(), "600519");

    host->log.clear();
    sync->OnSelfStockDone(Answer(0, kOkAnswer), platform::Value("merge"));
    EXPECT_EQ(host->log.back(), "提示|自选股合并成功|确定");
    host->log.clear();
    sync->OnSelfStockDone(Answer(0, kOkAnswer), platform::Value("other"));
    EXPECT_EQ(host->log, std::vector<std::string>{"time 11/14 22:13:20"});
}

TEST_F(ZxgCloudSyncTest, FailedAnswersKeepTheLastSyncTime) {
    host->settings.zxgSyncTime = "01/01 00:00:00";
    sync->OnSelfStockDone(Answer(-3, "", "连接断开"), platform::Value("up"));
    sync->OnSelfStockDone(Answer(0, kRefusedAnswer), platform::Value("down"));
    sync->OnSelfStockDone(Answer(0, "not an answer"), platform::Value("down"));
    ASSERT_EQ(host->log.size(), 3u);
    EXPECT_EQ(host->log[0], "notice 连接断开");
    EXPECT_EQ(host->log[1], "错误|list too long|确定");
    EXPECT_EQ(host->log[2].rfind("错误|", 0), 0u);
    EXPECT_EQ(host->settings.zxgSyncTime, "01/01 00:00:00");
}

// ---- Trade hand-over ---------------------------------------------------------------

class HandOverHost : public TradeHandOverHost {
public:
    const TradeCoreAccess* TradeCore() override { return &trade; }
    std::string PhoneBindingDemand() override { return demand; }
    std::string BindPhone() override { return phone; }
    void Show(HandOverScreen screen, uint32_t hostType) override {
        static const char* const kNames[] = {"register", "signin", "unlock", "login"};
        log.push_back(std::string(kNames[int(screen)]) + " " + std::to_string(hostType));
    }
    void DismissPopup() override { log.push_back("dismiss"); }
    void Refresh() override { log.push_back("refresh"); }
    void PopHeldScreens() override { log.push_back("pop"); }

    TradeCoreState trade;
    std::string demand, phone;
    std::vector<std::string> log;
};

TEST(TradeHandOver, DecidesWhatMustComeBeforeATradePage) {
    struct Case {
        const char* demand;
        const char* phone;
        bool locked;
        bool loggedIn;
        bool tookOver;
        const char* shown;
    } cases[] = {
        {"", "", false, true, false, nullptr},
        {"", "", false, false, true, "login 1"},
        {"", "", true, true, true, "unlock 1"},
        {"UP", "", false, true, true, "register 1"},  // even with an account logged in
        {"DOWN", "", true, false, true, "signin 1"},
        {"ELSE", "", false, true, true, nullptr},  // the way stays closed
        {"UP", "13800000000", false, true, false, nullptr},
    };
    for (const Case& c : cases) {
        HandOverHost host;
        host.demand = c.demand;
        host.phone = c.phone;
        host.trade.locked = c.locked;
        if (c.loggedIn) host.trade.accounts.push_back({1, "A", 1, 0, "9"});
        TradeHandOver handOver(host);
        EXPECT_EQ(handOver.GotoTradeLogin(1), c.tookOver) << c.demand << c.locked << c.loggedIn;
        if (c.shown)
            EXPECT_EQ(host.log, std::vector<std::string>{c.shown});
        else
            EXPECT_TRUE(host.log.empty());
    }
}

TEST(TradeHandOver, OutcomesOfTheScreensAndTheMainAccountSwitch) {
    HandOverHost host;
    TradeHandOver handOver(host);
    handOver.OnLoginQuit();
    handOver.OnLockQuit();
    handOver.OnLockOK();
    handOver.OnLoginOK(0);
    handOver.OnSignInQuit();
    handOver.OnSignInOK();
    EXPECT_EQ(host.log, (std::vector<std::string>{"dismiss", "dismiss", "dismiss", "dismiss",
                                                  "refresh", "pop"}));

    int popped = 0;
    host.trade.tradeFrameDelegate = [&] { ++popped; };
    host.trade.accounts = {{1, "A", 0, 0, "9"}, {1, "B", 0, 0, "9"}};
    EXPECT_FALSE(host.trade.SetActiveClientInfo(1, "C", 0, 0, "9"));
    EXPECT_EQ(popped, 0);
    EXPECT_TRUE(host.trade.SetActiveClientInfo(1, "B", 0, 0, "9"));
    EXPECT_EQ(popped, 1);
    EXPECT_EQ(host.trade.GetActiveClientInfo(0)->account, "B");
}

TEST(TradeHandOver, ScreensByMenuCode) {
    struct Case {
        const char* code;
        uint32_t hostType;
        bool opens;
        TradeScreen::Kind kind;
        const char* title;
        int32_t flag;
        int32_t stockType;
    } cases[] = {
        {"TM_YZZZ", 3, true, TradeScreen::Kind::kTransfer, "银证转账", 0, 0},
        {"TM_Y2ZZZ", 0, true, TradeScreen::Kind::kTransfer, "银证转账", 0, 0},
        {"TM_GGTRADE_BUY", 0, true, TradeScreen::Kind::kBuySell, "买入", 0, 0},
        {"TM_GGTRADE_BUY", 1, true, TradeScreen::Kind::kBuySell, "担保品买入", 0, 6},
        {"TM_GGTRADE_SELL", 0, true, TradeScreen::Kind::kBuySell, "卖出", 1, 0},
        {"TM_GGTRADE_SELL", 1, true, TradeScreen::Kind::kBuySell, "担保品卖出", 1, 6},
        {"TM_GGTRADE_BUY", 2, false, {}, "", 0, 0},
        {"TM_OTHER", 0, false, {}, "", 0, 0},
    };
    for (const Case& c : cases) {
        const std::string name = c.kind == TradeScreen::Kind::kTransfer ? "银证转账" : "600000";
        std::optional<TradeScreen> s = TradeScreenForMenu(c.code, name, c.hostType);
        ASSERT_EQ(s.has_value(), c.opens) << c.code << c.hostType;
        if (!s) continue;
        EXPECT_EQ(s->kind, c.kind);
        EXPECT_EQ(s->title, c.title);
        EXPECT_EQ(s->hostType, c.hostType);
        EXPECT_EQ(s->buySellFlag, c.flag);
        EXPECT_EQ(s->stockType, c.stockType);
        if (s->kind == TradeScreen::Kind::kBuySell) {
            EXPECT_EQ(s->code, "600000");
        }
    }
}

}  // namespace
