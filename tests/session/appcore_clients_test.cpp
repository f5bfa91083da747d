// Per-session clients of the application core: user folders named from the
// server's id (hostile ids by table), the login-information gate on a
// logged-in session, look-ups and deletion, the timer tick at its exact
// edges, host policies, error texts and the cache clean-up.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "appcore.h"
#include "appcore_support.h"
#include "clock/clock.h"
#include "datamodel.h"
#include "codepage.h"
#include "mbclient.h"
#include "session_errors.h"
#include "session_fixture.h"
#include "zavsession.h"

namespace {

using coretest::Home;

// A core started from the pack (the engine's hosts are never reached).
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.CopyPack(1);
        ASSERT_EQ(0, core.Init(&home.info));
    }
    void TearDown() override { core.Uninit(); }

    clib::ManualClock clock;
    clib::ScopedClock scoped{&clock};
    Home home;
    CAppCore core;
};

TEST_F(CoreTest, UserFolderIsNamedOnlyBySafeIds) {
    struct Case {
        std::string strId;
        const char* lpszFolder;  // under user/
    };
    const std::string str31(31, 'a');
    const std::vector<Case> cases = {
        {"12345", "user_12345"},
        {"Ab.c-d_9", "user_Ab.c-d_9"},
        {std::string(40, 'a'), nullptr},  // kept to 31 characters, still safe
        {"../evil", "user_guest"},
        {"..", "user_guest"},
        {"a..b", "user_guest"},
        {"a/b", "user_guest"},
        {"/etc", "user_guest"},
        {"a\\b", "user_guest"},
        {"with space", "user_guest"},
        {"\xD6\xD0\xCE\xC4", "user_guest"},  // GBK letters
        {"", "user_guest"},
        {"new\nline", "user_guest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strId);
        zav::mobile::IMBClient* pClient = core.CreateMBClient(16, "HQSession");
        ASSERT_NE(nullptr, pClient);
        pClient->SetLoginInfo(c.strId.c_str(), "uid", "branch", 1);
        const std::string strFolder = c.lpszFolder != nullptr ? c.lpszFolder : "user_" + str31;
        EXPECT_EQ(home.Path("user/" + strFolder + "/"), pClient->GetUserPath());
        EXPECT_TRUE(home.Exists("user/" + strFolder));
        EXPECT_EQ(pClient->GetUserPath(), std::string(pClient->GetUserDataPath()));
        core.DeleteMBClient("HQSession");
    }
    // Nothing was made outside the user path.
    EXPECT_FALSE(home.Exists("evil"));
    EXPECT_FALSE(home.Exists("user/evil"));
    const std::string strLog = home.Log();
    EXPECT_NE(std::string::npos, strLog.find("使用访客目录")) << strLog;
    EXPECT_EQ(std::string::npos, strLog.find("../evil")) << "the refused id is not logged";
}

TEST_F(CoreTest, FolderIdRule) {
    EXPECT_TRUE(MBClientIsFolderId(std::string(64, 'x').c_str()));
    EXPECT_FALSE(MBClientIsFolderId(std::string(65, 'x').c_str()));
    EXPECT_TRUE(MBClientIsFolderId("a.b"));
    EXPECT_FALSE(MBClientIsFolderId(nullptr));
}

TEST_F(CoreTest, LoggedInSessionSendsOnlyWithLoginInformation) {
    zav::mobile::IMBClient* pClient = core.CreateMBClient(16, "HQSession");
    ASSERT_NE(nullptr, pClient);
    zav::mobile::ISession* pSession = pClient->GetSession();
    auto* pHook = dynamic_cast<zav::mobile::IEventHook*>(pClient);
    ASSERT_NE(nullptr, pHook);
    EXPECT_STREQ("HQSession", pHook->GetHookName());
    zav::mobile::SessionEventRecord rec = {SE_SENDJOB, pSession, nullptr};

    // Not logged in: sends go on.
    EXPECT_EQ(0u, pHook->OnSendBefore(pSession, &rec));
    // Logged in without login information: stopped, with the warning naming
    // what is missing.
    pSession->LoginSucceeded();
    ASSERT_TRUE(pSession->IsLoggedIn());
    EXPECT_EQ(1u, pHook->OnSendBefore(pSession, &rec));
    // Another session's sends are not this client's business.
    fake::Hook other;
    EXPECT_EQ(0u, pHook->OnSendBefore(reinterpret_cast<zav::mobile::ISession*>(&other), &rec));
    pClient->SetLoginInfo("12345", "uid", "0001", 9);
    EXPECT_EQ(0u, pHook->OnSendBefore(pSession, &rec));
    EXPECT_EQ(9u, pClient->GetFirmQSID());
    EXPECT_STREQ("0001", pClient->GetBranch());
    EXPECT_STREQ("uid", pClient->GetUID());
    const std::string strLog = home.Log();
    EXPECT_NE(std::string::npos, strLog.find("ZAVID/UID请设置必须信息")) << strLog;
    EXPECT_NE(std::string::npos, strLog.find("FALSE Must be True")) << strLog;
}

TEST_F(CoreTest, ClientsAreFoundAndDeletedInCreationOrder) {
    zav::mobile::IMBClient* pA = core.CreateMBClient(16, "HQSession");
    zav::mobile::IMBClient* pB = core.CreateMBClient(64, "TPSer2Session");
    zav::mobile::IMBClient* pC = core.CreateMBClient(16, "JYSession");
    pA->SetLoginInfo("111", "same", "b", 1);
    pB->SetLoginInfo("222", "same", "b", 1);
    EXPECT_EQ(pB, core.GetCurActionClient());
    EXPECT_EQ(pA, core.FindClientByUID("same")) << "the first in creation order";
    EXPECT_EQ(pB, core.FindClientByZavID("222"));
    EXPECT_EQ(nullptr, core.FindClientByZavID("333"));
    EXPECT_EQ(64u, pB->GetClientType());
    zav::mobile::IMBClient* apClients[2] = {nullptr, nullptr};
    EXPECT_EQ(3, core.GetClients(apClients, 0));
    EXPECT_EQ(nullptr, apClients[0]);
    EXPECT_EQ(3, core.GetClients(apClients, 2));
    EXPECT_EQ(pA, apClients[0]);
    EXPECT_EQ(pB, apClients[1]);

    // Deleting the current client leaves no current client behind.
    core.DeleteMBClient("TPSer2Session");
    EXPECT_EQ(nullptr, core.GetCurActionClient());
    EXPECT_EQ(nullptr, core.GetSessionManager()->FindSession("TPSer2Session"));
    EXPECT_EQ(2, core.GetClients(apClients, 2));
    EXPECT_EQ(pC, apClients[1]);
    core.DeleteMBClient("nobody");
    EXPECT_EQ(2, core.GetClients(nullptr, 0));
}

TEST_F(CoreTest, UserFilesAndHooksOfAClient) {
    zav::mobile::IMBClient* pClient = core.CreateMBClient(16, "HQSession");
    pClient->SetLoginInfo("12345", "uid", "b", 1);
    home.dir.Write("user/user_12345/cache.json", TempFolder::Read(coretest::Fixture("cache.json")));
    zav::mobile::ILocalCfg* pCache = pClient->GetCacheCfg();
    ASSERT_NE(nullptr, pCache);
    char sz[32] = "";
    EXPECT_STREQ("600000",
                 pCache->GetString("Quotes", "LastCode", sz, sizeof(sz), LOCALCFG_NOROW, 0));
    EXPECT_EQ(pCache, pClient->OpenUserCfg("cache.json", CfgType_INI, TRUE)) << "one object a path";
    EXPECT_EQ(CfgType_MemCache, (int)pClient->GetMemCacheCfg()->GetCfgType());
    {
        coretest::CountingCfgHook hook;
        EXPECT_EQ(1, pClient->AddCfgHook(home.Path("user/user_12345/none.json").c_str(), &hook));
        EXPECT_EQ(0, pClient->AddCfgHook(pCache->GetCfgPath(), &hook));
        pCache->SetString("Quotes", "LastCode", "000001", LOCALCFG_NOROW, 0);
        EXPECT_EQ(1, hook.n);
        EXPECT_EQ(0, pClient->RemoveCfgHook(pCache->GetCfgPath(), &hook));
        pCache->SetString("Quotes", "LastCode", "000002", LOCALCFG_NOROW, 0);
        EXPECT_EQ(1, hook.n);
    }
}

// ---- Timers ------------------------------------------------------------------

class CountingTimer : public zav::mobile::IMBTimer {
public:
    explicit CountingTimer(std::vector<DWORD>* pRuns) : m_pRuns(pRuns) {}
    void OnTimer(DWORD dwID) override {
        m_pRuns->push_back(dwID);
        if (m_onRun) m_onRun(dwID);
    }
    std::vector<DWORD>* m_pRuns;
    std::function<void(DWORD)> m_onRun;
};

TEST(AppCoreTimers, RunAtTheFirstTickPastTheirInterval) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    CAppCore core;
    std::vector<DWORD> runs;
    CountingTimer timer(&runs);
    const DWORD dwFive = core.AddTimer(5, &timer);
    const DWORD dwZero = core.AddTimer(0, &timer);
    EXPECT_EQ(1u, dwFive);
    EXPECT_EQ(2u, dwZero);
    core.OnTimer();
    EXPECT_TRUE(runs.empty()) << "nothing in the second it was added";
    clock.Advance(1000);
    core.OnTimer();
    EXPECT_EQ(std::vector<DWORD>({2}), runs) << "interval 0: every tick a second after";
    runs.clear();
    core.OnTimer();
    EXPECT_TRUE(runs.empty()) << "not twice in one second";
    clock.Advance(4000);  // T+5
    core.OnTimer();
    EXPECT_EQ(std::vector<DWORD>({2}), runs) << "interval 5 not yet at T+5";
    runs.clear();
    clock.Advance(1000);  // T+6
    core.OnTimer();
    EXPECT_EQ(std::vector<DWORD>({1, 2}), runs);
    runs.clear();
    // Deleted: never runs again; ids are not reused.
    core.DeleteTimer(dwFive);
    core.DeleteTimer(99);
    EXPECT_EQ(3u, core.AddTimer(0, &timer));
    clock.Advance(10000);
    core.OnTimer();
    EXPECT_EQ(std::vector<DWORD>({2, 3}), runs);
}

