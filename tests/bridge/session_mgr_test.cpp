// The session manager facade over fake sessions: what each session type is
// opened with, what each job operation sets on its job, refusals, quits,
// logins and the app information's folders.
#include <gtest/gtest.h>

#include "bridge_fakes.h"
#include "feature/iximplv2.h"
#include "files/folders.h"
#include "session_mgr.h"
#include "temp_folder.h"

namespace {

using namespace bridgetest;

class Receiver : public platform::Object {
public:
    void OnNotify(const platform::Value& v) { types.push_back((int)v.IntValue()); }
    std::vector<int> types;
};

// The folders' root for the life of a test (set before the facade is made).
struct FoldersRoot {
    explicit FoldersRoot(const std::string& root) { platform::Folders::SetRoot(root); }
    ~FoldersRoot() { platform::Folders::SetRoot(""); }
};

class SessionMgrTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mgr.Init("3.07")); }
    bool Open(int nType, const char* lpszCluster = "100") {
        return mgr.ConnectSession(receiver, platform::Operation1(&Receiver::OnNotify), nType,
                                  lpszCluster);
    }

    TempFolder dir;
    FoldersRoot root{dir.Path()};
    Core core;
    SessionMgr mgr{&core};
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(SessionMgrTest, EachSessionTypeIsOpenedWithItsNameOptionsAndIdentity) {
    core.m_system.m_values["Public/HQJobTimeOut"] = "0";  // below 1: the default
    struct Case {
        int nType;
        const char* lpszName;
        std::vector<std::string> options;
        DWORD dwConnOption;
    };
    const std::string info = "ClientInfo=iphone,iphone,35,3.07,0,";
    const std::vector<Case> cases = {
        {0,
         "HQSession:16",
         {"OpenJobName=CTAJob_OpenEx", "LazyTimeOut=30", "UseJobCache=0", "PushQueueTag=1",
          "JobTimeOut=8000", "MaxTimeOutTimes=1", info + "HQ,,,0"},
         16},
        {2,
         "KwSession:16",
         {"OpenJobName=CTAJob_OpenEx", "LazyTimeOut=30", "UseJobCache=0", "PushQueueTag=1",
          info + "ZAV,,,2"},
         16},
        {3,
         "JY5xHSession:16",
         {"OpenJobName=CTAJob_5xhOpen", "LazyTimeOut=30", "UseJobCache=0", "PushQueueTag=1",
          info + "ZAV,,,2", "ClassName=CT_5XH"},
         16},
        {7,
         "TPSer2Session:64",
         {"OpenJobName=CTAJob_OpenEx", "LazyTimeOut=30", "UseJobCache=0", "PushQueueTag=1",
          info + "ZAV,,,2", "UseJobCache=1"},
         64},
        {8,
         "CTPSession:16",
         {"OpenJobName=CTAJob_Open", "LazyTimeOut=30", "UseJobCache=0", "PushQueueTag=1",
          info + "ZAV,,,2", "ClassName=CT_CTP"},
         16},
        {1000,
         "TPMultiJYSession0:16",
         {"OpenJobName=CTAJob_OpenEx", "LazyTimeOut=30", "UseJobCache=0", "PushQueueTag=1",
          info + "ZAV,,,2"},
         16},
        {1999, "TPMultiJYSession999:16", {}, 16},
        {2000,
         "TCMultiJYSession0:16",
         {"OpenJobName=CTAJob_5xhOpen", "LazyTimeOut=30", "UseJobCache=0", "PushQueueTag=1",
          info + "ZAV,,,2", "ClassName=CT_5XH"},
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        ASSERT_TRUE(Open(c.nType, "1234567890123456789"));
        EXPECT_EQ(c.lpszName, core.m_created.back());
        const std::string name = std::string(c.lpszName).substr(0, strlen(c.lpszName) - 3);
        Session* p = core.SessionNamed(name);
        ASSERT_NE(nullptr, p);
        if (!c.options.empty()) {
            EXPECT_EQ(c.options, p->Options());
        }
        EXPECT_EQ(c.dwConnOption, p->m_dwConnOption);
        EXPECT_EQ("123456789012345", p->m_cluster);  // 15 characters at most
        EXPECT_EQ(1, p->m_nConnects.load());
        const bool bCookies = c.nType == 5 || (c.nType >= 1000 && c.nType <= 1999);
        EXPECT_EQ(bCookies, mgr.GetCookieCache(c.nType) != nullptr);
    }
    // Refused types create nothing.
    const size_t nCreated = core.m_created.size();
    for (int nType : {-1, 9, 999}) EXPECT_FALSE(Open(nType)) << nType;
    EXPECT_EQ(nCreated, core.m_created.size());
}

TEST_F(SessionMgrTest, QuoteSessionTakesItsTimeOutsFromTheSystemConfiguration) {
    core.m_system.m_values["Public/HQJobTimeOut"] = "5000";
    core.m_system.m_values["Public/HQMaxTimeOutTimes"] = "3";
    ASSERT_TRUE(Open(0));
    const auto options = core.SessionNamed("HQSession")->Options();
    EXPECT_EQ("JobTimeOut=5000", options[4]);
    EXPECT_EQ("MaxTimeOutTimes=3", options[5]);
}

TEST_F(SessionMgrTest, OpeningTwiceKeepsTheFirstSessionAndFailuresEnterNothing) {
    ASSERT_TRUE(Open(2));
    ASSERT_TRUE(Open(2));
    EXPECT_EQ(1u, core.m_created.size());
    EXPECT_EQ(1, core.SessionNamed("KwSession")->m_nConnects.load());

    core.m_bRefuseClients = true;
    EXPECT_FALSE(Open(0));
    EXPECT_EQ(nullptr, mgr.GetSession(0));

    Core fresh;
    SessionMgr uninitialised(&fresh);
    EXPECT_FALSE(uninitialised.ConnectSession(receiver, platform::Operation1(&Receiver::OnNotify),
                                              0, "100"));
    EXPECT_TRUE(fresh.m_created.empty());
    fresh.m_nInitResult = 10;
    EXPECT_FALSE(uninitialised.Init("1.00"));
    fresh.m_nInitResult = 0;
    EXPECT_TRUE(uninitialised.Init("1.00"));  // tried again
}

TEST_F(SessionMgrTest, EveryJobOperationSetsItsClassTypeAndItems) {
    ASSERT_TRUE(Open(0));
    Session* p = core.SessionNamed("HQSession");
    const std::string opt48(48, 'o');
    struct Case {
        const char* lpszWhat;
        std::function<bool()> send;
        const char* lpszClass;
        DWORD dwJobType;
        std::map<std::string, std::string> items;
    };
    const BYTE body[] = {1, 0, 2};
    std::string option47(51, '\0');
    option47.replace(3, 3, "abc");
    const std::vector<Case> cases = {
        {"named service",
         [&] { return mgr.CallKwL("Fn", "{\"a\":1}", 41, 0, 5); },
         "CTAJob_InetKwL",
         5,
         {{"Name", "Fn"}, {"Body", "{\"a\":1}"}, {"JobDataString", "<none>"}}},
        {"named service, empty body",
         [&] { return mgr.CallKwL("Fn", "", 42, 0, 2); },
         "CTAJob_InetKwL",
         2,
         {{"Body", "0"}}},
        {"named service with cache key",
         [&] { return mgr.CallKwLEx("Fn", "b", "{k}", 43, 0, 5); },
         "CTAJob_InetKwL",
         5,
         {{"JobDataString", "{k}"}}},
        {"download",
         [&] { return mgr.DownLoadFile("/l/f", "r.f", 44, 0); },
         "CTAJob_TFSDownLoad",
         5,
         {{"TFSParam", "r.f,/l/f"}}},
        {"upload",
         [&] { return mgr.UpLoadFile("/l/f", "r.f", 1, 45, 0); },
         "CTAJob_TFSUpLoadEx",
         5,
         {{"TFSParam", "r.f,/l/f,1"}, {"RateControl", "37"}}},
        {"raw",
         [&] { return mgr.CallRaw(9911, "abc", body, 3, 46, 0); },
         "CTAJob_RAW",
         5,
         {{"CmdNo", "9911"}, {"Body", std::string("\x01\x00\x02", 3)}, {"Option", option47}}},
        {"raw, no body, 48-byte option",
         [&] { return mgr.CallRaw(10003, opt48.c_str(), nullptr, 0, 47, 0); },
         "CTAJob_RAW",
         5,
         {{"Body", "0"}, {"Option", std::string(51, '\0')}}},
        {"redirect",
         [&] { return mgr.CallRedirect(4650, 7, 1, body, 3, 48, 0); },
         "CTAJob_Redirect",
         5,
         {{"ReqNo", "4650"},
          {"Target", "7"},
          {"UseBridge", "1"},
          {"Body", std::string("\x01\x00\x02", 3)}}},
        {"redirect, no body",
         [&] { return mgr.CallRedirect(4650, 7, 0, body, 0, 49, 0); },
         "CTAJob_Redirect",
         5,
         {{"Body", "<none>"}, {"JobDataString", "<none>"}}},
        {"redirect with cache key",
         [&] { return mgr.CallRedirectEx(4650, 7, 0, body, 3, "{c}", 50, 0); },
         "CTAJob_Redirect",
         5,
         {{"JobDataString", "{c}"}}},
        {"5X call",
         [&] { return mgr.Call5xH(120, "req", 51, 0, 2); },
         "CTAJob_5xHttp",
         2,
         {{"FuncID", "120"}, {"Body", "req"}}},
        {"5X call, empty body",
         [&] { return mgr.Call5xH(120, "", 52, 0, 5); },
         "CTAJob_5xHttp",
         5,
         {{"Body", "<none>"}}},
    };
    UINT64 u64Data = 41;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        p->m_bConnected = u64Data % 2 == 0;
        const int nConnects = p->m_nConnects.load();
        ASSERT_TRUE(c.send());
        EXPECT_EQ(SendOutcome::kSent, mgr.LastOutcome());
        Job* pJob = p->LastSent();
        ASSERT_NE(nullptr, pJob);
        EXPECT_EQ(c.lpszClass, pJob->m_cls);
        EXPECT_EQ(c.dwJobType, pJob->m_dwJobType);
        EXPECT_EQ(u64Data, pJob->m_u64Data);
        EXPECT_EQ(1, pJob->Refs()) << "the facade keeps no reference";
        for (const auto& kv : c.items) EXPECT_EQ(kv.second, pJob->Item(kv.first)) << kv.first;
        // A session that is not connected is asked to connect first.
        EXPECT_EQ(nConnects + (p->m_bConnected ? 0 : 1), p->m_nConnects.load());
        ++u64Data;
    }
    p->ReleaseSent();
}

