// The engine configuration document over the texts in tests/data/engine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "ta_scratch.h"
#include "tacluster.h"
#include "taconfig.h"
#include "talog.h"

namespace {

std::string DataFile(const std::string& strName) {
    return testsupport::ReadFixture("engine/" + strName);
}

// Records what the document asks of the engine's other parts.
class RecordingHooks : public ITAConfigHooks {
public:
    BOOL AppendRootCertFromDir(LPCSTR lpszFolder) override {
        m_certDirs.push_back(lpszFolder);
        return TRUE;
    }
    BOOL AppendRootCertFromFile(LPCSTR lpszPath) override {
        m_certFiles.push_back(lpszPath);
        return FALSE;
    }
    void SetLocalKeyPath(LPCSTR lpszPath) override { m_strKeyPath = lpszPath; }
    BOOL HasChannel(LPCSTR lpszName) override {
        for (const auto& c : m_channels)
            if (c.strName == lpszName) return TRUE;
        return FALSE;
    }
    void AddChannel(DWORD dwKind, LPCSTR lpszName, CXML* pDoc, HXMLNODE hHost) override {
        m_channels.push_back({dwKind, lpszName, TAConfigNumber(pDoc, hHost, "ClusterID", 0)});
    }

    struct Channel {
        DWORD dwKind;
        std::string strName;
        DWORD dwClusterID;
    };
    std::vector<std::string> m_certDirs;
    std::vector<std::string> m_certFiles;
    std::string m_strKeyPath;
    std::vector<Channel> m_channels;
};

class TAConfigTest : public ::testing::Test {
protected:
    TAConfigTest() {
        memset(&m_proxy, 0, sizeof(m_proxy));
        memset(&m_zavProxy, 0, sizeof(m_zavProxy));
        m_target = {&m_clusters, &m_proxy, &m_zavProxy,     &m_machine,
                    &m_config,   &m_hooks, "/work/folder/", ""};
    }
    BOOL Load(const std::string& strText) {
        return TALoadConfigXml(m_target, strText.data(), (DWORD)strText.size());
    }
    BOOL Set(const std::string& strText) {
        return TASetConfigXml(m_target, strText.data(), (DWORD)strText.size());
    }