TEST(AppCoreTimers, TickOrderAndChangesDuringTheTick) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    CAppCore core;
    std::vector<DWORD> runs;
    CountingTimer timer(&runs);
    for (int i = 0; i < 18; ++i) core.AddTimer(0, &timer);
    clock.Advance(1000);
    core.OnTimer();
    // Remainder modulo 17 ascending; 18 before 1 (same remainder, later).
    std::vector<DWORD> expected = {17, 18, 1};
    for (DWORD d = 2; d <= 16; ++d) expected.push_back(d);
    EXPECT_EQ(expected, runs);

    // A timer that deletes itself and another, and adds one, in its call.
    CAppCore core2;
    runs.clear();
    CountingTimer changer(&runs);
    const DWORD dwA = core2.AddTimer(0, &changer);
    const DWORD dwB = core2.AddTimer(0, &timer);
    changer.m_onRun = [&](DWORD dwID) {
        core2.DeleteTimer(dwID);
        core2.DeleteTimer(dwB);
        core2.AddTimer(0, &timer);
    };
    clock.Advance(1000);
    core2.OnTimer();
    EXPECT_EQ(std::vector<DWORD>({dwA}), runs) << "the deleted one does not run";
    runs.clear();
    clock.Advance(1000);
    core2.OnTimer();
    EXPECT_EQ(std::vector<DWORD>({3}), runs) << "the added one runs from the next tick";
}