TEST_F(SessionMgrTest, RefusedAndImpossibleJobsAnswerFalseAndSayWhy) {
    const int nLive = Job::Live().load();
    EXPECT_FALSE(mgr.CallKwL("Fn", "b", 1, 0, 5));  // no session of the type
    EXPECT_EQ(SendOutcome::kNoJob, mgr.LastOutcome());
    ASSERT_TRUE(Open(0));
    Session* p = core.SessionNamed("HQSession");
    p->m_dwRefuse = 18;  // before the first login
    EXPECT_FALSE(mgr.CallKwL("Fn", "b", 1, 0, 5));
    EXPECT_EQ(SendOutcome::kRefused, mgr.LastOutcome());
    EXPECT_EQ(18u, mgr.RefusalCode());
    p->m_dwRefuse = 0;
    p->m_bNoJobs = true;
    EXPECT_FALSE(mgr.CallRedirect(1, 0, 0, nullptr, 0, 2, 0));
    EXPECT_EQ(SendOutcome::kNoJob, mgr.LastOutcome());
    EXPECT_FALSE(mgr.DisConnectSession(0));
    EXPECT_EQ(nLive, Job::Live().load()) << "a refused job is given back";
}

TEST_F(SessionMgrTest, QuitEndsTheSessionItsClientAndCookieStoreAndAllowsAFreshOpen) {
    ASSERT_TRUE(Open(5));
    EXPECT_NE(nullptr, mgr.GetCookieCache(5));
    EXPECT_TRUE(mgr.QuitSession(5));
    EXPECT_EQ(std::vector<std::string>{"TPJYSession"}, core.m_deleted);
    EXPECT_EQ(nullptr, mgr.GetCookieCache(5));
    EXPECT_EQ(nullptr, mgr.GetSession(5));
    EXPECT_FALSE(mgr.QuitSession(5));
    ASSERT_TRUE(Open(5));
    EXPECT_EQ(2u, core.m_created.size());

    // The reset store is a new, empty one; a type without store gets none.
    std::shared_ptr<CWtCache> pOld = mgr.GetCookieCache(5);
    pOld->SetItem(1, "x", 1);
    mgr.ResetCookieCache(5);
    EXPECT_EQ(0, mgr.GetCookieCache(5)->GetCount());
    // A holder of the old store still reads it after the reset and the quit.
    EXPECT_EQ(1, pOld->GetCount());
    EXPECT_TRUE(mgr.QuitSession(5));
    EXPECT_EQ(1, pOld->GetCount());
    mgr.ResetCookieCache(0);
    EXPECT_EQ(nullptr, mgr.GetCookieCache(0));
}

