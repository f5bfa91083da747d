// What the engine writes to its log while it is made and used: the
// configuration text with its secrets redacted, the construction and
// destruction lines of every job class, the refusals of unknown names and
// classes, and request bodies only at the explicit body level.
#include <filesystem>
#include <string>

#include "engine_testkit.h"
#include "fixture.h"
#include "talog.h"

namespace {

using testsupport::ReadFile;

class EngineLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClasses();
        char szTemplate[] = "/tmp/engine-log-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strFolder = szTemplate;
        m_strLog = m_strFolder + "/engine.log";
        // The shared log may have been opened by an earlier test.
        TALogShared()->Close();
    }
    void TearDown() override {
        TALogShared()->Close();
        std::error_code error;
        std::filesystem::remove_all(m_strFolder, error);
    }

    std::string Config(int nLevel) {
        return "<TAEngine>"
               "<Log><On Val=\"1\"/><Level Val=\"" +
               std::to_string(nLevel) + "\"/><Path Val=\"" + m_strLog +
               "\"/></Log>"
               "<Proxy><Type Val=\"1\"/><Username Val=\"proxyuser\"/>"
               "<Password Val=\"proxy-s3cret\"/></Proxy>"
               "<Login LoginPass=\"hunter2\" PSWD=\"pswd-secret\"/>"
               "<ClusterGroup><Cluster ID=\"1\"><Host ID=\"1\" Addr=\"127.0.0.1\" Port=\"1\"/>"
               "</Cluster></ClusterGroup></TAEngine>";
    }

    std::string m_strFolder;
    std::string m_strLog;
};

TEST_F(EngineLogTest, ConfigurationIsLoggedWithoutItsSecrets) {
    const std::string strConfig = Config(TALOG_DETAIL);
    zav::roved::Engine* pEngine =
        CTAEngine::CreateInstance(strConfig.c_str(), strConfig.size(), "/tmp/", "");
    ASSERT_NE(pEngine, nullptr);
    pEngine->Release();
    TALogShared()->Close();
    const std::string strLog = ReadFile(m_strLog);
    EXPECT_NE(strLog.find("XML Content.0x"), std::string::npos);
    EXPECT_NE(strLog.find("proxyuser"), std::string::npos);  // the text itself is there
    for (const char* lpszSecret : {"proxy-s3cret", "hunter2", "pswd-secret"})
        EXPECT_EQ(strLog.find(lpszSecret), std::string::npos) << lpszSecret;
}

TEST_F(EngineLogTest, JobClassesAndRefusalsAreLogged) {
    const std::string strConfig = Config(TALOG_DETAIL);
    zav::roved::Engine* pEngine =
        CTAEngine::CreateInstance(strConfig.c_str(), strConfig.size(), "/tmp/", "");
    ASSERT_NE(pEngine, nullptr);
    zav::roved::IClient* pClient = pEngine->CreateClient("CT_INET", 1);
    ASSERT_NE(pClient, nullptr);
    zav::roved::IJob* pJob = pEngine->CreateJob(pClient, "CTAJob_Null", 0, 0, 0, NULL);
    ASSERT_NE(pJob, nullptr);
    pJob->_set("NoSuchJobProperty", 1);
    pJob->Release();
    EXPECT_EQ(pEngine->CreateJob(pClient, "CTAJob_Missing", 0, 0, 0, NULL), nullptr);
    EXPECT_EQ(pEngine->CreateClient("CT_MISSING", 1), nullptr);
    pEngine->_set("NoSuchEngineProperty", 1);
    pEngine->QueryJobQueue(NULL)->_set("NoSuchQueueProperty", 1);
    pClient->_get("NoSuchClientProperty", (void*)nullptr);
    pClient->Release();
    pEngine->Release();
    TALogShared()->Close();

    const std::string strLog = ReadFile(m_strLog);
    for (const char* lpszLine :
         {"CTAJob()", "CTAOriginJob()", "CTAJob_Null()", "~CTAJob_Null()", "~CTAOriginJob()",
          "~CTAJob()", "CTAOriginJob::_set NOT FOUND NoSuchJobProperty",
          "CTAEngine::CreateJob Job Is Not Exist CTAJob_Missing",
          "CTAEngine::CreateClient Client Is Not Exist CT_MISSING",
          "CTAEngine::_set NOT FOUND NoSuchEngineProperty",
          "CTASkepJobQueue::_set NOT FOUND NoSuchQueueProperty",
          "CTAClient::_get NOT FOUND NoSuchClientProperty"})
        EXPECT_NE(strLog.find(lpszLine), std::string::npos) << lpszLine;
}

TEST_F(EngineLogTest, PasswordsSetOnClientsAndChannelsNeverReachTheLog) {
    std::string strConfig = Config(TALOG_DETAIL);
    strConfig.insert(strConfig.rfind("</TAEngine>"),
                     "<RPCGroup><Host UniqueName=\"rpc\" Username=\"svc\" "
                     "Password=\"rpc-secret\"/></RPCGroup>"
                     "<INetGroup><Host UniqueName=\"inet\" PSWD=\"inet-secret\"/></INetGroup>");
    zav::roved::Engine* pEngine =
        CTAEngine::CreateInstance(strConfig.c_str(), strConfig.size(), "/tmp/", "");
    ASSERT_NE(pEngine, nullptr);
    zav::roved::IClient* pClient = pEngine->CreateClient("CT_INET", 1);
    ASSERT_NE(pClient, nullptr);
    pClient->_set("LoginPass", "client-secret");
    pClient->_set("IdentityInfo", "d", "b", 1, "1.0.0", 0, 0, 0, 0, 0, "o", "id", "info-secret");
    char szPass[64];
    DWORD dwLength = sizeof(szPass);
    pClient->_get("LoginPass", szPass, &dwLength);
    EXPECT_EQ(std::string(szPass, dwLength), "info-secret");
    pClient->Release();
    pEngine->Release();
    TALogShared()->Close();
    const std::string strLog = ReadFile(m_strLog);
    EXPECT_NE(strLog.find("CTAIdentity()"), std::string::npos);
    for (const char* lpszSecret : {"rpc-secret", "inet-secret", "client-secret", "info-secret"})
        EXPECT_EQ(strLog.find(lpszSecret), std::string::npos) << lpszSecret;
}

// A binary job whose body holds a password, for the body dump.
class CTestBinaryJob : public CTABinaryJob {};

TEST_F(EngineLogTest, BodiesAreDumpedOnlyAtTheBodyLevel) {
    const char kBody[] = "user=alice&PSWD=body-secret&x=1";
    for (int nLevel : {TALOG_DETAIL, TALOG_BODY}) {
        TALogShared()->Close();
        const std::string strConfig = Config(nLevel);
        zav::roved::Engine* pEngine =
            CTAEngine::CreateInstance(strConfig.c_str(), strConfig.size(), "/tmp/", "");
        ASSERT_NE(pEngine, nullptr);
        CTestBinaryJob job;
        job.ToIJob()->_set("Body", kBody, (DWORD)(sizeof(kBody) - 1));
        job.LogOptionAndBody(NULL, 0);
        pEngine->Release();
        TALogShared()->Close();
        const std::string strLog = ReadFile(m_strLog);
        EXPECT_EQ(strLog.find("body-secret"), std::string::npos) << nLevel;
        // Hexadecimal dumps of "alice" appear only at the body level.
        const bool bDumped = strLog.find("Data len=31") != std::string::npos;
        EXPECT_EQ(bDumped, nLevel == TALOG_BODY) << nLevel;
    }
}

}  // namespace