// ---- Host policies -----------------------------------------------------------

TEST_F(CoreTest, SessionPoliciesAreCheckedAppliedAndSaved) {
    zav::mobile::IMBClient* pClient = core.CreateMBClient(16, "HQSession");
    zav::mobile::ISession* pSession = pClient->GetSession();
    fake::Notifier notify;
    ASSERT_EQ(1, pSession->Open(&notify, 16, "1"));
    char sz[16] = "";
    BOOL bBalance = FALSE;
    auto SavedHost = [&] {
        zav::mobile::ILocalCfg* p =
            core.OpenLocalCfg("datacache.json", CfgType_Json, core.GetTempPath(), FALSE);
        char szHost[16] = "";
        return std::string(p->GetString("RovedSet/HostSet/1", "DefHost", szHost, sizeof(szHost),
                                        LOCALCFG_NOROW, 0));
    };
    ASSERT_EQ("2", SavedHost());

    core.SetSessionPolicy("", "1", FALSE);
    EXPECT_FALSE(core.GetSessionPolicy("", sz, sizeof(sz), &bBalance));
    // A host the cluster does not list, without balance: nothing.
    core.SetSessionPolicy("1", "9", FALSE);
    ASSERT_TRUE(core.GetSessionPolicy("1", sz, sizeof(sz), &bBalance));
    EXPECT_STREQ("2", sz);
    // A listed host: recorded, saved, and the session of the cluster moves.
    core.SetSessionPolicy("1", "1", FALSE);
    ASSERT_TRUE(core.GetSessionPolicy("1", sz, sizeof(sz), &bBalance));
    EXPECT_STREQ("1", sz);
    EXPECT_FALSE(bBalance);
    EXPECT_EQ("1", SavedHost());
    const std::string strSaved = TempFolder::Read(home.Path("tmp/datacache.json"));
    EXPECT_NE(std::string::npos, strSaved.find("\"DefHost\"")) << strSaved;
    pSession->Execute("HostID", sz, (DWORD)sizeof(sz));
    EXPECT_STREQ("1", sz);
    // Balance with an unlisted host is accepted.
    core.SetSessionPolicy("1", "", TRUE);
    ASSERT_TRUE(core.GetSessionPolicy("1", sz, sizeof(sz), &bBalance));
    EXPECT_TRUE(bBalance);
    // A cluster the engine configuration does not list: applied, not saved.
    const std::string strBefore = TempFolder::Read(home.Path("tmp/datacache.json"));
    core.SetSessionPolicy("77", "3", FALSE);
    ASSERT_TRUE(core.GetSessionPolicy("77", sz, sizeof(sz), &bBalance));
    EXPECT_STREQ("3", sz);
    EXPECT_EQ(strBefore, TempFolder::Read(home.Path("tmp/datacache.json")));
    core.DeleteMBClient("HQSession");
    EXPECT_EQ(0, notify.m_nRef.load());
}

