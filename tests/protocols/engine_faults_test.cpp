// Faults of the engine shell as the session layer meets them: timer jobs run
// again, the default queue survives its release, a composite job whose next
// step cannot be made fails, jobs with only an engine part are delivered and
// time out, and the engine's construction (ports, machine information, peer
// options, clients with identities).
#include <cstring>
#include <string>

#include "clock/clock.h"
#include "engine_testkit.h"

using zav::roved::IJob;

TEST_F(EngineFixture, TimerJobIsDeliveredAgainEachTimeItIsExecuted) {
    clib::ManualClock& clock = fixtureClock.Install(1700000000000LL);
    IJob* pTimer = m_pEngine->CreateJob(m_pClient, "CTAJob_Time", 0, 0, 0, NULL);
    ASSERT_NE(pTimer, nullptr);
    pTimer->_set("Time", 0);
    // The session layer's timer: the same job executed again on every tick.
    for (int nTick = 0; nTick < 3; ++nTick) {
        ASSERT_TRUE(pTimer->Execute()) << nTick;
        clock.Advance(1000);
        IJob* pTaken = TakeNotified(5000);
        ASSERT_EQ(pTaken, pTimer) << "tick " << nTick;
        EXPECT_EQ(GetU32(pTaken, "ErrType"), 0u);
        pTaken->Release();  // the queue's reference
    }
    pTimer->Release();
}

TEST_F(EngineFixture, ReleasingTheDefaultQueueLeavesItWithTheEngine) {
    m_pDefault->Release();
    m_pDefault->Release();
    EXPECT_EQ(m_pEngine->QueryJobQueue(NULL), m_pDefault);
    // Still the queue completions arrive on.
    IJob* pJob = m_pEngine->CreateJob(m_pClient, "CTAJob_Null", 0, 0, 0, m_pDefault);
    ASSERT_NE(pJob, nullptr);
    pJob->Execute();
    IJob* pTaken = TakeNotified();
    EXPECT_EQ(pTaken, pJob);
    if (pTaken != nullptr) pTaken->Release();
    pJob->Release();
}

namespace {

struct StatusFilter {
    int nStatus;
    static int Proc(void* lpContext, IJob*, IJob** ppNext) {
        *ppNext = nullptr;
        return static_cast<StatusFilter*>(lpContext)->nStatus;
    }
};

}  // namespace

TEST_F(EngineFixture, CompositeJobEndedByTheFilterStatusCarriesIt) {
    struct Case {
        int nStatus;
        DWORD dwType;
        DWORD dwCode;
    } cases[] = {
        {10002, 7, 10002},  // the next step could not be made after a success
        {0, 0, 0},          // finished: the last step's success
        {12345, 7, 12345},
    };
    for (const Case& c : cases) {
        zav::roved::IClient* pClient = m_pEngine->CreateClient("CT_INET", 7);
        ASSERT_NE(pClient, nullptr);
        StatusFilter filter{c.nStatus};
        pClient->_set("JobFilterProc", &StatusFilter::Proc, (void*)&filter);
        pClient->_set("JobFilter", TEST_SUCCESS_JOB_NAME);
        IJob* pJob = m_pEngine->CreateJob(pClient, TEST_SUCCESS_JOB_NAME, 0, 0, 0, NULL);
        ASSERT_NE(pJob, nullptr);
        pJob->Execute();
        IJob* pTaken = TakeNotified();
        ASSERT_EQ(pTaken, pJob) << c.nStatus;
        EXPECT_EQ(GetU32(pTaken, "ErrType"), c.dwType) << c.nStatus;
        EXPECT_EQ(GetU32(pTaken, "ErrCode"), c.dwCode) << c.nStatus;
        pTaken->Release();
        pJob->Release();
        pClient->Release();
    }
}

namespace {

// A job whose engine part sits beside the model job, as the trading jobs'.
class CEnginePartJob : public CSkepJob, public CTAJob {
public:
    explicit CEnginePartJob(CSkepCliModel* pModel) : CSkepJob(pModel, TAJOB_KIND_TRADE, 0, 0) {}
    zav::roved::IJob* ToIJob() override { return this; }
    CSkepJob* ToCSkepJob() override { return this; }
    void AddRef() override { CSkepJob::AddRef(); }
    void Release() override { DelRefCaller(__FILE__, __LINE__); }
    void _release() override { DelRefCaller(__FILE__, __LINE__); }
    void OnTimeout() override {
        m_nTimeouts.fetch_add(1);
        m_timedOut.Set(TRUE, 1);
    }
    std::atomic<int> m_nTimeouts{0};
    CSingleEvent m_timedOut;
};

}  // namespace

TEST_F(EngineFixture, JobWithOnlyAnEnginePartIsHandedOutAndTimesOut) {
    CEnginePartJob* pJob = new CEnginePartJob(Core());
    Core()->PostCompletionJobNoFilter(pJob);
    IJob* pTaken = TakeNotified();
    EXPECT_EQ(pTaken, static_cast<IJob*>(pJob));
    if (pTaken != nullptr) pTaken->Release();

    clib::ManualClock& clock = fixtureClock.Install(1700000000000LL);
    ASSERT_TRUE(Core()->RegisterJob(pJob));
    clock.Advance(Core()->GetJobTimeout() + 1);
    Core()->CheckJobTimeOut(0);
    EXPECT_TRUE(pJob->m_timedOut.Wait(5000));
    EXPECT_EQ(pJob->m_nTimeouts.load(), 1);
    pJob->Release();
}