    CTAClusterList m_clusters;
    TAPROXYINFO m_proxy;
    TAZAVPROXYINFO m_zavProxy;
    CTAMachineInfo m_machine;
    CTAEngineConfig m_config;
    RecordingHooks m_hooks;
    TACONFIGTARGET m_target;
};

TEST_F(TAConfigTest, ClustersAndHostsWithTheirAttributes) {
    ASSERT_TRUE(Load(DataFile("clusters.xml")));
    EXPECT_EQ(2u, m_clusters.GetCount());
    CTACluster* pQuotes = m_clusters.FindCluster(1);
    ASSERT_NE(nullptr, pQuotes);
    EXPECT_STREQ("quotes", pQuotes->m_strName);
    EXPECT_EQ(2u, pQuotes->m_dwDefHost);
    EXPECT_EQ(1, pQuotes->m_bBalance);
    EXPECT_EQ(1, pQuotes->m_bSSLBalance);
    ASSERT_EQ(2u, pQuotes->GetHostCount());

    CTAHost* pMain = pQuotes->GetHostAt(0);
    EXPECT_EQ(1u, pMain->m_dwID);
    EXPECT_STREQ("main", pMain->m_strName);
    EXPECT_STREQ("10.0.0.1", pMain->m_strAddr);
    EXPECT_EQ(7709, pMain->m_wPort);
    EXPECT_EQ(5u, pMain->m_dwWeightFactor);
    EXPECT_EQ(3u, pMain->m_dwCN);
    EXPECT_STREQ("north", pMain->m_strYYS);
    EXPECT_STREQ("::1", pMain->m_strAddrIPV6);
    EXPECT_EQ(1, pMain->m_bUseIPV6);

    CTAHost* pSecond = pQuotes->GetHostAt(1);
    EXPECT_STREQ("quotes.example", pSecond->m_strAddr);
    EXPECT_EQ(0x1E0D, pSecond->m_wPort);
    EXPECT_EQ(1u, pSecond->m_dwCN);  // a host without CN opens one connection
    EXPECT_STREQ("", pSecond->m_strName);
    EXPECT_EQ(0, pSecond->m_bUseIPV6);

    // "Balance" is "yes" only as the word YES; "1" does not count.
    CTACluster* pTrade = m_clusters.FindCluster(0x20);
    ASSERT_NE(nullptr, pTrade);
    EXPECT_EQ(0, pTrade->m_bBalance);
    EXPECT_EQ(TA_ID_NONE, pTrade->m_dwDefHost);
    EXPECT_EQ(0u, pTrade->GetHostCount());
    EXPECT_EQ(nullptr, m_clusters.FindCluster(3));
    EXPECT_EQ(pQuotes, m_clusters.FirstCluster());

    // Loading the same text again at creation keeps the first clusters.
    ASSERT_TRUE(Load(DataFile("clusters.xml")));
    EXPECT_EQ(2u, m_clusters.GetCount());
    EXPECT_EQ(pQuotes, m_clusters.FindCluster(1));
}

TEST_F(TAConfigTest, ConfigXmlReplacesClustersAndSetsProxies) {
    ASSERT_TRUE(Load(DataFile("clusters.xml")));
    CTACluster* pOld = m_clusters.FindCluster(1);
    m_hooks.m_strKeyPath.clear();
    ASSERT_TRUE(Set(DataFile("proxy.xml")));

    CTACluster* pNew = m_clusters.FindCluster(1);
    ASSERT_NE(nullptr, pNew);
    EXPECT_NE(pOld, pNew);
    EXPECT_EQ(TA_ID_NONE, pOld->m_dwID);  // retired, not removed
    EXPECT_STREQ("replacement", pNew->m_strName);
    EXPECT_EQ(0, pNew->m_bSSLBalance);  // not read on this path
    ASSERT_EQ(1u, pNew->GetHostCount());
    EXPECT_STREQ("new", pNew->GetHostAt(0)->m_strAddr);
    EXPECT_NE(nullptr, m_clusters.FindCluster(4));
    EXPECT_EQ(4u, m_clusters.GetCount());
    // The first configured cluster skips the retired one.
    EXPECT_EQ(m_clusters.FindCluster(0x20), m_clusters.FirstCluster());

    EXPECT_EQ(2u, m_proxy.dwType);
    EXPECT_STREQ("proxy.example.com.with.a.name.l", m_proxy.szServer);
    EXPECT_EQ(31u, strlen(m_proxy.szServer));
    EXPECT_EQ(3128, m_proxy.wPort);
    EXPECT_EQ(1, m_proxy.bAuthorization);
    EXPECT_STREQ("bob", m_proxy.szUsername);
    EXPECT_STREQ("hunter2", m_proxy.szPassword);
    EXPECT_STREQ("corp", m_proxy.szDomain);
    EXPECT_EQ(0, m_proxy.bDNS);
    EXPECT_STREQ("*.local;10.*", m_proxy.szExclude);
    EXPECT_EQ(1u, m_zavProxy.dwType);
    EXPECT_STREQ("relay", m_zavProxy.szServer);
    EXPECT_EQ(443, m_zavProxy.wPort);

    // Nothing else of the document is read on this path.
    EXPECT_TRUE(m_hooks.m_strKeyPath.empty());
}

TEST_F(TAConfigTest, ItemsGoToTheirOwners) {
    ASSERT_TRUE(Load(DataFile("items.xml")));
    EXPECT_EQ((std::vector<std::string>{"/work/folder/certs/", "/work/folder/more/"}),
              m_hooks.m_certDirs);
    EXPECT_EQ((std::vector<std::string>{"/work/folder/more/root.pfx"}), m_hooks.m_certFiles);
    EXPECT_EQ("keys/here", m_hooks.m_strKeyPath);
    EXPECT_STREQ("keys/here", m_config.m_strLocalKeyPath);
    EXPECT_EQ(30u, m_config.m_dwCheckConnect);

    ASSERT_EQ(2u, m_hooks.m_channels.size());
    EXPECT_EQ((DWORD)TACONFIG_CHANNEL_RPC, m_hooks.m_channels[0].dwKind);
    EXPECT_EQ("rpc-a", m_hooks.m_channels[0].strName);
    EXPECT_EQ(7u, m_hooks.m_channels[0].dwClusterID);
    EXPECT_EQ((DWORD)TACONFIG_CHANNEL_INET, m_hooks.m_channels[1].dwKind);
    EXPECT_EQ("inet-a", m_hooks.m_channels[1].strName);
    EXPECT_EQ(nullptr, m_config.m_hRelationModule);

    ASSERT_EQ(2u, m_config.m_routeOptions.GetCount());
    auto* pNode = m_config.m_routeOptions.GetHeadPosition();
    const TAROUTEOPTION* pFirst = static_cast<TAROUTEOPTION*>(pNode->data);
    const TAROUTEOPTION* pSecond = static_cast<TAROUTEOPTION*>(pNode->pNext->data);
    EXPECT_STREQ("CallA", pFirst->strCall);
    EXPECT_STREQ("quotes", pFirst->strCluster);
    EXPECT_EQ(60u, pFirst->dwExpireTime);
    EXPECT_STREQ("CallB", pSecond->strCall);
    EXPECT_EQ(900u, pSecond->dwExpireTime);

    EXPECT_EQ(0, m_config.m_bBIOS);
    EXPECT_EQ(0, m_machine.m_bBIOS);
    EXPECT_STREQ("", m_machine.m_szMachineGuid);  // no GUID folder given
}

TEST_F(TAConfigTest, DefaultsOfAMinimalDocument) {
    ASSERT_TRUE(Load(DataFile("defaults.xml")));
    EXPECT_EQ("Halvarin/ROVed-10100010", m_hooks.m_strKeyPath);
    EXPECT_EQ(10u, m_config.m_dwCheckConnect);
    EXPECT_EQ(1, m_config.m_bBIOS);
    EXPECT_TRUE(m_hooks.m_channels.empty());
    EXPECT_TRUE(m_hooks.m_certDirs.empty());
    EXPECT_EQ(0u, m_config.m_routeOptions.GetCount());
    EXPECT_EQ(0u, m_clusters.GetCount());
}

TEST_F(TAConfigTest, TextsThatAreNotConfigurationsChangeNothing) {
    for (const char* strName : {"not_engine.xml", "broken.xml"}) {
        const std::string strText = DataFile(strName);
        ASSERT_FALSE(strText.empty());
        EXPECT_FALSE(Load(strText)) << strName;
        EXPECT_FALSE(Set(strText)) << strName;
    }
    EXPECT_FALSE(TALoadConfigXml(m_target, nullptr, 10));
    EXPECT_FALSE(TALoadConfigXml(m_target, "<TAEngine/>", 0));
    EXPECT_FALSE(Load(""));
    EXPECT_EQ(0u, m_clusters.GetCount());
    EXPECT_TRUE(m_hooks.m_strKeyPath.empty());
}

TEST_F(TAConfigTest, GuidFolderLoadsTheMachineIdentity) {
    TAScratchFolder folder;
    const std::string strText =
        "<TAEngine><GUID><Path Val=\"" + folder.Folder() + "\"/></GUID></TAEngine>";
    ASSERT_TRUE(Load(strText));
    EXPECT_EQ(36u, strlen(m_machine.m_szMachineGuid));
    EXPECT_STREQ(folder.Folder().c_str(), m_config.m_strGuidPath);
    struct stat st;
    EXPECT_EQ(0, stat((folder / "system.uid").c_str(), &st));
}

TEST_F(TAConfigTest, RelationModuleThatCannotBeLoadedIsOnlyLogged) {
    ASSERT_TRUE(
        Load("<TAEngine><RPCGroup RelationModule=\"/nonexistent/librelation.so\"/>"
             "</TAEngine>"));
    EXPECT_EQ(nullptr, m_config.m_hRelationModule);
    EXPECT_EQ(nullptr, m_config.m_pfnClientNotify);
}

// The log item opens the process-wide log, so these run in a fresh process.
TEST(TAConfigLog, LogItemOpensTheLogInTheLogFolderAtItsLevel) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TAScratchFolder folder;
    const std::string strLogFolder = folder.Folder();
    EXPECT_EXIT(
        {
            const std::string strText =
                "<TAEngine><Log><On Val=\"1\"/><Level Val=\"1\"/><Flush Val=\"yes\"/>"
                "<Path Val=\"engine.log\"/></Log></TAEngine>";
            TACONFIGTARGET target = {};
            target.lpszLogFolder = strLogFolder.c_str();
            TALoadConfigXml(target, strText.data(), (DWORD)strText.size());
            TALog(TALOG_DETAIL, "detail line");
            TALog(TALOG_ERROR, "error line");
            const std::string strLog = TAReadFile(strLogFolder + "engine.log");
            const bool bOk = strLog.find("roved version") != std::string::npos &&
                             strLog.find(" [E]error line") != std::string::npos &&
                             strLog.find("detail line") == std::string::npos;
            exit(bOk ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            const std::string strText = "<TAEngine><Log><Level Val=\"4\"/></Log></TAEngine>";
            TACONFIGTARGET target = {};
            TALoadConfigXml(target, strText.data(), (DWORD)strText.size());
            exit(TALogShared()->IsOpen() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
