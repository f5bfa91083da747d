// The application core started from the configuration pack: the system
// configuration (JSON, INI or none), the log, the engine configuration and
// the engine's own log switch, the engine session manager against the
// loopback server, saved host policies, per-session clients, and shut down
// with nothing left (the sanitizer's leak check covers the whole process).
#include <gtest/gtest.h>

#include <string>

#include "appcore.h"
#include "appcore_support.h"
#include "clock/clock.h"
#include "localcfg.h"
#include "session_fixture.h"
#include "session_loopback_support.h"
#include "zavsession.h"

namespace {

using coretest::Home;
using coretest::Server;

std::string Attr(zav::mobile::ILocalCfg* pCfg, const char* lpszPath, const char* lpszKey) {
    char sz[256] = "";
    return pCfg->GetString(lpszPath, lpszKey, sz, sizeof(sz), LOCALCFG_NOROW, 0);
}

// A core whose engine session manager wakes the test after each completion.
class GatedCore final : public CAppCore {
public:
    loopsession::GatedManager* Manager() { return m_pManager; }

protected:
    CZAVSSManager* CreateSessionManager() override {
        m_pManager = new (std::nothrow) loopsession::GatedManager(this);
        return m_pManager;
    }

private:
    loopsession::GatedManager* m_pManager = nullptr;
};

// A core whose engine cannot be made.
class NoEngineCore final : public CAppCore {
protected:
    CZAVSSManager* CreateSessionManager() override {
        return new (std::nothrow) fake::Manager(this, nullptr);
    }
};

TEST(AppCoreStart, FromThePackAgainstTheLoopbackServer) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    Home home;
    Server server(home.Path("srv"));
    ASSERT_TRUE(server.started);
    home.CopyPack(server.port());
    const std::string strRovedBefore = TempFolder::Read(home.Path("syscfg/roved.xml"));
    const std::string strCacheBefore = TempFolder::Read(home.Path("tmp/datacache.json"));

    GatedCore core;
    ASSERT_EQ(0, core.Init(&home.info));
    EXPECT_TRUE(core.IsInitialised());
    EXPECT_EQ(3, core.GetLogLevel());
    EXPECT_NE(nullptr, core.GetSysRSManager());
    ASSERT_NE(nullptr, core.GetSessionManager()->GetEngine());

    // Folders and names from "Public" of syscfg.json.
    EXPECT_EQ(home.Path("user/"), core.GetUserPath());
    EXPECT_EQ(home.Path("hqcfg/"), core.GetHQCfgPath());
    EXPECT_EQ(home.Path("sysfile/"), core.GetSystemFilePath());
    EXPECT_STREQ("Sample Trader", core.GetAppTitle());
    EXPECT_STREQ("sampletrader", core.GetAppName());
    EXPECT_STREQ("sample-device", core.GetDeviceName());
    EXPECT_EQ(0, core.GetUserPathValue());
    EXPECT_EQ(home.Path("log/"), core.GetLogPath());

    // The engine's log is on from level 2, set in memory only.
    zav::mobile::ILocalCfg* pRoved = core.GetRovedCfg();
    ASSERT_NE(nullptr, pRoved);
    EXPECT_EQ(home.Path("syscfg/roved.xml"), pRoved->GetCfgPath());
    EXPECT_EQ("1", Attr(pRoved, "TAEngine/Log", "On"));
    EXPECT_EQ(home.Path("log/roved.log"), Attr(pRoved, "TAEngine/Log", "Path"));

    // The saved host policy of cluster 1 is applied, not written back.
    char szHost[16] = "";
    BOOL bBalance = TRUE;
    ASSERT_TRUE(core.GetSessionPolicy("1", szHost, sizeof(szHost), &bBalance));
    EXPECT_STREQ("2", szHost);
    EXPECT_FALSE(bBalance);

    // A per-session client creates its session; the session opens with the
    // policy's host and connects to the loopback server.
    zav::mobile::IMBClient* pClient = core.CreateMBClient(16, "HQSession");
    ASSERT_NE(nullptr, pClient);
    EXPECT_EQ(pClient, core.FindClientBySessionName("HQSession"));
    EXPECT_EQ(16u, pClient->GetClientType());
    zav::mobile::ISession* pSession = pClient->GetSession();
    ASSERT_NE(nullptr, pSession);
    EXPECT_EQ(pSession, core.GetSessionManager()->FindSession("HQSession"));
    EXPECT_EQ(pClient, core.FindClientBySession(pSession));
    loopsession::Collector collector;
    collector.Bind(pSession);
    loopsession::SetQuoteSessionOptions(pSession);
    ASSERT_EQ(1, pSession->Open(&collector, 16, "1"));
    pSession->Connect();
    loopsession::Delivered d;
    ASSERT_TRUE(collector.WaitFor(SE_CONNECTED, &d)) << collector.Seen();
    char szHostID[8] = "";
    pSession->Execute("HostID", szHostID, (DWORD)sizeof(szHostID));
    EXPECT_STREQ("2", szHostID);

