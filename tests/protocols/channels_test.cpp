// Configured channels: built from the configuration as a user writes it,
// queried by name (the client of least load wins), started with the engine
// and checked on its heartbeat; and the relation module named there.
#include <dlfcn.h>

#include <string>

#include "safevcrt_text.h"
#include "safevcrt_time.h"

#include "clock/clock.h"
#include "engine_testkit.h"

namespace {

class ChannelEngine : public EngineFixture {
protected:
    std::string Config() override {
        return std::string(
                   "<TAEngine>"
                   "<ClusterGroup>"
                   "<Cluster ID=\"7\">"
                   "<Host ID=\"1\" Addr=\"127.0.0.1\" Port=\"1\" CN=\"3\"/>"
                   "<Host ID=\"2\" Addr=\"127.0.0.1\" Port=\"2\"/>"
                   "<Host ID=\"3\" Addr=\"127.0.0.1\" Port=\"3\" CN=\"0\"/>"
                   "</Cluster>"
                   "<Cluster ID=\"9\"><Host ID=\"5\" Addr=\"127.0.0.1\" Port=\"5\"/></Cluster>"
                   "</ClusterGroup>"
                   "<Channel><CheckConnect Val=\"20\"/></Channel>"
                   "<RPCGroup RelationModule=\"") +
               TEST_RELATION_MODULE +
               "\">"
               "<Host UniqueName=\"rpc\" ClusterID=\"7\" Username=\"svc\" Password=\"pw\" "
               "ServerID=\"12\" Device=\"dev\"/>"
               "<Host UniqueName=\"rpc\" ClusterID=\"9\"/>"
               "<Host ClusterID=\"9\"/>"
               "</RPCGroup>"
               "<INetGroup>"
               "<Host UniqueName=\"inet\" ClusterID=\"9\" SID=\"s1\" LoginID=\"first\" "
               "AID=\"acct\" PSWD=\"p2\" UID=\"uid1\"/>"
               "<Host UniqueName=\"inet2\" ClusterID=\"404\" ClientType=\"41\" OEMName=\"oem\" "
               "WeakAlgoRirm=\"yes\"/>"
               "</INetGroup>"
               "</TAEngine>";
    }