TEST_F(SessionMgrTest, EventsLoginsAndConnectionFacts) {
    zav::mobile::SessionEventRecord rec = {9, reinterpret_cast<ISession*>(1), nullptr};
    EXPECT_FALSE(mgr.PopSessionEvent(&rec, 0));
    EXPECT_EQ(0u, rec.dwEvent);
    EXPECT_EQ(nullptr, rec.pSession);
    EXPECT_EQ(-1, mgr.GetCurentConnectID(0));
    EXPECT_EQ(-1, mgr.GetGroupID(0));
    EXPECT_EQ("", mgr.GetInternetIP(0));
    int nCluster = 7, nHost = 7;
    mgr.GetCurentConnectAddr(0, &nCluster, &nHost);
    EXPECT_EQ(7, nCluster);

    ASSERT_TRUE(Open(3));
    Session* p = core.SessionNamed("JY5xHSession");
    EXPECT_EQ(2, mgr.GetCurentConnectID(3));
    EXPECT_EQ(100, mgr.GetGroupID(3));
    mgr.GetCurentConnectAddr(3, &nCluster, &nHost);
    EXPECT_EQ(100, nCluster);
    EXPECT_EQ(2, nHost);
    EXPECT_EQ("10.1.2.3", mgr.GetInternetIP(3));
    mgr.SetBranchID("JY5xHSession", 77);
    EXPECT_EQ(77u, p->m_client.m_dwBranch);

    EXPECT_FALSE(mgr.LoginSuccess("NoSession", "z", "u", "b", 1));
    EXPECT_TRUE(mgr.LoginSuccess("JY5xHSession", "", "u", "b", 1));
    EXPECT_EQ("", core.ClientNamed("JY5xHSession")->m_login);  // no id: identity kept
    EXPECT_TRUE(mgr.LoginSuccess("JY5xHSession", "z1", "u1", "b1", 9));
    EXPECT_EQ("z1,u1,b1,9", core.ClientNamed("JY5xHSession")->m_login);
    EXPECT_EQ(2, p->m_nLogins.load());
    EXPECT_EQ(1, mgr.HasLoggedIn(3));
    EXPECT_FALSE(mgr.LoginSuccessBySession(nullptr, "g", "g", "B", 0));
    EXPECT_TRUE(mgr.LoginSuccessBySession(p, "guest", "guest", "Branch", 0));
    EXPECT_EQ("guest,guest,Branch,0", core.ClientNamed("JY5xHSession")->m_login);
}