    // The user's login makes the client current and its folder.
    pClient->SetLoginInfo("12345", "u-1", "0001", 7);
    EXPECT_EQ(pClient, core.GetCurActionClient());
    EXPECT_STREQ("12345", core.GetCurZavID());
    EXPECT_TRUE(home.Exists("user/user_12345"));
    EXPECT_EQ(home.Path("user/user_12345/userset.json"), pClient->GetUserSetCfg()->GetCfgPath());

    collector.Unbind();
    core.Uninit();
    EXPECT_FALSE(core.IsInitialised());
    EXPECT_TRUE(core.IsUninitialised());
    EXPECT_EQ(nullptr, core.GetSessionManager());
    EXPECT_EQ(0, collector.m_nRef.load()) << "the session gave its notifier back";
    // Neither the engine configuration nor the saved policies were written.
    EXPECT_EQ(strRovedBefore, TempFolder::Read(home.Path("syscfg/roved.xml")));
    EXPECT_EQ(strCacheBefore, TempFolder::Read(home.Path("tmp/datacache.json")));
    const std::string strLog = home.Log();
    EXPECT_NE(std::string::npos, strLog.find("syscfg.json)配置")) << strLog;
}

// Which system configuration is read, and what follows from it.
TEST(AppCoreStart, SystemConfigurationChoiceAndEngineLogSwitch) {
    struct Case {
        const char* lpszName;
        const char* lpszJson;  // NULL: no syscfg.json
        bool bIni;             // syscfg/qscfg.ini present
        int nLevel;
        const char* lpszRoved;  // the engine configuration file chosen
        const char* lpszOn;     // "TAEngine/Log" "On"
        const char* lpszTitle;
        bool bReported;  // a broken file is reported
    };
    const Case cases[] = {
        {"json level 3", "{\"Public\":{\"LogLevel\":3}}", true, 3, "roved.xml", "1", "", false},
        {"json level 0", "{\"Public\":{\"LogLevel\":0}}", false, 0, "roved.xml", "0", "", false},
        {"json level 1", "{\"Public\":{\"LogLevel\":1}}", false, 1, "roved.xml", "0", "", false},
        {"json level 2", "{\"Public\":{\"LogLevel\":2,\"AppTitle\":\"T\"}}", false, 2, "roved.xml",
         "1", "T", false},
        {"json null level", "{\"Public\":{\"LogLevel\":null}}", false, 0, "roved.xml", "0", "",
         false},
        {"json encrypted", "{\"Public\":{\"LogLevel\":2,\"CfgEncrypt\":1}}", false, 2, "roved.dax",
         "1", "", false},
        {"ini only", nullptr, true, 2, "roved.dax", "1", "Sample Trader INI", false},
        {"neither", nullptr, false, 0, "roved.xml", "0", "", false},
        {"json cut short", "{\"Public\":{\"LogLevel\":3", false, 0, "roved.xml", "0", "", true},
        {"json garbage", "\x01\x02garbage", false, 0, "roved.xml", "0", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszName);
        Home home;
        if (c.lpszJson != nullptr) home.dir.Write("syscfg.json", c.lpszJson);
        if (c.bIni) home.Copy("syscfg/qscfg.ini");
        home.Copy("syscfg/roved.xml");
        home.Copy("syscfg/roved.dax");
        CAppCore core;
        ASSERT_EQ(0, core.Init(&home.info));
        EXPECT_EQ(c.nLevel, core.GetLogLevel());
        zav::mobile::ILocalCfg* pRoved = core.GetRovedCfg();
        ASSERT_NE(nullptr, pRoved);
        EXPECT_EQ(home.Path(std::string("syscfg/") + c.lpszRoved), pRoved->GetCfgPath());
        EXPECT_EQ(c.lpszOn, Attr(pRoved, "TAEngine/Log", "On"));
        // The dax form opens like its plain twin.
        EXPECT_EQ("loopback-a", Attr(pRoved, "TAEngine/ClusterGroup/Cluster/Host", "Name"));
        EXPECT_STREQ(c.lpszTitle, core.GetAppTitle());
        // Without a "UserPath": the home folder followed by "/".
        if (c.lpszJson == nullptr && !c.bIni) {
            EXPECT_EQ(home.Path() + "/", core.GetUserPath());
        }
        core.Uninit();
        const std::string strLog = home.Log();
        EXPECT_EQ(c.bReported, strLog.find("使用默认值") != std::string::npos) << strLog;
    }
}