    CTestClient* ChannelClient(const char* lpszName, UINT nIndex) {
        CTAClientGroup* pGroup = Core()->FindChannel(lpszName);
        return pGroup != nullptr ? static_cast<CTestClient*>(pGroup->GetClientAt(nIndex)) : nullptr;
    }
    static std::string Password(CTAClient* pClient) {
        char szPass[128] = {0};
        DWORD dwLength = sizeof(szPass);
        pClient->_get("LoginPass", szPass, &dwLength);
        return std::string(szPass, dwLength);
    }
};

template <class F>
F ModuleExport(const char* lpszName) {
    void* hModule = dlopen(TEST_RELATION_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (hModule == nullptr) return nullptr;
    F pfn = reinterpret_cast<F>(dlsym(hModule, lpszName));
    dlclose(hModule);
    return pfn;
}

}  // namespace

TEST_F(ChannelEngine, RpcChannelOpensCnClientsPerHostOnPrivateClusters) {
    CTAClientGroup* pGroup = Core()->FindChannel("rpc");
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetKind(), (DWORD)TACHANNEL_RPC);
    // CN 3, no CN (one), CN 0 (none); a repeated name was skipped.
    ASSERT_EQ(pGroup->GetClientCount(), 4u);
    ASSERT_EQ(pGroup->GetPrivateClusterCount(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        CTACluster* pPrivate = pGroup->GetPrivateClusterAt(i);
        ASSERT_EQ(pPrivate->GetHostCount(), 1u);
        EXPECT_EQ(pPrivate->GetHostAt(0)->m_dwID, i + 1);
        EXPECT_EQ(pPrivate->GetHostAt(0)->m_wPort, i + 1);
    }
    CTestClient* pFirst = ChannelClient("rpc", 0);
    CTAIdentity* pId = pFirst->GetIdentity();
    EXPECT_EQ(pId->GetClientType(), 120);
    EXPECT_EQ(pId->GetClientVer(), ParseVersion32("1.1.009"));
    EXPECT_STREQ(pId->GetLoginID(), "svc");
    EXPECT_STREQ(pId->GetDevice(), "dev");
    EXPECT_EQ(Password(pFirst), "pw");
    for (UINT i = 0; i < 4; ++i) {
        CTestClient* pClient = ChannelClient("rpc", i);
        EXPECT_EQ(pClient->GetIdentity(), pId) << i;
        EXPECT_EQ(pClient->m_strFamilyField, "12") << i;
        EXPECT_EQ(pClient->m_dwChannelKind, (DWORD)TACHANNEL_RPC) << i;
    }
    EXPECT_EQ(pId->GetRefCount(), 4);
}

TEST_F(ChannelEngine, InetChannelTakesItsIdentityAndDefaults) {
    CTestClient* pClient = ChannelClient("inet", 0);
    ASSERT_NE(pClient, nullptr);
    EXPECT_EQ(Core()->FindChannel("inet")->GetKind(), (DWORD)TACHANNEL_INET);
    CTAIdentity* pId = pClient->GetIdentity();
    EXPECT_EQ(pId->GetClientType(), 40);
    EXPECT_STREQ(pId->GetOEMName(), "zav");
    EXPECT_EQ(pId->GetWeakAlgoRirm(), 1);     // its own value: no attribute
    EXPECT_STREQ(pId->GetLoginID(), "acct");  // "AID" wins over "LoginID"
    EXPECT_EQ(Password(pClient), "p2");
    EXPECT_STREQ(pClient->GetUID(), "uid1");
    EXPECT_EQ(pClient->m_strFamilyField, "s1");
    EXPECT_EQ(pClient->GetClusterID(), 9u);
    // An unknown cluster falls back to the first one.
    CTestClient* pOther = ChannelClient("inet2", 0);
    ASSERT_NE(pOther, nullptr);
    EXPECT_EQ(pOther->GetClusterID(), 7u);
    EXPECT_EQ(pOther->GetIdentity()->GetClientType(), 41);
    EXPECT_STREQ(pOther->GetIdentity()->GetOEMName(), "oem");
    EXPECT_EQ(pOther->GetIdentity()->GetWeakAlgoRirm(), 0);  // only "YES" counts
}

TEST_F(ChannelEngine, QueryChoosesTheReadyClientOfLeastLoad) {
    EXPECT_EQ(m_pEngine->QueryClient("rpc"), nullptr);  // none ready
    EXPECT_EQ(m_pEngine->QueryClient("nothing"), nullptr);
    EXPECT_EQ(m_pEngine->QueryClient(NULL), nullptr);
    struct Case {
        bool abReady[4];
        DWORD adwLoad[4];
        int nExpected;
    } cases[] = {
        {{true, true, false, false}, {3, 0, 0, 0}, 1},
        {{true, true, false, false}, {2, 2, 0, 0}, 0},
        {{false, true, true, true}, {0, 5, 4, 4}, 2},
        {{true, true, true, true}, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        for (UINT i = 0; i < 4; ++i) {
            ChannelClient("rpc", i)->m_bReady = c.abReady[i];
            ChannelClient("rpc", i)->m_dwLoad = c.adwLoad[i];
        }
        zav::roved::IClient* pClient = m_pEngine->QueryClient("rpc");
        ASSERT_EQ(pClient, static_cast<zav::roved::IClient*>(ChannelClient("rpc", c.nExpected)));
        const LONG nRef = ChannelClient("rpc", c.nExpected)->GetRefCount();
        pClient->Release();
        EXPECT_EQ(ChannelClient("rpc", c.nExpected)->GetRefCount(), nRef - 1);
    }
}

TEST_F(ChannelEngine, ChannelsStartWithTheEngineAndAreCheckedEveryInterval) {
    // The fixture started the engine: every channel client was started once.
    for (UINT i = 0; i < 4; ++i) EXPECT_EQ(ChannelClient("rpc", i)->m_nStarts.load(), 1);
    EXPECT_EQ(ChannelClient("inet", 0)->m_nStarts.load(), 1);
    CTestClient* pClient = ChannelClient("inet", 0);
    // The engine's own heartbeat pass checks the channels too, at the clock's
    // monotonic time: with it held far in the past (1000 s) the pass can no
    // longer ask, and a first check far in the future sets the interval's
    // start for the test.
    fixtureClock.Install(1700000000000LL, 1000 * 1000);
    const INT64 nStart = 4000000000LL;
    Core()->CheckChannels(nStart);
    const int nAsked = pClient->m_nReadyAsked.load();
    Core()->CheckChannels(nStart + 19);
    EXPECT_EQ(pClient->m_nReadyAsked.load(), nAsked);
    Core()->CheckChannels(nStart + 20);
    EXPECT_EQ(pClient->m_nReadyAsked.load(), nAsked + 1);
    Core()->CheckChannels(nStart + 39);
    EXPECT_EQ(pClient->m_nReadyAsked.load(), nAsked + 1);
}

TEST_F(ChannelEngine, RelationModuleHearsOfRemovedUsersAndTheStop) {
    auto pfnEvents = ModuleExport<const char* (*)()>("RelationEvents");
    auto pfnData = ModuleExport<void* (*)(int)>("RelationEventData");
    auto pfnReset = ModuleExport<void (*)()>("RelationReset");
    ASSERT_NE(pfnEvents, nullptr) << "the engine did not load " << TEST_RELATION_MODULE;
    pfnReset();
    void* pUser = m_pEngine->CreateRpcUser("u", "d", "b", "", "", "", 120, "1.0.0", 1, 1);
    ASSERT_NE(pUser, nullptr);
    m_pEngine->RemoveRpcUser(static_cast<CTARpcUserInfo*>(pUser)->m_dwVUserID);
    m_pEngine->RemoveRpcUser(999);  // unknown: no event
    static_cast<CTARpcUserInfo*>(pUser)->_set("UserManage", "KickOut");
    EXPECT_STREQ(pfnEvents(), "RemoveUser,KickOut");
    EXPECT_EQ(pfnData(0), pUser);
    EXPECT_EQ(pfnData(1), pUser);
    static_cast<CTARpcUserInfo*>(pUser)->Release();
    m_pEngine->ShutdownEx(5);
    EXPECT_STREQ(pfnEvents(), "RemoveUser,KickOut,ShutDown");
    EXPECT_EQ(pfnData(2), static_cast<void*>(static_cast<zav::roved::IEngine*>(m_pEngine)));
}