TEST_F(EngineFixture, CreatedClientsHaveIdentitiesAndNumbers) {
    zav::roved::IClient* pOther = m_pEngine->CreateClient("CT_INET", 7);
    ASSERT_NE(pOther, nullptr);
    CTAClient* pFirst = CTAClient::FromIClient(m_pClient);
    CTAClient* pSecond = CTAClient::FromIClient(pOther);
    ASSERT_NE(pFirst->GetIdentity(), nullptr);
    ASSERT_NE(pSecond->GetIdentity(), nullptr);
    EXPECT_NE(pFirst->GetIdentity(), pSecond->GetIdentity());
    EXPECT_GT(pSecond->GetClientNumber(), pFirst->GetClientNumber());
    EXPECT_GE(pFirst->GetClientNumber(), 1u);
    // A new client is not connected and takes the engine's job time-out.
    EXPECT_EQ(pSecond->GetConnState(), (DWORD)TACLIENT_IDLE);
    EXPECT_EQ(pSecond->GetJobTimeOut(), 15000u);
    pOther->Release();
    // The base class is never made itself.
    EXPECT_EQ(RTCLASS(CTAClient)->m_pfnCreateObject, nullptr);
    EXPECT_EQ(RTCLASS(CTAClient)->m_pfnConstructObject, nullptr);
}

TEST_F(EngineFixture, UserCountAndCertByNameAreEngineProperties) {
    void* pUser = m_pEngine->CreateRpcUser("data", "dev", "build", "10.0.0.1", "1.2.3.4",
                                           "00:11:22:33:44:55", 120, "1.1.009", 3, 4);
    ASSERT_NE(pUser, nullptr);
    EXPECT_EQ(GetU32(m_pEngine, "UserCount"), 1u);
    m_pEngine->RemoveRpcUser(1);
    EXPECT_EQ(GetU32(m_pEngine, "UserCount"), 0u);
    static_cast<CTARpcUserInfo*>(pUser)->Release();
    // A certificate that is not there: nothing written, and the name is
    // known (no refusal).
    void* pRecord = &pRecord;
    DWORD dwFinal = 77;
    void* pKey = &pKey;
    m_pEngine->_get("CertByName", "no-such-root", &pRecord, &dwFinal, &pKey);
    EXPECT_EQ(pRecord, (void*)&pRecord);
    EXPECT_EQ(dwFinal, 77u);
}

TEST_F(EngineFixture, MachineInformationIsGatheredAtConstruction) {
    const CTAMachineInfo* pInfo = Core()->GetMachineInfo();
    EXPECT_NE(pInfo->m_szComputerName[0], 0);
    EXPECT_NE(pInfo->m_szSystemName[0], 0);
    char szText[1024];
    m_pClient->_get("MachineInfo", szText, (DWORD)sizeof(szText));
    const std::string strText = szText;
    EXPECT_EQ(std::count(strText.begin(), strText.end(), ';'), 15);
    EXPECT_NE(strText.find(pInfo->m_szComputerName), std::string::npos);
}

namespace {

class TunedEngine : public EngineFixture {
protected:
    std::string Config() override {
        return "<TAEngine>"
               "<CoreThread ThreadNum=\"2\"/>"
               "<TCP Linger=\"YES\" Nodelay=\"0\"/>"
               "<Proxy Type=\"2\" Server=\"proxy.test\" Port=\"3128\" DNS=\"0\" Exclude=\"*.lan\"/>"
               "<Compress Mode=\"0X1\" MinSize=\"512\"/>"
               "<Timeout Create=\"3000\"/>"
               "<ClusterGroup><Cluster ID=\"7\"><Host ID=\"1\" Addr=\"127.0.0.1\" Port=\"1\"/>"
               "</Cluster></ClusterGroup>"
               "</TAEngine>";
    }
};

}  // namespace

TEST_F(EngineFixture, DefaultPeerOptionsComeFromTheSettingsDefaults) {
    const SKEPPEEROPT& opt = Core()->GetDefaultPeerOptions();
    EXPECT_EQ(opt.dwMaxSendChunk, 4096u);
    EXPECT_EQ(opt.dwMaxRecvChunk, 0xFFFFFFFFu);
    EXPECT_EQ(opt.bNoDelay, 1);
    EXPECT_EQ(opt.awProxyPort[0], 80);
    EXPECT_EQ(opt.awProxyPort[1], 443);
    EXPECT_EQ(opt.dwConnectTimeout, 10000u);
    EXPECT_EQ(opt.dwBalanceTimeout, 8000u);
    EXPECT_EQ(opt.dwRequestTimeout, 10000u);
    EXPECT_EQ(opt.nCompressMode, 0);
    EXPECT_EQ(opt.nCompressMinSize, 1024);
    EXPECT_EQ(opt.bProxyResolves, 1);
}

TEST_F(TunedEngine, SettingsReachThePeerOptionsAndEachThreadHasItsPort) {
    const SKEPPEEROPT& opt = Core()->GetDefaultPeerOptions();
    EXPECT_EQ(opt.bLinger, 1);
    EXPECT_EQ(opt.bNoDelay, 0);
    EXPECT_EQ(opt.anProxyType[0], 2);
    EXPECT_STREQ(opt.aszProxyHost[0], "proxy.test");
    EXPECT_EQ(opt.awProxyPort[0], 3128);
    EXPECT_EQ(opt.bProxyResolves, 0);
    EXPECT_STREQ(opt.szProxyExclusions, "*.lan");
    EXPECT_EQ(opt.nCompressMode, 1);
    EXPECT_EQ(opt.nCompressMinSize, 512);
    EXPECT_EQ(opt.dwConnectTimeout, 3000u);
    // Two I/O threads, two completion ports: one peer's completions never
    // run on two threads at once.
    EXPECT_EQ(Core()->GetPortCount(), 2u);
}
