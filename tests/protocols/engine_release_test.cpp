// Completed jobs nobody took from the default queue when the engine is
// cleaned up or let go: the engine drops them, so neither they nor the
// engine they hold stay alive.
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine_testkit.h"
#include "wait_until.h"

namespace {

std::atomic<int> g_nDestroyed{0};

template <class TBase>
class CCountedJob : public TBase {
public:
    ~CCountedJob() override { g_nDestroyed.fetch_add(1); }
    static const CRuntimeClass* Class() {
        static const CRuntimeClass s_class = {
            "CCountedJob",
            (UINT)sizeof(CCountedJob),
            &TRTClassOps<CCountedJob>::Create,
            &TRTClassOps<CCountedJob>::Delete,
            &TRTClassOps<CCountedJob>::Construct,
            &TRTClassOps<CCountedJob>::Destruct,
            []() -> const CRuntimeClass* { return RTCLASS(CTAOriginJob); }};
        return &s_class;
    }
    const CRuntimeClass* GetRuntimeClass() const override { return Class(); }
};

class EngineReleaseTest : public EngineFixture {
protected:
    // Read after the fixture registered its classes and before the engine
    // is made (which takes the classes it knows then): the counted jobs
    // take the places of the test's success and pending jobs.
    std::string Config() override {
        TARegisterJobClass(TEST_SUCCESS_JOB_NAME, CCountedJob<CTestSuccessJob>::Class());
        TARegisterJobClass(TEST_PENDING_JOB_NAME, CCountedJob<CTestPendingJob>::Class());
        g_nDestroyed = 0;
        return EngineFixture::Config();
    }
    void TearDown() override {
        // The classes the other tests expect.
        RegisterTestClasses();
        if (m_pEngine != nullptr) EngineFixture::TearDown();
        std::error_code error;
        std::filesystem::remove_all(m_strFolder, error);
    }
};

TEST_F(EngineReleaseTest, JobsLeftInTheDefaultQueueGoWithTheEngine) {
    for (bool bClearup : {true, false}) {
        SCOPED_TRACE(bClearup ? "ClearupEx, then Release" : "Release alone");
        if (m_pEngine == nullptr) {
            std::error_code error;
            std::filesystem::remove_all(m_strFolder, error);
            EngineFixture::SetUp();
        }
        // One job completes at once; one still runs when the engine stops,
        // which ends it into the default queue too.
        zav::roved::IJob* pDone =
            m_pEngine->CreateJob(m_pClient, TEST_SUCCESS_JOB_NAME, 0, 0, 0, NULL);
        zav::roved::IJob* pRunning =
            m_pEngine->CreateJob(m_pClient, TEST_PENDING_JOB_NAME, 0, 0, 0, NULL);
        ASSERT_NE(pDone, nullptr);
        ASSERT_NE(pRunning, nullptr);
        pDone->Execute();
        ASSERT_TRUE(m_notify.Wait(10000));
        pRunning->Execute();
        // The finished job may still be registered for a moment after its
        // notice: wait (bounded) until only the running one is.
        EXPECT_TRUE(
            testsupport::WaitUntil([this] { return Core()->GetRegisteredJobCount() == 1; }));
        ASSERT_EQ(1u, Core()->GetRegisteredJobCount());
        pDone->Release();
        pRunning->Release();
        m_pClient->Release();
        m_pClient = nullptr;
        m_pEngine->ShutdownEx(5);
        EXPECT_EQ(0, g_nDestroyed.load());  // both wait in the queue
        if (bClearup) m_pEngine->ClearupEx();
        m_pEngine->Release();
        m_pEngine = nullptr;
        EXPECT_EQ(2, g_nDestroyed.load());
    }
}

}  // namespace
