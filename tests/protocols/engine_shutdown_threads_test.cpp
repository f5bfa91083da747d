// Stopping the engine while jobs still run: each ends with 10000 and a
// caller waiting in a synchronous Execute is woken.
#include <chrono>
#include <future>
#include <thread>

#include "engine_testkit.h"
#include "wait_until.h"

using zav::roved::IJob;

TEST_F(EngineFixture, StopEndsRunningJobsAndWakesSynchronousCallers) {
    zav::roved::IJobQueue* pSync = m_pEngine->CreateJobQueue("Sync", NULL, NULL, 0, 1);
    ASSERT_NE(pSync, nullptr);
    IJob* pSyncJob = m_pEngine->CreateJob(m_pClient, TEST_PENDING_JOB_NAME, 0, 0, 0, pSync);
    IJob* pAsyncJob = m_pEngine->CreateJob(m_pClient, TEST_PENDING_JOB_NAME, 0, 0, 0, NULL);
    ASSERT_NE(pSyncJob, nullptr);
    ASSERT_NE(pAsyncJob, nullptr);
    pAsyncJob->Execute();
    auto call = std::async(std::launch::async, [pSyncJob] { return pSyncJob->Execute(); });
    // Both jobs wait for answers that never come.
    EXPECT_TRUE(testsupport::WaitUntil([this] { return Core()->GetRegisteredJobCount() >= 2; }));
    ASSERT_EQ(Core()->GetRegisteredJobCount(), 2u);

    m_pEngine->ShutdownEx(5);
    ASSERT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(call.get());
    EXPECT_EQ(GetU32(pSyncJob, "ErrType"), 7u);
    EXPECT_EQ(GetU32(pSyncJob, "ErrCode"), 10000u);
    EXPECT_EQ(GetU32(pAsyncJob, "ErrCode"), 10000u);
    pSyncJob->Release();
    pAsyncJob->Release();
    pSync->Release();
}

// A composite job whose next step starts on the I/O thread after the stop
// has ended the jobs running: the filter procedure, given the first job,
// holds the I/O thread until the marker job has been ended, then starts the
// step. The step is ended by the stop as well, the composite job comes to
// the queue with the step's result, and nothing holds the client or the
// engine afterwards.
struct LateStepComposite {
    zav::roved::Engine* pEngine = nullptr;
    zav::roved::IClient* pClient = nullptr;
    IJob* pFirst = nullptr;
    IJob* pMarker = nullptr;
    IJob* pStep = nullptr;
    std::atomic<bool> bHolding{false};

    static int Filter(void* lpContext, IJob* pJob, IJob** ppNext) {
        LateStepComposite* p = static_cast<LateStepComposite*>(lpContext);
        if (pJob == p->pFirst) {
            p->bHolding = true;
            CTAOriginJob* pMarker = CTAJob::FromIJob(p->pMarker)->ToOriginJob();
            EXPECT_TRUE(
                testsupport::WaitUntil([pMarker] { return pMarker->GetCompletionCount() != 0; }));
            p->pStep = p->pEngine->CreateJob(p->pClient, TEST_PENDING_JOB_NAME, 0, 0, 0, NULL);
            *ppNext = p->pStep;
            return p->pStep != nullptr ? 0 : TAJOB_ERR_NO_MEMORY;
        }
        if (pJob == p->pStep) {
            DWORD dwType = 0;
            pJob->_get("ErrType", &dwType);
            return (int)dwType;
        }
        return TAFILTER_PASS;
    }
};

TEST_F(EngineFixture, StopEndsACompositeStepStartedAfterTheRunningJobsEnded) {
    LateStepComposite composite;
    composite.pEngine = m_pEngine;
    composite.pClient = m_pClient;
    CTAClient* pClient = CTAClient::FromIClient(m_pClient);
    pClient->AddJob(CTestSuccessJob::Class());
    pClient->ExchangeJobFilterProc(&LateStepComposite::Filter, &composite, NULL, NULL);

    composite.pMarker = m_pEngine->CreateJob(m_pClient, TEST_PENDING_JOB_NAME, 0, 0, 0, NULL);
    ASSERT_NE(composite.pMarker, nullptr);
    composite.pMarker->Execute();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return Core()->GetRegisteredJobCount() == 1; }));
    composite.pFirst = m_pEngine->CreateJob(m_pClient, TEST_SUCCESS_JOB_NAME, 0, 0, 0, NULL);
    ASSERT_NE(composite.pFirst, nullptr);
    composite.pFirst->Execute();
    ASSERT_TRUE(testsupport::WaitUntil([&composite] { return composite.bHolding.load(); }));

    m_pClient->Release();
    m_pClient = nullptr;
    m_pEngine->ShutdownEx(5);
    ASSERT_NE(composite.pStep, nullptr);
    // The composite job reaches the queue, ended as its step was.
    bool bFirstDelivered = false;
    DWORD dwError = 0;
    while (IJob* pJob = m_pDefault->GetCompletedJob(0, &dwError)) {
        if (pJob == composite.pFirst) {
            bFirstDelivered = true;
            EXPECT_EQ(GetU32(pJob, "ErrType"), 7u);
            EXPECT_EQ(GetU32(pJob, "ErrCode"), 10000u);
        }
        pJob->Release();
    }
    EXPECT_TRUE(bFirstDelivered);
    composite.pFirst->Release();
    composite.pMarker->Release();
    m_pEngine->ClearupEx();
    // No job kept the client.
    IHeapList* pClients = Core()->GetPools()->m_mapClientPools.Lookup(CTestClient::Class());
    ASSERT_NE(pClients, nullptr);
    EXPECT_EQ(pClients->GetUsedCount(), 0u);
    m_pEngine->Release();
    m_pEngine = nullptr;
    std::error_code error;
    std::filesystem::remove_all(m_strFolder, error);
}