TEST_F(SessionMgrTest, ForwardsReachTheCoreAndTheDataServices) {
    mgr.SetSessionPolicy("100", true, nullptr);
    EXPECT_EQ("100,,1", core.m_policy);
    core.m_system.m_values["Public/Name"] = "v";
    EXPECT_EQ("v", mgr.GetSystemCfg("Public", "Name"));
    mgr.SetRovedXML("<TAEngine/>");
    EXPECT_EQ("<TAEngine/>", mgr.GetRovedXML());
    EXPECT_EQ(1, core.m_roved.m_nFlushes);

    EXPECT_FALSE(mgr.SelfStockDS(0, true, false, "u"));  // no session
    ASSERT_TRUE(Open(0));
    Client* pClient = core.ClientNamed("HQSession");
    pClient->m_services["SelfStockDS"] = std::make_unique<DataService>();
    pClient->m_services["UpgradeService"] = std::make_unique<DataService>();
    EXPECT_TRUE(mgr.SelfStockDS(0, true, false, "u1"));
    EXPECT_TRUE(mgr.StockDSMerge(0, "u2"));
    EXPECT_EQ((std::vector<std::string>{"GroupName=zxg,1", "FroceUp=0", "MergeDown=0", "UserID=u1",
                                        "Run:", "GroupName=zxg,0", "FroceUp=0", "MergeDown=1",
                                        "UserID=u2", "Run:"}),
              pClient->m_services["SelfStockDS"]->m_calls);
    platform::Folders::SetShortVersion("5.3.1");
    EXPECT_TRUE(mgr.Update(0));
    mgr.SetOldUpdateFlag(1);
    platform::Folders::SetShortVersion("7");
    EXPECT_TRUE(mgr.Update(0));
    EXPECT_EQ((std::vector<std::string>{"Param=0,apple,5.03", "ExpandParam=1",
                                        "Run:", "Param=0,apple,0.00", "ExpandParam=0", "Run:"}),
              pClient->m_services["UpgradeService"]->m_calls);
    platform::Folders::SetShortVersion("");

    core.m_services["HQDataService"] = std::make_unique<DataService>();
    core.m_services["HQDataMaintainSvr"] = std::make_unique<DataService>();
    float fUp = -1, fDown = -1;
    mgr.GetSecuZDT("Name", "600000", 1, 10.0f, &fUp, &fDown);
    EXPECT_FLOAT_EQ(11.0f, fUp);
    EXPECT_FLOAT_EQ(9.0f, fDown);
    mgr.HQDataMaintainSubscribeStock("600000", 1);
    mgr.HQDataMaintainSubscribeStock("", 1);
    mgr.HQDataMaintainUnSubscribeStock("600000", 1);
    EXPECT_EQ((std::vector<std::string>{"SubscribeStock=600000,1", "UnSubscribeStock=600000,1"}),
              core.m_services["HQDataMaintainSvr"]->m_calls);
}

TEST_F(SessionMgrTest, AppInfoFoldersLieUnderTheCachesFolder) {
    CAppInfo& info = mgr.AppInfo();
    const std::string caches = platform::Folders::Caches();
    EXPECT_EQ(caches + "/home/", info.GetHomePath());
    EXPECT_EQ(caches + "/home/syscfg/", info.GetSysCfgPath());
    EXPECT_EQ(caches + "/home/log/", info.GetLogPath());
    EXPECT_EQ(caches + "/home/tmp/", info.GetCachePath());
    EXPECT_EQ(caches + "/home/user/user_guest/", info.GetUserPath());
    EXPECT_STREQ("IOS", info.GetPlatform());
    info.SetUserPath("8800");
    EXPECT_EQ(caches + "/home/user/user_8800/", info.GetUserPath());
    info.SetUserPath(std::string(513, '9').c_str());  // too long: kept
    info.SetUserPath("../../etc");                    // leads out: kept
    EXPECT_EQ(caches + "/home/user/user_8800/", info.GetUserPath());
}

}  // namespace