// ---- Small parts ---------------------------------------------------------------

TEST(AppCoreErrors, TextsByAbsoluteNumber) {
    const struct {
        int n;
        int nCode;
        const char* lpszUtf8;
    } cases[] = {
        {0, 0, "成功"},
        {19, -1701, "加载配置失败"},
        {-6, -11, "请求超时!"},
        {20, -1702, "保存配置失败"},
        {21, -4, "无此错误信息"},
        {INT_MIN, -4, "无此错误信息"},
        {18, -1506, "正在登陆,请稍后"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(c.nCode, GetErrorCode(c.n));
        char szUtf8[128] = "";
        const char* lpszText = GetErrorText(c.n);
        ASSERT_GT(CodePageToUtf8(lpszText, (int)strlen(lpszText), 936, szUtf8, sizeof(szUtf8)), 0);
        EXPECT_STREQ(c.lpszUtf8, szUtf8);
    }
}

TEST_F(CoreTest, ClearCacheDeletesPackagesOfTheTemporaryFolder) {
    home.dir.Write("tmp/a.zip", "x");
    home.dir.Write("tmp/B.ZIP", "x");
    home.dir.Write("tmp/keep.txt", "x");
    core.ClearCache();
    EXPECT_FALSE(home.Exists("tmp/a.zip"));
    EXPECT_FALSE(home.Exists("tmp/B.ZIP"));
    EXPECT_TRUE(home.Exists("tmp/keep.txt"));
    EXPECT_TRUE(home.Exists("tmp/datacache.json"));
}

TEST_F(CoreTest, NetworkStatusIsKept) {
    EXPECT_EQ(2u, core.GetNetworkStatus());
    core.CreateMBClient(16, "HQSession");
    core.SetNetworkStatus(0);
    EXPECT_EQ(0u, core.GetNetworkStatus());
}

}  // namespace

// ---- Local calls to data services ----------------------------------------------

