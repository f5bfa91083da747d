// The trade core's records, logged-in accounts and registry: catalogue
// reading, password keeping, copies, the registry's main and active
// accounts, quitting, the idle lock at its edge, unlocking with its
// wrong-password limit, the login history and the common request fields.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "clock/clock.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "ix_common.h"
#include "log/system_log.h"
#include "run_param.h"
#include "notify/notification_center.h"
#include "notify/user_input_notice.h"
#include "plist/property_list.h"
#include "temp_folder.h"
#include "trade_account_registry.h"
#include "trade_custom_setting.h"

namespace {

using trade::TradeAccountRegistry;
using trade::ZavDI50ClientInfo;

const char kCatalogue[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root><Classification>
 <ITEM QsTag="Sample" QsId="88" QsJc="SMP" QsBs="S88" PtjySite="pt" XyjySite="xy" GgjySite="gg"
       QhjySite="qh" QqjySite="qq">
  <LoginMode><ITEM AccountType="8" Prompt="Fund" HostType="0,1"/><ITEM AccountType="9" HostType="3"/>
   <ITEM AccountType="1"/></LoginMode>
  <Branch><ITEM HostType="0" ID="b1" Name="One"/><ITEM HostType="1" ID="b2" Name="Two"/>
   <ITEM HostType="0" ID="b3" Name="Three"/></Branch>
 </ITEM>
 <ITEM QsTag="Bare" QsId="7"/>
</Classification></Root>)";

TEST(TradeAccountRecordsTest, CatalogueModesBranchesAndSharedElements) {
    TradeAccountRegistry core;
    EXPECT_FALSE(core.LoadTradeXMLText("<Root/>"));
    EXPECT_FALSE(core.LoadTradeXMLText("not xml"));
    ASSERT_TRUE(core.LoadTradeXMLText(kCatalogue));
    ASSERT_EQ(core.jyqsinfos().size(), 2u);
    const trade::JYQSInfo& b = *core.GetQSInfo(88);
    EXPECT_EQ(core.GetCurrentQSInfo(), &b);
    EXPECT_EQ(b.qqjysite, "qq");
    EXPECT_EQ(b.SiteOf(trade::kHostHongKong), "gg");
    ASSERT_EQ(b.jsqsloginmodes.size(), 3u);
    struct {
        size_t mode;
        int32_t host;
        bool applies;
    } cases[] = {
        {0, 0, true},  {0, 1, true}, {0, 3, false}, {1, 3, true},
        {1, 0, false}, {2, 0, true}, {2, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.jsqsloginmodes[c.mode]->AppliesTo(c.host), c.applies)
            << "mode " << c.mode << " host " << c.host;
    EXPECT_EQ(b.jsqsloginmodes[2]->hosttypes, std::vector<std::string>{""});
    EXPECT_EQ(b.GetFirstBranchID(0), "b1");
    EXPECT_EQ(b.GetBranchNum(0), 2u);
    const trade::JYQSInfo& bare = *core.GetQSInfo(7);
    EXPECT_EQ(bare.GetBranchNum(0), 0u);
    EXPECT_FALSE(bare.GetFirstBranchID(0));

    trade::JYQSInfo copy = b;
    copy.jsqsbranchs[0]->name = "Renamed";
    copy.jsqsbranchs.push_back(std::make_shared<trade::JYQSBranch>());
    EXPECT_EQ(b.jsqsbranchs[0]->name, "Renamed") << "elements are shared";
    EXPECT_EQ(b.jsqsbranchs.size(), 3u) << "lists are not";
}

TEST(TradeAccountRecordsTest, PasswordIsKeptEncipheredAndSurvivesCopies) {
    trade::JYInputSave input;
    EXPECT_FALSE(input.HasPassword());
    EXPECT_EQ(input.password().view(), "");
    ASSERT_TRUE(input.setPassword("s3cret!"));
    EXPECT_EQ(input.password().view(), "s3cret!");
    trade::JYInputSave copy = input;
    EXPECT_EQ(copy.password().view(), "s3cret!");
    input.setPassword("other");
    EXPECT_EQ(copy.password().view(), "s3cret!");
    EXPECT_FALSE(input.setPassword(std::string(trade::kSecretMaxBytes + 1, 'x')));
    EXPECT_FALSE(input.HasPassword()) << "an over-long password is refused, not cut";

    // The record holds no byte run equal to the clear password.
    ASSERT_TRUE(input.setPassword("plainpassword"));
    std::string_view raw(reinterpret_cast<const char*>(&input), sizeof input);
    EXPECT_EQ(raw.find("plainpassword"), std::string_view::npos);
}

TEST(TradeAccountRecordsTest, ConstantTimeEquality) {
    using namespace std::literals;
    struct {
        std::string_view a, b;
        bool equal;
    } cases[] = {
        {"", "", true},       {"abc", "abc", true}, {"abc", "abd", false},
        {"abc", "ab", false}, {"", "a", false},     {"ab\0"sv, "ab", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trade::ConstantTimeEquals(c.a, c.b), c.equal) << c.a << "/" << c.b;
}

TEST(LoggedInAccountTest, NewRecordAndCopies) {
    auto info = ZavDI50ClientInfo::Create();
    EXPECT_EQ(info->sessionid, -1);
    EXPECT_EQ(info->qsid, 0u);
    EXPECT_EQ(info->fxcpflag, 0);
    EXPECT_TRUE(info->subzjzh.empty());
    EXPECT_TRUE(info->gdinfo.empty());
    info->khh.account = "K1";
    info->gdinfo.push_back(std::make_shared<trade::GDInfo>());
    info->inputsave.setPassword("pw");
    auto copy = info->copy();
    copy->khh.account = "K2";
    copy->gdinfo[0]->gddm = "A1";
    EXPECT_EQ(info->khh.account, "K1");
    EXPECT_EQ(info->gdinfo[0]->gddm, "A1");
    EXPECT_EQ(copy->inputsave.password().view(), "pw");
}

// A registry over the fake session manager with a clock the test moves.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = clib::ClockInstall(&m_clock);
        m_core = std::make_unique<TradeAccountRegistry>();
        m_core->SetSessionMgr(&m_sessions);
        m_core->SetLockMinutesSource([this] { return m_lockMinutes; });
        m_core->SetTradeFrameDelegate([this] {
            ++m_roots;
            return m_screensOpen;
        });
        ASSERT_TRUE(m_core->LoadTradeXMLText(kCatalogue));
    }
    void TearDown() override {
        m_core.reset();
        clib::ClockInstall(m_previous);
    }

    // An account on a freshly opened trade session.
    std::shared_ptr<ZavDI50ClientInfo> Account(const std::string& account, int16_t host,
                                               const std::string& branch = "b1") {
        auto cb = std::make_shared<const SessionCallParam>(nullptr, platform::Operation1());
        auto info = ZavDI50ClientInfo::Create();
        info->sessionid = int32_t(m_sessions.TCJYConnectSession(cb, "pt"));
        info->qsid = 88;
        info->inputsave.account = account;
        info->inputsave.hostType = host;
        info->inputsave.accoutType = 8;
        info->inputsave.virtualbranchId = branch;
        info->inputsave.setPassword("pw-" + account);
        info->khh.account = "K" + account;
        info->khh.branchId = "12";
        info->khh.wtfs = 32;
        info->mainzjzh.account = "F" + account;
        return info;
    }
    size_t Quits(int session) const {
        size_t n = 0;
        for (const auto& c : m_sessions.Calls())
            if (c.op == "Quit" && c.sessionType == session) ++n;
        return n;
    }

    clib::ManualClock m_clock;
    clib::IClock* m_previous = nullptr;
    FakeSessionMgr m_sessions;
    std::unique_ptr<TradeAccountRegistry> m_core;
    uint64_t m_lockMinutes = 5;
    int m_roots = 0;
    bool m_screensOpen = false;  // what a return to the root closes
};

TEST_F(RegistryTest, MainAndActiveAccountsOfTwoHostTypes) {
    auto a = Account("1001", 0), b = Account("1002", 0), c = Account("2001", 1);
    EXPECT_TRUE(m_core->AddClient(*a));
    EXPECT_FALSE(m_core->AddClient(*a)) << "one entry a session";
    EXPECT_TRUE(m_core->AddClient(*b));
    EXPECT_TRUE(m_core->AddClient(*c));
    a->inputsave.account = "changed";
    EXPECT_EQ(m_core->GetClientInfo(a->sessionid)->inputsave.account, "1001") << "a copy";
    EXPECT_EQ(m_core->GetActiveClientInfo(0)->inputsave.account, "1001");
    EXPECT_EQ(m_core->GetActiveClientInfo(1)->inputsave.account, "2001");
    EXPECT_FALSE(m_core->GetActiveClientInfo(3));

    EXPECT_TRUE(m_core->SetActiveClientInfo(88, "1002", 0, 8, "b1"));
    EXPECT_EQ(m_roots, 1);
    EXPECT_EQ(m_core->GetMainClientInfo()->inputsave.account, "1002");
    EXPECT_EQ(m_core->GetActiveClientInfo(0)->inputsave.account, "1002");
    EXPECT_TRUE(m_core->IsAccountActive(88, "1002", 0, 8, "b1"));
    EXPECT_FALSE(m_core->IsAccountActive(88, "1001", 0, 8, "b1"));
    EXPECT_FALSE(m_core->SetActiveClientInfo(88, "1002", 0, 8, "other-branch"));
    EXPECT_TRUE(m_core->IsClientLogined(*b));
    EXPECT_TRUE(m_core->IsAccountLogined(88, "2001", 1, 8, "b1"));
    EXPECT_FALSE(m_core->IsAccountLogined(88, "2001", 0, 8, "b1"));
}

TEST_F(RegistryTest, QuittingByRecordByKeysAndAll) {
    auto a = Account("1001", 0), b = Account("1002", 0), stray = Account("9", 0);
    m_core->AddClient(*a);
    m_core->AddClient(*b);

    // A record that is not registered: its session ends, the frame returns.
    EXPECT_FALSE(m_core->QuitClient(*stray));
    EXPECT_EQ(Quits(stray->sessionid), 1u);
    EXPECT_EQ(m_roots, 1);

    EXPECT_FALSE(m_core->QuitClient(88, "nobody", 0, 8, "b1"));
    EXPECT_EQ(m_roots, 1);

    // A registered record leaves without returning to root.
    EXPECT_TRUE(m_core->QuitClient(*a));
    EXPECT_EQ(Quits(a->sessionid), 1u);
    EXPECT_EQ(m_roots, 1);

    m_core->LockTrade();
    EXPECT_EQ(m_roots, 2);
    EXPECT_TRUE(m_core->QuitClient(88, "1002", 0, 8, "b1"));
    EXPECT_EQ(Quits(b->sessionid), 1u);
    EXPECT_FALSE(m_core->IsTradeLocked()) << "the last account's quit resets the lock";

    auto c = Account("1003", 0), d = Account("3001", 4);
    m_core->AddClient(*c);
    m_core->AddClient(*d);
    const size_t before = Quits(c->sessionid);  // session numbers are reused
    EXPECT_TRUE(m_core->QuitAllClient());
    EXPECT_TRUE(m_core->GetAllClientInfo().empty());
    EXPECT_EQ(Quits(c->sessionid), before + 1);
}

TEST_F(RegistryTest, IdleLockFallsAtItsExactEdgeAndOnlyTheUsersInputRestartsIt) {
    m_core->AddClient(*Account("1001", 0));
    m_clock.Advance(299'999);
    m_core->OnTime();
    EXPECT_FALSE(m_core->IsTradeLocked());
    platform::NotificationCenter::Default().Post(platform::kUserInputNotice);
    m_clock.Advance(299'999);
    // Requests going out on their own (a screen's quote poll) are no sign
    // of a person at the screen.
    ASSERT_TRUE(m_core->Create5XCommon(m_core->GetMainClientInfo()->sessionid));
    m_core->OnTime();
    EXPECT_FALSE(m_core->IsTradeLocked()) << "the user's input counts as activity";
    m_clock.Advance(1);
    m_core->OnTime();
    EXPECT_TRUE(m_core->IsTradeLocked());
    EXPECT_EQ(m_roots, 1);
    m_clock.Advance(60'000);
    m_core->FlushTradeLockTime();
    platform::NotificationCenter::Default().Post(platform::kUserInputNotice);
    m_core->OnTime();
    EXPECT_EQ(m_roots, 1) << "locking happens once";
    EXPECT_TRUE(m_core->IsTradeLocked()) << "input on the lock screen does not unlock";

    EXPECT_EQ(m_core->UnLock("pw-1001"), trade::UnlockResult::kUnlocked);
    EXPECT_FALSE(m_core->IsTradeLocked());

    m_lockMinutes = 0;
    m_core->OnTime();
    EXPECT_TRUE(m_core->IsTradeLocked()) << "a lock time of 0 locks at the next tick";
}

// The idle lock returns the trade frame to its root: when that closed
// screens the user had open (a form being filled in), the notice tells the
// user why they went. A lock that closed nothing, and the user's own lock,
// whose screen says so itself, leave the notice alone.
TEST_F(RegistryTest, IdleLockThatClosesScreensTellsTheUserWhy) {
    int notices = 0;
    m_core->SetIdleLockNotice([&notices] { ++notices; });
    m_core->AddClient(*Account("1001", 0));
    m_clock.Advance(300'000);
    m_core->OnTime();
    ASSERT_TRUE(m_core->IsTradeLocked());
    EXPECT_EQ(notices, 0) << "nothing was open";

    ASSERT_EQ(m_core->UnLock("pw-1001"), trade::UnlockResult::kUnlocked);
    m_screensOpen = true;
    m_core->LockTrade();
    EXPECT_EQ(m_roots, 2);
    EXPECT_EQ(notices, 0) << "the user's own lock";

    ASSERT_EQ(m_core->UnLock("pw-1001"), trade::UnlockResult::kUnlocked);
    m_clock.Advance(299'999);
    m_core->OnTime();
    EXPECT_EQ(notices, 0);
    m_clock.Advance(1);
    m_core->OnTime();
    EXPECT_TRUE(m_core->IsTradeLocked());
    EXPECT_EQ(notices, 1);
    m_core->OnTime();
    EXPECT_EQ(notices, 1) << "the lock falls once";
    EXPECT_EQ(m_roots, 3);
}

TEST_F(RegistryTest, EmptyRegistryKeepsTheLockClearedAndUnlocksForAnyText) {
    m_core->LockTrade();
    m_core->OnTime();
    EXPECT_FALSE(m_core->IsTradeLocked());
    m_core->LockTrade();
    EXPECT_EQ(m_core->UnLock("anything"), trade::UnlockResult::kUnlocked);
}

TEST_F(RegistryTest, UnlockUsesTheMainAccountAndLogsOutAfterTheLimit) {
    auto normal = Account("1001", 0), credit = Account("2001", 1);
    m_core->AddClient(*normal);
    m_core->AddClient(*credit);
    m_core->SetActiveClientInfo(88, "2001", 1, 8, "b1");
    m_core->SetUnlockAttemptLimit(3);
    m_core->LockTrade();
    EXPECT_EQ(m_core->UnLock("pw-1001"), trade::UnlockResult::kWrongPassword)
        << "the main account's password is asked, whatever the screen";
    EXPECT_EQ(m_core->UnLock("pw-2001"), trade::UnlockResult::kUnlocked);
    EXPECT_EQ(m_core->UnlockFailures(), 0u) << "an unlock clears the count";

    m_core->LockTrade();
    EXPECT_EQ(m_core->UnLock("a"), trade::UnlockResult::kWrongPassword);
    EXPECT_EQ(m_core->UnLock("b"), trade::UnlockResult::kWrongPassword);
    EXPECT_TRUE(m_core->IsTradeLocked());
    EXPECT_EQ(m_core->UnLock("c"), trade::UnlockResult::kLoggedOut);
    EXPECT_TRUE(m_core->GetAllClientInfo().empty());
    EXPECT_EQ(Quits(normal->sessionid), 1u);
    EXPECT_EQ(Quits(credit->sessionid), 1u);
    EXPECT_FALSE(m_core->IsTradeLocked());
}

TEST_F(RegistryTest, CommonRequestFieldsAndTheRiskFlag) {
    m_sessions.SetInternetIP("10.1.2.3");
    auto a = Account("1001", 0);
    EXPECT_FALSE(m_core->Create5XCommon(a->sessionid)) << "not registered";
    m_core->AddClient(*a);
    auto registered = m_core->GetClientInfo(a->sessionid);
    auto ix = m_core->Create5XCommon(a->sessionid);
    ASSERT_TRUE(ix);
    ix->AddEOL();
    ix->SetEOR();
    const std::string text = ix->GetMobIXStr().value_or("");
    EXPECT_NE(text.find("pw-1001"), std::string::npos);
    EXPECT_NE(text.find("10.1.2.3"), std::string::npos) << "the address replaces the mark";
    EXPECT_EQ(text.find("wwipreplaceflag"), std::string::npos);
    EXPECT_NE(text.find("S88"), std::string::npos);
    EXPECT_FALSE(m_core->CreateQQIXCommon(a->sessionid)) << "not an options account";

    registered->FetchFXCPflag(m_sessions, *m_core);
    ASSERT_FALSE(m_sessions.Calls().empty());
    const FakeSessionMgr::Call& call = m_sessions.Calls().back();
    EXPECT_EQ(call.op, "Call5xHJob");
    EXPECT_EQ(call.name, "140");
    EXPECT_EQ(call.sessionType, a->sessionid);
    EXPECT_EQ(call.body, text) << "exactly the seven common fields";

    struct {
        const char* body;
        int64_t err;
        int64_t before;
        int64_t after;
    } cases[] = {
        {"0|1|\r\nF1223|fx|0|\r\n0|\r\n", 0, 0, 2},
        {"0|1|\r\nF1223|fx|0|\r\n3|\r\n", 0, 3, 1},
        {"0|1|\r\nF1223|fx|0|\r\n1|\r\n", 0, 0, 0},
        {"0|1|\r\nF1223|fx|0|\r\n|\r\n", 0, 2, 2},
        {"E|5|refused", 0, 0, 0},
        {"0|1|\r\nF1223|fx|0|\r\n0|\r\n", -1, 0, 0},
    };
    for (const auto& c : cases) {
        registered->fxcpflag = c.before;
        registered->OnFetchFXCP(
            platform::Value(platform::Dictionary{{"ERR_CODE", c.err}, {"KEY_DATA", c.body}}),
            platform::Value());
        EXPECT_EQ(registered->fxcpflag, c.after) << c.body;
    }
}

// The machine information of trade requests is made from what holds at
// each request: a phone bound or a token got since shows in the next one.
TEST_F(RegistryTest, MachineInformationReadsItsSourceAtEachRequest) {
    m_sessions.SetInternetIP("10.1.2.3");
    // Up to the version: the build date follows.
    auto head = [this] {
        const std::string text = m_core->GetJY1292(88);
        return text.substr(0, text.find("S88;") + 4);
    };
    EXPECT_EQ(head(), "2;;;;;;;IOS 0.0;10.1.2.3;;;;S88;") << "no source: empty fields";
    trade::MachineSource source{"", "VENDOR-1", "", "1.0"};
    m_core->SetMachineSource([&source] { return source; });
    EXPECT_EQ(head(), "2;;;;;;VENDOR-1;IOS 0.0;10.1.2.3;;;;S88;");
    source.bindPhone = "13800000001";
    source.token = "T-9";
    EXPECT_EQ(head(), "2;;;;;13800000001;VENDOR-1;IOS 0.0;10.1.2.3;;;T-9;S88;");
}

TEST(RegistryStaticsTest, RunParametersAndBuildDate) {
    struct {
        const char* key;
        const char* param;
        std::optional<std::string> value;
    } cases[] = {
        {"a", "a:1;b:2", "1"},      {"b", "a:1;b:2", "2"},   {"a", "a:1:2;a:3", "3"},
        {"c", "a:1", std::nullopt}, {"a", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::GetRunParamValue(c.key, c.param), c.value) << c.param;
    EXPECT_EQ(TradeAccountRegistry::GetCompileDate2("Dec  5 2026"), "2026-12-05");
    EXPECT_EQ(TradeAccountRegistry::GetCompileDate2("Xyz 15 2026"), "2026-01-15");
}

TEST_F(RegistryTest, LoginHistoryKeepsNoPasswordAndReplacesOldEntries) {
    TempFolder folder;
    const std::string path = folder.Path() + "/tradehisacc.plist";
    m_core->LoadHistAccountInfoFile(path);
    EXPECT_FALSE(m_core->histAccountInfo());
    auto a = Account("1001", 0, "b1");
    m_core->AddHistAccountInfo(*a);
    m_core->AddHistAccountInfo(*Account("1002", 0));
    a->inputsave.virtualbranchId = "b3";
    m_core->AddHistAccountInfo(*a);
    auto noBranch = Account("1003", 0);
    noBranch->khh.branchId.clear();
    m_core->AddHistAccountInfo(*noBranch);

    // Trade accounts and branches: the owner's alone.
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    TradeAccountRegistry reread;
    reread.LoadHistAccountInfoFile(path);
    ASSERT_TRUE(reread.histAccountInfo());
    const platform::Value& list = (*reread.histAccountInfo())["0"];
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[0]["account"].StringValue(), "1001");
    EXPECT_EQ(list[0]["virtualbranchid"].StringValue(), "b3");
    EXPECT_EQ(list[0]["khh"].StringValue(), "K1001");
    EXPECT_EQ(list[0].Count(), 6u);
    std::string file = platform::WritePropertyList(list, platform::PlistFormat::kXml).value();
    EXPECT_EQ(file.find("pw-"), std::string::npos);

    EXPECT_FALSE(m_core->DelHistAccountInfo(88, "1001", 0, 8, "b1")) << "another branch";
    EXPECT_TRUE(m_core->DelHistAccountInfo(88, "1001", 0, 8, "b3"));
    m_core->DelAllHistAccountInfo();
    reread.LoadHistAccountInfoFile(path);
    EXPECT_TRUE(reread.histAccountInfo()->Empty());
}

TEST_F(RegistryTest, AHistoryEntryTheFileStillHoldsStaysListed) {
    TempFolder folder;
    const std::string path = folder.Path() + "/tradehisacc.plist";
    m_core->LoadHistAccountInfoFile(path);
    m_core->AddHistAccountInfo(*Account("1001", 0, "b1"));
    // A folder where the file was: the history can no longer be written.
    ASSERT_TRUE(std::filesystem::remove(path));
    ASSERT_TRUE(std::filesystem::create_directory(path));
    EXPECT_FALSE(m_core->DelHistAccountInfo(88, "1001", 0, 8, "b1"));
    ASSERT_TRUE(m_core->histAccountInfo());
    EXPECT_EQ((*m_core->histAccountInfo())["0"].Count(), 1u) << "still listed";
    std::filesystem::remove(path);
    EXPECT_TRUE(m_core->DelHistAccountInfo(88, "1001", 0, 8, "b1"));
    EXPECT_EQ((*m_core->histAccountInfo())["0"].Count(), 0u);
}

TEST_F(RegistryTest, SettingsFileAndMarketTable) {
    TempFolder folder;
    const std::string path = folder.Path() + "/ZavJyCoreV2.plist";
    ASSERT_TRUE(platform::WritePropertyListFile(
        path, platform::Value(platform::Dictionary{{"jyFxcpFlag", 2}, {"isHideLoginZHLB", true}})));
    m_core->LoadSettingsFile(path);
    EXPECT_EQ(m_core->jyFxcpFlag, 2u);
    EXPECT_TRUE(m_core->isHideLoginZHLB);
    EXPECT_EQ(m_core->jyHostType, 0u);
    m_core->LoadSettingsFile(folder.Path() + "/missing.plist");
    EXPECT_EQ(m_core->jyFxcpFlag, 2u);

    EXPECT_EQ(m_core->GetNowSC("600000", -1), -1);
    EXPECT_FALSE(m_core->LoadSCinfoText("nothing"));
}

// The market class table and the broker catalogue in the caches folder: a
// missing or damaged file says so in the log, once each.
TEST_F(RegistryTest, UnusableMarketTableOrCatalogueSaysIt) {
    TempFolder root;
    platform::Folders::SetRoot(root.Path());
    const std::string jycfg = platform::Folders::Caches() + "/home/jycfg";
    std::filesystem::create_directories(jycfg);
    platform::LogCapture capture;
    EXPECT_FALSE(m_core->LoadSCinfo());
    EXPECT_FALSE(m_core->LoadTradeXML());
    std::ofstream(jycfg + "/scinfo2.ini") << "nothing of the table";
    std::ofstream(jycfg + "/eTrade.xml") << "<Root><Classification>";
    EXPECT_FALSE(m_core->LoadSCinfo());
    EXPECT_FALSE(m_core->LoadTradeXML());
    platform::Folders::SetRoot("");
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("scinfo2.ini is missing; no market class table"), std::string::npos);
    EXPECT_NE(lines[1].find("eTrade.xml is missing; no broker catalogue"), std::string::npos);
    EXPECT_NE(lines[2].find("scinfo2.ini is not a market class table"), std::string::npos);
    EXPECT_NE(lines[3].find("eTrade.xml is not XML or lists no broker"), std::string::npos);
}

}  // namespace

namespace {

TEST(TradeCustomSettingTest, DefaultsFileKeysAndFlush) {
    TempFolder folder;
    const std::string path = folder.Path() + "/customsetting.plist";
    trade::JYCustomSetting none;
    none.initialize(path);
    EXPECT_EQ(none.nYZMSecond, 180);
    EXPECT_EQ(none.nZcmmflag, -1);
    EXPECT_EQ(none.nZrmmflag, -1);

    ASSERT_TRUE(platform::WritePropertyListFile(
        path, platform::Value(platform::Dictionary{{"yzmsecond", 60}})));
    trade::JYCustomSetting some;
    some.initialize(path);
    EXPECT_EQ(some.nYZMSecond, 60);
    EXPECT_EQ(some.nZrmmflag, -1);

    some.nTSTSXXFS = 2;
    some.flush();
    auto written = platform::ReadPropertyListFile(path);
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->Dict().Contains("logintipinfo")) << "no key for an empty tip list";
    trade::JYCustomSetting back;
    back.initialize(path);
    EXPECT_EQ(back.nTSTSXXFS, 2);
    EXPECT_TRUE(back.arrLoginTipInfo.empty());

    back.arrLoginTipInfo = {"请致电", "95500000"};
    back.flush();
    trade::JYCustomSetting tips;
    tips.initialize(path);
    EXPECT_EQ(tips.arrLoginTipInfo, back.arrLoginTipInfo);
}

}  // namespace