// The enciphered engine configuration is read under the key that "DaxKey"
// of the system configuration names; without it, under the packs' own key.
TEST(AppCoreStart, DaxKeyFromTheSystemConfiguration) {
    const std::string strXml = TempFolder::Read(coretest::Fixture("syscfg/roved.xml"));
    ASSERT_TRUE(LocalCfgSetDaxKey("a key of this firm's own"));
    const std::string strOwnImage = LocalCfgDaxEncipher(strXml.data(), strXml.size());
    LocalCfgSetDaxKey(nullptr);
    struct Case {
        const char* lpszName;
        const char* lpszJson;
        bool bOwnKey;  // roved.dax enciphered under the firm's key
    };
    const Case cases[] = {
        {"key named", R"({"Public":{"CfgEncrypt":1,"DaxKey":"a key of this firm's own"}})", true},
        {"no key", R"({"Public":{"CfgEncrypt":1}})", false},
        {"empty key", R"({"Public":{"CfgEncrypt":1,"DaxKey":""}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszName);
        Home home;
        home.dir.Write("syscfg.json", c.lpszJson);
        if (c.bOwnKey)
            home.dir.Write("syscfg/roved.dax", strOwnImage);
        else
            home.Copy("syscfg/roved.dax");
        CAppCore core;
        ASSERT_EQ(0, core.Init(&home.info));
        EXPECT_EQ("loopback-a",
                  Attr(core.GetRovedCfg(), "TAEngine/ClusterGroup/Cluster/Host", "Name"));
        core.Uninit();
        // The key is never written to the log.
        EXPECT_EQ(std::string::npos, home.Log().find("firm's own"));
    }
    LocalCfgSetDaxKey(nullptr);
}

TEST(AppCoreStart, FailedEngineStartReleasesTheCore) {
    Home home;
    home.Copy("syscfg.json");
    home.Copy("syscfg/roved.xml");
    NoEngineCore core;
    EXPECT_EQ(9, core.Init(&home.info));
    EXPECT_FALSE(core.IsInitialised());
    EXPECT_TRUE(core.IsUninitialised());
    EXPECT_EQ(nullptr, core.GetSessionManager());
    EXPECT_EQ(nullptr, core.GetDataModel());
    EXPECT_NE(std::string::npos, home.Log().find("][  9][")) << home.Log();
    EXPECT_NE(std::string::npos, home.Log().find("回话管理器初始化失败"));
}

}  // namespace

namespace {

// A new engine configuration (the app information's text) reaches the
// running engine: a cluster it adds can be connected to.
TEST(AppCoreStart, EngineConfigurationHandedOverAgain) {
    Home home;
    Server server(home.Path("srv"));
    ASSERT_TRUE(server.started);
    home.CopyPack(1);  // the pack's hosts lead nowhere
    GatedCore core;
    ASSERT_EQ(0, core.Init(&home.info));
    home.info.m_strEngineText =
        "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine><ClusterGroup>"
        "<Cluster ID=\"5\" Name=\"more\" DefHost=\"1\"><Host ID=\"1\" Name=\"h\" "
        "Addr=\"127.0.0.1\" Port=\"" +
        std::to_string(server.port()) + "\"/></Cluster></ClusterGroup></TAEngine>\n";
    EXPECT_EQ(0, core.UpdateEngineCfg(1));
    zav::mobile::ISession* pSession = core.CreateMBClient(16, "HQSession")->GetSession();
    loopsession::Collector collector;
    collector.Bind(pSession);
    loopsession::SetQuoteSessionOptions(pSession);
    ASSERT_EQ(1, pSession->Open(&collector, 16, "5"));
    pSession->Connect();
    EXPECT_TRUE(collector.WaitFor(SE_CONNECTED, nullptr)) << collector.Seen();
    collector.Unbind();
    core.Uninit();
    EXPECT_EQ(0, collector.m_nRef.load());
}

TEST(AppCoreStart, BrokenOrOversizedFilesAreReportedAndDefaultsUsed) {
    Home home;
    home.Copy("syscfg/roved.xml");
    // Larger than any configuration file is read.
    home.dir.Write("syscfg.json", "{\"Public\":{\"LogLevel\":3,\"AppTitle\":\"" +
                                      std::string(LOCALCFG_MAX_FILE_SIZE, 'x') + "\"}}");
    home.dir.Write("tmp/datacache.json", "{\"RovedSet\":{\"HostSet\":{\"1\":{\"DefHost\":");
    CAppCore core;
    ASSERT_EQ(0, core.Init(&home.info));
    EXPECT_EQ(0, core.GetLogLevel());
    EXPECT_STREQ("", core.GetAppTitle());
    char sz[8] = "";
    BOOL bBalance = FALSE;
    EXPECT_FALSE(core.GetSessionPolicy("1", sz, sizeof(sz), &bBalance));
    core.Uninit();
    const std::string strLog = home.Log();
    EXPECT_NE(std::string::npos, strLog.find("syscfg.json)too large")) << strLog;
}

}  // namespace