namespace {

// Records the options and runs it is given.
class RecordingService : public zav::mobile::IDataService {
public:
    int SetOption(const char* lpszKey, ...) override {
        va_list args;
        va_start(args, lpszKey);
        std::string strKey = lpszKey;
        if (strKey == "RedirectData") {
            const int nZero = va_arg(args, int);
            calls.push_back("RedirectData " + std::to_string(nZero) + " " + va_arg(args, char*));
        } else if (strKey == "GroupName") {
            const std::string strGroup = va_arg(args, char*);
            calls.push_back("GroupName " + strGroup + " " + std::to_string(va_arg(args, int)));
        }
        va_end(args);
        return nSetResult;
    }
    int Execute(const char* lpszKey, ...) override {
        va_list args;
        va_start(args, lpszKey);
        const char* pBody = va_arg(args, const char*);
        const DWORD dwLength = va_arg(args, DWORD);
        char* pAnswer = va_arg(args, char*);
        const DWORD dwSize = va_arg(args, DWORD);
        va_end(args);
        calls.push_back(std::string(lpszKey) + " " + std::string(pBody, dwLength));
        snprintf(pAnswer, dwSize, "answer");
        return 5;
    }
    DWORD NextSerial() override { return 1; }
    int Run(UINT64 u64JobData, const char*, DWORD) override {
        calls.push_back("Run " + std::to_string(u64JobData));
        return 0;
    }

    std::vector<std::string> calls;
    int nSetResult = 0;
    static RecordingService* s_pLast;
};
RecordingService* RecordingService::s_pLast = nullptr;

zav::mobile::IDataService* MakeRecording(zav::mobile::IMBClient*, zav::mobile::IAppCore*) {
    RecordingService::s_pLast = new RecordingService();
    return RecordingService::s_pLast;
}

}  // namespace

TEST_F(CoreTest, CallDataServiceRoutesByServiceName) {
    for (const char* lpsz : {"CfgService", "HQDataService", "SelfStockDS"})
        ASSERT_TRUE(DataModelRegisterService(lpsz, &MakeRecording));
    zav::mobile::IMBClient* pClient = core.CreateMBClient(16, "HQSession");
    char szAnswer[16] = "";

    EXPECT_EQ(5, core.CallDataService(pClient, "CfgService", "{\"f\":1}", 7, szAnswer,
                                      sizeof(szAnswer), 0));
    EXPECT_STREQ("answer", szAnswer);
    EXPECT_EQ(std::vector<std::string>({"CfgData {\"f\":1}"}), RecordingService::s_pLast->calls);

    EXPECT_EQ(0, core.CallDataService(pClient, "HQDataService", "req", 3, nullptr, 0, 42));
    RecordingService* pHQ = RecordingService::s_pLast;
    EXPECT_EQ(std::vector<std::string>({"RedirectData 0 req", "Run 42"}), pHQ->calls);
    pHQ->nSetResult = 3;  // a refused option: no run
    EXPECT_EQ(3, core.CallDataService(pClient, "HQDataService", "req", 3, nullptr, 0, 43));
    EXPECT_EQ(3u, pHQ->calls.size());

    const std::string strBody = "{\"GroupName\":\"mine\",\"LocalChange\":true}";
    EXPECT_EQ(0, core.CallDataService(pClient, "SelfStockDS", strBody.c_str(),
                                      (DWORD)strBody.size(), nullptr, 0, 0));
    EXPECT_EQ(std::vector<std::string>({"GroupName mine 1", "Run 0"}),
              RecordingService::s_pLast->calls);
    // A body that is not JSON, cut short: 1, nothing called.
    EXPECT_EQ(1, core.CallDataService(pClient, "SelfStockDS", strBody.c_str(), 10, nullptr, 0, 0));
    EXPECT_EQ(2u, RecordingService::s_pLast->calls.size());
    EXPECT_EQ(0, core.CallDataService(pClient, "Other", "", 0, nullptr, 0, 0));
    for (const char* lpsz : {"CfgService", "HQDataService", "SelfStockDS"})
        DataModelRegisterService(lpsz, nullptr);
    // A service of the table that is not built yet answers 1.
    EXPECT_EQ(1, core.CallDataService(nullptr, "CfgService", "", 0, szAnswer, sizeof(szAnswer), 0));
}
