// What an engine builds at construction from the classes a program
// registered: the peer pool, the trading client model (when the settings
// enable it), the pushing-job table and the virtual user pool.
#include <cstring>
#include <string>

#include "engine_testkit.h"

namespace {

// A stand-in for the peer class: the pool needs only its name and size.
const CRuntimeClass kTestPeerClass = {
    "CTestPeer", 3000, NULL, NULL, NULL, NULL, []() -> const CRuntimeClass* { return NULL; }};

struct TradeModelLog {
    int nCreated = 0;
    int nReleased = 0;
    std::string strArgs;
    DWORD dwKind = 0;
};
TradeModelLog g_tradeLog;
int g_nTradeModel;

void* CreateTradeModel(CTAEngine*, LPCSTR lpszHome, LPCSTR lpszWork, LPCSTR lpszUorg,
                       LPCSTR lpszUID, DWORD dwKind) {
    ++g_tradeLog.nCreated;
    g_tradeLog.strArgs = std::string(lpszHome) + "|" + lpszWork + "|" + lpszUorg + "|" + lpszUID;
    g_tradeLog.dwKind = dwKind;
    return &g_nTradeModel;
}

void ReleaseTradeModel(void* pModel) {
    if (pModel == &g_nTradeModel) ++g_tradeLog.nReleased;
}

// A pushing job of the table, given by its layer.
class CTestPushJob : public CTAOriginJob {
public:
    static const CRuntimeClass* Class() {
        static const CRuntimeClass s_class = {
            "CTestPushJob",
            (UINT)sizeof(CTestPushJob),
            &TRTClassOps<CTestPushJob>::Create,
            &TRTClassOps<CTestPushJob>::Delete,
            &TRTClassOps<CTestPushJob>::Construct,
            &TRTClassOps<CTestPushJob>::Destruct,
            []() -> const CRuntimeClass* { return RTCLASS(CTAOriginJob); }};
        return &s_class;
    }
    const CRuntimeClass* GetRuntimeClass() const override { return Class(); }
};

zav::roved::Engine* MakeEngine(const std::string& strConfig) {
    return CTAEngine::CreateInstance(strConfig.c_str(), (DWORD)strConfig.size(), "/tmp/", "");
}

}  // namespace

TEST(EngineRegistration, PeerPoolIsMadeForTheRegisteredPeerClass) {
    RegisterTestClasses();
    ASSERT_TRUE(TARegisterPeerClass(&kTestPeerClass));
    zav::roved::Engine* pEngine =
        MakeEngine("<TAEngine><Memory MaxPeer=\"2\" MinUnit=\"500\"/></TAEngine>");
    TARegisterPeerClass(NULL);
    ASSERT_NE(pEngine, nullptr);
    IHeapList* pPool = pEngine->GetEngine()->GetPools()->GetPeerPool();
    ASSERT_NE(pPool, nullptr);
    EXPECT_STREQ(pPool->GetName(), "skep-peers");
    EXPECT_GE(pPool->GetElementSize(), 3000u);
    pEngine->Release();
    // Without a registered class no pool is made.
    pEngine = MakeEngine("<TAEngine/>");
    ASSERT_NE(pEngine, nullptr);
    EXPECT_EQ(pEngine->GetEngine()->GetPools()->GetPeerPool(), nullptr);
    pEngine->Release();
}

TEST(EngineRegistration, TradingModelIsMadeOnlyWhenEnabled) {
    RegisterTestClasses();
    const TATRADEMODELFACTORY factory = {&CreateTradeModel, &ReleaseTradeModel};
    TARegisterTradeModelFactory(&factory);
    g_tradeLog = TradeModelLog();
    zav::roved::Engine* pEngine = MakeEngine("<TAEngine><DAVAV HomePath=\"/h\"/></TAEngine>");
    ASSERT_NE(pEngine, nullptr);
    EXPECT_EQ(g_tradeLog.nCreated, 0);
    pEngine->Release();
    pEngine = MakeEngine(
        "<TAEngine><DAVAV Enable=\"YES\" HomePath=\"/h\" WorkPath=\"/w\" Uorg=\"org\" "
        "UID=\"me\"/></TAEngine>");
    ASSERT_NE(pEngine, nullptr);
    EXPECT_EQ(g_tradeLog.nCreated, 1);
    EXPECT_EQ(g_tradeLog.strArgs, "/h|/w|org|me");
    EXPECT_EQ(g_tradeLog.dwKind, 14u);
    pEngine->Release();
    EXPECT_EQ(g_tradeLog.nReleased, 1);
    TARegisterTradeModelFactory(NULL);
}

TEST(EngineRegistration, PushingJobsAndUserRecordsHaveTheirPools) {
    RegisterTestClasses();
    ASSERT_TRUE(TARegisterJobClass("CTAJob_PushingX7ByRoam", CTestPushJob::Class()));
    zav::roved::Engine* pEngine = MakeEngine("<TAEngine/>");
    ASSERT_NE(pEngine, nullptr);
    CTAPools* pPools = pEngine->GetEngine()->GetPools();
    EXPECT_EQ(pPools->GetPushJobClass(11, 2, 201), CTestPushJob::Class());
    EXPECT_EQ(pPools->GetPushJobClass(11, 2, 200), nullptr);  // its layer is not linked in
    EXPECT_NE(pPools->m_mapVUserPools.Lookup(RTCLASS(CTARpcUserInfo)), nullptr);
    EXPECT_NE(pPools->m_mapIdentityPools.Lookup(RTCLASS(CTAIdentity)), nullptr);
    pEngine->Release();
}
