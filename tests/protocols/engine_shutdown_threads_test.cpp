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
